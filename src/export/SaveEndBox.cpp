// The end box of a save.
#include "export/SaveEndBox.h"

#include <QMessageBox>

void PrepareSaveEndBox(QMessageBox& box, const SaveEndMessage& message)
{
    box.setWindowTitle(QStringLiteral("Kestrune"));
    box.setIcon(message.warning ? QMessageBox::Warning : QMessageBox::Information);
    box.setText(message.text);
    box.setInformativeText(message.informativeText);
    box.setDetailedText(message.detailedText);
    box.setStandardButtons(QMessageBox::Ok);
}
