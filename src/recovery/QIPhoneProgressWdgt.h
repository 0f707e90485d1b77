// The scan progress panel shown inside the result page while a job runs.
#pragma once

#include "ui_ProgressWdgt.h"

#include <QWidget>

class QIPhoneProgressWdgt : public QWidget, public Ui::ProgressWdgt
{
    Q_OBJECT

public:
    explicit QIPhoneProgressWdgt(QWidget* parent = nullptr) : QWidget(parent) { setupUi(this); }
};
