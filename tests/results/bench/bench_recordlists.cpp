// The record-list fill benchmark: not a timed test. Fills the lists of a
// recovery window from result lists made in memory and prints, per list, the
// fill time, the two longest gaps between event passes (the longer one is the
// list's single sort) and the time of a header-click sort. CTest runs it once
// small so that it keeps building and working; run it by hand for the figures:
//   QT_QPA_PLATFORM=offscreen bench_recordlists 200000 2000
// (calls and messages; contacts and notes are a fifth of that). The second
// number is how many calls are also added the slow way, for comparison: one
// row at a time into the sorting list with an event pass before each.
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "dbreader/ResultLists.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/Quandrel.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/MyTreeWidgetItem.h"
#include "results/RecordListFill.h"
#include "results/RecordListLayout.h"
#include "results/RecordRows.h"
#include "results/ResultsState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

QString PhoneOf(int index)
{
    return QStringLiteral("+1555%1").arg(index % 10000000, 7, 10, QLatin1Char('0'));
}

void MakeContacts(int count)
{
    for (int index = 0; index < count; ++index) {
        ABPerson* person = AppendNode(gABPersonList, gABPersonListTail);
        person->ROWID = index + 1;
        person->first = QStringLiteral("First%1").arg(index);
        person->last = QStringLiteral("Last%1").arg(index);
        person->Organization = QStringLiteral("Company %1").arg(index % 97);
        person->DeletedFlag = index % 10 == 0;
        person->recordNumber = index + 1;
        ABMultiValueData* phone = AppendNode(gABMultiValueList, gABMultiValueListTail);
        phone->record_id = person->ROWID;
        phone->property = 3;
        phone->value = PhoneOf(index);
        phone->DeletedFlag = person->DeletedFlag;
        phone->recordNumber = count + index + 1;
        ABMultiValueData* mail = AppendNode(gABMultiValueList, gABMultiValueListTail);
        mail->record_id = index % 50 == 0 ? count + index + 1 : person->ROWID; // some orphans
        mail->property = 4;
        mail->value = QStringLiteral("person%1@example.com").arg(index);
        mail->DeletedFlag = index % 7 == 0;
        mail->recordNumber = 2 * count + index + 1;
        ABPersonFullTextSearch_content* search =
            AppendNode(gFullTextSearchList, gFullTextSearchListTail);
        search->Docid = person->ROWID;
        search->c15Phone = {phone->value};
        search->c16Email = {mail->value};
        search->c0First = person->first;
    }
}

void MakeCalls(int count, int contacts)
{
    for (int index = 0; index < count; ++index) {
        StructCall* call = AppendNode(gCallList, gCallListTail);
        call->address = PhoneOf(index % (contacts * 2)); // half of them unknown
        call->date = QStringLiteral("%1-%2-20%3 10:%4:00")
                         .arg(index % 12 + 1, 2, 10, QLatin1Char('0'))
                         .arg(index % 28 + 1, 2, 10, QLatin1Char('0'))
                         .arg(10 + index % 10)
                         .arg(index % 60, 2, 10, QLatin1Char('0'));
        call->duration = index % 4000;
        if (index % 2)
            call->flags = index % 5;
        else
            call->ZORIGINATED = index % 3 == 0;
        call->DeletedFlag = index % 9 == 0;
        call->recordNumber = index + 1;
    }
}

void MakeMessages(int count, int conversations)
{
    for (int chatIndex = 0; chatIndex < conversations; ++chatIndex) {
        StructConversation* chat = AppendNode(gChatList, gChatListTail);
        chat->handleRowId = chatIndex % 10 == 9 ? 0 : chatIndex + 1;
        chat->identifier = PhoneOf(chatIndex);
        chat->chatName = QStringLiteral("chat%1").arg(chatIndex);
        chat->DeletedFlag = chatIndex % 13 == 0;
        if (chat->handleRowId == 0)
            chat->handleIds = {1, 2, 3, int64_t(chatIndex)};
        chat->recordNumber = chatIndex + 1;
        for (int message = 0; message < count / conversations; ++message) {
            StructMessage text;
            text.text = QStringLiteral("message %1").arg(message);
            chat->messages.append(text);
        }
    }
}

void MakeNotes(int count)
{
    for (int index = 0; index < count; ++index) {
        ZNOTE* note = AppendNode(gNoteList, gNoteListTail);
        note->Z_PK = index + 1;
        note->ZTITLE = QStringLiteral("Note %1").arg(index);
        note->ZCREATIONDATE = QStringLiteral("03-04-2016 10:00:00");
        note->DeletedFlag = index % 11 == 0;
        note->recordNumber = index + 1;
        ZNOTEBODY* body = AppendNode(gNoteBodyList, gNoteBodyListTail);
        body->ZOWNER = note->Z_PK;
        body->ZCONTENT =
            QStringLiteral("Note %1<div>line two with <b>bold</b>&nbsp;text</div>").arg(index);
        body->DeletedFlag = note->DeletedFlag;
        body->recordNumber = count + index + 1;
    }
}

// Processor time of this thread in milliseconds: on a shared machine it
// shows what the fill costs when no other program waits for the processor.
qint64 ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

struct Measure
{
    qint64 fillMs = 0;
    qint64 fillCpuMs = 0;
    QList<qint64> gaps;
};

// Fills one list while a zero-interval timer notes when events run.
Measure FillAndMeasure(QScanIPhoneRecovery& window, const QString& category)
{
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    Measure measure;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        measure.gaps << now - lastTick;
        lastTick = now;
    });
    ticker.start();
    clock.restart();
    const qint64 cpuStart = ThreadCpuMs();
    window.FillRecordList(category);
    measure.fillMs = clock.elapsed();
    measure.fillCpuMs = ThreadCpuMs() - cpuStart;
    measure.gaps << measure.fillMs - lastTick;
    std::sort(measure.gaps.begin(), measure.gaps.end(), std::greater<qint64>());
    return measure;
}

void Report(QScanIPhoneRecovery& window, const QString& category, int sortColumn)
{
    const Measure measure = FillAndMeasure(window, category);
    QTreeWidget* list = window.RecordListOf(category);
    QElapsedTimer clock;
    clock.start();
    list->sortByColumn(sortColumn, Qt::AscendingOrder);
    const qint64 sortMs = clock.elapsed();
    std::printf("%-14s rows %7d  fill %6lld ms (processor %6lld ms)  longest gaps %5lld ms (the "
                "sort), %5lld ms  header sort on \"%s\" %6lld ms\n",
                qPrintable(category), list->topLevelItemCount(), measure.fillMs, measure.fillCpuMs,
                measure.gaps.value(0), measure.gaps.value(1),
                qPrintable(list->headerItem()->text(sortColumn)), sortMs);
    std::fflush(stdout);
}

// The calls added one row at a time, each after an event pass, while the
// list sorts: the time it takes.
qint64 FillRowByRow(QScanIPhoneRecovery& window, int rows)
{
    QTreeWidget* list = window.RecordListOf(QStringLiteral("Call History"));
    list->clear();
    QList<QStringList> fields;
    CollectRecordRows(QStringLiteral("Call History"), WindowRecordRowLookups(),
                      [&](const QStringList& row) {
                          if (fields.size() < rows)
                              fields << row;
                      });
    const RecordListLayout& layout = *FindRecordListLayout(QStringLiteral("Call History"));
    ApplyRecordListLayout(list, layout);
    const RecordRowLook look = RecordRowLookOf(layout);
    QElapsedTimer clock;
    clock.start();
    for (const QStringList& row : fields) {
        QApplication::processEvents();
        list->addTopLevelItem(NewRecordRow(layout, row, look));
    }
    QApplication::processEvents();
    return clock.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int size = argc > 1 ? std::max(100, QByteArray(argv[1]).toInt()) : 200000;
    QTemporaryDir work;
    InitWorkFolderPaths(work.path() + QStringLiteral("/AppData/"));
    Quandrel::setSingleton(new Quandrel(new FakeDeviceBackend));
    MainWindow home;
    gMainWindow = &home;
    gRecoverFromDevice = false;
    QScanIPhoneRecovery window(nullptr, kRecoveryPageDeviceOrBackup);

    QElapsedTimer clock;
    clock.start();
    MakeContacts(size / 5);
    MakeCalls(size, size / 5);
    MakeMessages(size, std::max(1, size / 100));
    MakeNotes(size / 5);
    std::printf("result lists made in %lld ms (%d contacts, %d calls, %d messages in %d "
                "conversations, %d notes)\n",
                clock.elapsed(), size / 5, size, size, std::max(1, size / 100), size / 5);

    Report(window, QStringLiteral("Contacts"), 2);
    Report(window, QStringLiteral("Call History"), 2);
    Report(window, QStringLiteral("Messages"), 1);
    Report(window, QStringLiteral("Notes"), 1);
    // The sort the user starts by clicking a text header of the biggest list.
    QTreeWidget* calls = window.RecordListOf(QStringLiteral("Call History"));
    clock.restart();
    calls->sortByColumn(3, Qt::DescendingOrder);
    std::printf("Call History   header sort on \"Date\" %lld ms\n", clock.elapsed());
    clock.restart();
    calls->sortByColumn(1, Qt::AscendingOrder);
    std::printf("Call History   header sort on \"Name\" %lld ms\n", clock.elapsed());
    const int rowByRow = argc > 2 ? QByteArray(argv[2]).toInt() : 0;
    if (rowByRow > 0) {
        const qint64 slowMs = FillRowByRow(window, rowByRow);
        std::printf(
            "Call History   %d rows one at a time with an event pass before each: %lld ms\n",
            rowByRow, slowMs);
    }
    ClearResultLists();
    return 0;
}
