// Deciphering one Blowfish-enciphered file into a plain file: the output
// name rule and the streamed file transform the decryption thread runs.
#pragma once

#include <QByteArray>
#include <QString>

// The plain file's name for an enciphered file's name: every ".enc" removed
// ("Res.enc" -> "Res", "x.enc.enc" -> "x"). Empty when nothing usable is left.
QString DecryptedFileName(const QString& encFileName);

// Deciphers `inputPath` into `outputPath` (created or emptied) with the key
// bytes (at most 56 count), a zero initialisation vector and the given mode.
// Only whole 8-byte blocks are deciphered; the output has the input's length
// and its last length % 8 bytes are zero. Reads and writes in pieces, so a
// large file is never held in memory. False when a file cannot be opened,
// read or written.
bool DecipherBlowfishFile(const QString& inputPath, const QString& outputPath,
                          const QByteArray& key, int mode);

// The key bytes of the "BlowfishKey" setting (application settings), or of
// gBlowfishKey when the setting is absent or empty.
QByteArray BlowfishKeySetting();
