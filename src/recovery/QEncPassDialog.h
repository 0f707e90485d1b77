// The password prompt for an encrypted local backup.
#pragma once

#include "ui_EncPassDlg.h"

#include <QDialog>

class QEncPassDialog : public QDialog, public Ui::EncPassDlg
{
    Q_OBJECT

public:
    explicit QEncPassDialog(QWidget* parent = nullptr) : QDialog(parent) { setupUi(this); }
};
