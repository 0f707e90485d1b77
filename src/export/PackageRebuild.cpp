// A document package rebuilt from its entries.
#include "export/PackageRebuild.h"

#include "export/SaveRunContext.h"

#include <QFile>

#include <sys/stat.h>

namespace {
bool sourceExists(const QString& path)
{
    struct stat status
    {
    };
    // lstat does not follow a symbolic link, so a link counts as present even when its target is
    // missing. Any failure of the call counts as no file.
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}
} // namespace

QStringList PackageEntryComponents(const QString& packageDomainPath, const QString& entryDomainPath,
                                   bool* refused)
{
    *refused = false;
    // The slash keeps a neighbour such as "Talk.key2/a" from matching the package "Talk.key". The
    // package's own entry, which has no slash after the name, does not match either.
    const QString prefix = packageDomainPath + QLatin1Char('/');
    if (packageDomainPath.isEmpty() || !entryDomainPath.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    // For the package "Docs/Talk.key" the entry "Docs/talk.KEY/Data/a.png" gives "Data" and
    // "a.png". The split keeps empty parts, so a doubled or trailing slash shows up as an empty
    // component and is refused below.
    const QStringList components = entryDomainPath.mid(prefix.size()).split(QLatin1Char('/'));
    for (const QString& component : components) {
        if (component.isEmpty() || component == QLatin1String(".") ||
            component == QLatin1String("..")) {
            *refused = true;
            return {};
        }
    }
    return components;
}

void RebuildPackage(SaveRunContext& run, const StructAppsLibrary& package,
                    const QString& packageFolder, const QList<StructAppsLibrary>& entries,
                    const QString& label)
{
    for (const StructAppsLibrary& entry : entries) {
        if (run.StopRequested())
            return;
        bool refused = false;
        QStringList components =
            PackageEntryComponents(package.domainPath, entry.domainPath, &refused);
        if (refused) {
            run.Report().AddNotSaved(entry.domainPath,
                                     QStringLiteral("Its path would leave the package folder."));
            continue;
        }
        // Empty without a refusal means the entry lies outside the package, so it is skipped
        // without a report.
        if (components.isEmpty())
            continue;
        const bool isFile = sourceExists(entry.filePath);
        // Taking the last component off must come before the folder is made: "Data/a.png" then
        // leaves "Data" as the parent folder. For an entry without a backup file all components
        // stay and become folders.
        const QString fileName = isFile ? components.takeLast() : QString();
        const QString folder = run.MakeFolderIn(packageFolder, components);
        // A folder entry is finished once its folder exists; a file needs that folder before it
        // can be copied.
        if (folder.isEmpty() || !isFile)
            continue;
        run.SaveFile(folder, entry.filePath, fileName, label, entry.domainPath);
    }
}
