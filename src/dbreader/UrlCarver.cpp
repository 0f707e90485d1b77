// Bookmark URL carving: a deleted bookmark often leaves only its address
// behind, so every web address in a free region or an orphan page of the
// bookmarks database becomes a deleted bookmark without a title.
#include "dbreader/UrlCarver.h"

#include "dbreader/DatabaseReader.h"
#include "dbreader/DatabaseStream.h"
#include "dbreader/ResultLists.h"

#include <algorithm>

QList<QByteArray> FindWebAddresses(QByteArrayView bytes)
{
    static constexpr QByteArrayView kPlain("http://");
    static constexpr QByteArrayView kSecure("https://");
    QList<QByteArray> addresses;
    // A position is tried while seven bytes from it lie in the range.
    for (qsizetype position = bytes.indexOf(QByteArrayView("http")); position >= 0;
         position = bytes.indexOf(QByteArrayView("http"), position + 1)) {
        if (position >= bytes.size() - 6)
            break;
        const QByteArrayView rest = bytes.sliced(position);
        const qsizetype scheme = rest.startsWith(kPlain)    ? kPlain.size()
                                 : rest.startsWith(kSecure) ? kSecure.size()
                                                            : 0;
        if (scheme == 0)
            continue;
        qsizetype end = position + scheme;
        while (end < bytes.size() && uint8_t(bytes[end]) >= 0x20 && uint8_t(bytes[end]) <= 0x7F)
            ++end;
        addresses.append(bytes.sliced(position, end - position).toByteArray());
    }
    return addresses;
}

void DatabaseReader::CarveUrls(qint64 start, qint64 end)
{
    const qint64 from = std::max<qint64>(start, 0);
    const qint64 to = std::min(end, gDatabaseFile.Size());
    if (to - from < 7)
        return;
    const auto* data = reinterpret_cast<const char*>(gDatabaseFile.Data());
    for (const QByteArray& address : FindWebAddresses(QByteArrayView(data + from, to - from))) {
        StructBookmark* bookmark = AppendBookmark();
        bookmark->DeletedFlag = true;
        bookmark->url = QString::fromUtf8(address);
    }
}
