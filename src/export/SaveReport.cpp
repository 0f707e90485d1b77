// The end message of a save.
#include "export/SaveReport.h"

#include <QStringList>

namespace {

// The stop is tested before the failures, so a stopped save with failures gets the stopped text
// with the failures added. `warning` starts false and stays so only when the save ran to its end
// with nothing left out.
SaveEndMessage ComposeMessage(const SaveReport& report, const QString& savedFolder)
{
    SaveEndMessage message;
    QStringList details;
    // Passing both texts to one arg() call fills the places in a single pass, so a "%2" inside an
    // item's name is not taken for a placeholder. With no entries the joined text is empty.
    for (const NotSavedItem& entry : report.NotSaved())
        details.append(QStringLiteral("%1: %2").arg(entry.item, entry.reason));
    message.detailedText = details.join(QLatin1Char('\n'));
    const qsizetype failures = report.NotSaved().size();

    if (report.Stopped()) {
        message.warning = true;
        message.text = QStringLiteral("The save was stopped.");
        message.informativeText =
            QStringLiteral("What was saved before the stop is kept in \"%1\". The file being "
                           "copied when you stopped was not kept, and the categories after it "
                           "were not saved.")
                .arg(savedFolder);
        // This sentence is built on its own and appended after the folder was filled in, so a "%1"
        // in the folder's path cannot receive the number.
        if (failures > 0)
            message.informativeText +=
                QStringLiteral(" %1 item(s) could not be saved before the stop; see the details.")
                    .arg(failures);
        return message;
    }
    // The count covers items reported as not saved, not items saved. One failure takes the
    // singular text, two or more the numbered one.
    if (failures > 0) {
        message.warning = true;
        message.text =
            failures == 1
                ? QStringLiteral("The save finished, but 1 item was not saved.")
                : QStringLiteral("The save finished, but %1 items were not saved.").arg(failures);
        message.informativeText =
            QStringLiteral("The other checked items are in \"%1\". The details list what was "
                           "not saved and why.")
                .arg(savedFolder);
        return message;
    }
    message.text = QStringLiteral("The save finished.");
    message.informativeText = QStringLiteral("The checked items are in \"%1\".").arg(savedFolder);
    return message;
}

} // namespace

SaveEndMessage ComposeSaveEndMessage(const SaveReport& report, const QString& savedFolder,
                                     const QString& resultsNotice)
{
    SaveEndMessage message = ComposeMessage(report, savedFolder);
    // The notice makes even a save without failures a warning, while `text` still says that it
    // finished. It goes in front of whichever informative text ComposeMessage chose, and the
    // details stay as they were.
    if (!resultsNotice.isEmpty()) {
        message.warning = true;
        message.informativeText = resultsNotice + QLatin1Char(' ') + message.informativeText;
    }
    return message;
}
