// Note bodies of the newer note store: gzip data unpacked in memory within a
// bound, the note text split into parts, attachment runs matched to their
// placeholders; damaged bodies give what can be read. Also the place texts
// of photos.
#include "dbreader/DatabaseReader.h"
#include "dbreader/NoteBody.h"

#include <QTest>

#include <zlib.h>

namespace {

QByteArray Gzip(const QByteArray& data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray Varint(quint64 value)
{
    QByteArray bytes;
    do {
        const char low = char(value & 0x7F);
        value >>= 7;
        bytes.append(char(low | (value ? 0x80 : 0)));
    } while (value);
    return bytes;
}

QByteArray Field(int number, const QByteArray& payload)
{
    return Varint(quint64(number) << 3 | 2) + Varint(quint64(payload.size())) + payload;
}

// A run of text of that many characters (field 5 of the note, its length
// in field 1).
QByteArray TextRun(int length)
{
    return Field(5, QByteArray(1, '\x08') + Varint(quint64(length)));
}

// An attachment run: one character, extra attributes (a paragraph style,
// say), field 12 holding the identifier and, when given, the type
// identifier.
QByteArray AttachmentRun(const QByteArray& uti, const QByteArray& identifier,
                         const QByteArray& extra = {})
{
    const QByteArray info = Field(1, identifier) + (uti.isEmpty() ? QByteArray() : Field(2, uti));
    return Field(5, QByteArray("\x08\x01", 2) + extra + Field(12, info));
}

// A paragraph style (field 2 of a run), as a list item's picture carries.
const QByteArray kParagraphStyle = Field(2, QByteArray("\x08\x01\x18\x00", 4));

// A note document: version, data { note { text, style run, attachment runs } }.
// Padding fields are added until no length byte before the text's tag reads
// 0x12, so that the text's tag is the document's second 0x12.
QByteArray NoteDocument(const QByteArray& text, const QByteArray& runs = {})
{
    // The field after the text is 16 bytes long, its first field 4 bytes.
    const QByteArray note =
        Field(2, text) +
        Field(3,
              QByteArray("\x0a\x04\x08\x00\x10\x00\x10\x00\x18\x00\x20\x00\x28\x00\x30\x00", 16)) +
        runs;
    QByteArray padding;
    for (;;) {
        const QByteArray document =
            QByteArray("\x08\x00", 2) +
            Field(2, QByteArray("\x08\x00\x10\x00", 4) + padding + Field(3, note));
        const qsizetype textTag = document.indexOf(Field(2, text));
        if (document.left(textTag).count('\x12') == 1)
            return document;
        padding += QByteArray("\x20\x00", 2);
    }
}

QStringList PartsText(const QList<StructNotePart>& parts)
{
    QStringList texts;
    for (const StructNotePart& part : parts) {
        texts.append(part.partType.toString() + QLatin1Char(':') + part.partText.toString());
    }
    return texts;
}

const QByteArray kObject("\xEF\xBF\xBC");

} // namespace

class NoteBodyTest : public QObject
{
    Q_OBJECT

private slots:
    void documentParts_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("text, image, text")
            << NoteDocument("one\n" + kObject + "\nthree",
                            TextRun(4) + AttachmentRun("public.jpeg", "IMG-1") + TextRun(6))
            << QStringList{"Text:one", "Image:IMG-1", "Text:three"};
        QTest::newRow("two attachments, each by its run")
            << NoteDocument(kObject + "\n" + kObject,
                            AttachmentRun("com.apple.drawing.2", "SK") + TextRun(1) +
                                AttachmentRun("com.apple.quicktime-movie", "MOV"))
            << QStringList{"Sketch:SK", "Mov:MOV"};
        QTest::newRow("location and audio runs")
            << NoteDocument(kObject + "\n" + kObject,
                            AttachmentRun("public.geo", "LOC") + TextRun(1) +
                                AttachmentRun("com.apple.m4a-audio", "AUD"))
            << QStringList{"Location:LOC", "Audio:AUD"};
        // A PNG's run is as long as a location's used to be, and a run with
        // a paragraph style is longer than any: neither may change the type
        // or leave a picture out.
        QTest::newRow("pictures whose runs carry a paragraph style")
            << NoteDocument("a\n" + kObject + "\nb\n" + kObject + "\n" + kObject,
                            TextRun(2) + AttachmentRun("public.png", "P1") + TextRun(3) +
                                AttachmentRun("public.png", "P2", kParagraphStyle) + TextRun(1) +
                                AttachmentRun("public.png", "P3", kParagraphStyle))
            << QStringList{"Text:a", "Image:P1", "Text:b", "Image:P2", "Image:P3"};
        // An attachment inside a line (a hashtag, say) has a run of its own,
        // which the picture after it must not take.
        QTest::newRow("an attachment inside a line keeps its run")
            << NoteDocument(
                   "x " + kObject + " y\n" + kObject,
                   TextRun(2) +
                       AttachmentRun("com.apple.notes.inlinetextattachment.hashtag", "TAG") +
                       TextRun(3) + AttachmentRun("public.png", "PIC"))
            << QStringList{QStringLiteral("Text:x \uFFFC y"), "Image:PIC"};
        QTest::newRow("characters beyond U+FFFF count twice")
            << NoteDocument(QStringLiteral("\U0001F600\n").toUtf8() + kObject,
                            TextRun(3) + AttachmentRun("public.heic", "HE"))
            << QStringList{QStringLiteral("Text:\U0001F600"), "Image:HE"};
        QTest::newRow("a run without a type identifier: the record will say")
            << NoteDocument(kObject, AttachmentRun({}, "P")) << QStringList{":P"};
        QTest::newRow("a type no result shows")
            << NoteDocument(kObject, AttachmentRun("public.url", "U")) << QStringList{":U"};
        QTest::newRow("runs that end before the placeholder")
            << NoteDocument("abc\n" + kObject, TextRun(2))
            << QStringList{"Text:abc", ":VOKRFIImage"};
        QTest::newRow("a run of absurd length covers the rest")
            << NoteDocument("a\n" + kObject,
                            Field(5, QByteArray(1, '\x08') + Varint(quint64(1) << 62)) +
                                AttachmentRun("public.png", "LATE"))
            << QStringList{"Text:a", ":VOKRFIImage"};
        QTest::newRow("older image run")
            << NoteDocument("x\n" + kObject, QByteArray("\x3f\x62\x33\x0a\x03OLD", 8))
            << QStringList{"Text:x", "Image:OLD"};
        QTest::newRow("final line feed makes no part")
            << NoteDocument("a\n") << QStringList{"Text:a"};
        QTest::newRow("two line feeds make an empty part")
            << NoteDocument("a\n\nb") << QStringList{"Text:a", "Text:", "Text:b"};
        QTest::newRow("characters after the object are lost")
            << NoteDocument(kObject + "tail", AttachmentRun("public.jpeg", "I") + TextRun(4))
            << QStringList{"Image:I"};
        QTest::newRow("accented and other scripts")
            << NoteDocument(QStringLiteral("Zürich\n東京").toUtf8())
            << QStringList{QStringLiteral("Text:Zürich"), QStringLiteral("Text:東京")};
        QTest::newRow("placeholder without a run")
            << NoteDocument("a\n" + kObject) << QStringList{"Text:a", ":VOKRFIImage"};
        QTest::newRow("placeholder text in any case takes a run")
            << NoteDocument("vokrfiimage", AttachmentRun("public.jpeg", "I"))
            << QStringList{"Image:I"};
        // Letter case is that of text: the Kelvin sign reads as a k.
        QTest::newRow("placeholder text with a non-ASCII letter takes a run")
            << NoteDocument(QStringLiteral("VO\u212ARFIImage").toUtf8(),
                            AttachmentRun("public.jpeg", "I"))
            << QStringList{"Image:I"};
        QTest::newRow("longer or accented text is no placeholder")
            << NoteDocument(QStringLiteral("VOKRFIImages\nVÖKRFIImage").toUtf8(),
                            AttachmentRun("public.jpeg", "I"))
            << QStringList{"Text:VOKRFIImages", QStringLiteral("Text:VÖKRFIImage")};
        QTest::newRow("identifier past the document's end")
            << NoteDocument(kObject, AttachmentRun("public.jpeg", "ID")).chopped(14)
            << QStringList{":VOKRFIImage"};
        QTest::newRow("one 0x12 only: no text") << QByteArray("\x08\x00\x12", 3) << QStringList{};
        QTest::newRow("text tag at the very end") << QByteArray("\x12\x05\x12", 3) << QStringList{};
        QTest::newRow("no style run: text to the end") << QByteArray("\x12\x01\x12\x03"
                                                                     "abc",
                                                                     7)
                                                       << QStringList{"Text:abc"};
        // The note field of a one-letter note is 0x12 bytes long: its length
        // byte is no tag, and the text is "k", not its length byte and "k".
        QTest::newRow("a length byte of 0x12 before the text")
            << QByteArray::fromHex("08001218080110001a1212016b1a100a040800100010010000000000")
            << QStringList{"Text:k"};
        QTest::newRow("a varint of 0x12 before the note")
            << QByteArray::fromHex("08001209081210001a0312016b") << QStringList{"Text:k"};
        QTest::newRow("text cut short by the document's end")
            << QByteArray::fromHex("0800120c080010001a081210616263") << QStringList{"Text:abc"};
    }

    void documentParts()
    {
        QFETCH(QByteArray, document);
        QList<StructNotePart> parts;
        DecodeNoteDocument(document, parts);
        QTEST(PartsText(parts), "parts");
        // Sized once to the lines of the text, with no room to spare.
        QCOMPARE(parts.capacity(), parts.size());
    }

    void bodyFromDatabaseColumn_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("parts");
        const QByteArray document = NoteDocument("first\nsecond");
        const QByteArray packed = Gzip(document);
        QTest::newRow("gzip body") << packed << QStringList{"Text:first", "Text:second"};
        QTest::newRow("two gzip members in a row")
            << packed + Gzip("") << QStringList{"Text:first", "Text:second"};
        QTest::newRow("not gzip data")
            << QByteArray("plain bytes, no gzip header") << QStringList{};
        QTest::newRow("empty body") << QByteArray() << QStringList{};
        QByteArray badTrailer = packed;
        badTrailer[badTrailer.size() - 5] = char(badTrailer[badTrailer.size() - 5] ^ 0x55);
        QTest::newRow("wrong CRC: everything was unpacked")
            << badTrailer << QStringList{"Text:first", "Text:second"};
        QTest::newRow("header only") << packed.left(10) << QStringList{};
    }

    void bodyFromDatabaseColumn()
    {
        QFETCH(QByteArray, body);
        // The column sits between other bytes of the file, as in a cell.
        gDatabaseFile.OpenBytes(QByteArray(7, 'p') + body + QByteArray(9, 's'));
        gDatabaseFile.Seek(7);
        DatabaseReader reader;
        ZNOTEIOS9 note;
        reader.DecodeNoteStoreBody(1, 12 + 2 * body.size(), &note);
        QCOMPARE(gDatabaseFile.Pos(), 7 + body.size());
        QTEST(PartsText(note.parts), "parts");
        gDatabaseFile.Close();
    }

    void truncatedBodyKeepsItsFirstLines()
    {
        QByteArray text;
        for (int line = 0; line < 400; ++line)
            text += "line " + QByteArray::number(line) + " of a note that was cut short\n";
        const QByteArray packed = Gzip(NoteDocument(text));
        QList<StructNotePart> parts;
        DecodeNoteBodyBytes(packed.left(packed.size() / 2), parts);
        const QStringList texts = PartsText(parts);
        QVERIFY(texts.size() > 10 && texts.size() < 400);
        for (int line = 0; line + 1 < texts.size(); ++line)
            QCOMPARE(texts[line],
                     QStringLiteral("Text:line %1 of a note that was cut short").arg(line));
    }

    void unpackingStopsAtTheBound()
    {
        const QByteArray zeros(8 * 1024 * 1024, '\0');
        const UnpackedBody small = GunzipBounded(Gzip(zeros), 1024 * 1024);
        QCOMPARE(small.data.size(), 1024 * 1024);
        QVERIFY(!small.complete);
        const UnpackedBody whole = GunzipBounded(Gzip(zeros), 8 * 1024 * 1024);
        QCOMPARE(whole.data.size(), zeros.size());
        QVERIFY(whole.complete);

        // A body that unpacks far beyond the default bound keeps its first 64 MiB.
        const QByteArray bomb = Gzip(QByteArray(80 * 1024 * 1024, '\n'));
        QVERIFY(bomb.size() < 200 * 1024);
        const UnpackedBody bounded = GunzipBounded(bomb);
        QCOMPARE(bounded.data.size(), kNoteBodyUnpackLimit);
        QVERIFY(!bounded.complete);
    }

    void partsStopAtTheBound()
    {
        // Line after line of nothing: the parts past the bound stay together
        // in the last one, nothing is lost.
        QByteArray text;
        for (int line = 0; line < kNotePartLimit + 50; ++line)
            text += "l\n";
        QList<StructNotePart> parts;
        AppendNoteLineParts(parts, text);
        QCOMPARE(parts.size(), kNotePartLimit);
        QCOMPARE(parts.capacity(), parts.size());
        QCOMPARE(parts.constLast().partText.toString().size(), 2 * 51 - 1);
    }

    void linesAppendAfterTheLastPart_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("numbers go on")
            << QByteArray("a\nb") << QByteArray("c") << QStringList{"Text:a", "Text:b", "Text:c"};
        QTest::newRow("after a placeholder")
            << kObject << QByteArray("c\n") << QStringList{":VOKRFIImage", "Text:c"};
        QTest::newRow("nothing to append")
            << QByteArray("a") << QByteArray() << QStringList{"Text:a"};
        QTest::newRow("onto no parts")
            << QByteArray() << QByteArray("\nb") << QStringList{"Text:", "Text:b"};
    }

    void linesAppendAfterTheLastPart()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QList<StructNotePart> parts;
        AppendNoteLineParts(parts, first);
        AppendNoteLineParts(parts, second);
        QTEST(PartsText(parts), "parts");
    }

    // The views and the save tell a part's kind by its type in any letter
    // case, as QString::compare without case reads it.
    void partTypeInAnyLetterCase_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << QStringLiteral("Text") << QStringLiteral("Text") << true;
        QTest::newRow("other case") << QStringLiteral("sKETCH") << QStringLiteral("Sketch") << true;
        QTest::newRow("longer") << QStringLiteral("Texts") << QStringLiteral("Text") << false;
        QTest::newRow("shorter") << QStringLiteral("Mo") << QStringLiteral("Mov") << false;
        QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("Text") << false;
        QTest::newRow("null: a placeholder no run named")
            << QString() << QStringLiteral("Image") << false;
        QTest::newRow("accented letter")
            << QStringLiteral("T\u00e9xt") << QStringLiteral("Text") << false;
        // U+017F, the long s, folds to "s".
        QTest::newRow("letter that folds to ASCII")
            << QStringLiteral("\u017Fketch") << QStringLiteral("Sketch") << true;
        QTest::newRow("lone surrogate")
            << QString(QStringLiteral("Tex") + QChar(0xD800)) << QStringLiteral("Text") << false;
    }

    void partTypeInAnyLetterCase()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        StructNotePart part;
        part.partType = type;
        QCOMPARE(type.compare(name, Qt::CaseInsensitive) == 0, matches);
        QCOMPARE(PartTypeIs(part, QLatin1StringView(name.toLatin1())), matches);
    }

    void placeTexts_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QString>("place");
        const QByteArray head("bplist00\x01\x02\x22\x03"
                              "abc",
                              15);
        const auto place = [](const QByteArray& text) {
            return QByteArray("\x10Z", 2) + char(text.size()) + text;
        };
        QTest::newRow("five strings: the first four")
            << head + place("Loop") + place("Cupertino") + place("CA") + place("US") +
                   place("Fifth")
            << "Loop,Cupertino,CA,US";
        QTest::newRow("one string") << head + place("Wien") << "Wien";
        QTest::newRow("no string") << head + QByteArray("\x10\x11", 2) << "";
        QTest::newRow("no quote") << QByteArray("bplist00") + place("Wien") << "";
        QTest::newRow("Z inside the skipped value")
            << QByteArray("\x22\x02ZZ", 4) + place("A") << "A";
        QTest::newRow("string cut by the blob's end") << head + QByteArray("Z\x09"
                                                                           "abc",
                                                                           5)
                                                      << "abc";
        QTest::newRow("empty blob") << QByteArray() << "";
    }

    void placeTexts()
    {
        QFETCH(QByteArray, blob);
        QTEST(PlaceTextOfBlob(blob), "place");
        // Read from a column, the position ends behind the blob.
        gDatabaseFile.OpenBytes(blob + QByteArray("Z\x01x", 3));
        DatabaseReader reader;
        QTEST(reader.ParseMarkedStringList(0, blob.size()), "place");
        QCOMPARE(gDatabaseFile.Pos(), blob.size());
        gDatabaseFile.Close();
    }
};

QTEST_GUILESS_MAIN(NoteBodyTest)
#include "tst_notebody.moc"
