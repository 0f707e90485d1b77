// The message box that ends a save, filled from its end message.
#pragma once

#include "export/SaveReport.h"

class QMessageBox;

// Gives `box` the title "Kestrune", the icon, the texts and the details of
// `message`, and one OK button.
void PrepareSaveEndBox(QMessageBox& box, const SaveEndMessage& message);
