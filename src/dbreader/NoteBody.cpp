// Note bodies of the newer note store, unpacked in memory with zlib, split
// into their parts; and the place texts of photos. The layouts are drawn in
// NoteBody.h.
#include "dbreader/NoteBody.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"

#include <zlib.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// The tag that ends the note text: the first style run (field 3, 16 bytes,
// whose field 1 holds 4 bytes).
const QByteArray kStyleRunStart("\x1a\x10\x0a\x04", 4);

uint8_t ByteAt(QByteArrayView bytes, qsizetype index)
{
    return static_cast<uint8_t>(bytes[index]);
}

// ---- Protocol-buffer fields --------------------------------------------

// A varint at position (advanced past it); false when the bytes end first
// or it runs past ten bytes.
bool ReadWireVarint(QByteArrayView bytes, qsizetype& position, uint64_t& value)
{
    value = 0;
    for (int shift = 0; shift < 70 && position < bytes.size(); shift += 7) {
        const uint8_t byte = ByteAt(bytes, position++);
        if (shift < 64)
            value |= uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}

// One field of a message.
struct WireField
{
    uint64_t number = 0;
    uint8_t wireType = 0;
    uint64_t value = 0;   // a varint's value
    QByteArrayView bytes; // a length-delimited value, cut at the message's end
    bool whole = true;    // false when that value was cut
};

// The field at position, which moves past it; false at the message's end or
// where the bytes are no field (the rest of the message is then not read).
bool NextWireField(QByteArrayView message, qsizetype& position, WireField& field)
{
    uint64_t key = 0;
    if (position >= message.size() || !ReadWireVarint(message, position, key) || key >> 3 == 0)
        return false;
    field.number = key >> 3;
    field.wireType = uint8_t(key & 7);
    field.whole = true;
    switch (field.wireType) {
    case 0:
        return ReadWireVarint(message, position, field.value);
    case 1:
    case 5: {
        const qsizetype width = field.wireType == 1 ? 8 : 4;
        if (message.size() - position < width)
            return false;
        position += width;
        return true;
    }
    case 2: {
        uint64_t length = 0;
        if (!ReadWireVarint(message, position, length))
            return false;
        const qsizetype room = message.size() - position;
        field.whole = length <= uint64_t(room);
        const qsizetype taken = field.whole ? qsizetype(length) : room;
        field.bytes = message.sliced(position, taken);
        position += taken;
        return true;
    }
    default:
        return false;
    }
}

// The first length-delimited field of that number (cut where the message
// is), empty when there is none.
QByteArrayView SubMessage(QByteArrayView message, uint64_t number)
{
    WireField field;
    for (qsizetype position = 0; NextWireField(message, position, field);) {
        if (field.number == number && field.wireType == 2)
            return field.bytes;
    }
    return {};
}

// ---- Attachment runs ---------------------------------------------------

// One run of the note's text that holds an attachment.
struct AttachmentRun
{
    QString identifier;
    QString uti;
};

// The attachment of a run (field 12 of the run: field 1 the attachment's
// identifier, field 2 its type identifier); false for a run of text or an
// identifier the document's end cut.
bool RunAttachment(QByteArrayView run, uint64_t& length, AttachmentRun& attachment)
{
    length = 0;
    QByteArrayView info;
    WireField field;
    for (qsizetype position = 0; NextWireField(run, position, field);) {
        if (field.number == 1 && field.wireType == 0)
            length = field.value;
        else if (field.number == 12 && field.wireType == 2)
            info = field.bytes;
    }
    attachment = {};
    for (qsizetype position = 0; NextWireField(info, position, field);) {
        if (field.wireType != 2 || !field.whole)
            continue;
        if (field.number == 1)
            attachment.identifier = QString::fromLatin1(field.bytes);
        else if (field.number == 2)
            attachment.uti = QString::fromLatin1(field.bytes);
    }
    return !attachment.identifier.isEmpty();
}

// UTF-16 units of UTF-8 text, as the runs count the note's characters: one
// per character, two for one beyond U+FFFF.
qsizetype Utf16Units(QByteArrayView utf8)
{
    qsizetype units = 0;
    for (char byte : utf8) {
        const uint8_t value = uint8_t(byte);
        if ((value & 0xC0) != 0x80)
            units += value >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Where each line of the text starts, in UTF-16 units, in the order of the
// parts AppendNoteLineParts makes of it.
QList<qsizetype> LineStarts(QByteArrayView text, qsizetype lineCount)
{
    QList<qsizetype> starts;
    starts.reserve(lineCount);
    qsizetype units = 0;
    qsizetype lineStart = 0;
    while (starts.size() < lineCount && lineStart < text.size()) {
        starts.append(units);
        qsizetype lineEnd = text.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        units += Utf16Units(text.sliced(lineStart, lineEnd - lineStart)) + 1;
        lineStart = lineEnd + 1;
    }
    return starts;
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

// Gives each placeholder part the attachment of the run that covers its
// place in the text: the note's runs (field 5 of the note, each counting
// its characters in field 1) follow the text from its start, so the run at
// a placeholder's character is its own, whatever else the runs carry
// (paragraph styles, fonts) and however many attachments stand elsewhere in
// the text. placeholders holds (place, part index), by place.
void MatchRunsByPlace(QList<StructNotePart>& parts, QByteArrayView note,
                      const QList<std::pair<qsizetype, qsizetype>>& placeholders)
{
    qsizetype next = 0;
    uint64_t runStart = 0;
    WireField field;
    for (qsizetype position = 0;
         next < placeholders.size() && NextWireField(note, position, field);) {
        if (field.number != 5 || field.wireType != 2)
            continue;
        uint64_t length = 0;
        AttachmentRun attachment;
        const bool hasAttachment = RunAttachment(field.bytes, length, attachment);
        const uint64_t runEnd = runStart + length;
        while (next < placeholders.size() && uint64_t(placeholders[next].first) < runEnd) {
            if (hasAttachment && uint64_t(placeholders[next].first) >= runStart) {
                StructNotePart& part = parts[placeholders[next].second];
                part.partText = attachment.identifier;
                part.partType = NoteAttachmentTypeWord(attachment.uti);
            }
            ++next;
        }
        runStart = runEnd;
    }
}

// The older layout of an image run: 3F 62 33 0A, the identifier's length
// and the identifier. The placeholders no run gave an attachment take these,
// in order, from searchStart on.
void MatchOlderImageRuns(QList<StructNotePart>& parts, qsizetype firstPart,
                         const QByteArray& document, qsizetype searchStart)
{
    static const QByteArray kOlderImageRun("\x3f\x62\x33\x0a", 4);
    for (qsizetype index = firstPart; index < parts.size(); ++index) {
        StructNotePart& part = parts[index];
        if (!IsAttachmentPlaceholder(part.partText))
            continue;
        const qsizetype found = document.indexOf(kOlderImageRun, searchStart);
        if (found < 0 || found + 4 >= document.size())
            return;
        const qsizetype length = ByteAt(document, found + 4);
        if (found + 5 + length > document.size())
            return;
        part.partType = QLatin1StringView("Image");
        part.partText = QString::fromLatin1(document.mid(found + 5, length));
        searchStart = found + 5 + length;
    }
}

// The note text by the document's fields (field 2 of the note, field 3 of
// field 2), cut where the document ends; null when the fields cannot be
// followed to it.
QByteArrayView NoteTextField(const QByteArray& document)
{
    const QByteArrayView note = SubMessage(SubMessage(document, 2), 3);
    WireField field;
    for (qsizetype position = 0; NextWireField(note, position, field);) {
        if (field.number == 2 && field.wireType == 2)
            return field.bytes.isEmpty() ? QByteArrayView("", 0) : field.bytes;
    }
    return {};
}

// The note text of a document the fields cannot be followed in: the bytes
// after its second 0x12 byte up to the first style run.
QByteArrayView NoteTextByMarkers(const QByteArray& document)
{
    const qsizetype firstTag = document.indexOf('\x12');
    const qsizetype secondTag = firstTag < 0 ? -1 : document.indexOf('\x12', firstTag + 1);
    if (secondTag < 0 || secondTag + 1 >= document.size())
        return {};
    // The text's length (a varint) is taken as one byte below 0x80, else two.
    const qsizetype textStart = secondTag + (ByteAt(document, secondTag + 1) < 0x80 ? 2 : 3);
    if (textStart >= document.size())
        return {};
    qsizetype textEnd = document.indexOf(kStyleRunStart, textStart);
    if (textEnd < 0)
        textEnd = document.size();
    return QByteArrayView(document).sliced(textStart, textEnd - textStart);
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
    // The fields are followed first: a length byte of 0x12 (a note of 18
    // bytes) is no tag, and searching for the byte would read it as text.
    QByteArrayView text = NoteTextField(document);
    if (text.isNull())
        text = NoteTextByMarkers(document);
    if (text.isEmpty())
        return;
    const qsizetype textEnd = (text.data() - document.constData()) + text.size();
    const qsizetype firstPart = parts.size();
    AppendNoteLineParts(parts, text);

    const auto isPlaceholder = [](const StructNotePart& part) {
        return IsAttachmentPlaceholder(part.partText);
    };
    if (std::none_of(parts.cbegin() + firstPart, parts.cend(), isPlaceholder))
        return;
    // The placeholders, by their place in the text.
    const QList<qsizetype> starts = LineStarts(text, parts.size() - firstPart);
    QList<std::pair<qsizetype, qsizetype>> placeholders;
    for (qsizetype line = 0; line < starts.size(); ++line) {
        if (IsAttachmentPlaceholder(parts[firstPart + line].partText))
            placeholders.append({starts[line], firstPart + line});
    }
    if (placeholders.isEmpty())
        return;
    // The document holds the note as field 3 of field 2.
    MatchRunsByPlace(parts, SubMessage(SubMessage(document, 2), 3), placeholders);
    MatchOlderImageRuns(parts, firstPart, document, textEnd);
}

bool DecodeNoteBodyBytes(const QByteArray& body, QList<StructNotePart>& parts)
{
    const UnpackedBody unpacked = GunzipBounded(body);
    if (!unpacked.data.isEmpty())
        DecodeNoteDocument(unpacked.data, parts);
    return unpacked.complete;
}

const char* NoteAttachmentTypeOfUti(QStringView uti)
{
    // The type identifiers the notes app gives its attachments, by the word
    // the results show them under.
    static const struct
    {
        const char* word;
        std::initializer_list<const char*> utis;
    } kTypes[] = {
        {"Image",
         {"public.jpeg", "public.png", "public.heic", "public.heif", "public.tiff",
          "com.compuserve.gif", "com.microsoft.bmp", "public.image", "public.camera-raw-image",
          "org.webmproject.webp"}},
        {"Sketch",
         {"com.apple.notes.sketch", "com.apple.drawing", "com.apple.drawing.2", "com.apple.paper"}},
        {"Mov",
         {"com.apple.quicktime-movie", "public.mpeg-4", "public.movie", "public.video",
          "public.avi", "public.3gpp"}},
        {"Audio",
         {"com.apple.m4a-audio", "public.mpeg-4-audio", "public.mp3", "public.audio",
          "com.apple.coreaudio-format", "public.aiff-audio", "com.microsoft.waveform-audio"}},
        {"Location", {"public.geo", "com.apple.mapkit.map-item", "com.apple.location"}},
    };
    for (const auto& type : kTypes) {
        for (const char* name : type.utis) {
            if (uti.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
                return type.word;
        }
    }
    return "";
}

Utf8Text NoteAttachmentTypeWord(QStringView uti)
{
    const char* word = NoteAttachmentTypeOfUti(uti);
    return *word != '\0' ? Utf8Text(QLatin1StringView(word)) : Utf8Text();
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
