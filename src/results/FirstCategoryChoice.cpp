// The choice of the first category and its look.
#include "results/FirstCategoryChoice.h"

#include "scan/state/ScanResultState.h"

// Decides by fixed priority which category is shown first, and describes the page for it. The
// choice reads the counters alone, so equal counts give an equal choice. FirstCategoryViewOf then
// maps the result to a name, a counter slot and display switches. The slot there has to be the one
// tested here, because PresentFirstCategory reads the total through it.
FirstCategory ChooseFirstCategory(const int32_t counts[15])
{
    if (counts[SlotCameraRoll] > 0)
        return FirstCategory::CameraRoll;
    if (counts[SlotAppsLibrary] > 0)
        return FirstCategory::AppsLibrary;
    const std::pair<ResultCountSlot, FirstCategory> order[] = {
        {SlotPhotoStream, FirstCategory::PhotoStream},
        {SlotMessageAttachments, FirstCategory::MessageAttachments},
        {SlotWhatsAppAttachments, FirstCategory::WhatsAppAttachments},
        {SlotSafariBookmarks, FirstCategory::SafariBookmarks},
        {SlotContacts, FirstCategory::Contacts},
        {SlotNotes, FirstCategory::Notes},
        {SlotReminders, FirstCategory::Reminders},
        {SlotVoiceMemos, FirstCategory::VoiceMemos},
        {SlotCallHistory, FirstCategory::CallHistory},
    };
    // Position in the table decides, not the size of the count: with 3 notes and 40 calls the
    // result is Notes. To change the priority, move the entries.
    for (const auto& [slot, category] : order) {
        if (counts[slot] > 0)
            return category;
    }
    // Reached when the eleven slots tested here hold nothing, even if one of the other four has
    // items.
    return FirstCategory::None;
}

// The values are given by position: name, slot, media, second frame, filter buttons, view buttons,
// preview. Three booleans stand side by side, so a swapped pair compiles without notice and shows
// the wrong parts of the page.
FirstCategoryView FirstCategoryViewOf(FirstCategory first)
{
    using V = ViewButtons;
    switch (first) {
    case FirstCategory::CameraRoll:
        return {QStringLiteral("Camera Roll"), SlotCameraRoll, true, true, false, V::Shown, false};
    case FirstCategory::AppsLibrary:
        return {
            QStringLiteral("Apps Library"), SlotAppsLibrary, true, true, false, V::Shown, false};
    case FirstCategory::PhotoStream:
        return {
            QStringLiteral("Photo Stream"), SlotPhotoStream, true, true, false, V::Shown, false};
    case FirstCategory::MessageAttachments:
        return {QStringLiteral("Message Attachments"),
                SlotMessageAttachments,
                true,
                true,
                false,
                V::Hidden,
                false};
    case FirstCategory::WhatsAppAttachments:
        return {QStringLiteral("WhatsApp Attachments"),
                SlotWhatsAppAttachments,
                true,
                true,
                false,
                V::Hidden,
                false};
    // A record list with filter buttons but no preview pane; PresentFirstCategory shows its counts
    // and selects no row.
    case FirstCategory::SafariBookmarks:
        return {QStringLiteral("Safari Bookmarks"),
                SlotSafariBookmarks,
                false,
                false,
                true,
                V::Unchanged,
                false};
    case FirstCategory::Contacts:
        return {QStringLiteral("Contacts"), SlotContacts, false, false, true, V::Hidden, true};
    case FirstCategory::Notes:
        return {QStringLiteral("Notes"), SlotNotes, false, false, true, V::Unchanged, true};
    case FirstCategory::Reminders:
        return {QStringLiteral("Reminders"), SlotReminders, false, false, true, V::Unchanged, true};
    case FirstCategory::VoiceMemos:
        // The Voice Memos list has no filter, so its buttons stay hidden.
        return {
            QStringLiteral("Voice Memos"), SlotVoiceMemos, false, true, false, V::Unchanged, false};
    case FirstCategory::CallHistory:
        return {
            QStringLiteral("Call History"), SlotCallHistory, false, false, true, V::Hidden, false};
    // Without a default label a compiler can warn when a new category is not handled here. None
    // yields the default view: an empty name and slot 0.
    case FirstCategory::None:
        break;
    }
    return {};
}
