// Column readers the table decoders of the live walk share: each reads one
// column at the file position, by its serial type, and leaves the position
// behind the column's content.
#pragma once

#include "dbreader/DatabaseReader.h"

#include <QString>

#include <cstdint>

// A text column, with carriage returns and line feeds turned into blanks
// (lineBreaks chooses otherwise). A text that runs past the cell's local
// part continues on its overflow pages and keeps its line breaks.
QString ReadTextColumn(DatabaseReader& reader, const DatabaseReader::LiveCell& cell,
                       uint32_t serialType, LineBreaks lineBreaks = LineBreaks::CrAndLfToBlank);
// The same text kept as its UTF-8 bytes.
Utf8Text ReadUtf8TextColumn(DatabaseReader& reader, const DatabaseReader::LiveCell& cell,
                            uint32_t serialType,
                            LineBreaks lineBreaks = LineBreaks::CrAndLfToBlank);
// The text of an archived attributed string (a blob column), with carriage
// returns and line feeds turned into blanks; empty for anything else.
Utf8Text ReadAttributedBodyColumn(DatabaseReader& reader, const DatabaseReader::LiveCell& cell,
                                  uint32_t serialType);
// An integer column, its low 32 bits (a REAL stored there: its whole part).
int32_t ReadInt32Column(DatabaseReader& reader, uint32_t serialType);
// A date column as its date text.
DateChars ReadDateColumn(DatabaseReader& reader, uint32_t serialType);
