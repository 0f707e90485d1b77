// Page folders and their icons.
#include "export/PageFolder.h"

#include "export/ExportFiles.h"
#include "export/RecordTablePage.h"
#include "export/SaveRunContext.h"

#include <QFile>

#include <unistd.h>

// The macro cannot be used inside a namespace.
static void InitExportImageResource()
{
    Q_INIT_RESOURCE(export_images);
}

namespace {
QByteArray IconBytes(const QString& name)
{
    // The static initialiser runs once, on the first icon asked for. The resources have to be
    // registered before a ":/images/" path can be opened.
    static const bool registered = [] {
        InitExportImageResource();
        return true;
    }();
    Q_UNUSED(registered);
    QFile icon(PageIconResource(name));
    // An unknown name gives an empty resource path, which cannot be opened. The empty result is
    // what WritePageIcon takes as failure.
    return icon.open(QIODevice::ReadOnly) ? icon.readAll() : QByteArray();
}
} // namespace

bool WritePageIcon(const QString& name, const QString& path)
{
    const QByteArray bytes = IconBytes(name);
    if (bytes.isEmpty())
        return false;
    CreateOutcome outcome;
    const int fd = CreateOwnerOnlyFile(path, &outcome);
    if (fd < 0)
        return false;
    const bool written = WriteFully(fd, bytes.constData(), bytes.size());
    // The close stands first in the condition so that it also runs after a failed write; with the
    // operands swapped the descriptor would leak. A partly written icon is removed.
    if (::close(fd) != 0 || !written) {
        ::unlink(QFile::encodeName(path).constData());
        return false;
    }
    return true;
}

QString PreparePageFolder(SaveRunContext& run, const QString& folder,
                          const QList<const char*>& icons)
{
    const QString pageFolder = run.MakeFolder({folder});
    if (pageFolder.isEmpty())
        return {};
    const CreateOutcome images = MakeOwnerOnlyFolder(pageFolder + QStringLiteral("Images"), false);
    // The path is still returned, because an empty text would make SaveRecordTable give up the
    // whole page.
    if (!images.ok)
        return pageFolder;
    // The results are ignored on purpose: in a reused folder the icon's name is already taken and
    // the call returns false.
    for (const char* icon : icons)
        WritePageIcon(QLatin1String(icon),
                      pageFolder + QStringLiteral("Images/") + QLatin1String(icon));
    return pageFolder;
}
