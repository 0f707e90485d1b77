// The record preview: the frame of every preview and the stepped run of a
// long transcript.
#include "results/RecordPreview.h"

#include "dbreader/ResultListsGeneration.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "results/PreviewPictures.h"

#include <QElapsedTimer>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

RecordPreviewRun::RecordPreviewRun(QTextEdit* pane, std::unique_ptr<PreviewSteps> steps)
    : QObject(pane), pane(pane), document(pane->document()), steps(std::move(steps)),
      generation(gResultListsGeneration.load())
{
}

namespace {

// Frees the documents `pane` showed before, unless a transcript is being
// written: freeing a long transcript's document takes about as long as
// clearing it, and is put off until the pane is idle.
void FreeOldDocuments(QTextEdit* pane)
{
    if (!pane || RecordPreviewRun::Running(pane))
        return;
    for (QTextDocument* old :
         pane->findChildren<QTextDocument*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (old != pane->document())
            old->deleteLater();
    }
}

} // namespace

void ClearPreviewPane(QTextEdit* pane)
{
    RecordPreviewRun::CancelAll(pane);
    QTextDocument* old = pane->document();
    // The editor deletes the document it made itself; one of ours stays a
    // child of the pane until it is freed.
    if (old->parent() == pane && old->isEmpty())
        return;
    auto* fresh = new QTextDocument(pane);
    fresh->setDefaultFont(old->defaultFont());
    fresh->setDefaultTextOption(old->defaultTextOption());
    fresh->setDocumentMargin(old->documentMargin());
    fresh->setUndoRedoEnabled(old->isUndoRedoEnabled());
    pane->setDocument(fresh);
    // Freed once the pane has nothing more to write (a preview that follows
    // writes its transcript first).
    QTimer::singleShot(0, pane, [pane] { FreeOldDocuments(pane); });
}

void RecordPreviewRun::CancelAll(QTextEdit* pane)
{
    for (RecordPreviewRun* run :
         pane->findChildren<RecordPreviewRun*>(QString(), Qt::FindDirectChildrenOnly)) {
        run->steps.reset();
        run->deleteLater();
        run->setParent(nullptr);
    }
}

bool RecordPreviewRun::Running(QTextEdit* pane)
{
    const auto runs = pane->findChildren<RecordPreviewRun*>(QString(), Qt::FindDirectChildrenOnly);
    return std::any_of(runs.cbegin(), runs.cend(),
                       [](const RecordPreviewRun* run) { return run->steps != nullptr; });
}

bool RecordPreviewRun::Step()
{
    const bool untouched = pane && document && pane->document() == document &&
                           (documentSize == 0 || document->characterCount() == documentSize);
    if (!steps || !untouched || generation != gResultListsGeneration.load()) {
        steps.reset();
        emit Finished();
        deleteLater();
        return false;
    }
    PreviewWriter writer(document);
    writer.Cursor().beginEditBlock();
    QElapsedTimer spent;
    spent.start();
    bool more = true;
    for (int written = 0; more && written < kPreviewMessagesPerStep &&
                          (written == 0 || spent.elapsed() < kPreviewStepBudgetMs);
         written += kPreviewMessagesPerChunk)
        more = steps->Next(writer, kPreviewMessagesPerChunk);
    writer.Cursor().endEditBlock();
    documentSize = document->characterCount();
    if (!more) {
        steps.reset();
        emit Finished();
        deleteLater();
        FreeOldDocuments(pane);
        return false;
    }
    ScheduleNext();
    return true;
}

void RecordPreviewRun::ScheduleNext()
{
    QTimer::singleShot(0, this, [this] { Step(); });
}

void QScanIPhoneRecovery::ShowRecordPreview(QTreeWidgetItem* row, int column)
{
    QTextEdit* pane = textEditPreview;
    ClearPreviewPane(pane);
    // The record is shown, not edited nor selected: no text interaction, and
    // no undo record of what is written (it would double a transcript's memory).
    pane->setTextInteractionFlags(Qt::NoTextInteraction);
    pane->setUndoRedoEnabled(false);
    PreviewPictures* pictures =
        pane->findChild<PreviewPictures*>(QString(), Qt::FindDirectChildrenOnly);
    if (!pictures)
        pictures = new PreviewPictures(pane);
    pictures->Attach();

    if (!row) {
        RefreshCategoryCounts(row, column);
        return;
    }
    const QStringList texts = PreviewRowTexts(row);
    const auto shown = [](const QTreeWidget* list) { return list && !list->isHidden(); };
    const PreviewFormats formats = MakePreviewFormats();
    PreviewWriter writer(pane->document());
    writer.Cursor().beginEditBlock();
    std::unique_ptr<PreviewSteps> steps;
    if (texts.value(8) == QLatin1String("4") && shown(treeWidgetContacts)) {
        WriteContactCard(texts, writer);
    } else if (texts.value(5) == QLatin1String("6") && shown(treeWidgetMessages)) {
        steps = StartMessageTranscript(texts, writer, formats);
    } else if (texts.value(5) == QLatin1String("10") && shown(treeWidgetNotes)) {
        WriteNoteSheet(texts, writer);
    } else if ((texts.value(9) == QLatin1String("12") && shown(treeWidgetReminders)) ||
               (texts.value(12) == QLatin1String("11") && shown(treeWidgetCalendar))) {
        WriteReminderOrEventSheet(texts, writer);
    } else if (texts.value(5) == QLatin1String("8") && shown(treeWidgetWhatsApp)) {
        steps = StartWhatsAppTranscript(texts, writer);
    }
    writer.Cursor().endEditBlock();
    // The card or sheet is top down; so is the start of a transcript.
    pane->moveCursor(QTextCursor::Start);

    RecordPreviewRun* run = steps ? new RecordPreviewRun(pane, std::move(steps)) : nullptr;
    if (run)
        run->Step();
    RefreshCategoryCounts(row, column);
}
