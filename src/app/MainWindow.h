// The home window: the three start buttons (connected device, backup on this
// computer, cloud backup), the application and Help menus, the small toolbar
// with About and Help, and the confirmation asked before it closes. Device
// changes reach it through the device notifications, which it passes on to
// an open device recovery through two signals.
#pragma once

#include "ui_MainWinUi.h"

#include <QMainWindow>

class CustomButton;
class QAction;
class QCloseEvent;
class QMenu;
class QPushButton;
class QToolBar;

// The message when the links file names no real update server.
QString NoUpdateServerText(const QString& linksFile);
// The message when an update check failed, with its reason.
QString UpdateCheckFailureText(const QString& reason);

class MainWindow : public QMainWindow, public Ui::MainWinUi
{
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    // Restyles the start buttons; the device button by whether a device is
    // connected (and hides the red label when one is).
    void SetRecoveryButtonStyles();
    void EmitStartRefreshingDeviceList();
    void EmitDeviceDisconnected(const QString& uniqueId);
    // Shows the window again when the user comes back from a recovery.
    void ShowHomePage();
    // Switches the support and update entries; Help Topics and About stay on.
    void SetMenuActionsEnabled(bool enabled);

signals:
    void StartRefreshingDeviceList();
    void iOSDeviceDisconnected(QString uniqueId);

public slots:
    void OpenAboutProduct();

private slots:
    void OnStartRecoveryFromIOSBackUp();
    void OnStartRecoveryFromIOSDevice();
    void OnStartRecoveryFromiCloud();
    void OpenHelp();
    void OpenHelpToolBar();
    void OnEmailSupport();
    void OnViewSupport();
    void OnGenerateTicket();
    void OnKnowledgeBase();
    void OnCheckUpdate();
    void NoUpdateAvailable();
    void UpdateCheckFailed(const QString& reason);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateRecoveryButtons();
    void ConnectRecoveryButtons();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    // Creates the recovery window (QScanIPhoneRecovery) in the given page mode
    // and hides this window.
    void OpenRecoveryWindow(int pageMode);

    QAction* helpTopicsAction = nullptr;
    QAction* aboutAction = nullptr;
    QAction* emailSupportAction = nullptr;
    QAction* viewSupportAction = nullptr;
    QAction* submitEnquiryAction = nullptr;
    QAction* knowledgeBaseAction = nullptr;
    QAction* checkUpdatesAction = nullptr;
    QToolBar* toolBar = nullptr;
    QPushButton* aboutButton = nullptr;
    QPushButton* helpButton = nullptr;
    CustomButton* deviceButton = nullptr;
    CustomButton* backupButton = nullptr;
    CustomButton* cloudButton = nullptr;
    QMenu* appMenu = nullptr;
    QMenu* helpMenu = nullptr;
};
