// The save destination dialog.
#pragma once

#include "ui_SaveDialog.h"

#include <QDialog>

// Puts the form's widgets straight onto the dialog, where callers reach them as members.
class QSaveDialog : public QDialog, public Ui::SaveDialog
{
    Q_OBJECT

public:
    explicit QSaveDialog(QWidget* parent = nullptr) : QDialog(parent) { setupUi(this); }
};
