// The decryption run of the helper: an encrypted backup of the Manifest.mbdb
// kind decrypted into an output folder, every file under its backup file name,
// with copies of the backup's manifest files.
#pragma once

#include <QByteArray>
#include <QString>

struct DecryptionReport
{
    enum class Result
    {
        Decrypted,       // every file decrypted whole
        DecryptedInPart, // done, but some files were missing or damaged
        WrongPassword,   // the password does not open the keybag
        Failed,          // the backup could not be read or the output not written
    };
    Result result = Result::Failed;
    QString errorText; // for Failed: what went wrong (never holds the password)
    int filesDecrypted = 0;
    int filesDamaged = 0; // decrypted in part (short, or a size that does not fit)
    int filesMissing = 0; // named by the manifest but absent or not openable
    int filesSkipped = 0; // a link, pipe or device where a file should be: never read
};

// Decrypts the backup in `backupFolder` into `outputFolder` with `password`.
// Files of an earlier decryption in the output folder are removed first, once
// the password has been checked, so that two backups never mix.
DecryptionReport DecryptBackup(const QString& backupFolder, const QString& outputFolder,
                               const QByteArray& password);
