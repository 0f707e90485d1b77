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

StructAppsLibrary AppDocument(const QString& filePath, const QString& domain, const QString& path)
{
    const QString extension = PathExtension(path);
    StructAppsLibrary document;
    document.filePath = filePath;
    document.domainPath = domain + QLatin1Char('-') + path;
    document.fileName = QString::number(gAppsLibrary.size()) + QLatin1Char('_') +
                        PathBaseName(path, extension) + QLatin1Char('.') + extension;
    document.extension = extension;
    document.appName = AppNameOfDomain(domain);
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

} // namespace

qint64 QThreadIPhoneRecovery::HandleAppDomainHit(const ManifestBytes& bytes, qint64 p)
{
    qint64 domainEnd = 0;
    const QString domain = ReadLongDomain(bytes, p, domainEnd);
    QString path;
    qint64 pathEnd = 0;
    if (!ReadManifestPath(bytes, domainEnd, path, pathEnd))
        return pathEnd;
    if (domain.compare(kWhatsAppDomain, Qt::CaseInsensitive) == 0)
        return TakeWhatsAppFile(bytes, pathEnd, path);
    if (IsListedApp(domain))
        TakeAppDocument(domain, path, true);
    else if (domain.compare(kPresentationDomain, Qt::CaseInsensitive) == 0)
        TakePresentationFile(domain, path);
    else
        TakeAppDocument(domain, path, false);
    return pathEnd;
}

qint64 QThreadIPhoneRecovery::TakeWhatsAppFile(const ManifestBytes& bytes, qint64 pathEnd,
                                               const QString& path)
{
    const QString extension = PathExtension(path);
    const bool inMediaFolder =
        path.left(14).compare(QLatin1String("Library/Media/"), Qt::CaseInsensitive) == 0;
    const bool isCopied = IsOneOf(extension, {"mp4", "mov", "aac"});
    const bool isImage = IsOneOf(extension, {"jpeg", "png", "thumb"}) ||
                         (inMediaFolder && IsOneOf(extension, {"jpg"}));
    const bool isDocument = IsOneOf(extension, {"pdf"});
    if (!isCopied && !isImage && !isDocument)
        return pathEnd;

    const qint64 timeOffset = pathEnd + (gBackupEncrypted ? 76 : 32);
    const QString dateText = FormatLocalTime(bytes.U32At(timeOffset), "%m-%d-%Y %H_%M_%S");
    const QString domainPath = kWhatsAppDomain + QLatin1Char('-') + path;
    StructFile file;
    file.filePath = ManifestFilePath(ManifestFileFolder(), domainPath);
    file.domainPath = domainPath;
    file.fileName = dateText + QLatin1Char('_') + QString::number(gWhatsAppMediaFiles.size()) +
                    QLatin1Char('.') + extension;
    // In the WhatsApp lists the fourth text holds the extension.
    file.dateText = extension;
    if (file.filePath.isEmpty())
        return timeOffset + 4;

    if (isCopied) {
        const QString targetName = BackupFileName(domainPath) + QLatin1Char('.') + extension;
        if (CopyIsComplete(CopyToVideoFolder(file.filePath, targetName))) {
            file.copyPath = gAppDataFolder + QStringLiteral("VideoFiles/") + targetName;
            gWhatsAppCopiedFiles.append(file);
        }
    } else if (isImage) {
        gWhatsAppMediaFiles.append(file);
    } else {
        gWhatsAppDocFiles.append(file);
    }
    return timeOffset + 4;
}

void QThreadIPhoneRecovery::TakeAppDocument(const QString& domain, const QString& path,
                                            bool listedApp)
{
    const QString extension = PathExtension(path);
    // The listed apps' extensions count letter case; other apps' do not.
    const bool taken =
        listedApp
            ? IsOneOf(extension, {"jpg", "jpeg", "png", "mp4", "mov", "pdf", "txt", "doc", "pages"},
                      Qt::CaseSensitive)
            : IsOneOf(extension,
                      {"jpg", "jpeg", "png", "mp4", "mov", "pdf", "txt", "doc", "pages", "key"});
    if (!taken)
        return;
    const QString domainPath = domain + QLatin1Char('-') + path;
    const QString filePath = ManifestFilePath(ManifestFileFolder(), domainPath);
    if (filePath.isEmpty())
        return;
    if (listedApp && IsOneOf(extension, {"mp4", "mov", "aac"})) {
        const QString targetName = BackupFileName(domainPath) + QLatin1Char('.') + extension;
        if (!CopyIsComplete(CopyToVideoFolder(filePath, targetName)))
            return;
    }
    ListAppDocument(AppDocument(filePath, domain, path));
}

void QThreadIPhoneRecovery::TakePresentationFile(const QString& domain, const QString& path)
{
    const QString filePath =
        ManifestFilePath(ManifestFileFolder(), domain + QLatin1Char('-') + path);
    // Every file of the app is taken. A package is a folder on the device:
    // its own entry has no backup file but is listed all the same, and the
    // files inside it go to gKeynoteFiles, from which a saved package is rebuilt.
    if (filePath.isEmpty())
        return;
    const StructAppsLibrary document = AppDocument(filePath, domain, path);
    if (document.extension.compare(QLatin1String("key"), Qt::CaseInsensitive) == 0)
        ListAppDocument(document);
    else
        gKeynoteFiles.append(document);
}

qint64 QThreadIPhoneRecovery::HandleAppDomainGroupHit(const ManifestBytes& bytes, qint64 p)
{
    qint64 domainEnd = 0;
    const QString domain = ReadLongDomain(bytes, p, domainEnd);
    if (domain.compare(kNoteStoreDomain, Qt::CaseInsensitive) != 0)
        return domainEnd;
    QString path;
    qint64 pathEnd = 0;
    if (!ReadManifestPath(bytes, domainEnd, path, pathEnd))
        return pathEnd;
    const QString extension = PathExtension(path);
    const QString base = PathBaseName(path, extension);
    if (base.isEmpty() || !IsOneOf(extension, {"mov", "png", "jpeg", "jpg"}))
        return pathEnd;
    StructNotesAttachmentIOS9 attachment;
    attachment.domainPath = domain + QLatin1Char('-') + path;
    attachment.filePath = ManifestFilePath(ManifestFileFolder(), attachment.domainPath);
    attachment.fileName = base + QLatin1Char('.') + extension;
    attachment.extension = extension;
    if (!attachment.filePath.isEmpty())
        gNoteAttachmentsIOS9.append(attachment);
    return pathEnd;
}

qint64 QThreadIPhoneRecovery::HandleHomeDomainHit(const ManifestBytes& bytes, qint64 p)
{
    // "HomeDomain" is 10 bytes; the path's length follows it.
    QString path;
    qint64 pathEnd = 0;
    if (!ReadManifestPath(bytes, p + 10, path, pathEnd))
        return pathEnd;
    if (path.left(14).compare(QLatin1String("Library/Notes/"), Qt::CaseInsensitive) != 0 ||
        !IsOneOf(PathExtension(path), {"jpg", "png"}))
        return pathEnd;
    StructNoteAttachment attachment;
    attachment.noteKey = NoteAttachmentKey(path);
    attachment.domainPath = QStringLiteral("HomeDomain-") + path;
    gNoteAttachmentKeys.append(attachment);
    return pathEnd;
}
