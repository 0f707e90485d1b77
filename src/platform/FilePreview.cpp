// The preview copy and the preview of one file.
#include "platform/FilePreview.h"
#include "platform/HeifPictureFormat.h"

#include "platform/PreviewState.h"
#include "platform/PreviewWindow.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Content types the desktop may open: documents its viewers only display.
// Exact names: scripts and launchers inherit from text/plain.
bool IsPlainDocumentType(const QString& type)
{
    static const QStringList exactTypes = {
        QStringLiteral("application/pdf"),
        QStringLiteral("text/plain"),
        QStringLiteral("text/csv"),
        QStringLiteral("application/rtf"),
        QStringLiteral("text/rtf"),
        QStringLiteral("application/msword"),
        QStringLiteral("application/vnd.ms-excel"),
        QStringLiteral("application/vnd.ms-powerpoint"),
        QStringLiteral("application/vnd.apple.keynote"),
        QStringLiteral("application/vnd.apple.pages"),
        QStringLiteral("application/vnd.apple.numbers"),
    };
    // These match whole families by their start, so "application/vnd.oasis.opendocument.text"
    // passes without being listed.
    static const QStringList typePrefixes = {
        QStringLiteral("application/vnd.openxmlformats-officedocument."),
        QStringLiteral("application/vnd.oasis.opendocument."),
    };
    if (exactTypes.contains(type))
        return true;
    for (const QString& prefix : typePrefixes) {
        if (type.startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

PreviewKind PreviewKindForFile(const QString& path)
{
    // Must come before canRead(): without the registration a HEIC picture would be unreadable
    // here, fall through to the content type tests and end as None.
    RegisterHeifPictureFormat();
    if (QImageReader(path).canRead())
        return PreviewKind::Picture;
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    // When media cannot be played, audio and video fall through to the document test, which lists
    // neither, and so end as None.
    if (QPreviewWindow::CanPlayMedia() &&
        (type.startsWith(QLatin1String("video/")) || type.startsWith(QLatin1String("audio/"))))
        return PreviewKind::Media;
    if (IsPlainDocumentType(type) && !QFileInfo(path).isExecutable())
        return PreviewKind::Document;
    return PreviewKind::None;
}

QString PreviewCopyName(const QString& displayName)
{
    static const QRegularExpression plainExtension(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    const int dot = displayName.lastIndexOf(QLatin1Char('.'));
    // "Report.Final.PDF" gives "PDF" and so "preview.pdf". A name without a dot, or ending in one,
    // gives an empty extension, which fails the one-character minimum and leaves plain "preview".
    const QString extension = dot < 0 ? QString() : displayName.mid(dot + 1);
    if (plainExtension.match(extension).hasMatch())
        return QStringLiteral("preview.") + extension.toLower();
    return QStringLiteral("preview");
}

// The folder is recorded in gPreviewFolder before the copy is made, so after a failed copy the
// next call or the program's end still removes it. gPreviewFilePath, which ShowQuickLookPreview
// reads, is not set here.
QString PreparePreviewCopy(const QString& sourcePath, const QString& displayName)
{
    if (!gPreviewFolder.isEmpty())
        RemovePreviewCopy();
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/kestrune-preview-XXXXXX"));
    if (!folder.isValid())
        return QString();
    // Otherwise the local QTemporaryDir would delete the folder on return; from here on
    // gPreviewFolder is what keeps track of it.
    folder.setAutoRemove(false);
    gPreviewFolder = folder.path();
    // A copy left behind by a preview in the desktop's application goes when we end.
    static const bool removeAtExit = [] {
        // The static's initializer runs once, so repeated previews add one connection only. The
        // handler reads gPreviewFolder at quit time and thus removes the latest folder, not the
        // one of this call.
        if (auto* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, [] {
                if (!gPreviewFolder.isEmpty())
                    RemovePreviewCopy();
            });
        return true;
    }();
    Q_UNUSED(removeAtExit);

    const QString copyPath = QDir(gPreviewFolder).filePath(PreviewCopyName(displayName));
    if (!QFile::copy(sourcePath, copyPath))
        return QString();
    // QFile::copy keeps the source's mode, an executable bit included.
    if (!QFile::setPermissions(copyPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // A copy that may still carry the source's executable bit is not kept.
        QFile::remove(copyPath);
        return QString();
    }
    return copyPath;
}

void RemovePreviewCopy()
{
    gPreviewTempRemoved = true;
    // An empty path must not reach QDir, which takes it as the current directory and would delete
    // that recursively.
    if (!gPreviewFolder.isEmpty())
        QDir(gPreviewFolder).removeRecursively();
    gPreviewFolder.clear();
}

int ShowQuickLookPreview(int argc, char** argv)
{
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    if (gPreviewFilePath.isEmpty())
        return 0;
    switch (PreviewKindForFile(gPreviewFilePath)) {
    case PreviewKind::None:
        return 0;
    case PreviewKind::Document:
        // openUrl does not wait for the viewer to finish, so removing the copy here could take the
        // file away before it is read.
        QDesktopServices::openUrl(QUrl::fromLocalFile(gPreviewFilePath));
        return 0;
    case PreviewKind::Picture:
    case PreviewKind::Media:
        break;
    }
    {
        // The inner block destroys the window before the copy it shows is deleted.
        QPreviewWindow window(gPreviewFilePath);
        gPreviewActive = true;
        window.exec();
        gPreviewActive = false;
    }
    RemovePreviewCopy();
    return 0;
}
