// The media, app documents and note attachments of an iOS 10+ backup, read
// from its "Manifest.db": every row of the Files table of one of the domains
// the manifest rules know goes through the same rules as a Manifest.mbdb
// record (ManifestReader.cpp, AppDocuments.cpp), so both manifests fill the
// same lists with the same texts.
#include "scan/QThreadIPhoneRecovery.h"

#include "dbreader/ResultLists.h"
#include "dbreader/state/ScanInputs.h"
#include "manifest/ManifestDbTable.h"
#include "manifest/ManifestFileArchive.h"
#include "platform/MappedFile.h"
#include "scan/ManifestText.h"
#include "scan/state/ScanResultState.h"

namespace {

enum class ManifestDomain
{
    Other,
    Media,
    CameraRoll,
    App,
    AppGroup,
    Home
};

bool StartsWithWord(QByteArrayView domain, const char* word)
{
    const QLatin1StringView prefix(word);
    return domain.size() >= prefix.size() &&
           QLatin1StringView(domain.first(prefix.size())).compare(prefix, Qt::CaseInsensitive) == 0;
}

bool IsWord(QByteArrayView domain, const char* word)
{
    return domain.size() == qsizetype(qstrlen(word)) && StartsWithWord(domain, word);
}

// The domains whose files the manifest rules take, as the byte scan of
// Manifest.mbdb finds them by their first ten letters.
ManifestDomain DomainOf(QByteArrayView domain)
{
    if (IsWord(domain, "MediaDomain"))
        return ManifestDomain::Media;
    if (IsWord(domain, "CameraRollDomain"))
        return ManifestDomain::CameraRoll;
    if (StartsWithWord(domain, "AppDomain-"))
        return ManifestDomain::App;
    if (StartsWithWord(domain, "AppDomainG"))
        return ManifestDomain::AppGroup;
    if (IsWord(domain, "HomeDomain"))
        return ManifestDomain::Home;
    return ManifestDomain::Other;
}

// Whether the rules of a row may use the file's time: photo-stream and
// camera-roll media and WhatsApp files (a wider set than the rules take, never
// a narrower one).
bool MayUseTime(ManifestDomain domain, const ManifestEntry& entry)
{
    switch (domain) {
    case ManifestDomain::Media:
        return entry.path.startsWith(QLatin1String("Media/PhotoStream"), Qt::CaseInsensitive);
    case ManifestDomain::CameraRoll:
        return entry.path.indexOf(QLatin1Char('.'), 1) >= 1;
    case ManifestDomain::App:
        return entry.domain.compare(QLatin1String("AppDomain-net.whatsapp.WhatsApp"),
                                    Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}

// About 8 MiB of a device's manifest.
constexpr qint64 kRowsBetweenPageReleases = 10000;

// The row's fileID (40 hex digits, checked before) in upper case, as the
// rules spell backup file names.
QString UpperCaseFileName(QByteArrayView fileId)
{
    QString name(fileId.size(), Qt::Uninitialized);
    QChar* out = name.data();
    for (const char digit : fileId)
        *out++ = QLatin1Char(digit >= 'a' && digit <= 'f' ? char(digit - 'a' + 'A') : digit);
    return name;
}

QString RowName(qint64 rowId)
{
    return QStringLiteral("Manifest.db row %1").arg(rowId);
}

} // namespace

void QThreadIPhoneRecovery::ReadManifestDb()
{
    StartManifestReading();
    const QByteArrayView database(reinterpret_cast<const char*>(gDatabaseFile.Data()),
                                  gDatabaseFile.Size());
    ManifestEntry entry;
    qint64 rowsSinceRelease = 0;
    const ManifestDbSummary summary = ReadManifestDbFiles(database, [&](const ManifestDbRow& row) {
        if (manifestStopped || gStopRequested.load(std::memory_order_relaxed))
            return false;
        // The file is read once from start to end: the pages already read are
        // let go now and then, so that a manifest of hundreds of MiB does not
        // stay in the scan's memory (they come back from the file cache when
        // a row on them is read).
        if (++rowsSinceRelease == kRowsBetweenPageReleases && gDatabaseFile.Mapping()) {
            gDatabaseFile.Mapping()->ReleasePages();
            rowsSinceRelease = 0;
        }
        const QString problem = ManifestRowProblem(row);
        if (!problem.isEmpty()) {
            NoteSkippedFile(RowName(row.rowId), problem);
            return true;
        }
        const ManifestDomain domain = DomainOf(row.domain);
        if (domain == ManifestDomain::Other)
            return true;
        entry.domain = QString::fromUtf8(row.domain);
        entry.path = QString::fromUtf8(row.relativePath);
        entry.backupFileName = UpperCaseFileName(row.fileId);
        entry.time = 0;
        // Only the media rules need the file's time; the other rows are
        // taken without decoding their file record.
        if (MayUseTime(domain, entry)) {
            const ManifestFileRecord record = DecodeManifestFileArchive(row.file);
            if (!record.valid) {
                NoteSkippedFile(RowName(row.rowId), record.problem);
                return true;
            }
            entry.time = uint32_t(record.lastModified);
        }
        switch (domain) {
        case ManifestDomain::Media:
            TakeMediaDomainFile(entry);
            break;
        case ManifestDomain::CameraRoll:
            TakeCameraRollFile(entry);
            break;
        case ManifestDomain::App:
            TakeAppDomainFile(entry);
            break;
        case ManifestDomain::AppGroup:
            TakeNoteStoreFile(entry);
            break;
        case ManifestDomain::Home:
            TakeHomeDomainFile(entry);
            break;
        case ManifestDomain::Other:
            break;
        }
        return true;
    });
    if (!summary.readable) {
        NoteSkippedFile(QStringLiteral("Manifest.db"),
                        summary.problem + QStringLiteral("; no media or app files were listed"));
    } else if (summary.damagedPages > 0 || summary.damagedRows > 0) {
        NoteSkippedFile(QStringLiteral("Manifest.db"),
                        QStringLiteral("it is damaged: %1 pages and %2 rows could not be read")
                            .arg(summary.damagedPages)
                            .arg(summary.damagedRows));
    }
}
