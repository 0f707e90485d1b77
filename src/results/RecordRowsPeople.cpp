// Rows of the lists that name people: contacts, calls, messages and WhatsApp chats.
#include "results/RecordRows.h"

#include "contacts/ContactSaveWalk.h"
#include "dbreader/ResultLists.h"
#include "results/CodedValueTexts.h"

#include <QHash>
#include <QSet>

namespace {

// Builds the rows of contacts, calls, message conversations and WhatsApp chats from the global
// result lists and passes each one to the sink. The main walks send live records before deleted
// ones. For contacts, calls and messages the names come from the caller's lookups, while WhatsApp
// rows use only what the chat records hold. Contacts need two further passes over the
// multi-values, which rely on the person ids gathered in between, so the order of the steps in
// CollectContactRows matters.
constexpr int32_t kPhoneProperty = 3;
constexpr int32_t kEmailProperty = 4;
constexpr int32_t kUrlProperty = 22;

// The text is read back later: StartWhatsAppTranscript takes any marker other than "N" as deleted.
QString Marker(bool deleted)
{
    return deleted ? QStringLiteral("Y") : QStringLiteral("N");
}

// The contact name of each handle, asked of the lookups once per distinct
// handle of one fill: a call history names the same few numbers many times.
class ContactNames
{
public:
    explicit ContactNames(const RecordRowLookups& lookups) : lookups(lookups) {}
    QString operator()(const QString& handle)
    {
        const auto known = names.constFind(handle);
        // Tests for presence, not for a non-empty name, so a handle without a contact is also
        // asked for only once.
        if (known != names.constEnd())
            return *known;
        const QString name = lookups.contactNameByNumber(handle);
        names.insert(handle, name);
        return name;
    }

private:
    // Held by reference, so the lookups must outlive this object; CollectCallRows keeps it as a
    // local for that reason.
    const RecordRowLookups& lookups;
    QHash<QString, QString> names;
};

QString PersonName(const RecordRowLookups& lookups, const ABPerson& person)
{
    return lookups.contactDisplayName(person.prefix, person.first, person.middle, person.last,
                                      person.suffix, true);
}

// The deleted state of the values is a separate argument from the person, so a live person can be
// shown with deleted values. The phone, email and URL texts land at positions 2, 4 and 5, which
// CollectContactRows clears by index; keep the order in step with it.
QStringList ContactRow(const RecordRowLookups& lookups, const QString& name, int32_t ownerId,
                       bool valuesDeleted, const QString& company, int32_t recordNumber)
{
    return {QStringLiteral("Y"),
            name,
            lookups.contactMultiValue(ownerId, kPhoneProperty, valuesDeleted),
            company,
            lookups.contactMultiValue(ownerId, kEmailProperty, valuesDeleted),
            lookups.contactMultiValue(ownerId, kUrlProperty, valuesDeleted),
            QString::number(ownerId),
            QString::number(recordNumber)};
}

} // namespace

void CollectContactRows(const RecordRowLookups& lookups, const RecordRowSink& sink)
{
    // Live persons, then deleted persons, each with the values of its own state.
    for (bool deleted : {false, true}) {
        for (const ABPerson* person = gABPersonList; person; person = person->next) {
            if (person->DeletedFlag != deleted)
                continue;
            QStringList row = ContactRow(lookups, PersonName(lookups, *person), person->ROWID,
                                         deleted, person->Organization, person->recordNumber);
            // ContactRow always starts with Y, which suits the later passes; only this pass can
            // have live rows and must set the marker.
            row[0] = Marker(deleted);
            // A person carved from free space without its row id owns nothing:
            // values of id 0 would be another lost record's.
            if (person->ROWID == 0)
                row[2] = row[4] = row[5] = QString();
            sink(row);
        }
    }

    // Filled from live and deleted persons alike, so a value counts as ownerless only if no person
    // of either state has its id.
    QSet<int32_t> personIds;
    QHash<int32_t, const ABPerson*> firstLivePerson;
    for (const ABPerson* person = gABPersonList; person; person = person->next) {
        personIds.insert(person->ROWID);
        // With several live persons of one id the first in the list is kept, and its name is used
        // for the extra row below.
        if (!person->DeletedFlag && !firstLivePerson.contains(person->ROWID))
            firstLivePerson.insert(person->ROWID, person);
    }

    // Values whose owner is no person: one "unknown" row per owner and deleted
    // flag, as the save writes them (an owner's live and recovered values
    // both find a row).
    QSet<quint64> seenGroups;
    for (const ABMultiValueData* value = gABMultiValueList; value; value = value->next) {
        // Two live values and one deleted value of owner 7, with no person 7, make two groups and
        // so two rows. Each takes the record number of the first value met in its group, and both
        // carry the marker Y.
        const quint64 group = ValueGroupKey(value->record_id, value->DeletedFlag);
        if (personIds.contains(value->record_id) || seenGroups.contains(group))
            continue;
        seenGroups.insert(group);
        sink(ContactRow(lookups, QStringLiteral("unknown"), value->record_id, value->DeletedFlag,
                        QString(), value->recordNumber));
    }

    // A live person with deleted values: one more row with those values.
    QSet<int32_t> seenOwners;
    for (const ABMultiValueData* value = gABMultiValueList; value; value = value->next) {
        // Empty values do not earn a row, and an owner gets at most one: three deleted phone
        // numbers of one live person give a single extra row that lists them through the lookup.
        if (!value->DeletedFlag || value->value.isEmpty() || seenOwners.contains(value->record_id))
            continue;
        const ABPerson* person = firstLivePerson.value(value->record_id);
        // An owner without a live person is left out here: it was shown either as a deleted person
        // or as "unknown".
        if (!person)
            continue;
        seenOwners.insert(value->record_id);
        sink(ContactRow(lookups, PersonName(lookups, *person), value->record_id, true,
                        person->Organization, value->recordNumber));
    }
}

void CollectCallRows(const RecordRowLookups& lookups, const RecordRowSink& sink)
{
    // Lives across both rounds, so a number in live and deleted calls is looked up once.
    ContactNames contactName(lookups);
    for (bool deleted : {false, true}) {
        for (const StructCall* call = gCallList; call; call = call->next) {
            if (call->DeletedFlag != deleted)
                continue;
            // A call of the newer store has no flags value; its direction tells its kind.
            const bool newerStore = call->flags == kCallNoValue;
            sink({Marker(deleted), contactName(call->address), call->address, call->date,
                  newerStore ? CallDirectionText(call->ZORIGINATED) : CallTypeText(call->flags),
                  newerStore ? CallDurationText(call->duration, call->ZORIGINATED)
                             : CallHistoryDurationText(call->duration, call->flags),
                  call->ZLOCATION, QString::number(call->recordNumber)});
        }
    }
}

void CollectMessageRows(const RecordRowLookups& lookups, const RecordRowSink& sink)
{
    // Identifier of the first conversation of each handle, for the group members.
    QHash<int64_t, QString> identifierByHandle;
    for (const StructConversation* chat = gChatList; chat; chat = chat->next) {
        // Every conversation is entered, also deleted ones and those without messages, so a group
        // member can be identified by a conversation that gets no row itself. The first one of a
        // handle wins.
        if (!identifierByHandle.contains(chat->handleRowId))
            identifierByHandle.insert(chat->handleRowId, chat->identifier);
    }

    for (bool deleted : {false, true}) {
        for (const StructConversation* chat = gChatList; chat; chat = chat->next) {
            // A conversation without messages gets no row in either round.
            if (chat->DeletedFlag != deleted || chat->messages.isEmpty())
                continue;
            const QString number = QString::number(chat->recordNumber);
            // Recovered messages are collected per handle, never as a group.
            if (chat->handleRowId != 0 || deleted) {
                sink({Marker(deleted), lookups.contactNameByNumber(chat->identifier),
                      chat->identifier, QString::number(chat->handleRowId), number});
                continue;
            }
            QStringList identifiers;
            QStringList names;
            for (int64_t handleId : chat->handleIds) {
                const auto found = identifierByHandle.constFind(handleId);
                // A member handle that has no conversation of its own is missing from both
                // columns.
                if (found == identifierByHandle.constEnd())
                    continue;
                identifiers << *found;
                const QString name = lookups.contactNameByNumber(*found);
                // Only the name is left out when it is empty, so the two columns can differ in
                // length: three identifiers with one unnamed give two names.
                if (!name.isEmpty())
                    names << name;
            }
            // For a group the fourth column holds the chat name, where a single conversation has
            // its handle id.
            sink({Marker(deleted), names.join(QStringLiteral(", ")),
                  identifiers.join(QStringLiteral(", ")), chat->chatName, number});
        }
    }
}

void CollectWhatsAppRows(const RecordRowSink& sink)
{
    for (bool deleted : {false, true}) {
        for (const StructWhatsAppChat* chat = gWhatsAppChatList; chat; chat = chat->next) {
            if (chat->DeletedFlag != deleted)
                continue;
            QStringList names;
            QStringList phones;
            QStringList members;
            for (const ZWAGROUPMEMBER& member : chat->members) {
                // Only members with a contact id give a name to the name column; the phone and
                // member columns take every member.
                if (member.ZCONTACTABID != 0)
                    names << member.ZCONTACTNAME;
                phones << member.memberNumber;
                // Live entries end in a blank, deleted ones do not: "Ann(1) ,Bob(2) " against
                // "Ann(1),Bob(2)" after the join.
                members << member.ZCONTACTNAME + QLatin1Char('(') + member.memberNumber +
                               (deleted ? QStringLiteral(")") : QStringLiteral(") "));
            }
            const QString partner = chat->ZPARTNERNAME;
            // Only a deleted chat is called "unknown"; a live chat without a partner name keeps
            // the empty text.
            const QString chatName =
                deleted && partner.isEmpty() ? QStringLiteral("unknown") : partner;
            QString name = names.join(QLatin1Char(','));
            // Without member names a deleted chat takes its chat name. A live one takes the
            // partner name unless it has a plus sign after its start: "Ann" and "+123" are used,
            // "Ann +123" leaves the column empty.
            if (name.isEmpty()) {
                if (deleted)
                    name = chatName;
                else if (!partner.contains(QLatin1Char('+')) ||
                         partner.startsWith(QLatin1Char('+')))
                    name = partner;
            }
            QString phone = phones.join(QStringLiteral(",\n"));
            const qsizetype at = chat->ZCONTACTJID.indexOf(QLatin1Char('@'));
            // Without member numbers the part before the "@" is used, so "123@host" gives "+123".
            // The test for a position above 0 covers both a missing "@" and nothing in front of
            // it.
            if (phone.isEmpty() && at > 0)
                phone = QLatin1Char('+') + chat->ZCONTACTJID.left(at);
            // StartWhatsAppTranscript and FindChat read the marker, chat name, phones and record
            // number back from positions 0, 1, 3 and 4, so these must not move.
            sink({Marker(deleted), chatName, name, phone, QString::number(chat->recordNumber),
                  members.join(QLatin1Char(','))});
        }
    }
}
