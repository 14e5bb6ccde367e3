/*
 * Queues outgoing frames for a connection and passes received messages to the registry router.
 * EnqueueMessage and EnqueueUtilMessage build a frame of payload plus overhead. Enqueue then
 * appends it under mQueueMutex and emits Send only for the first frame since the last
 * BeginTransmit. BeginTransmit, DequeueFrame, RequeueFrontFrame and DropQueuedFrames take no lock
 * themselves, so their caller holds the lock from LockQueue. Received messages go to the router
 * after AcceptsReceivedMessages and PrepareReceivedMessage pass them. PauseReadingForRouterBacklog
 * pauses reading while the router holds too much from this connection and starts a timer to
 * resume.
 */
#include "KVNet/QT/Connections/cConnectionBaseQt.h"

#include "KVNet/Core/KVNetFrames.h"
#include "KVNet/Core/KVNetSystem.h"
#include "KVNet/Core/cRegistryRouter.h"
#include "KVNet/QT/Connections/KVNetReceivedMessage.h"
#include "KVNet/QT/Trace/KVNetReports.h"

cConnectionBaseQt::cConnectionBaseQt(UWORD connectionId, ULONG connectionSerial)
    : mConnectionSerial(connectionSerial)
{
    mConnectionId = connectionId;
    // Because the connection is queued, Send may be emitted from any thread while Transmit runs in
    // this object's thread.
    connect(this, &cConnectionBaseQt::Send, this, &cConnectionBaseQt::Transmit, Qt::QueuedConnection);
    mResumeTimer.setSingleShot(true);
    mResumeTimer.setInterval(RESUME_READING_MS);
    // A single-shot timer: each start calls ResumeReading once, RESUME_READING_MS later.
    connect(&mResumeTimer, &QTimer::timeout, this, [this] { ResumeReading(); });
}

cConnectionBaseQt::~cConnectionBaseQt() = default;

bool cConnectionBaseQt::EnqueueMessage(const cKVNetMessage& message, bool useV2)
{
    // The frame size is the payload length plus the overhead of the chosen frame version, and
    // BuildFrameV1 or BuildFrameV2 fills the whole buffer.
    const ULONG size = message.GetLength() + (useV2 ? nKVNetFrame::V2_OVERHEAD : nKVNetFrame::V1_OVERHEAD);
    QByteArray frame(int(size), Qt::Uninitialized);
    UBYTE* buffer = reinterpret_cast<UBYTE*>(frame.data());
    if (useV2)
    {
        BuildFrameV2(message, buffer);
    }
    else
    {
        BuildFrameV1(message, buffer);
    }
    return Enqueue(frame);
}

bool cConnectionBaseQt::EnqueueUtilMessage(const UBYTE* data, UWORD length)
{
    QByteArray frame(int(length + nKVNetFrame::UTIL_OVERHEAD), Qt::Uninitialized);
    BuildUtilFrame(data, length, reinterpret_cast<UBYTE*>(frame.data()));
    return Enqueue(frame);
}

bool cConnectionBaseQt::Enqueue(QByteArray frame)
{
    bool emitSend = false;
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        const ULONG size = ULONG(frame.size());
        // A frame that would take the total past MAX_QUEUED_BYTES is dropped whole and false is
        // returned. The overflow is reported once, until the queue next empties or is dropped.
        if (mQueuedBytes + size > MAX_QUEUED_BYTES)
        {
            if (!mOverflowReported)
            {
                mOverflowReported = true;
                KV_REPORT_ERROR("Transmit queue of connection %d is full (%lu bytes): frames dropped",
                                int(mConnectionId), static_cast<unsigned long>(mQueuedBytes));
            }
            return false;
        }
        mQueue.append(frame);
        mQueuedBytes += size;
        // mSendPending folds a burst of frames into one Send until BeginTransmit clears it, so a
        // frame queued after that emits a new Send.
        if (!mSendPending)
        {
            mSendPending = true;
            emitSend = true;
        }
    }
    // Emitted after the mutex is released.
    if (emitSend)
    {
        emit Send();
    }
    return true;
}

ULONG cConnectionBaseQt::GetQueuedBytes() const
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    return mQueuedBytes;
}

int cConnectionBaseQt::GetQueuedFrames() const
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    return mQueue.size();
}

std::unique_lock<std::mutex> cConnectionBaseQt::LockQueue()
{
    return std::unique_lock<std::mutex>(mQueueMutex);
}

void cConnectionBaseQt::BeginTransmit()
{
    mSendPending = false;
}

bool cConnectionBaseQt::DequeueFrame(QByteArray& frame)
{
    if (mQueue.isEmpty())
    {
        return false;
    }
    // Frames leave in the order they were queued.
    frame = mQueue.takeFirst();
    mQueuedBytes -= ULONG(frame.size());
    if (mQueue.isEmpty())
    {
        // An empty queue re-arms the overflow report.
        mOverflowReported = false;
    }
    return true;
}

void cConnectionBaseQt::RequeueFrontFrame(const QByteArray& frame)
{
    // Puts a frame back at the front with its bytes counted again. This path does not check
    // MAX_QUEUED_BYTES, so the total may exceed it.
    mQueue.prepend(frame);
    mQueuedBytes += ULONG(frame.size());
}

void cConnectionBaseQt::DropQueuedFrames()
{
    mQueue.clear();
    mQueuedBytes = 0;
    mOverflowReported = false;
}

void cConnectionBaseQt::KVNetMessageReceived(cKVNetMessage& message)
{
    if (!AcceptsReceivedMessages())
    {
        return;
    }
    // PrepareReceivedMessage gets this connection's id and serial, and a message it refuses is
    // dropped.
    if (!PrepareReceivedMessage(message, mConnectionId, mConnectionSerial))
    {
        return;
    }
    if (cRegistryRouter* router = gRegistryRouter)
    {
        router->AddMessage(message);
    }
}

bool cConnectionBaseQt::PauseReadingForRouterBacklog()
{
    cRegistryRouter* router = gRegistryRouter;
    ULONG messages = 0;
    ULONG bytes = 0;
    if (router != nullptr)
    {
        router->GetBufferedFromConnection(mConnectionId, messages, bytes);
    }
    // Reading stays on only while both the message count and the byte count of this connection's
    // backlog are under their limits.
    if (messages < MAX_ROUTER_MESSAGES && bytes < MAX_ROUTER_BYTES)
    {
        mReadingPaused = false;
        return false;
    }
    // Each pause is counted once when it begins, and reports come at most once a second with the
    // count since the last one. Example: pauses at 0, 300, 700 and 1200 ms give a report of 1 at 0
    // ms and a report of 3 at 1200 ms.
    if (!mReadingPaused)
    {
        mReadingPaused = true;
        ++mReadingPauses;
        ++mPausesNotReported;
        if (!mSincePauseReport.isValid() || mSincePauseReport.elapsed() >= 1000)
        {
            KV_REPORT_ERROR(
                "Connection %d has %lu messages (%lu bytes) waiting in the router: reading paused "
                "(%lu times since the last report)",
                int(mConnectionId), static_cast<unsigned long>(messages), static_cast<unsigned long>(bytes),
                static_cast<unsigned long>(mPausesNotReported));
            mPausesNotReported = 0;
            mSincePauseReport.start();
        }
    }
    // Calls made while the timer runs do not restart it, so it fires RESUME_READING_MS after it
    // was first started.
    if (!mResumeTimer.isActive())
    {
        mResumeTimer.start();
    }
    return true;
}
