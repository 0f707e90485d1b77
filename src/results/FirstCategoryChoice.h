// Which category a finished scan shows first, and how the result page shows it.
#pragma once

#include <QString>

#include <cstdint>

enum class FirstCategory
{
    CameraRoll,
    AppsLibrary,
    PhotoStream,
    MessageAttachments,
    WhatsAppAttachments,
    SafariBookmarks,
    Contacts,
    Notes,
    Reminders,
    VoiceMemos,
    CallHistory,
    None, // Messages, WhatsApp, Calendar and Notes Attachment are never shown first
};

// The first case that holds, in the order above, from the fifteen result counters.
FirstCategory ChooseFirstCategory(const int32_t counts[15]);

enum class ViewButtons
{
    Shown,
    Hidden,
    Unchanged,
};

struct FirstCategoryView
{
    QString category; // the leaf's name, as column 2 of the tree holds it
    int countSlot = 0;
    bool media = false;         // a media view, not a record list
    bool inSecondFrame = false; // shown in frame2 (media views and Voice Memos)
    bool filterButtons = false; // the show-all, show-deleted, show-existing radios
    ViewButtons viewButtons = ViewButtons::Unchanged;
    bool preview = false; // the record preview pane
};
FirstCategoryView FirstCategoryViewOf(FirstCategory first);
