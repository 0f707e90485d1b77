// The pictures of old-store notes: from an object tag's content identifier
// to the attachment's file in the backup.
//
// The note store's attachment rows give a content identifier its key number
// n; the manifest reader keyed each note picture of the backup by the folder
// it lies in, "2Fp" + n (gNoteAttachmentKeys).
#pragma once

#include <QHash>
#include <QString>

// The backup form (domain, "-", relative path) of the attachment with this
// content identifier: the first attachment row whose identifier equals it,
// then the first picture keyed "2Fp" + its key number, both compared without
// regard to case. Empty when either is missing.
QString FindNoteAttachmentName(const QString& contentId);

// The folder the backup's files are read from: the decrypted copy of an
// encrypted backup, else the scanned backup.
QString BackupReadFolder();

// The file of a backup-form path in BackupReadFolder (either layout, any
// case), or "" when the path is empty or the backup has no such file.
QString BackupFileOf(const QString& domainPath);

// The file of an old-store picture ("HomeDomain-" and its path): in a cloud
// download under its plain path, else in the backup or its decrypted copy;
// "" when the path is empty.
QString NotePictureSource(const QString& domainPath);

// FindNoteAttachmentName for many lookups: both lists are read once into
// hashes, and each lookup is two hash steps with the same answers.
class NoteAttachmentIndex
{
public:
    NoteAttachmentIndex();
    QString Find(const QString& contentId) const;

private:
    QHash<QString, int> keyByContentId;
    QHash<QString, QString> nameByKey;
};
