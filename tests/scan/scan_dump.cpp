// kestrune-scan-dump [--decrypted FOLDER | --cloud] BACKUP_FOLDER
//
// Runs one scan of a backup through the scan thread, with the values the
// recovery window would set, and prints every result list as JSON Lines on
// standard output (see ScanDump.h); progress goes to standard error. Paths
// under the backup folder start with "$BACKUP", those under the work folders
// (a temporary folder, removed at the end) with "$WORK/", so the output is
// the same wherever the backup lies. Exit status: 0 when the scan completed,
// 1 when the backup folder is missing or unreadable, 2 for bad arguments.
#include "ScanDump.h"
#include "ScanRun.h"

#include "app/state/AppState.h"
#include "recovery/state/RecoveryState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {
int Usage()
{
    std::fputs("usage: kestrune-scan-dump [--decrypted FOLDER | --cloud] BACKUP_FOLDER\n", stderr);
    return 2;
}

bool IsReadableFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    bool cloud = false;
    QString decryptedFolder;
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("--cloud")) {
        cloud = true;
        arguments.removeFirst();
    } else if (!arguments.isEmpty() && arguments.first() == QLatin1String("--decrypted")) {
        if (arguments.size() < 2)
            return Usage();
        decryptedFolder = QDir::cleanPath(QDir::current().absoluteFilePath(arguments.at(1)));
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1String("--")))
        return Usage();
    const QString backupFolder =
        QDir::cleanPath(QDir::current().absoluteFilePath(arguments.first()));
    for (const QString& folder : {backupFolder, decryptedFolder}) {
        if (!folder.isEmpty() && !IsReadableFolder(folder)) {
            std::fprintf(stderr, "kestrune-scan-dump: cannot read the folder %s\n",
                         qPrintable(folder));
            return 1;
        }
    }

    QTemporaryDir workRoot;
    if (!workRoot.isValid()) {
        std::fputs("kestrune-scan-dump: cannot create a temporary work folder\n", stderr);
        return 1;
    }
    ScanRunOptions options;
    options.backupFolder = backupFolder;
    options.decryptedFolder = decryptedFolder;
    options.cloud = cloud;
    options.workRoot = workRoot.path();
    const bool completed = RunScan(options);

    QList<QPair<QString, QString>> rename{{gAppDataFolder, QStringLiteral("$WORK/")},
                                          {backupFolder, QStringLiteral("$BACKUP")}};
    if (gBackupEncrypted)
        rename.append({decryptedFolder, QStringLiteral("$DECRYPTED")});
    QTextStream out(stdout);
    for (const QJsonObject& line : ScanDumpLines(rename))
        out << QJsonDocument(line).toJson(QJsonDocument::Compact) << '\n';
    out.flush();
    return completed ? 0 : 1;
}
