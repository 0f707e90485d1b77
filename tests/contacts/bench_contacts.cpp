// The contact code's benchmark: not a timed test. It fills the address book
// and the call and message lists with a phone's worth of records and prints
// how long naming every call and chat, building the rows of every person and
// saving every contact as vCards and the page take, with the names also
// looked up by walking the search rows (the way without indexes) for a
// sample, scaled to all handles. CTest runs it once small so that it keeps
// working; run it by hand for the figures:
//   bench_contacts 20000        (20,000 persons, 60,000 values, 40,000 calls,
//                                5,000 chats of 200,000 messages)
#include "contacts/ContactFields.h"
#include "contacts/ContactIndex.h"
#include "contacts/ContactLookups.h"
#include "contacts/ContactName.h"
#include "contacts/ContactRows.h"
#include "contacts/ContactSaveWalk.h"
#include "contacts/ContactState.h"
#include "contacts/ContactVCardFiles.h"
#include "contacts/ContactsPage.h"
#include "dbreader/ResultLists.h"
#include "recovery/state/RecoveryWindowState.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Fills the global result lists with made-up records, runs the contact code over them and prints
// the time of each stage. The records are derived from their running index alone, so two runs of
// one size measure the same data. The stages are the indexed name lookups, a sample of them
// repeated by walking, the row building and the saving, which is then done again on lists twice as
// long. They share the global lists, so their order counts: refilling discards what the earlier
// stages worked on. Differing names or failed saves give exit status 1; slow times do not.
QString PhoneOf(int index)
{
    return QStringLiteral("+1555%1").arg(index, 7, 10, QLatin1Char('0'));
}

// Replaces the lists instead of adding to them, and drops the indexes with them because those were
// built from the old records. With the minimum of 10 persons the integer division still leaves 2
// chats.
void FillLists(int persons)
{
    ClearResultLists();
    DropContactIndexes();
    const int values = persons * 3;
    const int calls = persons * 2;
    const int chats = persons / 4;
    const int messagesPerChat = 40;
    int32_t serial = 0;
    for (int index = 0; index < persons; ++index) {
        ABPerson* person = AppendNode(gABPersonList, gABPersonListTail);
        person->ROWID = index + 1;
        person->first = QStringLiteral("First%1").arg(index);
        person->last = QStringLiteral("Läst%1").arg(index);
        person->Organization = index % 3 ? QString() : QStringLiteral("Org %1").arg(index % 50);
        // The semicolon has to be escaped in vCard text, the quotes are special in HTML
        // attributes, and ü takes more than one byte in UTF-8.
        person->Note = index % 5 ? QString() : QStringLiteral("A note; with \"text\" ü");
        // Every tenth person is linked, two to a link number: indexes 0 and 10 get 1000, 20 and 30
        // get 1001. The rest hold -1, which is no link.
        person->PersonLink = index % 10 == 0 ? 1000 + index / 20 : -1;
        person->IsPreferredName = 1;
        person->DeletedFlag = index % 7 == 0;
        person->recordNumber = ++serial;
        ABPersonFullTextSearch_content* search =
            AppendNode(gFullTextSearchList, gFullTextSearchListTail);
        search->Docid = index + 1;
        // A person owns the numbers index and index + persons, so the numbers 0 to 2 * persons - 1
        // occur once each in the search rows.
        search->c15Phone = {PhoneOf(index), PhoneOf(index + persons)};
        search->c16Email = {QStringLiteral("person%1@example.com").arg(index)};
        search->c0First = person->first;
    }
    for (int label = 1; label <= 5; ++label) {
        ABMultiValueLabel* node = AppendNode(gMultiValueLabelList, gMultiValueLabelListTail);
        node->ROWID = label;
        node->value = QStringList{"Mobile", "Home", "Work", "iPhone", "Boat"}.at(label - 1);
    }
    for (int index = 0; index < values; ++index) {
        ABMultiValueData* value = AppendNode(gABMultiValueList, gABMultiValueListTail);
        // Every 97th value gets an owner number above 5,000,000, which no person has while there
        // are fewer persons than that. It makes values without a person part of the saving.
        value->record_id = index % persons + 1 + (index % 97 == 0 ? 5000000 : 0);
        value->property = index % 3 == 2 ? 4 : 3;
        // Labels run from 0 to 5, but label rows exist for 1 to 5 only; 0 is an unlabelled value.
        value->label = index % 6;
        // With 20,000 persons, the values 0, 20,000 and 40,000 share one index % persons and
        // become a phone, an e-mail and a phone, since their remainders by 3 are 0, 2 and 1.
        value->value = value->property == 4 ? QStringLiteral("p%1@example.com").arg(index)
                                            : PhoneOf(index % (2 * persons));
        value->DeletedFlag = index % 11 == 0;
        value->recordNumber = ++serial;
    }
    for (int index = 0; index < calls; ++index) {
        StructCall* call = AppendNode(gCallList, gCallListTail);
        // Most calls come from known numbers, with hyphens now and then.
        call->address = index % 4 == 3 ? QStringLiteral("+1999%1").arg(index)
                                       : PhoneOf((index * 7) % (2 * persons));
        // The hyphen lands after "+1555", so call 5 with number 35 reads "+1555-0000035". The
        // lookup has to remove it to find the stored number.
        if (index % 5 == 0)
            call->address.insert(5, QLatin1Char('-'));
    }
    for (int index = 0; index < chats; ++index) {
        StructConversation* chat = AppendNode(gChatList, gChatListTail);
        // Both kinds of handle exist in the search rows: index * 3 stays below persons, and the
        // e-mail is the one given to the person of the same index.
        chat->identifier =
            index % 2 ? PhoneOf(index * 3) : QStringLiteral("person%1@example.com").arg(index);
        for (int message = 0; message < messagesPerChat; ++message) {
            StructMessage text;
            text.text = QStringLiteral("message %1").arg(message);
            chat->messages.append(text);
        }
    }
}

// The name lookup as a walk over the search rows for every handle, the way
// without indexes (hyphens removed, case ignored, three passes).
QString WalkedName(const QString& handle)
{
    QString key = handle;
    key.remove(QLatin1Char('-'));
    auto personName = [](int32_t docid) -> const ABPerson* {
        for (const ABPerson* person = gABPersonList; person != nullptr; person = person->next) {
            // Number 0 stands for no person, so a search row with document id 0 finds nobody.
            if (docid != 0 && person->ROWID == docid)
                return person;
        }
        return nullptr;
    };
    for (const ABPersonFullTextSearch_content* row = gFullTextSearchList; row != nullptr;
         row = row->next) {
        for (QString phone : row->c15Phone) {
            phone.remove(QLatin1Char('-'));
            if (phone.compare(key, Qt::CaseInsensitive) == 0) {
                // The first matching row that has a person decides. A match without one only ends
                // the look at this row's phones, and the walk goes on with the next row.
                if (const ABPerson* person = personName(row->Docid))
                    return ComposePersonName(*person, false);
                break;
            }
        }
    }
    // E-mails are tried only after no phone gave a person, and against the untouched handle,
    // because a hyphen is a real part of an address.
    for (const ABPersonFullTextSearch_content* row = gFullTextSearchList; row != nullptr;
         row = row->next) {
        for (const QString& email : row->c16Email) {
            if (email.compare(handle, Qt::CaseInsensitive) == 0) {
                if (const ABPerson* person = personName(row->Docid))
                    return ComposePersonName(*person, false);
            }
        }
    }
    return QString();
}

// The folder must end with a slash, as the paths are made by plain joining. The page is finished
// after the walk has appended its last contact, and the vCards follow in a walk of their own.
double SaveAll(int persons, const QString& folder, int* files)
{
    QDir().mkpath(folder + QStringLiteral("Contacts/Images"));
    QElapsedTimer timer;
    timer.start();
    InitializeContactFieldKeys();
    // The first hook answers false and the second does nothing, so neither adds work to the
    // measured time.
    const ContactSaveHooks hooks{[] { return false; }, [] {}};
    ForEachSavedContact(false, hooks, [&folder](int32_t, bool live) {
        AppendContactToPage(folder, QStringLiteral("Bench iPhone"), live);
    });
    FinishContactsPage();
    SaveAllContactVCards(folder, false, hooks);
    // The time is taken before the folder is listed, so counting the files is not part of it.
    const double seconds = timer.nsecsElapsed() / 1e9;
    *files = int(QDir(folder + QStringLiteral("Contacts/VCF")).entryList(QDir::Files).size());
    Q_UNUSED(persons);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int persons = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    // Text that is no number becomes 0 in toInt and ends here as well. The limit also keeps
    // handles, and with it the divisor sample, above 0.
    if (persons < 10) {
        std::fputs("usage: bench_contacts [PERSONS >= 10]\n", stderr);
        return 2;
    }
    FillLists(persons);
    std::printf("persons %d, values %d, calls %d, chats %d, messages %d\n", persons, persons * 3,
                persons * 2, persons / 4, persons / 4 * 40);

    // The clock starts before the first lookup, so the cost of building the indexes falls into
    // this figure.
    QElapsedTimer timer;
    timer.start();
    int named = 0;
    int handles = 0;
    for (const StructCall* call = gCallList; call != nullptr; call = call->next, ++handles)
        named += FindContactNameByNumber(call->address).isEmpty() ? 0 : 1;
    for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next, ++handles)
        named += FindContactNameByNumber(chat->identifier).isEmpty() ? 0 : 1;
    const double namingSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("naming %d calls and chats (index build included): %.3f s, %d named\n", handles,
                namingSeconds, named);

    // The walk, on a sample of the same handles, scaled to all of them.
    const int sample = qMin(handles, 400);
    timer.restart();
    int walkedNamed = 0;
    int sampled = 0;
    bool sameNames = true;
    for (const StructCall* call = gCallList; call != nullptr && sampled < sample;
         call = call->next, ++sampled) {
        const QString walked = WalkedName(call->address);
        walkedNamed += walked.isEmpty() ? 0 : 1;
        // Once a name differs, sameNames stays false to the end and later makes the exit status 1.
        sameNames = sameNames && walked == FindContactNameByNumber(call->address);
    }
    // The division by 1e9 comes first and makes the whole product floating point. For 45,000
    // handles and a sample of 400 the factor is 112.5, not 112.
    const double walkSeconds = timer.nsecsElapsed() / 1e9 * handles / sample;
    std::printf("naming them by walking the lists (from %d, scaled): %.1f s; same names: %s\n",
                sample, walkSeconds, sameNames ? "yes" : "NO");

    timer.restart();
    // Custom labels such as "Boat" add keys while rows are built, so the key list is set back to
    // the fixed ones first.
    InitializeContactFieldKeys();
    qint64 rows = 0;
    for (const ABPerson* person = gABPersonList; person != nullptr; person = person->next) {
        BuildPersonContact(*person);
        // Building a person replaces the rows of the one before, so the sizes have to be added up
        // here.
        rows += gContactDetails.size();
    }
    std::printf("rows of all %d persons: %.3f s (%lld rows)\n", persons, timer.nsecsElapsed() / 1e9,
                rows);

    // Two folders keep the first run's vCards out of the second run's file count. Both are deleted
    // when main returns.
    QTemporaryDir once;
    QTemporaryDir twice;
    int files = 0;
    const double onceSeconds = SaveAll(persons, once.path() + QLatin1Char('/'), &files);
    std::printf("vCards and page of all contacts: %.3f s (%d vCards, %d failures)\n", onceSeconds,
                files, int(gContactSaveFailures.size()));
    FillLists(persons * 2);
    const double twiceSeconds = SaveAll(persons * 2, twice.path() + QLatin1Char('/'), &files);
    // A factor near 2 means the saving grows in step with the contacts; one near 4 would point to
    // a walk over a list for each contact.
    std::printf("twice the contacts: %.3f s (%d vCards), %.2f times as long\n", twiceSeconds, files,
                twiceSeconds / onceSeconds);
    // The failures are read before the state that may hold them is reset.
    const bool allSaved = gContactSaveFailures.isEmpty();
    ClearResultLists();
    ResetContactState();
    return allSaved && sameNames ? 0 : 1;
}
