// Process-wide job values of the tool threads. The start operation of each
// thread (QThreadStartAnalysing, QThreadDecryptBackUp, QThreadICloud) writes
// them while the thread is idle; the thread's run reads them. They never
// change while the job that reads them runs.
#pragma once

#include <QString>

// Identifier (UDID) of the device to back up; written by StartBackupThread.
extern QString gBackupTargetUdid;
// Password of the encrypted backup; written by StartDecryptThread, cleared by
// the decryption job once it has handed it to the helper.
extern QString gBackupPassword;
// Apple ID of the cloud account; written by StartICloudThread, cleared by the
// cloud job once it has handed it to the helper.
extern QString gICloudAppleId;
// Password of the cloud account; written by StartICloudThread, cleared by the
// cloud job once it has handed it to the helper.
extern QString gICloudPassword;
// "List" or "Download"; written by StartICloudThread.
extern QString gICloudVerb;
// "1" for a list, the backup's identifier for a download; written by StartICloudThread.
extern QString gICloudArgument;

// Restores every value above to its program-start state (empty).
void ResetToolJobState();
