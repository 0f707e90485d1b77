// The decryption run of the helper: an encrypted backup decrypted into an
// output folder, every file under its backup file name (flat for a
// Manifest.mbdb backup, in two-digit sub-folders for a Manifest.db one, as in
// the backup), with copies of the backup's description files and, for the
// newer kind, the decrypted Manifest.db.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    // Names of damaged files (a key that does not unwrap, a short file), the
    // first kMaxNamedDamagedFiles of them.
    QStringList damagedFileNames;
};

inline constexpr int kMaxNamedDamagedFiles = 100;

// Decrypts the backup in `backupFolder` into `outputFolder` with `password`.
// Files of an earlier decryption in the output folder are removed first, once
// the password has been checked, so that two backups never mix.
DecryptionReport DecryptBackup(const QString& backupFolder, const QString& outputFolder,
                               const QByteArray& password);
