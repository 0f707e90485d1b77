// The texts of coded call, duration and reminder values.
#include "dbreader/ContactRecords.h"
#include "results/CodedValueTexts.h"

#include <QtTest>

// Table-driven checks of the functions that turn stored call, duration and reminder numbers into
// display text. Qt Test runs each test slot once per row of the _data slot with the same name, so
// a new case is a new row, and the column names and types must match the QFETCH lines. The
// functions under test take plain values, so no slot depends on another or on shared state.
class TestCodedValueTexts : public QObject
{
    Q_OBJECT

private slots:
    void callTypes_data();
    void callTypes();
    void callDirections_data();
    void callDirections();
    void callDurations_data();
    void callDurations();
    void durations_data();
    void durations();
    void reminders_data();
    void reminders();
};

void TestCodedValueTexts::callTypes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1") << 1 << "Outgoing";
    QTest::newRow("5") << 5 << "Outgoing";
    QTest::newRow("9") << 9 << "Outgoing";
    // 65541 is 0x10000 + 5, and it must read like the plain code 5 above.
    QTest::newRow("0x10005") << 65541 << "Outgoing";
    QTest::newRow("4") << 4 << "Incoming";
    QTest::newRow("16") << 16 << "Incoming Face Time";
    QTest::newRow("17") << 17 << "Outgoing Face Time";
    // 17 and 47 share one text, while 48 falls back to plain Incoming.
    QTest::newRow("47") << 47 << "Outgoing Face Time";
    QTest::newRow("48") << 48 << "Incoming";
    QTest::newRow("64") << 64 << "Incoming Face Time Audio";
    QTest::newRow("65") << 65 << "Outgoing Face Time Audio";
    // A code that fits no known kind, here a negative one, must still give a text rather than an
    // empty string.
    QTest::newRow("negative") << -1 << "Incoming";
}

void TestCodedValueTexts::callTypes()
{
    QFETCH(int, code);
    QFETCH(QString, expected);
    QCOMPARE(CallTypeText(code), expected);
}

void TestCodedValueTexts::callDirections_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("expected");
    QTest::newRow("placed") << 1 << "Outgoing";
    QTest::newRow("received") << 0 << "Incoming";
    // Only 1 counts as placed: the marker for a missing direction and the unexpected value 2 both
    // read as Incoming.
    QTest::newRow("no-value marker") << int(kCallNoValue) << "Incoming";
    QTest::newRow("2") << 2 << "Incoming";
}

void TestCodedValueTexts::callDirections()
{
    QFETCH(int, direction);
    QFETCH(QString, expected);
    QCOMPARE(CallDirectionText(direction), expected);
}

void TestCodedValueTexts::callDurations_data()
{
    // The same seconds through both call operations: a code of the older table
    // and a direction of the newer store.
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("value");
    // Decides how value is read: true makes it a call code, false a direction. The same 0 seconds
    // with value 1 is Cancelled either way.
    QTest::addColumn<bool>("olderTable");
    QTest::addColumn<QString>("expected");
    QTest::newRow("59 s") << 59 << 0 << false << "00:59";
    QTest::newRow("60 s") << 60 << 0 << false << "01:00";
    QTest::newRow("3599 s") << 3599 << 0 << false << "59:59";
    // The hours part appears from 3600 seconds on; one second less is still written as 59:59.
    QTest::newRow("3600 s") << 3600 << 0 << false << "01:00:00";
    // 3725 is 1 * 3600 + 2 * 60 + 5.
    QTest::newRow("3725 s") << 3725 << 0 << false << "01:02:05";
    QTest::newRow("7 s, table") << 7 << 4 << true << "00:07";
    QTest::newRow("no length, placed") << 0 << 1 << false << "Cancelled";
    QTest::newRow("no length, received") << 0 << 0 << false << "Missed";
    // Negative lengths are treated like zero here, unlike in DurationText, which prints them.
    QTest::newRow("negative, received") << -3 << 0 << false << "Missed";
    QTest::newRow("negative, placed") << -3 << 1 << false << "Cancelled";
    QTest::newRow("no length, code 17") << 0 << 17 << true << "Cancelled";
    QTest::newRow("no length, code 65") << 0 << 65 << true << "Cancelled";
    QTest::newRow("no length, code 0x10005") << 0 << 65541 << true << "Cancelled";
    QTest::newRow("no length, code 1") << 0 << 1 << true << "Cancelled";
    // The code 47 reads as Outgoing Face Time in callTypes, yet without a length it counts as
    // missed, so the two functions do not group the codes alike.
    QTest::newRow("no length, code 47 is missed") << 0 << 47 << true << "Missed";
    QTest::newRow("no length, code 4") << 0 << 4 << true << "Missed";
    QTest::newRow("no length, code 16") << 0 << 16 << true << "Missed";
    QTest::newRow("no length, code 64") << 0 << 64 << true << "Missed";
}

void TestCodedValueTexts::callDurations()
{
    QFETCH(int, seconds);
    QFETCH(int, value);
    QFETCH(bool, olderTable);
    QFETCH(QString, expected);
    QCOMPARE(olderTable ? CallHistoryDurationText(seconds, value)
                        : CallDurationText(seconds, value),
             expected);
}

void TestCodedValueTexts::durations_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << qint64(0) << "00:00";
    QTest::newRow("7") << qint64(7) << "00:07";
    // Division leaves 0 minutes and -5 seconds, and "-5" already fills the two places.
    QTest::newRow("negative keeps its sign") << qint64(-5) << "00:-5";
    QTest::newRow("61") << qint64(61) << "01:01";
    // This is 359999 seconds, one below the next row, where the hours grow to three digits instead
    // of wrapping.
    QTest::newRow("99 hours") << qint64(99 * 3600 + 59 * 60 + 59) << "99:59:59";
    QTest::newRow("100 hours") << qint64(360000) << "100:00:00";
    // Past the 32-bit range of seconds: the hours are not cut.
    QTest::newRow("a million hours") << qint64(3600000000LL) << "1000000:00:00";
}

void TestCodedValueTexts::durations()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, expected);
    QCOMPARE(DurationText(seconds), expected);
}

void TestCodedValueTexts::reminders_data()
{
    QTest::addColumn<QString>("completionDate");
    QTest::addColumn<int>("priority");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("priorityText");
    QTest::newRow("completed, high") << "03-04-2016 10:00:00" << 1 << "Completed"
                                     << "High";
    QTest::newRow("open, medium") << "" << 5 << "Uncompleted"
                                  << "Medium";
    // The date is tested for being empty and is not trimmed, so a single blank means completed.
    QTest::newRow("a blank counts as a date, low") << " " << 9 << "Completed"
                                                   << "Low";
    QTest::newRow("none for 0") << "" << 0 << "Uncompleted"
                                << "None";
    // 1, 5 and 9 have names of their own; a value between them is not rounded to the nearest one.
    QTest::newRow("none for 2") << "" << 2 << "Uncompleted"
                                << "None";
    QTest::newRow("none for -1") << "" << -1 << "Uncompleted"
                                 << "None";
}

void TestCodedValueTexts::reminders()
{
    QFETCH(QString, completionDate);
    QFETCH(int, priority);
    QFETCH(QString, status);
    QFETCH(QString, priorityText);
    QCOMPARE(ReminderStatusText(completionDate), status);
    QCOMPARE(ReminderPriorityText(priority), priorityText);
}

// Runs without an application object, so the tested functions must not come to need one.
QTEST_APPLESS_MAIN(TestCodedValueTexts)
#include "tst_codedvaluetexts.moc"
