// backup_tool: Kestrune's helper executable. It decrypts an encrypted device
// backup, and it signs in to the cloud service to list and download backups
// (served here by a local stand-in folder). It answers through files in its
// answer folder; passwords and the Apple ID come only on its standard input.
//
//   backup_tool [options] [--] BACKUP_FOLDER OUTPUT_FOLDER BRONTAL
//       input: the backup's password
//   backup_tool [options] [--] icloud DOWNLOAD_FOLDER List|Download ARGUMENT BRONTAL
//       input: the Apple ID, a line feed, then the password
//   backup_tool [options] [--] add-account APPLE_ID      (adds an account to the stand-in)
//
// options: --answers FOLDER   where the answer files go
//          --service FOLDER   the stand-in cloud service (else $KESTRUNE_CLOUD_SERVICE)
//
// Exit status: 0 done, 1 wrong command line, 2 refused or failed (the answer
// file says why), 3 decrypted, but some files were missing or damaged (the
// answer file says how many).
#include "app/state/AppState.h"
#include "backup_tool/BackupDecryption.h"
#include "backup_tool/CloudJobs.h"
#include "backup_tool/HelperFiles.h"
#include "platform/PrivateFolder.h"
#include "scan/ToolArguments.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>

namespace {
constexpr int kExitDone = 0;
constexpr int kExitUsage = 1;
constexpr int kExitFailed = 2;
constexpr int kExitPartial = 3;
const QString kMarkerWord = QString::fromLatin1(kHelperMarkerWord);

struct CommandLine
{
    QString answerFolder;
    QString serviceFolder;
    QStringList positional;
    bool valid = false;
};

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    int index = 1;
    for (; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        if (argument == QLatin1String("--")) {
            ++index;
            break;
        }
        if ((argument == QLatin1String("--answers") || argument == QLatin1String("--service")) &&
            index + 1 < arguments.size()) {
            (argument == QLatin1String("--answers") ? line.answerFolder : line.serviceFolder) =
                arguments.at(++index);
            continue;
        }
        break;
    }
    line.positional = arguments.mid(index);
    if (line.answerFolder.isEmpty())
        line.answerFolder = DefaultAppDataFolder() + QStringLiteral("Error/");
    if (line.serviceFolder.isEmpty())
        line.serviceFolder = qEnvironmentVariable("KESTRUNE_CLOUD_SERVICE");
    if (line.serviceFolder.isEmpty())
        line.serviceFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/kestrune/cloud-stand-in");
    const qsizetype count = line.positional.size();
    const bool isDecryption = count == 3 && line.positional.last() == kMarkerWord;
    const bool isCloud = count == 5 && line.positional.first() == QLatin1String("icloud") &&
                         line.positional.last() == kMarkerWord;
    const bool isAddAccount = count == 2 && line.positional.first() == QLatin1String("add-account");
    line.valid = isDecryption || isCloud || isAddAccount;
    return line;
}

// A folder the helper writes into: created owner-only when missing, else a
// real folder of the running user. A relative path is taken from the
// working folder. An empty text when it is fit, else why not.
QString PrepareOutputFolder(const QString& folder)
{
    if (folder.isEmpty())
        return QStringLiteral("No folder was given.");
    return EnsureOwnedFolder(QDir(folder).absolutePath());
}

void Complain(const QString& text)
{
    std::fprintf(stderr, "backup_tool: %s\n", qPrintable(text));
}

int RunDecryption(const CommandLine& line, QByteArray& password)
{
    const QString& backupFolder = line.positional.at(0);
    const QString& outputFolder = line.positional.at(1);
    QString why = PrepareOutputFolder(outputFolder);
    DecryptionReport report;
    if (why.isEmpty()) {
        report = DecryptBackup(backupFolder, outputFolder, password);
    } else {
        report.result = DecryptionReport::Result::Failed;
        report.errorText = why;
    }
    password.fill('\0');
    switch (report.result) {
    case DecryptionReport::Result::WrongPassword:
        WriteAnswerFile(line.answerFolder, QLatin1String(kDecryptAnswerFile),
                        {QStringLiteral("Wrong password")});
        return kExitFailed;
    case DecryptionReport::Result::Failed:
        Complain(report.errorText);
        WriteAnswerFile(line.answerFolder, QLatin1String(kDecryptAnswerFile),
                        {QStringLiteral("Error: ") + report.errorText});
        return kExitFailed;
    case DecryptionReport::Result::DecryptedInPart: {
        // The window tells the user how many files are left out; the counts
        // go into the answer file, which it reads.
        const int notDecrypted = report.filesDamaged + report.filesMissing + report.filesSkipped;
        const QString counts = QStringLiteral("%1 files decrypted, %2 damaged, %3 missing, %4 "
                                              "skipped (not regular files).")
                                   .arg(report.filesDecrypted)
                                   .arg(report.filesDamaged)
                                   .arg(report.filesMissing)
                                   .arg(report.filesSkipped);
        Complain(counts);
        if (!report.damagedFileNames.isEmpty())
            Complain(QStringLiteral("Damaged: %1.")
                         .arg(report.damagedFileNames.join(QStringLiteral(", "))));
        WriteAnswerFile(line.answerFolder, QLatin1String(kDecryptAnswerFile),
                        {QStringLiteral("%1 %2 %3 not be decrypted.")
                             .arg(QLatin1String(kDecryptedInPartAnswer))
                             .arg(notDecrypted)
                             .arg(notDecrypted == 1 ? QStringLiteral("file could")
                                                    : QStringLiteral("files could")),
                         counts});
        return kExitPartial;
    }
    case DecryptionReport::Result::Decrypted:
        break;
    }
    // No answer file means a decryption that succeeded.
    RemoveAnswerFile(line.answerFolder, QLatin1String(kDecryptAnswerFile));
    return kExitDone;
}

// `input` holds the Apple ID up to the first line feed, then the password.
int RunCloud(const CommandLine& line, QByteArray& input)
{
    CloudJob job;
    job.answerFolder = line.answerFolder;
    job.serviceFolder = line.serviceFolder;
    const qsizetype lineEnd = input.indexOf('\n');
    if (lineEnd >= 0) {
        job.appleId = QString::fromUtf8(input.left(lineEnd));
        job.password = input.mid(lineEnd + 1);
    }
    job.downloadFolder = line.positional.at(1);
    job.verb = line.positional.at(2);
    job.argument = line.positional.at(3);
    input.fill('\0');
    if (job.verb != QLatin1String("List") && job.verb != QLatin1String("Download")) {
        Complain(QStringLiteral("Unknown cloud verb."));
        return kExitUsage;
    }
    if (job.verb == QLatin1String("Download")) {
        const QString why = PrepareOutputFolder(job.downloadFolder);
        if (!why.isEmpty()) {
            Complain(why);
            WriteAnswerFile(job.answerFolder, QLatin1String(kCloudAnswerFile),
                            {QString::fromLatin1(kDownloadFailed) + QLatin1Char(' ') + why});
            job.password.fill('\0');
            return kExitFailed;
        }
    }
    const int status = RunCloudJob(job);
    job.password.fill('\0');
    return status;
}

int AddAccount(const CommandLine& line, QByteArray& password)
{
    CloudService service = OpenCloudService(line.serviceFolder);
    service.folder = line.serviceFolder;
    service.accounts.append(MakeCloudAccount(line.positional.at(1), password));
    password.fill('\0');
    if (!SaveCloudService(service)) {
        Complain(QStringLiteral("The stand-in service cannot be written."));
        return kExitFailed;
    }
    return kExitDone;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const CommandLine line = ParseCommandLine(QCoreApplication::arguments());
    if (!line.valid) {
        Complain(QStringLiteral("usage: backup_tool [--answers FOLDER] [--service FOLDER] [--] "
                                "BACKUP OUTPUT BRONTAL | icloud DOWNLOADS VERB ARGUMENT "
                                "BRONTAL | add-account APPLE_ID  (secrets on input)"));
        return kExitUsage;
    }
    if (line.positional.first() != QLatin1String("add-account")) {
        const QString why = PrepareOutputFolder(line.answerFolder);
        if (!why.isEmpty()) {
            Complain(why);
            return kExitFailed;
        }
    }
    QByteArray password = ReadSecretFromInput(stdin);
    if (line.positional.size() == 3)
        return RunDecryption(line, password);
    if (line.positional.first() == QLatin1String("icloud"))
        return RunCloud(line, password);
    return AddAccount(line, password);
}
