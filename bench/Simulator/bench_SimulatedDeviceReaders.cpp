// How long a test's thread waits to read the simulated device's log while the device runs on a
// thread of its own, as the window tests run it (wait up to 5 ms for input, answer, again).
//
//   bench_SimulatedDeviceReaders [reads]      (default 2000)
//
// Printed per scenario: the mean, 99th percentile and longest wait of one read, in microseconds.
// The reference is the same reads with no device thread, measured in the same run; the goal is a
// 99th percentile within 1 ms of it: a reader never waits for the device's wait to end.

#include "tests/simulator/cSimulatedDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

struct sFigures
{
    double mMeanUs = 0;
    double mP99Us = 0;
    double mMaxUs = 0;
};

// Reads the log `reads` times, a little apart, as a test that waits for a record does.
sFigures MeasureReads(cSimulatedDevice& device, int reads)
{
    std::vector<double> waits;
    waits.reserve(std::size_t(reads));
    QElapsedTimer clock;
    for (int i = 0; i < reads; ++i)
    {
        clock.start();
        volatile int frames = device.Frames().size();
        (void)frames;
        waits.push_back(double(clock.nsecsElapsed()) / 1000.0);
        ::usleep(200);
    }
    std::sort(waits.begin(), waits.end());
    sFigures figures;
    for (double wait : waits)
    {
        figures.mMeanUs += wait / double(waits.size());
    }
    figures.mP99Us = waits[std::min(waits.size() - 1, waits.size() * 99 / 100)];
    figures.mMaxUs = waits.back();
    return figures;
}

void Print(const char* name, const sFigures& figures)
{
    std::printf("%-52s mean %8.1f us   p99 %8.1f us   longest %8.1f us\n", name, figures.mMeanUs,
                figures.mP99Us, figures.mMaxUs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int reads = argc > 1 ? std::max(100, std::atoi(argv[1])) : 2000;
    cSimulatedDevice device;
    const QString path = QDir::temp().filePath(
        QStringLiteral("corvo-bench-readers-%1").arg(QCoreApplication::applicationPid()));
    if (!device.Open(path))
    {
        std::fprintf(stderr, "bench_SimulatedDeviceReaders: cannot open the simulated device\n");
        return 1;
    }
    // The program's end: a meter poll every 20 ms in the second scenario.
    const int program = ::open(device.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);

    std::printf("%d reads of the simulated device's log from the test's thread\n", reads);
    const sFigures reference = MeasureReads(device, reads);
    Print("reference: no device thread", reference);

    std::atomic<bool> stop{false};
    std::atomic<bool> polling{false};
    std::thread runner(
        [&]
        {
            while (!stop.load())
            {
                device.WaitForInput(5);
                device.Service();
            }
        });
    std::thread poller(
        [&]
        {
            const QByteArray poll = cSimulatedDevice::Frame(4, QByteArray());
            char answers[4096];
            while (!stop.load())
            {
                if (polling.load() && program >= 0)
                {
                    (void)!::write(program, poll.constData(), size_t(poll.size()));
                    while (::read(program, answers, sizeof answers) > 0)
                    {
                    }
                }
                ::usleep(20000);
            }
        });
    const sFigures idle = MeasureReads(device, reads);
    Print("device thread waiting for input", idle);
    polling = true;
    const sFigures polled = MeasureReads(device, reads);
    Print("device thread answering a meter poll every 20 ms", polled);
    stop = true;
    runner.join();
    poller.join();
    if (program >= 0)
    {
        ::close(program);
    }
    device.Vanish();

    const double goal = reference.mP99Us + 1000.0;
    const bool met = idle.mP99Us <= goal && polled.mP99Us <= goal;
    std::printf("goal: p99 within 1 ms of the reference (%.1f us): %s\n", goal, met ? "met" : "NOT met");
    return 0;
}
