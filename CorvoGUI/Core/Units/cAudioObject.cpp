/*
 * Each helper fills one of two reusable messages with a one- or two-byte value, addresses it and
 * sends it. The unit's own values go through PublishParameter to the parameter's inform list, and
 * sync-up answers are posted to one connection and handle. The payload length is set before the
 * value, so a message never carries bytes left over from an earlier, longer value.
 */
#include "CorvoGUI/Core/Units/cAudioObject.h"

#include "KVNet/Core/KVNetSystem.h"

cAudioObject::cAudioObject(const char* name, UWORD numberOfParameters, bool actionTick)
    : cNetObject(name, numberOfParameters, actionTick, false)
{
}

cAudioObject::~cAudioObject()
{
    Unregister();
}

void cAudioObject::PublishParameter(cKVNetMessage& message, UWORD width)
{
    // When publishing is off, the message is dropped rather than queued.
    if (mPublishEnabled)
    {
        SendToInformList(message, width);
    }
}

void cAudioObject::PublishUBYTE(KV_NET_DATA_SCALE method, UBYTE value)
{
    mPublishMessage.SetLength(sizeof(UBYTE));
    mPublishMessage.SetUBYTE(value, 0);
    PublishOwn(method);
}

void cAudioObject::PublishUWORD(KV_NET_DATA_SCALE method, UWORD value)
{
    mPublishMessage.SetLength(sizeof(UWORD));
    mPublishMessage.SetUWORD(value, 0);
    PublishOwn(method);
}

void cAudioObject::PublishOwn(KV_NET_DATA_SCALE method)
{
    // The message is addressed from this object to no one in particular; the width passed on is
    // the length just set, 1 or 2 bytes.
    mPublishMessage.mConnectionId = KV_NET_NO_CONNECTION;
    mPublishMessage.mDestination = KV_NET_NO_HANDLE;
    mPublishMessage.mSource = mHandle;
    mPublishMessage.mMethod = method;
    PublishParameter(mPublishMessage, mPublishMessage.GetLength());
}

void cAudioObject::AnswerUBYTE(UWORD connectionId, KV_NET_DATA_SCALE handle,
                               KV_NET_DATA_SCALE destinationMethod, UBYTE value)
{
    mControlMessage.SetLength(sizeof(UBYTE));
    mControlMessage.SetUBYTE(value, 0);
    Answer(connectionId, handle, destinationMethod);
}

void cAudioObject::AnswerUWORD(UWORD connectionId, KV_NET_DATA_SCALE handle,
                               KV_NET_DATA_SCALE destinationMethod, UWORD value)
{
    mControlMessage.SetLength(sizeof(UWORD));
    mControlMessage.SetUWORD(value, 0);
    Answer(connectionId, handle, destinationMethod);
}

void cAudioObject::Answer(UWORD connectionId, KV_NET_DATA_SCALE handle, KV_NET_DATA_SCALE destinationMethod)
{
    // The inherited control message is reused for every answer, so each answer is posted before
    // the next helper call overwrites it.
    mControlMessage.mConnectionId = connectionId;
    mControlMessage.mDestination = handle;
    mControlMessage.mSource = mHandle;
    mControlMessage.mMethod = destinationMethod;
    PostMessage(mControlMessage);
}
