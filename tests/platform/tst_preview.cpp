// The file preview and the file icons: thumbnails, type icons and our own
// fallback; the private preview copy; the preview window on a generated picture.
#include "app/state/AppState.h"
#include "platform/FileIcon.h"
#include "platform/FilePreview.h"
#include "platform/PreviewWindow.h"

#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// A test picture: a colour gradient with a dark circle, easy to recognise.
QImage makePicture(int width, int height)
{
    // A new QImage holds uninitialised pixels, so the gradient fill below has to cover the whole
    // rectangle before anything else is drawn.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(255, 170, 0));
    gradient.setColorAt(1, QColor(0, 120, 255));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(30, 30, 30));
    // The radii come from the height alone, which keeps the shape a circle in a wide picture: 1000
    // x 500 gives a radius of 125 around (500, 250).
    painter.drawEllipse(QPoint(width / 2, height / 2), height / 4, height / 4);
    return image;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // QVERIFY leaves the function it stands in with a plain return. A failed open is therefore
    // recorded as a test failure, but the calling test goes on after this helper.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The tests generate their own pictures and files, pass them to the icon and preview functions,
// and compare sizes, names and file kinds. The preview functions share global state, such as
// gPreviewFolder and gPreviewActive, which the copy and window tests read directly to see what was
// created and what was cleaned up.
class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and again before each data row, so the reset
    // also separates the rows of one test.
    void init() { ResetPreviewState(); }

    void thumbnailSizes_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("expected");
        // The picture is shrunk into a box of 125 x 70 with its proportions kept. Here the width
        // decides: 1000 / 8 = 125, and 500 / 8 = 62.5 becomes 62.
        QTest::newRow("wide picture") << QSize(1000, 500) << QSize(125, 62);
        // Here the height decides: 600 shrinks to 70, and 300 * 70 / 600 = 35.
        QTest::newRow("tall picture") << QSize(300, 600) << QSize(35, 70);
        QTest::newRow("small picture keeps its size") << QSize(40, 30) << QSize(40, 30);
        // Scaling by 1/800 would leave a height of zero, so the shorter side is held at one pixel.
        QTest::newRow("one pixel high strip") << QSize(100000, 1) << QSize(125, 1);
        // A default QSize is -1 x -1, which is invalid, and it has to come back just as invalid.
        QTest::newRow("unknown size") << QSize() << QSize();
    }

    void thumbnailSizes()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, expected);
        QCOMPARE(ThumbnailSizeFor(source), expected);
    }

    void fileIcons_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("pixmapSize"); // the thumbnail's size, or empty for a type icon
        QTest::newRow("picture gives a thumbnail") << "picture" << QSize(125, 62);
        QTest::newRow("text file gives a type icon") << "text" << QSize();
        QTest::newRow("damaged picture gives a type icon") << "damaged" << QSize();
        QTest::newRow("missing file gives an icon") << "missing" << QSize();
    }

    void fileIcons()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, pixmapSize);
        QTemporaryDir folder;
        // The name has no extension, so only the content can tell a picture from a text. The
        // "missing" row writes nothing here.
        const QString path = folder.filePath("file");
        if (kind == "picture")
            QVERIFY(makePicture(1000, 500).save(path, "PNG"));
        if (kind == "text")
            writeBytes(path, "plain words\n");
        if (kind == "damaged") {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            makePicture(400, 300).save(&buffer, "PNG");
            // The first third keeps the PNG signature but loses most of the image data, so the
            // file looks like a picture and still fails to decode.
            writeBytes(path, png.left(png.size() / 3));
        }
        const QIcon icon = FileIconForPath(path);
        QVERIFY(!icon.isNull());
        // For the other rows any icon that is not null will do. With value(0) an icon without
        // sizes yields an invalid QSize, which fails the comparison instead of reading past the
        // list.
        if (pixmapSize.isValid())
            QCOMPARE(icon.availableSizes().value(0), pixmapSize);
    }

    void emptyPathGivesOurOwnFileIcon()
    {
        const QIcon icon = FileIconForPath(QString());
        QVERIFY(!icon.isNull());
        const QImage expected(":/images/img_File.png");
        QVERIFY(!expected.isNull());
        // QImage comparison also looks at the pixel format, so both sides are brought to the same
        // one first. Asking for the picture's own size avoids scaling, which would change pixels.
        QCOMPARE(icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
    }

    void previewCopyNames_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("expected");
        // The copy's base name is fixed; only the extension is taken from the display name, in
        // lower case.
        QTest::newRow("photo") << "IMG_0001.JPG"
                               << "preview.jpg";
        QTest::newRow("no extension") << "Recording"
                                      << "preview";
        QTest::newRow("climbing out") << "../../.bashrc"
                                      << "preview.bashrc";
        // What follows the last dot here is "/x"; a slash in the result would point into another
        // folder.
        QTest::newRow("slash after the dot") << "a.b/../../x"
                                             << "preview";
        QTest::newRow("odd characters in the extension") << "clip.m p4"
                                                         << "preview";
        // Eleven letters are too many for an extension, while the six of "bashrc" above are kept.
        QTest::newRow("very long extension") << "x.abcdefghijk"
                                             << "preview";
    }

    void previewCopyNames()
    {
        QFETCH(QString, displayName);
        QFETCH(QString, expected);
        QCOMPARE(PreviewCopyName(displayName), expected);
    }

    // The copy goes into a fresh owner-only folder; the next preview removes the last one.
    void previewCopyIsPrivate()
    {
        QTemporaryDir folder;
        const QString source = folder.filePath("source.png");
        QVERIFY(makePicture(50, 40).save(source, "PNG"));
        // The display name tries to climb three folders up. The checks below show that it affects
        // neither the folder nor the base name of the copy.
        const QString first = PreparePreviewCopy(source, "../../../evil.png");
        QVERIFY(!first.isEmpty());
        QCOMPARE(QFileInfo(first).fileName(), QString("preview.png"));
        QCOMPARE(QFileInfo(first).path(), gPreviewFolder);
        // The comparison is exact, so a single right for the group or others fails it. Qt reports
        // the rights of the current user next to those of the owner, hence both sets of flags.
        QVERIFY(QFileInfo(gPreviewFolder).permissions() ==
                (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser));
        // The next call makes gPreviewFolder name a new folder, so the old path is kept for the
        // check that it is gone.
        const QString firstFolder = gPreviewFolder;
        const QString second = PreparePreviewCopy(source, "b.png");
        QVERIFY(!second.isEmpty());
        QVERIFY(!QFile::exists(firstFolder));
        RemovePreviewCopy();
        QVERIFY(!QFile::exists(second));
        QVERIFY(gPreviewTempRemoved);
    }

    void previewKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("picture") << "picture";
        QTest::newRow("sound") << "sound";
        QTest::newRow("text") << "text";
    }

    void previewKinds()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        QString path = folder.filePath("file");
        // This stands for the text row; the other two branches replace it.
        PreviewKind expected = PreviewKind::Document;
        if (kind == "picture") {
            QVERIFY(makePicture(20, 20).save(path, "PNG"));
            expected = PreviewKind::Picture;
        } else if (kind == "sound") {
            // Unlike the picture and the text, the sound file is given an extension.
            path += ".wav";
            // A silent 16-bit mono WAVE file: the 44-byte header and no samples.
            const QByteArray wav = QByteArray("RIFF") + QByteArray::fromHex("24000000") +
                                   "WAVEfmt " +
                                   QByteArray::fromHex("1000000001000100401f0000803e000002001000") +
                                   "data" + QByteArray::fromHex("00000000");
            writeBytes(path, wav);
            // Without media playback a sound has no preview at all, so the expected kind follows
            // what this build and machine can do.
            expected = QPreviewWindow::CanPlayMedia() ? PreviewKind::Media : PreviewKind::None;
        } else {
            writeBytes(path, "words");
        }
        QCOMPARE(int(PreviewKindForFile(path)), int(expected));
    }

    // The window's first size: the picture's own, a large one scaled down to
    // fit 900 x 700, a tiny one centred in 320 x 200.
    void pictureWindowStartSize_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("window");
        // The minimum applies to each axis by itself: 8 x 8 is raised on both, while 100 x 600
        // below gets a width of 320 and keeps its height.
        QTest::newRow("tiny") << QSize(8, 8) << QSize(320, 200);
        QTest::newRow("narrow and tall") << QSize(100, 600) << QSize(320, 600);
        QTest::newRow("own size") << QSize(400, 300) << QSize(400, 300);
        // The width sets the scale: 900 / 1600 = 0.5625, and 900 * 0.5625 = 506.25 becomes 506,
        // well under the 700 allowed.
        QTest::newRow("large") << QSize(1600, 900) << QSize(900, 506);
    }
    void pictureWindowStartSize()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, window);
        QTemporaryDir folder;
        const QString path = folder.filePath("picture.png");
        QVERIFY(makePicture(picture.width(), picture.height()).save(path, "PNG"));
        QPreviewWindow preview(path);
        QCOMPARE(preview.size(), window);
    }

    // The preview of a picture: a modal window while it is up, then the copy is
    // gone. With KESTRUNE_PREVIEW_SCREENSHOT set, the screen is saved there.
    void picturePreviewShowsAndCleansUp()
    {
        QTemporaryDir folder;
        const QString source = folder.filePath("generated.png");
        QVERIFY(makePicture(1600, 900).save(source, "PNG"));
        // ShowQuickLookPreview is not given a path below, so this global has to be set before the
        // call.
        gPreviewFilePath = PreparePreviewCopy(source, "Holiday.PNG");
        QVERIFY(!gPreviewFilePath.isEmpty());
        // Taken before the preview runs, because the cleanup may change the global while the check
        // at the end still needs the path.
        const QString copyFolder = gPreviewFolder;

        bool sawWindow = false;
        QSize labelPixmapSize;
        // The timer has to be started before the modal call, which does not return until the
        // window closes. The lambda then runs inside that call's event loop and writes its
        // findings into the locals it captured by reference.
        QTimer::singleShot(300, this, [&] {
            auto* window = qobject_cast<QPreviewWindow*>(QApplication::activeModalWidget());
            sawWindow = window && window->isVisible() && gPreviewActive;
            if (window) {
                if (auto* label = window->findChild<QLabel*>())
                    labelPixmapSize = label->pixmap().size();
                const QString shot = qEnvironmentVariable("KESTRUNE_PREVIEW_SCREENSHOT");
                if (!shot.isEmpty() && QTest::qWaitForWindowExposed(window)) {
                    // An exposed window may not be fully painted yet, and grabWindow(0) takes the
                    // whole screen as it looks at that moment.
                    QTest::qWait(500);
                    window->screen()->grabWindow(0).save(shot, "PNG");
                }
                // Closing the window ends the modal loop and lets the call below return.
                window->close();
            }
        });
        QCOMPARE(ShowQuickLookPreview(0, nullptr), 0);
        QVERIFY(sawWindow);
        // 1600 x 900 fits the 900 x 700 start size as 900 x 506 at most.
        QVERIFY(labelPixmapSize.width() <= 900 && labelPixmapSize.height() <= 700);
        // The upper bounds above would also hold for the default -1 x -1, so this is what proves
        // that a label with a picture was found.
        QVERIFY(!labelPixmapSize.isEmpty());
        QVERIFY(!gPreviewActive);
        QVERIFY(gPreviewTempRemoved);
        QVERIFY(!QFile::exists(copyFolder));
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
