// The simulated device that the link and window tests run on another thread: while it waits, a test
// reads its log and changes its state at once; what the line does not take waits for the program,
// and a tick that gives it up fails.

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

// Floods the line until it takes nothing more (the program does not read); returns what it took.
QByteArray FloodUntilFull(cSimulatedDevice& device)
{
    const QByteArray filler = cSimulatedDevice::Frame(5, QByteArray(500, 'f'));
    QByteArray flooded;
    for (int taken; (taken = device.Flood(filler)) > 0;)
    {
        flooded.append(filler.left(taken));
    }
    return flooded;
}

} // namespace

class tst_cSimulatedDevice : public QObject
{
    Q_OBJECT

private slots:
    void readers_doNotWaitForTheDevicesWait_data();
    void readers_doNotWaitForTheDevicesWait();
    void answersTheLineDoesNotTake_goOutInOrderOnceTheProgramReads();
    void aTickThatLosesAnswers_fails();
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

    // The device waits until the program writes (a minute at most), which the test does once the
    // reader has finished: the wait ends with the program's bytes, and not before.
    std::atomic<pid_t> deviceThread{0};
    bool waitEndedByTheProgram = false;
    std::thread runner(
        [&]
        {
            deviceThread = pid_t(::syscall(SYS_gettid));
            waitEndedByTheProgram = lockstep ? device.Step(1, 60000) : device.WaitForInput(60000);
        });
    const auto release = [&]
    {
        program.Write(cSimulatedDevice::Frame(1, QByteArray()));
        runner.join();
    };
    const bool entered =
        QTest::qWaitFor([&] { return deviceThread.load() != 0 && InPoll(deviceThread.load()); }, 20000);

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
    release();
    QVERIFY2(entered, "the device did not wait");
    QVERIFY2(readWhileWaiting, "the reader waited for the device's wait");
    QVERIFY2(waitEndedByTheProgram, "the device's wait ended before the program wrote");
    QCOMPARE(read.get(), 7);
}

void tst_cSimulatedDevice::answersTheLineDoesNotTake_goOutInOrderOnceTheProgramReads()
{
    cSimulatedDevice device;
    QVERIFY(device.Open(UniqueLinkPath()));
    cProgramEnd program(device.SlavePath());
    QVERIFY(program.IsOpen());

    // The program does not read: the line fills up.
    const QByteArray flooded = FloodUntilFull(device);

    // Answers wait behind it, the second behind the first. Once full, the line may find room again
    // for at most the program's input queue (4 KiB): the first is longer, so part of it waits.
    const QByteArray first = cSimulatedDevice::Frame(0, QByteArray(flooded.size() / 2, '1'));
    const QByteArray second = cSimulatedDevice::Frame(0, "second");
    device.WriteRaw(first);
    device.Service(); // answers without waiting for the line
    device.WriteRaw(second);
    device.Service();

    // The program reads all that the line holds, which leaves the line room; the answers still wait
    // in the device, and a flood now goes out behind them.
    QByteArray received = program.ReadAll();
    QVERIFY2(received.size() < flooded.size() + first.size(), "no answer waits in the device");
    const QByteArray late = "late";
    QCOMPARE(device.Flood(late), late.size());

    const QByteArray expected = flooded + first + second + late;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&]
        {
            received.append(program.ReadAll());
            device.Service();
            return received.size() >= expected.size();
        }(),
        20000);
    QCOMPARE(received.size(), expected.size());
    // Where each part begins, then the bytes.
    QCOMPARE(received.indexOf(second, flooded.size()), flooded.size() + first.size());
    QCOMPARE(received.indexOf(late, flooded.size()), expected.size() - late.size());
    QVERIFY(received == expected);
}

void tst_cSimulatedDevice::aTickThatLosesAnswers_fails()
{
    cSimulatedDevice device;
    device.SetUnwrittenTimeout(50);
    QVERIFY(device.Open(UniqueLinkPath()));
    cProgramEnd program(device.SlavePath());
    QVERIFY(program.IsOpen());

    // The program does not read: the line fills up, and an answer longer than the room the line
    // may find again waits for it.
    const QByteArray flooded = FloodUntilFull(device);
    const QByteArray answer = cSimulatedDevice::Frame(0, QByteArray(flooded.size() / 2, 'a'));
    device.WriteRaw(answer);

    // The tick waits for the line (a minute at most) until the device gives the answer up.
    QVERIFY2(!device.Step(0, 60000), "the tick lost an answer and said it succeeded");

    // Lost: once the program reads, the rest of it does not come.
    QByteArray received = program.ReadAll();
    device.Service();
    received.append(program.ReadAll());
    QVERIFY2(received.size() < flooded.size() + answer.size(), "the answer was not lost");
}

QTEST_GUILESS_MAIN(tst_cSimulatedDevice)
#include "tst_cSimulatedDevice.moc"
