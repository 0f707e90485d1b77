// Keyed archives of Manifest.db file records as a device writes them, built
// with libplist for the manifest tests and the manifest benchmark.
#pragma once

#include <QByteArray>

#include <plist/plist.h>

#include <cstdlib>

// A binary property list of `node`; empty when libplist cannot write it.
inline QByteArray ToBinary(plist_t node)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    const QByteArray binary = bytes ? QByteArray(bytes, length) : QByteArray();
    std::free(bytes);
    return binary;
}

// The record of a regular file: its size, times, mode and protection class,
// its path and, in an encrypted backup, its wrapped key (class and key).
inline QByteArray FileRecordArchive(quint64 size, quint64 modified,
                                    const QByteArray& key = QByteArray(),
                                    const QByteArray& path = QByteArray("Library/file"))
{
    plist_t root = plist_new_dict();
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t record = plist_new_dict();
    plist_dict_set_item(record, "Size", plist_new_uint(size));
    for (const char* time : {"LastModified", "LastStatusChange", "Birth"})
        plist_dict_set_item(record, time, plist_new_uint(modified));
    plist_dict_set_item(record, "Mode", plist_new_uint(0100644));
    plist_dict_set_item(record, "UserID", plist_new_uint(501));
    plist_dict_set_item(record, "GroupID", plist_new_uint(501));
    plist_dict_set_item(record, "ProtectionClass", plist_new_uint(3));
    plist_dict_set_item(record, "RelativePath", plist_new_uid(2));
    plist_array_append_item(objects, record);
    plist_array_append_item(objects, plist_new_string(path.constData()));
    if (!key.isEmpty()) {
        plist_dict_set_item(record, "EncryptionKey", plist_new_uid(3));
        plist_t keyObject = plist_new_dict();
        plist_dict_set_item(keyObject, "NS.data", plist_new_data(key.constData(), key.size()));
        plist_array_append_item(objects, keyObject);
    }
    plist_dict_set_item(root, "$objects", objects);
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(1));
    plist_dict_set_item(root, "$top", top);
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    const QByteArray archive = ToBinary(root);
    plist_free(root);
    return archive;
}
