// The trust page: shown while the chosen device has not trusted this computer.
#pragma once

#include "ui_TrustDlg.h"

#include <QWidget>

class QTrustDialog : public QWidget, public Ui::TrustDlg
{
    Q_OBJECT

public:
    explicit QTrustDialog(QWidget* parent = nullptr) : QWidget(parent) { setupUi(this); }
};
