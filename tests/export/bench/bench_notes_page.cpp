// The Notes page benchmark: not a timed test. Saves N iOS 9 notes, all
// checked, each with a line of text and two picture parts whose files lie
// in a backup folder, as the Notes page with the pictures copied beside it,
// and prints the time, the longest gap between event-loop turns and the
// memory growth; then the time to find the parts' files through the index
// and, for comparison, by walking the attachment list for every part. CTest
// runs it once small; run it by hand for the figures (bench_notes_page 20000).
#include "BenchFigures.h"
#include "dbreader/ResultLists.h"
#include "export/NotesPage.h"
#include "export/SaveRunContext.h"
#include "export/window/NotesPageSave.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {
void AddPart(ZNOTEIOS9* note, const QString& type, const QString& text)
{
    StructNotePart& part = note->parts.emplace_back();
    part.partType = type;
    part.partText = text;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int notes = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    QTemporaryDir backup;
    QTemporaryDir dated;

    // Two pictures per note, each its own small file, as the backup holds them.
    const QByteArray picture(512, 'p');
    QTreeWidget list;
    list.setColumnCount(7);
    QList<QTreeWidgetItem*> rows;
    for (int index = 0; index < notes; ++index) {
        ZNOTEIOS9* note = AppendNode(gNoteDataIOS9List, gNoteDataIOS9ListTail);
        note->recordNumber = index + 1;
        note->noteText = QStringLiteral("Note %1").arg(index);
        note->modificationDate = QStringLiteral("03-14-2016 09:05:07");
        note->DeletedFlag = index % 5 == 0;
        AddPart(note, QStringLiteral("Text"), QStringLiteral("Line of note %1 & more").arg(index));
        for (const char* side : {"A", "B"}) {
            const QString identifier = QStringLiteral("%1-%2")
                                           .arg(index, 8, 16, QLatin1Char('0'))
                                           .arg(QLatin1String(side));
            AddPart(note, QStringLiteral("Image"), identifier);
            StructNotesAttachmentIOS9 attachment;
            attachment.fileName = identifier + QStringLiteral(".jpg");
            attachment.filePath = backup.filePath(identifier.toUpper() + QStringLiteral("0FF1CE"));
            QFile file(attachment.filePath);
            if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size())
                return 2;
            gNoteAttachmentsIOS9.append(attachment);
        }
        auto* row =
            new QTreeWidgetItem({note->DeletedFlag ? QStringLiteral("Y") : QStringLiteral("N"),
                                 note->noteText, note->modificationDate, QString(),
                                 QString::number(note->recordNumber), QStringLiteral("10")});
        row->setCheckState(1, Qt::Checked);
        rows.append(row);
    }
    list.addTopLevelItems(rows);

    EventsOnlyProgress progress;
    SaveRunContext run(dated.path() + QLatin1Char('/'), progress, [] { return false; });
    const RunFigures figures =
        MeasureRun([&] { WriteNotesPage(run, &list, QStringLiteral("Bench")); });
    const int copies =
        QDir(dated.filePath(QStringLiteral("Notes/Images"))).entryList(QDir::Files).size() - 5;
    std::printf("Notes page of %d notes with %d picture parts\n", notes, 2 * notes);
    std::printf("%.2f s, longest event-loop gap %lld ms, memory growth %.1f MB, %d pictures "
                "copied, page %.1f MB\n",
                figures.seconds, static_cast<long long>(figures.longestGapMs), figures.growthMB,
                copies,
                QFileInfo(dated.filePath(QStringLiteral("Notes/Notes.html"))).size() / 1048576.0);

    // The look-up of every picture part's files, through the index and, for
    // comparison, by walking the attachment list for each part (on a sample
    // of parts, scaled to all of them).
    QStringList identifiers;
    for (const StructNotesAttachmentIOS9& attachment : gNoteAttachmentsIOS9)
        identifiers.append(attachment.fileName.section(QLatin1Char('.'), 0, 0));
    QElapsedTimer lookup;
    lookup.start();
    const NoteAttachmentPrefixIndex index(gNoteAttachmentsIOS9);
    qsizetype found = 0;
    for (const QString& identifier : identifiers)
        found += index.Matching(identifier).size();
    const double indexSeconds = lookup.nsecsElapsed() / 1e9;
    const qsizetype sample = qMin<qsizetype>(identifiers.size(), 500);
    lookup.restart();
    qsizetype walked = 0;
    for (qsizetype part = 0; part < sample; ++part) {
        for (const StructNotesAttachmentIOS9& attachment : gNoteAttachmentsIOS9)
            walked += attachment.fileName.startsWith(identifiers.at(part), Qt::CaseInsensitive);
    }
    const double walkSeconds =
        lookup.nsecsElapsed() / 1e9 * identifiers.size() / qMax<qsizetype>(sample, 1);
    std::printf("finding the files of %lld parts: index %.3f s (%lld found), walking the list "
                "%.1f s (sampled on %lld parts, %lld found)\n",
                static_cast<long long>(identifiers.size()), indexSeconds,
                static_cast<long long>(found), walkSeconds, static_cast<long long>(sample),
                static_cast<long long>(walked));
    ClearResultLists();
    return copies == 2 * notes && run.Report().NotSaved().isEmpty() ? 0 : 1;
}
