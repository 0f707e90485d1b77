// What a finished decryption run means for the recovery window: the helper's
// answer file "Enc.txt", how its process ended and what it left in the
// decryption folder, judged by plain functions.
#pragma once

#include "scan/ToolJobControl.h"

#include <QString>
#include <QStringList>

struct DecryptionVerdict
{
    enum class Kind
    {
        Decrypted,     // scan the decryption folder
        WrongPassword, // ask for the password again
        Stopped,       // the user ended the run; nothing to say
        Failed,        // tell the user why, nothing is scanned
    };
    Kind kind = Kind::Failed;
    // For Failed: the message box's text and, where the helper said more, its words.
    QString message;
    QString details;
    // For Decrypted: how many files of the backup could not be decrypted
    // (the helper's count after a decryption in part; -1 when it gave none).
    int filesNotDecrypted = 0;
};

// The answer the helper writes when the password does not open the backup.
inline constexpr char kWrongPasswordAnswer[] = "Wrong password";

// Judges a run from the lines of its answer file (`answerExists` false when
// it left none), the way its process ended and whether the decryption folder
// holds anything. Only a run that ended by itself and left files counts as a
// decryption: with a success status and no answer, or with the status of a
// decryption in part and the answer that counts the files left out.
DecryptionVerdict JudgeDecryption(bool answerExists, const QStringList& answerLines,
                                  const ToolOutcome& outcome, bool decryptedFilesPresent);

// The line of the scan's end notice for files an encryption left out
// ("" for none): how many could not be decrypted, and that the scan shows
// the rest.
QString FilesNotDecryptedText(int filesNotDecrypted);

// The verdict for a decryption that could not be started, and why.
DecryptionVerdict DecryptionNotStarted(const QString& why);

// Reads an answer file line by line (at most its first 64 KiB, as UTF-8).
// False when it does not exist.
bool ReadAnswerLines(const QString& path, QStringList* lines);

// Copies "Info.plist", "Manifest.plist" and "Manifest.mbdb" from the backup
// folder into the decryption folder; a file already there is kept, and a
// missing one, or one that is no regular file or is larger than any manifest,
// is skipped.
void CopyManifestFiles(const QString& backupFolder, const QString& decryptFolder);
