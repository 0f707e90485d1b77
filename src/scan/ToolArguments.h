// The command lines of the tool jobs: the device backup program and our helper
// executable backup_tool. Plain functions of their values, so that every job's
// argument list is fixed in one place.
//
// The helper takes its answer folder as an option before "--", then the
// positional arguments; the passwords and the Apple ID never appear here (the
// helper reads them from its standard input), so the process list shows no secret.
#pragma once

#include <QString>
#include <QStringList>

// The word every helper command line ends with.
inline constexpr char kHelperMarkerWord[] = "BRONTAL";

// The start of the helper's answer line after a decryption that left some
// files out (damaged, missing or not regular files), followed by their
// number: "Decrypted in part: 3 files could not be decrypted."
inline constexpr char kDecryptedInPartAnswer[] = "Decrypted in part:";

// Program run for a device backup when no other is configured.
inline constexpr char kDefaultBackupTool[] = "idevicebackup2";

// A device identifier may become part of a path only when it is made of hex
// digits and '-' alone, starts with a hex digit and is at most 64 characters.
bool IsValidDeviceIdentifier(const QString& udid);

// The device backup program's arguments: a backup of the device `udid` into
// `<backupRoot>/<udid>/`.
QStringList DeviceBackupArguments(const QString& udid, const QString& backupRoot);

// The helper's decryption arguments (the password goes to its standard input).
QStringList DecryptArguments(const QString& answerFolder, const QString& backupFolder,
                             const QString& decryptFolder);

// The helper's cloud arguments for `verb` ("List" or "Download") and its
// argument (the Apple ID and the password go to its standard input).
QStringList CloudArguments(const QString& answerFolder, const QString& downloadFolder,
                           const QString& verb, const QString& argument);

// The bytes written to the helper's standard input for a password.
QByteArray PasswordInput(const QString& password);

// The bytes written to the helper's standard input for a cloud job: the Apple
// ID on the first line (line breaks taken out: no Apple ID holds one), then
// the password as PasswordInput writes it.
QByteArray CloudAccountInput(const QString& appleId, const QString& password);
