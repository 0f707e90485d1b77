// The result page: category tree, record lists, media views, progress and save.
#pragma once

#include "ui_PreviewWidget.h"

#include <QWidget>

class QIPhonePreviewWdgt : public QWidget, public Ui::PreviewWidget
{
    Q_OBJECT

public:
    explicit QIPhonePreviewWdgt(QWidget* parent = nullptr) : QWidget(parent) { setupUi(this); }

protected:
    // Asks before the page closes (see RecoveryWindowEvents.cpp).
    void closeEvent(QCloseEvent* event) override;
};
