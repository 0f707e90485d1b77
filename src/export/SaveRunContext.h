// The state one save run carries from body to body: the dated folder, the
// name table of every folder it writes into, the report of what could not be
// saved, the stop test, and the progress display. Plain code: the recovery
// window gives it its dialog through SaveProgressSink, tests a recording one.
#pragma once

#include "export/ExportFiles.h"
#include "export/ExportNames.h"
#include "export/SaveReport.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// Where a save shows its progress and lets pending events run.
class SaveProgressSink
{
public:
    virtual ~SaveProgressSink() = default;
    virtual void ShowLabel(const QString& text) = 0;
    // Bar back to 0, range 0 to `maximum`.
    virtual void ResetBar(int maximum) = 0;
    virtual void SetBarValue(int value) = 0;
    virtual void LetEventsRun() = 0;
};

// Time after which the run lets events run, in milliseconds. The turn comes
// at the end of the step during which it fell due, and a busy machine
// stretches that step: at 25 ms the window still gets a turn well within
// 100 ms where 50 ms came close to it.
inline constexpr int kSaveEventInterval = 25;

class SaveRunContext
{
public:
    SaveRunContext(const QString& datedFolder, SaveProgressSink& sink,
                   std::function<bool()> stopRequested);

    // The dated folder, ending in "/".
    const QString& DatedFolder() const { return m_datedFolder; }
    SaveProgressSink& Progress() { return m_sink; }
    SaveReport& Report() { return m_report; }

    // True once the user asked to stop; from then on the run only unwinds.
    bool StopRequested();
    // Lets events run when the last turn is kSaveEventInterval ago or more.
    void KeepResponsive();
    // Lets events run now.
    void LetEventsRun();

    // Creates (or reuses) the owner-only folder `levels` below the dated
    // folder, each level made one safe component. Returns its path ending
    // in "/", or an empty text after reporting why it could not be made.
    QString MakeFolder(const QStringList& levels) { return MakeFolderIn(m_datedFolder, levels); }
    // The same below `parent`, a folder of this run ending in "/".
    QString MakeFolderIn(const QString& parent, const QStringList& levels);

    // Saves the file `source` into `folder` (a folder this run made, ending
    // in "/") as `wantedName`, made safe and numbered when another file took
    // that name; a source saved into that folder already is not copied again.
    // Shows `label` and the copy's progress. A failure goes into the report
    // (under `reportName`, or the wanted name) and the run goes on.
    // `savedAs`, when given, receives the name the file has (or would have
    // had) in the folder.
    CopyStatus SaveFile(const QString& folder, const QString& source, const QString& wantedName,
                        const QString& label, const QString& reportName = QString(),
                        QString* savedAs = nullptr);

    // The name table of `folder`.
    FolderNameTable& NamesOf(const QString& folder) { return m_tables[folder]; }

private:
    QString m_datedFolder;
    SaveProgressSink& m_sink;
    std::function<bool()> m_stopTest;
    SaveReport m_report;
    QHash<QString, FolderNameTable> m_tables;
    QElapsedTimer m_sinceEvents;
};
