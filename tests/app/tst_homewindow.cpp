// The home window: layout, button faces, start slots, menu switches and the
// close confirmation; the About dialog's links from the links file.
#include "app/AboutDlg.h"
#include "app/FocusFrames.h"
#include "app/HelpLinks.h"
#include "app/HomeButtonStyles.h"
#include "app/MainWindow.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "recovery/state/RecoveryState.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

namespace {
// A separator is an action with empty text, so one added to a menu shows up here as an extra empty
// entry and breaks the exact list comparisons.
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
    // Has to be armed before the call that opens the box. That call blocks, so the zero timer
    // fires only in the box's own event loop, when the box is already up.
    QTimer::singleShot(0, [answer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Boxes that exist but are not on screen are passed over, so one left from an earlier
            // step is not answered by mistake.
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                box->button(answer)->click();
                // The widget list was taken before the click, and the click can close the box, so
                // the loop does not go on through it.
                return;
            }
        }
    });
}
// Receives the addresses the program hands to the desktop, in place of the
// desktop's own openers.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    // In order of arrival, one entry per opening; a repeated address is kept twice, so the tests
    // can tell one opening from two.
    QStringList urls;

    // Handlers are registered for the whole process, not for this object's scope. Unregister has
    // to follow once the links have been triggered, or later tests would have their links caught
    // here too.
    void Register()
    {
        for (const char* scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    static void Unregister()
    {
        for (const char* scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

public slots:
    // Called by its name "open" through the meta-object system, so it must stay a slot of that
    // name taking a QUrl; renaming it without changing Register would leave the list empty.
    void open(const QUrl& url) { urls << url.toString(); }
};

// The text of the next message box once it is up; it is answered with OK.
void ReadNextMessageBox(QString* text)
{
    // Looks again every 20 ms until a modal box is up, so it also catches boxes that appear late,
    // such as after a network failure. It must be started before the call that may block, and the
    // string must outlive the polling.
    QTimer::singleShot(20, [text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ReadNextMessageBox(text);
            return;
        }
        *text = box->text();
        // The text is taken before this click because the click can close and delete the box.
        box->button(QMessageBox::Ok)->click();
    });
}

// Compares the full text, including the "&" of a mnemonic: "&Help Topics..." is found, "Help
// Topics..." is not. The first match in menu order wins, and null comes back when there is none.
QAction* MenuEntry(MainWindow& window, const QString& text)
{
    for (QAction* menu : window.menuBar()->actions()) {
        // Relies on each entry of the menu bar being a menu; a plain action placed there would
        // have no menu to walk through.
        for (QAction* entry : menu->menu()->actions()) {
            if (entry->text() == text)
                return entry;
        }
    }
    return nullptr;
}

// The test run has to set KESTRUNE_SOURCE_DIR to the source tree. Unset, it reads as empty and the
// result is "/data", so tests that use shipped files fail.
QString DataFolder()
{
    return qEnvironmentVariable("KESTRUNE_SOURCE_DIR") + "/data";
}
} // namespace

// The window works on global state, so each test builds its own MainWindow on the stack after
// init() has put that state back. Tests fill the globals or the links file first where the window
// needs them, then drive the window through its named child widgets and menu entries, without
// needing access to its slots.
class TestHomeWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir resources;

    // The entries go into the dictionary as raw XML, so they must be well-formed key and string
    // pairs with special characters already escaped. An empty string gives a valid file with no
    // links. The file is flushed and closed when it goes out of scope, before the caller goes on.
    void WriteLinks(const QString& entries)
    {
        QFile file(resources.filePath("KestruneLink.plist"));
        // Truncating matters because the same file is used by all the tests; without it a shorter
        // list would leave the tail of the previous one behind.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(
            ("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>")
                .toUtf8());
    }

private slots:
    // Qt Test runs this before each test function and again before each data row. The folder
    // itself lives as long as the test object, so a links file written by one test is still there
    // for the next until WriteLinks replaces it.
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
        // Both globals are set by the constructor alone; the window has not been shown at this
        // point.
        QCOMPARE(gMainWindow, &window);
        QVERIFY(gHomeWindowReady);
        QCOMPARE(window.size(), QSize(1050, 600));
        // Minimum and maximum equal to the size make the window unresizable, which the fixed
        // button rectangles below depend on.
        QCOMPARE(window.minimumSize(), QSize(1050, 600));
        QCOMPARE(window.maximumSize(), QSize(1050, 600));
        QCOMPARE(window.windowTitle(), QString("Kestrune"));
        QCOMPARE(window.findChild<QPushButton*>("deviceButton")->geometry(), QRect(0, 0, 423, 410));
        // The pictures overlap a little on purpose of these numbers: the device button ends at
        // column 422 and this one starts at 419, sharing four columns. It covers rows -6 to 202
        // and the cloud button starts at row 200, sharing three.
        QCOMPARE(window.findChild<QPushButton*>("backupButton")->geometry(),
                 QRect(419, -6, 435, 209));
        QCOMPARE(window.findChild<QPushButton*>("cloudButton")->geometry(),
                 QRect(419, 200, 435, 209));

        const QList<QAction*> menus = window.menuBar()->actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus.at(0)->text(), QString("Kestrune"));
        QCOMPARE(MenuEntries(menus.at(0)->menu()),
                 QStringList({"&About Kestrune", "&Check for Updates..."}));
        // On macOS the role decides whether an entry moves to the application menu.
        // shippedLinksLeadSomewhere also uses the roles to tell these two entries from the ones
        // that open links.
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
        // One entry is enough to make the list non-empty. Changing the list does not restyle the
        // button here; the call to SetRecoveryButtonStyles does.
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
        // The home page uses its own, larger measures: a height of 521 appears where the sheet
        // above has 410, and the hover face is 465 by 481 instead of 423 by 410. Only these parts
        // are checked, not the whole sheet.
        window.ShowHomePage();
        QVERIFY(deviceButton->styleSheet().contains("height: 521px"));
        QVERIFY(deviceButton->styleSheet().contains(
            "QPushButton:hover { border-image: "
            "url(:/images/startscan_over.png);width: 465px; height: 481px}"));
    }

    // A pixmap is null both when the resource is missing and when it cannot be decoded, so this
    // checks more than the presence of a file.
    void everyPictureIsCompiledIn()
    {
        MainWindow window;
        const QStringList names{"startscan", "startscan_unplug", "itune_backup", "icloud_backup"};
        for (const QString& name : names) {
            // Four names with three faces each make twelve pictures; a button lacking one would go
            // blank only in that state, which is easy to overlook by eye.
            for (const char* face : {"_normal.png", "_click.png", "_over.png"})
                QVERIFY2(!QPixmap(":/images/" + name + face).isNull(), qPrintable(name + face));
        }
        for (const char* name :
             {"img_About.png", "img_AboutDisable.png", "img_AboutPress.png", "img_Help.png",
              "img_HelpDisabler.png", "img_HelpPress.png", "img_AboutDlg.png"})
            QVERIFY2(!QPixmap(QString(":/images/") + name).isNull(), name);
        // The same size as the device button's rectangle in layoutAndMenus, so the border image is
        // drawn unscaled.
        QCOMPARE(QPixmap(":/images/startscan_normal.png").size(), QSize(423, 410));
        QCOMPARE(QPixmap(":/images/img_About.png").size(), QSize(43, 25));
    }

    void deviceStartWithoutADeviceShowsTheHint()
    {
        MainWindow window;
        window.show();
        // isHidden() reports the label's own state, whereas isVisible() would also be false
        // whenever a parent is not shown.
        QVERIFY(window.ErrorLabel->isHidden());
        window.findChild<QPushButton*>("deviceButton")->click();
        QVERIFY(!window.ErrorLabel->isHidden());
        QVERIFY(window.isVisible());
        // The source flags are written even though the start goes no further than the hint.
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
        // With a device in the list the "device" row gets past the hint, which the check on
        // ErrorLabel below needs.
        gDeviceList.append(iOSStruct{"Phone", "", "", "UDID-1", "", "", ""});
        // Both flags start at the opposite of what is expected, so a slot that forgets to write
        // one fails. For "cloud backup" they start as gCloudMode false and gRecoverFromDevice
        // true, and the click must turn both round.
        gCloudMode = !cloudMode;
        gRecoverFromDevice = !fromDevice;
        gDisconnectHandled = true;
        window.findChild<QPushButton*>(button)->click();
        QCOMPARE(gRecoverFromDevice, fromDevice);
        QCOMPARE(gCloudMode, cloudMode);
        QVERIFY(window.ErrorLabel->isHidden());
        // Only a device start is required to clear this flag; for the two backup rows its value is
        // left open.
        if (fromDevice)
            QVERIFY(!gDisconnectHandled);
    }

    // A focused button of the home window answers Enter and Return as it
    // answers Space; other keys press nothing.
    void keysPressTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        // Five buttons with four keys give twenty rows, each named after the button and key so
        // that a failure points at the pair.
        for (const char* button :
             {"deviceButton", "backupButton", "cloudButton", "aboutButton", "helpButton"}) {
            QTest::addRow("%s Return", button) << button << int(Qt::Key_Return) << 1;
            QTest::addRow("%s Enter", button) << button << int(Qt::Key_Enter) << 1;
            QTest::addRow("%s Space", button) << button << int(Qt::Key_Space) << 1;
            // The counter-example: without it, a handler that clicks on whatever key arrives would
            // pass.
            QTest::addRow("%s A", button) << button << int(Qt::Key_A) << 0;
        }
    }

    void keysPressTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, clicks);
        MainWindow window;
        gDeviceList.append(iOSStruct{"Phone", "", "", "UDID-1", "", "", ""});
        window.show();
        // Keyboard focus is only given inside the active window, so setFocus below would have no
        // effect before this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* pressed = window.findChild<QPushButton*>(button);
        QVERIFY(pressed);
        // Counted, not acted on: the slots would open other windows.
        pressed->disconnect(SIGNAL(clicked(bool)));
        // Created after the disconnect, which drops every connection of clicked; a spy made
        // earlier would be cut off as well and count nothing.
        QSignalSpy clicked(pressed, &QPushButton::clicked);
        pressed->setFocus(Qt::TabFocusReason);
        // Key_Enter is the key on the number pad, so a real press carries the keypad modifier;
        // Key_Return comes without it.
        QTest::keyClick(pressed, Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // Leaves time for a click that is delivered by a timer, and for an unwanted second one,
        // before counting.
        QTest::qWait(300);
        QCOMPARE(clicked.count(), clicks);
    }

    void menuSwitchesLeaveHelpAndAboutOn()
    {
        MainWindow window;
        QMenuBar* bar = window.menuBar();
        // Two entries from the first menu followed by five from the second. This order is also the
        // order of the enabled list compared below.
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
        // Switching on must reach all seven entries, including the two that were never switched
        // off.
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
        // Armed before close(), which does not return until the question has been answered.
        AnswerNextMessageBox(QMessageBox::StandardButton(answer));
        // QWidget::close() returns false when the close event was ignored, so the return value and
        // the visibility must agree with the answer.
        QCOMPARE(window.close(), closes);
        QCOMPARE(window.isVisible(), !closes);
    }

    void aboutLinks_data()
    {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<bool>("supportShown");
        QTest::addColumn<bool>("chatShown");
        QTest::newRow("all links")
            << "<key>ViewSupportLink</key><string>https://kestrune.org/s</string>"
               "<key>ChatName</key><string>Chat</string><key>ChatLink</key><string>https://"
               "kestrune.org/c</string>"
            << true << true;
        // The chat label needs both keys: a link on its own leaves it hidden.
        QTest::newRow("chat link without chat name")
            << "<key>ChatLink</key><string>https://kestrune.org/c</string>" << false << false;
        QTest::newRow("support link only")
            << "<key>ViewSupportLink</key><string>https://kestrune.org/s</string>" << true << false;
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
        // isVisible() is true only for a widget whose parents are shown too, so the label checks
        // below mean something only after this.
        dialog.show();
        QCOMPARE(dialog.size(), QSize(524, 327));
        QCOMPARE(dialog.ui.TicketLabel->isVisible(), supportShown);
        QCOMPARE(dialog.ui.ChatLabel->isVisible(), chatShown);
        if (supportShown) {
            QCOMPARE(dialog.ui.TicketLabel->text(),
                     QString("<a href=\"https://kestrune.org/s\">Support</a>"));
            // The dialog opens the link itself, so that a failure is reported.
            QVERIFY(!dialog.ui.TicketLabel->openExternalLinks());
        }
        // The label has a fixed wording. The file's ChatName, "Chat" in this row, does not appear
        // in it; the name only has to be present for the label to show.
        if (chatShown)
            QCOMPARE(dialog.ui.ChatLabel->text(),
                     QString("<a href=\"https://kestrune.org/c\">Live Chat(Monday to Friday)</a>"));
        dialog.ui.OKButton->click();
        QVERIFY(dialog.isHidden());
    }

    // A raw quote would end the href attribute early and turn the rest of the address into markup.
    // Here the quote becomes &quot; and the angle brackets become &lt; and &gt;, so the whole
    // address stays inside the attribute.
    void linkTextIsEscapedForTheAttribute()
    {
        QCOMPARE(LinkAnchor("https://example.com/a\"><script>", "Support"),
                 QString("<a href=\"https://example.com/a&quot;&gt;&lt;script&gt;\">Support</a>"));
    }

    // Each support entry opens the address the links file gives, or the
    // program's own help page when the file holds a placeholder or nothing.
    void supportEntriesLeadSomewhere_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("links");
        QTest::addColumn<QString>("opened");
        // A marker, not an address: the real path depends on the source folder, so the test
        // function puts it in when it compares.
        const QString help = "<help>";
        QTest::newRow("e-mail address")
            << "Email to Brontal Support"
            << "<key>EmailToSupport</key><string>help@kestrune.org</string>"
            << "mailto:help@kestrune.org";
        QTest::newRow("placeholder e-mail address")
            << "Email to Brontal Support"
            << "<key>EmailToSupport</key><string>support@example.com</string>" << help;
        QTest::newRow("support page") << "View Support Section"
                                      << "<key>ViewSupportLink</key><string>https://kestrune.org/"
                                         "support</string>"
                                      << "https://kestrune.org/support";
        QTest::newRow("placeholder support page")
            << "View Support Section"
            << "<key>ViewSupportLink</key><string>https://example.com/kestrune/support</string>"
            << help;
        QTest::newRow("no enquiry page") << "Submit Enquiry"
                                         << "" << help;
        QTest::newRow("placeholder knowledge base")
            << "View Knowledgebase Articles"
            << "<key>KBLink</key><string>https://www.example.org/kb</string>" << help;
        QTest::newRow("help topics") << "&Help Topics..."
                                     << "" << help;
    }

    void supportEntriesLeadSomewhere()
    {
        QFETCH(QString, entry);
        QFETCH(QString, links);
        QFETCH(QString, opened);
        WriteLinks(links);
        // Only the resources folder moves to the shipped data, for the help page. gLinkPlistPath
        // still points at the temporary file that WriteLinks has just filled.
        gResourcesFolder = DataFolder();
        OpenedUrls urls;
        urls.Register();
        MainWindow window;
        QAction* action = MenuEntry(window, entry);
        QVERIFY(action);
        action->trigger();
        // Possible directly after the trigger because the address is handed over while trigger()
        // runs.
        OpenedUrls::Unregister();
        const QString help = QUrl::fromLocalFile(DataFolder() + "/Help/Kestrune.htm").toString();
        // Comparing whole lists also demands exactly one opening, so an entry that opened its link
        // and then the help page as well would fail.
        QCOMPARE(urls.urls, QStringList{opened == "<help>" ? help : opened});
    }

    // With the links file and the pages the program ships, every link of the
    // home window and the About dialog reaches an existing file or a real address.
    void shippedLinksLeadSomewhere()
    {
        gResourcesFolder = DataFolder();
        gLinkPlistPath = DataFolder() + "/KestruneLink.plist";
        OpenedUrls urls;
        urls.Register();
        MainWindow window;
        for (QAction* menu : window.menuBar()->actions()) {
            for (QAction* entry : menu->menu()->actions()) {
                // Leaves out About and Check for Updates, whose roles are set explicitly: they
                // lead to a dialog and an update check, not to a link.
                if (entry->menuRole() == QAction::NoRole ||
                    entry->menuRole() == QAction::TextHeuristicRole)
                    entry->trigger();
            }
        }
        window.findChild<QPushButton*>("helpButton")->click();
        AboutDlg about(&window);
        about.ui.LicenseButton->click();
        for (QLabel* link : {about.ui.TicketLabel, about.ui.ChatLabel}) {
            if (!link->text().isEmpty()) {
                // Cutting at the quotes gives the address: in <a href="X">Support</a> piece 0 is
                // the part before the first quote and piece 1 is X.
                const QString target = link->text().section('"', 1, 1);
                // Emitting the signal stands for a click on the label, so the dialog's own
                // handling of the link is what runs.
                emit link->linkActivated(target);
            }
        }
        OpenedUrls::Unregister();
        // Five Help entries, the help button and the licence button make seven. The two labels add
        // more only when the links file gives them a text.
        QVERIFY(urls.urls.size() >= 7);
        for (const QString& url : std::as_const(urls.urls)) {
            const QUrl parsed(url);
            // Pages on disk must exist, while mail and web addresses are only checked for not
            // being placeholders; no network is touched.
            if (parsed.isLocalFile())
                QVERIFY2(QFileInfo(parsed.toLocalFile()).isFile(), qPrintable(url));
            else
                QVERIFY2(!IsPlaceholderAddress(url), qPrintable(url));
        }
        QVERIFY(urls.urls.contains(QUrl::fromLocalFile(DataFolder() + "/Eula.txt").toString()));
    }

    // Nothing to open with, or nothing to open: the user is told what.
    void linkThatCannotBeOpenedIsReported_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("resources");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no program opens web addresses") << "View Support Section"
                                                        << "data"
                                                        << "https://kestrune.org/support";
        QTest::newRow("help page missing") << "&Help Topics..."
                                           << "empty"
                                           << "/Help/Kestrune.htm";
    }

    void linkThatCannotBeOpenedIsReported()
    {
        QFETCH(QString, entry);
        QFETCH(QString, resources);
        QFETCH(QString, shown);
        WriteLinks("<key>ViewSupportLink</key><string>https://kestrune.org/support</string>");
        // Serves twice: as a resources folder without a help page, and as a search path without
        // programs.
        QTemporaryDir empty;
        gResourcesFolder = resources == "data" ? DataFolder() : empty.path();
        // No opener can be found: no search path and no browser named.
        const QByteArray path = qgetenv("PATH");
        const QByteArray browser = qgetenv("BROWSER");
        qputenv("PATH", empty.path().toLocal8Bit());
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        MainWindow window;
        window.show();
        QString message;
        // Started before the trigger, since the message box may block inside it.
        ReadNextMessageBox(&message);
        MenuEntry(window, entry)->trigger();
        QTRY_VERIFY(!message.isEmpty());
        // The environment belongs to the whole process, so it is put back before the checks on the
        // message, which leave the function when they fail.
        qputenv("PATH", path);
        // A variable that was unset or empty before stays unset instead of coming back as an empty
        // value.
        if (!browser.isEmpty())
            qputenv("BROWSER", browser);
        QVERIFY2(message.contains(shown), qPrintable(message));
        QVERIFY2(message.startsWith("Kestrune could not open"), qPrintable(message));
    }

    void enterInAboutCloses()
    {
        gResourcesFolder = DataFolder();
        OpenedUrls urls;
        urls.Register();
        QWidget parent;
        parent.show();
        AboutDlg dialog(&parent);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.ui.OKButton->isDefault());
        // If the licence button were the default, Return would open the licence instead of
        // closing; the empty address list at the end confirms that it did not.
        QVERIFY(!dialog.ui.LicenseButton->isDefault());
        // Sent to the dialog and not to the OK button, so the press has to find its way through
        // the default button.
        QTest::keyClick(&dialog, Qt::Key_Return);
        OpenedUrls::Unregister();
        QVERIFY(dialog.isHidden());
        QVERIFY(urls.urls.isEmpty());
    }

    // "Check for Updates..." always ends in a word to the user.
    void checkForUpdatesReports_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("message");
        QTest::newRow("placeholder update link") << "https://example.com/kestrune/update/"
                                                 << "No update server is configured";
        QTest::newRow("no update link") << ""
                                        << "No update server is configured";
        QTest::newRow("server that does not answer") << "http://127.0.0.1:<port>/updates/"
                                                     << "Kestrune could not check for updates.";
    }

    void checkForUpdatesReports()
    {
        QFETCH(QString, link);
        QFETCH(QString, message);
        QTcpServer closed;
        // Port 0 lets the system choose a free port. Closing the server afterwards leaves an
        // address where nothing listens, so the check fails without depending on an outside host.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        // Read before close(), because a closed server reports port 0. Rows without the marker are
        // left unchanged.
        link.replace("<port>", QString::number(closed.serverPort()));
        closed.close();
        // An empty link leaves the UpdateLink key out altogether instead of writing it with an
        // empty value.
        WriteLinks(link.isEmpty() ? QString()
                                  : "<key>UpdateLink</key><string>" + link + "</string>");
        QTemporaryDir updater;
        InitUpdaterFolderPath(updater.path());
        gUpdateCheckRunning = false;
        gUpdateOffered = false;
        MainWindow window;
        window.show();
        QString shown;
        ReadNextMessageBox(&shown);
        MenuEntry(window, "&Check for Updates...")->trigger();
        // The answer may come only after a network attempt has failed, hence far more time than
        // the default five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 20000);
        QVERIFY2(shown.startsWith(message), qPrintable(shown));
        // A check that ends in a failure must release this flag too.
        QVERIFY(!gUpdateCheckRunning);
        ResetUpdateState();
    }

    // Tab moves a visible frame from button to button; a click shows none.
    void keyboardFocusIsFramed()
    {
        InstallFocusFrames();
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QStringList framed;
        for (int press = 0; press < 6; ++press) {
            // Before the first press nothing may have the focus, and then the key goes to the
            // window itself.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                            Qt::Key_Tab);
            auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
            // Tab can also stop at widgets that are not push buttons; these make no claim about a
            // frame.
            if (!button)
                continue;
            QWidget* ring = InstalledFocusFrames()->CurrentRing();
            QVERIFY2(ring, qPrintable(button->objectName()));
            QCOMPARE(ring->parentWidget(), button->parentWidget());
            // Only the visible part has to lie inside the frame. The backup button starts at row
            // -6, so its top six rows are cut off by the parent and are not asked for. The
            // comparison works because both rectangles are in the coordinates of the same parent.
            QVERIFY(ring->geometry().contains(
                button->geometry().intersected(ring->parentWidget()->rect())));
            framed << button->objectName();
        }
        // The order of the stops and the remaining buttons are left open; only these two must be
        // reached within six presses.
        QVERIFY2(framed.contains("backupButton") && framed.contains("cloudButton"),
                 qPrintable(framed.join(',')));
        // The device list is empty here, so the click shows the hint and does not start a
        // recovery.
        QTest::mouseClick(window.findChild<QPushButton*>("deviceButton"), Qt::LeftButton);
        QVERIFY(!InstalledFocusFrames()->CurrentRing());
    }

    void aboutOpensANewDialogEachTime()
    {
        MainWindow window;
        window.show();
        window.OpenAboutProduct();
        window.OpenAboutProduct();
        // OpenAboutProduct returns without waiting for the dialog to close, and each dialog is a
        // child of the window, so both are found.
        QCOMPARE(window.findChildren<AboutDlg*>().size(), 2);
    }
};

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// classes are defined in this source file and not in a header.
QTEST_MAIN(TestHomeWindow)
#include "tst_homewindow.moc"
