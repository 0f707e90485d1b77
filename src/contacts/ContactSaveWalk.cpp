// Which contacts a save writes, and in what order.
#include "contacts/ContactSaveWalk.h"

#include "contacts/ContactIndex.h"
#include "contacts/ContactRows.h"
#include "dbreader/ResultLists.h"

#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Column of the contacts list that holds the check box, and the hidden one
// with the serial number of the row's person or multi-value.
constexpr int kCheckColumn = 1;
constexpr int kSerialColumn = 7;

bool Stopped(const ContactSaveHooks& hooks)
{
    if (hooks.keepResponsive)
        hooks.keepResponsive();
    return hooks.stopRequested && hooks.stopRequested();
}

// A group of values saved apart from a person (values whose owner is no
// person, or recovered values of a person) is no live contact: the list marks
// its row deleted and the page writes it in the recovered style.
void SaveGroup(const ABMultiValueData& value, int32_t recordNumber, const ContactSaver& save)
{
    BuildValueGroupContact(GroupHeadPerson(value.record_id), value.record_id, value.DeletedFlag);
    save(recordNumber, false);
}

} // namespace

quint64 ValueGroupKey(int32_t owner, bool deletedFlag)
{
    return (quint64(quint32(owner)) << 1) | (deletedFlag ? 1u : 0u);
}

bool ForEachSavedContact(bool showDeletedOnly, const ContactSaveHooks& hooks,
                         const ContactSaver& save)
{
    const ContactIndex& index = CurrentContactIndex();
    // The live persons, then the recovered ones, as the contacts list shows them.
    for (bool recovered : {false, true}) {
        if (!recovered && showDeletedOnly)
            continue;
        for (const ABPerson* person = gABPersonList; person != nullptr; person = person->next) {
            if (person->DeletedFlag == recovered) {
                BuildPersonContact(*person);
                save(person->recordNumber, !recovered);
            }
            if (Stopped(hooks))
                return false;
        }
    }

    // Multi-values whose owner is no person: one contact per owner and flag
    // (both flags of one owner are saved).
    QSet<quint64> groupsDone;
    for (const ABMultiValueData* value = gABMultiValueList; value != nullptr; value = value->next) {
        const quint64 group = ValueGroupKey(value->record_id, value->DeletedFlag);
        if (!index.personByNumber.contains(value->record_id) && !groupsDone.contains(group)) {
            groupsDone.insert(group);
            SaveGroup(*value, value->recordNumber, save);
        }
        if (Stopped(hooks))
            return false;
    }

    // Recovered multi-values of live persons: one contact per person, headed
    // by that live person, as the contacts list shows it (a value with a text
    // makes the contact).
    QSet<int32_t> personsDone;
    for (const ABMultiValueData* value = gABMultiValueList; value != nullptr; value = value->next) {
        if (!value->DeletedFlag || value->value.isEmpty() || personsDone.contains(value->record_id))
            continue;
        const ABPerson* person = index.livePersonByNumber.value(value->record_id, nullptr);
        if (person == nullptr)
            continue;
        personsDone.insert(value->record_id);
        BuildValueGroupContact(person, value->record_id, true);
        save(value->recordNumber, false);
        if (Stopped(hooks))
            return false;
    }
    return true;
}

bool ForEachCheckedContact(QTreeWidget* contactsList, bool showDeletedOnly,
                           const ContactSaveHooks& hooks, const ContactSaver& save)
{
    if (contactsList == nullptr)
        return !Stopped(hooks);
    const ContactIndex& index = CurrentContactIndex();
    for (QTreeWidgetItemIterator item(contactsList); *item != nullptr; ++item) {
        if ((*item)->checkState(kCheckColumn) != Qt::Checked)
            continue;
        bool isNumber = false;
        const int32_t serial = (*item)->text(kSerialColumn).toInt(&isNumber);
        if (!isNumber)
            continue;
        if (const ABPerson* person = index.personBySerial.value(serial, nullptr)) {
            if (!(showDeletedOnly && !person->DeletedFlag)) {
                BuildPersonContact(*person);
                save(serial, !person->DeletedFlag);
            }
        } else if (const ABMultiValueData* value = index.valueBySerial.value(serial, nullptr)) {
            SaveGroup(*value, serial, save);
        }
        if (Stopped(hooks))
            return false;
    }
    return true;
}
