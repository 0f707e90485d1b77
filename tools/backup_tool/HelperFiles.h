// The helper's file handling: answer files written whole (a temporary name in
// the same folder, then a rename) and the secret it reads from its standard input.
#pragma once

#include "platform/RegularFile.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <cstdio>

// Answer files the recovery window reads in the answer folder.
inline constexpr char kDecryptAnswerFile[] = "Enc.txt";
inline constexpr char kCloudAnswerFile[] = "Error1.txt";
inline constexpr char kCloudListFile[] = "CheckBackups.txt";
// File in a downloaded backup's folder whose last line describes the backup.
inline constexpr char kDownloadDetailsFile[] = "Details.txt";

// Writes `contents` as `folder`/`name` in one step: readers see the old file
// or the whole new one, never a part. The temporary name never contains
// `name`, so a search for the final name never finds a half-written file.
bool WriteFileWhole(const QString& folder, const QString& name, const QByteArray& contents);

// Opens `output` for writing with its temporary file owner-only (0600),
// whatever the process's umask and whatever mode a file it replaces had; the
// mode goes with the file when QSaveFile::commit renames it into place.
bool OpenOwnerOnly(QSaveFile& output);

// Copies at most maxBytes of the open `input` into `target` through
// OpenOwnerOnly, in blocks of 1 MiB; the bytes copied, or -1 when the target
// cannot be written (it is then left as it was).
qint64 CopyOwnerOnly(QFile& input, const QString& target, qint64 maxBytes);

// Writes `lines` (each followed by a line feed, UTF-8) as `folder`/`name` whole.
bool WriteAnswerFile(const QString& folder, const QString& name, const QStringList& lines);

// Removes `folder`/`name` when it exists; false when it exists and stays.
bool RemoveAnswerFile(const QString& folder, const QString& name);

// Opens a file of the backup being read: never through a symbolic link,
// never a pipe or device (an open or a read could block or never end), never
// one larger than maxSize bytes. False, with why set to a short sentence ("it
// is a symbolic link"), and the refusal when asked for, for anything else.
bool OpenBackupFile(QFile& file, const QString& path, qint64 maxSize, QString* why,
                    FileRefusal* refusal = nullptr);

// The whole of a backup file opened as OpenBackupFile does, read in blocks of
// bounded size; false with why set when it cannot be read whole.
bool ReadBackupFile(const QString& path, qint64 maxSize, QByteArray* contents, QString* why);

// Reads the secret given on standard input: everything up to the end of the
// input (at most 64 KiB), less one final line feed.
QByteArray ReadSecretFromInput(std::FILE* input);
