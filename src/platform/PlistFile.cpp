// Reading the top-level text values of a property-list file.
#include "platform/PlistFile.h"

#include <QFile>

#include <plist/plist.h>

#include <cstdlib>

namespace {
// A links or settings list is a few kilobytes; anything far bigger is not one.
constexpr qint64 kMaximumPlistSize = 4 * 1024 * 1024;
} // namespace

QHash<QString, QString> ReadPlistTexts(const QString& path)
{
    QHash<QString, QString> texts;
    QFile file(path);
    // Checked before reading, so an oversized file never fills memory and the length passed to the
    // parser below fits 32 bits.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaximumPlistSize)
        return texts;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return texts;

    plist_t root = nullptr;
    // The parser tells XML from binary by the content; root stays null when it can make nothing of
    // it.
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root)
        return texts;
    if (plist_get_node_type(root) == PLIST_DICT) {
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(root, &iterator);
        while (iterator) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(root, iterator, &key, &value);
            // A null key marks the end of the dictionary and is the way out of this loop, as the
            // iterator pointer itself never changes.
            if (!key)
                break;
            if (value && plist_get_node_type(value) == PLIST_STRING) {
                char* text = nullptr;
                // This hands out a copy that must be freed here, while value still belongs to root
                // and goes with it.
                plist_get_string_val(value, &text);
                if (text)
                    texts.insert(QString::fromUtf8(key), QString::fromUtf8(text));
                std::free(text);
            }
            std::free(key);
        }
        std::free(iterator);
    }
    plist_free(root);
    return texts;
}
