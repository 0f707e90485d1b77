// Property lists through libplist, which reads both the binary and the XML form.
#include "platform/PropertyList.h"

#include "platform/PropertyListNesting.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <plist/plist.h>

namespace {

// A links or settings list is a few kilobytes; anything far bigger is not one.
constexpr qint64 kMaxTextListSize = 4 * 1024 * 1024;
// Deeper nesting than this only occurs in a crafted file (real ones nest a few levels).
constexpr int kMaxDepth = 64;

QVariant toVariant(plist_t node, int depth)
{
    if (!node || depth > kMaxDepth)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        if (!iterator)
            return map;
        for (;;) {
            char* key = nullptr;
            plist_t child = nullptr;
            plist_dict_next_item(node, iterator, &key, &child);
            if (!key)
                break;
            map.insert(QString::fromUtf8(key), toVariant(child, depth + 1));
            free(key);
        }
        free(iterator);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t index = 0; index < count; ++index)
            list.append(toVariant(plist_array_get_item(node, index), depth + 1));
        return list;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return text ? QString::fromUtf8(text, qsizetype(length)) : QString();
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // libplist keeps negative integers in this type as their two's complement.
        return QVariant::fromValue(qint64(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }
    case PLIST_DATE: {
        // Seconds since 2001-01-01 00:00:00 UTC, the property-list epoch.
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        return epoch.addSecs(seconds).addMSecs(microseconds / 1000);
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        QByteArray data(bytes, qsizetype(length));
        free(bytes);
        return data;
    }
    default:
        return {};
    }
}

// No value, and the reason in why (when given).
QVariant Refused(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return QVariant();
}

} // namespace

QVariant ReadPropertyListFile(const QString& path, qint64 maxSize, QString* why, LinkPolicy links)
{
    // Only a regular file: a pipe or device named Info.plist could block or never end.
    QFile file;
    FileRefusal refusal = FileRefusal::None;
    if (!OpenRegularFile(file, path, maxSize, links, &refusal)) {
        if (refusal == FileRefusal::TooLarge)
            return Refused(why, FileTooLargeText(maxSize));
        return Refused(why, FileRefusalText(refusal));
    }
    // Read no more than the limit, even from a file that grows meanwhile.
    const QByteArray content = file.read(qMin(file.size(), maxSize) + 1);
    if (content.size() > maxSize)
        return Refused(why, FileTooLargeText(maxSize));
    return ParsePropertyList(content, why);
}

QVariant ParsePropertyList(const QByteArray& content, QString* why)
{
    if (content.isEmpty())
        return Refused(why, QStringLiteral("it is empty"));
    if (!PropertyListNestingWithin(content, kMaxDepth))
        return Refused(why, QStringLiteral("it nests too deeply or expands to too many values"));
    plist_t root = nullptr;
    plist_from_memory(content.constData(), uint32_t(content.size()), &root);
    if (!root)
        return Refused(why, QStringLiteral("it is damaged"));
    QVariant result = toVariant(root, 0);
    plist_free(root);
    if (why)
        why->clear();
    return result;
}

QHash<QString, QString> ReadPropertyListTexts(const QString& path)
{
    QHash<QString, QString> texts;
    const QVariantMap root = ReadPropertyListFile(path, kMaxTextListSize).toMap();
    for (auto entry = root.constBegin(); entry != root.constEnd(); ++entry) {
        if (entry.value().typeId() == QMetaType::QString)
            texts.insert(entry.key(), entry.value().toString());
    }
    return texts;
}

QVariant PropertyListValue(const QVariant& root, const QString& keyPath)
{
    QVariant current = root;
    for (const QString& key : keyPath.split(QLatin1Char('/'))) {
        if (current.typeId() != QMetaType::QVariantMap)
            return {};
        const QVariantMap map = current.toMap();
        const auto found = map.constFind(key);
        if (found == map.constEnd())
            return {};
        current = *found;
    }
    return current;
}

std::optional<QString> PropertyListText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return std::nullopt;
    }
}
