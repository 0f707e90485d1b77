// The About dialog: picture, product name and version, the operating system,
// the Support and live-chat links of the links file, the licence button and
// Close.
#pragma once

#include "ui_AboutDialog.h"

#include <QDialog>

// "<a href="url">text</a>", the URL escaped for the attribute.
QString LinkAnchor(const QString& url, const QString& text);

class AboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDlg(QWidget* parent);

    // The form's widgets (tests read them).
    Ui_AboutDialog ui;

public slots:
    // Opens the licence agreement "Eula.txt" of the Resources folder (the
    // text the agreement dialog shows at the first start).
    void OpenLicense();

private:
    void ShowSystemInformation();
    void ShowChatLink();
    void ShowSupportLink();
};
