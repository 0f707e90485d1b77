// The preview pane over the generated backup scanned through the window: every
// row of the six lists with a preview, live and deleted, shows its record's
// texts as the reader decoded them, and names no image but the program's
// icons and files of the scanned backup or of the scan's own work.
#include "ScannedBackupWindow.h"
#include "app/LocalBackups.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "dbreader/ResultLists.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/PrivateFolder.h"
#include "platform/Quandrel.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "results/NoteBodyFormatting.h"
#include "results/PreviewDocument.h"
#include "results/RecordPreview.h"
#include "results/ResultsState.h"
#include "scan/state/ScanResultState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A text as the pane holds it: a carriage return also ends a paragraph.
QString AsShown(QString text)
{
    return text.replace(u'\r', u'\n');
}

} // namespace

class TestScannedPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rows_data();
    void rows();
    void hostileMessages();
    void groupChat();
    void oldNoteWithPictureFirst();
    void newStorePicture();
    void linkedCards_data();
    void linkedCards();

private:
    QTextEdit* Preview(QTreeWidget* list, QTreeWidgetItem* row);
    // The texts of the previews of `category`'s rows that contain `text`.
    QStringList PreviewsWith(const QString& category, const QString& text,
                             QList<QStringList>* images = nullptr);
    void CheckImages(const QTextEdit* pane);

    QTemporaryDir work;
    QString backup;
    MainWindow* home = nullptr;
    QScanIPhoneRecovery* window = nullptr;
};

void TestScannedPreview::initTestCase()
{
    backup = GeneratedBackupFolder();
    QVERIFY(work.isValid());
    OpenScannedBackup(work.path(), backup, home, window);
}

void TestScannedPreview::cleanupTestCase()
{
    window->EndRunningJobs();
    delete window;
    delete home;
}

QTextEdit* TestScannedPreview::Preview(QTreeWidget* list, QTreeWidgetItem* row)
{
    return ShowPreviewOf(*window, list, row);
}

// Icons, files of the scanned backup, or pictures the scan wrote; a missing
// file leaves an empty name.
void TestScannedPreview::CheckImages(const QTextEdit* pane)
{
    QCOMPARE(MissingIcons(pane), QStringList());
    const QString backupFolder = QDir(backup).canonicalPath();
    for (const QString& name : ImageNames(pane)) {
        if (name.isEmpty() || name.startsWith(QLatin1String(":/images/")))
            continue;
        const QString folder = QFileInfo(name).canonicalPath();
        QVERIFY2(folder.startsWith(backupFolder) || name.startsWith(work.path()), qPrintable(name));
        QVERIFY2(QFileInfo(name).isFile(), qPrintable(name));
    }
}

void TestScannedPreview::rows_data()
{
    QTest::addColumn<QString>("category");
    for (const char* category :
         {"Contacts", "Messages", "WhatsApp", "Notes", "Reminders", "Calendar"})
        QTest::newRow(category) << QString::fromLatin1(category);
}

void TestScannedPreview::rows()
{
    QFETCH(QString, category);
    QTreeWidget* list = window->RecordListOf(category);
    QVERIFY(list->topLevelItemCount() > 0);
    QHash<int, const StructConversation*> conversations;
    for (const StructConversation* chat = gChatList; chat; chat = chat->next)
        conversations.insert(chat->recordNumber, chat);
    QHash<int, const StructWhatsAppChat*> chats;
    for (const StructWhatsAppChat* chat = gWhatsAppChatList; chat; chat = chat->next)
        chats.insert(chat->recordNumber, chat);
    QHash<int, const ZNOTEIOS9*> newerNotes;
    for (const ZNOTEIOS9* note = gNoteDataIOS9List; note; note = note->next)
        newerNotes.insert(note->recordNumber, note);

    int live = 0;
    int deleted = 0;
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = list->topLevelItem(index);
        (row->text(0) == QLatin1String("N") ? live : deleted)++;
        const QTextEdit* pane = Preview(list, row);
        const QString text = DocumentText(pane);
        QVERIFY2(!text.trimmed().isEmpty(),
                 qPrintable(category + " row " + QString::number(index)));
        CheckImages(pane);
        const int serial = row->text(category == QLatin1String("Contacts") ? 7 : 4).toInt();
        if (category == QLatin1String("Messages")) {
            const StructConversation* chat = conversations.value(serial);
            QVERIFY(chat);
            for (const StructMessage& message : chat->messages) {
                if (!message.hasAttachment)
                    QVERIFY2(text.contains(AsShown(WrapText(message.text))),
                             qPrintable(message.text));
            }
        } else if (category == QLatin1String("WhatsApp")) {
            const StructWhatsAppChat* chat = chats.value(serial);
            QVERIFY(chat);
            for (const WhatsAppChatMessage& chatMessage : chat->messages) {
                const ZWAMESSAGE* message = chatMessage.record;
                if (message->ZMESSAGETYPE == 0 && message->ZGROUPEVENTTYPE == 0 &&
                    (message->ZISFROMME == 0 || message->ZISFROMME == 1))
                    QVERIFY2(text.contains(AsShown(WrapText(message->ZTEXT))),
                             qPrintable(message->ZTEXT));
            }
        } else if (category == QLatin1String("Notes")) {
            QVERIFY(text.startsWith(QStringLiteral("-----NOTE-----\n")));
            if (const ZNOTEIOS9* note = newerNotes.value(serial)) {
                for (const StructNotePart& part : note->parts) {
                    const QString partText = part.partText;
                    if (part.partType.toString() == QLatin1String("Text"))
                        QVERIFY2(text.contains(AsShown(partText.left(1000))), qPrintable(partText));
                }
            }
        } else if (category == QLatin1String("Contacts")) {
            const QString name = row->text(1);
            QVERIFY2(text.contains(name) || name == QLatin1String("--"), qPrintable(name));
        } else {
            QVERIFY2(text.contains(row->text(1)), qPrintable(row->text(1)));
        }
    }
    QVERIFY(live > 0);
    QVERIFY(deleted > 0);
}

QStringList TestScannedPreview::PreviewsWith(const QString& category, const QString& text,
                                             QList<QStringList>* images)
{
    QStringList found;
    QTreeWidget* list = window->RecordListOf(category);
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        const QTextEdit* pane = Preview(list, list->topLevelItem(index));
        const QString shown = DocumentText(pane);
        if (!shown.contains(text))
            continue;
        found << shown;
        if (images)
            images->append(ImageNames(pane));
    }
    return found;
}

// Messages that look like HTML show as their characters; nothing they name is
// loaded (that conversation has no attachment: only icons).
void TestScannedPreview::hostileMessages()
{
    const QString script = QStringLiteral("<script>alert(1)</script>");
    QList<QStringList> images;
    const QStringList shown = PreviewsWith(QStringLiteral("Messages"), script, &images);
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().contains(QStringLiteral("<img src=\"file:///etc/hostname\">")));
    QVERIFY(shown.first().contains(
        QStringLiteral("<b>not bold</b> &amp; <a href=\"https://example.com\">not a link</a>")));
    for (const QString& name : images.first())
        QVERIFY2(name.startsWith(QLatin1String(":/images/")), qPrintable(name));
}

// The group chat of the WhatsApp store read: every message type with its texts
// and picture or icon, the senders of received ones, the group events.
void TestScannedPreview::groupChat()
{
    QList<QStringList> images;
    const QStringList shown =
        PreviewsWith(QStringLiteral("WhatsApp"), QStringLiteral("Hiking club"), &images);
    QVERIFY(!shown.isEmpty());
    for (int store = 0; store < shown.size(); ++store) {
        const QString& text = shown.at(store);
        for (const char* line :
             {"Clara Created Group \"Hiking club\"", "Dev joined", "You joined", "Welcome, all",
              "Thanks!", "Caption 0", "Anna Berg", "Stephansplatz", "Meet here", "report.pdf",
              "Eli changed the subject to \"Summit 2016\"",
              "You changed the subject to \"Hiking club\"", "Dev removed", "Eli left", "You left",
              "You Created a broadcast list  with 3 recipients"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), line);
        // Received messages name their member, not their push name.
        for (const char* sender : {"Clara\n", "Dev\n", "Eli\n"})
            QVERIFY2(text.contains(QString::fromUtf8(sender)), sender);
        QVERIFY(!text.contains(QStringLiteral("Push ")));
        const QStringList& names = images.at(store);
        QVERIFY(names.contains(QStringLiteral(":/images/IconGroup.png")));
        for (const char* icon : {":/images/img_audio.png", ":/images/img_vcf.png",
                                 ":/images/img_loc.png", ":/images/img_pdf.png"})
            QVERIFY2(names.count(QString::fromUtf8(icon)) >= 2, icon); // sent and received
        // The picture, sent and received, is the backup's file.
        const QStringList pictures = names.filter(QRegularExpression(QStringLiteral("^[^:]")));
        QVERIFY(pictures.size() >= 2);
        QVERIFY2(QFileInfo(pictures.first()).isFile(), qPrintable(pictures.first()));
    }
}

// An old-store note that starts with a picture: the heading without a title,
// the picture from the backup, then its text with the escaped tag shown as
// characters and a text that looks like a picture mark left as it is.
void TestScannedPreview::oldNoteWithPictureFirst()
{
    QList<QStringList> images;
    const QStringList shown =
        PreviewsWith(QStringLiteral("Notes"), QStringLiteral("Image$0 is no picture"), &images);
    QCOMPARE(shown.size(), 1);
    const QString& text = shown.first();
    QVERIFY2(text.startsWith(QStringLiteral("-----NOTE-----\n\n\n\nNote:     ")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Title:")));
    QVERIFY(text.contains(QStringLiteral("<b> is no tag")));
    const QStringList& names = images.first();
    QCOMPARE(names.size(), 1);
    QVERIFY2(QFileInfo(names.first()).isFile(), qPrintable(names.first()));
    QVERIFY(QFileInfo(names.first()).canonicalFilePath().startsWith(QDir(backup).canonicalPath()));
}

// The newer store's picture part finds the file named by its identifier.
void TestScannedPreview::newStorePicture()
{
    QList<QStringList> images;
    const QStringList shown =
        PreviewsWith(QStringLiteral("Notes"), QStringLiteral("bread and jam"), &images);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(images.first().size(), 1);
    const QString picture = images.first().first();
    QVERIFY2(QFileInfo(picture).isFile(), qPrintable(picture));
    QVERIFY(!QImage(picture).isNull());
}

void TestScannedPreview::linkedCards_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("preferred card: its note, then the linked card's")
        << "Linda Linked" << QStringList{"Note      preferred card", "Note      work card"}
        << QStringList{};
    QTest::newRow("the linked card alone: its own note only")
        << "Linda Work" << QStringList{"Note      work card"}
        << QStringList{"preferred card", "Link_Contact"};
}

// The generated pair of linked cards: the preferred one also shows the other
// card's note (the scan's own notes, as the reader decoded them).
void TestScannedPreview::linkedCards()
{
    QFETCH(QString, name);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);
    const QStringList previews = PreviewsWith(QStringLiteral("Contacts"), u'\n' + name + u'\n');
    QCOMPARE(previews.size(), 1);
    const QString& text = previews.first();
    const QString outOfOrder = FirstLineOutOfOrder(text, shown);
    QVERIFY2(outOfOrder.isEmpty(), qPrintable(outOfOrder + " in order in:\n" + text));
    for (const QString& line : absent)
        QVERIFY2(!text.contains(line), qPrintable(line + " in:\n" + text));
}

QTEST_MAIN(TestScannedPreview)
#include "tst_scannedpreview.moc"
