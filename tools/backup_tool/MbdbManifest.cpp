// Record-by-record reading of Manifest.mbdb.
#include "backup_tool/MbdbManifest.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace {
// Turns the bytes of a Manifest.mbdb into records with one cursor that only moves forward. Records
// carry no length or offset, so each read starts where the last one stopped, and the order of the
// reads is the file format. A failed read yields zero or an empty string and blocks later reads,
// which lets the loop test for damage once per record.
constexpr qsizetype kHeaderBytes = 6;
constexpr quint16 kNoString = 0xFFFF;

// A cursor over the manifest's bytes; a read past the end fails and leaves
// the cursor failed, so a record is either read whole or not at all.
class ManifestCursor
{
public:
    explicit ManifestCursor(const QByteArray& bytes) : bytes(bytes) {}

    qsizetype position = kHeaderBytes;
    bool failed = false;

    bool AtEnd() const { return position >= bytes.size(); }

    template <typename Number> Number ReadNumber()
    {
        if (!Has(sizeof(Number)))
            return 0;
        const Number number = qFromBigEndian<Number>(bytes.constData() + position);
        position += sizeof(Number);
        return number;
    }

    QByteArray ReadString()
    {
        const quint16 length = ReadNumber<quint16>();
        // The 0xFFFF test must come before Has, which would otherwise look for 65535 bytes and
        // fail the cursor. An absent string takes just its two length bytes; "abc" takes five.
        if (failed || length == kNoString || !Has(length))
            return {};
        const QByteArray text = bytes.mid(position, length);
        position += length;
        return text;
    }

private:
    bool Has(qsizetype count)
    {
        // Testing failed first stops a one-byte read from succeeding after an eight-byte read did
        // not fit.
        if (failed || bytes.size() - position < count) {
            failed = true;
            return false;
        }
        return true;
    }

    // Held by reference, so the array must outlive the cursor.
    const QByteArray& bytes;
};
} // namespace

QString MbdbRecord::BackupFileName() const
{
    // The raw bytes are hashed, with no text decoding that could alter the digest.
    const QByteArray digest =
        QCryptographicHash::hash(domain + '-' + path, QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.toHex());
}

MbdbManifest ReadMbdbManifest(const QByteArray& bytes)
{
    MbdbManifest manifest;
    if (bytes.size() < kHeaderBytes || !bytes.startsWith("mbdb")) {
        manifest.errorText = QStringLiteral("Manifest.mbdb is not a backup manifest.");
        return manifest;
    }
    ManifestCursor cursor(bytes);
    while (!cursor.AtEnd()) {
        const qsizetype recordStart = cursor.position;
        MbdbRecord record;
        record.domain = cursor.ReadString();
        record.path = cursor.ReadString();
        record.linkTarget = cursor.ReadString();
        record.dataHash = cursor.ReadString();
        record.encryptionKey = cursor.ReadString();
        record.mode = cursor.ReadNumber<quint16>();
        record.inode = cursor.ReadNumber<quint64>();
        record.userId = cursor.ReadNumber<quint32>();
        record.groupId = cursor.ReadNumber<quint32>();
        record.modifiedTime = cursor.ReadNumber<quint32>();
        record.accessedTime = cursor.ReadNumber<quint32>();
        record.changedTime = cursor.ReadNumber<quint32>();
        record.size = cursor.ReadNumber<quint64>();
        record.protectionClass = cursor.ReadNumber<quint8>();
        const quint8 propertyCount = cursor.ReadNumber<quint8>();
        // Properties are read only to reach the next record.
        for (int property = 0; property < propertyCount && !cursor.failed; ++property) {
            cursor.ReadString();
            cursor.ReadString();
        }
        // Checked before the append, so zeros from failed reads never enter the list.
        if (cursor.failed) {
            manifest.errorText =
                QStringLiteral("Manifest.mbdb is damaged: the record at byte %1 is cut short.")
                    .arg(recordStart);
            return manifest;
        }
        manifest.records.append(record);
    }
    // A file of just the six header bytes also counts as complete, with no records.
    manifest.complete = true;
    return manifest;
}
