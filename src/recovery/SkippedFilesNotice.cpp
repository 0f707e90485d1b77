// The skipped-files notice at the end of a scan.
#include "recovery/SkippedFilesNotice.h"

#include "dbreader/state/ScanInputs.h"
#include "recovery/DecryptionVerdict.h"
#include "recovery/state/RecoveryState.h"
#include "scan/state/ScanResultState.h"

#include <QMessageBox>

// Joins two separate findings, files left undecrypted and files skipped, into one warning. The
// undecrypted count is used only for an encrypted backup outside cloud mode; otherwise 0 is passed
// on.
void ShowSkippedFilesNotice(QWidget* parent)
{
    // A decryption in part is told first: its files are missing from every list.
    const QString notDecrypted =
        FilesNotDecryptedText(gBackupEncrypted && !gCloudMode ? gFilesNotDecrypted : 0);
    const QString skipped = SkippedFilesText(gSkippedFiles, gSkippedFileCount);
    // The blank line goes in only between two texts; when either is empty, plain joining gives the
    // other unchanged.
    const QString text = notDecrypted.isEmpty() || skipped.isEmpty()
                             ? notDecrypted + skipped
                             : notDecrypted + QStringLiteral("\n\n") + skipped;
    if (text.isEmpty())
        return;
    // Made on the heap because open() returns at once and the box must outlive this function; it
    // deletes itself on close.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Kestrune"),
                                QStringLiteral("The scan is complete, but not every file of the "
                                               "backup could be read."),
                                QMessageBox::Ok, parent);
    box->setInformativeText(text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("skippedFilesNotice"));
    box->open();
}
