// Messages of the start-up that stop the program.
#pragma once

#include <QMessageBox>
#include <QString>

// A message box without a parent, titled "Kestrune", waited for. With
// KESTRUNE_UNATTENDED set (test runs) the text goes to the error output instead.
void ShowStartupMessage(QMessageBox::Icon icon, const QString& text);
