// The cloud page: sign-in, the list of cloud backups, download and deletion.
#pragma once

#include "ui_iCloudWidget.h"

#include <QWidget>

class QCloudWidget : public QWidget, public Ui::iCloudWidget
{
    Q_OBJECT

public:
    explicit QCloudWidget(QWidget* parent = nullptr) : QWidget(parent)
    {
        setupUi(this);
        QWidget::setTabOrder(lineEdit_AppleId, lineEdit_Password);
        QWidget::setTabOrder(lineEdit_Password, SignInButton);
    }

signals:
    // Declared for the window's wiring; nothing emits it.
    void closeProcess();

protected:
    // Asks before the page closes and refuses while a download runs.
    void closeEvent(QCloseEvent* event) override;
};
