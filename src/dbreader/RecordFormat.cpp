// Plain functions of the SQLite record format (see RecordFormat.h).
#include "dbreader/RecordFormat.h"

#include "dbreader/DatabaseStream.h"

#include <QVarLengthArray>

#include <bit>
#include <cmath>
#include <limits>

uint64_t DecodeBigEndian(const uint8_t* bytes, int count)
{
    uint64_t value = 0;
    for (int index = 0; index < count; ++index)
        value = (value << 8) | bytes[index];
    return value;
}

int64_t SignExtend(uint64_t raw, int width)
{
    if (width <= 0)
        return 0;
    if (width >= 8)
        return static_cast<int64_t>(raw);
    const int unusedBits = 64 - 8 * width;
    // Shift the value's sign bit to bit 63, then back arithmetically.
    return static_cast<int64_t>(raw << unusedBits) >> unusedBits;
}

bool Ieee754Double::ToLongDouble(long double* value) const
{
    // binary64 widens to long double without rounding.
    *value = static_cast<long double>(std::bit_cast<double>(m_bits));
    return true;
}

int64_t TruncateRealToInt64(long double value)
{
    constexpr int64_t kOutOfRange = std::numeric_limits<int64_t>::min();
    if (std::isnan(value))
        return kOutOfRange;
    const long double integral = std::trunc(value);
    constexpr long double kTwoTo63 = 9223372036854775808.0L;
    if (integral < -kTwoTo63 || integral >= kTwoTo63)
        return kOutOfRange;
    return static_cast<int64_t>(integral);
}

uint32_t PageSizeFromHeaderField(uint16_t stored)
{
    return stored == 1 ? 65536u : stored;
}

bool IsReadablePageSize(uint32_t pageSize)
{
    return pageSize >= 512 && pageSize <= 65536 && std::has_single_bit(pageSize);
}

namespace {

// Hands the column's text bytes (up to the first zero byte, line breaks
// replaced as asked) to `make`: straight from where they lie when nothing
// is replaced, else from a copy.
template <typename Make>
auto WithColumnTextBytes(QByteArrayView bytes, LineBreaks lineBreaks, Make make)
{
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes = bytes.first(zero);
    const bool blankCr = lineBreaks != LineBreaks::Keep && bytes.contains('\r');
    const bool blankLf = lineBreaks == LineBreaks::CrAndLfToBlank && bytes.contains('\n');
    if (!blankCr && !blankLf)
        return make(bytes);
    QVarLengthArray<char, 512> copy(bytes.begin(), bytes.end());
    for (char& byte : copy) {
        if ((blankCr && byte == '\r') || (blankLf && byte == '\n'))
            byte = ' ';
    }
    return make(QByteArrayView(copy.data(), copy.size()));
}

} // namespace

QString ColumnBytesToText(QByteArrayView bytes, LineBreaks lineBreaks)
{
    if (bytes.isEmpty())
        return QStringLiteral(""); // a NULL column, mostly
    QString text = WithColumnTextBytes(bytes, lineBreaks,
                                       [](QByteArrayView text) { return QString::fromUtf8(text); });
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

Utf8Text ColumnBytesToUtf8Text(QByteArrayView bytes, LineBreaks lineBreaks)
{
    return WithColumnTextBytes(bytes, lineBreaks, [](QByteArrayView text) {
        return Utf8Text::FromUtf8(text.isNull() ? QByteArrayView("", 0) : text,
                                  gDatabaseFile.Mapping());
    });
}
