// The record page benchmark: not a timed test. Saves a Call History list of
// N rows, all checked, as its page and prints the time, the longest gap
// between event-loop turns and the memory growth while the page is written;
// then, for comparison, the same page composed whole in memory first.
// CTest runs it once small; run it by hand for the figures
// (bench_record_pages 200000).
#include "BenchFigures.h"
#include "export/HtmlPage.h"
#include "export/RecordPageSave.h"
#include "export/SaveRunContext.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {
void Print(const char* what, const RunFigures& figures, qint64 pageBytes)
{
    std::printf("%s: %.2f s, longest event-loop gap %lld ms, memory growth %.1f MB, page %.1f MB\n",
                what, figures.seconds, static_cast<long long>(figures.longestGapMs),
                figures.growthMB, pageBytes / 1048576.0);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int calls = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    QTemporaryDir dated;

    QTreeWidget list;
    list.setColumnCount(9);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(calls);
    for (int index = 0; index < calls; ++index) {
        auto* row = new QTreeWidgetItem(
            {index % 7 == 0 ? QStringLiteral("Y") : QStringLiteral("N"),
             QStringLiteral("Caller %1").arg(index),
             QStringLiteral("+1 555 %1").arg(index, 7, 10, QLatin1Char('0')),
             QStringLiteral("03-14-2016 09:%1:07").arg(index % 60, 2, 10, QLatin1Char('0')),
             QStringLiteral("Incoming"),
             QStringLiteral("00:%1").arg(index % 60, 2, 10, QLatin1Char('0')),
             QString::number(index + 1), QStringLiteral("5"), QString()});
        row->setCheckState(1, Qt::Checked);
        rows.append(row);
    }
    list.addTopLevelItems(rows);

    EventsOnlyProgress progress;
    SaveRunContext run(dated.path() + QLatin1Char('/'), progress, [] { return false; });
    RecordTableSave save;
    save.style = &CallHistoryPageStyle();
    save.list = &list;
    save.saveName = QStringLiteral("Bench");
    const RunFigures figures = MeasureRun([&] { SaveRecordTable(run, save); });
    std::printf("Call History page of %d rows\n", calls);
    Print("written in blocks", figures,
          QFileInfo(dated.filePath(QStringLiteral("Call History/Callhistory.html"))).size());

    // For comparison, the page composed whole in memory and written at once,
    // without events, as the save first wrote its pages.
    const RunFigures whole = MeasureRun([&] {
        QString page = RecordPageStart(CallHistoryPageStyle(), save.saveName);
        QStringList texts;
        for (int index = 0; index < list.topLevelItemCount(); ++index) {
            QTreeWidgetItem* row = list.topLevelItem(index);
            texts.clear();
            for (const RecordPageColumn& column : CallHistoryPageStyle().columns)
                texts.append(row->text(column.listColumn));
            page +=
                RecordPageRow(CallHistoryPageStyle(), texts, row->text(0) == QLatin1String("Y"));
        }
        page += kRecordPageEnd;
        WritePageFile(dated.filePath(QStringLiteral("whole.html")), page,
                      PageEncoding::Windows1252);
    });
    Print("composed whole", whole, QFileInfo(dated.filePath(QStringLiteral("whole.html"))).size());
    if (!run.Report().NotSaved().isEmpty())
        std::fprintf(stderr, "not saved: %s\n", qPrintable(run.Report().NotSaved().first().reason));
    return run.Report().NotSaved().isEmpty() ? 0 : 1;
}
