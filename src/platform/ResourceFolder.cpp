// Finding the resource folder of an installed program or of one in the build tree.
#include "platform/ResourceFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ApplicationResourceFolder()
{
    const QString configured = qEnvironmentVariable("KESTRUNE_RESOURCE_DIR");
    if (!configured.isEmpty())
        return QDir::cleanPath(QDir(configured).absolutePath());
    const QString installed =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/kestrune");
    if (QFileInfo(installed).isDir())
        return installed;
    return QDir::cleanPath(QStringLiteral(KESTRUNE_SOURCE_DATA_DIR));
}
