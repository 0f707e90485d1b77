// What the save-window tests share: a recovery window over the results of a
// scan, a category tree built the way the result page builds it, the media
// lists with the paths their items carry, and running one save to its end box.
#pragma once

#include "TestFiles.h"
#include "app/state/AppState.h"
#include "dbreader/FileRecords.h"
#include "dbreader/ResultLists.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/Quandrel.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QSaveDialog.h"
#include "recovery/QSaveProgressDialog.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "scan/QThreadIPhoneRecovery.h"
#include "scan/state/ScanResultState.h"
#include "views/MediaItemRoles.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMap>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

// The generated test data (backups, expected rows, manifest).
inline QString GeneratedTestData()
{
    return qEnvironmentVariable("KESTRUNE_BINARY_DIR") + QStringLiteral("/testdata");
}

// sha1 of every manifest entry of the class `what` (or, with `pathEnd`, of
// every entry whose relative path ends so).
inline QList<QByteArray> ManifestSha1s(const QString& what, const QString& pathEnd = QString())
{
    QFile file(GeneratedTestData() + QStringLiteral("/expected/manifest.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> sums;
    const QJsonArray entries =
        QJsonDocument::fromJson(file.readAll()).object()["entries"].toArray();
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const bool wanted = pathEnd.isEmpty() ? entry["what"].toString() == what
                                              : entry["relativePath"].toString().endsWith(pathEnd);
        if (wanted && entry.contains("sha1"))
            sums.append(entry["sha1"].toString().toLatin1());
    }
    return sums;
}

// Scans the generated device backup (or another backup folder of the test
// data) with the work folders under `workFolder`, leaving its results in the process-wide lists as
// a window finds them. False when the scan did not end in time.
inline bool ScanGeneratedBackup(const QString& workFolder,
                                const QString& backup = QStringLiteral("backup"))
{
    Quandrel::setSingleton(new Quandrel(new FakeDeviceBackend));
    ResetAppState();
    ResetRecoveryState();
    InitWorkFolderPaths(workFolder);
    // The scan writes contact pictures there; start-up makes it in the program.
    QDir().mkpath(gDeviceWorkFolder);
    gBackupFolder = GeneratedTestData() + QLatin1Char('/') + backup;
    QThreadIPhoneRecovery scan;
    return scan.StartScanThread(1) && scan.wait(300000);
}

// The category tree: root -> device item "25" -> one group -> a leaf per
// category with its CategoryId in column 1 and its check state in column 0.
inline void BuildCategoryTree(QTreeWidget* tree, const QMap<int, Qt::CheckState>& leaves)
{
    // Written as the program's own code writes check states: the window's
    // handlers of a box toggled by the user do not see it.
    const QSignalBlocker quiet(tree);
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("iTunes backup"), QStringLiteral("0")});
    auto* device = new QTreeWidgetItem(root, {QStringLiteral("Phone"), QStringLiteral("25")});
    device->setCheckState(0, Qt::PartiallyChecked);
    auto* group = new QTreeWidgetItem(device, {QStringLiteral("Media"), QStringLiteral("0")});
    for (auto it = leaves.constBegin(); it != leaves.constEnd(); ++it) {
        auto* leaf = new QTreeWidgetItem(group, {QString(), QString::number(it.key())});
        leaf->setCheckState(0, it.value());
    }
}

// One list item per file, carrying its path as the media views set it.
inline void FillMediaList(QListWidget* list, const QList<StructFile>& files, bool videos = false)
{
    for (const StructFile& file : files) {
        auto* item = new QListWidgetItem(file.fileName, list);
        item->setData(kMediaFilePathRole, videos ? file.sourcePath : file.filePath);
        item->setCheckState(Qt::Unchecked);
    }
}

// Every file below `folder`: relative path -> sha1.
inline QMap<QString, QByteArray> FilesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path.mid(folder.size() + 1), Sha1Of(path));
    }
    return files;
}

// Records every message box the save shows and answers it with OK.
struct EndBoxRecorder
{
    QStringList texts;
    QStringList details;
    void Arm()
    {
        QTimer::singleShot(20, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                Arm();
                return;
            }
            texts.append(box->text());
            details.append(box->detailedText());
            box->button(QMessageBox::Ok)->click();
        });
    }
};

// What a benchmark of the window's save runs in, while it lives: the fake
// device backend, a home folder of its own that the saves go to, and the
// save name "Bench".
struct SaveBenchHome
{
    QTemporaryDir home;
    SaveBenchHome()
    {
        Quandrel::setSingleton(new Quandrel(new FakeDeviceBackend));
        gHomeFolder = home.path();
        gSaveFolderName = QStringLiteral("Bench");
    }
};

// Opens the save dialog of `window` and presses its OK button; returns when
// the run has ended (its end box answered).
inline void RunSave(QScanIPhoneRecovery* window, EndBoxRecorder& boxes)
{
    QMetaObject::invokeMethod(window, "SaveData");
    window->saveDialog->checkBox->setChecked(false);
    boxes.Arm();
    window->saveDialog->OkButton->click();
}

// One scan of the generated test data kept for all of a test's functions, and
// a fresh recovery window over its results for each function: initTestCase
// calls Scan, init OpenWindow, cleanup CloseWindow. The scan's lists stay
// as it left them; the window's state, the counters and the save folder
// start anew each time.
class ScannedBackupSession
{
public:
    ~ScannedBackupSession() { CloseWindow(); }

    // Scans `backup` of the generated data with the work folders under
    // workFolder; false when the scan did not end in time.
    bool Scan(const QString& workFolder, const QString& backup = QStringLiteral("backup"))
    {
        if (!ScanGeneratedBackup(workFolder, backup))
            return false;
        scannedFolder = gScanBackupFolder;
        std::copy(gCategoryCounts, gCategoryCounts + kResultCountSlots, counts);
        return true;
    }

    // A window over the scan's results whose saves go to the folder
    // saveFolderName on the Desktop of homeFolder, emptied first.
    QScanIPhoneRecovery* OpenWindow(const QString& homeFolder, const QString& saveFolderName)
    {
        CloseWindow();
        ResetRecoveryWindowState();
        gHomeFolder = homeFolder;
        gSaveFolderName = saveFolderName;
        gCloudMode = false;
        gBackupEncrypted = false;
        gScanBackupFolder = scannedFolder;
        std::copy(counts, counts + kResultCountSlots, gCategoryCounts);
        window = new QScanIPhoneRecovery(nullptr, 1);
        QDir(homeFolder + QStringLiteral("/Desktop/") + saveFolderName).removeRecursively();
        return window;
    }

    void CloseWindow()
    {
        delete window;
        window = nullptr;
    }

    // The backup folder the scan read.
    const QString& ScannedFolder() const { return scannedFolder; }

private:
    QScanIPhoneRecovery* window = nullptr;
    QString scannedFolder;
    int counts[kResultCountSlots] = {};
};
