// The pictures of old-store notes.
#include "results/NoteAttachments.h"

#include "app/state/AppState.h"
#include "dbreader/BackupFileName.h"
#include "dbreader/ResultLists.h"
#include "recovery/state/RecoveryState.h"
#include "scan/ResultAssemblyCloud.h"

namespace {

// Key number 57 gives "2Fp57". Both lookups compare this text whole, so it has to keep the form
// the manifest reader gave noteKey.
QString AttachmentKey(int keyNumber)
{
    return QStringLiteral("2Fp") + QString::number(keyNumber);
}

} // namespace

QString FindNoteAttachmentName(const QString& contentId)
{
    const ZNOTEATTACHMENT* attachment = gNoteAttachmentList;
    // The walk stops at the first row that matches. If that row's key has no picture the answer is
    // empty, and later rows with the same identifier are not tried.
    while (attachment && attachment->ZCONTENTID.compare(contentId, Qt::CaseInsensitive) != 0)
        attachment = attachment->next;
    if (!attachment)
        return QString();
    const QString key = AttachmentKey(attachment->Z_PK);
    for (const StructNoteAttachment& picture : gNoteAttachmentKeys) {
        if (picture.noteKey.compare(key, Qt::CaseInsensitive) == 0)
            return picture.domainPath;
    }
    return QString();
}

QString BackupReadFolder()
{
    return gBackupEncrypted ? gDecryptFolder : gScanBackupFolder;
}

QString BackupFileOf(const QString& domainPath)
{
    if (domainPath.isEmpty())
        return QString();
    return FindBackupFile(BackupReadFolder(), BackupFileName(domainPath));
}

QString NotePictureSource(const QString& domainPath)
{
    if (domainPath.isEmpty())
        return {};
    // Only what follows the first hyphen is kept, so "HomeDomain-Library/a-b.jpg" gives
    // "Library/a-b.jpg". Without a hyphen indexOf gives -1, the cut starts at 0 and the path stays
    // whole.
    if (gCloudMode)
        return CloudFilePath(domainPath.mid(domainPath.indexOf(QLatin1Char('-')) + 1));
    return BackupFileOf(domainPath);
}

// The lists are copied into the hashes here, so an index made before they are filled or changed
// keeps its old answers.
NoteAttachmentIndex::NoteAttachmentIndex()
{
    for (const ZNOTEATTACHMENT* attachment = gNoteAttachmentList; attachment;
         attachment = attachment->next) {
        // A hash finds exact keys only, so identifiers and keys are folded both here and in Find.
        const QString folded = attachment->ZCONTENTID.toCaseFolded();
        // insert would replace an earlier entry; this test keeps the first row, as the list walk
        // does.
        if (!keyByContentId.contains(folded))
            keyByContentId.insert(folded, attachment->Z_PK);
    }
    for (const StructNoteAttachment& picture : gNoteAttachmentKeys) {
        const QString folded = picture.noteKey.toCaseFolded();
        if (!nameByKey.contains(folded))
            nameByKey.insert(folded, picture.domainPath);
    }
}

QString NoteAttachmentIndex::Find(const QString& contentId) const
{
    const auto key = keyByContentId.constFind(contentId.toCaseFolded());
    if (key == keyByContentId.cend())
        return QString();
    return nameByKey.value(AttachmentKey(*key).toCaseFolded());
}
