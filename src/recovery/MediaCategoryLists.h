// The four attachment and photo-stream lists of the result page: the name of
// each one's category, its filled flag, counter, grid and selection view.
#pragma once

#include "recovery/state/RecoveryWindowState.h"
#include "scan/state/ScanResultState.h"
#include "views/MediaSelectionIndex.h"

#include <QSize>
#include <QString>

struct CategoryList
{
    const char* name;
    int filledIndex;
    int countSlot;
    QSize grid;
    bool wrapping;
    MediaSelectionView selectionView;
};

inline constexpr CategoryList kCategoryLists[] = {
    {"Message Attachments",
     kMessageAttachmentsListFilled,
     SlotMessageAttachments,
     {170, 150},
     true,
     MediaSelectionView::MessageAttachments},
    {"Photo Stream",
     kPhotoStreamListFilled,
     SlotPhotoStream,
     {170, 150},
     true,
     MediaSelectionView::PhotoStream},
    {"WhatsApp Attachments",
     kWhatsAppAttachmentsListFilled,
     SlotWhatsAppAttachments,
     {250, 150},
     false,
     MediaSelectionView::WhatsAppAttachments},
    {"Notes Attachment",
     kNotesAttachmentListFilled,
     SlotNotesAttachment,
     {250, 150},
     false,
     MediaSelectionView::NotesAttachment},
};

// The list of the category named `name`, or null.
inline const CategoryList* FindCategoryList(const QString& name)
{
    for (const CategoryList& list : kCategoryLists) {
        if (name == QLatin1String(list.name))
            return &list;
    }
    return nullptr;
}

// The name of the category whose list is `view`; empty for the Camera Roll
// views and the apps library.
inline QString CategoryListName(MediaSelectionView view)
{
    for (const CategoryList& list : kCategoryLists) {
        if (list.selectionView == view)
            return QLatin1String(list.name);
    }
    return QString();
}
