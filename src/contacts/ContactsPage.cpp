// The contacts page of a save.
#include "contacts/ContactsPage.h"

#include "contacts/ContactFields.h"
#include "contacts/ContactIndex.h"
#include "contacts/ContactRows.h"
#include "contacts/ContactState.h"
#include "contacts/VCardText.h"
#include "export/ExportFiles.h"
#include "export/ExportNames.h"
#include "export/HtmlPage.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The page's pieces, written as they stand.
const char* const kHead1 =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
    "<title style=\"font-family:Lucida Sans Unicode;\">";
// The leading blank separates the word from the device name that ContactsPageHead puts before it.
const char* const kHead2 = " Contacts</title></head>";
const char* const kHead3 =
    "<p align=center style=\"word-break:break-all;word-wrap:break-word\"><font "
    "style=\"font-size:30px; font-family:Lucida Sans Unicode; color:#484848;\">";
const char* const kHead4 = " Contacts</font></p>";

const char* const kTable =
    "<table align=\"center\" style=\"font-family:Lucida Sans Unicode; "
    "word-break:break-all;word-wrap:break-word;font-size:14px;color:#484848;\">";
// Stands in when a contact has no picture of its own. This image and delete.png are only referred
// to here; AppendContactToPage copies contact pictures and nothing else.
const char* const kDefaultPictureCell =
    "<tr align=center><th bgcolor=#C2CDD8 width=\"200\" height = \"75\" "
    "style=\"BORDER-top:rgb(255,255,255) 0px groove; BORDER-bottom:rgb(255,255,255) 1px groove; "
    "BORDER-left: rgb(255,255,255) 0px groove; BORDER-right: rgb(255,255,255) 1px groove\">"
    "<IMG src=Images/contact.png></th>";
const char* const kPictureCell1 =
    "<tr align=center><th bgcolor=#C2CDD8 width=200 height=75 style=border-top:rgb(255,255,255) "
    "0px groove; border-bottom:rgb(255,255,255) 1px groove; border-left: rgb(255,255,255) 0px "
    "groove; border-right: rgb(255,255,255) 1px groove\">";
const char* const kPictureCell2 = "<img src='Images/";
const char* const kPictureCell3 = "' height=\"100\" width=\"100\"></th>";
const char* const kNameCell =
    "<th bgcolor=#C2CDD8 font face=\"Lucida Sans Unicode\" width=\"464\" height = \"60\" "
    "style=\"BORDER-top:rgb(255,255,255) 0px groove; BORDER-bottom:rgb(255,255,255) 1px groove; "
    "BORDER-right: rgb(255,255,255) 1px groove\">";
const char* const kDeletedIcon = "<IMG src=Images/delete.png>";
const char* const kNameFont = "<Font size=5>";
const char* const kDeletedNameFont = "<font color=\"#FF6100\"><Font size=5>";
const char* const kSecondLineFont = "</Font><br><Font size=2>";
const char* const kNameEnd = "</Font></font></th></tr>";
const char* const kFieldKeyCell =
    "<tr align=left><th  bgcolor=#EEF1F4 width=\"124\" height = \"39\" style=\"BORDER-left: "
    "rgb(255,255,255) 0px groove; BORDER-bottom:rgb(255,255,255) 1px groove; BORDER-right: "
    "rgb(255,255,255) 1px groove\">";
const char* const kFieldValueCell =
    "<th bgcolor=#EEF1F4 width=\"464\"  height = \"39\" style=\"BORDER-bottom:rgb(255,255,255) "
    "1px groove; BORDER-right: rgb(255,255,255) 1px groove\">";
const char* const kLiveFont = "<font color=\"#000000\">";
const char* const kDeletedFont = "<font color=\"#FF6100\">";
const char* const kKeyEnd = "&nbsp;</font></th>";
const char* const kValueEnd = "&nbsp;</font></th></tr>";
const char* const kTableEnd = "</table><p></p><p></p></table>";

// Used for the final path and for the name in failure reports. StartPage spells the hidden file's
// name separately, so a change here does not reach it.
const char* const kPageName = "Contact.html";

// Puts `after` behind each value, the last one included. The result is empty only when no row of
// the key has a value, which ContactSecondLine relies on.
QString JoinedValues(const QList<ContactDetailsToShow>& rows, QLatin1String key,
                     const QString& after)
{
    QString text;
    for (const QString& value : NonEmptyRowValues(rows, key))
        text += value + after;
    return text;
}

void ReportFailure(const QString& item, const QString& reason)
{
    gContactSaveFailures.append(NotSavedItem{item, reason});
}

// Takes the error as a number so that a caller can save errno before another call changes it.
QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The common way out for a page that fails at any stage: before a file is open, while writing, or
// after closing. Setting `failed` makes AppendContactToPage pass over the remaining contacts, so a
// broken page is reported once and not once per contact. Callers build `reason` from errno first,
// since the close and removal here may change it.
void AbandonPage(const QString& reason)
{
    if (gContactsPage.fd >= 0)
        ::close(gContactsPage.fd);
    if (!gContactsPage.partialPath.isEmpty())
        QFile::remove(gContactsPage.partialPath);
    // With the descriptor at -1, a later FinishContactsPage returns early and does not try to name
    // a page that is gone.
    gContactsPage.fd = -1;
    gContactsPage.partialPath.clear();
    gContactsPage.failed = true;
    ReportFailure(QStringLiteral("Contacts/%1").arg(QLatin1String(kPageName)), reason);
}

// Opens the hidden file that receives the page until it is finished.
bool StartPage(const QString& contactsFolder)
{
    // The hidden file sits in the page's own folder because link() and rename() work only within
    // one file system. mkostemp overwrites the six X characters in this buffer, so the real name
    // is read back from it afterwards.
    QByteArray partial = QFile::encodeName(contactsFolder) + "/.Contact.html-XXXXXX";
    // mkostemp creates the file new with mode 0600.
    const int fd = ::mkostemp(partial.data(), O_CLOEXEC);
    // partialPath is still empty at this point, so AbandonPage closes and removes nothing and only
    // records the failure.
    if (fd < 0) {
        AbandonPage(QStringLiteral("The page could not be created in \"%1\": %2.")
                        .arg(contactsFolder, SystemError(errno)));
        return false;
    }
    gContactsPage.fd = fd;
    gContactsPage.partialPath = QFile::decodeName(partial);
    gContactsPage.pagePath = contactsFolder + QLatin1Char('/') + QLatin1String(kPageName);
    return true;
}

// Copies the contact's picture to "Contacts/Images/"; an existing file of the
// name is left as it is.
void CopyPicture(const QString& source, const QString& imagesFolder, const QString& fileName)
{
    // A destination that already existed is not a failure, so contacts sharing a picture name add
    // no report.
    const CopyResult copy = BlockCopyFile(source, imagesFolder + fileName);
    if (copy.status != CopyStatus::Copied && !copy.destinationExisted)
        ReportFailure(QStringLiteral("Contacts/Images/") + fileName, copy.reason);
}

} // namespace

QString ContactsPageHead(const QString& deviceName)
{
    const QString name = HtmlEscape(deviceName);
    return QLatin1String(kHead1) + name + QLatin1String(kHead2) + QLatin1String(kHead3) + name +
           QLatin1String(kHead4);
}

QString ContactSecondLine(const QList<ContactDetailsToShow>& rows)
{
    // Phonetic names are joined without a gap, the other values each with a trailing blank.
    // Phonetic name "Ana", job "Clerk" and organization "Library" give "Ana , Clerk Library ". The
    // text is not escaped yet; ContactPageTable does that for the whole line.
    QString line = JoinedValues(rows, QLatin1String("Phonetic Name"), QString());
    if (!line.isEmpty())
        line += QStringLiteral(" , ");
    const QString blank = QStringLiteral(" ");
    line += JoinedValues(rows, QLatin1String("Job Title"), blank);
    line += JoinedValues(rows, QLatin1String("Department"), blank);
    line += JoinedValues(rows, QLatin1String("Organization"), blank);
    return line;
}

QString ContactPageTable(const QList<ContactDetailsToShow>& rows, const QStringList& fieldKeys,
                         bool live, const QString& pictureFileName)
{
    QString table = QLatin1String(kTable);
    if (pictureFileName.isEmpty()) {
        table += QLatin1String(kDefaultPictureCell);
    } else {
        table += QLatin1String(kPictureCell1) + QLatin1String(kPictureCell2) +
                 HtmlEscape(pictureFileName) + QLatin1String(kPictureCell3);
    }
    table += QLatin1String(kNameCell);
    // A recovered contact shows the deleted icon and an orange name, with or
    // without its own picture.
    table += live ? QLatin1String(kNameFont)
                  : QLatin1String(kDeletedIcon) + QLatin1String(kDeletedNameFont);
    table += HtmlEscape(LastNonEmptyRowValue(rows, QLatin1String("Contact Name")));
    table += QLatin1String(kSecondLineFont) + HtmlEscape(ContactSecondLine(rows)) +
             QLatin1String(kNameEnd);

    const QLatin1String font(live ? kLiveFont : kDeletedFont);
    // The order of the key list decides the order on the page, and rows of one key keep their own
    // order: keys Phone, Email with rows Email a, Phone 1, Phone 2 give Phone 1, Phone 2, Email a.
    // Keys before kFirstPageFieldKey get no line here, nor does a row whose key is not in the
    // list.
    for (qsizetype keyIndex = kFirstPageFieldKey; keyIndex < fieldKeys.size(); ++keyIndex) {
        const QString& fieldKey = fieldKeys.at(keyIndex);
        for (const ContactDetailsToShow& row : rows) {
            // Case is ignored in the match, but the label printed is the row's own spelling.
            if (row.value.isEmpty() || row.key.compare(fieldKey, Qt::CaseInsensitive) != 0)
                continue;
            table += QLatin1String(kFieldKeyCell) + font + HtmlEscape(row.key) +
                     QLatin1String(kKeyEnd) + QLatin1String(kFieldValueCell) + font +
                     HtmlEscape(row.value) + QLatin1String(kValueEnd);
        }
    }
    return table + QLatin1String(kTableEnd);
}

void AppendContactToPage(const QString& savePath, const QString& deviceName, bool live)
{
    const QString contactsFolder = savePath + QStringLiteral("Contacts");
    QString text;
    if (!gContactsHtmlStarted) {
        // A page still open from earlier is finished first, because the reset below would lose its
        // descriptor and leave the hidden file behind. FinishContactsPage clears
        // gContactsHtmlStarted, so the flag has to be set after this call.
        if (gContactsPage.fd >= 0)
            FinishContactsPage();
        gContactsPage = ContactsPageInProgress();
        gContactsHtmlStarted = true;
        // On failure the started flag stays set and `failed` is set, so later contacts return
        // early and do not try to create the page again.
        if (!StartPage(contactsFolder))
            return;
        // The head is held back and written together with the first contact's table.
        text = ContactsPageHead(deviceName);
    }
    if (gContactsPage.failed)
        return;

    QString pictureName;
    const QString picture = ContactPicturePath(gContactDetails);
    // Only a picture the scan wrote is copied (a recovered text is no path).
    if (!picture.isEmpty() && CurrentContactIndex().picturePaths.contains(picture)) {
        // Keeps what follows the last slash, "x.jpg" from "/a/b/x.jpg"; without a slash
        // lastIndexOf gives -1 and the whole text is kept. The same name goes to the copy and to
        // the table, so the link matches the file.
        pictureName = SafeFileName(picture.mid(picture.lastIndexOf(QLatin1Char('/')) + 1));
        CopyPicture(picture, contactsFolder + QStringLiteral("/Images/"), pictureName);
    }
    text += ContactPageTable(gContactDetails, gContactFieldKeys, live, pictureName);
    const QByteArray bytes = EncodePageText(text, PageEncoding::Windows1252);
    if (!WriteFully(gContactsPage.fd, bytes.constData(), bytes.size()))
        AbandonPage(QStringLiteral("The page \"%1\" could not be written: %2.")
                        .arg(gContactsPage.pagePath, SystemError(errno)));
}

void FinishContactsPage()
{
    // Cleared before any return, so the next contact starts a new page whether this one succeeded
    // or not.
    gContactsHtmlStarted = false;
    // Covers both a save that wrote no contact and a page already abandoned.
    if (gContactsPage.fd < 0)
        return;
    const bool closed = ::close(gContactsPage.fd) == 0;
    const int closeError = errno;
    // The descriptor is spent even if close() failed. Without this, AbandonPage would close the
    // number again, and by then it might belong to another file.
    gContactsPage.fd = -1;
    if (!closed) {
        AbandonPage(QStringLiteral("The page \"%1\" could not be written: %2.")
                        .arg(gContactsPage.pagePath, SystemError(closeError)));
        return;
    }
    // link() never replaces a file that took the name meanwhile.
    const QByteArray partial = QFile::encodeName(gContactsPage.partialPath);
    const QByteArray page = QFile::encodeName(gContactsPage.pagePath);
    // link() gives the finished file its second name and the hidden one is then removed. If the
    // name is taken (EEXIST), the page is abandoned and the existing file stays. Other errors,
    // such as a file system without hard links, fall back to rename(), which would replace a file
    // of that name and is therefore tried only when none exists.
    if (::link(partial.constData(), page.constData()) == 0 ||
        (errno != EEXIST && !QFile::exists(gContactsPage.pagePath) &&
         ::rename(partial.constData(), page.constData()) == 0)) {
        ::unlink(partial.constData());
        gContactsPage.partialPath.clear();
        return;
    }
    AbandonPage(QStringLiteral("The page \"%1\" could not be given its name: %2.")
                    .arg(gContactsPage.pagePath, SystemError(errno)));
}
