// Texts read from a mapped database file stay where they lie in the file:
// they read as the copied texts read, outlive the reader's hold on the file,
// free the mapping with the last of them, and read as zeros instead of
// stopping the program when the file is cut under them.
#include "dbreader/DatabaseStream.h"
#include "dbreader/RecordFormat.h"
#include "dbreader/Utf8Text.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const QByteArray kBefore("\x0d\x81\x17", 3);
const QByteArray kAfter("\x00\x05\x01", 3);

QString WriteFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// The column bytes of a file opened in gDatabaseFile: they lie after kBefore.
QByteArrayView ColumnInFile(qsizetype size)
{
    return QByteArrayView(reinterpret_cast<const char*>(gDatabaseFile.Data()) + kBefore.size(), size);
}

} // namespace

class TestTextsInFile : public QObject
{
    Q_OBJECT

private slots:
    void textsStayInTheFile_data();
    void textsStayInTheFile();
    void textsOutliveTheirReader();
    void fileCutUnderItsTexts();
    void otherBusErrorsStillStop();
};

void TestTextsInFile::textsStayInTheFile_data()
{
    QTest::addColumn<QByteArray>("column");
    QTest::addColumn<int>("lineBreaks");
    QTest::addColumn<bool>("inFile");

    const int keep = int(LineBreaks::Keep);
    QTest::newRow("long ascii") << QByteArray("Meet me at the north gate at six") << keep << true;
    QTest::newRow("long accented") << QByteArray("Café – à bientôt, 東京で会いましょう") << keep << true;
    QTest::newRow("16 bytes") << QByteArray("sixteen bytes ok") << keep << true;
    QTest::newRow("15 bytes, kept in place") << QByteArray("fifteen bytes!!") << keep << false;
    QTest::newRow("cut at a zero byte") << QByteArray("a text that ends here\0and not here", 34) << keep
                                        << true;
    QTest::newRow("invalid UTF-8, decoded") << QByteArray("a broken \xc3( sequence in it") << keep
                                            << false;
    QTest::newRow("byte order mark, decoded") << QByteArray("\xef\xbb\xbfstarts with a mark") << keep
                                              << false;
    QTest::newRow("line breaks blanked, copied")
        << QByteArray("first line\r\nsecond line") << int(LineBreaks::CrAndLfToBlank) << false;
    QTest::newRow("line breaks kept") << QByteArray("first line\r\nsecond line") << keep << true;
}

void TestTextsInFile::textsStayInTheFile()
{
    QFETCH(QByteArray, column);
    QFETCH(int, lineBreaks);
    QFETCH(bool, inFile);
    QTemporaryDir folder;
    const QString path = WriteFile(folder, QStringLiteral("db"), kBefore + column + kAfter);
    QVERIFY(gDatabaseFile.Open(path));
    const QByteArrayView bytes = ColumnInFile(column.size());
    const Utf8Text text = ColumnBytesToUtf8Text(bytes, LineBreaks(lineBreaks));
    QCOMPARE(text.isInFile(), inFile);
    if (inFile)
        QCOMPARE(text.storedBytes(), 0);
    // It reads as the text the same bytes make when copied out.
    QCOMPARE(text.toString(), ColumnBytesToText(bytes, LineBreaks(lineBreaks)));
    QCOMPARE(text, ColumnBytesToUtf8Text(QByteArray(bytes.data(), bytes.size()), LineBreaks(lineBreaks)));

    // Bytes served from memory are copied.
    gDatabaseFile.OpenBytes(kBefore + column + kAfter);
    QVERIFY(!ColumnBytesToUtf8Text(ColumnInFile(column.size()), LineBreaks(lineBreaks)).isInFile());
    gDatabaseFile.Close();
}

void TestTextsInFile::textsOutliveTheirReader()
{
    QTemporaryDir folder;
    QByteArray bytes = kBefore;
    QList<QByteArray> expected;
    for (int i = 0; i < 2000; ++i) {
        expected.append(QStringLiteral("message number %1 of the file").arg(i).toUtf8());
        bytes += expected.last();
    }
    const int livingBefore = MappedFile::LiveCount();
    QVERIFY(gDatabaseFile.Open(WriteFile(folder, QStringLiteral("first"), bytes)));
    QList<Utf8Text> texts;
    qsizetype offset = kBefore.size();
    for (const QByteArray& text : std::as_const(expected)) {
        texts.append(ColumnBytesToUtf8Text(
            QByteArrayView(reinterpret_cast<const char*>(gDatabaseFile.Data()) + offset, text.size()),
            LineBreaks::Keep));
        offset += text.size();
    }
    gDatabaseFile.Close();
    // Another file in the reader, with other bytes at the same places.
    QVERIFY(gDatabaseFile.Open(WriteFile(folder, QStringLiteral("second"), QByteArray(bytes.size(), 'x'))));
    QCOMPARE(MappedFile::LiveCount(), livingBefore + 2);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QVERIFY(texts[i].isInFile());
        QCOMPARE(texts[i].utf8(), QByteArrayView(expected[i]));
    }
    gDatabaseFile.Close();

    // Copies dropped on another thread; the mapping goes with the last text.
    QList<Utf8Text> copies = texts;
    texts.clear();
    QCOMPARE(MappedFile::LiveCount(), livingBefore + 1);
    std::thread dropper([&copies] { copies.clear(); });
    dropper.join();
    QCOMPARE(MappedFile::LiveCount(), livingBefore);
}

void TestTextsInFile::fileCutUnderItsTexts()
{
    QTemporaryDir folder;
    // Texts on several pages, the last near the end of the file.
    QByteArray bytes = kBefore;
    QList<qsizetype> offsets;
    for (int i = 0; i < 6; ++i) {
        offsets.append(bytes.size());
        bytes += "a text of the file that is cut";
        bytes += QByteArray(5000, 'z');
    }
    const QString path = WriteFile(folder, QStringLiteral("db"), bytes);
    QVERIFY(gDatabaseFile.Open(path));
    QList<Utf8Text> texts;
    for (qsizetype offset : std::as_const(offsets)) {
        texts.append(ColumnBytesToUtf8Text(
            QByteArrayView(reinterpret_cast<const char*>(gDatabaseFile.Data()) + offset, 30),
            LineBreaks::Keep));
        QVERIFY(texts.last().isInFile());
    }
    const uint8_t* mapped = gDatabaseFile.Data();
    const qint64 size = gDatabaseFile.Size();

    // Cut while the reader still has it open, then read where it was.
    QVERIFY(QFile::resize(path, 100));
    QCOMPARE(mapped[size - 1], uint8_t(0));
    gDatabaseFile.Close();
    QCOMPARE(texts.first().toString(), QStringLiteral("a text of the file that is cut"));
    for (qsizetype i = 1; i < texts.size(); ++i)
        QCOMPARE(texts[i].utf8(), QByteArrayView(QByteArray(30, '\0')));

    // Cut to nothing after the reader let go: every text reads as zeros.
    QVERIFY(QFile::resize(path, 0));
    for (const Utf8Text& text : std::as_const(texts))
        QCOMPARE(text.utf8(), QByteArrayView(QByteArray(30, '\0')));
}

void TestTextsInFile::otherBusErrorsStillStop()
{
    QTemporaryDir folder;
    const QString path = WriteFile(folder, QStringLiteral("db"), QByteArray(3 * 4096, 'x'));
    // Sets up the handler of cut mappings, as a scan does.
    QVERIFY(gDatabaseFile.Open(path));
    gDatabaseFile.Close();

    // A mapping of our own, not guarded: a read past the end of the cut file
    // ends the child as it would without the handler (the test library's
    // report of the child's bus error shows in the output).
    qInfo("A child process reads past the end of a cut file; its crash report is expected.");
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR);
        void* data = ::mmap(nullptr, 3 * 4096, PROT_READ, MAP_SHARED, descriptor, 0);
        if (descriptor < 0 || data == MAP_FAILED || ::ftruncate(descriptor, 0) != 0)
            _exit(2);
        const volatile uint8_t byte = static_cast<const volatile uint8_t*>(data)[2 * 4096];
        _exit(byte == 0 ? 0 : 3);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Stopped by the signal, or by the address sanitizer's report of it.
    QVERIFY2(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0 &&
                                     WEXITSTATUS(status) != 2 && WEXITSTATUS(status) != 3),
             qPrintable(QStringLiteral("status %1").arg(status)));
}

QTEST_GUILESS_MAIN(TestTextsInFile)
#include "tst_textsinfile.moc"
