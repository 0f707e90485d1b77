// Media lists of a downloaded cloud backup, collected from the photo library
// and the WhatsApp media items and checked against the files of the download.
#include "scan/ResultAssemblyCloud.h"

#include "dbreader/MediaExtensions.h"
#include "dbreader/ResultLists.h"
#include "platform/RegularFile.h"
#include "scan/CaseFoldKey.h"
#include "scan/QThreadIPhoneRecovery.h"

#include <QFile>
#include <QSet>

namespace {

// A regular file, never reached through a link: a pipe planted under a
// media name would make a plain open wait for a writer.
bool CanBeRead(const QString& path)
{
    QFile file;
    return OpenRegularFile(file, path, kAnyFileSize, LinkPolicy::Refuse);
}

bool HasExtension(const QString& extension, std::initializer_list<const char*> accepted)
{
    for (const char* candidate : accepted) {
        if (EqualIgnoringCase(extension, QLatin1String(candidate)))
            return true;
    }
    return false;
}

// The text after the last "." of a file name; none for a name without a dot
// or whose only dot is its first character.
QString FileNameExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.mid(dot + 1) : QString();
}

// `fileName`, or the first of "<base> (2).<ext>", "<base> (3).<ext>", ... that
// no entry of `taken` holds (ignoring case, for saving onto file systems that
// ignore it); the result is added to `taken`.
QString DistinctFileName(const QString& fileName, QSet<QString>& taken)
{
    QString candidate = fileName;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    const QString suffix = dot > 0 ? fileName.mid(dot) : QString();
    for (int number = 2; taken.contains(FoldedText(candidate)); ++number)
        candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(number).arg(suffix);
    taken.insert(FoldedText(candidate));
    return candidate;
}

} // namespace

QString CloudFilePath(const QString& relativePath)
{
    return QThreadIPhoneRecovery::DeviceFilePath(relativePath);
}

void CollectCloudPhotoFiles()
{
    gCameraRollFiles.clear();
    gCameraRollVideos.clear();
    gDeletedThumbnails.clear();
    for (const ZGENERICASSET* asset = gAssetList; asset != nullptr; asset = asset->next) {
        if (asset->ZFILENAME.isEmpty())
            continue;
        // The download keeps the device's folder "Media/" as it is spelt
        // there; a download saved in lower case is read as well.
        const QString assetPath = asset->ZDIRECTORY + QLatin1Char('/') + asset->ZFILENAME;
        QString path = CloudFilePath(QStringLiteral("Media/") + assetPath);
        if (!CanBeRead(path))
            path = CloudFilePath(QStringLiteral("media/") + assetPath);
        if (!CanBeRead(path))
            continue;
        StructFile file;
        file.filePath = path;
        file.fileName = asset->ZFILENAME;
        file.dateText = asset->ZDATECREATED;
        const QString extension = FileNameExtension(asset->ZFILENAME);
        if (HasExtension(extension, {"jpg", "jpeg", "png"}) || IsNewerPictureExtension(extension)) {
            gCameraRollFiles.append(file);
        } else if (HasExtension(extension, {"mp4", "m4a", "mov"}) ||
                   IsNewerVideoExtension(extension)) {
            file.sourcePath = path;
            gCameraRollVideos.append(file);
        }
    }
}

void CollectCloudWhatsAppMedia()
{
    gWhatsAppMediaFiles.clear();
    gWhatsAppCopiedFiles.clear();
    QSet<QString> listedPaths;
    QSet<QString> takenNames;
    for (const ZWAMEDIAITEM* item = gWAMediaItemList; item != nullptr; item = item->next) {
        // The same path as the chat message's media path names the file.
        const QString path = CloudFilePath(QStringLiteral("Library/") + item->ZXMPPTHUMBPATH);
        // A live item and its carved copy name the same file: list it once.
        if (listedPaths.contains(path) || !CanBeRead(path))
            continue;
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot >= 0 ? path.mid(dot + 1) : QString();
        QList<StructFile>* list = nullptr;
        if (HasExtension(extension, {"jpg", "jpeg", "png", "bmp", "thumb"}) ||
            IsNewerPictureExtension(extension))
            list = &gWhatsAppMediaFiles;
        else if (HasExtension(extension, {"mp4", "m4a", "mov"}) || IsNewerVideoExtension(extension))
            list = &gWhatsAppCopiedFiles;
        else
            continue;
        listedPaths.insert(path);
        StructFile file;
        file.filePath = path;
        file.domainPath = item->ZXMPPTHUMBPATH;
        file.fileName =
            DistinctFileName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1), takenNames);
        list->append(file);
    }
}
