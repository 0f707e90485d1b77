// The end-user agreement dialog shown until the agreement has been accepted once.
#pragma once

#include "ui_ULADialog.h"

#include <QDialog>

// Either button accepts the dialog; the button left checked tells which one
// was pressed (AgreeButton or DisagreeButton).
class QLicenseAgreement : public QDialog, public Ui::ULADialog
{
    Q_OBJECT

public:
    explicit QLicenseAgreement(QWidget* parent = nullptr);

    void StyleScrollBars();
    void LoadAgreementText();
};
