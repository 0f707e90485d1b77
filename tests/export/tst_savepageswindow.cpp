// The record pages saved through the recovery window over the results of a
// scan of the generated backup: the pages follow the lists as shown (checks,
// filters, sort order), the voice memos' recordings are copied byte for byte
// from a plain, an encrypted (its decrypted copy) and a cloud backup, a
// missing recording and a page that cannot be written are reported while
// the save goes on.
#include "PageText.h"
#include "RecordingProgress.h"
#include "SaveWindowFixture.h"
#include "dbreader/BackupFileName.h"
#include "dbreader/RecordList.h"
#include "export/NotesPage.h"
#include "export/window/NotesPageSave.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {
// The manifest entries of the generator's recordings.
QList<QJsonObject> RecordingEntries()
{
    QFile file(GeneratedTestData() + QStringLiteral("/expected/manifest.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QJsonObject> entries;
    for (const QJsonValue& value :
         QJsonDocument::fromJson(file.readAll()).object()["entries"].toArray()) {
        if (value.toObject()["what"].toString() == "voice-memo")
            entries.append(value.toObject());
    }
    return entries;
}

// The texts of the first cell of every data row of a page, read back.
QStringList FirstCells(const QString& page)
{
    QStringList cells;
    for (const QString& row : page.split("<tr align=left>").mid(1))
        cells.append(ResolveReferences(row.section("\">", 2, 2).section("</font>", 0, 0)));
    return cells;
}

// What the row rule takes of `list`: the first-column texts of the checked,
// shown rows marked "Y", or "N" unless `deletedOnly`.
QStringList ExpectedFirstCells(QTreeWidget* list, bool deletedOnly)
{
    QStringList cells;
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = list->topLevelItem(index);
        if (row->checkState(1) != Qt::Checked || row->isHidden())
            continue;
        if (row->text(0) == "Y" || (row->text(0) == "N" && !deletedOnly))
            cells.append(row->text(1));
    }
    return cells;
}

void CheckEveryOther(QTreeWidget* list)
{
    for (int index = 0; index < list->topLevelItemCount(); index += 2)
        list->topLevelItem(index)->setCheckState(1, Qt::Unchecked);
}
} // namespace

class SavePagesWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pagesFollowTheListsAsShown();
    void recordingsAreCopied_data();
    void recordingsAreCopied();
    void missingRecordingIsReported();
    void pageThatCannotBeWrittenLeavesTheNextSaved();
    void notesPageKeepsNoMarkupOfTheNotes();
    void previewDuringTheNotesSaveStaysAPreview();
    void notesPageStopsAfterTheRowWritten();

private:
    // Adds the notes the Notes page tests save (once): a hostile old-store
    // body with a picture, and an iOS 9 note with lines and pictures.
    void AddTestNotes();
    QTreeWidgetItem* NotesRow(const QString& number) const;
    QString DeviceFolder() const { return m_home.path() + QStringLiteral("/Desktop/Phone & <Co>"); }
    QString DatedFolder() const
    {
        return DeviceFolder() + "/" + EntriesOf(DeviceFolder()).value(0);
    }
    void Fill(const QString& category) { m_window->FillRecordList(category); }

    QTemporaryDir m_work;
    QTemporaryDir m_home;
    ScannedBackupSession m_session;
    QScanIPhoneRecovery* m_window = nullptr;
    QTemporaryDir m_noteFiles;
    QString m_hostileNote;
    QString m_deletedNote;
    bool m_notesAdded = false;
};

void SavePagesWindowTest::initTestCase()
{
    QVERIFY(m_work.isValid() && m_home.isValid());
    // To look at the pages in a browser: KESTRUNE_KEEP_SAVE=1 keeps the home
    // folder the saves go to (run one test function at a time).
    if (qEnvironmentVariableIsSet("KESTRUNE_KEEP_SAVE")) {
        m_home.setAutoRemove(false);
        qInfo("saves kept in %s", qPrintable(m_home.path()));
    }
    QVERIFY(m_session.Scan(m_work.path()));
    QVERIFY(gRecordingList);
}

void SavePagesWindowTest::init()
{
    m_window = m_session.OpenWindow(m_home.path(), QStringLiteral("Phone & <Co>"));
}

void SavePagesWindowTest::cleanup()
{
    m_session.CloseWindow();
    m_window = nullptr;
    gCloudMode = false;
    gBackupEncrypted = false;
}

void SavePagesWindowTest::pagesFollowTheListsAsShown()
{
    // Call History shows deleted calls only and is sorted by name; Calendar
    // shows existing events only; half the rows of each list are unchecked.
    gShowDeletedOnly[2] = true;
    gShowExistingOnly[3] = true;
    for (const char* category : {"Call History", "Calendar", "Reminders", "Safari Bookmarks"})
        Fill(category);
    m_window->treeWidgetCallHistory->sortItems(1, Qt::DescendingOrder);
    for (QTreeWidget* list : {m_window->treeWidgetCallHistory, m_window->treeWidgetCalendar,
                              m_window->treeWidgetReminders})
        CheckEveryOther(list);
    BuildCategoryTree(m_window->resultPage->treeWidget, {{5, Qt::PartiallyChecked},
                                                         {11, Qt::Checked},
                                                         {12, Qt::PartiallyChecked},
                                                         {13, Qt::Checked},
                                                         {14, Qt::Unchecked}});
    EndBoxRecorder boxes;
    RunSave(m_window, boxes);
    QCOMPARE(boxes.texts, QStringList{"The save finished."});
    const QString dated = DatedFolder();
    QCOMPARE(EntriesOf(dated),
             (QStringList{"Calendar", "Call History", "Reminder", "Safari BookMarks"}));

    const struct
    {
        const char* page;
        QTreeWidget* list;
        bool deletedOnly;
        const char* heading;
    } pages[] = {
        {"Call History/Callhistory.html", m_window->treeWidgetCallHistory, true, " Call History"},
        {"Calendar/Calendar.html", m_window->treeWidgetCalendar, false, " Calendar"},
        {"Reminder/Reminder.html", m_window->treeWidgetReminders, false, " Reminder"},
    };
    for (const auto& page : pages) {
        const QString text = DecodeWindows1252(ReadTestFile(dated + "/" + page.page));
        QVERIFY2(text.startsWith(
                     "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                     "charset=windows-1252\"><title style=\"font-family:Lucida Sans Unicode;\">"
                     "Phone &amp; &lt;Co&gt;" +
                     QString(page.heading) + "</title></head>"),
                 page.page);
        QVERIFY(text.endsWith("</table></html>"));
        const QStringList expected = ExpectedFirstCells(page.list, page.deletedOnly);
        QVERIFY2(expected.size() >= 2, page.page);
        QCOMPARE(FirstCells(text), expected);
        // One icon per deleted row, in its first cell.
        QCOMPARE(text.count("<IMG src=Images/delete.png>"),
                 ExpectedFirstCells(page.list, true).size());
    }
    // Calendar shows existing events only: no deleted colour; Reminders
    // close no row.
    const QString calendar = DecodeWindows1252(ReadTestFile(dated + "/Calendar/Calendar.html"));
    QVERIFY(!calendar.contains("#FF6100"));
    QVERIFY(calendar.contains("<font color=\"#424242\">"));
    QVERIFY(!ReadTestFile(dated + "/Reminder/Reminder.html").contains("</tr>"));
    const QString calls = DecodeWindows1252(ReadTestFile(dated + "/Call History/Callhistory.html"));
    QVERIFY(!calls.contains("#000000\">"));
    QCOMPARE(calls.count("</tr>"), FirstCells(calls).size() + 1);

    // Every checked bookmark the list shows, in its order.
    const QString bookmarks =
        QString::fromUtf8(ReadTestFile(dated + "/Safari BookMarks/Safari BookMark.html"));
    QTreeWidget* list = m_window->treeWidgetSafariBookmarks;
    QVERIFY(list->topLevelItemCount() >= 2);
    QStringList lines = bookmarks.split('\n').filter(QRegularExpression("^<DT>"));
    QCOMPARE(lines.size(), list->topLevelItemCount());
    for (int index = 0; index < lines.size(); ++index) {
        QTreeWidgetItem* row = list->topLevelItem(index);
        QVERIFY2(ResolveReferences(lines.at(index)).contains(row->text(1)),
                 qPrintable(lines.at(index)));
        QCOMPARE(lines.at(index).contains("delete.png"), row->text(0) == "Y");
    }
    QCOMPARE(WrongModesBelow(DeviceFolder()), QStringList());
}

void SavePagesWindowTest::recordingsAreCopied_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("plain backup") << "plain";
    QTest::newRow("encrypted backup, decrypted copy") << "encrypted";
    QTest::newRow("cloud download") << "cloud";
}

void SavePagesWindowTest::recordingsAreCopied()
{
    QFETCH(QString, source);
    QTemporaryDir empty;
    QTemporaryDir decrypted;
    if (source == "encrypted") {
        // The window empties its decryption folder: it gets copies of the
        // recordings' backup files.
        for (const QJsonObject& entry : RecordingEntries()) {
            const QString file = entry["backupFile"].toString();
            QVERIFY(QFile::copy(GeneratedTestData() + "/backup/" + file, decrypted.filePath(file)));
        }
        gBackupEncrypted = true;
        gDecryptFolder = decrypted.path();
        gScanBackupFolder = empty.path();
    } else if (source == "cloud") {
        gCloudMode = true;
        gCloudBackupFolder = GeneratedTestData() + "/cloud";
        gScanBackupFolder = empty.path();
    }
    Fill("Voice Memos");
    QTreeWidget* list = m_window->treeWidgetVoiceMemos;
    QCOMPARE(list->topLevelItemCount(), 25);
    list->topLevelItem(0)->setCheckState(1, Qt::Unchecked);
    BuildCategoryTree(m_window->resultPage->treeWidget, {{14, Qt::PartiallyChecked}});
    EndBoxRecorder boxes;
    RunSave(m_window, boxes);
    QCOMPARE(boxes.texts, QStringList{"The save finished."});

    const QString folder = DatedFolder() + "/Voice Memos";
    QMap<QString, QByteArray> sums;
    for (const QJsonObject& entry : RecordingEntries())
        sums.insert(entry["relativePath"].toString().section('/', -1),
                    entry["sha1"].toString().toLatin1());
    QCOMPARE(sums.size(), 25);
    QStringList expected{"Images", "Voice Memos.html"};
    for (int index = 1; index < list->topLevelItemCount(); ++index) {
        const QString name = list->topLevelItem(index)->text(1);
        expected.append(name);
        QCOMPARE(Sha1Of(folder + "/" + name), sums.value(name));
    }
    expected.sort();
    QCOMPARE(EntriesOf(folder), expected);
    QVERIFY(EntriesOf(folder + "/Images").isEmpty());
    const QString page = DecodeWindows1252(ReadTestFile(folder + "/Voice Memos.html"));
    QCOMPARE(FirstCells(page).size(), 24);
    QVERIFY(!page.contains("</tr>"));
    QVERIFY(page.endsWith("</table></html>"));
}

void SavePagesWindowTest::missingRecordingIsReported()
{
    // The recording of one memo is not in the backup; the one after it is.
    for (ZRECORDING* memo = gRecordingList; memo; memo = memo->next) {
        if (memo->ZPATH.endsWith("m03.m4a"))
            memo->ZPATH = "/var/mobile/Media/Recordings/gone.m4a";
    }
    Fill("Voice Memos");
    BuildCategoryTree(m_window->resultPage->treeWidget, {{14, Qt::Checked}, {13, Qt::Checked}});
    EndBoxRecorder boxes;
    RunSave(m_window, boxes);
    for (ZRECORDING* memo = gRecordingList; memo; memo = memo->next) {
        if (memo->ZPATH.endsWith("gone.m4a"))
            memo->ZPATH = "/var/mobile/Media/Recordings/m03.m4a";
    }
    QCOMPARE(boxes.texts, QStringList{"The save finished, but 1 item was not saved."});
    QVERIFY(boxes.details.value(0).startsWith("gone.m4a"));
    const QString folder = DatedFolder() + "/Voice Memos";
    QCOMPARE(FirstCells(DecodeWindows1252(ReadTestFile(folder + "/Voice Memos.html"))).size(), 25);
    QCOMPARE(EntriesOf(folder).size(), 24 + 2);
    QVERIFY(QFileInfo::exists(folder + "/m04.m4a"));
    QVERIFY(QFileInfo::exists(DatedFolder() + "/Safari BookMarks/Safari BookMark.html"));
}

void SavePagesWindowTest::pageThatCannotBeWrittenLeavesTheNextSaved()
{
    // Once the run has made its dated folder, a folder takes the page's name.
    QTimer blocker;
    QObject::connect(&blocker, &QTimer::timeout, [&] {
        if (!gSavePath.startsWith(DeviceFolder() + "/") || gSavePath == DeviceFolder() + "/")
            return;
        QDir().mkpath(gSavePath + "Call History/Callhistory.html");
        blocker.stop();
    });
    blocker.start(0);
    Fill("Call History");
    Fill("Calendar");
    BuildCategoryTree(m_window->resultPage->treeWidget, {{5, Qt::Checked}, {11, Qt::Checked}});
    EndBoxRecorder boxes;
    RunSave(m_window, boxes);
    QCOMPARE(boxes.texts, QStringList{"The save finished, but 1 item was not saved."});
    QVERIFY(boxes.details.value(0).startsWith("Call History/Callhistory.html"));
    QVERIFY(QFileInfo(DatedFolder() + "/Call History/Callhistory.html").isDir());
    QVERIFY(ReadTestFile(DatedFolder() + "/Calendar/Calendar.html").endsWith("</table></html>"));
}

// An old-store note body that tries script, style, event attributes and a
// javascript: link, with a picture; its first line holds "&amp;".
const char* const kHostileBody =
    "R&amp;D plan<div><script>alert(1)</script><style>body{display:none}</style>"
    "<a href=\"javascript:alert(2)\" onclick=\"alert(3)\">link</a>"
    "<img src=x onerror=\"alert(4)\"></div><object type=\"image/png\" "
    "data=\"cid:pic-9001@test\"></object>";

void SavePagesWindowTest::AddTestNotes()
{
    if (m_notesAdded)
        return;
    m_notesAdded = true;
    for (ZNOTE* note = gNoteList; note; note = note->next) {
        if (note->DeletedFlag && m_deletedNote.isEmpty())
            m_deletedNote = QString::number(note->recordNumber);
        if (note->DeletedFlag || note->ZTITLE != "Note 0")
            continue;
        m_hostileNote = QString::number(note->recordNumber);
        for (ZNOTEBODY* body = gNoteBodyList; body; body = body->next) {
            if (body->ZOWNER == note->Z_PK)
                body->ZCONTENT = kHostileBody;
        }
    }
    // The picture: an attachment row names its key, the key a file of the backup.
    ZNOTEATTACHMENT* row = AppendNode(gNoteAttachmentList, gNoteAttachmentListTail);
    row->Z_PK = 9001;
    row->ZCONTENTID = "pic-9001@test";
    StructNoteAttachment picture;
    picture.noteKey = "2Fp9001";
    picture.domainPath = "HomeDomain-Library/Notes/Attachments/plain/drawing.png";
    gNoteAttachmentKeys.append(picture);

    // Two lines, a picture whose identifier two files begin with, a part
    // with an empty identifier and one whose file is not in the backup.
    ZNOTEIOS9* note = AppendNode(gNoteDataIOS9List, gNoteDataIOS9ListTail);
    note->recordNumber = 900001;
    note->noteText = QStringLiteral("Lines & <pictures>");
    note->modificationDate = "03-14-2016 09:05:07";
    const std::pair<const char*, const char*> parts[] = {{"Text", "First <line>"},
                                                         {"Text", "Second & last"},
                                                         {"Image", "PIC-AB"},
                                                         {"image", ""},
                                                         {"Audio", "GONE-1"}};
    for (const auto& [type, text] : parts) {
        StructNotePart& part = note->parts.emplace_back();
        part.partType = QString::fromUtf8(type);
        part.partText = QString::fromUtf8(text);
    }
    for (const auto& [file, name] :
         {std::pair{"F00D01", "pic-ab.jpeg"}, {"F00D02", "Pic-AB-2.jpg"}}) {
        QVERIFY(WriteTestFile(m_noteFiles.filePath(file), QByteArray("picture ") + file));
        StructNotesAttachmentIOS9 attachment;
        attachment.filePath = m_noteFiles.filePath(file);
        attachment.fileName = name;
        gNoteAttachmentsIOS9.append(attachment);
    }
    QVERIFY(!m_hostileNote.isEmpty() && !m_deletedNote.isEmpty());
}

QTreeWidgetItem* SavePagesWindowTest::NotesRow(const QString& number) const
{
    QTreeWidget* list = m_window->treeWidgetNotes;
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        if (list->topLevelItem(index)->text(4) == number)
            return list->topLevelItem(index);
    }
    return nullptr;
}

void SavePagesWindowTest::notesPageKeepsNoMarkupOfTheNotes()
{
    AddTestNotes();
    Fill("Notes");
    QTreeWidget* list = m_window->treeWidgetNotes;
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = list->topLevelItem(index);
        const bool wanted =
            QStringList{m_hostileNote, m_deletedNote, "900001"}.contains(row->text(4));
        row->setCheckState(1, wanted ? Qt::Checked : Qt::Unchecked);
    }
    BuildCategoryTree(m_window->resultPage->treeWidget, {{10, Qt::PartiallyChecked}});
    EndBoxRecorder boxes;
    RunSave(m_window, boxes);
    QCOMPARE(boxes.texts, QStringList{"The save finished."});
    QVERIFY(!gNotesCollected);
    QCOMPARE(gCheckedNoteTexts.size(), 8);
    QCOMPARE(gCheckedNotesIOS9.size(), 1);

    const QString folder = DatedFolder() + "/Notes";
    const QString page = DecodeWindows1252(ReadTestFile(folder + "/Notes.html"));
    QVERIFY(page.startsWith(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=windows-1252\"><title style=\"font-family:Lucida Sans Unicode;\">Phone "
        "&amp; &lt;Co&gt; Notes</title></head>"));
    QVERIFY(page.endsWith("</table></html>"));
    QVERIFY(!page.contains("</tr>"));
    QCOMPARE(page.count("<tr align=left>"), 3);
    // Nothing of the hostile body's markup is left, only its text.
    for (const char* markup : {"<script", "<style", "onclick", "onerror", "javascript:", "<a "})
        QVERIFY2(!page.contains(markup, Qt::CaseInsensitive), markup);
    QVERIFY(page.contains("alert(1)"));
    // The title from the body's first line, its reference shown as "&".
    QVERIFY(page.contains("<font color=\"#424242\">R&amp;D plan</font>"));
    QVERIFY(!page.contains("&amp;amp;"));
    // The picture is copied beside the page and referred to relatively.
    QVERIFY(page.contains("<div class=\"main-pic\"><img src=\"Images/drawing.png\""));
    QCOMPARE(Sha1Of(folder + "/Images/drawing.png"),
             Sha1Of(FindBackupFile(m_session.ScannedFolder(),
                                   BackupFileName("HomeDomain-Library/Notes/Attachments/plain/"
                                                  "drawing.png"))));
    QVERIFY(!page.contains(m_session.ScannedFolder()));
    QVERIFY(!page.contains(m_noteFiles.path()));
    QVERIFY(!page.contains("src=\"/") && !page.contains("src='/"));
    // The deleted note in the deleted colour with the page's own icon.
    QCOMPARE(page.count("<img src=Images/delete.png>"), 1);
    QVERIFY(!page.contains("<IMG"));
    // The iOS 9 note: its lines, then the last file of its picture; the part
    // without identifier and the one without file show no picture at all (a
    // picture would link a file the folder does not hold).
    QVERIFY(page.contains("<font color=\"#424242\">First &lt;line&gt;<br>Second &amp; last<br>" +
                          NotePictureHtml("F00D02.png") + "</font>&nbsp;</td>"));
    QVERIFY(!page.contains("src='Images/'"));
    QVERIFY(page.contains("Lines &amp; &lt;pictures&gt;"));
    QCOMPARE(ReadTestFile(folder + "/Images/F00D01.png"), QByteArray("picture F00D01"));
    QCOMPARE(ReadTestFile(folder + "/Images/F00D02.png"), QByteArray("picture F00D02"));
    QCOMPARE(EntriesOf(folder + "/Images"),
             (QStringList{"F00D01.png", "F00D02.png", "audio.png", "delete.png", "draft.png",
                          "drawing.png", "vcf.png", "video.png"}));
    QCOMPARE(WrongModesBelow(DeviceFolder()), QStringList());
}

// Shows the preview of one row the first time the save shows a label.
class PreviewingProgress : public RecordingProgress
{
public:
    std::function<void()> preview;
    void ShowLabel(const QString& text) override
    {
        RecordingProgress::ShowLabel(text);
        if (preview)
            std::exchange(preview, nullptr)();
    }
};

void SavePagesWindowTest::previewDuringTheNotesSaveStaysAPreview()
{
    AddTestNotes();
    Fill("Notes");
    m_window->treeWidgetNotes->show();
    QTemporaryDir dated;
    PreviewingProgress progress;
    bool collecting = false;
    progress.preview = [&] {
        collecting = gNotesCollected;
        m_window->ShowRecordPreview(NotesRow(m_hostileNote), 1);
    };
    SaveRunContext run(dated.path() + "/", progress, [] { return false; });
    WriteNotesPage(run, m_window->treeWidgetNotes, "Phone");
    // The preview ran while the notes were gathered for the page and still
    // shows the note as a preview: its text, no page markup.
    QVERIFY(collecting);
    QVERIFY(!gNotesCollected);
    const QString preview = m_window->textEditPreview->toPlainText();
    QVERIFY2(preview.contains("R&D plan"), qPrintable(preview));
    QVERIFY(!m_window->textEditPreview->toHtml().contains("main-pic"));
    QVERIFY(!preview.contains("<br>") && !preview.contains("Images/"));
    QVERIFY(ReadTestFile(dated.filePath("Notes/Notes.html")).contains("main-pic"));
}

void SavePagesWindowTest::notesPageStopsAfterTheRowWritten()
{
    AddTestNotes();
    Fill("Notes");
    QTemporaryDir dated;
    RecordingProgress progress;
    SaveRunContext run(dated.path() + "/", progress, [] { return true; });
    WriteNotesPage(run, m_window->treeWidgetNotes, "Phone");
    const QByteArray page = ReadTestFile(dated.filePath("Notes/Notes.html"));
    QCOMPARE(page.count("<tr align=left>"), 1);
    QVERIFY(page.endsWith("</font>&nbsp;</td></table></html>"));
    QVERIFY(!gNotesCollected);
    QCOMPARE(EntriesOf(dated.filePath("Notes/Images")).size(), 5);
}

QTEST_MAIN(SavePagesWindowTest)
#include "tst_savepageswindow.moc"
