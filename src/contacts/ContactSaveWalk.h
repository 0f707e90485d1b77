// Which contacts a save writes, and in what order: the walk over every
// recovered contact and the walk over the checked rows of the contacts list.
// Each builds one contact's rows in gContactDetails and hands it on.
#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>

class QTreeWidget;

// What the savers test and call between contacts.
struct ContactSaveHooks
{
    std::function<bool()> stopRequested;
    // Lets pending events run (the save's window stays responsive).
    std::function<void()> keepResponsive;
};

// The key of one group of multi-values saved as one contact apart from a
// person: the owner's number and the values' deleted flag.
quint64 ValueGroupKey(int32_t owner, bool deletedFlag);

// Receives one built contact: the serial number it is saved under and
// whether it is live (a live person; a group of multi-values never is).
using ContactSaver = std::function<void(int32_t recordNumber, bool live)>;

// Every recovered contact: the live persons in list order (none while
// `showDeletedOnly`), the recovered persons in list order, then the multi-values whose owner is no
// person, one contact per owner and deleted flag, then the recovered multi-values of each live
// person. Returns false when stopped (tested after each contact).
bool ForEachSavedContact(bool showDeletedOnly, const ContactSaveHooks& hooks,
                         const ContactSaver& save);

// The contacts whose rows are checked in the contacts list (column 1), hidden
// rows included, found by the serial number in the row's column 7: a person
// (unless a live one while `showDeletedOnly`), or the group of a multi-value.
// Returns false when stopped.
bool ForEachCheckedContact(QTreeWidget* contactsList, bool showDeletedOnly,
                           const ContactSaveHooks& hooks, const ContactSaver& save);
