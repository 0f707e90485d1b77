// What each media view shows, worked out before any widget is made.
#include "views/MediaViewPlans.h"

#include "dbreader/MediaExtensions.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Compared letter for letter as a group key; SortedDateKeys puts the group with this key after all
// others.
const QString kDateNotFound = QStringLiteral("Date not found");

// An empty path is answered without a disk look-up. A folder counts as existing too.
bool Exists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

// Matches anywhere in the text, not just at its end.
bool ContainsNoCase(const QString& text, const char* part)
{
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}

// Compares the whole extension, given without its dot, so "jpg" does not match "jpeg".
bool IsOneOf(const QString& extension, std::initializer_list<const char*> choices)
{
    for (const char* choice : choices) {
        if (extension.compare(QLatin1String(choice), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The distinct keys of a group map in text order (UTF-16 code units, with case).
QStringList SortedTextKeys(const QMultiHash<QString, QString>& groups)
{
    // A hash has no dependable order; sorting makes the groups come out the same on every run.
    QStringList keys = groups.uniqueKeys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// An item whose icon is decoded from its file; the type icon of its name
// stands in when the file gives no picture.
MediaEntry PictureEntry(const QString& text, const QString& path, const QString& typeName)
{
    MediaEntry entry;
    entry.text = text;
    entry.filePath = path;
    entry.decodePath = path;
    entry.iconKind = IconKindForName(typeName);
    return entry;
}

// decodePath stays empty, which marks the item as showing a type icon only, so no thumbnail is
// decoded for it.
MediaEntry TypeEntry(const QString& text, const QString& path, MediaIconKind kind)
{
    MediaEntry entry;
    entry.text = text;
    entry.filePath = path;
    entry.iconKind = kind;
    return entry;
}

// A file of a camera-roll group (timeline or album) at `path`.
MediaEntry CameraRollGroupEntry(const QString& path, const QString& name)
{
    // ".mov" is looked for in the name but ".mp4" in the path, so a file with no entry in the
    // names map, and therefore an empty name, is still recognised as a video by an .mp4 path.
    const bool isVideo = ContainsNoCase(name, ".mov") || ContainsNoCase(path, ".mp4") ||
                         ContainsNoCase(path, ".aac") ||
                         IsNewerVideoExtension(QFileInfo(name).suffix());
    if (isVideo)
        return TypeEntry(name, path, MediaIconKind::Video);
    return PictureEntry(name, path, name);
}

// An attachment by its extension: contact cards, audio and video by their
// type icon, anything else decoded as a picture when it is one, with the type
// icon of its name behind it.
MediaEntry AttachmentEntry(const QString& name, const QString& path, const QString& extension)
{
    // The extension alone picks the branch, and it need not come from the name: callers may pass
    // one stored in the record. Only the fallback icon of a picture entry is worked out from the
    // name.
    if (IsOneOf(extension, {"vcf"}))
        return TypeEntry(name, path, MediaIconKind::VCard);
    if (IsOneOf(extension, {"m4a", "aac"}))
        return TypeEntry(name, path, MediaIconKind::Audio);
    if (IsOneOf(extension, {"mov", "mp4"}) || IsNewerVideoExtension(extension))
        return TypeEntry(name, path, MediaIconKind::Video);
    return PictureEntry(name, path, name);
}

MediaViewPlan OneGroup(QList<MediaEntry> entries)
{
    MediaViewPlan plan;
    // The single group has an empty key and title, since a flat list shows no header.
    plan.groups.append({QString(), QString(), std::move(entries)});
    // Reads the entries back from the plan because the parameter has just been moved from. Each
    // entry gets one preview pair, in item order, with its full text.
    for (const MediaEntry& entry : std::as_const(plan.groups.first().entries))
        plan.previewSources.append({entry.text, entry.filePath});
    return plan;
}

// The extension a record's entry is chosen by: the one its name ends in, or
// the record's own.
QString RecordExtension(const StructFile& file)
{
    // A name without a dot is returned whole, as AttachmentExtension does.
    return AttachmentExtension(file.fileName);
}

// This overload is chosen by the record type inside ExistingAttachmentEntries; a new record type
// used there needs an overload of its own.
QString RecordExtension(const StructNotesAttachmentIOS9& attachment)
{
    return attachment.extension;
}

// The entries of the records whose file exists; `finish` adds what a list
// keeps besides.
template <typename Record, typename Finish>
QList<MediaEntry> ExistingAttachmentEntries(const QList<Record>& records, Finish finish)
{
    QList<MediaEntry> entries;
    for (const Record& record : records) {
        if (!Exists(record.filePath))
            continue;
        MediaEntry entry =
            AttachmentEntry(record.fileName, record.filePath, RecordExtension(record));
        // Has to run before the append, which stores a copy of the entry.
        finish(record, entry);
        entries.append(entry);
    }
    return entries;
}

} // namespace

// Goes by the text after the last dot, in any case, and the first matching test wins:
// "scan.old.PDF" is judged by "PDF". The file itself is not opened.
MediaIconKind IconKindForName(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    if (IsOneOf(extension, {"jpg", "jpeg", "png", "bmp", "tif", "tiff", "thm", "thumb", "ithmb"}) ||
        IsNewerPictureExtension(extension))
        return MediaIconKind::Picture;
    if (IsOneOf(extension, {"mov", "mp4"}) || IsNewerVideoExtension(extension))
        return MediaIconKind::Video;
    if (IsOneOf(extension, {"aac", "m4a", "mp3", "wav", "caf", "amr", "opus"}))
        return MediaIconKind::Audio;
    if (IsOneOf(extension, {"pdf"}))
        return MediaIconKind::Pdf;
    if (IsOneOf(extension, {"vcf"}))
        return MediaIconKind::VCard;
    if (IsOneOf(extension, {"txt"}))
        return MediaIconKind::Text;
    if (IsOneOf(extension, {"key"}))
        return MediaIconKind::Keynote;
    if (IsOneOf(extension, {"pages"}))
        return MediaIconKind::Pages;
    return MediaIconKind::Other;
}

// A dot in first place does not start an extension here: "a.pdf" gives "pdf", while ".pdf" and
// "pdf" both give an empty string.
QString AppsExtension(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? QString() : name.mid(dot + 1);
}

// Unlike AppsExtension, a name without a dot is its own extension, so "jpg" gives "jpg", and so
// does ".jpg".
QString AttachmentExtension(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

// Orders by three ranks: keys that start with a valid date, then other texts, then the
// date-not-found key. The parsed date is needed because month-first text sorts wrongly across
// years: "12-31-2019" must come before "01-01-2020".
QStringList SortedDateKeys(QStringList keys)
{
    // A key is a date, "MM-dd-yyyy", possibly followed by a blank and a place.
    const auto rank = [](const QString& key) {
        if (key == kDateNotFound)
            return std::pair(2, QDate());
        // Requires the key to end after ten characters or go on with a blank, so longer text that
        // merely begins like a date gets rank 1.
        const bool dateFirst = key.size() == 10 || (key.size() > 10 && key[10] == QLatin1Char(' '));
        const QDate date =
            dateFirst ? QDate::fromString(key.left(10), QStringLiteral("MM-dd-yyyy")) : QDate();
        // Ten characters that are no real date, such as "13-45-2020", also fall to rank 1.
        return date.isValid() ? std::pair(0, date) : std::pair(1, QDate());
    };
    std::stable_sort(keys.begin(), keys.end(), [&](const QString& a, const QString& b) {
        const auto rankA = rank(a);
        const auto rankB = rank(b);
        if (rankA.first != rankB.first)
            return rankA.first < rankB.first;
        // Only rank 0 carries a usable date; the others hold a null QDate and go straight to the
        // text comparison.
        if (rankA.first == 0 && rankA.second != rankB.second)
            return rankA.second < rankB.second;
        // Puts "01-02-2020" before "01-02-2020 Paris", as the dates are equal and the shorter text
        // sorts first.
        return a < b;
    });
    return keys;
}

MediaViewPlan PlanTimelineView(const QMultiHash<QString, QString>& groups,
                               const QHash<QString, QString>& names, const MediaStopFlag& stop)
{
    MediaViewPlan plan;
    // Spans all groups, so a file recorded under several keys is shown once, in the first of them
    // in sorted order.
    QSet<QString> shown;
    for (const QString& key : SortedDateKeys(groups.uniqueKeys())) {
        // Tested between groups, never inside one: a stopped plan holds whole groups only and is
        // marked incomplete.
        if (stop) {
            plan.complete = false;
            return plan;
        }
        MediaGroup group{key, key, {}};
        // values() gives the most recently entered path first.
        for (const QString& path : groups.values(key)) {
            if (shown.contains(path) || !Exists(path))
                continue;
            shown.insert(path);
            group.entries.append(CameraRollGroupEntry(path, names.value(path)));
        }
        // Added even when none of its files was listed, so the key still gets a header in the
        // view.
        plan.groups.append(std::move(group));
    }
    return plan;
}

MediaViewPlan PlanAlbumView(const QMultiHash<QString, QString>& groups,
                            const QHash<QString, QString>& names, const MediaStopFlag& stop)
{
    MediaViewPlan plan;
    // A file may belong to several albums and is listed in each; this remembers the answer so the
    // disk is asked once per path.
    QHash<QString, bool> exists;
    for (const QString& key : SortedTextKeys(groups)) {
        if (stop) {
            plan.complete = false;
            return plan;
        }
        const QStringList paths = groups.values(key);
        // The number is of the paths recorded under the key, taken before the existence test
        // below.
        MediaGroup group{key, QStringLiteral("%1 (%2)").arg(key).arg(paths.size()), {}};
        for (const QString& path : paths) {
            auto known = exists.find(path);
            if (known == exists.end())
                known = exists.insert(path, Exists(path));
            if (known.value())
                group.entries.append(CameraRollGroupEntry(path, names.value(path)));
        }
        plan.groups.append(std::move(group));
    }
    return plan;
}

MediaViewPlan PlanAppsView(const QMultiHash<QString, QString>& groups,
                           const QHash<QString, QString>& index, const MediaStopFlag& stop)
{
    // Case-blind lookup by hash; of keys equal but for case, the first in
    // text order wins (an exact match always does).
    QHash<QString, QString> foldedIndex;
    QStringList indexKeys = index.keys();
    // The sort decides which of two keys equal but for case is kept: "A/x" sorts before "a/x", so
    // a look-up of "a/X" gets the value of "A/x".
    std::sort(indexKeys.begin(), indexKeys.end());
    for (const QString& key : std::as_const(indexKeys)) {
        const QString folded = key.toCaseFolded();
        if (!foldedIndex.contains(folded))
            foldedIndex.insert(folded, index.value(key));
    }
    MediaViewPlan plan;
    for (const QString& key : SortedTextKeys(groups)) {
        if (stop) {
            plan.complete = false;
            return plan;
        }
        const QStringList paths = groups.values(key);
        MediaGroup group{key, QStringLiteral("%1 (%2)").arg(key).arg(paths.size()), {}};
        // Paths are not tested on disk here, so each one becomes an entry and the title's number
        // equals the number of items.
        for (const QString& path : paths) {
            const auto exact = index.constFind(path);
            // A path found in neither index gives an empty name, and its entry is still added.
            const QString name =
                exact != index.constEnd() ? exact.value() : foldedIndex.value(path.toCaseFolded());
            const QString extension = AppsExtension(name);
            MediaEntry entry;
            if (IsOneOf(extension, {"jpg", "jpeg", "png"}) || IsNewerPictureExtension(extension)) {
                entry = PictureEntry(name, path, name);
            } else {
                // Narrower than IconKindForName: "mp3" and "wav", for example, have no branch of
                // their own here. Using that function instead would change the icons of such
                // files.
                MediaIconKind kind = MediaIconKind::Other;
                if (IsOneOf(extension, {"mov", "mp4"}) || IsNewerVideoExtension(extension))
                    kind = MediaIconKind::Video;
                else if (IsOneOf(extension, {"pdf"}))
                    kind = MediaIconKind::Pdf;
                else if (IsOneOf(extension, {"vcf"}))
                    kind = MediaIconKind::VCard;
                else if (IsOneOf(extension, {"txt"}))
                    kind = MediaIconKind::Text;
                else if (IsOneOf(extension, {"key"}))
                    kind = MediaIconKind::Keynote;
                else if (IsOneOf(extension, {"pages"}))
                    kind = MediaIconKind::Pages;
                else if (IsOneOf(extension, {"aac"}))
                    kind = MediaIconKind::Audio;
                entry = TypeEntry(name, path, kind);
            }
            // Set for both kinds of entry; MediaViewBuilder::ItemText shortens the text when the
            // item is made and keeps the full name here.
            entry.elideText = true;
            group.entries.append(entry);
        }
        plan.groups.append(std::move(group));
    }
    return plan;
}

// Collects the items first and the preview pairs second. The group joins the plan only at the very
// end, so a plan stopped early comes back incomplete and without any group.
MediaViewPlan PlanCameraRollList(const CameraRollLists& lists, const MediaStopFlag& stop)
{
    MediaViewPlan plan;
    MediaGroup group;
    // Marks the plan incomplete as it reports the stop, so the loops below need only return.
    const auto stopped = [&] {
        if (stop)
            plan.complete = false;
        return bool(stop);
    };
    // A picture is looked up once for its item and its preview entry: at
    // 40,000 photos each look-up on disk delays the first items in view.
    QHash<QString, bool> known;
    // Shares its answers between the item loop and the preview loop, both of which test filePath.
    const auto existsOnce = [&known](const QString& path) {
        const auto found = known.constFind(path);
        if (found != known.constEnd())
            return *found;
        return *known.insert(path, Exists(path));
    };
    for (const StructFile& video : lists.videos) {
        if (stopped())
            return plan;
        // A video is listed by its source file, even when its playable copy is missing; the
        // preview loop tests the copy separately.
        if (!Exists(video.sourcePath))
            continue;
        MediaEntry entry = TypeEntry(video.fileName, video.sourcePath, MediaIconKind::Video);
        entry.copyPath = video.copyPath;
        group.entries.append(entry);
    }
    // The photo library can adopt a synced photo into the camera-roll photos
    // under its "SYNC_" name: the file is one photo and gets one item, the
    // synced photo's, as in the timeline. No file is listed twice.
    QSet<QString> syncedFiles;
    // Filled before the picture loop, which has to know every synced file to leave its adopted
    // twin out.
    for (const StructFile& synced : lists.syncedPhotos)
        syncedFiles.insert(synced.filePath);
    QSet<QString> listed;
    // Camera-roll pictures come first, then synced photos; the pointer tells the two passes apart
    // below.
    for (const QList<StructFile>* pictures : {&lists.pictures, &lists.syncedPhotos}) {
        for (const StructFile& picture : *pictures) {
            if (stopped())
                return plan;
            // If one file is in both lists, it is skipped in the first pass and listed in the
            // second under the synced photo's name.
            if (pictures == &lists.pictures && syncedFiles.contains(picture.filePath))
                continue;
            if (listed.contains(picture.filePath))
                continue;
            listed.insert(picture.filePath);
            if (existsOnce(picture.filePath)) {
                MediaEntry entry =
                    PictureEntry(picture.fileName, picture.filePath, picture.fileName);
                entry.copyPath = picture.copyPath;
                group.entries.append(entry);
            }
        }
    }
    // Deleted thumbnails are listed without a look-up on disk; only their preview pairs depend on
    // the file being there.
    for (const StructFile& thumbnail : lists.deletedThumbnails) {
        MediaEntry entry = PictureEntry(thumbnail.fileName, thumbnail.filePath, thumbnail.fileName);
        entry.copyPath = thumbnail.copyPath;
        group.entries.append(entry);
    }
    // Preview entries: a video by its playable copy, the others by their file.
    for (const StructFile& video : lists.videos) {
        // Asks the disk directly, since the copy's path is not among those tested for the items.
        if (Exists(video.copyPath))
            plan.previewSources.append({video.fileName, video.copyPath});
    }
    for (const QList<StructFile>* files :
         {&lists.pictures, &lists.deletedThumbnails, &lists.syncedPhotos}) {
        for (const StructFile& file : *files) {
            if (stopped())
                return plan;
            // No duplicates are removed here: a file in both picture lists gets a preview pair
            // under each of its names.
            if (existsOnce(file.filePath))
                plan.previewSources.append({file.fileName, file.filePath});
        }
    }
    plan.groups.append(std::move(group));
    return plan;
}

MediaViewPlan PlanMessageAttachments(const QList<MessageAttachmentFile>& attachments)
{
    QList<MediaEntry> entries;
    for (const MessageAttachmentFile& attachment : attachments) {
        // A missing file is dropped, so the item count can be lower than the number of
        // attachments.
        if (Exists(attachment.filePath))
            entries.append(AttachmentEntry(attachment.fileName, attachment.filePath,
                                           AttachmentExtension(attachment.fileName)));
    }
    return OneGroup(std::move(entries));
}

MediaViewPlan PlanPhotoStream(const QList<StructFile>& files)
{
    // The callback carries over copyPath, which AttachmentEntry does not set.
    return OneGroup(ExistingAttachmentEntries(
        files, [](const StructFile& file, MediaEntry& entry) { entry.copyPath = file.copyPath; }));
}

MediaViewPlan PlanWhatsAppAttachments(const QList<StructFile>& copied,
                                      const QList<StructFile>& media,
                                      const QList<StructFile>& documents,
                                      const QList<StructVCardFile>& cards)
{
    // The items follow the order of the four parameters. Only `media` is tested on disk; the other
    // three lists are taken as given.
    QList<MediaEntry> entries;
    // In the WhatsApp lists the date text holds the file's extension.
    for (const StructFile& file : copied) {
        MediaEntry entry = AttachmentEntry(file.fileName, file.filePath, file.dateText);
        entry.copyPath = file.copyPath;
        entries.append(entry);
    }
    for (const StructFile& file : media) {
        // Does not go through AttachmentEntry, so every file here is sent for decoding, and its
        // name supplies only the fallback icon.
        if (Exists(file.filePath))
            entries.append(PictureEntry(file.fileName, file.filePath, file.fileName));
    }
    // Documents get the Pdf icon whatever their name ends in.
    for (const StructFile& file : documents)
        entries.append(TypeEntry(file.fileName, file.filePath, MediaIconKind::Pdf));
    for (const StructVCardFile& card : cards)
        entries.append(TypeEntry(card.fileName, card.path, MediaIconKind::VCard));
    return OneGroup(std::move(entries));
}

MediaViewPlan PlanNotesAttachments(const QList<StructNotesAttachmentIOS9>& attachments)
{
    QList<MediaEntry> entries =
        ExistingAttachmentEntries(attachments, [](const StructNotesAttachmentIOS9&,
                                                  MediaEntry& entry) { entry.elideText = true; });
    // The preview entries are made with the elided texts, by the window.
    MediaViewPlan plan = OneGroup(std::move(entries));
    // OneGroup filled these with the full texts, which would not match the shortened item texts.
    // The matching pairs are collected during the build and read from
    // MediaViewBuilder::ElidedPreviewSources.
    plan.previewSources.clear();
    return plan;
}
