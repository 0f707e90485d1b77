// The save progress dialog with its Stop button.
#pragma once

#include "ui_SaveProgressDialog.h"

#include <QDialog>

class QSaveProgressDialog : public QDialog, public Ui::SaveProgressDialog
{
    Q_OBJECT

public:
    explicit QSaveProgressDialog(QWidget* parent = nullptr) : QDialog(parent) { setupUi(this); }
};
