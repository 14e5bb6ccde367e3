/*
 * Simulates the device end of a pseudo-terminal link, one tick at a time. Each tick reads what the
 * program wrote into mInput, cuts it into frames, logs them and lets HandleLocked answer.
 * ReplyLocked queues each answer in mOutput with the tick it is due. QueueDueLocked moves due
 * answers into mUnwritten, and WriteUnwrittenLocked writes as much of that as the line takes. Step
 * and Service each run that pipeline once, then advance mTick. All state sits behind mMutex; the
 * waits release it, so another thread can read the log or change the model while a tick runs.
 */
#include "tests/simulator/cSimulatedDevice.h"

#include <QElapsedTimer>
#include <QThread>

namespace
{

// The header is two 0xA5 bytes, a zero byte, the command byte and a 32-bit little-endian payload
// length: 8 bytes in all.
constexpr int kHeaderSize = 8;
// A header announcing more than this is taken as a false preamble rather than a frame, which keeps
// a corrupt length from stalling the parser while it waits for hundreds of bytes.
constexpr int kMaxPayload = 512;
// FAULT_OVERLONG_LENGTH pads the payload with zeros to this size, which is larger than
// kMaxPayload.
constexpr int kOverlongLength = 600;
// A wait without the lock polls a duplicate of the master, which keeps a pty that vanishes
// meanwhile open until the poll ends: at most this long.
constexpr qint64 kWaitSliceMs = 20;

// Little-endian, lowest byte first: 0x01020304 appends 04 03 02 01.
void Append32(QByteArray& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// The inverse of Append32: it walks from the highest byte down, shifting left each time. The
// caller must have at least offset + 4 bytes; ParseLocked checks for a whole header first.
std::uint32_t Load32(const QByteArray& bytes, int offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
    {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    }
    return value;
}

} // namespace

// Command 7 with an empty payload gives the 8 bytes A5 A5 00 07 00 00 00 00; the length field is
// the payload size alone.
QByteArray cSimulatedDevice::Frame(std::uint8_t command, const QByteArray& payload)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(0xA5));
    bytes.append(static_cast<char>(0xA5));
    bytes.append('\0');
    bytes.append(static_cast<char>(command));
    Append32(bytes, static_cast<std::uint32_t>(payload.size()));
    bytes.append(payload);
    return bytes;
}

// Buffers are cleared so that nothing meant for an earlier pty reaches this one. The link path is
// kept for Reappear.
bool cSimulatedDevice::Open(const QString& linkPath)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mLinkPath = linkPath;
    mInput.clear();
    mOutput.clear();
    mUnwritten.clear();
    return mPty.Open(linkPath);
}

// Only the line and its buffers go; the model, the frame log, the counters and the tick stay.
void cSimulatedDevice::Vanish()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mPty.Close();
    mInput.clear();
    mOutput.clear();
    mUnwritten.clear();
}

bool cSimulatedDevice::Reappear()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mInput.clear();
    mOutput.clear();
    mUnwritten.clear();
    return mPty.Open(mLinkPath);
}

bool cSimulatedDevice::IsOpen() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPty.IsOpen();
}

QString cSimulatedDevice::PortPath() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPty.PortPath();
}

QString cSimulatedDevice::SlavePath() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPty.SlavePath();
}

// Phases, in order: wait until the total received count reaches hostBytesWritten, parse and
// answer, queue and write the due output, then optionally wait for delivery. For example, if the
// host reports 100 bytes and 92 have arrived, it waits for readable input until 8 more come or the
// time-out passes. A pty that closes ends every wait without making the step fail.
bool cSimulatedDevice::Step(std::uint64_t hostBytesWritten, int timeoutMs, bool waitForDelivery)
{
    std::unique_lock<std::mutex> lock(mMutex);
    QElapsedTimer clock;
    clock.start();
    bool ok = true;
    // Any loss during this step makes it return false, even when later writes succeed.
    const int lostBefore = mUnwrittenLost;
    ReceiveLocked();
    while (mBytesReceived < hostBytesWritten && mPty.IsOpen())
    {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
        {
            ok = false;
            break;
        }
        WaitWithoutLock(lock, false, left);
        ReceiveLocked();
    }
    ParseLocked();
    // Measured before this step writes anything, so the delivery target counts only this step's
    // bytes.
    const int queuedBefore = mPty.SlaveInputQueued();
    QueueDueLocked();
    int written = WriteUnwrittenLocked();
    while (!mUnwritten.isEmpty() && mPty.IsOpen())
    {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
        {
            ok = false;
            break;
        }
        // Back when the line has taken nothing for the time-out, to give the answers up.
        const qint64 untilLost =
            mUnwrittenStalled.isValid() ? mUnwrittenTimeoutMs + 1 - mUnwrittenStalled.elapsed() : left;
        // Waking 1 ms past the stall deadline lets WriteUnwrittenLocked see hasExpired and give
        // the bytes up. With a 3000 ms time-out and a line stalled for 2500 ms, the wait is at
        // most 501 ms; qBound keeps it within what is left of timeoutMs.
        WaitWithoutLock(lock, true, qBound<qint64>(0, untilLost, left));
        written += WriteUnwrittenLocked();
    }
    if (mUnwrittenLost != lostBefore)
    {
        ok = false;
    }
    // The pty hands written bytes to the slave asynchronously; wait until they are readable
    // there (or the slave's input queue is full).
    const int target = queuedBefore + written;
    while (waitForDelivery && written > 0 && mPty.IsOpen() && mPty.SlaveInputQueued() < target &&
           mPty.SlaveInputQueued() < 4000)
    {
        if (clock.elapsed() > timeoutMs)
        {
            ok = false;
            break;
        }
        // The lock is let go of during each 50 µs sleep so that readers on other threads are not
        // held up for the whole delivery wait.
        lock.unlock();
        QThread::usleep(50);
        lock.lock();
    }
    // The tick advances last. An answer queued this step with no delay was due at the old tick, so
    // it has already been written. With a delay of k, it becomes due k ticks later.
    ++mTick;
    return ok;
}

// Service does not wait. Bytes the line refuses stay in mUnwritten for the next tick, and the
// stall timer keeps running.
void cSimulatedDevice::Service()
{
    std::lock_guard<std::mutex> lock(mMutex);
    ReceiveLocked();
    ParseLocked();
    QueueDueLocked();
    WriteUnwrittenLocked();
    ++mTick;
}

bool cSimulatedDevice::WaitForInput(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mMutex);
    return WaitWithoutLock(lock, false, timeoutMs);
}

// The master is duplicated again under the lock for every slice of at most kWaitSliceMs. A closed
// pty therefore shows up as a negative duplicate and ends the wait with false. A time-out of 0
// still polls once with a zero slice.
bool cSimulatedDevice::WaitWithoutLock(std::unique_lock<std::mutex>& lock, bool writable, qint64 timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;)
    {
        const int duplicate = mPty.DuplicateMaster();
        if (duplicate < 0)
        {
            return false;
        }
        const qint64 slice = qBound<qint64>(0, timeoutMs - clock.elapsed(), kWaitSliceMs);
        lock.unlock();
        const bool ready = cSimulatedPty::WaitOnDuplicate(duplicate, writable, static_cast<int>(slice));
        lock.lock();
        if (ready || clock.elapsed() >= timeoutMs)
        {
            return ready;
        }
    }
}

int cSimulatedDevice::Tick() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mTick;
}

// Reads in 4096-byte chunks until Read returns no bytes. mBytesReceived counts everything read,
// garbage and malformed frames included, which is the count Step compares with the program's.
void cSimulatedDevice::ReceiveLocked()
{
    char buffer[4096];
    for (;;)
    {
        const int got = mPty.Read(buffer, sizeof buffer);
        if (got <= 0)
        {
            return;
        }
        mInput.append(buffer, got);
        mBytesReceived += static_cast<std::uint64_t>(got);
    }
}

// Command 2 takes exactly 8 bytes or 13 or more. Any command not listed is never well formed, so
// it is logged and counted as malformed but not answered.
bool cSimulatedDevice::WellFormed(std::uint8_t command, int length)
{
    switch (command)
    {
    case 0:
    case 1:
    case 3:
    case 4:
    case 7:
    case 9:
    case 14:
    case 15:
        return length == 0;
    case 2:
        return length == 8 || length >= 13;
    case 6:
        return length == 20;
    case 8:
        return length == 8;
    default:
        return false;
    }
}

// Each pass finds the first A5 A5 00 preamble. Bytes before it are counted as garbage and removed.
// The loop ends when no preamble or no complete frame is left.
void cSimulatedDevice::ParseLocked()
{
    for (;;)
    {
        int start = -1;
        for (int i = 0; i + 2 < mInput.size(); ++i)
        {
            if (static_cast<std::uint8_t>(mInput[i]) == 0xA5 &&
                static_cast<std::uint8_t>(mInput[i + 1]) == 0xA5 && mInput[i + 2] == '\0')
            {
                start = i;
                break;
            }
        }
        if (start < 0)
        {
            // Keep a possible preamble start at the end.
            const int keep = qMin(2, mInput.size());
            // With input "x y A5 A5", 2 bytes are counted as garbage and A5 A5 stays, in case the
            // zero byte arrives next tick.
            mGarbage += mInput.size() - keep;
            mInput.remove(0, mInput.size() - keep);
            return;
        }
        mGarbage += start;
        mInput.remove(0, start);
        if (mInput.size() < kHeaderSize)
        {
            return;
        }
        const std::uint32_t length = Load32(mInput, 4);
        // Only the first preamble byte is dropped, so the next scan can still find a real frame
        // starting inside these bytes. The skipped bytes after it are counted as garbage.
        if (length > static_cast<std::uint32_t>(kMaxPayload))
        {
            ++mMalformed;
            mInput.remove(0, 1);
            continue;
        }
        // An incomplete frame stays in mInput until a later tick brings the rest.
        if (mInput.size() < kHeaderSize + static_cast<int>(length))
        {
            return;
        }
        sReceivedFrame frame;
        // Stamped with the tick before Step advances it.
        frame.mTick = mTick;
        frame.mCommand = static_cast<std::uint8_t>(mInput[3]);
        frame.mBytes = mInput.left(kHeaderSize + static_cast<int>(length));
        frame.mPayload = frame.mBytes.mid(kHeaderSize);
        frame.mWellFormed = WellFormed(frame.mCommand, static_cast<int>(length));
        mInput.remove(0, frame.mBytes.size());
        if (!frame.mWellFormed)
        {
            ++mMalformed;
        }
        // Malformed frames are logged too; HandleLocked ignores them.
        mFrames.append(frame);
        HandleLocked(frame);
    }
}

void cSimulatedDevice::HandleLocked(const sReceivedFrame& frame)
{
    if (!frame.mWellFormed)
    {
        return;
    }
    switch (frame.mCommand)
    {
    case 0:
        ReplyLocked(0, mModel.VersionPayload());
        break;
    case 1:
        ReplyLocked(1, QByteArray(1, static_cast<char>(mModel.mCommand1Byte)));
        break;
    case 2:
        // An 8-byte filter payload is acknowledged without touching the model. A longer one is
        // acknowledged only when ApplyFilter accepts it.
        if (frame.mPayload.size() == 8 || mModel.ApplyFilter(frame.mPayload))
        {
            if (mAcknowledge)
            {
                ReplyLocked(2, QByteArray());
            }
        }
        break;
    case 3:
        // One reply per record, so the program receives FILTER_RECORDS frames, or one fewer when
        // mDroppedFilterRecord names a record.
        for (int i = 0; i < cSimulatedDeviceModel::FILTER_RECORDS; ++i)
        {
            if (i != mDroppedFilterRecord)
            {
                ReplyLocked(3, mModel.FilterRecordPayload(i));
            }
        }
        break;
    case 4:
        // With a count of 3, polls 1 and 2 go unanswered, poll 3 is answered and the counter
        // restarts.
        if (++mMeterPollsSinceAnswer >= mMeterPollsAnsweredOneIn)
        {
            mMeterPollsSinceAnswer = 0;
            ReplyLocked(4, mModel.MeterPayload());
        }
        break;
    case 6:
        if (mModel.ApplyControlStrip(frame.mPayload) && mAcknowledge)
        {
            ReplyLocked(6, QByteArray());
        }
        break;
    case 7:
        ReplyLocked(7, mModel.ControlStripsPayload());
        break;
    case 8:
        if (mModel.ApplyDelay(frame.mPayload) && mAcknowledge)
        {
            ReplyLocked(8, QByteArray());
        }
        break;
    case 9:
        ReplyLocked(9, mModel.DelaysPayload());
        break;
    default: // 14 reset and 15 disconnect have no answer
        break;
    }
}

void cSimulatedDevice::ReplyLocked(std::uint8_t command, const QByteArray& payload)
{
    // A silent device drops replies entirely; they are not queued for later.
    if (mSilent)
    {
        return;
    }
    QByteArray bytes;
    if (mFault != FAULT_NONE && mFaultCommand == command)
    {
        // A fault applies once, to the next reply of the chosen command, and then clears itself.
        // Replies to other commands are not affected meanwhile.
        if (mFault == FAULT_OVERLONG_LENGTH)
        {
            QByteArray padded = payload;
            padded.append(QByteArray(kOverlongLength - payload.size(), '\0'));
            bytes = Frame(command, padded);
        }
        else
        {
            bytes =
                Frame(command, payload.isEmpty() ? QByteArray(1, '\0') : payload.left(payload.size() - 1));
        }
        mFault = FAULT_NONE;
    }
    else
    {
        bytes = Frame(command, payload);
    }
    if (!mGarbageBeforeReply.isEmpty())
    {
        // Garbage goes out once. When the reply is split, it travels in the first part.
        bytes.prepend(mGarbageBeforeReply);
        mGarbageBeforeReply.clear();
    }
    // The line keeps its order: nothing overtakes output already waiting (the rest of a split).
    const int due = qMax(mTick + mReplyDelay, mOutput.isEmpty() ? 0 : mOutput.last().mDueTick);
    // An offset that is negative leaves the reply whole. An offset not less than the reply's size
    // also leaves it whole, and stays set for a later reply.
    if (mSplitOffset >= 0 && mSplitOffset < bytes.size())
    {
        mOutput.append({due, bytes.left(mSplitOffset)});
        mOutput.append({due + 1, bytes.mid(mSplitOffset)});
        mSplitOffset = -1;
        return;
    }
    mOutput.append({due, bytes});
}

void cSimulatedDevice::QueueDueLocked()
{
    // Due ticks never decrease along mOutput, because every append takes at least the last one's.
    // So the first entry not yet due ends the scan.
    while (!mOutput.isEmpty() && mOutput.first().mDueTick <= mTick)
    {
        mUnwritten.append(mOutput.takeFirst().mBytes);
    }
}

// Stall timer: it starts at the first refused write and restarts on any progress. Only a zero-byte
// write after mUnwrittenTimeoutMs of no progress drops the whole of mUnwritten and counts one
// loss.
int cSimulatedDevice::WriteUnwrittenLocked()
{
    if (mUnwritten.isEmpty() || !mPty.IsOpen())
    {
        mUnwrittenStalled.invalidate();
        return 0;
    }
    const int written = mPty.WriteAvailable(mUnwritten.constData(), mUnwritten.size());
    mUnwritten.remove(0, written);
    if (mUnwritten.isEmpty())
    {
        mUnwrittenStalled.invalidate();
    }
    else if (written > 0 || !mUnwrittenStalled.isValid())
    {
        mUnwrittenStalled.start();
    }
    else if (mUnwrittenStalled.hasExpired(mUnwrittenTimeoutMs))
    {
        mUnwritten.clear();
        mUnwrittenStalled.invalidate();
        ++mUnwrittenLost;
    }
    return written;
}

void cSimulatedDevice::SetReplyDelay(int ticks)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mReplyDelay = qMax(0, ticks);
}

void cSimulatedDevice::SetUnwrittenTimeout(int ms)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mUnwrittenTimeoutMs = qMax(0, ms);
}

void cSimulatedDevice::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mSilent = silent;
}

void cSimulatedDevice::AnswerOneMeterPollIn(int count)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Resetting the counter makes the new ratio start with the next poll.
    mMeterPollsAnsweredOneIn = qMax(1, count);
    mMeterPollsSinceAnswer = 0;
}

void cSimulatedDevice::SetAcknowledgeRecords(bool acknowledge)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mAcknowledge = acknowledge;
}

void cSimulatedDevice::InjectGarbageBeforeNextReply(const QByteArray& garbage)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mGarbageBeforeReply = garbage;
}

void cSimulatedDevice::SplitNextReply(int offset)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mSplitOffset = offset;
}

void cSimulatedDevice::FaultNextReply(std::uint8_t command, eReplyFault fault)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mFaultCommand = command;
    mFault = fault;
}

void cSimulatedDevice::DropFilterRecord(int index)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mDroppedFilterRecord = index;
}

void cSimulatedDevice::WriteRaw(const QByteArray& bytes)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // No reply delay applies. The bytes are due at the current tick, or after the last queued
    // entry, so the next Step or Service sends them.
    mOutput.append({qMax(mTick, mOutput.isEmpty() ? 0 : mOutput.last().mDueTick), bytes});
}

int cSimulatedDevice::Flood(const QByteArray& bytes)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Behind the answers that wait for the line.
    WriteUnwrittenLocked();
    // Written directly, bypassing mOutput. Entries in mOutput that are not yet due do not hold the
    // flood back.
    return mUnwritten.isEmpty() ? mPty.WriteAvailable(bytes.constData(), bytes.size()) : 0;
}

cSimulatedDeviceModel cSimulatedDevice::ModelSnapshot() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mModel;
}

// The change runs with the lock held. It must not call the device's own locking methods, since
// std::mutex is not recursive.
void cSimulatedDevice::UpdateModel(const std::function<void(cSimulatedDeviceModel&)>& change)
{
    std::lock_guard<std::mutex> lock(mMutex);
    change(mModel);
}

QList<cSimulatedDevice::sReceivedFrame> cSimulatedDevice::Frames() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    // A list of its own: a shared one would let the device's next append grow the block in place
    // once the caller's copy has gone, and Qt checks whether it is shared without ordering.
    QList<sReceivedFrame> frames;
    frames.reserve(mFrames.size());
    for (const sReceivedFrame& frame : mFrames)
    {
        frames.append(frame);
    }
    return frames;
}

QList<std::uint8_t> cSimulatedDevice::Commands() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    QList<std::uint8_t> commands;
    for (const sReceivedFrame& frame : mFrames)
    {
        commands.append(frame.mCommand);
    }
    return commands;
}

int cSimulatedDevice::CountFrames(std::uint8_t command) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    int count = 0;
    for (const sReceivedFrame& frame : mFrames)
    {
        count += frame.mCommand == command ? 1 : 0;
    }
    return count;
}

// Only the frame log is cleared; the malformed, garbage and received counts remain.
void cSimulatedDevice::ClearLog()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mFrames.clear();
}

int cSimulatedDevice::MalformedFrames() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mMalformed;
}

int cSimulatedDevice::GarbageBytes() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mGarbage;
}

std::uint64_t cSimulatedDevice::BytesReceived() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mBytesReceived;
}

void cSimulatedDevice::AlignReceivedCount(std::uint64_t hostBytesWritten)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Bytes the program wrote while the pty was gone never arrive. Without this, Step would wait
    // out its time-out for them.
    mBytesReceived = hostBytesWritten;
}
