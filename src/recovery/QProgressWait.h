// The busy dialog: a small frameless box with an animation and "Please Wait...".
#pragma once

#include "ui_ProgressWaitDlg.h"

#include <QDialog>

class QProgressWait : public QDialog, public Ui::ProgressWaitDlg
{
    Q_OBJECT

public:
    // Frameless and, unlike its form, not modal: whoever shows it sets the
    // modality it needs.
    explicit QProgressWait(QWidget* parent = nullptr) : QDialog(parent)
    {
        setupUi(this);
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setModal(false);
    }
};
