/*
 * Builds the framework and its network connection for one test on the main thread, and offers
 * loops that process events and messages and drive the lost-comms worker threads by hand. The
 * constructor reserves room for posted events, installs a starter for the connection singleton,
 * and starts the system, then the optional lost-comms threads and TCP server. The destructor
 * undoes these in the reverse order of dependence. Helpers that touch a worker run their lambda on
 * that worker's thread through RunOnThreadOf, which blocks the caller until the lambda has run.
 */
#include "tests/support/network/cNetworkTestSystem.h"

#include "KVNet/Core/KVNetSystem.h"
#include "KVNet/QT/Connections/cKVNetTCPServer.h"
#include "KVNet/QT/Connections/cLostCommsReceiverController.h"
#include "KVNet/QT/Connections/cLostCommsReceiverWorker.h"
#include "KVNet/QT/Connections/cLostCommsSenderController.h"
#include "KVNet/QT/Connections/cLostCommsSenderWorker.h"
#include "KVNet/QT/Connections/cNetworkConnection.h"
#include "tests/support/PostedEventRoom.h"
#include "tests/support/cMessagePump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <mutex>

namespace
{

// Before any connection thread posts to the main thread.
constexpr int POSTED_EVENT_ROOM = 256;

} // namespace

cNetworkTestSystem::cNetworkTestSystem(bool lostComms, bool tcpServer)
{
    // Done first, before StartSystem can start anything that posts to the main thread.
    MakeRoomForPostedEvents(POSTED_EVENT_ROOM);
    // The starter creates the connection singleton when the system asks for it; Network() returns
    // that instance.
    SetNetworkConnectionStarter([] { cNetworkConnection::Instance(); });
    StartSystem(0, true);
    if (lostComms)
    {
        // Network() is used without a null check, so this relies on StartSystem having created the
        // singleton.
        Network()->InitialiseLostComms();
    }
    if (tcpServer)
    {
        mServer.reset(new cKVNetTCPServer(nullptr));
    }
}

cNetworkTestSystem::~cNetworkTestSystem()
{
    if (cNetworkConnection* network = cNetworkConnection::ExistingInstance())
    {
        // The lost-comms threads are reached through the connection, so they stop before it is
        // deleted.
        network->UninitialiseLostComms();
    }
    cNetworkConnection::DeleteInstance();
    // The server is released after the connection and before the system is deleted.
    mServer.reset();
    DeleteSystem();
    // Cleared last, so the next test starts with no starter installed.
    SetNetworkConnectionStarter(nullptr);
}

cNetworkConnection* cNetworkTestSystem::Network() const
{
    return cNetworkConnection::ExistingInstance();
}

bool cNetworkTestSystem::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;)
    {
        // Each pass runs up to 5 ms of main-thread events, then delivers the router's messages,
        // then checks done, so done sees the effects of both.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        cMessagePump::Pump();
        if (done())
        {
            return true;
        }
        // The time check comes after done, so a condition already met returns true even with a
        // timeout of 0.
        if (timer.elapsed() > timeoutMs)
        {
            return false;
        }
        QThread::msleep(2);
    }
}

void cNetworkTestSystem::Spin(int milliseconds)
{
    // A condition that never holds makes WaitFor run for the whole time.
    WaitFor([] { return false; }, milliseconds);
}

bool cNetworkTestSystem::WaitWithoutDelivering(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // done is checked before anything runs, so a condition already true returns without processing
    // events. cMessagePump::Pump is never called here.
    while (!done())
    {
        if (timer.elapsed() > timeoutMs)
        {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

void cNetworkTestSystem::StopLostCommsTimers()
{
    cLostCommsReceiverWorker* receiver = Network()->GetLostCommsReceiver()->Worker();
    cLostCommsSenderWorker* sender = Network()->GetLostCommsSender()->Worker();
    // Each timer is stopped on its worker's own thread, since a QTimer must be stopped from the
    // thread it lives on.
    RunOnThreadOf(receiver, [receiver] { receiver->Timer()->stop(); });
    RunOnThreadOf(sender, [sender] { sender->Timer()->stop(); });
}

void cNetworkTestSystem::TickReceiver()
{
    cLostCommsReceiverWorker* receiver = Network()->GetLostCommsReceiver()->Worker();
    RunOnThreadOf(receiver, [receiver] { receiver->TimerFired(); });
}

void cNetworkTestSystem::TickSender()
{
    cLostCommsSenderWorker* sender = Network()->GetLostCommsSender()->Worker();
    RunOnThreadOf(sender, [sender] { sender->TimerFired(); });
}

UBYTE cNetworkTestSystem::ReceiverTTL(UWORD connectionId)
{
    cLostCommsReceiverWorker* receiver = Network()->GetLostCommsReceiver()->Worker();
    UBYTE ttl = 0;
    // ttl is written on the receiver's thread and read here only after RunOnThreadOf has waited
    // for the write.
    RunOnThreadOf(receiver, [receiver, connectionId, &ttl] { ttl = receiver->GetTTL(connectionId); });
    return ttl;
}

void cNetworkTestSystem::RunOnThreadOf(QObject* object, const std::function<void()>& work)
{
    // Not a blocking queued call: Qt's hand-over of the call and its semaphore are invisible to
    // ThreadSanitizer. The work and its result pass under this lock instead, which the caller holds
    // until it waits and the call takes before it touches anything the caller made.
    static std::mutex handOver;
    static std::condition_variable doneChanged;
    // Locked before posting, so the posted lambda cannot take the lock until wait below releases
    // it.
    std::unique_lock<std::mutex> lock(handOver);
    bool done = false;
    QMetaObject::invokeMethod(
        object,
        [&]
        {
            std::lock_guard<std::mutex> held(handOver);
            work();
            // Set while holding the lock, so the waiting predicate sees it once it reacquires the
            // lock.
            done = true;
            doneChanged.notify_all();
        },
        Qt::QueuedConnection);
    // wait releases handOver while blocked and rechecks done on each wake, which also covers
    // spurious wake-ups. The object must live on another thread that runs an event loop, or this
    // never returns.
    doneChanged.wait(lock, [&done] { return done; });
}
