// Fuzz target of the whole scan over a damaged backup: the generated backup
// with one of its files replaced by the fuzz input, scanned from the first
// database to the result assembly as the recovery window's scan does.
//
// Input: one byte that chooses the file (its value modulo the number of files
// of the backup, in name order), then the bytes that stand in its place.
//
// The backup is a folder of copies of the generated one's files (the scan
// never follows a link), made once; each run replaces one file and puts the
// copy back afterwards. The files larger than kLargestCopiedFile (the sparse
// movie that tests long copies) are left out, because copying them would
// take most of each run and they are no input the fuzzer varies.
#include "FuzzSupport.h"

#include "app/state/AppState.h"
#include "dbreader/ResultLists.h"
#include "recovery/state/RecoveryState.h"
#include "scan/QThreadIPhoneRecovery.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

constexpr qint64 kLargestCopiedFile = 8 * 1024 * 1024;

// The scan thread's job run on the calling thread, with nothing started.
class ScanOnThisThread : public QThreadIPhoneRecovery
{
public:
    void Run() { run(); }
};

QString gCopiedBackup;
// Where each file of the generated backup lies.
QString gGeneratedBackup;
QStringList gBackupFileNames;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetUpFuzzProcess(argc, argv);
    static QTemporaryDir backupRoot;
    gCopiedBackup = backupRoot.path();
    gGeneratedBackup = QStringLiteral(KESTRUNE_FUZZ_BACKUP_DIR);
    const QDir generated(gGeneratedBackup);
    // In plain code-unit order of the names, as the corpus script numbers them.
    QFileInfoList files = generated.entryInfoList(QDir::Files, QDir::Unsorted);
    std::sort(files.begin(), files.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    for (const QFileInfo& file : files) {
        if (file.size() > kLargestCopiedFile)
            continue;
        QFile::copy(file.absoluteFilePath(), gCopiedBackup + QLatin1Char('/') + file.fileName());
        gBackupFileNames.append(file.fileName());
    }
    gBackupFolder = gCopiedBackup;
    gCloudMode = false;
    gBackupEncrypted = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (gBackupFileNames.isEmpty())
        return 0;
    const FuzzInput input(data, size);
    const QString name = gBackupFileNames.at(input.choice % gBackupFileNames.size());
    const QString path = gCopiedBackup + QLatin1Char('/') + name;
    QFile::remove(path);
    QFile damaged(path);
    if (damaged.open(QIODevice::WriteOnly)) {
        damaged.write(input.file);
        damaged.close();
    }
    gStopRequested = false;
    {
        ScanOnThisThread scan;
        scan.Run();
    }
    ClearResultLists();
    QFile::remove(path);
    QFile::copy(gGeneratedBackup + QLatin1Char('/') + name, path);
    return 0;
}
