// The device list and the home window's device signals, driven by the fake
// device back end; and the model names of the product types.
#include "app/DeviceNotifications.h"
#include "app/MainWindow.h"
#include "app/ModelNames.h"
#include "app/state/HomeState.h"
#include "platform/FakeDeviceBackend.h"
#include "recovery/state/RecoveryState.h"

#include <QPushButton>
#include <QtTest>

namespace {
// Builds the property set a fake device reports. The serial number is derived from the identifier,
// "UDID-1" giving "F2LNUDID-1", while the hardware model, system version and IMEI are the same for
// each device.
QHash<QString, QString> Device(const QString& udid, const QString& name, const QString& productType)
{
    return {{"DeviceName", name},
            {"UniqueDeviceID", udid},
            {"SerialNumber", "F2LN" + udid},
            {"ProductType", productType},
            {"HardwareModel", "N51AP"},
            {"ProductVersion", "8.4.1"},
            {"InternationalMobileEquipmentIdentity", "35 123456 789012 3"}};
}
} // namespace

// Each device test builds the same chain by hand: a fake back end, a Quandrel on top of it and a
// DeviceAdapter on top of that. Attaching or detaching at the back end must then change
// gDeviceList and make an existing MainWindow send its signals. The checks follow directly, with
// no event loop in between, so the whole path has to run within the call.
class TestDeviceList : public QObject
{
    Q_OBJECT

    // What the home window did, in order: its device button's face at each
    // signal tells whether the restyle came before it.
    QStringList events;

    // Call this after the window is built and before a device comes or goes, since earlier signals
    // are not recorded. The button's face is read inside the handlers, at the moment of the
    // signal, so an entry such as "refresh unplugged" also proves the order of restyle and signal.
    void Record(MainWindow& window)
    {
        auto* deviceButton = window.findChild<QPushButton*>("deviceButton");
        connect(&window, &MainWindow::StartRefreshingDeviceList, this,
                [this, deviceButton] { events << "refresh " + Face(deviceButton); });
        connect(&window, &MainWindow::iOSDeviceDisconnected, this,
                [this, deviceButton](const QString& id) {
                    events << "disconnected " + id + " " + Face(deviceButton);
                });
    }

    // The face is recognised by the picture name in the style sheet; a sheet without the unplugged
    // picture counts as "device".
    static QString Face(QPushButton* button)
    {
        return button->styleSheet().contains("startscan_unplug_normal") ? "unplugged" : "device";
    }

private slots:
    // The device list and the job flag are globals that outlive a test, so a device or a running
    // job left by one test would change the next. QtTest calls this before each test function and
    // data row.
    void init()
    {
        ResetHomeState();
        ResetRecoveryState();
        events.clear();
    }
    void cleanup() { ResetHomeState(); }

    void modelNames_data()
    {
        QTest::addColumn<QString>("productType");
        QTest::addColumn<QString>("modelName");
        QTest::newRow("iPhone 4 (GSM)") << "iPhone3,1"
                                        << "iPhone 4";
        QTest::newRow("iPhone 4 (CDMA)") << "iPhone3,3"
                                         << "iPhone 4";
        QTest::newRow("iPhone 4S") << "iPhone4,1"
                                   << "iPhone 4S";
        QTest::newRow("iPhone 5") << "iPhone5,2"
                                  << "iPhone 5";
        // The number after the comma matters: "iPhone5,2" and "iPhone5,3" are different models, so
        // a match on the part before it would not do. The iPad2 and iPad4 rows test the same.
        QTest::newRow("iPhone 5c") << "iPhone5,3"
                                   << "iPhone 5c";
        QTest::newRow("iPhone 5s") << "iPhone6,1"
                                   << "iPhone 5s";
        QTest::newRow("iPhone 5s other") << "iPhone6,2"
                                         << "iPhone 5s";
        QTest::newRow("iPhone 6 Plus") << "iPhone7,1"
                                       << "iPhone 6 Plus";
        QTest::newRow("iPhone 6") << "iPhone7,2"
                                  << "iPhone 6";
        QTest::newRow("Apple TV") << "AppleTV3,2"
                                  << "Apple TV 3G";
        QTest::newRow("iPad 1") << "iPad1,1"
                                << "iPad 1";
        QTest::newRow("iPad 2") << "iPad2,4"
                                << "iPad 2";
        QTest::newRow("iPad mini") << "iPad2,5"
                                   << "iPad mini";
        QTest::newRow("iPad 3G") << "iPad3,3"
                                 << "iPad 3G";
        QTest::newRow("iPad 4G") << "iPad3,4"
                                 << "iPad 4G";
        QTest::newRow("iPad Air") << "iPad4,2"
                                  << "iPad Air";
        QTest::newRow("iPad mini 2") << "iPad4,6"
                                     << "iPad mini 2";
        QTest::newRow("iPad mini 3") << "iPad4,9"
                                     << "iPad mini 3";
        QTest::newRow("iPad Air 2") << "iPad5,4"
                                    << "iPad Air 2";
        // From here on the input matches no known type exactly and must come back unchanged.
        QTest::newRow("lower case is not matched") << "iphone6,1"
                                                   << "iphone6,1";
        QTest::newRow("trailing blank is not matched") << "iPhone6,1 "
                                                       << "iPhone6,1 ";
        QTest::newRow("unknown iPhone") << "iPhone8,1"
                                        << "iPhone8,1";
        QTest::newRow("unknown iPad") << "iPad5,1"
                                      << "iPad5,1";
        QTest::newRow("empty") << ""
                               << "";
    }

    void modelNames()
    {
        QFETCH(QString, productType);
        QFETCH(QString, modelName);
        QCOMPARE(ModelNameFromProductType(productType), modelName);
    }

    void arrivalFillsTheRecordAndRefreshes()
    {
        MainWindow window;
        Record(window);
        // Each of the next objects is given a pointer to the one before it. Locals are destroyed
        // in reverse order, so the adapter goes first and the back end outlives its users.
        FakeDeviceBackend backend;
        Quandrel notifier(&backend, [] { return gJobRunning; });
        DeviceAdapter adapter(&notifier);
        // The accented letter and the curly apostrophe show that a name outside ASCII reaches the
        // record unchanged.
        const QString name = QString::fromUtf8("Zoë’s iPhone");
        backend.AttachDevice(Device("UDID-1", name, "iPhone6,1"));

        QCOMPARE(gDeviceList.size(), 1);
        const iOSStruct& record = gDeviceList.first();
        QCOMPARE(record.name, name);
        QCOMPARE(record.serial, QString("F2LNUDID-1"));
        QCOMPARE(record.modelName, QString("iPhone 5s"));
        QCOMPARE(record.uniqueId, QString("UDID-1"));
        QCOMPARE(record.hardwareModel, QString("N51AP"));
        QCOMPARE(record.osVersion, QString("8.4.1"));
        QCOMPARE(record.imei, QString("35 123456 789012 3"));
        // Exactly one refresh is expected, and the button must already show the connected face
        // when it is sent.
        QCOMPARE(events, QStringList({"refresh device"}));
    }

    void twoDevicesThenRemovals()
    {
        MainWindow window;
        Record(window);
        FakeDeviceBackend backend;
        Quandrel notifier(&backend, [] { return gJobRunning; });
        DeviceAdapter adapter(&notifier);
        const DeviceHandle first = backend.AttachDevice(Device("UDID-1", "One", "iPhone7,2"));
        const DeviceHandle second = backend.AttachDevice(Device("UDID-2", "Two", "iPad4,1"));
        QCOMPARE(gDeviceList.size(), 2);
        QCOMPARE(gDeviceList.at(1).modelName, QString("iPad Air"));
        // Drops the two arrivals, so that the comparison below sees only what the removal caused.
        events.clear();

        backend.DetachDevice(first);
        QCOMPARE(gDeviceList.size(), 1);
        QCOMPARE(gDeviceList.first().uniqueId, QString("UDID-2"));
        // Another device is still there: the button keeps its connected face.
        QCOMPARE(events, QStringList({"disconnected UDID-1 device", "refresh device"}));
        events.clear();

        backend.DetachDevice(second);
        QVERIFY(gDeviceList.isEmpty());
        // The restyle comes first, then the disconnection, then the refresh.
        QCOMPARE(events, QStringList({"disconnected UDID-2 unplugged", "refresh unplugged"}));
    }

    void removalOfAnUnlistedIdentifierStillSignals()
    {
        MainWindow window;
        Record(window);
        // This entry belongs to no attached device. It keeps the list from becoming empty, which
        // is why the button is expected to stay "device" after the removal.
        gDeviceList.append(iOSStruct{"Other", "", "", "UDID-9", "", "", ""});
        FakeDeviceBackend backend;
        Quandrel notifier(&backend, [] { return gJobRunning; });
        DeviceAdapter adapter(&notifier);
        const DeviceHandle handle = backend.AttachDevice(Device("UDID-1", "One", "iPhone7,2"));
        // The list loses the entry by other means; the removal still reports it.
        gDeviceList.removeLast();
        events.clear();
        // The entry for "UDID-1" is already gone from gDeviceList, so the identifier in the signal
        // cannot have been looked up there.
        backend.DetachDevice(handle);
        QCOMPARE(gDeviceList.size(), 1);
        QCOMPARE(gDeviceList.first().uniqueId, QString("UDID-9"));
        QCOMPARE(events, QStringList({"disconnected UDID-1 device", "refresh device"}));
    }

    void removalTakesOnlyTheFirstEntryWithTheIdentifier()
    {
        QList<iOSStruct> devices{{"A", "", "", "X", "", "", ""},
                                 {"B", "", "", "x", "", "", ""},
                                 {"C", "", "", "X", "", "", ""}};
        // Only "A" may go: "B" differs in letter case and "C" is a second match, which stays. The
        // search for "Y" below finds nothing and must report false.
        QVERIFY(RemoveFirstDeviceWithId(devices, "X"));
        QCOMPARE(devices.size(), 2);
        QCOMPARE(devices.at(0).name, QString("B"));
        QCOMPARE(devices.at(1).name, QString("C"));
        QVERIFY(!RemoveFirstDeviceWithId(devices, "Y"));
    }

    void deviceBeforeTheHomeWindowIsListedSilently()
    {
        FakeDeviceBackend backend;
        Quandrel notifier(&backend, [] { return gJobRunning; });
        DeviceAdapter adapter(&notifier);
        // No window exists yet to receive a signal, but the device must still enter the list,
        // because the window built later takes its first face from there.
        backend.AttachDevice(Device("UDID-1", "Early", "iPhone5,1"));
        QCOMPARE(gDeviceList.size(), 1);
        MainWindow window;
        Record(window);
        QVERIFY(events.isEmpty());
        // The window built afterwards shows the connected face at once.
        QCOMPARE(Face(window.findChild<QPushButton*>("deviceButton")), QString("device"));
    }

    void arrivalDuringAJobIsListedWithEmptyValues()
    {
        MainWindow window;
        Record(window);
        FakeDeviceBackend backend;
        backend.startSessionStatus = -3; // no session on a handle that was never connected
        Quandrel notifier(&backend, [] { return gJobRunning; });
        DeviceAdapter adapter(&notifier);
        // The flag is set after the notifier was built. Its callback reads the global when it is
        // called, so the arrival below already counts as happening during a job.
        gJobRunning = true;
        backend.AttachDevice(Device("UDID-1", "Busy", "iPhone6,1"));
        QCOMPARE(gDeviceList.size(), 1);
        QCOMPARE(gDeviceList.first().uniqueId, QString("UDID-1"));
        // The identifier is known without a connection, but the serial number and model would have
        // to be read from the device, so they stay empty.
        QCOMPARE(gDeviceList.first().serial, QString());
        QCOMPARE(gDeviceList.first().modelName, QString());
        // The recorded calls are joined into one text, so this fails if a call with "Connect" in
        // its name was made while the job ran.
        QVERIFY(!backend.calls.join(' ').contains("Connect"));
        QCOMPARE(events, QStringList({"refresh device"}));
    }
};

// MainWindow is a widget, so these tests need the full application object that this macro creates.
QTEST_MAIN(TestDeviceList)
#include "tst_devicelist.moc"
