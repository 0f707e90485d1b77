// Decoding the keyed archive of a Manifest.db row with libplist.
#include "manifest/ManifestFileArchive.h"

#include "platform/PropertyListNesting.h"

#include <plist/plist.h>

#include <memory>

namespace {

// A record nests three levels ($objects, the record, a key's dictionary);
// room is left for extended attributes, nothing more.
constexpr int kMaxArchiveDepth = 8;
// Handed with the depth limit to PropertyListNestingWithin, whose check runs before libplist
// builds any tree.
constexpr uint64_t kMaxArchiveValues = 10000;

// Frees a whole tree from its root. Nodes fetched with plist_dict_get_item or plist_array_get_item
// are borrowed from that tree, so they must not be freed and must not outlive the holder.
struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHolder = std::unique_ptr<void, PlistFree>;

// The object a UID value of the record names in $objects, or null.
plist_t ReferencedObject(plist_t objects, plist_t reference)
{
    if (!reference || plist_get_node_type(reference) != PLIST_UID)
        return nullptr;
    uint64_t index = 0;
    plist_get_uid_val(reference, &index);
    // The index comes from the record itself, so it is checked at full 64-bit width before the
    // cast below. Cast first, 4294967296 would become 0 and name a wrong object. With 5 objects,
    // index 4 is accepted and 5 gives null.
    if (index >= plist_array_get_size(objects))
        return nullptr;
    return plist_array_get_item(objects, uint32_t(index));
}

// An integer field; false when it is missing or of another type.
bool IntegerField(plist_t record, const char* key, uint64_t* value)
{
    // On false, *value keeps whatever it held before, so a caller must test the result before
    // using the number.
    plist_t node = plist_dict_get_item(record, key);
    if (!node || plist_get_node_type(node) != PLIST_UINT)
        return false;
    plist_get_uint_val(node, value);
    return true;
}

QByteArray DataOf(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_DATA)
        return QByteArray();
    char* bytes = nullptr;
    uint64_t length = 0;
    // libplist hands out its own allocated copy; QByteArray copies it again, so the buffer can be
    // freed here and the result does not depend on the tree.
    plist_get_data_val(node, &bytes, &length);
    QByteArray data(bytes, qsizetype(length));
    free(bytes);
    return data;
}

ManifestFileRecord Invalid(const QString& why)
{
    ManifestFileRecord record;
    record.problem = why;
    return record;
}

} // namespace

// Runs the cheap checks first (size, signature, nesting) and parses only what passes. It then
// follows $top.root, a UID, into $objects to reach the dictionary of fields. The returned record
// holds copies, so it outlives both the tree and the input bytes.
ManifestFileRecord DecodeManifestFileArchive(QByteArrayView archive)
{
    if (archive.isEmpty())
        return Invalid(QStringLiteral("it has no file record"));
    if (archive.size() > kMaxFileArchiveBytes)
        return Invalid(QStringLiteral("its file record is larger than any device writes"));
    if (!archive.startsWith("bplist00"))
        return Invalid(QStringLiteral("its file record is not a binary property list"));
    // The bytes are only read, where they lie.
    const QByteArray bytes = QByteArray::fromRawData(archive.data(), archive.size());
    if (!PropertyListNestingWithin(bytes, kMaxArchiveDepth, kMaxArchiveValues))
        return Invalid(QStringLiteral("its file record is nested too deeply"));
    plist_t parsed = nullptr;
    // The size check above keeps the length within 262144, so the cast to 32 bits loses nothing.
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &parsed);
    // Takes ownership before the result is tested, so each return below frees the tree.
    const PlistHolder root(parsed);
    if (!parsed || plist_get_node_type(parsed) != PLIST_DICT)
        return Invalid(QStringLiteral("its file record is damaged"));
    plist_t objects = plist_dict_get_item(parsed, "$objects");
    plist_t top = plist_dict_get_item(parsed, "$top");
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || !top ||
        plist_get_node_type(top) != PLIST_DICT)
        return Invalid(QStringLiteral("its file record is not a keyed archive"));
    plist_t fields = ReferencedObject(objects, plist_dict_get_item(top, "root"));
    if (!fields || plist_get_node_type(fields) != PLIST_DICT)
        return Invalid(QStringLiteral("its file record is not a keyed archive"));

    ManifestFileRecord record;
    record.valid = true;
    uint64_t value = 0;
    record.hasSize = IntegerField(fields, "Size", &value);
    // hasSize tells an empty file (size 0, true) from a record without a size (size 0, false).
    record.size = record.hasSize ? quint64(value) : 0;
    if (IntegerField(fields, "LastModified", &value))
        record.lastModified = qint64(value);
    if (IntegerField(fields, "Birth", &value))
        record.birth = qint64(value);
    if (IntegerField(fields, "Mode", &value))
        record.mode = quint32(value);
    if (IntegerField(fields, "ProtectionClass", &value))
        record.protectionClass = quint32(value);

    plist_t key = ReferencedObject(objects, plist_dict_get_item(fields, "EncryptionKey"));
    // Both forms of the key end at DataOf: a dictionary is replaced by its NS.data entry, a data
    // node passes unchanged. A missing key or another type gives an empty array, and the record
    // stays valid.
    if (key && plist_get_node_type(key) == PLIST_DICT)
        key = plist_dict_get_item(key, "NS.data");
    record.encryptionKey = DataOf(key);

    plist_t target = ReferencedObject(objects, plist_dict_get_item(fields, "Target"));
    if (target && plist_get_node_type(target) == PLIST_STRING) {
        char* text = nullptr;
        plist_get_string_val(target, &text);
        record.target = QString::fromUtf8(text);
        free(text);
    }
    return record;
}
