// Fuzz target of the whole scan over a damaged backup: the generated backup
// with one of its files replaced by the fuzz input, scanned from the first
// database to the result assembly as the recovery window's scan does.
//
// Input: one byte that chooses the file (its value modulo the number of files
// of the backup, in name order), then the bytes that stand in its place.
//
// The backup is a folder of links to the generated one's files, so that
// replacing a file costs one write; the files larger than kLargestLinkedFile
// (the sparse movie that tests long copies) are left out, because copying
// them would take most of each run and they are no input the fuzzer varies.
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

constexpr qint64 kLargestLinkedFile = 8 * 1024 * 1024;

// The scan thread's job run on the calling thread, with nothing started.
class ScanOnThisThread : public QThreadIPhoneRecovery
{
public:
    void Run() { run(); }
};

QString gLinkedBackup;
QStringList gBackupFileNames;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetUpFuzzProcess(argc, argv);
    static QTemporaryDir backupRoot;
    gLinkedBackup = backupRoot.path();
    const QDir generated(QStringLiteral(KESTRUNE_FUZZ_BACKUP_DIR));
    // In plain code-unit order of the names, as the corpus script numbers them.
    QFileInfoList files = generated.entryInfoList(QDir::Files, QDir::Unsorted);
    std::sort(files.begin(), files.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    for (const QFileInfo& file : files) {
        if (file.size() > kLargestLinkedFile)
            continue;
        QFile::link(file.absoluteFilePath(), gLinkedBackup + QLatin1Char('/') + file.fileName());
        gBackupFileNames.append(file.fileName());
    }
    gBackupFolder = gLinkedBackup;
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
    const QString path = gLinkedBackup + QLatin1Char('/') + name;
    const QString original = QFile::symLinkTarget(path);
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
    QFile::link(original, path);
    return 0;
}
