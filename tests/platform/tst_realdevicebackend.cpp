// The libimobiledevice back end on a machine with no device (and usually no
// usbmuxd): it subscribes, reports nothing, answers for unknown handles
// without touching anything, and shuts down promptly.
#include "platform/IMobileDeviceBackend.h"
#include "platform/Quandrel.h"

#include <QElapsedTimer>
#include <QtTest>

class TestRealDeviceBackend : public QObject
{
    Q_OBJECT

private slots:
    void noDeviceMeansNoEventsAndNoBlocking()
    {
        QElapsedTimer timer;
        timer.start();
        {
            auto* backend = new IMobileDeviceBackend;
            Quandrel notifier(backend);
            DeviceListener listener;
            notifier.setListener(&listener);
            QSignalSpy events(backend, &DeviceBackend::DeviceEvent);
            QTest::qWait(1500);
            QCOMPARE(events.count(), 0);
            QVERIFY(notifier.devices().isEmpty());
            delete backend;
        }
        // Subscribing, waiting and unsubscribing must not hang on a missing daemon.
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    }

    void unknownHandlesAreRefused()
    {
        IMobileDeviceBackend backend;
        QVERIFY(backend.Connect(42) != 0);
        QVERIFY(backend.StartSession(42) != 0);
        QVERIFY(backend.StopSession(42) != 0);
        QVERIFY(backend.Disconnect(42) != 0);
        QCOMPARE(backend.CopyValue(42, "DeviceName"), std::nullopt);
    }

    void removalOfAnUnknownDeviceNamesNoHandle()
    {
        IMobileDeviceBackend backend;
        QSignalSpy events(&backend, &DeviceBackend::DeviceEvent);
        backend.HandleEvent("0000-UNKNOWN", 2);
        QCOMPARE(events.count(), 1);
        QCOMPARE(events.first().at(0).value<DeviceHandle>(), DeviceHandle(0));
    }

    void arrivalGivesAHandleTheRemovalNamesAgain()
    {
        IMobileDeviceBackend backend;
        QSignalSpy events(&backend, &DeviceBackend::DeviceEvent);
        backend.HandleEvent("00008030-AAAA", 1);
        backend.HandleEvent("00008030-BBBB", 1);
        backend.HandleEvent("00008030-AAAA", 2);
        QCOMPARE(events.count(), 3);
        const DeviceHandle first = events.at(0).at(0).value<DeviceHandle>();
        QVERIFY(first != 0);
        QVERIFY(events.at(1).at(0).value<DeviceHandle>() != first);
        QCOMPARE(events.at(2).at(0).value<DeviceHandle>(), first);
        QCOMPARE(events.at(2).at(1).toUInt(), 2u);
        // The identifier is known without asking the (absent) device.
        QCOMPARE(backend.CopyValue(events.at(1).at(0).value<DeviceHandle>(), "UniqueDeviceID"),
                 std::optional<QString>("00008030-BBBB"));
    }
};

QTEST_GUILESS_MAIN(TestRealDeviceBackend)
#include "tst_realdevicebackend.moc"
