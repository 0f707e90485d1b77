// The cloud thread.
#include "scan/QThreadICloud.h"

#include "dbreader/state/ScanInputs.h"
#include "scan/ToolArguments.h"
#include "scan/ToolProcess.h"
#include "scan/state/ToolJobState.h"

QThreadICloud::QThreadICloud(QObject* parent) : QThread(parent) {}

QThreadICloud::~QThreadICloud()
{
    jobCondition.wakeAll();
    wait();
}

bool QThreadICloud::StartICloudThread(const QString& appleId, const QString& password,
                                      const QString& verb, const QString& argument)
{
    return StartIdleToolThread(*this, jobMutex, jobCondition, control, [&] {
        gICloudAppleId = appleId;
        gICloudPassword = password;
        gICloudVerb = verb;
        gICloudArgument = argument;
    });
}

void QThreadICloud::run()
{
    QMutexLocker locker(&jobMutex);
    // The password lives only until the helper has read it; the Apple ID goes
    // the same way, so that neither shows in the process list.
    QByteArray accountInput = CloudAccountInput(gICloudAppleId, gICloudPassword);
    WipeSecret(gICloudPassword);
    WipeSecret(gICloudAppleId);

    // The verbs match exactly, letter case included; any other verb runs
    // nothing and ends the job without a signal.
    const bool isList = gICloudVerb == QLatin1String("List");
    const bool isDownload = gICloudVerb == QLatin1String("Download");
    if (!isList && !isDownload) {
        WipeSecret(accountInput);
        ToolOutcome outcome;
        outcome.errorText = QStringLiteral("Unknown cloud job.");
        control.SetOutcome(outcome);
        control.jobActive = false;
        return;
    }

    const ToolOutcome outcome = RunToolProcess(
        gHelperToolPath,
        CloudArguments(gErrorFolder, gCloudDownloadFolder, gICloudVerb, gICloudArgument),
        accountInput, control.stopRequested);
    control.SetOutcome(outcome);
    if (isList)
        emit LoadICloudBackUpList();
    else
        emit StartScanningIcloudBackUp();
    control.jobActive = false;
}
