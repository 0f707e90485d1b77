// The stopped-scan line of the result page.
#include "results/ScanStoppedNotice.h"

#include <QLabel>
#include <QWidget>

namespace {

// Keeps a single label on the result page that tells of a stopped scan: it is made when first
// needed, found again by its object name, and then shown or hidden.
const char* const kNoticeName = "scanStoppedNotice";

} // namespace

QString ScanStoppedText()
{
    return QStringLiteral("The scan was stopped: these results are incomplete.");
}

void ShowScanStoppedNotice(QWidget* resultPage, bool stopped)
{
    if (resultPage == nullptr)
        return;
    auto* notice = resultPage->findChild<QLabel*>(QLatin1String(kNoticeName));
    if (notice == nullptr) {
        if (!stopped)
            return;
        // The page becomes the parent and so deletes the label with itself.
        notice = new QLabel(ScanStoppedText(), resultPage);
        notice->setObjectName(QLatin1String(kNoticeName));
        notice->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
        // Right of the three show filters, above the record list.
        notice->setGeometry(665, 48, 380, 24);
        notice->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    notice->setVisible(stopped);
    // Lifts the label above sibling widgets that would cover it.
    if (stopped)
        notice->raise();
}
