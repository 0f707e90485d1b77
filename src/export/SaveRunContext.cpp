// Saving one file into a folder of the run, with its name, its progress and
// its report.
#include "export/SaveRunContext.h"

#include <QStringList>

namespace {
// A folder in which this many numbered names are taken gives up on a name.
constexpr int kMaxNameAttempts = 10000;
} // namespace

SaveRunContext::SaveRunContext(const QString& datedFolder, SaveProgressSink& sink,
                               std::function<bool()> stopRequested)
    : m_datedFolder(datedFolder), m_sink(sink), m_stopTest(std::move(stopRequested))
{
    m_sinceEvents.start();
}

bool SaveRunContext::StopRequested()
{
    if (!m_report.Stopped() && m_stopTest && m_stopTest())
        m_report.MarkStopped();
    return m_report.Stopped();
}

void SaveRunContext::LetEventsRun()
{
    m_sink.LetEventsRun();
    m_sinceEvents.restart();
}

void SaveRunContext::KeepResponsive()
{
    if (m_sinceEvents.elapsed() >= kSaveEventInterval)
        LetEventsRun();
}

QString SaveRunContext::MakeFolderIn(const QString& parent, const QStringList& levels)
{
    QString folder = parent;
    for (const QString& level : levels) {
        FolderNameTable& names = NamesOf(folder);
        // A folder is claimed under its own name as its key, so the same
        // level asked for again is the same folder.
        const QString name = names.Claim(QStringLiteral("folder:") + level, level);
        const QString path = folder + name;
        const CreateOutcome made = MakeOwnerOnlyFolder(path, false);
        if (!made.ok) {
            m_report.AddNotSaved(level, made.reason);
            return {};
        }
        folder = path + QLatin1Char('/');
    }
    return folder;
}

CopyStatus SaveRunContext::SaveFile(const QString& folder, const QString& source,
                                    const QString& wantedName, const QString& label,
                                    const QString& reportName, QString* savedAs)
{
    if (StopRequested())
        return CopyStatus::Stopped;
    FolderNameTable& names = NamesOf(folder);
    bool savedBefore = false;
    QString name = names.Claim(source, wantedName, &savedBefore);
    if (savedAs)
        *savedAs = name;
    if (savedBefore)
        return CopyStatus::Copied;

    m_sink.ShowLabel(label);
    // The bar shows a file's own progress only for files of more than one
    // block: a progress bar repaints at once when its value changes, and
    // doing that twice for each small file would cost more than its copy.
    bool showingFile = false;
    CopyHooks hooks;
    hooks.beforeFullBlock = [this, &showingFile] {
        if (!showingFile)
            m_sink.ResetBar(100);
        showingFile = true;
        LetEventsRun();
    };
    hooks.progress = [this, &showingFile](int percent) {
        if (showingFile)
            m_sink.SetBarValue(percent);
    };
    hooks.stopRequested = [this] { return StopRequested(); };

    CopyResult result = BlockCopyFile(source, folder + name, hooks);
    for (int attempt = 1; result.status == CopyStatus::Failed && result.destinationExisted &&
                          attempt < kMaxNameAttempts;
         ++attempt) {
        // Something this run did not name sits there (a planted file or
        // link): take the next number rather than touch it.
        name = names.ClaimNext(source);
        if (savedAs)
            *savedAs = name;
        result = BlockCopyFile(source, folder + name, hooks);
    }
    if (result.status == CopyStatus::Failed) {
        names.Release(source);
        m_report.AddNotSaved(reportName.isEmpty() ? wantedName : reportName, result.reason);
    } else if (result.status == CopyStatus::Stopped) {
        // The run only unwinds from here.
        names.Release(source);
        return result.status;
    }
    KeepResponsive();
    return result.status;
}
