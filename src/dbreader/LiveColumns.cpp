// Column readers shared by the table decoders of the live walk.
#include "dbreader/LiveColumns.h"

#include "dbreader/DatabaseStream.h"
#include "dbreader/TypedStreamText.h"

namespace {

// The text column's bytes given to convert with the line-break rule that
// applies: a text that spills into overflow pages keeps its line breaks.
template <typename Convert>
auto ReadTextColumnWith(DatabaseReader& reader, const DatabaseReader::LiveCell& cell,
                        uint32_t serialType, LineBreaks lineBreaks, Convert convert)
{
    const qint64 inPage = gDatabaseFile.Pos() - cell.pageOffset;
    const qint64 length = qint64(reader.SerialTypeLength(serialType));
    if (cell.inPageBound != 0 && inPage + length > qint64(cell.inPageBound) - 4)
        return convert(reader.ReadSpilledBytes(cell.inPageBound, serialType), LineBreaks::Keep);
    // Only what the file holds is read, so a huge declared length costs nothing.
    QByteArray storage;
    return convert(length > 0 ? gDatabaseFile.ReadView(length, storage) : QByteArrayView(),
                   lineBreaks);
}

} // namespace

QString ReadTextColumn(DatabaseReader& reader, const DatabaseReader::LiveCell& cell,
                       uint32_t serialType, LineBreaks lineBreaks)
{
    return ReadTextColumnWith(reader, cell, serialType, lineBreaks, ColumnBytesToText);
}

Utf8Text ReadUtf8TextColumn(DatabaseReader& reader, const DatabaseReader::LiveCell& cell,
                            uint32_t serialType, LineBreaks lineBreaks)
{
    return ReadTextColumnWith(reader, cell, serialType, lineBreaks, ColumnBytesToUtf8Text);
}

Utf8Text ReadAttributedBodyColumn(DatabaseReader& reader, const DatabaseReader::LiveCell& cell,
                                  uint32_t serialType)
{
    // The archive's string is the message text itself: line breaks follow
    // the text column's rule, whether or not the archive spilled.
    return ReadTextColumnWith(reader, cell, serialType, LineBreaks::CrAndLfToBlank,
                              [](QByteArrayView archive, LineBreaks) {
                                  return ColumnBytesToUtf8Text(AttributedBodyString(archive),
                                                               LineBreaks::CrAndLfToBlank);
                              });
}

int32_t ReadInt32Column(DatabaseReader& reader, uint32_t serialType)
{
    return int32_t(reader.ReadIntegerValue(serialType));
}

DateChars ReadDateColumn(DatabaseReader& reader, uint32_t serialType)
{
    // The date conversion reads only what can be a date; a longer column
    // (a text or blob) is stepped over here.
    const qint64 start = gDatabaseFile.Pos();
    const DateChars date = reader.ReadColumnDate(int(serialType));
    const int64_t length = reader.SerialTypeLength(serialType);
    gDatabaseFile.Seek(start + (length > 0 ? length : 0));
    return date;
}
