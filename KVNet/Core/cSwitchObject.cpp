/*
 * Connects a switch driver to the net through mValue. ActionTick polls the driver,
 * EntrypointMessage applies values and steps from links, and UpdateNewObject gives a new link the
 * stored value. All three read or write mValue, which is what keeps a value from being sent twice.
 */
#include "KVNet/Core/cSwitchObject.h"

#include "KVNet/Core/KVControlPayload.h"
#include "KVNet/Core/KVNetSystem.h"
#include "KVNet/Core/cSwitchBaseDriver.h"

cSwitchObject::cSwitchObject(const char* name, cSwitchBaseDriver* driver, bool tick)
    : cNetObject(name, NUMBER_OF_PARAMETERS, tick, false)
    , mDriver(driver)
{
}

cSwitchObject::~cSwitchObject()
{
    Unregister();
}

void cSwitchObject::ActionTick()
{
    // Without a driver the object never polls and so never informs its links.
    if (mDriver == nullptr)
    {
        return;
    }
    UBYTE value = mDriver->GetValue();
    // The first tick only records the value, so the starting value is never sent as a change.
    if (mFirstTick)
    {
        mValue = value;
        mFirstTick = false;
        return;
    }
    if (value == mValue)
    {
        return;
    }
    mValue = value;
    mControlMessage.mConnectionId = KV_NET_NO_CONNECTION;
    mControlMessage.mDestination = KV_NET_NO_HANDLE;
    mControlMessage.mMethod = cSwitchBaseDriver::M_VALUE;
    mControlMessage.SetLength(sizeof(UBYTE));
    mControlMessage.SetUBYTE(value, 0);
    SendToInformList(mControlMessage);
}

void cSwitchObject::EntrypointMessage(cKVNetMessage& message)
{
    switch (message.mMethod)
    {
    case cSwitchBaseDriver::M_VALUE:
        if (KV_CHECK_CONTROL_PAYLOAD(message, sizeof(UBYTE), GetName()))
        {
            UBYTE value = message.GetUBYTE(0);
            if (mDriver != nullptr)
            {
                mDriver->SetValue(value);
            }
            // The value is stored before it is forwarded, so the next tick finds it equal and
            // stays silent.
            mValue = value;
            SendToInformList(message, sizeof(UBYTE));
        }
        break;
    case cSwitchBaseDriver::M_DELTA:
        if (KV_CHECK_CONTROL_PAYLOAD(message, sizeof(UWORD), GetName()) && mDriver != nullptr)
        {
            mDriver->ApplySwitchDelta(message.GetUWORD(0));
        }
        break;
    default:
        cNetObject::EntrypointMessage(message);
        break;
    }
}

void cSwitchObject::UpdateNewObject(UWORD connectionId, KV_NET_DATA_SCALE handle,
                                    KV_NET_DATA_SCALE destinationMethod, KV_NET_DATA_SCALE sourceMethod)
{
    // Only a link to M_VALUE is answered here; every other source method goes to the base class.
    if (sourceMethod != cSwitchBaseDriver::M_VALUE)
    {
        cNetObject::UpdateNewObject(connectionId, handle, destinationMethod, sourceMethod);
        return;
    }
    mControlMessage.mConnectionId = connectionId;
    mControlMessage.mDestination = handle;
    mControlMessage.mMethod = destinationMethod;
    mControlMessage.SetLength(sizeof(UBYTE));
    // Sends mValue, which is the last polled, received or silently set value, not a fresh read of
    // the driver.
    mControlMessage.SetUBYTE(mValue, 0);
    PostMessage(mControlMessage);
}

void cSwitchObject::SetValueSilently(UBYTE value)
{
    if (mDriver != nullptr)
    {
        mDriver->SetValue(value);
    }
    // mValue is updated as well, so a ticking object does not later report this value as a change.
    mValue = value;
}
