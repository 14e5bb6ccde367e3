/*
 * Implements the LED control object. A 4096 message updates the stored state, goes on to the other
 * links only when the state changed, and always reaches the driver. Other methods go to
 * cNetObject. Sync-up posts the stored state to a newly linked object.
 */
#include "KVNet/Core/cLEDObject.h"

#include "KVNet/Core/KVControlPayload.h"
#include "KVNet/Core/KVNetSystem.h"
#include "KVNet/Core/cLEDBaseDriver.h"
#include "KVNet/QT/Trace/KVNetReports.h"

// The object has one parameter and is in neither the tick list nor the tock list.
cLEDObject::cLEDObject(const char* name, cLEDBaseDriver* driver)
    : cNetObject(name, 1, false, false)
    , mDriver(driver)
{
}

cLEDObject::~cLEDObject()
{
    Unregister();
}

void cLEDObject::EntrypointMessage(cKVNetMessage& message)
{
    if (message.mMethod != cLEDBaseDriver::M_STATE)
    {
        cNetObject::EntrypointMessage(message);
        return;
    }
    if (!KV_CHECK_CONTROL_PAYLOAD(message, sizeof(UBYTE), GetName()))
    {
        return;
    }
    UBYTE state = message.GetUBYTE(0);
    // A repeated state is not forwarded. For example, receiving 1 twice forwards only the first 1.
    if (state != mState)
    {
        SendToInformList(message, sizeof(UBYTE));
        mState = state;
    }
    if (mDriver != nullptr)
    {
        // The driver is given the state even when it repeats the stored one.
        mDriver->SetLEDState(state);
    }
}

void cLEDObject::UpdateNewObject(UWORD connectionId, KV_NET_DATA_SCALE handle,
                                 KV_NET_DATA_SCALE destinationMethod, KV_NET_DATA_SCALE sourceMethod)
{
    if (sourceMethod != cLEDBaseDriver::M_STATE)
    {
        KV_REPORT_ERROR("Method undefined at this level");
        return;
    }
    // This reuses mControlMessage, whose source is already this object's handle, to send the
    // one-byte stored state to the new link.
    mControlMessage.mConnectionId = connectionId;
    mControlMessage.mDestination = handle;
    mControlMessage.mMethod = destinationMethod;
    mControlMessage.SetLength(sizeof(UBYTE));
    mControlMessage.SetUBYTE(mState, 0);
    PostMessage(mControlMessage);
}
