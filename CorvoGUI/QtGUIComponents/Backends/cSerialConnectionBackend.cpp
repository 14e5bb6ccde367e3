/*
 * Turns the QML connect and disconnect calls into requests to the serial driver and polls it for
 * replies. QML slots change mConnect and send requests under the registry lock, then arm status
 * polling. On the syscall thread, ActionTick sends status or port-list requests by tick count, and
 * EntrypointMessage routes each reply. OnStatus squares the reported state with the wanted
 * connection and decides when to fall back to port-list polling. mConnect and mState are read from
 * both threads.
 */
#include "CorvoGUI/QtGUIComponents/Backends/cSerialConnectionBackend.h"

#include "CorvoGUI/QtGUIComponents/Backends/BackendLink.h"
#include "KVNet/Core/KVNetSystem.h"
#include "KVNet/QT/Trace/KVNetReports.h"

#include <QByteArray>

cSerialConnectionBackend::cSerialConnectionBackend(QObject* parent)
    : QObject(parent)
    , cNetObject(NAME, NUMBER_OF_PARAMETERS, true, false)
{
    for (KV_NET_DATA_SCALE parameter : {P_CONNECT, P_PORT_LIST, P_VERSION, P_STATUS})
    {
        QueueBackendLink(DRIVER_NAME, parameter, NAME, parameter, true, true);
    }
    QueueBackendLink(NAME, P_SYNC_DONE, DRIVER_NAME, P_SYNC_DONE, false, true);
    QObject::connect(this, &cSerialConnectionBackend::updatePortNamesSignal, this,
                     &cSerialConnectionBackend::updatePortNames);
}

cSerialConnectionBackend::~cSerialConnectionBackend()
{
    if (IsRegistered())
    {
        Unregister();
    }
}

QString cSerialConnectionBackend::version() const
{
    std::lock_guard<std::mutex> lock(mVersionMutex);
    return mVersion;
}

void cSerialConnectionBackend::connectToUnit()
{
    // mConnect already true means a request is out or a link is up, so a second connect is not
    // sent.
    if (mPortNames.isEmpty() || mConnect.load())
    {
        return;
    }
    connectToNamedUnit(mPortNames.first());
}

void cSerialConnectionBackend::connectToNamedUnit(QString name)
{
    const QByteArray portName = name.toUtf8();
    // The slot is 8 bytes and keeps one for the NUL. For example "COM12345" is 8 bytes and is
    // refused, while "COM3" fits. A NUL inside the name would end it early in the slot.
    if (portName.size() > MAX_PORT_NAME_LENGTH || portName.contains('\0'))
    {
        KV_REPORT_ERROR("Port name \"%s\" does not fit a connect request (%d bytes at most): not connected",
                        portName.constData(), MAX_PORT_NAME_LENGTH);
        return;
    }
    {
        cRegistryLocker lock;
        // Checked again under the lock, because replies on the syscall thread also set mConnect.
        if (mConnect.load())
        {
            return;
        }
        mConnect.store(true);
        Send(P_CONNECT, ConnectRequest(true, portName));
        PollStatusAfterRequest();
    }
    // Emitted after the lock is released, so receivers on this thread do not run under the
    // registry lock.
    emit connectChanged();
}

void cSerialConnectionBackend::disconnectFromUnit()
{
    {
        cRegistryLocker lock;
        if (!mConnect.load())
        {
            return;
        }
        mConnect.store(false);
        Send(P_CONNECT, ConnectRequest(false, QByteArray()));
        PollStatusAfterRequest();
    }
    emit connectChanged();
}

void cSerialConnectionBackend::setSyncDone()
{
    cRegistryLocker lock;
    Send(P_SYNC_DONE, QByteArray());
    // The link runs as soon as the driver has the confirmation: show it without waiting a period.
    if (mStatusPolling)
    {
        PollStatusAfterRequest();
    }
}

void cSerialConnectionBackend::PollStatusAfterRequest()
{
    mStatusPolling = true;
    // OnStatus compares answers against this state to spot replies the driver gave before the link
    // took the request.
    mStateAtRequest = mState.load();
    mRequestPolls = REQUEST_POLLS;
    mAnswersBeforeTaken = REQUEST_POLLS;
}

void cSerialConnectionBackend::PollPortList()
{
    // Only a switch restarts the count, so the first port-list request comes 251 ticks after the
    // link went idle.
    if (mStatusPolling)
    {
        mStatusPolling = false;
        mRequestPolls = 0;
        mTickCount = 0;
    }
}

void cSerialConnectionBackend::updatePortNames(QStringList names)
{
    mPortNames = names;
    emit portNamesChanged();
}

QByteArray cSerialConnectionBackend::ConnectRequest(bool connect, const QByteArray& name) const
{
    // Always 9 bytes. For a connect to "COM3" the bytes are 01 'C' 'O' 'M' '3' 00 00 00 00, and a
    // disconnect sends 00 and eight zeros. The caller keeps the name at 7 bytes or fewer, so the
    // replace stays inside the slot.
    QByteArray request(1 + SLOT_SIZE, '\0');
    request[0] = connect ? 1 : 0;
    request.replace(1, name.size(), name);
    return request;
}

void cSerialConnectionBackend::Send(KV_NET_DATA_SCALE parameter, const QByteArray& payload)
{
    mControlMessage.mConnectionId = KV_NET_NO_CONNECTION;
    mControlMessage.mDestination = KV_NET_NO_HANDLE;
    mControlMessage.mMethod = parameter;
    mControlMessage.SetLength(UWORD(payload.size()));
    for (int i = 0; i < payload.size(); ++i)
    {
        mControlMessage.SetUBYTE(UBYTE(payload[i]), UWORD(i));
    }
    SendToInformList(mControlMessage);
}

void cSerialConnectionBackend::ActionTick()
{
    if (mStatusPolling)
    {
        // Trace: after a request, ticks 1 to 5 each send a status request. mTickCount then climbs
        // from 0, and at 50 the 51st tick sends the next one.
        if (mRequestPolls > 0 || mTickCount >= STATUS_POLL_TICKS)
        {
            if (mRequestPolls > 0)
            {
                --mRequestPolls;
            }
            mTickCount = 0;
            Send(P_STATUS, QByteArray());
            return;
        }
    }
    else if (mTickCount >= PORT_LIST_POLL_TICKS)
    {
        mTickCount = 0;
        Send(P_PORT_LIST, QByteArray());
        return;
    }
    // Only ticks that send nothing advance the count.
    ++mTickCount;
}

void cSerialConnectionBackend::EntrypointMessage(cKVNetMessage& message)
{
    switch (message.mMethod)
    {
    case P_CONNECT:
    {
        if (message.GetLength() < 1)
        {
            KV_REPORT_ERROR("%s: state reply without its state", GetName());
            return;
        }
        const UBYTE state = message.GetUBYTE(0);
        mState.store(state);
        // Any state but idle counts as a wanted connection. Both signals fire even when nothing
        // changed.
        mConnect.store(state != CONNECTION_STATE_IDLE);
        emit connectChanged();
        emit stateChanged();
        return;
    }
    case P_PORT_LIST:
        OnPortList(message);
        return;
    case P_VERSION:
    {
        // Text runs up to its NUL, bounded only by the payload length.
        const QString text = QString::fromUtf8(TextAt(message, 0, message.GetLength()));
        {
            // version() may run on the GUI thread while this reply is written.
            std::lock_guard<std::mutex> lock(mVersionMutex);
            mVersion = text;
        }
        emit versionChanged();
        return;
    }
    case P_STATUS:
        OnStatus(message);
        return;
    default:
        cNetObject::EntrypointMessage(message);
        return;
    }
}

void cSerialConnectionBackend::OnPortList(const cKVNetMessage& message)
{
    if (message.GetLength() < 1)
    {
        KV_REPORT_ERROR("%s: port list without its count", GetName());
        return;
    }
    const int count = message.GetUBYTE(0);
    QStringList names;
    for (int i = 0; i < count; ++i)
    {
        const int offset = 1 + SLOT_SIZE * i;
        if (offset >= message.GetLength())
        {
            KV_REPORT_ERROR("%s: port list of %d names holds only %d in its %d bytes", GetName(), count, i,
                            int(message.GetLength()));
            break;
        }
        // Trace: with count 3 and 13 bytes, slots at 1 and 9 are read; the second holds only bytes
        // 9 to 12. Offset 17 then ends the loop and is reported.
        names.append(QString::fromUtf8(TextAt(message, UWORD(offset), SLOT_SIZE)));
    }
    // Emitted on the syscall thread; the list is stored on the GUI thread by updatePortNames.
    emit updatePortNamesSignal(names);
}

void cSerialConnectionBackend::OnStatus(const cKVNetMessage& message)
{
    if (message.GetLength() < 2)
    {
        KV_REPORT_ERROR("%s: status reply of %d bytes, 2 expected", GetName(), int(message.GetLength()));
        return;
    }
    const int state = message.GetUBYTE(0);
    const int error = message.GetUBYTE(1);
    if (error != 0)
    {
        // Every answer that carries an error raises errorEvent, repeated errors included.
        emit errorEvent(error);
    }
    const bool connect = state != CONNECTION_STATE_IDLE;
    if (state == mStateAtRequest && error == 0)
    {
        // The link takes a request on its next step, so an answer that still shows the state at the
        // request may have left the driver before the request reached the link. Such an answer
        // undoes nothing that was asked (the request polls' worth of them): it neither changes
        // connect nor ends the polling.
        if (mAnswersBeforeTaken > 0 && connect != mConnect.load())
        {
            --mAnswersBeforeTaken;
            return;
        }
    }
    else
    {
        // The link has taken the last request: from now on the status period.
        mRequestPolls = 0;
        // With both counters at zero, ActionTick falls back to the 50-tick status period.
        mAnswersBeforeTaken = 0;
    }
    // The state is unchanged, so stateChanged is not emitted; only connect is brought into line.
    if (state == mState.load())
    {
        // Idle, and nothing more to follow: a failed attempt (the link stays idle with an error), or
        // a disconnect asked before the link had left idle.
        if (state == CONNECTION_STATE_IDLE && (error != 0 || !mConnect.load()))
        {
            PollPortList();
        }
        if (mConnect.load() != connect)
        {
            mConnect.store(connect);
            emit connectChanged();
        }
        return;
    }
    if (state == CONNECTION_STATE_CONNECTED)
    {
        // The version is asked once, on entering connected. Entering idle ends status polling.
        Send(P_VERSION, QByteArray());
    }
    else if (state == CONNECTION_STATE_IDLE)
    {
        PollPortList();
    }
    mState.store(state);
    emit stateChanged();
    if (mConnect.load() != connect)
    {
        mConnect.store(connect);
        emit connectChanged();
    }
}

QByteArray cSerialConnectionBackend::TextAt(const cKVNetMessage& message, UWORD offset, int limit)
{
    QByteArray text;
    // i counts from offset, and i - offset bounds the read to limit bytes. For example offset 9,
    // limit 8 and length 13 read bytes 9 to 12.
    for (int i = offset; i < message.GetLength() && i - offset < limit; ++i)
    {
        const UBYTE byte = message.GetUBYTE(UWORD(i));
        if (byte == 0)
        {
            break;
        }
        text.append(char(byte));
    }
    return text;
}
