// The end box of a save.
#include "export/SaveEndBox.h"

#include <QLabel>
#include <QMessageBox>
#include <QScreen>

namespace {
// The widest the box's informative text is let grow: room for a save
// folder's path on one line, a long one on two.
constexpr int kMaxInformativeWidth = 560;
} // namespace

void PrepareSaveEndBox(QMessageBox& box, const SaveEndMessage& message)
{
    box.setWindowTitle(QStringLiteral("Kestrune"));
    box.setIcon(message.warning ? QMessageBox::Warning : QMessageBox::Information);
    box.setText(message.text);
    box.setInformativeText(message.informativeText);
    box.setDetailedText(message.detailedText);
    box.setStandardButtons(QMessageBox::Ok);
    // The box sizes itself to its short first line, which leaves the folder's
    // path to wrap over several narrow lines: the informative text gets the
    // width it needs, up to a bound (and never wider than the screen allows).
    auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (!informative)
        return;
    int width = std::min(informative->fontMetrics().horizontalAdvance(message.informativeText),
                         kMaxInformativeWidth);
    if (const QScreen* screen = box.screen())
        width = std::min(width, screen->availableGeometry().width() * 3 / 4);
    informative->setMinimumWidth(width);
}
