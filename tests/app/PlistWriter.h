// Test helper: writes Qt values as a binary or XML property list with libplist.
#pragma once

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <QVariant>

#include <plist/plist.h>

inline plist_t toPlist(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), toPlist(it.value()));
        return dict;
    }
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::QDateTime: {
        const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        return plist_new_date(int32_t(epoch.secsTo(value.toDateTime())), 0);
    }
    default:
        return plist_new_string(value.toString().toUtf8().constData());
    }
}

// format: "xml", "binary", "garbage" (not a property list), "truncated" (half
// of the binary form), "nested" (200,000 arrays deep, their closing tags
// hidden in comments), "link" (a symbolic link to the binary form written
// beside it, as path + ".elsewhere") or "none" (no file).
inline bool writePropertyList(const QString& path, const QVariantMap& content,
                              const QString& format)
{
    if (format == QLatin1String("none"))
        return true;
    if (format == QLatin1String("link")) {
        const QString target = path + QStringLiteral(".elsewhere");
        return writePropertyList(target, content, QStringLiteral("binary")) &&
               QFile::link(target, path);
    }
    QByteArray bytes;
    if (format == QLatin1String("garbage")) {
        bytes = QByteArray("\x00\x01garbage<<not a plist", 22);
    } else if (format == QLatin1String("nested")) {
        bytes = "<?xml version=\"1.0\"?><plist version=\"1.0\">" +
                QByteArray("<array><!-- </array> -->").repeated(200000) + "</plist>";
    } else {
        plist_t root = toPlist(content);
        char* data = nullptr;
        uint32_t length = 0;
        if (format == QLatin1String("xml")) {
            plist_to_xml(root, &data, &length);
            bytes = QByteArray(data, length);
            plist_to_xml_free(data);
        } else {
            plist_to_bin(root, &data, &length);
            bytes = QByteArray(data, length);
            plist_to_bin_free(data);
        }
        plist_free(root);
        if (format == QLatin1String("truncated"))
            bytes.truncate(bytes.size() / 2);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
