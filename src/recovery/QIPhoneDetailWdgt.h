// The device list page: one device card per connected device.
#pragma once

#include "ui_iPhoneDetailWdgt.h"

#include <QWidget>

class QIPhoneDetailWdgt : public QWidget, public Ui::iPhoneDetailWdgt
{
    Q_OBJECT

public:
    explicit QIPhoneDetailWdgt(QWidget* parent = nullptr) : QWidget(parent) { setupUi(this); }

protected:
    // Asks before the page closes (see RecoveryWindowEvents.cpp).
    void closeEvent(QCloseEvent* event) override;
};
