// One local device backup as the backup list shows it.
#pragma once

#include <QString>

struct iTunesBackupStruct
{
    QString name;           // device name
    QString lastBackupDate; // local time, "MMMM dd yyyy,hh:mm:ss ap"; empty without a date
    QString serial;         // device serial number
    QString backupFolder;   // the folder exactly as it was given to the reader
    QString modelName;      // model name from the product type
    QString osVersion;      // the device's OS version
    QString iTunesVersion;  // version of the program that wrote the backup
    bool IsEncrypted = false;
};
