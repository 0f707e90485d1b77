// The home window: layout, button faces, start slots, menu switches and the
// close confirmation; the About dialog's links from the links file.
#include "app/AboutDlg.h"
#include "app/HomeButtonStyles.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "recovery/state/RecoveryState.h"

#include <QAction>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

namespace {
QStringList MenuEntries(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

// Answers the next message box with the given button once it is shown.
void AnswerNextMessageBox(QMessageBox::StandardButton answer)
{
    QTimer::singleShot(0, [answer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                box->button(answer)->click();
                return;
            }
        }
    });
}
} // namespace

class TestHomeWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir resources;

    void WriteLinks(const QString& entries)
    {
        QFile file(resources.filePath("KestruneLink.plist"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(
            ("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>")
                .toUtf8());
    }

private slots:
    void init()
    {
        ResetHomeState();
        ResetRecoveryState();
        ResetAppState();
        gResourcesFolder = resources.path();
        gLinkPlistPath = resources.filePath("KestruneLink.plist");
    }

    void layoutAndMenus()
    {
        MainWindow window;
        QCOMPARE(gMainWindow, &window);
        QVERIFY(gHomeWindowReady);
        QCOMPARE(window.size(), QSize(1050, 600));
        QCOMPARE(window.minimumSize(), QSize(1050, 600));
        QCOMPARE(window.maximumSize(), QSize(1050, 600));
        QCOMPARE(window.windowTitle(), QString("Kestrune"));
        QCOMPARE(window.findChild<QPushButton*>("deviceButton")->geometry(), QRect(0, 0, 423, 410));
        QCOMPARE(window.findChild<QPushButton*>("backupButton")->geometry(),
                 QRect(419, -6, 435, 209));
        QCOMPARE(window.findChild<QPushButton*>("cloudButton")->geometry(),
                 QRect(419, 200, 435, 209));

        const QList<QAction*> menus = window.menuBar()->actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus.at(0)->text(), QString("Kestrune"));
        QCOMPARE(MenuEntries(menus.at(0)->menu()),
                 QStringList({"&About Kestrune", "&Check for Updates..."}));
        QCOMPARE(menus.at(0)->menu()->actions().at(0)->menuRole(), QAction::AboutRole);
        QCOMPARE(menus.at(0)->menu()->actions().at(1)->menuRole(),
                 QAction::ApplicationSpecificRole);
        QCOMPARE(menus.at(1)->text(), QString("&Help"));
        QCOMPARE(MenuEntries(menus.at(1)->menu()),
                 QStringList({"&Help Topics...", "Email to Brontal Support", "View Support Section",
                              "Submit Enquiry", "View Knowledgebase Articles"}));

        auto* toolBar = window.findChild<QToolBar*>();
        QVERIFY(toolBar);
        QCOMPARE(toolBar->windowTitle(), QString("Show ToolBar"));
        QCOMPARE(window.findChild<QPushButton*>("aboutButton")->toolTip(),
                 QString("About Kestrune"));
        QCOMPARE(window.findChild<QPushButton*>("helpButton")->size(), QSize(43, 25));
    }

    void buttonFacesFollowTheDeviceList()
    {
        MainWindow window;
        auto* deviceButton = window.findChild<QPushButton*>("deviceButton");
        QCOMPARE(deviceButton->styleSheet(), DeviceButtonStyleSheet(false));
        QCOMPARE(window.findChild<QPushButton*>("backupButton")->styleSheet(),
                 BackupButtonStyleSheet());
        gDeviceList.append(iOSStruct{"Phone", "", "", "UDID-1", "", "", ""});
        window.SetRecoveryButtonStyles();
        QCOMPARE(
            deviceButton->styleSheet(),
            QString(
                "QPushButton:enabled {border-image: url(:/images/startscan_normal.png);width: "
                "423px; "
                "height: 410px}QPushButton:pressed { border-image: "
                "url(:/images/startscan_click.png);width: 423px; height: 410px}QPushButton:hover { "
                "border-image: url(:/images/startscan_over.png);width: 423px; height: 410px}"));
        window.ShowHomePage();
        QVERIFY(deviceButton->styleSheet().contains("height: 521px"));
        QVERIFY(deviceButton->styleSheet().contains(
            "QPushButton:hover { border-image: "
            "url(:/images/startscan_over.png);width: 465px; height: 481px}"));
    }

    void everyPictureIsCompiledIn()
    {
        MainWindow window;
        const QStringList names{"startscan", "startscan_unplug", "itune_backup", "icloud_backup"};
        for (const QString& name : names) {
            for (const char* face : {"_normal.png", "_click.png", "_over.png"})
                QVERIFY2(!QPixmap(":/images/" + name + face).isNull(), qPrintable(name + face));
        }
        for (const char* name :
             {"img_About.png", "img_AboutDisable.png", "img_AboutPress.png", "img_Help.png",
              "img_HelpDisabler.png", "img_HelpPress.png", "img_AboutDlg.png"})
            QVERIFY2(!QPixmap(QString(":/images/") + name).isNull(), name);
        QCOMPARE(QPixmap(":/images/startscan_normal.png").size(), QSize(423, 410));
        QCOMPARE(QPixmap(":/images/img_About.png").size(), QSize(43, 25));
    }

    void deviceStartWithoutADeviceShowsTheHint()
    {
        MainWindow window;
        window.show();
        QVERIFY(window.ErrorLabel->isHidden());
        window.findChild<QPushButton*>("deviceButton")->click();
        QVERIFY(!window.ErrorLabel->isHidden());
        QVERIFY(window.isVisible());
        QVERIFY(gRecoverFromDevice);
        QVERIFY(!gCloudMode);
        // A device arriving hides the hint again.
        gDeviceList.append(iOSStruct{"Phone", "", "", "UDID-1", "", "", ""});
        window.SetRecoveryButtonStyles();
        QVERIFY(window.ErrorLabel->isHidden());
        // The last one leaving does not bring it back.
        gDeviceList.clear();
        window.SetRecoveryButtonStyles();
        QVERIFY(window.ErrorLabel->isHidden());
    }

    void startButtonsSetTheSourceFlags_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("fromDevice");
        QTest::addColumn<bool>("cloudMode");
        QTest::newRow("device") << "deviceButton" << true << false;
        QTest::newRow("local backup") << "backupButton" << false << false;
        QTest::newRow("cloud backup") << "cloudButton" << false << true;
    }

    void startButtonsSetTheSourceFlags()
    {
        QFETCH(QString, button);
        QFETCH(bool, fromDevice);
        QFETCH(bool, cloudMode);
        MainWindow window;
        gDeviceList.append(iOSStruct{"Phone", "", "", "UDID-1", "", "", ""});
        gCloudMode = !cloudMode;
        gRecoverFromDevice = !fromDevice;
        gDisconnectHandled = true;
        window.findChild<QPushButton*>(button)->click();
        QCOMPARE(gRecoverFromDevice, fromDevice);
        QCOMPARE(gCloudMode, cloudMode);
        QVERIFY(window.ErrorLabel->isHidden());
        if (fromDevice)
            QVERIFY(!gDisconnectHandled);
    }

    void menuSwitchesLeaveHelpAndAboutOn()
    {
        MainWindow window;
        QMenuBar* bar = window.menuBar();
        QList<QAction*> entries =
            bar->actions().at(0)->menu()->actions() + bar->actions().at(1)->menu()->actions();
        window.SetMenuActionsEnabled(false);
        QStringList enabled;
        for (QAction* action : entries) {
            if (action->isEnabled())
                enabled << action->text();
        }
        QCOMPARE(enabled, QStringList({"&About Kestrune", "&Help Topics..."}));
        QVERIFY(window.findChild<QPushButton*>("aboutButton")->isEnabled());
        window.SetMenuActionsEnabled(true);
        for (QAction* action : entries)
            QVERIFY(action->isEnabled());
    }

    void closeNeedsYes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("No keeps the window") << int(QMessageBox::No) << false;
        QTest::newRow("Yes closes it") << int(QMessageBox::Yes) << true;
    }

    void closeNeedsYes()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        MainWindow window;
        window.show();
        AnswerNextMessageBox(QMessageBox::StandardButton(answer));
        QCOMPARE(window.close(), closes);
        QCOMPARE(window.isVisible(), !closes);
    }

    void aboutLinks_data()
    {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<bool>("supportShown");
        QTest::addColumn<bool>("chatShown");
        QTest::newRow("all links")
            << "<key>ViewSupportLink</key><string>https://example.com/s</string>"
               "<key>ChatName</key><string>Chat</string><key>ChatLink</key><string>https://"
               "example.com/c</string>"
            << true << true;
        QTest::newRow("chat link without chat name")
            << "<key>ChatLink</key><string>https://example.com/c</string>" << false << false;
        QTest::newRow("support link only")
            << "<key>ViewSupportLink</key><string>https://example.com/s</string>" << true << false;
        QTest::newRow("no links") << "" << false << false;
    }

    void aboutLinks()
    {
        QFETCH(QString, entries);
        QFETCH(bool, supportShown);
        QFETCH(bool, chatShown);
        WriteLinks(entries);
        QWidget parent;
        parent.show();
        AboutDlg dialog(&parent);
        dialog.show();
        QCOMPARE(dialog.size(), QSize(524, 327));
        QCOMPARE(dialog.ui.TicketLabel->isVisible(), supportShown);
        QCOMPARE(dialog.ui.ChatLabel->isVisible(), chatShown);
        if (supportShown) {
            QCOMPARE(dialog.ui.TicketLabel->text(),
                     QString("<a href=\"https://example.com/s\">Support</a>"));
            QVERIFY(dialog.ui.TicketLabel->openExternalLinks());
        }
        if (chatShown)
            QCOMPARE(dialog.ui.ChatLabel->text(),
                     QString("<a href=\"https://example.com/c\">Live Chat(Monday to Friday)</a>"));
        dialog.ui.OKButton->click();
        QVERIFY(dialog.isHidden());
    }

    void linkTextIsEscapedForTheAttribute()
    {
        QCOMPARE(LinkAnchor("https://example.com/a\"><script>", "Support"),
                 QString("<a href=\"https://example.com/a&quot;&gt;&lt;script&gt;\">Support</a>"));
    }

    void aboutOpensANewDialogEachTime()
    {
        MainWindow window;
        window.show();
        window.OpenAboutProduct();
        window.OpenAboutProduct();
        QCOMPARE(window.findChildren<AboutDlg*>().size(), 2);
    }
};

QTEST_MAIN(TestHomeWindow)
#include "tst_homewindow.moc"
