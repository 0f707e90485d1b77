// The per-table decoders of carved records and the reading steps they
// share (see CarvedRecordDecoder.cpp for the record reading rules).
#pragma once

#include "dbreader/DatabaseReader.h"

#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>

namespace CarvedRecordDecoding {

bool StopRequested();
// One serial type of a carved header: one byte, or two when the first is
// 0x80 or above.
int64_t ReadShortSerialType();
// Appends count serial types read from the position; false when the stop
// flag was set while they were read (testStop).
bool ReadSerialTypes(QList<int64_t>& types, int count, bool testStop);
// The content of a text or blob column, bounded by the carved page (a
// column cut by the page end gives its bytes up to there). Moves past the
// column.
QByteArray ReadColumnBytes(const DatabaseReader& reader, int64_t serialType);
// A text column, bounded by the carved page; line breaks as asked (default:
// carriage returns and line feeds become blanks). Moves past the column.
QString ReadText(const DatabaseReader& reader, int64_t serialType, LineBreaks lineBreaks);
QString ReadText(const DatabaseReader& reader, int64_t serialType);
// The same text kept as its UTF-8 bytes.
Utf8Text ReadTextAsUtf8(const DatabaseReader& reader, int64_t serialType,
                        LineBreaks lineBreaks = LineBreaks::CrAndLfToBlank);
// The looked-up column at each of a record's count positions of table
// `code`, -1 where no looked-up column is stored.
QVarLengthArray<int8_t, 64> LookedUpColumnsAt(const DatabaseReader& reader, uint8_t code,
                                              qsizetype count);
// Visits columns firstColumn.. of a record: read(column, type) reads a
// looked-up column and returns false to end the walk; every other column is
// skipped by its length. False when read ended it.
template <typename Read>
bool WalkColumns(DatabaseReader& reader, uint8_t code, const QList<int64_t>& types, int firstColumn,
                 Read&& read)
{
    const QVarLengthArray<int8_t, 64> columnAt = LookedUpColumnsAt(reader, code, types.size());
    for (int index = firstColumn; index < types.size(); ++index) {
        const int column = columnAt[index];
        if (column < 0) {
            reader.SkipColumn(types[index]);
            continue;
        }
        if (!read(column, types[index]))
            return false;
    }
    return true;
}
// The serial types of the record the header check passed; moves to its
// contents (served from memory, until the carver stops serving them, when
// the record ran on into overflow pages).
const QList<int64_t>& CheckedRecordTypes(const DatabaseReader& reader);
// How far the decoder read from start: the length it returns.
int32_t LengthFrom(qint64 start);
// A numeric column as a whole number (a real's whole part).
int64_t ReadWholeNumber(DatabaseReader& reader, int64_t type);
// An integer column kept in a 32-bit field (its low 32 bits; a real's whole
// part).
int32_t ReadInt32(DatabaseReader& reader, int64_t type);
// One decoder per table group; each returns the length the carver uses.
int32_t DecodeCarvedMessage(DatabaseReader& reader);
int32_t DecodeCarvedPerson(DatabaseReader& reader);
int32_t DecodeCarvedMultiValue(DatabaseReader& reader);
int32_t DecodeCarvedCall(DatabaseReader& reader);
int32_t DecodeCarvedSearchKey(DatabaseReader& reader);
int32_t DecodeCarvedFullTextRow(DatabaseReader& reader);
int32_t DecodeCarvedCallRecord(DatabaseReader& reader);
int32_t DecodeCarvedNote(DatabaseReader& reader, uint8_t code);
int32_t DecodeCarvedCalendarItem(DatabaseReader& reader);
int32_t DecodeCarvedBookmark(DatabaseReader& reader);
int32_t DecodeCarvedCalendarTitle(DatabaseReader& reader, uint8_t code);
int32_t DecodeCarvedWhatsApp(DatabaseReader& reader, uint8_t code);

} // namespace CarvedRecordDecoding
