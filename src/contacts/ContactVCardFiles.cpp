// The vCard files of a save.
#include "contacts/ContactVCardFiles.h"

#include "contacts/ContactIndex.h"
#include "contacts/ContactState.h"
#include "contacts/VCardText.h"
#include "export/ExportFiles.h"
#include "export/ExportNames.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Enough numbered names for any real clash; past this the contact is reported.
constexpr int kMaxNameNumber = 10000;

// Failures are only collected here. A contact that cannot be written never ends the walk, so the
// contacts after it are still tried.
void ReportFailure(const QString& item, const QString& reason)
{
    gContactSaveFailures.append(NotSavedItem{item, reason});
}

// Creates "VCF" in the save's "Contacts" folder (an existing one of this
// user is used as it is); an empty text after reporting a failure.
QString MakeVCardFolder(const QString& savePath)
{
    const QString folder = savePath + QStringLiteral("Contacts/VCF");
    const CreateOutcome outcome = MakeOwnerOnlyFolder(folder, false);
    if (!outcome.ok) {
        ReportFailure(QStringLiteral("Contacts/VCF"), outcome.reason);
        return QString();
    }
    return folder + QLatin1Char('/');
}

// Takes its rows from gContactDetails, so it must run inside the walk's callback, before the next
// contact is built over them. The returned path is dropped because WriteVCardFile has already
// recorded any failure.
void WriteCurrentContact(const QString& folder, int32_t recordNumber)
{
    WriteVCardFile(folder, QString::number(recordNumber), gContactDetails, gContactFieldKeys);
}

// Used only when the folder could not be made and no walk runs. An unset hook counts as not
// stopped.
bool Stopped(const ContactSaveHooks& hooks)
{
    return hooks.stopRequested && hooks.stopRequested();
}

} // namespace

QByteArray DefaultContactPhoto()
{
    // Read once and kept for the life of the process. If the resource cannot be opened, the empty
    // array is kept as well and later calls do not try again.
    static const QByteArray photo = [] {
        Q_INIT_RESOURCE(contact_images);
        QFile file(QStringLiteral(":/images/contact_default_photo.jpg"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return photo;
}

QByteArray ContactPhotoJpeg(const QList<ContactDetailsToShow>& rows)
{
    const QString path = ContactPicturePath(rows);
    // Only a picture the scan wrote is read: a recovered text must not make
    // the save copy an arbitrary file of the user into the card.
    if (!path.isEmpty() && CurrentContactIndex().picturePaths.contains(path)) {
        QFile picture(path);
        if (picture.open(QIODevice::ReadOnly)) {
            const QByteArray data = picture.readAll();
            if (!data.isEmpty())
                return data;
        }
    }
    return DefaultContactPhoto();
}

QString WriteVCardFile(const QString& folder, const QString& recordId,
                       const QList<ContactDetailsToShow>& rows, const QStringList& fieldKeys)
{
    const QString fileName = VCardFileName(VCardContactName(rows), recordId);
    const QByteArray text = VCardText(rows, fieldKeys, ContactPhotoJpeg(rows));
    // Only a taken name moves the loop on: with "Ann_12.vcf" present, the next try is "Ann_12
    // (2).vcf". Creating the file is itself the test for a free name, so no separate existence
    // check can go stale.
    for (int number = 1; number <= kMaxNameNumber; ++number) {
        const QString path = folder + NumberedFileName(fileName, number);
        CreateOutcome outcome;
        const int fd = CreateOwnerOnlyFile(path, &outcome);
        if (fd < 0 && outcome.exists)
            continue;
        // Any other error, such as a folder that cannot be written, would meet the next number
        // too, so the contact is given up at once.
        if (fd < 0) {
            ReportFailure(fileName, outcome.reason);
            return QString();
        }
        const bool written = WriteFully(fd, text.constData(), text.size());
        // Saved before close(), which may overwrite errno.
        const int writeError = errno;
        // Some file systems report a failed write only at close, so the file counts as written
        // only when both calls succeed.
        const bool closed = ::close(fd) == 0;
        if (written && closed)
            return path;
        QFile::remove(path);
        ReportFailure(fileName, QStringLiteral("The file \"%1\" could not be written: %2.")
                                    .arg(path, QString::fromLocal8Bit(
                                                   std::strerror(written ? errno : writeError))));
        return QString();
    }
    ReportFailure(fileName, QStringLiteral("Every numbered name of this file is taken."));
    return QString();
}

bool SaveAllContactVCards(const QString& savePath, bool showDeletedOnly,
                          const ContactSaveHooks& hooks)
{
    const QString folder = MakeVCardFolder(savePath);
    // True here means only that the save was not stopped. That no card was written shows in
    // gContactSaveFailures alone.
    if (folder.isEmpty())
        return !Stopped(hooks);
    return ForEachSavedContact(showDeletedOnly, hooks, [&folder](int32_t recordNumber, bool) {
        WriteCurrentContact(folder, recordNumber);
    });
}

bool SaveCheckedContactVCards(const QString& savePath, QTreeWidget* contactsList,
                              bool showDeletedOnly, const ContactSaveHooks& hooks)
{
    const QString folder = MakeVCardFolder(savePath);
    if (folder.isEmpty())
        return !Stopped(hooks);
    // The walk calls the lambda before it returns, so capturing the local folder by reference
    // holds. The live flag is ignored because a card looks the same for live and recovered
    // contacts.
    return ForEachCheckedContact(
        contactsList, showDeletedOnly, hooks,
        [&folder](int32_t recordNumber, bool) { WriteCurrentContact(folder, recordNumber); });
}
