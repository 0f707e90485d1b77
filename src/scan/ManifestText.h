// The bytes of "Manifest.mbdb" as the manifest's byte scan reads them, and the
// texts derived from a record's domain and relative path.
//
// The scan reads only these fields of a record (big-endian numbers):
//
//   where                               width       field
//   the domain                          u16 + n     length, then the domain's bytes
//   right after the domain              u16 + n     length, then the relative path
//   32 bytes after the end of the path  u32         a time of the file (seconds since
//   (76 in an encrypted backup)                     1970-01-01 00:00 UTC)
//
// A length of 0, 0xFF or 0xFFFF means "none".
#pragma once

#include <QString>

#include <cstdint>

// The bytes that can begin one of a set of words: their first letters (given
// in small letters) in either case.
class WordStarts
{
public:
    explicit WordStarts(const char* firstLetters);
    bool Contains(uint8_t byte) const { return starts[byte]; }

private:
    bool starts[256] = {};
};

// A bounded view of the manifest's bytes: everything read outside the file
// reads as zeros, so no length or position in a damaged manifest can make a
// read leave the file.
class ManifestBytes
{
public:
    ManifestBytes(const uint8_t* data, qint64 size) : data(data), size(size) {}

    qint64 Size() const { return size; }
    uint8_t ByteAt(qint64 offset) const;
    uint32_t U16At(qint64 offset) const;
    uint32_t U32At(qint64 offset) const;
    // count bytes at offset up to the first zero byte, decoded as UTF-8.
    QString TextAt(qint64 offset, qint64 count) const;
    // True when the 10 bytes at offset spell word (10 letters), in any case.
    bool WordAt(qint64 offset, const char* word) const;
    // The first offset from `from` up to `end` (exclusive; end when there is
    // none) whose byte is one of starts: where one of those words can begin.
    qint64 NextWordStart(qint64 from, qint64 end, const WordStarts& starts) const;

private:
    const uint8_t* data;
    qint64 size;
};

// A length field that means "no text".
inline bool IsNoLength(uint32_t length)
{
    return length == 0 || length == 0xFF || length == 0xFFFF;
}

// The path of a record whose u16 length stands at lengthOffset; pathEnd is
// where the path ends (or where it would begin, for a length meaning none).
// False for a length meaning none and for a path that could leave its folder.
bool ReadManifestPath(const ManifestBytes& bytes, qint64 lengthOffset, QString& path,
                      qint64& pathEnd);

// False for a path that could lead out of the folder it belongs to: an
// absolute path, or one with a ".." component.
bool IsSafeRelativePath(const QString& path);

// The part of path after its last "."; "" when it has none after its first character.
QString PathExtension(const QString& path);
// The part of path after its last "/" ("" when it has none after its first
// character) with every "." + extension removed.
QString PathBaseName(const QString& path, const QString& extension);
// The part of the domain after its last "." ("" when it has none after its
// first character).
QString AppNameOfDomain(const QString& domain);
// The key by which an old-store note finds its attachment at path: the folder
// of the path, from after its last "%" when it holds one.
QString NoteAttachmentKey(const QString& path);
// The part of text after its last "/" (the whole text when it has none).
QString LastPathComponent(const QString& text);
// The first count characters of text when it is longer than 12, else "".
QString ManifestPrefix(const QString& path, int count);
// True when text equals one of words, in any case.
bool IsOneOf(const QString& text, std::initializer_list<const char*> words,
             Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive);

// One record of a manifest as the media rules read it, from either manifest.
struct ManifestEntry
{
    QString domain;
    QString path;
    // The name of the record's file in the backup (40 hex digits).
    QString backupFileName;
    // A time of the file, in seconds since 1970-01-01 00:00 UTC.
    uint32_t time = 0;

    QString DomainPath() const { return domain + QLatin1Char('-') + path; }
};

// The file a manifest record names: its backup file name in folder (or in
// the folder's two-character sub-folder), found whatever the case of its
// name. "" when the backup lacks it, and when it holds a symbolic link or
// anything but a regular file under that name: such a file is never read,
// and is noted among the scan's skipped files.
QString ManifestFilePath(const QString& folder, const QString& backupFileName);
// The path the file of a manifest record would have in folder (its
// lower-case backup file name) when nothing at all lies under its name, as
// for a package, which is a folder on the device and has no backup file;
// "" when something does.
QString AbsentManifestFilePath(const QString& folder, const QString& backupFileName);
