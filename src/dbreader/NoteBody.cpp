// Note bodies of the newer note store, unpacked in memory with zlib, split
// into their parts; and the place texts of photos. The layouts are drawn in
// NoteBody.h.
#include "dbreader/NoteBody.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"

#include <zlib.h>

#include <algorithm>

namespace {

// The tag that ends the note text: the first style run (field 3, 16 bytes,
// whose field 1 holds 4 bytes).
const QByteArray kStyleRunStart("\x1a\x10\x0a\x04", 4);

uint8_t ByteAt(const QByteArray& bytes, qsizetype index)
{
    return static_cast<uint8_t>(bytes[index]);
}

const char* AttachmentType(uint8_t runLength)
{
    switch (runLength) {
    case 0x36:
        return "Location";
    case 0x37:
        return "Image";
    case 0x3F:
        return "Audio";
    case 0x42:
        return "Sketch";
    case 0x45:
        return "Mov";
    default:
        return nullptr;
    }
}

// One attachment run found in a document.
struct AttachmentRun
{
    QString type;
    QString identifier;
    qsizetype end = 0; // where the next search starts
};

// The attachment run that starts at position, if one does and it lies wholly
// inside the document.
bool AttachmentRunAt(const QByteArray& document, qsizetype position, AttachmentRun& run)
{
    const qsizetype size = document.size();
    if (position + 7 < size && ByteAt(document, position) == 0x2A &&
        AttachmentType(ByteAt(document, position + 1)) != nullptr &&
        ByteAt(document, position + 2) == 0x08 && ByteAt(document, position + 3) == 0x01 &&
        ByteAt(document, position + 4) == 0x62) {
        const qsizetype length = ByteAt(document, position + 7);
        if (position + 8 + length <= size) {
            run.type = QLatin1String(AttachmentType(ByteAt(document, position + 1)));
            run.identifier = QString::fromLatin1(document.mid(position + 8, length));
            run.end = position + 8 + length;
            return true;
        }
    }
    if (position + 4 < size && ByteAt(document, position) == 0x3F &&
        ByteAt(document, position + 1) == 0x62 && ByteAt(document, position + 2) == 0x33 &&
        ByteAt(document, position + 3) == 0x0A) {
        const qsizetype length = ByteAt(document, position + 4);
        if (position + 5 + length <= size) {
            run.type = QStringLiteral("Image");
            run.identifier = QString::fromLatin1(document.mid(position + 5, length));
            run.end = position + 5 + length;
            return true;
        }
    }
    return false;
}

// Whether a part's text reads as the placeholder, in any letter case (as
// QString compares without case: a text of other than ASCII letters is
// compared as decoded text).
bool IsAttachmentPlaceholder(const Utf8Text& text)
{
    const QLatin1StringView placeholder(kAttachmentPlaceholder);
    const QByteArrayView bytes = text.utf8();
    // UTF-8 takes one to three bytes per UTF-16 unit of the text.
    if (text.isUtf8() &&
        (bytes.size() < placeholder.size() || bytes.size() > 3 * placeholder.size()))
        return false;
    if (text.isUtf8() &&
        std::all_of(bytes.begin(), bytes.end(), [](char byte) { return uint8_t(byte) < 0x80; }))
        return bytes.compare(QByteArrayView(placeholder), Qt::CaseInsensitive) == 0;
    return text.toString().compare(placeholder, Qt::CaseInsensitive) == 0;
}

// Gives each placeholder part, in order, the next attachment run at or after
// searchStart.
void MatchNoteAttachments(QList<StructNotePart>& parts, const QByteArray& document,
                          qsizetype searchStart)
{
    for (StructNotePart& part : parts) {
        if (!IsAttachmentPlaceholder(part.partText))
            continue;
        AttachmentRun run;
        qsizetype position = searchStart;
        while (position < document.size() && !AttachmentRunAt(document, position, run))
            ++position;
        // No run after searchStart: later placeholders, searching from the
        // same place, find none either.
        if (position >= document.size())
            return;
        part.partType = run.type;
        part.partText = run.identifier;
        searchStart = run.end;
    }
}

} // namespace

UnpackedBody GunzipBounded(const QByteArray& compressed, qsizetype limit)
{
    UnpackedBody result;
    if (compressed.isEmpty() || limit <= 0)
        return result;
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return result;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    char buffer[64 * 1024];
    bool memberEnded = false;
    bool stoppedEarly = false;
    for (;;) {
        const qsizetype room = limit - result.data.size();
        if (room <= 0) {
            stoppedEarly = true; // the limit is reached: what came out is kept
            break;
        }
        const uInt outputSize = static_cast<uInt>(std::min<qsizetype>(sizeof buffer, room));
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = outputSize;
        const uInt inputBefore = stream.avail_in;
        const int status = inflate(&stream, Z_NO_FLUSH);
        const uInt produced = outputSize - stream.avail_out;
        result.data.append(buffer, produced);
        if (status == Z_STREAM_END) {
            memberEnded = true;
            // Another gzip member may follow; bytes that are none end the data.
            if (stream.avail_in == 0 || inflateReset(&stream) != Z_OK)
                break;
            continue;
        }
        if (status != Z_OK || (produced == 0 && stream.avail_in == inputBefore)) {
            stoppedEarly = true; // damaged or truncated: keep what came out before
            break;
        }
    }
    inflateEnd(&stream);
    result.complete = memberEnded && !stoppedEarly;
    return result;
}

void AppendNoteLineParts(QList<StructNotePart>& parts, QByteArrayView text)
{
    static const QByteArrayView kObjectReplacement("\xEF\xBF\xBC");
    // Every placeholder part shares this one text.
    static const Utf8Text kPlaceholderText(QLatin1StringView{kAttachmentPlaceholder});
    static const Utf8Text kTextType(QLatin1StringView("Text"));
    if (text.isEmpty())
        return;
    // One part per line, the last without its '\n': the array is sized once.
    const qsizetype lines = text.count('\n') + (text.endsWith('\n') ? 0 : 1);
    parts.reserve(parts.size() + std::min<qsizetype>(lines, kNotePartLimit));
    qsizetype lineStart = 0;
    while (lineStart < text.size()) {
        qsizetype lineEnd = text.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        else if (parts.size() + 1 >= kNotePartLimit) // the last part keeps the rest
            lineEnd = text.endsWith('\n') ? text.size() - 1 : text.size();
        const QByteArrayView line = text.sliced(lineStart, lineEnd - lineStart);
        StructNotePart& part = parts.emplace_back();
        if (line.startsWith(kObjectReplacement)) {
            part.partText = kPlaceholderText;
        } else {
            part.partText = Utf8Text::FromUtf8(line);
            part.partType = kTextType;
        }
        lineStart = lineEnd + 1;
    }
}

void DecodeNoteDocument(const QByteArray& document, QList<StructNotePart>& parts)
{
    const qsizetype firstTag = document.indexOf('\x12');
    const qsizetype secondTag = firstTag < 0 ? -1 : document.indexOf('\x12', firstTag + 1);
    if (secondTag < 0 || secondTag + 1 >= document.size())
        return;
    // The text's length (a varint) is taken as one byte below 0x80, else two.
    const qsizetype textStart = secondTag + (ByteAt(document, secondTag + 1) < 0x80 ? 2 : 3);
    if (textStart >= document.size())
        return;
    qsizetype textEnd = document.indexOf(kStyleRunStart, textStart);
    if (textEnd < 0)
        textEnd = document.size();
    AppendNoteLineParts(parts, QByteArrayView(document).sliced(textStart, textEnd - textStart));
    MatchNoteAttachments(parts, document, textEnd);
}

bool DecodeNoteBodyBytes(const QByteArray& body, QList<StructNotePart>& parts)
{
    const UnpackedBody unpacked = GunzipBounded(body);
    if (!unpacked.data.isEmpty())
        DecodeNoteDocument(unpacked.data, parts);
    return unpacked.complete;
}

Utf8Text FirstNoteText(const QList<StructNotePart>& parts)
{
    for (const StructNotePart& part : parts) {
        if (PartTypeIs(part, QLatin1StringView("Text")))
            return part.partText;
    }
    return {};
}

QString PlaceTextOfBlob(const QByteArray& blob)
{
    const qsizetype size = blob.size();
    qsizetype position = blob.indexOf('"');
    if (position < 0)
        return QString();
    // Past the quote: one length byte and the value it measures.
    position += 1;
    if (position < size)
        position += 1 + ByteAt(blob, position);
    QString places;
    int taken = 0;
    while (position < size) {
        const uint8_t marker = ByteAt(blob, position++);
        if (marker != 'Z' || taken >= 4 || position >= size)
            continue;
        const qsizetype length = ByteAt(blob, position++);
        const QByteArray value = blob.mid(position, length);
        position += length;
        const qsizetype zero = value.indexOf('\0');
        places += QString::fromLatin1(zero < 0 ? value : value.left(zero)) + QLatin1Char(',');
        ++taken;
    }
    while (places.endsWith(QLatin1Char(',')))
        places.chop(1);
    return places;
}

void DatabaseReader::DecodeNoteStoreBody(uint8_t flag, int64_t value, ZNOTEIOS9* node)
{
    const int64_t length = flag == 1 ? SerialTypeLength(value) : value;
    if (length <= 0 || node == nullptr)
        return;
    // Read stops at the file's end, so a damaged length reserves nothing.
    DecodeNoteBodyBytes(gDatabaseFile.Read(length), node->parts);
}

void DatabaseReader::SplitNoteBodyParts(const QByteArray& text, int32_t length, ZNOTEIOS9* node)
{
    if (length <= 0 || node == nullptr)
        return;
    AppendNoteLineParts(node->parts, text.left(length));
}

QString DatabaseReader::ParseMarkedStringList(uint8_t flag, int64_t value)
{
    const int64_t length = flag == 1 ? SerialTypeLength(value) : value;
    if (length <= 0)
        return QString();
    const qint64 start = gDatabaseFile.Pos();
    const QString places = PlaceTextOfBlob(gDatabaseFile.Read(length));
    gDatabaseFile.Seek(start + length);
    return places;
}
