// Names of the files and folders a save creates. Every name comes from a
// backup or a recovered record, so it is made into one harmless path
// component first, and names that collide inside one folder are numbered.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// The longest file name most Linux file systems accept, in bytes.
inline constexpr int kMaxNameBytes = 255;

// `name` made into one path component: "/", NUL, other control characters
// and DEL become "_"; "", "." and ".." become `fallback` (itself made safe,
// "_" when that is unusable too); the result is cut to at most 255 bytes of
// UTF-8 at a character boundary, keeping a short extension. Never empty.
QString SafeFileName(const QString& name, const QString& fallback = QStringLiteral("unnamed"));

// The `number`-th name for `name` in one folder: the name itself for 1,
// otherwise "base (N).ext" (the number goes before the last extension;
// a leading dot does not start an extension). The base is shortened so that
// the result stays within 255 bytes.
QString NumberedFileName(const QString& name, int number);

// The `number`-th name of a folder: "name (N)" at the very end, since a
// folder name's dots ("hh.mm.ss") start no extension.
QString NumberedFolderName(const QString& name, int number);

// `text` cut to at most `maxBytes` bytes of UTF-8 without splitting a
// character (a surrogate pair counts as one).
QString CutToUtf8Bytes(const QString& text, int maxBytes);

// The names handed out in one destination folder: the first file that asks
// for a name gets it, a later different file asking for the same name gets
// "name (2).ext", then "(3)" and so on. Asking again for the same source gives
// back the name that source already has, so a file is saved once per folder.
class FolderNameTable
{
public:
    // The name under which `sourceKey` is saved as `wantedName` (made safe
    // first). `alreadyClaimed` is set when this source had a name already.
    QString Claim(const QString& sourceKey, const QString& wantedName,
                  bool* alreadyClaimed = nullptr);
    // Gives `sourceKey` the next free number of its name: the chosen name
    // turned out to be taken on disk (a file this table did not hand out).
    QString ClaimNext(const QString& sourceKey);
    // Forgets `sourceKey` (its copy failed), so that a later attempt may try
    // again; the name stays taken.
    void Release(const QString& sourceKey);
    bool IsTaken(const QString& name) const { return m_taken.contains(name); }

private:
    QString takeFree(const QString& safeName, int firstNumber);

    QSet<QString> m_taken;
    // Source -> the safe wanted name and the name handed out.
    QHash<QString, QString> m_wantedBySource;
    QHash<QString, QString> m_nameBySource;
    // Safe wanted name -> the next number to try for it.
    QHash<QString, int> m_nextNumber;
};
