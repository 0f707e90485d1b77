// Definitions of the tool threads' process-wide job values.
#include "scan/state/ToolJobState.h"

QString gBackupTargetUdid;
QString gBackupPassword;
QString gICloudAppleId;
QString gICloudPassword;
QString gICloudVerb;
QString gICloudArgument;

void ResetToolJobState()
{
    gBackupTargetUdid.clear();
    gBackupPassword.clear();
    gICloudAppleId.clear();
    gICloudPassword.clear();
    gICloudVerb.clear();
    gICloudArgument.clear();
}
