// Column readers shared by the table decoders of the live walk.
#include "dbreader/LiveColumns.h"

#include "dbreader/DatabaseStream.h"

QString ReadTextColumn(DatabaseReader& reader, const DatabaseReader::LiveCell& cell,
                       uint32_t serialType, LineBreaks lineBreaks)
{
    const qint64 inPage = gDatabaseFile.Pos() - cell.pageOffset;
    const qint64 length = qint64(reader.SerialTypeLength(serialType));
    if (cell.inPageBound != 0 && inPage + length > qint64(cell.inPageBound) - 4)
        return reader.ReadSpilledText(cell.inPageBound, serialType);
    switch (lineBreaks) {
    case LineBreaks::Keep:
        return reader.ReadUtf8Text(1, serialType);
    case LineBreaks::CrToBlank:
        return reader.ReadTextCrToBlank(1, serialType);
    case LineBreaks::CrAndLfToBlank:
        break;
    }
    return reader.ReadTextLineBreaksToBlank(1, serialType);
}

int32_t ReadInt32Column(DatabaseReader& reader, uint32_t serialType)
{
    return int32_t(reader.ReadIntegerValue(serialType));
}

QString ReadDateColumn(DatabaseReader& reader, uint32_t serialType)
{
    // The date conversion reads only what can be a date; a longer column
    // (a text or blob) is stepped over here.
    const qint64 start = gDatabaseFile.Pos();
    const QString date = reader.FormatColumnDateTime(int(serialType));
    const int64_t length = reader.SerialTypeLength(serialType);
    gDatabaseFile.Seek(start + (length > 0 ? length : 0));
    return date;
}
