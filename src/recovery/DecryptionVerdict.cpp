// Judging a finished decryption run.
#include "recovery/DecryptionVerdict.h"

#include "platform/RegularFile.h"
#include "scan/ToolArguments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {
// The helper's exit status for a backup it decrypted with some files missing
// or damaged: what it could decrypt is there and worth scanning.
constexpr int kHelperExitDecryptedInPart = 3;
// An answer file is a few lines; more is not read.
constexpr qint64 kMaxAnswerBytes = 64 * 1024;
// The manifest files are some MiB at most; a larger one is no manifest.
constexpr qint64 kMaxManifestFileBytes = 256 * 1024 * 1024;
// How much of the helper's own words a message box shows.
constexpr int kMaxDetailCharacters = 300;

const QString kCannotDecrypt = QStringLiteral("The backup could not be decrypted.");

DecryptionVerdict Failure(const QString& why, const QString& details = {})
{
    DecryptionVerdict verdict;
    verdict.kind = DecryptionVerdict::Kind::Failed;
    verdict.message = why.isEmpty() ? kCannotDecrypt : kCannotDecrypt + QLatin1Char('\n') + why;
    verdict.details = details.left(kMaxDetailCharacters);
    return verdict;
}

// The number of files the helper's answer after a decryption in part names;
// nothing when no line gives one.
std::optional<int> FilesNotDecryptedOf(const QStringList& answerLines)
{
    for (const QString& line : answerLines) {
        if (!line.startsWith(QLatin1String(kDecryptedInPartAnswer)))
            continue;
        bool isNumber = false;
        const int count = line.mid(qsizetype(qstrlen(kDecryptedInPartAnswer)))
                              .simplified()
                              .section(QLatin1Char(' '), 0, 0)
                              .toInt(&isNumber);
        if (isNumber && count > 0)
            return count;
    }
    return std::nullopt;
}
} // namespace

DecryptionVerdict JudgeDecryption(bool answerExists, const QStringList& answerLines,
                                  const ToolOutcome& outcome, bool decryptedFilesPresent)
{
    DecryptionVerdict verdict;
    if (answerExists) {
        for (const QString& line : answerLines) {
            if (line.contains(QLatin1String(kWrongPasswordAnswer))) {
                verdict.kind = DecryptionVerdict::Kind::WrongPassword;
                return verdict;
            }
        }
    }
    if (outcome.stopped) {
        verdict.kind = DecryptionVerdict::Kind::Stopped;
        return verdict;
    }
    const bool inPart =
        outcome.started && !outcome.crashed && outcome.exitCode == kHelperExitDecryptedInPart;
    const std::optional<int> notDecrypted =
        answerExists ? FilesNotDecryptedOf(answerLines) : std::nullopt;
    if (inPart && (notDecrypted || !answerExists)) {
        if (!decryptedFilesPresent)
            return Failure(QStringLiteral("The decryption helper left no decrypted files."));
        // What could be decrypted is worth scanning; the user is told how
        // much was left out.
        verdict.kind = DecryptionVerdict::Kind::Decrypted;
        verdict.filesNotDecrypted = notDecrypted.value_or(-1);
        return verdict;
    }
    if (answerExists) {
        // Any other answer is an error of the helper's; its words say which.
        const QString said = answerLines.join(QLatin1Char(' ')).simplified();
        return Failure(QStringLiteral("The decryption helper reported an error."), said);
    }
    if (!outcome.started)
        return Failure(QStringLiteral("The decryption helper could not be started."),
                       outcome.errorText);
    if (outcome.crashed)
        return Failure(QStringLiteral("The decryption helper ended abnormally."));
    if (outcome.exitCode != 0)
        return Failure(QStringLiteral("The decryption helper ended without a result."),
                       outcome.errorText);
    if (!decryptedFilesPresent)
        return Failure(QStringLiteral("The decryption helper left no decrypted files."));
    verdict.kind = DecryptionVerdict::Kind::Decrypted;
    return verdict;
}

QString FilesNotDecryptedText(int filesNotDecrypted)
{
    if (filesNotDecrypted == 0)
        return QString();
    const QString rest = QStringLiteral(" (damaged, missing or not regular files); the scan shows "
                                        "the rest of the backup.");
    if (filesNotDecrypted < 0)
        return QStringLiteral("Some files of the backup could not be decrypted") + rest;
    if (filesNotDecrypted == 1)
        return QStringLiteral("1 file of the backup could not be decrypted") + rest;
    return QStringLiteral("%1 files of the backup could not be decrypted").arg(filesNotDecrypted) +
           rest;
}

DecryptionVerdict DecryptionNotStarted(const QString& why)
{
    return Failure({}, why);
}

bool ReadAnswerLines(const QString& path, QStringList* lines)
{
    lines->clear();
    QFile file(path);
    if (!file.exists())
        return false;
    // An answer that exists but cannot be read still is an answer: the
    // decryption did not succeed.
    if (file.open(QIODevice::ReadOnly))
        *lines = QString::fromUtf8(file.read(kMaxAnswerBytes)).split(QLatin1Char('\n'));
    return true;
}

void CopyManifestFiles(const QString& backupFolder, const QString& decryptFolder)
{
    const QDir from(backupFolder);
    const QDir to(decryptFolder);
    for (const char* name : {"Info.plist", "Manifest.plist", "Manifest.mbdb"}) {
        const QString fileName = QLatin1String(name);
        const QString target = to.filePath(fileName);
        // A link planted at the target would be written through: such a name counts as taken.
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
            continue;
        // Only a regular file is copied, in blocks: a pipe or a device under
        // the name would hold the window or fill the disk.
        QFile source;
        if (!OpenRegularFile(source, from.filePath(fileName), kMaxManifestFileBytes,
                             LinkPolicy::Refuse))
            continue;
        QFile copy(target);
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        bool written = true;
        for (QByteArray block = source.read(1 << 20); written && !block.isEmpty();
             block = source.read(1 << 20))
            written = copy.write(block) == block.size();
        copy.close();
        if (!written || source.error() != QFileDevice::NoError)
            copy.remove();
    }
}
