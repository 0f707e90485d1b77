// The device wrapper over the fake back end: arrivals and removals, the
// connect/session/read sequence, failure texts and the refusal while a job runs.
#include "platform/FakeDeviceBackend.h"
#include "platform/Quandrel.h"

#include <QtTest>

namespace {
// Stores each notification as text, so a test can compare order and content with one list.
struct RecordingListener : DeviceListener
{
    QStringList messages;
    // Shared ownership keeps a departed device object alive after the notifier has dropped it, so
    // its texts can still be read.
    QList<std::shared_ptr<AMDevice>> lastDevices;
    void deviceConnected(const std::shared_ptr<AMDevice>& device) override
    {
        messages << "connected " + device->udid();
        lastDevices << device;
    }
    // isDevice(0) is true once the object's handle has been reset, so "yes" shows that the handle
    // was cleared before the listener was told.
    void deviceDisconnected(const std::shared_ptr<AMDevice>& device) override
    {
        // Only the stored texts may be used now; the handle is already gone.
        messages << QStringLiteral("disconnected %1 handle-cleared=%2")
                        .arg(device->udid())
                        .arg(device->isDevice(0) ? "no" : "yes");
        lastDevices << device;
    }
};

// The serial number is derived from the identifier, "AAA" giving "SERAAA". There is no IMEI entry,
// and the test for a value the device does not give relies on that.
QHash<QString, QString> Phone(const QString& udid, const QString& name = "Phone")
{
    return {{"DeviceName", name},           {"UniqueDeviceID", udid},
            {"SerialNumber", "SER" + udid}, {"ProductType", "iPhone6,1"},
            {"HardwareModel", "N51AP"},     {"ProductVersion", "8.1.2"}};
}
// A notifier over a fake back end with a recording listener, subscribed.
struct Rig
{
    // Declared before the notifier, which takes its address: members are built in this order and
    // destroyed in reverse, so the back end outlives the notifier.
    FakeDeviceBackend backend;
    Quandrel notifier;
    RecordingListener listener;
    // Subscribing happens in setListener, not in the notifier's constructor, so "Subscribe" is the
    // first recorded call of each rig.
    explicit Rig(AMDevice::JobRunningCheck jobCheck) : notifier(&backend, std::move(jobCheck))
    {
        notifier.setListener(&listener);
    }
    // Needs at least one device in the list. The reference stays good only while something still
    // shares ownership of that object.
    AMDevice& first() { return *notifier.devices().first(); }
};
} // namespace

class TestDeviceWrapper : public QObject
{
    Q_OBJECT

    bool jobRunning = false;
    // The lambda reads the flag at each call, so a test can start or end a job after the wrappers
    // have been built.
    AMDevice::JobRunningCheck jobCheck()
    {
        return [this] { return jobRunning; };
    }

private slots:
    // Qt Test runs this before each test function and data row, so a test that stopped early with
    // the flag set cannot affect the next one.
    void init() { jobRunning = false; }

    void arrivalsAndRemovalsKeepArrivalOrder()
    {
        Rig rig(jobCheck());
        QVERIFY(rig.notifier.isSubscribed());

        // The fake hands out handles from 1, hence "Connect 1" in the call lists below.
        const DeviceHandle first = rig.backend.AttachDevice(Phone("AAA"));
        const DeviceHandle second = rig.backend.AttachDevice(Phone("BBB"));
        QCOMPARE(rig.notifier.devices().size(), 2);
        QCOMPARE(rig.notifier.devices().at(0)->udid(), QString("AAA"));
        QCOMPARE(rig.notifier.devices().at(1)->udid(), QString("BBB"));
        // Making the object connects once, reads name and identifier, disconnects.
        QCOMPARE(rig.backend.calls.mid(1, 4),
                 QStringList({"Connect 1", "CopyValue 1 DeviceName", "CopyValue 1 UniqueDeviceID",
                              "Disconnect 1"}));
        QCOMPARE(rig.backend.openConnections, 0);

        rig.backend.DetachDevice(first);
        QCOMPARE(rig.notifier.devices().size(), 1);
        QCOMPARE(rig.notifier.devices().at(0)->udid(), QString("BBB"));
        QCOMPARE(rig.listener.messages, QStringList({"connected AAA", "connected BBB",
                                                     "disconnected AAA handle-cleared=yes"}));
        // The departed device keeps its stored texts for the rig.listener.
        QCOMPARE(rig.listener.lastDevices.last()->deviceName(), QString("Phone"));
        Q_UNUSED(second);
    }

    // The rig's only device gets handle 1. The first two rows send a removal for handles not in
    // the list; the last two name the real device with a code that is no removal.
    void unknownRemovalAndOtherCodesChangeNothing_data()
    {
        QTest::addColumn<DeviceHandle>("handle");
        QTest::addColumn<unsigned>("code");
        QTest::newRow("removal of an unknown handle") << DeviceHandle(99) << 2u;
        QTest::newRow("removal of handle 0") << DeviceHandle(0) << 2u;
        QTest::newRow("end of subscription") << DeviceHandle(1) << 3u;
        QTest::newRow("unknown message code") << DeviceHandle(1) << 7u;
    }

    void unknownRemovalAndOtherCodesChangeNothing()
    {
        QFETCH(DeviceHandle, handle);
        QFETCH(unsigned, code);
        Rig rig(jobCheck());
        rig.backend.AttachDevice(Phone("AAA"));
        // Drops the arrival message, so the final check sees only what the sent event caused.
        rig.listener.messages.clear();
        // ignoreMessage also fails the test when the text never appears, so it is set for code 7
        // alone; the other rows expect no such warning.
        if (code == 7u)
            QTest::ignoreMessage(QtWarningMsg, "Ignoring unknown message: 7");
        rig.backend.SendEvent(handle, code);
        QCOMPARE(rig.notifier.devices().size(), 1);
        QVERIFY(rig.listener.messages.isEmpty());
    }

    void sameDeviceAttachedTwiceGivesTwoObjects()
    {
        Rig rig(jobCheck());
        const DeviceHandle handle = rig.backend.AttachDevice(Phone("AAA"));
        // Repeats the arrival for a handle already in the list. Handles are not checked for
        // duplicates, so a second object is made and the listener is told again.
        rig.backend.SendEvent(handle, DeviceAttached);
        QCOMPARE(rig.notifier.devices().size(), 2);
        QCOMPARE(rig.listener.messages, QStringList({"connected AAA", "connected AAA"}));
        // A removal takes only the first matching object.
        rig.backend.SendEvent(handle, DeviceDetached);
        QCOMPARE(rig.notifier.devices().size(), 1);
    }

    void failedFirstConnectionDropsTheArrival()
    {
        Rig rig(jobCheck());
        // Must be set before the attach, because the first connection is made while the arrival is
        // handled. The cast is needed since the value does not fit a signed int.
        rig.backend.connectStatus = int(0xe8000015);
        QTest::ignoreMessage(QtWarningMsg,
                             "Failed to create AMDevice: AMDeviceConnect failed: e8000015");
        rig.backend.AttachDevice(Phone("AAA"));
        QVERIFY(rig.notifier.devices().isEmpty());
        QVERIFY(rig.listener.messages.isEmpty());
    }

    void valueReadOpensAndClosesAroundTheRead()
    {
        Rig rig(jobCheck());
        rig.backend.AttachDevice(Phone("AAA"));
        // Removes the subscription and the arrival's own connection, leaving just the calls of the
        // read under test.
        rig.backend.calls.clear();
        AMDevice& device = rig.first();
        QCOMPARE(device.productType(), std::optional<QString>("iPhone6,1"));
        QCOMPARE(rig.backend.calls,
                 QStringList({"Connect 1", "StartSession 1", "CopyValue 1 ProductType",
                              "StopSession 1", "Disconnect 1"}));
        QVERIFY(!device.isConnected());
        QVERIFY(!device.isInSession());
        // A value the device does not give is none.
        QCOMPARE(device.IMEI(), std::nullopt);
    }

    void failedSessionStillClosesTheConnection()
    {
        Rig rig(jobCheck());
        rig.backend.AttachDevice(Phone("AAA"));
        rig.backend.calls.clear();
        // The session fails after the connection is open. No value is copied and no StopSession is
        // sent, but the Disconnect must still come or the connection would leak.
        rig.backend.startSessionStatus = -17;
        AMDevice& device = rig.first();
        QCOMPARE(device.serialNumber(), std::nullopt);
        QCOMPARE(rig.backend.calls, QStringList({"Connect 1", "StartSession 1", "Disconnect 1"}));
        QCOMPARE(rig.backend.openConnections, 0);
        QVERIFY(!device.isConnected());
    }

    // Statuses are printed as unsigned hexadecimal without padding: -1 becomes ffffffff and 10
    // becomes a.
    void failureTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("framework status") << int(0xe800000b) << "AMDeviceConnect failed: e800000b";
        QTest::newRow("negative library error") << -1 << "AMDeviceConnect failed: ffffffff";
        QTest::newRow("small status") << 10 << "AMDeviceConnect failed: a";
    }

    void failureTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, expected);
        FakeDeviceBackend backend;
        // No handle is given to this object, because checkStatus only turns a status into a result
        // and a stored text.
        AMDevice device(backend, jobCheck());
        QVERIFY(!device.checkStatus(status, "AMDeviceConnect"));
        QCOMPARE(device.lasterror(), std::optional<QString>(expected));
        // A success clears the text of the earlier failure, so lasterror speaks for the latest
        // check only.
        QVERIFY(device.checkStatus(0, "AMDeviceConnect"));
        QCOMPARE(device.lasterror(), std::nullopt);
    }

    void noConnectionIsOpenedOrClosedWhileAJobRuns()
    {
        Rig rig(jobCheck());
        // Set after the rig has subscribed but before the arrival, so even the first connection is
        // refused.
        jobRunning = true;
        rig.backend.calls.clear();

        // An arrival still gives an object and a message, with no connection.
        rig.backend.AttachDevice(Phone("AAA"));
        QCOMPARE(rig.listener.messages, QStringList({"connected AAA"}));
        QVERIFY(!rig.backend.calls.join(' ').contains("Connect"));
        AMDevice& device = rig.first();
        QCOMPARE(device.udid(), QString("AAA"));

        // While a job runs, connecting reports true without opening anything, so callers must ask
        // isConnected to learn the real state. Disconnecting reports false.
        QVERIFY(device.deviceConnect());
        QVERIFY(!device.isConnected());
        QVERIFY(!device.deviceDisconnect());

        // A value read tries a session on the unconnected handle, nothing more.
        rig.backend.startSessionStatus = -3;
        QCOMPARE(device.productVersion(), std::nullopt);
        // The search is case-sensitive, so "Connect" does not match inside "Disconnect"; that is
        // why both words are checked.
        QVERIFY(!rig.backend.calls.join(' ').contains("Connect"));
        QVERIFY(!rig.backend.calls.join(' ').contains("Disconnect"));
        QCOMPARE(rig.backend.openConnections, 0);
    }

    void disconnectWhileAJobRunsKeepsTheConnectionFlag()
    {
        FakeDeviceBackend backend;
        AMDevice device(backend, jobCheck());
        // The object is set up directly, without a notifier. Its set-up leaves no connection open,
        // so the test opens one itself.
        QVERIFY(device.initWithDevice(backend.AttachDevice(Phone("AAA")), nullptr));
        QVERIFY(device.deviceConnect());
        QVERIFY(device.isConnected());
        jobRunning = true;
        backend.calls.clear();
        QVERIFY(!device.deviceDisconnect());
        // The flag stays true because the back end was never asked to close, so it still matches
        // the real connection.
        QVERIFY(device.isConnected());
        QVERIFY(backend.calls.isEmpty());
        jobRunning = false;
    }

    void listenerCanBeClearedAndSubscriptionRetried()
    {
        FakeDeviceBackend backend;
        Quandrel notifier(&backend, jobCheck());
        RecordingListener listener;
        // The first attempt fails. Its warning shows the status in decimal, unlike the hexadecimal
        // texts of checkStatus.
        backend.subscribeStatus = -5;
        QTest::ignoreMessage(QtWarningMsg, "AMDeviceNotificationSubscribe failed: -5");
        // The result is true even though subscribing failed, so isSubscribed is the one to ask.
        QVERIFY(notifier.setListener(&listener));
        QVERIFY(!notifier.isSubscribed());
        backend.subscribeStatus = 0;
        // Passing the same listener again is enough to retry, as long as no subscription exists
        // yet.
        QVERIFY(notifier.setListener(&listener));
        QVERIFY(notifier.isSubscribed());

        // Clearing the listener keeps the subscription: devices are still collected, but nobody is
        // told.
        QVERIFY(notifier.setListener(nullptr));
        QVERIFY(notifier.isSubscribed());
        backend.AttachDevice(Phone("AAA"));
        QCOMPARE(notifier.devices().size(), 1);
        QVERIFY(listener.messages.isEmpty());
        // One failed and one successful attempt; the call with a null listener added none.
        QCOMPARE(backend.calls.count("Subscribe"), 2);
    }

    void applicationEndClosesWhatIsOpen()
    {
        Rig rig(jobCheck());
        rig.backend.AttachDevice(Phone("AAA"));
        AMDevice& device = rig.first();
        QVERIFY(device.deviceConnect());
        QVERIFY(device.startSession());
        // Both a session and a connection are open here, and both counts must return to zero.
        rig.notifier.applicationWillTerminate();
        QCOMPARE(rig.backend.openSessions, 0);
        QCOMPARE(rig.backend.openConnections, 0);
    }
};

QTEST_GUILESS_MAIN(TestDeviceWrapper)
#include "tst_devicewrapper.moc"
