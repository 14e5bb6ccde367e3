/*
 * Carries a continuous control's value, touched flag, range and external-control flag between a
 * driver and linked net objects. ActionTick reads the driver each tick and sends only changes to
 * the inform lists. Incoming messages set the driver, then forward what the driver stored rather
 * than what arrived. UpdateNewObject gives a newly linked object the current value, touched flag
 * or range. The Post methods build messages addressed to this object, so changes made from other
 * threads reach the driver through EntrypointMessage. With no driver, ticks do nothing and
 * messages are forwarded as they came.
 */
#include "KVNet/Core/cContinuousController.h"

#include "KVNet/Core/KVControlPayload.h"
#include "KVNet/Core/KVNetSystem.h"
#include "KVNet/Core/cContinuousControllerDriver.h"
#include "KVNet/QT/Trace/KVNetReports.h"

namespace
{

// Range payload: lower UWORD at byte 0, upper at 2 and the level-type byte at 4 make 5 bytes. An
// optional value UWORD at byte 5 makes 7.
constexpr UWORD RANGE_LENGTH = 5;
constexpr UWORD RANGE_WITH_VALUE_LENGTH = 7;

} // namespace

cContinuousController::cContinuousController(const char* name, cContinuousControllerDriver* driver,
                                             KV_NET_DATA_SCALE numberOfParameters)
    : cNetObject(name, numberOfParameters, true, false)
    , mDriver(driver)
{
}

cContinuousController::~cContinuousController()
{
    Unregister();
}

void cContinuousController::ActionTick()
{
    if (mDriver == nullptr)
    {
        return;
    }
    UWORD value = mDriver->ReadControllerValue();
    UBYTE touched = mDriver->IsControllerTouched();
    // The first reading only sets the baseline, so the starting value is not sent as a change.
    if (mFirstTick)
    {
        mValue = value;
        mTouched = touched;
        mFirstTick = false;
        return;
    }
    // Value and touched are compared separately, so each change goes out on its own method.
    if (value != mValue)
    {
        mValue = value;
        SendOwnUWORD(cContinuousControllerDriver::M_VALUE, value);
    }
    if (touched != mTouched)
    {
        mTouched = touched;
        SendOwnUBYTE(cContinuousControllerDriver::M_CONTINUOUS_CONTROLLER_TOUCHED, touched);
    }
}

void cContinuousController::EntrypointMessage(cKVNetMessage& message)
{
    switch (message.mMethod)
    {
    case cContinuousControllerDriver::M_VALUE:
        OnValue(message);
        break;
    case cContinuousControllerDriver::M_CONTINUOUS_CONTROLLER_TOUCHED:
        KV_REPORT_ERROR("M_CONTINUOUS_CONTROLLER_TOUCHED - is read only");
        break;
    case cContinuousControllerDriver::M_RANGE:
        OnRange(message);
        break;
    case cContinuousControllerDriver::M_EXTERNAL_CONTROL:
        OnExternalControl(message);
        break;
    default:
        cNetObject::EntrypointMessage(message);
        break;
    }
}

void cContinuousController::OnValue(cKVNetMessage& message)
{
    // A message that fails the payload check is dropped and not forwarded.
    if (!KV_CHECK_CONTROL_PAYLOAD(message, sizeof(UWORD), GetName()))
    {
        return;
    }
    if (mDriver != nullptr)
    {
        UWORD value = message.GetUWORD(0);
        if (ReachesOtherLinks(message))
        {
            // Held as the other links get it (a level control's lower end as off), so that the
            // driver shows what they store; a value told back by the only link stays as it came.
            value = mDriver->MapLowerToOff(value);
        }
        mDriver->SetValue(value);
        // Read back, because what the driver holds may differ from the value given.
        mValue = mDriver->ReadControllerValue();
        // Linked objects get the value as the driver took it, not as it came.
        message.SetUWORD(mValue, 0);
    }
    // Forwarded with a 2-byte payload; with no driver it goes on unchanged.
    SendToInformList(message, sizeof(UWORD));
}

void cContinuousController::OnRange(cKVNetMessage& message)
{
    if (!KV_CHECK_CONTROL_PAYLOAD(message, RANGE_LENGTH, GetName()))
    {
        return;
    }
    UWORD lower = message.GetUWORD(0);
    UWORD upper = message.GetUWORD(2);
    bool levelType = message.GetUBYTE(4) != 0;
    const bool hasValue = message.GetLength() >= RANGE_WITH_VALUE_LENGTH;
    // Example: lower 100 with upper 50 is refused, while equal bounds are kept.
    if (upper < lower)
    {
        KV_REPORT_ERROR("ControllerRangeUpper = %d, is lower than ControllerRangeLower = %d", int(upper),
                        int(lower));
        // Refused: nothing stored, so nothing to tell.
        return;
    }
    if (mDriver != nullptr)
    {
        mDriver->SetRange(lower, upper, levelType);
        // Example: range 0 to 1000, no value byte pair and mValue 1200 give 1000. With 7 bytes,
        // the value at byte 5 is clamped instead.
        UWORD value = hasValue ? message.GetUWORD(5) : mValue;
        if (value > upper)
        {
            value = upper;
        }
        if (value < lower)
        {
            value = lower;
        }
        mDriver->SetValue(value);
        mValue = mDriver->ReadControllerValue();
        // Linked objects get the range and the value as stored: LevelType as 0 or 0xFF, the value
        // clamped into the range and read back.
        const sControllerRange range = mDriver->GetRange();
        message.SetUWORD(range.mLower, 0);
        message.SetUWORD(range.mUpper, 2);
        message.SetUBYTE(range.mLevelType ? 0xFF : 0, 4);
        // Written only when the value came, since a 5-byte forward would cut it off anyway.
        if (hasValue)
        {
            message.SetUWORD(mValue, 5);
        }
    }
    // The range, with the value when one came.
    SendToInformList(message, hasValue ? RANGE_WITH_VALUE_LENGTH : RANGE_LENGTH);
}

void cContinuousController::OnExternalControl(cKVNetMessage& message)
{
    if (!KV_CHECK_CONTROL_PAYLOAD(message, sizeof(UBYTE), GetName()))
    {
        return;
    }
    if (mDriver != nullptr)
    {
        // Any non-zero byte becomes 1.
        const UBYTE flag = message.GetUBYTE(0) != 0 ? 1 : 0;
        mDriver->SetExternalControl(flag);
        // Linked objects get the flag as stored.
        message.SetUBYTE(flag, 0);
    }
    SendToInformList(message, sizeof(UBYTE));
}

void cContinuousController::UpdateNewObject(UWORD connectionId, KV_NET_DATA_SCALE handle,
                                            KV_NET_DATA_SCALE destinationMethod,
                                            KV_NET_DATA_SCALE sourceMethod)
{
    // Addressed to the one new object on its own method, not to the inform list.
    mControlMessage.mConnectionId = connectionId;
    mControlMessage.mDestination = handle;
    mControlMessage.mMethod = destinationMethod;
    switch (sourceMethod)
    {
    case cContinuousControllerDriver::M_VALUE:
        mControlMessage.SetLength(sizeof(UWORD));
        mControlMessage.SetUWORD(mValue, 0);
        break;
    case cContinuousControllerDriver::M_CONTINUOUS_CONTROLLER_TOUCHED:
        mControlMessage.SetLength(sizeof(UBYTE));
        mControlMessage.SetUBYTE(mTouched, 0);
        break;
    case cContinuousControllerDriver::M_RANGE:
    {
        // With no driver, a default range is sent.
        sControllerRange range = mDriver != nullptr ? mDriver->GetRange() : sControllerRange{};
        mControlMessage.SetLength(RANGE_LENGTH);
        mControlMessage.SetUWORD(range.mLower, 0);
        mControlMessage.SetUWORD(range.mUpper, 2);
        mControlMessage.SetUBYTE(range.mLevelType ? 0xFF : 0, 4);
        break;
    }
    default:
        // Other methods, external control among them, are answered by cNetObject, which sends its
        // own reply.
        cNetObject::UpdateNewObject(connectionId, handle, destinationMethod, sourceMethod);
        return;
    }
    PostMessage(mControlMessage);
}

void cContinuousController::SendOwnUWORD(UWORD method, UWORD value)
{
    mControlMessage.mConnectionId = KV_NET_NO_CONNECTION;
    mControlMessage.mDestination = KV_NET_NO_HANDLE;
    mControlMessage.mMethod = method;
    mControlMessage.SetLength(sizeof(UWORD));
    mControlMessage.SetUWORD(value, 0);
    SendToInformList(mControlMessage);
}

void cContinuousController::SendOwnUBYTE(UWORD method, UBYTE value)
{
    mControlMessage.mConnectionId = KV_NET_NO_CONNECTION;
    mControlMessage.mDestination = KV_NET_NO_HANDLE;
    mControlMessage.mMethod = method;
    mControlMessage.SetLength(sizeof(UBYTE));
    mControlMessage.SetUBYTE(value, 0);
    SendToInformList(mControlMessage);
}

cKVNetMessage cContinuousController::MakeMessageToSelf(UWORD method, UWORD length) const
{
    // Post may run on any thread, mControlMessage belongs to the syscall thread.
    cKVNetMessage message(length);
    // Addressed to itself on the local connection, so EntrypointMessage handles it like a linked
    // object's message.
    message.mConnectionId = KV_NET_LOCAL_CONNECTION;
    message.mDestination = mHandle;
    message.mSource = mHandle;
    message.mMethod = method;
    return message;
}

void cContinuousController::PostContinuousControllerValue(UWORD value)
{
    // Clamped against the driver's current range. Example: range 10 to 200 and value 250 are
    // reported and 200 is sent.
    sControllerRange range = mDriver != nullptr ? mDriver->GetRange() : sControllerRange{};
    UWORD v = value;
    if (v > range.mUpper)
    {
        KV_REPORT_ERROR("PostCCValue provided out of range value. Min:%d, Max:%d, Val:%d, \"%s\"",
                        int(range.mLower), int(range.mUpper), int(value), GetName());
        v = range.mUpper;
    }
    if (v < range.mLower)
    {
        KV_REPORT_ERROR("PostCCValue provided out of range value. Min:%d, Max:%d, Val:%d, \"%s\"",
                        int(range.mLower), int(range.mUpper), int(value), GetName());
        v = range.mLower;
    }
    cKVNetMessage message = MakeMessageToSelf(cContinuousControllerDriver::M_VALUE, sizeof(UWORD));
    message.SetUWORD(v, 0);
    PostMessage(message);
}

void cContinuousController::PostContinuousControllerRangeAndValue(UWORD lower, UWORD upper, UWORD value)
{
    UWORD v = value;
    if (v > upper)
    {
        KV_REPORT_ERROR(
            "PostContinuousControllerRangeAndValue provided out of range values. Min:%d, Max:%d, Val:%d",
            int(lower), int(upper), int(value));
        v = upper;
    }
    if (v < lower)
    {
        KV_REPORT_ERROR(
            "PostContinuousControllerRangeAndValue provided out of range values. Min:%d, Max:%d, Val:%d",
            int(lower), int(upper), int(value));
        v = lower;
    }
    // The level type is kept as the driver has it; with no driver it is false.
    bool levelType = mDriver != nullptr && mDriver->IsLevelType();
    cKVNetMessage range = MakeMessageToSelf(cContinuousControllerDriver::M_RANGE, RANGE_WITH_VALUE_LENGTH);
    range.SetUWORD(lower, 0);
    range.SetUWORD(upper, 2);
    range.SetUBYTE(levelType ? 0xFF : 0, 4);
    range.SetUWORD(v, 5);
    PostMessage(range);
    // The range message already carries v; a separate value message follows so v also goes out on
    // the value method.
    cKVNetMessage message = MakeMessageToSelf(cContinuousControllerDriver::M_VALUE, sizeof(UWORD));
    message.SetUWORD(v, 0);
    PostMessage(message);
}
