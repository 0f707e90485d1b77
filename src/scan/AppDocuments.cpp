// The manifest hits of app folders and the home folder: WhatsApp media and
// documents, the documents of apps for the Apps Library (a fixed set of apps,
// the presentation app with its packages, any other app), and the
// attachments of notes in the old and the newer note store.
//
// At "AppDomain-" and "AppDomainG" the domain is longer than the word: its
// u16 length stands in the two bytes before the hit and its bytes begin at
// the hit; the path's u16 length and the path follow the domain. At
// "HomeDomain" the domain is the word itself and the path's length follows it.
#include "scan/QThreadIPhoneRecovery.h"

#include "dbreader/DateText.h"
#include "dbreader/MediaExtensions.h"
#include "dbreader/ResultLists.h"
#include "dbreader/state/ScanInputs.h"
#include "scan/ManifestText.h"
#include "scan/state/MediaGroups.h"

namespace {

const QLatin1String kWhatsAppDomain("AppDomain-net.whatsapp.WhatsApp");
const QLatin1String kPresentationDomain("AppDomain-com.apple.Keynote");
const QLatin1String kNoteStoreDomain("AppDomainGroup-group.com.apple.notes");

// Apps of other makers whose documents follow their own rule.
bool IsListedApp(const QString& domain)
{
    return IsOneOf(domain,
                   {"AppDomain-com.yahoo.flickr", "AppDomain-com.facebook.facebook",
                    "AppDomain-com.tumblr.tumblr", "AppDomain-com.aplicativoslegais.WorldCupCam",
                    "AppDomain-com.magisto.magisto", "AppDomain-com.globile.ios.mfe",
                    "AppDomain-com.apple.Pages", "AppDomain-com.path.Path",
                    "AppDomain-com.pushcontrols.push", "AppDomain-com.sonos.SonosController",
                    "AppDomain-com.newtoyinc.WordsWithFriendsFree", "AppDomain-com.viber",
                    "AppDomain-com.vine", "AppDomain-com.facebook.Messenger",
                    "AppDomain-com.intsig.CamScannerLite"});
}

// The domain of an "AppDomain-" or "AppDomainG" hit; domainEnd: where it ends.
QString ReadLongDomain(const ManifestBytes& bytes, qint64 p, qint64& domainEnd)
{
    const uint32_t length = bytes.U16At(p - 2);
    domainEnd = p + length;
    return bytes.TextAt(p, length);
}

StructAppsLibrary AppDocument(const QString& filePath, const ManifestEntry& entry)
{
    const QString extension = PathExtension(entry.path);
    StructAppsLibrary document;
    document.filePath = filePath;
    document.domainPath = entry.DomainPath();
    document.fileName = QString::number(gAppsLibrary.size()) + QLatin1Char('_') +
                        PathBaseName(entry.path, extension) + QLatin1Char('.') + extension;
    document.extension = extension;
    document.appName = AppNameOfDomain(entry.domain);
    if (document.appName.isEmpty())
        document.appName = QStringLiteral("Apps Library");
    return document;
}

// Lists a document in the Apps Library and in the two maps of its view.
void ListAppDocument(const StructAppsLibrary& document)
{
    gAppDocumentGroups.insert(document.appName, document.filePath);
    gAppDocumentIndex.insert(document.filePath, document.fileName);
    gAppsLibrary.append(document);
}

enum class WhatsAppFileKind
{
    None,
    Copied,
    Image,
    Document
};

// Which WhatsApp list a file of the app's domain goes to, by its path.
WhatsAppFileKind WhatsAppKindOf(const QString& path)
{
    const QString extension = PathExtension(path);
    const bool inMediaFolder =
        path.left(14).compare(QLatin1String("Library/Media/"), Qt::CaseInsensitive) == 0;
    if (IsOneOf(extension, {"mp4", "mov", "aac"}) || IsNewerVideoExtension(extension))
        return WhatsAppFileKind::Copied;
    if (IsOneOf(extension, {"jpeg", "png", "thumb"}) || IsNewerPictureExtension(extension) ||
        (inMediaFolder && IsOneOf(extension, {"jpg"})))
        return WhatsAppFileKind::Image;
    if (IsOneOf(extension, {"pdf"}))
        return WhatsAppFileKind::Document;
    return WhatsAppFileKind::None;
}

} // namespace

qint64 QThreadIPhoneRecovery::HandleAppDomainHit(const ManifestBytes& bytes, qint64 p)
{
    qint64 domainEnd = 0;
    ManifestEntry entry;
    entry.domain = ReadLongDomain(bytes, p, domainEnd);
    qint64 pathEnd = 0;
    if (!ReadManifestPath(bytes, domainEnd, entry.path, pathEnd))
        return pathEnd;
    entry.backupFileName = BackupFileName(entry.DomainPath());
    // Only a WhatsApp file that is taken has its time read; the scan goes on
    // after the time field then.
    const bool timeRead = entry.domain.compare(kWhatsAppDomain, Qt::CaseInsensitive) == 0 &&
                          WhatsAppKindOf(entry.path) != WhatsAppFileKind::None;
    const qint64 timeOffset = pathEnd + (gBackupEncrypted ? 76 : 32);
    entry.time = bytes.U32At(timeOffset);
    TakeAppDomainFile(entry);
    return timeRead ? timeOffset + 4 : pathEnd;
}

void QThreadIPhoneRecovery::TakeAppDomainFile(const ManifestEntry& entry)
{
    if (entry.domain.compare(kWhatsAppDomain, Qt::CaseInsensitive) == 0)
        TakeWhatsAppFile(entry);
    else if (IsListedApp(entry.domain))
        TakeAppDocument(entry, true);
    else if (entry.domain.compare(kPresentationDomain, Qt::CaseInsensitive) == 0)
        TakePresentationFile(entry);
    else
        TakeAppDocument(entry, false);
}

void QThreadIPhoneRecovery::TakeWhatsAppFile(const ManifestEntry& entry)
{
    const WhatsAppFileKind kind = WhatsAppKindOf(entry.path);
    if (kind == WhatsAppFileKind::None)
        return;
    const QString extension = PathExtension(entry.path);
    const QString dateText = FormatLocalTime(entry.time, "%m-%d-%Y %H_%M_%S");
    StructFile file;
    file.filePath = ManifestFilePath(ManifestFileFolder(), entry.backupFileName);
    file.domainPath = kWhatsAppDomain + QLatin1Char('-') + entry.path;
    file.fileName = dateText + QLatin1Char('_') + QString::number(gWhatsAppMediaFiles.size()) +
                    QLatin1Char('.') + extension;
    // In the WhatsApp lists the fourth text holds the extension.
    file.dateText = extension;
    if (file.filePath.isEmpty())
        return;

    if (kind == WhatsAppFileKind::Copied) {
        const QString targetName = entry.backupFileName + QLatin1Char('.') + extension;
        if (CopyIsComplete(CopyToVideoFolder(file.filePath, targetName))) {
            file.copyPath = gAppDataFolder + QStringLiteral("VideoFiles/") + targetName;
            gWhatsAppCopiedFiles.append(file);
        }
    } else if (kind == WhatsAppFileKind::Image) {
        gWhatsAppMediaFiles.append(file);
    } else {
        gWhatsAppDocFiles.append(file);
    }
}

void QThreadIPhoneRecovery::TakeAppDocument(const ManifestEntry& entry, bool listedApp)
{
    const QString extension = PathExtension(entry.path);
    // The listed apps' extensions count letter case; other apps' do not.
    const bool taken =
        listedApp
            ? IsOneOf(extension, {"jpg", "jpeg", "png", "mp4", "mov", "pdf", "txt", "doc", "pages"},
                      Qt::CaseSensitive)
            : IsOneOf(extension,
                      {"jpg", "jpeg", "png", "mp4", "mov", "pdf", "txt", "doc", "pages", "key"});
    if (!taken)
        return;
    const QString filePath = ManifestFilePath(ManifestFileFolder(), entry.backupFileName);
    if (filePath.isEmpty())
        return;
    if (listedApp && IsOneOf(extension, {"mp4", "mov", "aac"})) {
        const QString targetName = entry.backupFileName + QLatin1Char('.') + extension;
        if (!CopyIsComplete(CopyToVideoFolder(filePath, targetName)))
            return;
    }
    ListAppDocument(AppDocument(filePath, entry));
}

void QThreadIPhoneRecovery::TakePresentationFile(const ManifestEntry& entry)
{
    QString filePath = ManifestFilePath(ManifestFileFolder(), entry.backupFileName);
    // Every file of the app that the backup holds is taken. A package is a
    // folder on the device: its own entry has no backup file but is listed
    // all the same (when nothing else lies under its name), and the files
    // inside it go to gKeynoteFiles, from which a saved package is rebuilt.
    if (filePath.isEmpty() && IsOneOf(PathExtension(entry.path), {"key"}))
        filePath = AbsentManifestFilePath(ManifestFileFolder(), entry.backupFileName);
    if (filePath.isEmpty())
        return;
    const StructAppsLibrary document = AppDocument(filePath, entry);
    if (document.extension.compare(QLatin1String("key"), Qt::CaseInsensitive) == 0)
        ListAppDocument(document);
    else
        gKeynoteFiles.append(document);
}

qint64 QThreadIPhoneRecovery::HandleAppDomainGroupHit(const ManifestBytes& bytes, qint64 p)
{
    qint64 domainEnd = 0;
    ManifestEntry entry;
    entry.domain = ReadLongDomain(bytes, p, domainEnd);
    if (entry.domain.compare(kNoteStoreDomain, Qt::CaseInsensitive) != 0)
        return domainEnd;
    qint64 pathEnd = 0;
    if (!ReadManifestPath(bytes, domainEnd, entry.path, pathEnd))
        return pathEnd;
    entry.backupFileName = BackupFileName(entry.DomainPath());
    TakeNoteStoreFile(entry);
    return pathEnd;
}

void QThreadIPhoneRecovery::TakeNoteStoreFile(const ManifestEntry& entry)
{
    if (entry.domain.compare(kNoteStoreDomain, Qt::CaseInsensitive) != 0)
        return;
    const QString extension = PathExtension(entry.path);
    const QString base = PathBaseName(entry.path, extension);
    if (base.isEmpty() || !IsOneOf(extension, {"mov", "png", "jpeg", "jpg"}))
        return;
    StructNotesAttachmentIOS9 attachment;
    attachment.domainPath = entry.DomainPath();
    attachment.filePath = ManifestFilePath(ManifestFileFolder(), entry.backupFileName);
    attachment.fileName = base + QLatin1Char('.') + extension;
    attachment.extension = extension;
    if (!attachment.filePath.isEmpty())
        gNoteAttachmentsIOS9.append(attachment);
}

qint64 QThreadIPhoneRecovery::HandleHomeDomainHit(const ManifestBytes& bytes, qint64 p)
{
    // "HomeDomain" is 10 bytes; the path's length follows it.
    ManifestEntry entry;
    entry.domain = QStringLiteral("HomeDomain");
    qint64 pathEnd = 0;
    if (!ReadManifestPath(bytes, p + 10, entry.path, pathEnd))
        return pathEnd;
    TakeHomeDomainFile(entry);
    return pathEnd;
}

void QThreadIPhoneRecovery::TakeHomeDomainFile(const ManifestEntry& entry)
{
    const QString& path = entry.path;
    if (path.left(14).compare(QLatin1String("Library/Notes/"), Qt::CaseInsensitive) != 0 ||
        !IsOneOf(PathExtension(path), {"jpg", "png"}))
        return;
    StructNoteAttachment attachment;
    attachment.noteKey = NoteAttachmentKey(path);
    attachment.domainPath = QStringLiteral("HomeDomain-") + path;
    gNoteAttachmentKeys.append(attachment);
}
