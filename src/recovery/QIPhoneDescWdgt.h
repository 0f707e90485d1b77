// One device card on the device list page.
#pragma once

#include "ui_iPhoneDescWdgt.h"

#include <QWidget>

class QIPhoneDescWdgt : public QWidget, public Ui::iPhoneDescWdgt
{
    Q_OBJECT

public:
    explicit QIPhoneDescWdgt(QWidget* parent = nullptr) : QWidget(parent) { setupUi(this); }
};
