#pragma once

#include "KVNet/QT/Connections/cConnectionBaseQt.h"
#include "KVNet/QT/Connections/cReceivedRemainder.h"

#include <QAbstractSocket>
#include <QHostAddress>

#include <atomic>
#include <memory>

class QTcpSocket;

// The TCP link of a framework connection: carries the hello exchange, the farewell "BYE" and
// every message posted normally. Does not own the socket (its worker does).
//
// Threads: lives on the connection's worker thread with its socket; Receive, Transmit and
// Disconnect run there. SendMessage and the Send... operations may be called from any thread
// (under the worker's TCP lock).
//
// Bounds: the socket's read buffer is capped (READ_BUFFER_BYTES), so a peer that sends faster
// than the router takes its messages is held back by TCP itself; Transmit leaves frames queued
// while the socket holds more than MAX_SOCKET_BACKLOG unsent bytes and goes on when it has
// written them. Whatever ends the socket (the peer's close or reset, a socket error, a write
// that fails because the peer has reset), everything received before it is read and carried out
// in order: what the socket's read buffer held (at most READ_BUFFER_BYTES, taken before Qt
// drops it) and what the kernel still held for the connection (read from a duplicate of the
// socket's descriptor). It is fed to the router as reading always is, pausing while the router
// holds this connection's backlog, so no more than that waits in the router at once; the end
// (TCPConnectionDisconnected, once) is announced only when all of it is fed, or a farewell in it
// has been read. From the socket's end on nothing more is queued or written. A disconnect the
// program makes (Disconnect, after lost communication or at shutdown) stops the feeding at once:
// what is not fed by then is dropped.
class cTCPConnection : public cConnectionBaseQt
{
    Q_OBJECT

public:
    static constexpr qint64 READ_BUFFER_BYTES = 64 * 1024;
    static constexpr qint64 MAX_SOCKET_BACKLOG = 256 * 1024;
    static constexpr int READ_CHUNK = 256;
    static constexpr int FAREWELL_WAIT_MS = 30000;
    // While the farewell waits, the socket is tried this often.
    static constexpr int FAREWELL_SLICE_MS = 10;

    // connectionSerial: see cConnectionBaseQt.
    cTCPConnection(QTcpSocket* socket, UWORD connectionId, ULONG connectionSerial = 0);
    ~cTCPConnection() override;

    // Unless closed: queue the message as a V2 frame when the peer announced V2, else V1.
    void SendMessage(const cKVNetMessage& message);
    // Unless closed: queue a util payload.
    void SendUtilMessage(const UBYTE* data, UWORD length);
    void SendHello(UWORD udpPort);
    void SendHelloAck(UWORD udpPort);
    void SendUtilType4();
    void SendUtilType5();
    // Worker thread, once per link. Graceful (immediate false): what is queued goes out, then
    // "BYE" is written straight to a connected socket, waiting up to 30 s for it to be written
    // and never past the farewell deadline; immediate: the socket is closed without the
    // farewell. Either way reading ends (what is unread is dropped) and TCPConnectionDisconnected
    // is emitted, unless it was already.
    void Disconnect(bool immediate);
    // Worker thread, before the link is used: the latest time (a QDeadlineTimer::deadline()
    // value) to which a farewell may wait. Another thread may bring it forward at any time, a
    // wait in progress included (the connection layer's shutdown does). None by default.
    void SetFarewellDeadline(std::shared_ptr<const std::atomic<qint64>> deadline)
    {
        mFarewellDeadline = std::move(deadline);
    }
    // Nothing more is written (a socket error was seen).
    void StopTransmit() { mTransmitStopped.store(true); }

    bool PeerUsesV2() const { return mPeerUsesV2.load(); }
    QHostAddress GetPeerAddress() const { return mPeerAddress; }
    bool IsByeReceived() const { return mByeReceived.load(); }
    bool IsDisconnected() const { return mDisconnected.load(); }
    // Worker thread: the socket has ended and what it had received is still being fed.
    bool IsFeedingRemainder() const { return mSocketEnded && !mEndAnnounced; }

    void UtilMessageReceived(UBYTE* data, UWORD length) override;
    void UtilFrameReceived(UBYTE* data, UWORD length) override;

signals:
    void SignalByeSent();
    void TCPConnectionDisconnected();
    void HelloReceived(quint16 RemoteUDPPort);
    void HelloAckReceived(quint16 RemoteUDPPort);

public slots:
    void Transmit() override;
    void Receive();

protected:
    bool AcceptsReceivedMessages() const override;
    void ResumeReading() override { Receive(); }

private slots:
    // The socket's end (disconnected, or an error that ends it), once: takes what the socket's read
    // buffer holds, stops queueing and writing, and has the rest fed, then TCPConnectionDisconnected.
    void EndOfSocket();
    // Connected directly, so that it runs before Qt closes the socket after a failed write.
    void SocketFailed(QAbstractSocket::SocketError error);

private:
    // The next received bytes: the socket's until it ends, then its remainder.
    qint64 ReadChunk(UBYTE* chunk);
    void AnnounceEnd();

    QTcpSocket* mSocket;
    QHostAddress mPeerAddress;
    std::atomic<bool> mClosed{false};
    std::atomic<bool> mByeReceived{false};
    std::atomic<bool> mTransmitStopped{false};
    std::atomic<bool> mPeerUsesV2{false};
    std::atomic<bool> mDisconnectStarted{false};
    std::atomic<bool> mDisconnected{false};
    std::shared_ptr<const std::atomic<qint64>> mFarewellDeadline;
    // Worker thread only.
    cReceivedRemainder mRemainder;
    bool mSocketEnded = false;
    bool mEndAnnounced = false;
    bool mReceiving = false;
};
