// The start-up preparation of the work folders: check, empty, re-create.
#include "app/WorkFolders.h"

#include "app/state/AppSettings.h"
#include "app/state/AppState.h"
#include "platform/PrivateFolder.h"
#include "scan/FolderRemoval.h"

namespace {
QString refusal(const QString& problem)
{
    return QStringLiteral("Kestrune cannot use its work folders.\n\n%1\n\nRemove it, or choose "
                          "another work folder (the setting \"WorkFolders/Root\" in %2), then "
                          "start Kestrune again.")
        .arg(problem, OpenAppSettings()->fileName());
}
} // namespace

QString PrepareWorkFolders()
{
    if (gAppDataFolder.isEmpty())
        return refusal(QStringLiteral("No work folder is set."));
    const QString rootProblem = EnsurePrivateFolder(gAppDataFolder);
    if (!rootProblem.isEmpty())
        return refusal(rootProblem);
    // The root is ours and private now, so nobody else can place anything in it
    // between emptying and re-creating the sub-folders.
    RemoveFolderRecursively(gAppDataFolder);
    for (const QString& folder :
         {gDeviceWorkFolder, gDecryptFolder, gDeviceBackupRoot, gErrorFolder, gAppToolFolder}) {
        const QString problem = EnsurePrivateFolder(folder);
        if (!problem.isEmpty())
            return refusal(problem);
    }
    return {};
}
