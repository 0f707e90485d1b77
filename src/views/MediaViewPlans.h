// What each media view shows, worked out from the scan's maps and file lists
// before any widget is made: the groups in their order, each item's text,
// paths and icon, and the preview entries. Plain functions over copies of the
// inputs, so that a loader thread can run them; the file tests they make are
// the only contact with the disk.
#pragma once

#include "dbreader/FileRecords.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>

// The type icon an item shows when no picture of its file is decoded.
enum class MediaIconKind : quint8
{
    Picture,
    Video,
    Audio,
    Pdf,
    VCard,
    Text,
    Keynote,
    Pages,
    Other,
};

// The type icon for a file name, by its extension.
MediaIconKind IconKindForName(const QString& name);

// The text after the last "." of `name`, or empty when the dot is its first
// character or it has none (the apps library rule).
QString AppsExtension(const QString& name);
// The text after the last "." of `name`, or the whole name when it has no dot
// (the attachment lists' rule).
QString AttachmentExtension(const QString& name);

// One item of a view.
struct MediaEntry
{
    QString text;
    // The file the item stands for and a copy the scan made (the item roles).
    QString filePath;
    QString copyPath;
    // The picture its icon is decoded from; empty: the type icon only.
    QString decodePath;
    MediaIconKind iconKind = MediaIconKind::Other;
    // Apps items: the text is elided to the icon width when the item is made.
    bool elideText = false;
};

struct MediaGroup
{
    QString key;
    // The header text: the key, or the key and " (n)".
    QString title;
    QList<MediaEntry> entries;
};

struct MediaViewPlan
{
    QList<MediaGroup> groups;
    // Display text -> file of its preview, in the order they are entered
    // (a later text replaces an earlier one).
    QList<QPair<QString, QString>> previewSources;
    // False when the planning was stopped before its end.
    bool complete = true;
};

using MediaStopFlag = std::atomic<bool>;

// Date keys ("MM-dd-yyyy", possibly followed by a blank and a place) in
// calendar order, keys of one date in text order, other keys after them in
// text order, "Date not found" last.
QStringList SortedDateKeys(QStringList keys);

// Timeline: a group per date; each existing file once in the whole view, under
// the first date it is listed at; texts from `names` (path -> display name).
MediaViewPlan PlanTimelineView(const QMultiHash<QString, QString>& groups,
                               const QHash<QString, QString>& names, const MediaStopFlag& stop);
// Album: a group per album title in text order, titled "title (n)" with n the
// number of paths listed; each existing file as often as listed.
MediaViewPlan PlanAlbumView(const QMultiHash<QString, QString>& groups,
                            const QHash<QString, QString>& names, const MediaStopFlag& stop);
// Apps library: a group per app in text order, titled "app (n)", every
// document listed; names looked up in `index` without regard to case.
MediaViewPlan PlanAppsView(const QMultiHash<QString, QString>& groups,
                           const QHash<QString, QString>& index, const MediaStopFlag& stop);

// The scan's camera-roll file lists.
struct CameraRollLists
{
    QList<StructFile> videos;
    QList<StructFile> pictures;
    QList<StructFile> syncedPhotos;
    QList<StructFile> deletedThumbnails;
};

// Flat Camera Roll list: one group of videos, pictures, synced photos and
// deleted thumbnails (listed whether or not their file exists), and the
// preview entries of the four lists (videos, pictures, thumbnails, synced).
MediaViewPlan PlanCameraRollList(const CameraRollLists& lists, const MediaStopFlag& stop);

// The four attachment and photo-stream lists; a plan of one group each.
struct MessageAttachmentFile
{
    QString filePath;
    QString fileName;
};
MediaViewPlan PlanMessageAttachments(const QList<MessageAttachmentFile>& attachments);
MediaViewPlan PlanPhotoStream(const QList<StructFile>& files);
MediaViewPlan PlanWhatsAppAttachments(const QList<StructFile>& copied,
                                      const QList<StructFile>& media,
                                      const QList<StructFile>& documents,
                                      const QList<StructVCardFile>& cards);
// Texts are the file names; the window elides them to the icon width.
MediaViewPlan PlanNotesAttachments(const QList<StructNotesAttachmentIOS9>& attachments);
