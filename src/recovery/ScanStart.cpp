// What every scan start does.
#include "recovery/ScanStart.h"

#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QIPhoneProgressWdgt.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/RecordPreview.h"

#include <QTextEdit>
#include <QTreeWidget>

// Puts the result page into its scanning state and drops what the last scan left behind. The three
// functions work on separate things: one switches the widgets of the page, one empties
// process-wide maps, and one clears the preview and lists handed to it.
void ShowResultPageForScan(QIPhonePreviewWdgt& resultPage, QIPhoneProgressWdgt& progressPanel)
{
    resultPage.show();
    progressPanel.show();
    resultPage.BackButton->setEnabled(false);
    resultPage.HelpButton->setEnabled(false);
    resultPage.NextButton->setEnabled(false);
    resultPage.StopButton->show();
    for (QWidget* widget : {static_cast<QWidget*>(resultPage.SaveButton),
                            static_cast<QWidget*>(resultPage.radioShowAll),
                            static_cast<QWidget*>(resultPage.radioShowDeleted),
                            static_cast<QWidget*>(resultPage.radioShowExisting),
                            static_cast<QWidget*>(resultPage.frame_Buttons)})
        widget->hide();
    resultPage.frame->setGeometry(271, 42, 779, 551);
}

// ResetMediaViewState and ClearMediaViewBookkeeping run this too, so a map added here is also
// emptied on those paths.
void EmptyMediaMaps()
{
    gPhotoDateIndex.clear();
    gTimelineGroups.clear();
    gPhotoDateGroups.clear();
    gAlbumPhotoGroups.clear();
    gMediaNameIndex.clear();
    gAlbumGroups.clear();
    gAppDocumentGroups.clear();
    gAppDocumentIndex.clear();
}

void EmptyRecordPanesForScan(QTextEdit& preview, std::initializer_list<QTreeWidget*> lists)
{
    ClearPreviewPane(&preview);
    preview.hide();
    // The pointers are used unchecked, so none may be null. clear() deletes the items, so item
    // pointers kept from the last scan are invalid afterwards.
    for (QTreeWidget* list : lists) {
        list->clear();
        list->hide();
    }
}
