// HEIF pictures read through the toolkit's picture reader: pictures made by
// libheif's own encoder (heif-enc, at test time) decode to their colours,
// with and without a thumbnail of their own; damaged ones, ones that claim a
// huge size and other files under a .heic name give no picture.
#include "platform/FilePreview.h"
#include "platform/HeifPictureFormat.h"

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A picture of two halves, red on the left and blue on the right.
QImage TwoColourPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    // Blue goes everywhere first, then the loop paints the left half red: at 640 wide, columns 0
    // to 319.
    picture.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width() / 2; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    }
    return picture;
}

// Encodes picture with heif-enc into folder/name; the extra arguments go
// before the input. Empty when heif-enc failed.
QString EncodeHeif(const QTemporaryDir& folder, const QString& name, const QImage& picture,
                   const QStringList& extraArguments = {})
{
    // The suffix is added to the whole name, giving IMG_0001.HEIC.png, so the input never shares a
    // path with the output.
    const QString png = folder.filePath(name + QStringLiteral(".png"));
    const QString heif = folder.filePath(name);
    if (!picture.save(png))
        return {};
    QProcess encoder;
    encoder.start(QStringLiteral("heif-enc"),
                  QStringList{QStringLiteral("-q"), QStringLiteral("90")} + extraArguments +
                      QStringList{png, QStringLiteral("-o"), heif});
    // waitForFinished is also false when the program could not be started. The exit code is read
    // only after a finished run.
    if (!encoder.waitForFinished(120000) || encoder.exitCode() != 0)
        return {};
    return heif;
}

// Limits rather than exact values, because lossy coding shifts the colours a little. An even mix
// such as 128, 0, 128 passes neither this test nor IsBluish.
bool IsReddish(QRgb colour)
{
    return qRed(colour) > 180 && qBlue(colour) < 90;
}

bool IsBluish(QRgb colour)
{
    return qBlue(colour) > 180 && qRed(colour) < 90;
}

// A file that cannot be opened looks the same as an empty one, so callers must check the size.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as failure. An existing file is replaced, and the destructor closes it
// before the reader opens it.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every "ispe" box (the declared size of a picture item) made to claim
// width x height.
QByteArray WithDeclaredSize(QByteArray bytes, quint32 width, quint32 height)
{
    for (qsizetype at = bytes.indexOf("ispe"); at >= 0; at = bytes.indexOf("ispe", at + 4)) {
        // "ispe", version and flags (4 bytes), width, height (4 bytes each).
        if (at + 16 > bytes.size())
            break;
        // The numbers are stored with the highest byte first: 20000 is 0x4E20, so i = 0 to 3
        // writes 00, 00, 4E, 20. The bytes are overwritten in place, so the file's length and the
        // positions of its boxes stay the same.
        for (int i = 0; i < 4; ++i) {
            bytes[at + 8 + i] = char(width >> (24 - 8 * i));
            bytes[at + 12 + i] = char(height >> (24 - 8 * i));
        }
    }
    return bytes;
}

} // namespace

class HeifPictureTest : public QObject
{
    Q_OBJECT

private slots:
    // A skip or failure here keeps the other test functions from running, so they can rely on both
    // pictures existing.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("heif-enc")).isEmpty())
            QSKIP("heif-enc (libheif-examples) is not installed");
        // Has to come before the first QImageReader, which finds its decoder among the registered
        // formats.
        RegisterHeifPictureFormat();
        QVERIFY(folder.isValid());
        plain = EncodeHeif(folder, QStringLiteral("IMG_0001.HEIC"), TwoColourPicture({640, 480}));
        // The thumbnail is at most 160 pixels on its longer side, so 640 x 480 gives 160 x 120. A
        // request for 125 x 84 fits inside that, while 400 x 300 does not and needs the main
        // picture.
        withThumbnail =
            EncodeHeif(folder, QStringLiteral("IMG_0002.HEIC"), TwoColourPicture({640, 480}),
                       {QStringLiteral("-t"), QStringLiteral("160")});
        QVERIFY(!plain.isEmpty());
        QVERIFY(!withThumbnail.isEmpty());
    }

    void picturesDecodeToTheirColours_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QSize>("scaledSize");
        // A default QSize is invalid, which the test takes as "do not scale".
        QTest::addRow("whole picture") << QStringLiteral("plain") << QSize();
        QTest::addRow("icon size, no thumbnail of its own")
            << QStringLiteral("plain") << QSize(125, 84);
        QTest::addRow("icon size, from its thumbnail")
            << QStringLiteral("thumbnail") << QSize(125, 84);
        QTest::addRow("larger than its thumbnail")
            << QStringLiteral("thumbnail") << QSize(400, 300);
    }

    void picturesDecodeToTheirColours()
    {
        QFETCH(QString, which);
        QFETCH(QSize, scaledSize);
        QImageReader reader(which == QLatin1String("plain") ? plain : withThumbnail);
        // The reported size is that of the main picture, also for the file with a thumbnail.
        QCOMPARE(reader.size(), QSize(640, 480));
        if (scaledSize.isValid())
            reader.setScaledSize(scaledSize);
        const QImage picture = reader.read();
        QVERIFY2(!picture.isNull(), qPrintable(reader.errorString()));
        // The requested size is met exactly, even when the shape differs: keeping 4:3 at 125 wide
        // would give about 94 rows, not 84.
        QCOMPARE(picture.size(), scaledSize.isValid() ? scaledSize : QSize(640, 480));
        const int y = picture.height() / 2;
        // The samples lie well away from the colour border, where scaling blends the halves. At
        // 125 wide they are columns 25 and 100, with the border near 62.
        QVERIFY(IsReddish(picture.pixel(picture.width() / 5, y)));
        QVERIFY(IsBluish(picture.pixel(picture.width() * 4 / 5, y)));
    }

    // A picture is known by its bytes, whatever its name.
    void aPictureUnderAnotherNameIsRead()
    {
        const QString renamed = folder.filePath(QStringLiteral("IMG_0001.JPG"));
        QVERIFY(QFile::copy(plain, renamed));
        QImageReader reader(renamed);
        QVERIFY(!reader.read().isNull());
        QCOMPARE(PreviewKindForFile(plain), PreviewKind::Picture);
    }

    void damagedPicturesGiveNoPicture_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addRow("empty file") << QStringLiteral("empty");
        QTest::addRow("only its file type box") << QStringLiteral("ftyp");
        QTest::addRow("cut in half") << QStringLiteral("half");
        QTest::addRow("coded data overwritten") << QStringLiteral("scrambled");
        QTest::addRow("claims 20000 x 20000 pixels") << QStringLiteral("huge");
        QTest::addRow("claims 0 x 0 pixels") << QStringLiteral("zero");
        QTest::addRow("text under a .heic name") << QStringLiteral("text");
    }

    void damagedPicturesGiveNoPicture()
    {
        QFETCH(QString, damage);
        // The file with a thumbnail is used, so a sound thumbnail must not hide damage to the main
        // picture.
        QByteArray bytes = FileBytes(withThumbnail);
        // Without this check a failed read would give empty bytes, and several rows would pass
        // without testing their damage.
        QVERIFY(bytes.size() > 100);
        if (damage == QLatin1String("empty"))
            bytes.clear();
        else if (damage == QLatin1String("ftyp"))
            bytes.truncate(24);
        else if (damage == QLatin1String("half"))
            bytes.truncate(bytes.size() / 2);
        else if (damage == QLatin1String("scrambled")) {
            // Only the bytes after the four-letter name are overwritten, so the box structure
            // stays readable and the failure has to come from the coded data. The name cannot be
            // at position 0, since a box starts with its length.
            const qsizetype data = bytes.indexOf("mdat");
            QVERIFY(data > 0);
            for (qsizetype i = data + 4; i < bytes.size(); ++i)
                bytes[i] = char(i * 7);
        } else if (damage == QLatin1String("huge"))
            bytes = WithDeclaredSize(bytes, 20000, 20000);
        else if (damage == QLatin1String("zero"))
            bytes = WithDeclaredSize(bytes, 0, 0);
        else
            bytes = "not a picture at all, just some text\n";
        // Each row writes its own file, so no row reads another's bytes.
        const QString path = folder.filePath(QStringLiteral("damaged_%1.heic").arg(damage));
        QVERIFY(WriteFile(path, bytes));
        QImageReader reader(path);
        // Three ways in are checked: the reader with a scaled size, then the decoder directly at
        // full size and at icon size.
        reader.setScaledSize(QSize(125, 84));
        QVERIFY(reader.read().isNull());
        QVERIFY(DecodeHeifPicture(bytes).isNull());
        QVERIFY(DecodeHeifPicture(bytes, QSize(125, 84)).isNull());
    }

private:
    // Deletes the folder and everything in it when the test object is destroyed.
    QTemporaryDir folder;
    QString plain;
    QString withThumbnail;
};

QTEST_MAIN(HeifPictureTest)
#include "tst_heifpicture.moc"
