// A label that reports a mouse press as clicked(); the cloud page's
// placeholder texts over its two fields are made of it.
#pragma once

#include <QLabel>

class myLabel : public QLabel
{
    Q_OBJECT

public:
    explicit myLabel(QWidget* parent = nullptr) : QLabel(parent) {}

signals:
    void clicked();

public slots:
    void slotClicked() {}

protected:
    // The press is reported and not passed on to QLabel.
    void mousePressEvent(QMouseEvent* event) override
    {
        Q_UNUSED(event);
        emit clicked();
    }
};
