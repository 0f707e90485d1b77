// A scan of the generated backup of a newer device (testdata/newer), saved
// through the recovery window: voice memos of both stores listed once each
// and saved with their recordings, the camera roll's HEIC, GIF and M4V files
// found and saved byte for byte, and messages whose texts live only in their
// archived form shown with those texts.
#include "SaveWindowFixture.h"
#include "dbreader/BackupFileName.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

QJsonObject NewerExpected()
{
    QFile file(GeneratedTestData() + QStringLiteral("/expected/newer.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString NewerBackup()
{
    return GeneratedTestData() + QStringLiteral("/newer");
}

} // namespace

class SaveNewerBackupTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid() && m_home.isValid());
        m_expected = NewerExpected();
        QVERIFY2(!m_expected.isEmpty(), "the generator's newer backup is missing");
        QVERIFY(m_session.Scan(m_work.path(), QStringLiteral("newer")));
    }

    void init() { m_window = m_session.OpenWindow(m_home.path(), QStringLiteral("Newer phone")); }

    void cleanup()
    {
        m_session.CloseWindow();
        m_window = nullptr;
    }

    // Both stores' memos, the one they share once, titles from the newer
    // store's title column, and no file for a path that climbs out.
    void voiceMemosOfBothStoresAreSavedWithTheirRecordings()
    {
        m_window->FillRecordList(QStringLiteral("Voice Memos"));
        QTreeWidget* list = m_window->treeWidgetVoiceMemos;
        const QJsonArray expected = m_expected["recordings"].toArray();
        QCOMPARE(list->topLevelItemCount(), expected.size());
        QSet<QString> rows;
        for (int index = 0; index < list->topLevelItemCount(); ++index)
            rows.insert(list->topLevelItem(index)->text(1) + QLatin1Char('|') +
                        list->topLevelItem(index)->text(4));
        QSet<QString> wanted;
        // A memo without a recording shows "--" for its file.
        for (const QJsonValue& value : expected) {
            const QString name = value["fileName"].toString();
            wanted.insert((name.isEmpty() ? QStringLiteral("--") : name) + QLatin1Char('|') +
                          value["title"].toString());
        }
        QCOMPARE(rows, wanted);

        BuildCategoryTree(m_window->resultPage->treeWidget, {{14, Qt::Checked}});
        EndBoxRecorder boxes;
        RunSave(m_window, boxes);
        QCOMPARE(boxes.texts, QStringList{"The save finished."});
        const QString folder = DatedFolder() + QStringLiteral("/Voice Memos");
        QStringList names{QStringLiteral("Images"), QStringLiteral("Voice Memos.html")};
        for (const QJsonValue& value : expected) {
            const QString name = value["fileName"].toString();
            if (name.isEmpty())
                continue;
            names.append(name);
            const QString source = FindBackupFile(
                NewerBackup(),
                BackupFileName(QStringLiteral("MediaDomain-Media/Recordings/") + name));
            QCOMPARE(Sha1Of(folder + QLatin1Char('/') + name), Sha1Of(source));
        }
        names.sort();
        QCOMPARE(EntriesOf(folder), names);
    }

    void newerMediaAreFoundAndSavedByteForByte()
    {
        QMap<QString, QByteArray> expected;
        for (const QJsonValue& value : m_expected["cameraRoll"].toArray())
            expected.insert(value["relativePath"].toString().section(QLatin1Char('/'), -1),
                            value["sha1"].toString().toLatin1());
        QStringList found;
        for (const StructFile& file : gCameraRollFiles + gCameraRollVideos)
            found.append(file.fileName);
        found.sort();
        QCOMPARE(found, expected.keys());
        QCOMPARE(gPhotoStreamFiles.size(), 1);
        QCOMPARE(gPhotoStreamFiles.first().fileName, QStringLiteral("IMG_0500.HEIC"));

        FillMediaList(m_window->listWidgetCameraRoll, gCameraRollVideos, true);
        FillMediaList(m_window->listWidgetCameraRoll, gCameraRollFiles);
        for (int row = 0; row < m_window->listWidgetCameraRoll->count(); ++row)
            m_window->listWidgetCameraRoll->item(row)->setCheckState(Qt::Checked);
        BuildCategoryTree(m_window->resultPage->treeWidget, {{1, Qt::Checked}});
        EndBoxRecorder boxes;
        RunSave(m_window, boxes);
        QCOMPARE(boxes.texts, QStringList{"The save finished."});
        const QMap<QString, QByteArray> saved = FilesBelow(DatedFolder() + "/Camera Roll");
        QCOMPARE(QSet<QByteArray>(saved.cbegin(), saved.cend()),
                 QSet<QByteArray>(expected.cbegin(), expected.cend()));
    }

    void messagesShowTheirArchivedTexts()
    {
        const QJsonObject texts = m_expected["messageTexts"].toObject();
        QMap<QString, QString> live;
        QStringList deleted;
        for (const StructConversation* chat = gChatList; chat != nullptr; chat = chat->next) {
            for (const StructMessage& message : chat->messages) {
                if (chat->DeletedFlag)
                    deleted.append(message.text.toString());
                else
                    live.insert(QString::number(message.ROWID), message.text.toString());
            }
        }
        QCOMPARE(live.size(), texts.size());
        for (auto text = texts.constBegin(); text != texts.constEnd(); ++text)
            QCOMPARE(live.value(text.key()), text.value().toString());
        for (const QJsonValue& text : m_expected["deletedMessageTexts"].toArray())
            QVERIFY2(deleted.contains(text.toString()), qPrintable(text.toString()));
    }

private:
    QString DeviceFolder() const { return m_home.path() + QStringLiteral("/Desktop/Newer phone"); }
    QString DatedFolder() const
    {
        return DeviceFolder() + QLatin1Char('/') + EntriesOf(DeviceFolder()).value(0);
    }

    QTemporaryDir m_work;
    QTemporaryDir m_home;
    QJsonObject m_expected;
    ScannedBackupSession m_session;
    QScanIPhoneRecovery* m_window = nullptr;
};

QTEST_MAIN(SaveNewerBackupTest)
#include "tst_savenewerbackup.moc"
