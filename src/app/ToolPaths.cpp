// Fixing the paths of the external programs at start-up.
#include "app/ToolPaths.h"

#include "app/state/AppSettings.h"
#include "app/state/AppState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Prefers the helper beside the program, so an installed copy wins over one in a build tree, and
// InitToolPaths() stores the result in the global path.
QString LocateHelperTool(const QString& executableFolder)
{
    const QString beside = QDir::cleanPath(executableFolder + QStringLiteral("/backup_tool"));
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString buildTree =
        QDir::cleanPath(executableFolder + QStringLiteral("/../../tools/backup_tool/backup_tool"));
    if (QFileInfo(buildTree).isExecutable())
        return buildTree;
    return beside;
}

// Call this after the QCoreApplication has been made: applicationDirPath() depends on it.
void InitToolPaths()
{
    gBackupToolPath = ConfiguredBackupTool();
    gHelperToolPath = LocateHelperTool(QCoreApplication::applicationDirPath());
}
