/*
 * Holds one connection's TCP and UDP links for its worker thread, and forwards sends, host name,
 * peer address, error and lost-comms state to them from other threads, each under the one lock of
 * what it touches. Link pointers are taken out under their lock and closed and freed outside it,
 * so a sender on another thread finds either the whole link or none. The connection's end reaches
 * CallDisconnectedSlot through CallDisconnectedSignal and through the TCP link's end signal, both
 * queued to the worker. mDisconnectAnnounced lets only the first of these emit
 * ConnectionThreadDisconnected.
 */
#include "KVNet/QT/Connections/cConnectionThreadWorkerBase.h"

#include "KVNet/QT/Connections/cTCPConnection.h"
#include "KVNet/QT/Connections/cUDPConnection.h"

#include <limits>

// The deadline starts at the largest qint64. The farewell takes the smaller of its own limit and
// the time left to this deadline, so until the controller stores an earlier time, only the link's
// own limit applies.
cConnectionThreadWorkerBase::cConnectionThreadWorkerBase(UWORD connectionId, ULONG connectionSerial,
                                                         const std::string& hostName)
    : mConnectionId(connectionId)
    , mConnectionSerial(connectionSerial)
    , mFarewellDeadline(std::make_shared<std::atomic<qint64>>(std::numeric_limits<qint64>::max()))
    , mHostName(hostName)
{
    // Queued, so a CallDisconnectedSignal from any thread runs the slot on the worker's thread,
    // where mDisconnectAnnounced and TCPLink are read without locks.
    connect(this, &cConnectionThreadWorkerBase::CallDisconnectedSignal, this,
            &cConnectionThreadWorkerBase::CallDisconnectedSlot, Qt::QueuedConnection);
}

cConnectionThreadWorkerBase::~cConnectionThreadWorkerBase()
{
    // The subclasses close the links; this only frees what is left.
    CloseLinks();
}

// The lost-comms flag is read once, so both links close the same way; with it set, the TCP link is
// disconnected at once, without the farewell.
void cConnectionThreadWorkerBase::CloseLinks()
{
    const bool lostComms = GetLostComms();
    DeleteTCPConnection(lostComms);
    DeleteUDPConnection(lostComms);
}

void cConnectionThreadWorkerBase::ClearLostCommsRegistration()
{
    std::lock_guard<std::mutex> lock(mRegistrationMutex);
    mLostCommsRegistration = false;
}

bool cConnectionThreadWorkerBase::GetLostCommsRegistration() const
{
    std::lock_guard<std::mutex> lock(mRegistrationMutex);
    return mLostCommsRegistration;
}

void cConnectionThreadWorkerBase::SendTCP(const cKVNetMessage& message)
{
    // The lock is held across SendMessage, so DeleteTCPConnection cannot free the link while a
    // sender on another thread still uses it.
    std::lock_guard<std::mutex> lock(mTCPMutex);
    if (mTCPConnection != nullptr)
    {
        mTCPConnection->SendMessage(message);
    }
}

void cConnectionThreadWorkerBase::SendUDP(const cKVNetMessage& message)
{
    std::lock_guard<std::mutex> lock(mUDPMutex);
    if (mUDPConnection != nullptr)
    {
        mUDPConnection->SendMessage(message);
    }
}

void cConnectionThreadWorkerBase::SendUtilUDP(const UBYTE* data, UWORD length)
{
    std::lock_guard<std::mutex> lock(mUDPMutex);
    if (mUDPConnection != nullptr)
    {
        mUDPConnection->SendUtilMessage(data, length);
    }
}

std::string cConnectionThreadWorkerBase::GetHostName() const
{
    std::lock_guard<std::mutex> lock(mHostNameMutex);
    return mHostName;
}

void cConnectionThreadWorkerBase::SetHostName(const std::string& hostName)
{
    std::lock_guard<std::mutex> lock(mHostNameMutex);
    SetHostNameLocked(hostName);
}

std::string cConnectionThreadWorkerBase::GetDisplayName() const
{
    return GetHostName();
}

QHostAddress cConnectionThreadWorkerBase::GetPeerAddress() const
{
    std::lock_guard<std::mutex> lock(mTCPMutex);
    return mTCPConnection != nullptr ? mTCPConnection->GetPeerAddress() : QHostAddress();
}

void cConnectionThreadWorkerBase::SetLostComms(bool lostComms)
{
    std::lock_guard<std::mutex> lock(mLostCommsMutex);
    mLostComms = lostComms;
}

bool cConnectionThreadWorkerBase::GetLostComms() const
{
    std::lock_guard<std::mutex> lock(mLostCommsMutex);
    return mLostComms;
}

UWORD cConnectionThreadWorkerBase::GetErrorOccured() const
{
    std::lock_guard<std::mutex> lock(mErrorMutex);
    return mErrorOccured;
}

void cConnectionThreadWorkerBase::SetErrorOccured()
{
    std::lock_guard<std::mutex> lock(mErrorMutex);
    mErrorOccured = 1;
}

QAbstractSocket::SocketError cConnectionThreadWorkerBase::GetSocketError() const
{
    std::lock_guard<std::mutex> lock(mErrorMutex);
    return mSocketError;
}

void cConnectionThreadWorkerBase::GetError(UWORD& errorOccured,
                                           QAbstractSocket::SocketError& socketError) const
{
    std::lock_guard<std::mutex> lock(mErrorMutex);
    errorOccured = mErrorOccured;
    socketError = mSocketError;
}

void cConnectionThreadWorkerBase::SetSocketError(QAbstractSocket::SocketError error)
{
    std::lock_guard<std::mutex> lock(mErrorMutex);
    mErrorOccured = 1;
    mSocketError = error;
}

bool cConnectionThreadWorkerBase::UsesV2() const
{
    std::lock_guard<std::mutex> lock(mTCPMutex);
    return mTCPConnection != nullptr && mTCPConnection->PeerUsesV2();
}

void cConnectionThreadWorkerBase::CallDisconnectedSlot()
{
    // The link announces its end again once it has fed what its socket had received.
    if (TCPLink() != nullptr && TCPLink()->IsFeedingRemainder())
    {
        return;
    }
    // Both paths to this slot may fire, for example a socket error and then a direct
    // CallDisconnectedSignal; only the first that gets past the feeding check emits.
    if (!mDisconnectAnnounced)
    {
        mDisconnectAnnounced = true;
        emit ConnectionThreadDisconnected(mConnectionId);
    }
}

void cConnectionThreadWorkerBase::SetTCPConnection(cTCPConnection* link)
{
    // The deadline is handed over before the link is published, so any farewell is already bounded
    // by it. The end signal is queued, so the slot runs from the event loop and not inside the
    // link's Receive or Disconnect.
    link->SetFarewellDeadline(mFarewellDeadline);
    {
        std::lock_guard<std::mutex> lock(mTCPMutex);
        mTCPConnection = link;
    }
    connect(link, &cTCPConnection::TCPConnectionDisconnected, this,
            &cConnectionThreadWorkerBase::CallDisconnectedSlot, Qt::QueuedConnection);
}

void cConnectionThreadWorkerBase::DeleteTCPConnection(bool lostComms)
{
    // The link is taken out under the lock and closed after the lock is released. Senders then
    // find no link, rather than waiting on the lock while Disconnect writes a farewell.
    cTCPConnection* link = nullptr;
    {
        std::lock_guard<std::mutex> lock(mTCPMutex);
        link = mTCPConnection;
        mTCPConnection = nullptr;
    }
    if (link != nullptr)
    {
        // Its signals to this worker are cut first, so the end that Disconnect announces does not
        // reach CallDisconnectedSlot; deleting a link this way announces nothing.
        link->disconnect(this);
        link->Disconnect(lostComms);
        delete link;
    }
}

void cConnectionThreadWorkerBase::SetUDPConnection(cUDPConnection* link)
{
    std::lock_guard<std::mutex> lock(mUDPMutex);
    mUDPConnection = link;
}

void cConnectionThreadWorkerBase::DeleteUDPConnection(bool lostComms)
{
    cUDPConnection* link = nullptr;
    {
        std::lock_guard<std::mutex> lock(mUDPMutex);
        link = mUDPConnection;
        mUDPConnection = nullptr;
    }
    if (link != nullptr)
    {
        link->Close(lostComms);
        delete link;
    }
}
