// The generator's backup of databases in the layouts real devices write,
// through kestrune-export-all: the saved pages must group and label its
// records as the device did. A carrier notice of no handle stands once on
// the Messages page, a message of no handle once where its chat puts it;
// note pictures are saved as the pictures they are, in the places of their
// note; a locked note shows its title and that it is locked, a note whose
// body is gone its title; the camera roll saves the thumbnail of a photo no
// longer in the library and not those of the photos still there; a timed
// event across midnight keeps its times, a whole-day event spans its day.
#include "BrowserDom.h"
#include "ExportAllRun.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QJsonObject Expectation()
{
    QFile file(TestData() + QStringLiteral("/expected/realdevice.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The file name a backup gives the file of a domain and relative path.
QString BackupName(const QString& domain, const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash((domain + QLatin1Char('-') + path).toUtf8(),
                                                        QCryptographicHash::Sha1)
                                   .toHex());
}

// The text of a saved page as the browser shows it, white space simplified.
QString ShownText(const QString& page)
{
    QString error;
    const QString dom = DumpDom(page, &error);
    return DomBodyText(dom).simplified();
}

} // namespace

class TestRealDevicePages : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;
    QString dated;
    QJsonObject expected;

private slots:
    void initTestCase()
    {
        expected = Expectation();
        QVERIFY(!expected.isEmpty());
        QVERIFY(scratch.isValid());
        // The dates the pages show are those of UTC.
        qputenv("TZ", "UTC");
        const QString destination = scratch.filePath(QStringLiteral("saved"));
        QVERIFY(QDir().mkpath(destination));
        QStringList output;
        QString errors;
        const int status =
            ExportAll(TestData() + QStringLiteral("/realdevice"), destination, output, errors);
        QVERIFY2(!errors.contains(QStringLiteral("Sanitizer")) &&
                     !errors.contains(QStringLiteral("runtime error")),
                 qPrintable(errors));
        QVERIFY2(status == 0, qPrintable(QStringLiteral("exit %1: %2").arg(status).arg(errors)));
        QVERIFY(!output.isEmpty());
        dated = output.last();
    }

    void init()
    {
        // Every page but the camera roll's folder is read as a browser shows it.
        const QLatin1String test(QTest::currentTestFunction());
        if (BrowserProgram().isEmpty() &&
            test != QLatin1String("cameraRollSavesOnlyTheRecoveredThumbnail"))
            QSKIP("no browser installed (scripts/install-deps installs chromium)");
    }

    // Every message once: the carrier notice is in no one-to-one chat.
    void messagesStandOnceEach()
    {
        const QJsonObject messages = expected[QStringLiteral("messages")].toObject();
        const QString shown = ShownText(dated + QStringLiteral("/Messages/Message.html"));
        QVERIFY(!shown.isEmpty());
        QStringList texts = {
            messages[QStringLiteral("carrierNotice")].toString(),
            messages[QStringLiteral("joinedToOne")][QStringLiteral("text")].toString(),
            messages[QStringLiteral("joinedToGroup")][QStringLiteral("text")].toString()};
        const QJsonObject byPerson = messages[QStringLiteral("texts")].toObject();
        for (const QJsonValue& person : byPerson)
            texts += person.toVariant().toStringList();
        for (const QString& text : std::as_const(texts))
            QVERIFY2(
                shown.count(text) == 1,
                qPrintable(QStringLiteral("%1 shown %2 times").arg(text).arg(shown.count(text))));
    }

    // The pictures of a note are saved as PNG pictures, in the order of
    // their note; a locked note and a note whose body is gone show their
    // titles.
    void notesShowTheirPicturesAndTitles()
    {
        const QJsonObject notes = expected[QStringLiteral("notes")].toObject();
        const QString page = dated + QStringLiteral("/Notes/Notes.html");
        const QString dom = DumpDom(page);
        QVERIFY(dom.contains(QStringLiteral("<body")));
        QStringList pictures;
        for (const QString& link : DomLinks(dom)) {
            if (!link.endsWith(QStringLiteral("delete.png")))
                pictures.append(link.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1));
        }
        QStringList wanted;
        for (const QJsonValue& identifier :
             notes[QStringLiteral("pictures")][QStringLiteral("attachments")].toArray()) {
            const QString path = QStringLiteral("Media/%1/%1.png").arg(identifier.toString());
            wanted.append(BackupName(QStringLiteral("AppDomainGroup-group.com.apple.notes"), path) +
                          QStringLiteral(".png"));
        }
        QCOMPARE(pictures, wanted);
        for (const QString& picture : std::as_const(wanted))
            QVERIFY2(QFile::exists(dated + QStringLiteral("/Notes/Images/") + picture),
                     qPrintable(picture));
        QVERIFY(
            FilesBelow(dated + QStringLiteral("/Notes")).filter(QStringLiteral(".loc")).isEmpty());

        const QString shown = DomBodyText(dom).simplified();
        // The picture note's lines, and the pictures between them.
        qsizetype at = 0;
        for (const QJsonValue& line :
             notes[QStringLiteral("pictures")][QStringLiteral("lines")].toArray()) {
            at = shown.indexOf(line.toString(), at);
            QVERIFY2(at >= 0, qPrintable(line.toString()));
        }
        const QJsonObject locked = notes[QStringLiteral("locked")].toObject();
        const qsizetype title = shown.indexOf(locked[QStringLiteral("title")].toString());
        QVERIFY(title >= 0);
        QVERIFY(shown.indexOf(locked[QStringLiteral("text")].toString(), title) > title);
        QVERIFY(
            shown.contains(notes[QStringLiteral("bodiless")][QStringLiteral("title")].toString()));
    }

    // Only the slot no photo of the library owns is saved as a recovered
    // thumbnail, beside the three photos.
    void cameraRollSavesOnlyTheRecoveredThumbnail()
    {
        const QStringList saved = FilesBelow(dated + QStringLiteral("/Camera Roll"));
        const QStringList bitmaps = saved.filter(QStringLiteral(".bmp"));
        QCOMPARE(bitmaps.size(), 1);
        QVERIFY(bitmaps.first().endsWith(QStringLiteral("004.bmp")));
        for (const QJsonValue& photo :
             expected[QStringLiteral("photos")][QStringLiteral("livePhotos")].toArray())
            QCOMPARE(saved.filter(photo.toString()).size(), 1);
    }

    // A timed event keeps its times across midnight; a whole-day event spans
    // its day.
    void eventsKeepTheirTimes()
    {
        const QString shown = ShownText(dated + QStringLiteral("/Calendar/Calendar.html"));
        for (const QJsonValue& value :
             expected[QStringLiteral("calendar")][QStringLiteral("events")].toArray()) {
            const QJsonObject event = value.toObject();
            const qsizetype title = shown.indexOf(event[QStringLiteral("title")].toString());
            QVERIFY(title >= 0);
            const QString row = shown.mid(title, 160);
            QVERIFY2(row.contains(event[QStringLiteral("start")].toString()) &&
                         row.contains(event[QStringLiteral("end")].toString()),
                     qPrintable(row));
        }
    }
};

QTEST_MAIN(TestRealDevicePages)
#include "tst_realdevicepages.moc"
