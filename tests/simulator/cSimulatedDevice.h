#pragma once

#include "tests/simulator/cSimulatedDeviceModel.h"
#include "tests/simulator/cSimulatedPty.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>

// A simulated device on a pseudo-terminal. It reads the program's command frames, logs every
// frame with its exact bytes, keeps the state that filter, strip and delay records set, and
// answers: version, command 1, control strips, delays, the 36 filter-table records in table order,
// meter polls, and an empty acknowledgement of every filter, strip and delay record.
// On demand it misbehaves: replies late by k ticks, goes silent (for good, or between the meter
// polls it answers), sends garbage before a reply, splits a reply across two ticks, sends a reply
// with an over-long or a wrong length, drops a filter-table record, or vanishes (closes the pty).
//
// The device runs in ticks. Step is the lockstep form for tests: it waits (bounded) until it has
// received every byte the program reports written, answers, and waits until its answers sit in
// the program's input queue, so a test's next tick sees them. Service is the free-running form.
// Answers that the line does not take at once (the program reads too slowly) go out, in order,
// on later ticks; a line that takes none of them for 3 s (SetUnwrittenTimeout) loses them.
// All operations lock the device, so another thread may read the log and the state; no operation
// waits while it holds the lock: Step and WaitForInput let go of it while they wait.
class cSimulatedDevice
{
public:
    enum eReplyFault
    {
        FAULT_NONE,
        FAULT_OVERLONG_LENGTH, // the header announces 600 bytes, which follow
        FAULT_WRONG_LENGTH,    // one byte short (or one extra when the payload is empty)
    };

    struct sReceivedFrame
    {
        int mTick = 0;
        std::uint8_t mCommand = 0;
        QByteArray mPayload;
        QByteArray mBytes;       // the whole frame as received
        bool mWellFormed = true; // length as the protocol gives it for this command
    };

    cSimulatedDevice() = default;
    cSimulatedDevice(const cSimulatedDevice&) = delete;
    cSimulatedDevice& operator=(const cSimulatedDevice&) = delete;

    // Creates the pty (and a symlink at the link path when one is given).
    bool Open(const QString& linkPath = QString());
    // Closes the pty and removes the symlink; pending output is dropped.
    void Vanish();
    // A new pty behind the same link path, the state kept.
    bool Reappear();
    bool IsOpen() const;
    QString PortPath() const;
    QString SlavePath() const;

    // One lockstep tick: receive until hostBytesWritten bytes have arrived in total (waiting up to
    // timeoutMs), answer, and (with waitForDelivery) wait until the answers are readable by the
    // program, which must not be reading meanwhile. False when the bytes or the delivery did not
    // come in time, or when the line lost answers that waited for it.
    bool Step(std::uint64_t hostBytesWritten, int timeoutMs = 2000, bool waitForDelivery = true);
    // One free-running tick: take what has arrived, answer what the line takes, no waiting.
    void Service();
    // Waits up to timeoutMs for input from the program.
    bool WaitForInput(int timeoutMs);
    int Tick() const;

    // How long the line may take none of the answers that wait for it before they are lost.
    void SetUnwrittenTimeout(int ms);

    // Misbehaviour.
    void SetReplyDelay(int ticks);
    void SetSilent(bool silent);
    // Answers only the last of every `count` meter polls, from the next poll on, and leaves the
    // others unanswered (1, as at the start: every poll). The silences repeat by themselves, each
    // as long as count - 1 polls go unanswered.
    void AnswerOneMeterPollIn(int count);
    void SetAcknowledgeRecords(bool acknowledge);
    void InjectGarbageBeforeNextReply(const QByteArray& garbage);
    // The next reply goes out in two writes: its first `offset` bytes now, the rest a tick later.
    void SplitNextReply(int offset);
    void FaultNextReply(std::uint8_t command, eReplyFault fault);
    // Leaves this record out of every filter-table answer; -1 for none.
    void DropFilterRecord(int index);
    // Queues bytes for the program, written with the next tick's answers.
    void WriteRaw(const QByteArray& bytes);
    // Writes as much of the bytes as the pty takes now, without waiting (a device that floods the
    // line); returns the count written. Answers that wait for the line go first: while any still
    // waits, none of the bytes is written.
    int Flood(const QByteArray& bytes);

    // The state. Model() is for the owning thread while no other thread runs the device.
    cSimulatedDeviceModel& Model() { return mModel; }
    cSimulatedDeviceModel ModelSnapshot() const;
    // Changes the state under the device's lock, while another thread may run the device.
    void UpdateModel(const std::function<void(cSimulatedDeviceModel&)>& change);

    QList<sReceivedFrame> Frames() const;
    QList<std::uint8_t> Commands() const;
    int CountFrames(std::uint8_t command) const;
    void ClearLog();
    int MalformedFrames() const;
    int GarbageBytes() const;
    std::uint64_t BytesReceived() const;
    // Makes the received count equal the program's written count, after a vanish lost bytes.
    void AlignReceivedCount(std::uint64_t hostBytesWritten);

    // Bytes that make a frame of this command and payload.
    static QByteArray Frame(std::uint8_t command, const QByteArray& payload);

private:
    struct sOutput
    {
        int mDueTick = 0;
        QByteArray mBytes;
    };

    void ReceiveLocked();
    void ParseLocked();
    void HandleLocked(const sReceivedFrame& frame);
    void ReplyLocked(std::uint8_t command, const QByteArray& payload);
    // Moves the output that is due to the unwritten bytes.
    void QueueDueLocked();
    // Writes what the line takes now of the unwritten bytes; returns the count.
    int WriteUnwrittenLocked();
    // Waits up to timeoutMs for the master to be readable (or writable), the lock let go of meanwhile.
    bool WaitWithoutLock(std::unique_lock<std::mutex>& lock, bool writable, qint64 timeoutMs);
    static bool WellFormed(std::uint8_t command, int length);

    mutable std::mutex mMutex;
    cSimulatedPty mPty;
    QString mLinkPath;
    cSimulatedDeviceModel mModel;
    QByteArray mInput;
    QList<sOutput> mOutput;
    QByteArray mUnwritten;           // due, not yet taken by the line
    QElapsedTimer mUnwrittenStalled; // since the line last took unwritten bytes
    qint64 mUnwrittenTimeoutMs = 3000;
    int mUnwrittenLost = 0; // times the unwritten bytes were given up
    QList<sReceivedFrame> mFrames;
    int mTick = 0;
    std::uint64_t mBytesReceived = 0;
    int mMalformed = 0;
    int mGarbage = 0;

    int mReplyDelay = 0;
    bool mSilent = false;
    int mMeterPollsAnsweredOneIn = 1;
    int mMeterPollsSinceAnswer = 0;
    bool mAcknowledge = true;
    QByteArray mGarbageBeforeReply;
    int mSplitOffset = -1;
    std::uint8_t mFaultCommand = 0;
    eReplyFault mFault = FAULT_NONE;
    int mDroppedFilterRecord = -1;
};
