/*
 * One TCP link. Transmit writes frames from the shared queue to the socket, Receive feeds the
 * bytes read from it to the frame reader, and util frames carry the handshake (HELLO, HELLO_ACK,
 * USES_V2) and the farewell. When the socket ends, through its disconnected or error signal,
 * EndOfSocket saves the unread read buffer, stops sending, and queues Transmit and Receive.
 * Receive then feeds what is left, in slices, before AnnounceEnd emits TCPConnectionDisconnected
 * once. Disconnect either writes a farewell and waits a bounded time for it to leave, or closes
 * the descriptor and the socket at once.
 */
#include "KVNet/QT/Connections/cTCPConnection.h"

#include "KVNet/Core/KVNetFrames.h"
#include "KVNet/QT/Connections/KVNetUtilMessages.h"
#include "KVNet/QT/Trace/KVNetReports.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

cTCPConnection::cTCPConnection(QTcpSocket* socket, UWORD connectionId, ULONG connectionSerial)
    : cConnectionBaseQt(connectionId, connectionSerial)
    , mSocket(socket)
    , mPeerAddress(socket->peerAddress())
{
    // A bounded read buffer caps what Qt holds for the socket; further bytes stay in the kernel,
    // where the duplicate descriptor can still reach them.
    mSocket->setReadBufferSize(READ_BUFFER_BYTES);
    const qintptr descriptor = mSocket->socketDescriptor();
    // Duplicated now, while the socket is open. On failure, an error is reported and the link runs
    // without the kernel remainder.
    if (descriptor >= 0 && !mRemainder.KeepDescriptor(descriptor))
    {
        KV_REPORT_ERROR("Connection %d: what is received after a failed write may be lost (%s)",
                        int(mConnectionId), std::strerror(errno));
    }
    connect(mSocket, &QTcpSocket::readyRead, this, &cTCPConnection::Receive);
    connect(mSocket, &QTcpSocket::disconnected, this, &cTCPConnection::EndOfSocket);
    // Direct, so SocketFailed runs inside the socket's error signal, while the read buffer still
    // holds its unread bytes.
    connect(mSocket, &QAbstractSocket::errorOccurred, this, &cTCPConnection::SocketFailed,
            Qt::DirectConnection);
    // Once the socket's write buffer falls below MAX_SOCKET_BACKLOG, frames that Transmit left
    // queued are sent without waiting for the next Send.
    connect(mSocket, &QTcpSocket::bytesWritten, this,
            [this]
            {
                if (mSocket->bytesToWrite() < MAX_SOCKET_BACKLOG && GetQueuedFrames() > 0)
                {
                    Transmit();
                }
            });
}

cTCPConnection::~cTCPConnection()
{
    mSocket->disconnect(this);
}

void cTCPConnection::SendMessage(const cKVNetMessage& message)
{
    // After the end or a Disconnect, nothing is queued. The V2 flag is read per message, so frames
    // queued before the peer's USES_V2 stay V1.
    if (!mClosed.load())
    {
        EnqueueMessage(message, mPeerUsesV2.load());
    }
}

void cTCPConnection::SendUtilMessage(const UBYTE* data, UWORD length)
{
    if (!mClosed.load())
    {
        EnqueueUtilMessage(data, length);
    }
}

void cTCPConnection::SendHello(UWORD udpPort)
{
    UBYTE payload[nKVNetUtil::HELLO_LENGTH];
    WriteHelloPayload(nKVNetUtil::HELLO, udpPort, payload);
    SendUtilMessage(payload, sizeof payload);
}

void cTCPConnection::SendHelloAck(UWORD udpPort)
{
    UBYTE payload[nKVNetUtil::HELLO_LENGTH];
    WriteHelloPayload(nKVNetUtil::HELLO_ACK, udpPort, payload);
    SendUtilMessage(payload, sizeof payload);
}

void cTCPConnection::SendUtilType4()
{
    const UBYTE payload[4] = {nKVNetUtil::TYPE_4, nKVNetUtil::PROTOCOL_VERSION, 0, 0};
    SendUtilMessage(payload, sizeof payload);
}

void cTCPConnection::SendUtilType5()
{
    const UBYTE payload[4] = {nKVNetUtil::USES_V2, nKVNetUtil::PROTOCOL_VERSION, 0, 0};
    SendUtilMessage(payload, sizeof payload);
}

void cTCPConnection::Transmit()
{
    std::unique_lock<std::mutex> lock = LockQueue();
    BeginTransmit();
    // Frames queued while the socket is stopped or not connected stay for a later Send. Once
    // EndOfSocket has run, they are freed instead.
    if (mTransmitStopped.load() || mSocket->state() != QAbstractSocket::ConnectedState)
    {
        // Nothing is kept for a socket that is gone.
        if (mSocketEnded)
        {
            DropQueuedFrames();
        }
        return;
    }
    QByteArray frame;
    // The check comes before each frame, so Qt's write buffer can pass MAX_SOCKET_BACKLOG by at
    // most one frame; the bytesWritten handler resumes the loop.
    while (mSocket->bytesToWrite() < MAX_SOCKET_BACKLOG && DequeueFrame(frame))
    {
        qint64 written = 0;
        // write may take only part of a frame; the loop writes the rest before the next frame is
        // counted.
        while (written < frame.size())
        {
            const qint64 result = mSocket->write(frame.constData() + written, frame.size() - written);
            if (result <= 0)
            {
                // The frame is dropped; the rest stays queued for the next Send.
                KV_REPORT_ERROR("TCP write failed on connection %d: %s", int(mConnectionId),
                                mSocket->errorString().toLocal8Bit().constData());
                return;
            }
            written += result;
        }
        CountSentFrame();
    }
}

void cTCPConnection::Receive()
{
    // Re-entered from a handler of what is being read (a farewell's Disconnect may end the
    // socket): the outer call goes on, from where the bytes now are.
    if (mReceiving)
    {
        return;
    }
    mReceiving = true;
    UBYTE chunk[READ_CHUNK];
    qint64 fedAfterEnd = 0;
    bool more = true;
    // This turns false after a farewell arrives or Disconnect begins, which stops feeding even
    // with bytes left.
    while (more && AcceptsReceivedMessages())
    {
        // The bytes stay where they are, and reading continues through ResumeReading.
        if (PauseReadingForRouterBacklog())
        {
            mReceiving = false;
            return;
        }
        // After the end no readyRead comes: one call feeds at most a read buffer's worth and the
        // rest follows by the event loop, so that a quit of the thread is not held up.
        if (mSocketEnded && fedAfterEnd >= READ_BUFFER_BYTES)
        {
            QMetaObject::invokeMethod(this, &cTCPConnection::Receive, Qt::QueuedConnection);
            mReceiving = false;
            return;
        }
        const qint64 count = ReadChunk(chunk);
        if (count > 0)
        {
            if (mSocketEnded)
            {
                // Only bytes fed after the end count toward the slice. For example, once the bytes
                // fed after the end reach READ_BUFFER_BYTES, the next slice is queued.
                fedAfterEnd += count;
            }
            MessageReceived(chunk, ULONG(count));
        }
        // A read of 0 ends the loop: the socket's buffer is empty, or after the end the remainder
        // is exhausted and its descriptor closed.
        more = count > 0;
    }
    mReceiving = false;
    if (mSocketEnded)
    {
        // The duplicate is closed so that the connection really ends, even when feeding stopped
        // with kernel bytes left; then the end is announced.
        mRemainder.CloseDescriptor();
        AnnounceEnd();
    }
}

qint64 cTCPConnection::ReadChunk(UBYTE* chunk)
{
    // After the end, reads come from the remainder (the saved buffer, then the kernel's bytes),
    // since the socket's own buffer may be gone.
    if (mSocketEnded)
    {
        return mRemainder.Read(chunk, READ_CHUNK);
    }
    if (!mSocket->isOpen())
    {
        return 0;
    }
    return mSocket->read(reinterpret_cast<char*>(chunk), READ_CHUNK);
}

void cTCPConnection::SocketFailed(QAbstractSocket::SocketError error)
{
    // These leave the socket as it is.
    if (error == QAbstractSocket::SocketTimeoutError || error == QAbstractSocket::TemporaryError)
    {
        return;
    }
    EndOfSocket();
}

void cTCPConnection::EndOfSocket()
{
    // Both disconnected and errorOccurred can reach here; only the first call acts.
    if (mSocketEnded)
    {
        return;
    }
    // The read buffer is still there (after a failed write Qt clears it right after this); the
    // kernel's bytes stay behind the duplicate descriptor.
    if (mSocket->isOpen() && mSocket->bytesAvailable() > 0)
    {
        mRemainder.TakeBuffered(mSocket->read(mSocket->bytesAvailable()));
    }
    // With nothing left in the kernel, the duplicate goes now, so that the socket's own close ends
    // the connection; otherwise it stays open for Receive.
    mRemainder.CloseDescriptorWhenDrained();
    mSocketEnded = true;
    mClosed.store(true);
    mTransmitStopped.store(true);
    // From the event loop, not from inside the socket's own signal: Transmit drops what is
    // queued, Receive feeds what is left.
    QMetaObject::invokeMethod(this, &cTCPConnection::Transmit, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &cTCPConnection::Receive, Qt::QueuedConnection);
}

void cTCPConnection::AnnounceEnd()
{
    if (!mEndAnnounced)
    {
        mEndAnnounced = true;
        emit TCPConnectionDisconnected();
    }
}

bool cTCPConnection::AcceptsReceivedMessages() const
{
    // False once a farewell has arrived or Disconnect has begun; Receive then stops, and util
    // frames other than a farewell are ignored.
    return !mByeReceived.load() && !mDisconnectStarted.load();
}

void cTCPConnection::UtilFrameReceived(UBYTE* data, UWORD length)
{
    // A peer's farewell is answered with this side's farewell, unless the link is already closed;
    // after it, no other util frame is acted on.
    if (IsFarewell(data, length))
    {
        mByeReceived.store(true);
        if (!mClosed.load())
        {
            Disconnect(false);
        }
        return;
    }
    if (!AcceptsReceivedMessages())
    {
        return;
    }
    UtilMessageReceived(data, length);
}

void cTCPConnection::UtilMessageReceived(UBYTE* data, UWORD length)
{
    UBYTE version = 0;
    UWORD port = 0;
    // The first byte selects the util type, and unknown types are ignored. A HELLO or HELLO_ACK is
    // acted on only when its payload parses and carries PROTOCOL_VERSION.
    switch (data[0])
    {
    case nKVNetUtil::HELLO:
        if (!ReadHelloPayload(data, length, version, port))
        {
            KV_REPORT_ERROR("HELLO of %d bytes on connection %d ignored", int(length), int(mConnectionId));
        }
        else if (version != nKVNetUtil::PROTOCOL_VERSION)
        {
            KV_REPORT_TRACE("Connection attempted from unit using protocol version %d, no UDP connection "
                            "established",
                            int(version));
        }
        else
        {
            emit HelloReceived(port);
        }
        break;
    case nKVNetUtil::HELLO_ACK:
        if (!ReadHelloPayload(data, length, version, port))
        {
            KV_REPORT_ERROR("HELLO ACK of %d bytes on connection %d ignored", int(length),
                            int(mConnectionId));
        }
        else if (version != nKVNetUtil::PROTOCOL_VERSION)
        {
            KV_REPORT_ERROR("CONNECTION HELLO received with version: %d", int(version));
        }
        else
        {
            emit HelloAckReceived(port);
        }
        break;
    case nKVNetUtil::USES_V2:
        mPeerUsesV2.store(true);
        break;
    default:
        break;
    }
}

void cTCPConnection::Disconnect(bool immediate)
{
    // The exchange lets only the first call go on, whether it came from a peer farewell or from
    // the worker.
    if (mDisconnectStarted.exchange(true))
    {
        return;
    }
    if (!immediate)
    {
        if (mSocket->state() == QAbstractSocket::ConnectedState)
        {
            // Frames that Transmit can write now go ahead of the farewell, so the peer sees them
            // first.
            Transmit();
            UBYTE frame[nKVNetUtil::FAREWELL_LENGTH + nKVNetFrame::UTIL_OVERHEAD];
            const ULONG size = BuildUtilFrame(nKVNetUtil::FAREWELL, nKVNetUtil::FAREWELL_LENGTH, frame);
            mSocket->write(reinterpret_cast<const char*>(frame), qint64(size));
            QElapsedTimer waited;
            waited.start();
            while (mSocket->bytesToWrite() > 0 && mSocket->state() == QAbstractSocket::ConnectedState)
            {
                // The wait left is the smaller of the link's own limit and the time to the shared
                // deadline. For example, a deadline 30 ms away, with more than that left of
                // FAREWELL_WAIT_MS, gives 30.
                qint64 left = FAREWELL_WAIT_MS - waited.elapsed();
                if (mFarewellDeadline != nullptr)
                {
                    left = std::min(left, mFarewellDeadline->load() - QDeadlineTimer::current().deadline());
                }
                if (left <= 0)
                {
                    break;
                }
                // Written as the peer takes it, looking at the deadline in between (a deadline
                // brought forward meanwhile ends the wait); a failed write closes the socket.
                if (!mSocket->flush())
                {
                    // When flush writes nothing, the loop sleeps at most FAREWELL_SLICE_MS before
                    // it looks at the deadline again.
                    QThread::msleep(ULONG(std::min<qint64>(left, FAREWELL_SLICE_MS)));
                }
            }
        }
        mClosed.store(true);
    }
    else
    {
        mClosed.store(true);
        // Before the socket's close, which would not end the connection while it is open.
        mRemainder.CloseDescriptor();
        if (mSocket->isOpen())
        {
            mSocket->close();
        }
    }
    // AnnounceEnd emits at most once, whether Disconnect or the end of the socket reaches it
    // first.
    mDisconnected.store(true);
    AnnounceEnd();
}
