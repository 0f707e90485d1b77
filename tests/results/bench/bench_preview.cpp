// The preview pane benchmark: not a timed test. Builds result lists in memory
// (messages in conversations, photo attachments written as small JPEG files,
// a WhatsApp chat, old-store notes), shows the longest conversation and chat
// in a recovery window's pane and prints:
//   - the time until the preview call returns (the first step is written),
//   - the longest event-loop step while the rest is written, and the whole,
//   - the same conversation written in one edit block, for comparison (at
//     most its first kOneEditBlockMessages messages),
//   - memory after scrolling the pane to the end (the pictures decoded for
//     display are held in a bounded cache), and the cache's bytes,
//   - the slowest of a few clicks among the notes.
// CTest runs it once small so that it keeps building and working; run it by
// hand for the figures:
//   QT_QPA_PLATFORM=offscreen bench_preview 200000 40000 100000 10000
// (messages in all, photos, messages of the long conversation and chat, notes).
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "dbreader/ResultLists.h"
#include "dbreader/ResultListsGeneration.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/Quandrel.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "results/PreviewPictures.h"
#include "results/PreviewSections.h"
#include "results/RecordPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

namespace {

// The most messages written in one edit block for the comparison.
constexpr int kOneEditBlockMessages = 10000;

double ResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

QStringList WritePhotos(const QString& folder, int count)
{
    QImage image(64, 48, QImage::Format_RGB32);
    QStringList paths;
    for (int index = 0; index < count; ++index) {
        image.fill(QColor::fromHsv(index % 360, 200, 200));
        const QString path = folder + QStringLiteral("/photo%1.jpg").arg(index);
        image.save(path, "JPG", 60);
        paths << path;
    }
    return paths;
}

void MakeMessages(int total, int longest, const QStringList& photos)
{
    int attachmentRowId = 1;
    int written = 0;
    int serial = 1;
    while (written < total) {
        StructConversation* chat = AppendNode(gChatList, gChatListTail);
        chat->handleRowId = serial;
        chat->identifier = QStringLiteral("+1555%1").arg(serial, 7, 10, QLatin1Char('0'));
        chat->recordNumber = serial++;
        const int count = std::min(total - written, written == 0 ? longest : 1000);
        chat->messages.reserve(count);
        for (int index = 0; index < count; ++index) {
            StructMessage message;
            message.ROWID = attachmentRowId++;
            message.text =
                QStringLiteral("Message %1 of a long conversation, with a few words").arg(index);
            message.date =
                QStringLiteral("01-02-2016 10:%1:00").arg(index % 60, 2, 10, QLatin1Char('0'));
            message.is_from_me = index % 2;
            message.is_sent = 1;
            if (index % 10 == 0 && !photos.isEmpty()) {
                message.hasAttachment = true;
                message.attachmentDomainPath =
                    QStringLiteral("MediaDomain-Library/SMS/Attachments/IMG_%1.JPG").arg(index);
                StructAttachment* attachment = AppendNode(gAttachmentList, gAttachmentListTail);
                attachment->message_id = message.ROWID;
                attachment->filePath = photos.at((written + index) / 10 % photos.size());
            }
            chat->messages.append(message);
        }
        written += count;
    }
}

void MakeWhatsAppChat(int count, const QStringList& photos)
{
    StructWhatsAppChat* chat = AppendNode(gWhatsAppChatList, gWhatsAppChatListTail);
    chat->recordNumber = 1;
    chat->ZPARTNERNAME = QStringLiteral("Long chat");
    for (int index = 0; index < count; ++index) {
        ZWAMESSAGE* message = AppendNode(gWAMessageList, gWAMessageListTail);
        message->ZISFROMME = index % 2;
        message->ZMESSAGEDATE = QStringLiteral("01-02-2016 10:00:00");
        chat->messages.push_back(WhatsAppChatMessage{message, nullptr});
        if (index % 10 == 0 && !photos.isEmpty()) {
            message->ZMESSAGETYPE = 1;
            auto media = std::make_unique<WhatsAppMedia>();
            media->mediaPath = photos.at(index / 10 % photos.size());
            media->mediaTitle = QStringLiteral("caption %1").arg(index);
            chat->messages.back().media = std::move(media);
        } else {
            message->ZTEXT = QStringLiteral("WhatsApp line %1 with some words in it").arg(index);
        }
    }
}

void MakeNotes(int count)
{
    for (int index = 0; index < count; ++index) {
        ZNOTE* note = AppendNode(gNoteList, gNoteListTail);
        note->Z_PK = index + 1;
        note->ZTITLE = QStringLiteral("Note %1").arg(index);
        note->recordNumber = index + 1;
        ZNOTEBODY* body = AppendNode(gNoteBodyList, gNoteBodyListTail);
        body->ZOWNER = note->Z_PK;
        body->ZCONTENT = QStringLiteral("<div>Note %1</div><div>body line one</div><div>body line "
                                        "two &amp; three</div>")
                             .arg(index);
        body->recordNumber = count + index + 1;
    }
}

struct StepFigures
{
    qint64 firstMs = 0;
    qint64 longestStepMs = 0;
    qint64 wholeMs = 0;
};

// Previews `row` of `list` and runs the event loop until the transcript is
// whole, measuring the gaps between the turns of the loop.
StepFigures MeasurePreview(QScanIPhoneRecovery& window, QTreeWidget* list, QTreeWidgetItem* row)
{
    StepFigures figures;
    for (QTreeWidget* other :
         {window.treeWidgetMessages, window.treeWidgetWhatsApp, window.treeWidgetNotes})
        other->setVisible(other == list);
    QElapsedTimer whole;
    whole.start();
    window.ShowRecordPreview(row, 1);
    figures.firstMs = whole.elapsed();
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        figures.longestStepMs = std::max(figures.longestStepMs, sinceTurn.elapsed());
        sinceTurn.restart();
    });
    ticker.start();
    while (RecordPreviewRun::Running(window.textEditPreview))
        QApplication::processEvents(QEventLoop::AllEvents);
    ticker.stop();
    figures.wholeMs = whole.elapsed();
    return figures;
}

// Scrolls the pane from top to bottom a page at a time, painting each page
// and letting its pictures arrive.
void ScrollToEnd(QTextEdit* pane)
{
    QScrollBar* bar = pane->verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
        bar->setValue(value);
        pane->viewport()->repaint();
        QApplication::processEvents();
    }
    auto* pictures = pane->findChild<PreviewPictures*>();
    QElapsedTimer waited;
    waited.start();
    while (pictures && pictures->PendingCount() > 0 && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int totalMessages = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int photoCount = argc > 2 ? std::atoi(argv[2]) : 40000;
    const int longest = argc > 3 ? std::atoi(argv[3]) : 100000;
    const int noteCount = argc > 4 ? std::atoi(argv[4]) : 10000;

    QTemporaryDir work;
    InitWorkFolderPaths(work.path() + QStringLiteral("/AppData/"));
    Quandrel::setSingleton(new Quandrel(new FakeDeviceBackend));
    MainWindow home;
    gMainWindow = &home;

    QElapsedTimer made;
    made.start();
    const QStringList photos = WritePhotos(work.path(), photoCount);
    MakeMessages(totalMessages, longest, photos);
    MakeWhatsAppChat(longest, photos);
    MakeNotes(noteCount);
    ++gResultListsGeneration;
    std::printf("data: %d messages (longest conversation %d), %d photos, WhatsApp chat %d, "
                "%d notes, made in %.1f s\n",
                totalMessages, longest, photoCount, longest, noteCount, made.elapsed() / 1000.0);

    QScanIPhoneRecovery window(nullptr, 1);
    window.resize(1200, 800);
    window.show();
    // The pane lies in the result page, a window of its own: shown, it lays
    // out and paints what it holds.
    window.resultPage->show();
    window.resultPage->frame->show();
    window.textEditPreview->show();
    window.FillRecordList(QStringLiteral("Messages"));
    window.FillRecordList(QStringLiteral("WhatsApp"));
    window.FillRecordList(QStringLiteral("Notes"));
    QApplication::processEvents();

    QTreeWidgetItem* longRow = nullptr;
    for (int index = 0; index < window.treeWidgetMessages->topLevelItemCount(); ++index) {
        if (window.treeWidgetMessages->topLevelItem(index)->text(4) == QLatin1String("1"))
            longRow = window.treeWidgetMessages->topLevelItem(index);
    }
    const double memoryBefore = ResidentMegabytes();
    const StepFigures messages = MeasurePreview(window, window.treeWidgetMessages, longRow);
    std::printf("messages transcript (%d): first step shown after %lld ms, longest event-loop "
                "step %lld ms, whole %.2f s\n",
                longest, messages.firstMs, messages.longestStepMs, messages.wholeMs / 1000.0);
    ScrollToEnd(window.textEditPreview);
    auto* pictures = window.textEditPreview->findChild<PreviewPictures*>();
    std::printf("  after scrolling to the end: resident %.0f MB (%.0f MB before the preview), "
                "decoded pictures held %.1f MB\n",
                ResidentMegabytes(), memoryBefore,
                pictures ? pictures->HeldBytes() / 1048576.0 : 0.0);

    // The next preview begins by emptying the pane: measured apart, as the
    // preview does it (a new document) and as clearing the document would.
    QElapsedTimer clearing;
    clearing.start();
    ClearPreviewPane(window.textEditPreview);
    std::printf("  emptying the pane of that transcript: %lld ms\n", clearing.elapsed());
    const StepFigures whatsApp = MeasurePreview(window, window.treeWidgetWhatsApp,
                                                window.treeWidgetWhatsApp->topLevelItem(0));
    std::printf("WhatsApp transcript (%d): first step shown after %lld ms, longest event-loop "
                "step %lld ms, whole %.2f s\n",
                longest, whatsApp.firstMs, whatsApp.longestStepMs, whatsApp.wholeMs / 1000.0);
    ScrollToEnd(window.textEditPreview);
    std::printf("  after scrolling to the end: resident %.0f MB, decoded pictures held %.1f MB\n",
                ResidentMegabytes(), pictures ? pictures->HeldBytes() / 1048576.0 : 0.0);

    // For comparison: the same conversation written in one edit block, as a
    // preview that writes everything before it returns would. Capped: the
    // toolkit's layout of one block grows faster than the messages (a whole
    // 100,000-message conversation took over ten minutes), and the point is
    // made long before.
    {
        const int written = std::min(longest, kOneEditBlockMessages);
        ClearPreviewPane(window.textEditPreview);
        const QStringList row = PreviewRowTexts(longRow);
        QElapsedTimer once;
        once.start();
        PreviewWriter writer(window.textEditPreview->document());
        writer.Cursor().beginEditBlock();
        auto steps = StartMessageTranscript(row, writer, MakePreviewFormats());
        if (steps)
            steps->Next(writer, written);
        writer.Cursor().endEditBlock();
        QApplication::processEvents();
        std::printf("  the first %d messages of that conversation in one edit block: %.2f s "
                    "without a turn of the event loop\n",
                    written, once.elapsed() / 1000.0);
        ClearPreviewPane(window.textEditPreview);
    }

    qint64 slowestNote = 0;
    QTreeWidget* notes = window.treeWidgetNotes;
    for (int index : {0, notes->topLevelItemCount() / 2, notes->topLevelItemCount() - 1}) {
        const StepFigures click = MeasurePreview(window, notes, notes->topLevelItem(index));
        slowestNote = std::max(slowestNote, click.wholeMs);
    }
    std::printf("notes (%d): slowest of three clicks %lld ms\n", noteCount, slowestNote);
    window.EndRunningJobs();
    return 0;
}
