// Where the two external programs are: the device backup tool and our helper.
#pragma once

#include <QString>

// Our helper "backup_tool": beside the program when installed; in a build tree
// (program in <build>/src/app) at <build>/tools/backup_tool/backup_tool. When
// neither exists, the path beside the program.
QString LocateHelperTool(const QString& executableFolder);

// Sets gBackupToolPath from the settings and gHelperToolPath beside this program.
void InitToolPaths();
