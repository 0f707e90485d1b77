// One stored file of an encrypted backup decrypted into the output folder,
// whichever manifest named it: the file's own key, wrapped with its class key,
// opens it; the manifest's size cuts the padding.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

struct DecryptionReport;

enum class FileResult
{
    Whole,
    Damaged,
    Missing,
    Skipped, // not a regular file: never read
    WriteFailed
};

// Decrypts `source` into `target` (owner-only, written whole or not at all).
// encryptionKey: 4 bytes of protection class, little-endian, then the file key
// wrapped with that class's key; empty for a file stored as it is. size: the
// device file's size the manifest records.
FileResult DecryptOneFile(const QByteArray& encryptionKey, quint64 size, const QString& source,
                          const QString& target, const QHash<quint32, QByteArray>& classKeys);

// Counts a file's result in the report, naming a damaged one (a key that does
// not unwrap, a short file) among its listed files. False for WriteFailed:
// the run cannot go on.
bool CountFileResult(FileResult result, const QString& name, DecryptionReport* report);
