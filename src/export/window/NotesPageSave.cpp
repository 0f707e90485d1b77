// The Notes page of a save: the gathering of the checked notes and the page.
#include "export/window/NotesPageSave.h"

#include "app/state/AppState.h"
#include "dbreader/PartlyRecovered.h"
#include "dbreader/ResultLists.h"
#include "export/ExportFiles.h"
#include "export/HtmlPage.h"
#include "export/NotesPage.h"
#include "export/PageFileWriter.h"
#include "export/PageFolder.h"
#include "export/SaveRunContext.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/NoteAttachments.h"
#include "results/NoteBodyChoice.h"
#include "results/NoteBodyFormatting.h"
#include "results/RecordRows.h"

#include <QHash>
#include <QTreeWidget>
#include <QUrl>

namespace {
// The notes list keeps the record's number in this column.
constexpr int kNoteNumberColumn = 4;
const QString kPageName = QStringLiteral("Notes/Notes.html");

QString SavingLabel()
{
    return QStringLiteral("Saving Notes...");
}

// The records behind the list's numbers, found in one pass over each list.
struct NoteRecordIndex
{
    QHash<QString, const ZNOTE*> notes;
    NoteBodyChoice bodies;
    QHash<QString, const ZNOTEBODY*> deletedBodies;
    QHash<QString, const ZNOTEIOS9*> notesIos9;

    NoteRecordIndex()
    {
        for (const ZNOTE* note = gNoteList; note; note = note->next)
            notes.insert(QString::number(note->recordNumber), note);
        for (const ZNOTEBODY* body = gNoteBodyList; body; body = body->next) {
            if (body->DeletedFlag && !body->ZCONTENT.isEmpty())
                deletedBodies.insert(QString::number(body->recordNumber), body);
        }
        for (const ZNOTEIOS9* note = gNoteDataIOS9List; note; note = note->next) {
            const QString number = QString::number(note->recordNumber);
            if (!notesIos9.contains(number))
                notesIos9.insert(number, note);
        }
    }
};

// Copies `source` into the run's folder `folder` as `wantedName`; the name
// the copy got, or an empty text when it could not be copied.
QString CopyIntoFolder(SaveRunContext& run, const QString& folder, const QString& source,
                       const QString& wantedName)
{
    if (folder.isEmpty() || source.isEmpty())
        return {};
    QString savedAs;
    if (run.SaveFile(folder, source, wantedName, SavingLabel(), wantedName, &savedAs) !=
        CopyStatus::Copied)
        return {};
    return savedAs;
}

// The page form of an old-store body, its pictures copied into the folder.
QString PageFormOf(SaveRunContext& run, const QString& content, const QString& imagesFolder,
                   const NoteAttachmentIndex& attachments)
{
    return FormatNoteBody(content, NoteBodyForm::Page, [&](const QString& contentId) {
        const QString domainPath = attachments.Find(contentId);
        const QString source = NotePictureSource(domainPath);
        const QString saved =
            CopyIntoFolder(run, imagesFolder, source, domainPath.section(QLatin1Char('/'), -1));
        if (saved.isEmpty())
            return QString();
        return QStringLiteral("Images/") + QString::fromLatin1(QUrl::toPercentEncoding(saved));
    });
}

// What a note body cut where its overflow pages were lost ends with.
QString PartlyRecoveredHtml(bool partlyRecovered)
{
    return partlyRecovered ? QStringLiteral("<br>") + HtmlEscape(PartlyRecoveredLabel())
                           : QString();
}

// The cell content of an iOS 9 note's parts, its attachments copied.
QString PartsHtml(SaveRunContext& run, const ZNOTEIOS9& note, const QString& imagesFolder,
                  const NoteAttachmentPrefixIndex& attachments)
{
    if (note.locked)
        return NoteTextPartHtml(LockedNoteText());
    QString html;
    for (const StructNotePart& part : note.parts) {
        if (PartTypeIs(part, QLatin1StringView("Text"))) {
            html += NoteTextPartHtml(part.partText);
            continue;
        }
        const QString extension = NoteAttachmentExtension(part.partType);
        if (extension.isEmpty())
            continue;
        // Only a picture that was saved beside the page is shown: a part no
        // attachment matches, or one whose copy failed (the save reports it),
        // would otherwise link a file the folder does not hold.
        QString savedName;
        for (int position : attachments.Matching(part.partText)) {
            const StructNotesAttachmentIOS9& attachment = gNoteAttachmentsIOS9.at(position);
            const QString wanted = NoteAttachmentSavedName(
                attachment.filePath.section(QLatin1Char('/'), -1), attachment.extension, extension);
            const QString saved =
                CopyIntoFolder(run, imagesFolder, ResolveBackupSource(attachment.filePath), wanted);
            if (!saved.isEmpty())
                savedName = saved;
        }
        if (!savedName.isEmpty())
            html += NotePictureHtml(savedName);
    }
    return html;
}
} // namespace

void CollectCheckedNotes(SaveRunContext& run, QTreeWidget* list, const QString& imagesFolder)
{
    gNotesCollected = true;
    gCheckedNoteTexts.clear();
    gCheckedNotesIOS9.clear();
    // The look-ups are built in one go each; events run before and after.
    run.LetEventsRun();
    const NoteRecordIndex records;
    run.KeepResponsive();
    const NoteAttachmentIndex attachments;
    run.KeepResponsive();
    const int rowCount = list ? list->topLevelItemCount() : 0;
    for (int index = 0; index < rowCount; ++index) {
        run.KeepResponsive();
        QTreeWidgetItem* row = list->topLevelItem(index);
        if (row->checkState(1) != Qt::Checked || row->isHidden())
            continue;
        const QString number = row->text(kNoteNumberColumn);
        if (const ZNOTE* note = records.notes.value(number)) {
            const ZNOTEBODY* body = records.bodies.Of(*note);
            const QString content = body ? body->ZCONTENT : QString();
            const QString formatted = PageFormOf(run, content, imagesFolder, attachments);
            const QString cutContent = StripHtmlFromText(NoteFirstLine(content));
            const QString ownTitle = StripHtmlFromText(note->ZTITLE);
            QString noteText = formatted;
            // A deleted note whose body is gone shows its title (or the first
            // line of what is left) as plain text.
            if (note->DeletedFlag && formatted.isEmpty())
                noteText = HtmlEscape(ownTitle.isEmpty() ? cutContent : ownTitle);
            gCheckedNoteTexts << (formatted.isEmpty() ? ownTitle : cutContent)
                              << note->ZCREATIONDATE << noteText
                              << (note->DeletedFlag ? QStringLiteral("Y") : QStringLiteral("N"));
        } else if (const ZNOTEBODY* body = records.deletedBodies.value(number)) {
            gCheckedNoteTexts << StripHtmlFromText(body->ZCONTENT) << QString()
                              << PageFormOf(run, body->ZCONTENT, imagesFolder, attachments) +
                                     PartlyRecoveredHtml(body->partlyRecovered)
                              << QStringLiteral("Y");
        } else if (const ZNOTEIOS9* note = records.notesIos9.value(number)) {
            gCheckedNotesIOS9.append(*note);
        }
    }
}

void WriteNotesPage(SaveRunContext& run, QTreeWidget* list, const QString& saveName)
{
    const RecordPageStyle& style = NotesPageStyle();
    const QString folder = PreparePageFolder(run, QLatin1String(style.folder), style.icons);
    const QString imagesFolder =
        folder.isEmpty() ? QString() : run.MakeFolderIn(folder, {QStringLiteral("Images")});
    CollectCheckedNotes(run, list, imagesFolder);
    struct ClearCollected
    {
        ~ClearCollected() { gNotesCollected = false; }
    } clearCollected;
    if (folder.isEmpty())
        return;
    PageFileWriter page(folder + QLatin1String(style.fileName), PageEncoding::Windows1252);
    if (!page.Open()) {
        run.Report().AddNotSaved(kPageName, page.Problem());
        return;
    }
    page.Append(RecordPageStart(style, saveName));
    bool stopped = false;
    for (qsizetype index = 0; index + 3 < gCheckedNoteTexts.size() && !stopped; index += 4) {
        run.KeepResponsive();
        page.Append(OldStoreNoteRow(gCheckedNoteTexts.at(index), gCheckedNoteTexts.at(index + 1),
                                    gCheckedNoteTexts.at(index + 2),
                                    gCheckedNoteTexts.at(index + 3) == QLatin1String("Y")));
        stopped = run.StopRequested();
    }
    run.LetEventsRun();
    const NoteAttachmentPrefixIndex attachments(gNoteAttachmentsIOS9);
    for (qsizetype index = 0; index < gCheckedNotesIOS9.size() && !stopped; ++index) {
        run.KeepResponsive();
        const ZNOTEIOS9& note = gCheckedNotesIOS9.at(index);
        page.Append(NoteIos9Row(note.noteText, note.modificationDate,
                                PartsHtml(run, note, imagesFolder, attachments) +
                                    PartlyRecoveredHtml(note.partlyRecovered),
                                note.DeletedFlag));
        stopped = run.StopRequested();
    }
    page.Append(kRecordPageEnd);
    if (!page.Finish())
        run.Report().AddNotSaved(kPageName, page.Problem());
}
