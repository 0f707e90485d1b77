// The window's contact members: thin doors to the contact code in src/contacts.
#include "recovery/QScanIPhoneRecovery.h"

#include "contacts/ContactFields.h"
#include "contacts/ContactLookups.h"
#include "contacts/ContactName.h"
#include "contacts/ContactRows.h"
#include "contacts/ContactVCardFiles.h"
#include "contacts/ContactsPage.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/RecordListFilters.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

namespace {

// The savers' stop test, and pending events let run at most every 50 ms.
ContactSaveHooks WindowSaveHooks()
{
    // The timer lives on the heap because the returned hooks outlive this function; a reference to
    // a local would dangle. Copies of the hook share this one timer, so the 50 ms are counted
    // across all of them.
    auto sinceEvents = std::make_shared<QElapsedTimer>();
    sinceEvents->start();
    // The flag is loaded anew at each call instead of being captured by value, so a stop requested
    // in the middle of a save is seen at the next test.
    return {[] { return gStopRequested.load(); },
            [sinceEvents] {
                // A call 49 ms after the last restart does nothing, one at 50 ms handles events.
                // Those events can run other slots of this window before the save goes on.
                if (sinceEvents->elapsed() >= 50) {
                    QCoreApplication::processEvents();
                    // Restarted after the events, so their own time does not count: if they take
                    // 30 ms, the next turn still comes at least 50 ms after they end.
                    sinceEvents->restart();
                }
            }};
}

} // namespace

void QScanIPhoneRecovery::InitializeArrayForContacts()
{
    InitializeContactFieldKeys();
}

QString QScanIPhoneRecovery::GetLabelValue(int property, int label)
{
    return ContactLabelKey(property, label);
}

QString QScanIPhoneRecovery::GetAddressLabel(int entryId)
{
    return AddressEntryKeyName(entryId);
}

int QScanIPhoneRecovery::LinkPreferredContact(int personId)
{
    return LinkedPreferredPerson(personId);
}

QString QScanIPhoneRecovery::LinkPersonalData(int personId, int property, int field)
{
    return LinkedPersonsData(personId, property, field);
}

QString QScanIPhoneRecovery::LinkImagePath(int personId)
{
    return LinkedPicturePath(personId);
}

void QScanIPhoneRecovery::FetchContactABMultiValListtArr(ABMultiValueData* value)
{
    // A null value adds no row; the same holds for the address and messenger variants below.
    if (value != nullptr)
        AppendValueRow(*value);
}

void QScanIPhoneRecovery::FetchContactABMultiValAddressListToArr(ABMultiValueData* value)
{
    if (value != nullptr)
        AppendAddressRow(*value);
}

void QScanIPhoneRecovery::FetchContactABMultiValMessengerListToArr(ABMultiValueData* value)
{
    if (value != nullptr)
        AppendMessengerRow(*value);
}

void QScanIPhoneRecovery::FillLinkedContactDetails(int personId)
{
    AppendPersonValueRows(personId);
}

void QScanIPhoneRecovery::FillPersonalDetailstosave(ABPersonData* person)
{
    if (person != nullptr)
        AppendPersonRows(*person);
}

QString QScanIPhoneRecovery::ContactDetailTosave(ABPersonData* person)
{
    // A null person gives an empty string.
    return person != nullptr ? PhoneticName(*person) : QString();
}

QString QScanIPhoneRecovery::ComposeContactName(QString prefix, QString first, QString middle,
                                                QString last, QString suffix, bool nonameWhenEmpty)
{
    // The leading :: is needed here and in the three lookups below: without it the name would find
    // this member, which would call itself without end.
    return ::ComposeContactName(prefix, first, middle, last, suffix, nonameWhenEmpty);
}

QString QScanIPhoneRecovery::FindContactNameByNumber(QString handle)
{
    return ::FindContactNameByNumber(handle);
}

int QScanIPhoneRecovery::FindContactByValue(QString handle)
{
    return ::FindContactByValue(handle);
}

QString QScanIPhoneRecovery::GetContactMultiValue(int personId, int property, bool deletedFlag)
{
    return ::GetContactMultiValue(personId, property, deletedFlag);
}

void QScanIPhoneRecovery::WriteContactInHtmlFile(bool liveContact)
{
    AppendContactToPage(gSavePath, gSaveFolderName, liveContact);
}

void QScanIPhoneRecovery::WriteContactInVCFFile(QString folder, QString fileName,
                                                bool deletedContact)
{
    // The flag has no influence on the card or on where it is written.
    Q_UNUSED(deletedContact);
    // The contact comes from the globals, not from an argument, so gContactDetails must already
    // hold the one to write.
    WriteVCardFile(folder, fileName, gContactDetails, gContactFieldKeys);
}

bool QScanIPhoneRecovery::SaveAllContactsAsVCF()
{
    // The deleted-only choice is read once, before the save starts; switching the filter while
    // events run does not change it.
    return SaveAllContactVCards(gSavePath, ShowsDeletedOnly(QStringLiteral("Contacts")),
                                WindowSaveHooks());
}

bool QScanIPhoneRecovery::SaveCheckedContactsAsVCF()
{
    // The tree itself is handed over, not a copy of its check marks, so it must stay alive while
    // the hook lets events run.
    return SaveCheckedContactVCards(gSavePath, treeWidgetContacts,
                                    ShowsDeletedOnly(QStringLiteral("Contacts")),
                                    WindowSaveHooks());
}
