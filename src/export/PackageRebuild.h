// Rebuilding a document package (a folder such as "Talk.key") from the
// backup's entries of the files and folders inside it.
#pragma once

#include "dbreader/FileRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

class SaveRunContext;

// The path of `entryDomainPath` inside the package whose domain path is
// `packageDomainPath`: its components below "package/" (the package's own
// name compared without regard to case). Empty when the entry is not inside
// the package. `refused` is set (and the result empty) when the entry lies
// below the package but a component is empty, "." or "..": such an entry
// would leave the package folder.
QStringList PackageEntryComponents(const QString& packageDomainPath, const QString& entryDomainPath,
                                   bool* refused);

// Rebuilds the package `package` in `packageFolder` (a folder of the run,
// ending in "/") from `entries`: every entry below the package becomes a file
// (when its backup file exists) or a folder (when it has none), with every
// missing parent folder created first, whatever the entries' order. Entries
// that would leave the package are refused and reported. Copies go through
// the run, so names are made safe and failures reported.
void RebuildPackage(SaveRunContext& run, const StructAppsLibrary& package,
                    const QString& packageFolder, const QList<StructAppsLibrary>& entries,
                    const QString& label);
