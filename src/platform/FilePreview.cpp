// The preview copy and the preview of one file.
#include "platform/FilePreview.h"

#include "app/state/AppState.h"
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

PreviewKind PreviewKindForFile(const QString& path)
{
    if (QImageReader(path).canRead())
        return PreviewKind::Picture;
    if (QPreviewWindow::CanPlayMedia()) {
        const QString type = QMimeDatabase().mimeTypeForFile(path).name();
        if (type.startsWith(QLatin1String("video/")) || type.startsWith(QLatin1String("audio/")))
            return PreviewKind::Media;
    }
    return PreviewKind::Other;
}

QString PreviewCopyName(const QString& displayName)
{
    static const QRegularExpression plainExtension(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    const int dot = displayName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : displayName.mid(dot + 1);
    if (plainExtension.match(extension).hasMatch())
        return QStringLiteral("preview.") + extension.toLower();
    return QStringLiteral("preview");
}

QString PreparePreviewCopy(const QString& sourcePath, const QString& displayName)
{
    if (!gPreviewFolder.isEmpty())
        RemovePreviewCopy();
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/kestrune-preview-XXXXXX"));
    if (!folder.isValid())
        return QString();
    folder.setAutoRemove(false);
    gPreviewFolder = folder.path();
    // A copy left behind by a preview in the desktop's application goes when we end.
    static const bool removeAtExit = [] {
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
    return copyPath;
}

void RemovePreviewCopy()
{
    gPreviewTempRemoved = true;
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
    if (PreviewKindForFile(gPreviewFilePath) == PreviewKind::Other) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(gPreviewFilePath));
        return 0;
    }
    {
        QPreviewWindow window(gPreviewFilePath);
        gPreviewActive = true;
        window.exec();
        gPreviewActive = false;
    }
    RemovePreviewCopy();
    return 0;
}
