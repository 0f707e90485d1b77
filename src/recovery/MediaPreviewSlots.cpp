// The preview of a media file on a double click: the guard that tells a
// double click on a check box from one meant to open the file, the private
// copy and its preview, and the focus given back to the page afterwards.
#include "recovery/QScanIPhoneRecovery.h"

#include "app/state/AppState.h"
#include "platform/FilePreview.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/state/RecoveryWindowState.h"
#include "views/MediaPreviewRules.h"

#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

namespace {

constexpr int kGuardMilliseconds = 1000;

void ShowNoPreviewBox(QWidget* parent)
{
    QMessageBox::information(parent, QStringLiteral("Kestrune"),
                             QStringLiteral("No preview available!"), QMessageBox::Ok);
}

} // namespace

void QScanIPhoneRecovery::on_listImages_itemChanged(QListWidgetItem* item)
{
    // Items also change when their thumbnails arrive: only a check state the
    // index does not know yet (the click that is about to be handled) raises
    // the guard.
    if (!item || !SelectionIndex().CheckStateChanged(item))
        return;
    gMediaCheckJustChanged = true;
    checkChangeTimer->start(kGuardMilliseconds);
}

void QScanIPhoneRecovery::OnItemChangedSlot()
{
    gMediaCheckJustChanged = false;
    checkChangeTimer->stop();
}

void QScanIPhoneRecovery::OnQuickLookPreview(QListWidgetItem* item)
{
    if (!item || gPreviewActive)
        return;
    if (gMediaCheckJustChanged) {
        gMediaCheckJustChanged = false;
        return;
    }
    const QString text = item->text();
    if (HasNoPreview(text)) {
        ShowNoPreviewBox(this);
        return;
    }
    QString source = PreviewSourceOf(item);
    if (source.isEmpty())
        source = gPreviewSourceByName.value(text);
    gPreviewFilePath = source.isEmpty() ? QString() : PreparePreviewCopy(source, text);
    if (!gPreviewFilePath.isEmpty()) {
        // Only pictures, sound, video and plain documents are shown: nothing
        // from a backup is handed to the desktop to be run, not even a text
        // whose file was marked executable (the copy never is).
        const PreviewKind kind = PreviewKindForFile(gPreviewFilePath);
        if (kind == PreviewKind::None ||
            (kind == PreviewKind::Document && QFileInfo(source).isExecutable())) {
            RemovePreviewCopy();
            gPreviewFilePath.clear();
            ShowNoPreviewBox(this);
        } else {
            ShowQuickLookPreview(gArgc, gArgv);
        }
    }
    previewFocusTimer->start(kGuardMilliseconds);
}

void QScanIPhoneRecovery::OnQuickLookSlot()
{
    if (!gPreviewTempRemoved)
        return;
    previewFocusTimer->stop();
    resultPage->setFocus();
    resultPage->activateWindow();
    resultPage->treeWidget->setFocus(Qt::MouseFocusReason);
    resultPage->frame->setFocus();
}
