// What the save-window tests share: a recovery window over the results of a
// scan, a category tree built the way the result page builds it, the media
// lists with the paths their items carry, and running one save to its end box.
#pragma once

#include "TestFiles.h"
#include "app/state/AppState.h"
#include "dbreader/FileRecords.h"
#include "dbreader/ResultLists.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QSaveDialog.h"
#include "recovery/QSaveProgressDialog.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "scan/state/ScanResultState.h"
#include "views/MediaItemRoles.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QListWidget>
#include <QMap>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

// The category tree: root -> device item "25" -> one group -> a leaf per
// category with its CategoryId in column 1 and its check state in column 0.
inline void BuildCategoryTree(QTreeWidget* tree, const QMap<int, Qt::CheckState>& leaves)
{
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

inline QByteArray Sha1Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return hash.result().toHex();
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

// Every folder and file below `folder` with a mode other than 0700 / 0600.
inline QStringList WrongModesBelow(const QString& folder)
{
    QStringList wrong;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const int mode = ModeOf(path);
        const bool folderEntry = QFileInfo(path).isDir() && !QFileInfo(path).isSymLink();
        if (mode != (folderEntry ? 0700 : 0600))
            wrong.append(QStringLiteral("%1 %2").arg(path).arg(mode, 0, 8));
    }
    return wrong;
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

// Opens the save dialog of `window` and presses its OK button; returns when
// the run has ended (its end box answered).
inline void RunSave(QScanIPhoneRecovery* window, EndBoxRecorder& boxes)
{
    QMetaObject::invokeMethod(window, "SaveData");
    window->saveDialog->checkBox->setChecked(false);
    boxes.Arm();
    window->saveDialog->OkButton->click();
}
