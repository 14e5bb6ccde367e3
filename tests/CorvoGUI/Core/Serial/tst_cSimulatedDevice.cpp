// The simulated device that the link and window tests run on another thread: while it waits, a test
// reads its log and changes its state at once; what the line does not take waits for the program.

#include "SerialTestLink.h"
#include "tests/simulator/cSimulatedDevice.h"

#include <QFile>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{

// The program's end of the device's pty, raw and without waiting.
class cProgramEnd
{
public:
    explicit cProgramEnd(const QString& path)
        : mDescriptor(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~cProgramEnd()
    {
        if (mDescriptor >= 0)
        {
            ::close(mDescriptor);
        }
    }
    cProgramEnd(const cProgramEnd&) = delete;
    cProgramEnd& operator=(const cProgramEnd&) = delete;

    bool IsOpen() const { return mDescriptor >= 0; }
    bool Write(const QByteArray& bytes)
    {
        return ::write(mDescriptor, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    QByteArray ReadAll()
    {
        QByteArray bytes;
        char buffer[4096];
        for (ssize_t got; (got = ::read(mDescriptor, buffer, sizeof buffer)) > 0;)
        {
            bytes.append(buffer, int(got));
        }
        return bytes;
    }

private:
    int mDescriptor;
};

// Whether the thread is blocked in poll (a device's wait for its pty).
bool InPoll(pid_t thread)
{
    QFile file(QStringLiteral("/proc/self/task/%1/syscall").arg(thread));
    if (!file.open(QIODevice::ReadOnly))
    {
        return false;
    }
    bool ok = false;
    const long number = file.readAll().split(' ').value(0).trimmed().toLong(&ok);
#ifdef SYS_poll
    if (ok && number == SYS_poll)
    {
        return true;
    }
#endif
    return ok && number == SYS_ppoll;
}

} // namespace

class tst_cSimulatedDevice : public QObject
{
    Q_OBJECT

private slots:
    void readers_doNotWaitForTheDevicesWait_data();
    void readers_doNotWaitForTheDevicesWait();
    void answersTheLineDoesNotTake_goOutInOrderOnceTheProgramReads();
};

void tst_cSimulatedDevice::readers_doNotWaitForTheDevicesWait_data()
{
    QTest::addColumn<bool>("lockstep");
    QTest::newRow("free-running, waiting for input") << false;
    QTest::newRow("a lockstep tick, waiting for the program's bytes") << true;
}

void tst_cSimulatedDevice::readers_doNotWaitForTheDevicesWait()
{
    QFETCH(bool, lockstep);
    cSimulatedDevice device;
    QVERIFY(device.Open(UniqueLinkPath()));
    cProgramEnd program(device.SlavePath());
    QVERIFY(program.IsOpen());

    // The device waits until the program writes (a minute at most).
    std::atomic<pid_t> deviceThread{0};
    std::thread runner(
        [&]
        {
            deviceThread = pid_t(::syscall(SYS_gettid));
            if (lockstep)
            {
                device.Step(1, 60000);
            }
            else
            {
                device.WaitForInput(60000);
            }
        });
    const auto release = [&]
    {
        program.Write(cSimulatedDevice::Frame(1, QByteArray()));
        runner.join();
    };
    QTRY_VERIFY_WITH_TIMEOUT(deviceThread.load() != 0 && InPoll(deviceThread.load()), 20000);

    std::future<int> read =
        std::async(std::launch::async,
                   [&]
                   {
                       device.SetSilent(false);
                       device.UpdateModel([](cSimulatedDeviceModel& model) { model.mMeters.fill(7); });
                       return device.Frames().size() + device.Tick() + device.CountFrames(1) +
                              int(device.BytesReceived()) + int(device.ModelSnapshot().mMeters[0]);
                   });
    // Bounds a reader that waits for the device's wait to end.
    const bool readWhileWaiting = read.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    const bool stillWaiting = InPoll(deviceThread.load());
    release();
    QVERIFY2(readWhileWaiting, "the reader waited for the device's wait");
    QVERIFY(stillWaiting);
    QCOMPARE(read.get(), 7);
}

void tst_cSimulatedDevice::answersTheLineDoesNotTake_goOutInOrderOnceTheProgramReads()
{
    cSimulatedDevice device;
    QVERIFY(device.Open(UniqueLinkPath()));
    cProgramEnd program(device.SlavePath());
    QVERIFY(program.IsOpen());

    // The program does not read: the line fills up.
    const QByteArray filler = cSimulatedDevice::Frame(5, QByteArray(500, 'f'));
    QByteArray flooded;
    for (int taken; (taken = device.Flood(filler)) > 0;)
    {
        flooded.append(filler.left(taken));
    }
    const QByteArray first = cSimulatedDevice::Frame(0, "first");
    const QByteArray second = cSimulatedDevice::Frame(0, "second");
    device.WriteRaw(first);
    device.Service(); // answers without waiting for the line
    device.WriteRaw(second);
    device.Service();
    QCOMPARE(device.Flood("late"), 0); // behind what waits

    // The program reads: what waited follows what the line held, in order.
    QByteArray received;
    const QByteArray expected = flooded + first + second;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&]
        {
            received.append(program.ReadAll());
            device.Service();
            return received.size() >= expected.size();
        }(),
        20000);
    QCOMPARE(received.size(), expected.size());
    QVERIFY(received == expected);
}

QTEST_GUILESS_MAIN(tst_cSimulatedDevice)
#include "tst_cSimulatedDevice.moc"
