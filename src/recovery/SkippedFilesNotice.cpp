// The skipped-files notice at the end of a scan.
#include "recovery/SkippedFilesNotice.h"

#include "scan/state/ScanResultState.h"

#include <QMessageBox>

void ShowSkippedFilesNotice(QWidget* parent)
{
    const QString text = SkippedFilesText(gSkippedFiles, gSkippedFileCount);
    if (text.isEmpty())
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Kestrune"),
                                QStringLiteral("The scan is complete, but not every file of the "
                                               "backup could be read."),
                                QMessageBox::Ok, parent);
    box->setInformativeText(text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("skippedFilesNotice"));
    box->open();
}
