/*
 * Implements the level meter object. Each of the seven parameter methods is length-checked against
 * PAYLOAD_LENGTHS, handled, and then forwarded cut to that length. OnLevel applies attack, decay
 * and peak-hold ballistics to mMeter and mPeak. ShowValues hands both to the driver whenever they
 * may have changed. The constructor's steps, peak hold and hold count are the starting settings
 * until messages or setters change them.
 */
#include "KVNet/Core/cMeterNet.h"

#include "AES-Standards/KVConversions.h"
#include "KVNet/Core/KVControlPayload.h"
#include "KVNet/Core/cMeterDisplayDriverBase.h"

#include <algorithm>
#include <limits>

namespace
{

// A step equal to one of these makes the meter jump straight to the new level instead of moving by
// the step.
constexpr GAIN ATTACK_AT_ONCE = 32767;
constexpr GAIN DECAY_AT_ONCE = -32767;

// Payload bytes each parameter needs, indexed by parameter.
constexpr UWORD PAYLOAD_LENGTHS[cMeterNet::NUMBER_OF_PARAMETERS] = {3, 4, 2, 2, 1, 1, 1};

// The sum is computed in int and clamped, so meter plus step cannot wrap. A sum above GAIN's
// maximum becomes the maximum.
GAIN ToGain(int value)
{
    return GAIN(
        std::clamp(value, int(std::numeric_limits<GAIN>::min()), int(std::numeric_limits<GAIN>::max())));
}

} // namespace

cMeterNet::cMeterNet(const char* name, cMeterDisplayDriverBase* driver, GAIN attackStep, GAIN decayStep,
                     bool peakHold, UBYTE holdCount)
    : cNetObject(name, NUMBER_OF_PARAMETERS, false, false)
    , mDriver(driver)
    , mAttackStep(attackStep)
    , mDecayStep(decayStep)
    , mPeakHold(peakHold)
    , mHoldCount(holdCount)
{
}

cMeterNet::~cMeterNet()
{
    Unregister();
}

void cMeterNet::EntrypointMessage(cKVNetMessage& message)
{
    // Only methods in M_LEVEL..M_PEAK_HOLD_DISPLAY pass, so method minus M_LEVEL indexes
    // PAYLOAD_LENGTHS within its 7 entries. For example, 4096 needs 3 bytes and 4097 needs 4.
    if (message.mMethod < M_LEVEL || message.mMethod > M_PEAK_HOLD_DISPLAY)
    {
        cNetObject::EntrypointMessage(message);
        return;
    }
    if (!KV_CHECK_CONTROL_PAYLOAD(message, PAYLOAD_LENGTHS[message.mMethod - M_LEVEL], GetName()))
    {
        return;
    }
    switch (message.mMethod)
    {
    case M_LEVEL:
        // The level's two bytes are reinterpreted as a signed GAIN, and the third byte is the
        // reset flag.
        OnLevel(GAIN(message.GetUWORD(0)), message.GetUBYTE(2) != 0);
        break;
    case M_METER_AND_PEAK:
        // Meter and peak are taken as sent, bypassing ballistics. mFirstValue is left as it is, so
        // a first level after this still jumps.
        mMeter = GAIN(message.GetUWORD(0));
        mPeak = GAIN(message.GetUWORD(2));
        ShowValues();
        break;
    case M_ATTACK_STEP:
        // Only the converted gain is stored. The message is rewritten with that gain's code so the
        // links store the same value.
        mAttackStep = ConvertUWORDToGain(message.GetUWORD(0));
        if (mDriver != nullptr)
        {
            mDriver->SetAttackStep(mAttackStep);
        }
        message.SetUWORD(ConvertGainToUWORD(mAttackStep), 0);
        break;
    case M_DECAY_STEP:
        mDecayStep = ConvertUWORDToGain(message.GetUWORD(0));
        if (mDriver != nullptr)
        {
            mDriver->SetDecayStep(mDecayStep);
        }
        message.SetUWORD(ConvertGainToUWORD(mDecayStep), 0);
        break;
    case M_HOLD_COUNT:
        // The new count is used at the next restart of the hold counter; a countdown already
        // running is not changed.
        mHoldCount = message.GetUBYTE(0);
        break;
    case M_PEAK_HOLD:
        mPeakHold = UBYTEToBool(message.GetUBYTE(0));
        message.SetUBYTE(ConvertBoolToUBYTE(mPeakHold), 0);
        break;
    case M_PEAK_HOLD_DISPLAY:
    {
        // The display switch is not stored; it only reaches the driver.
        bool on = UBYTEToBool(message.GetUBYTE(0));
        if (mDriver != nullptr)
        {
            mDriver->SetPeakHoldDisplay(on);
        }
        break;
    }
    default:
        break;
    }
    // The steps and peak hold were written back above as stored (a step's gain code 1 as 0, peak
    // hold as 0 or 1); the other parameters are stored as they came or not at all.
    SendToInformList(message, PAYLOAD_LENGTHS[message.mMethod - M_LEVEL]);
}

void cMeterNet::OnLevel(GAIN level, bool reset)
{
    if (reset || mFirstValue)
    {
        mMeter = level;
        mPeak = level;
        mFirstValue = false;
        ShowValues();
        return;
    }
    // For example, meter -20, level -30 and decay -4 give max(-24, -30) = -24. Meter -30, level
    // -20 and attack 4 give min(-26, -20) = -26. A meter equal to the level stays there.
    if (mMeter >= level)
    {
        mMeter = mDecayStep == DECAY_AT_ONCE ? level : std::max(ToGain(int(mMeter) + int(mDecayStep)), level);
    }
    else
    {
        mMeter =
            mAttackStep == ATTACK_AT_ONCE ? level : std::min(ToGain(int(mMeter) + int(mAttackStep)), level);
    }
    if (!mPeakHold)
    {
        mPeak = mMeter;
    }
    else if (level > mPeak)
    {
        mPeak = level;
        mHoldCounter = mHoldCount;
    }
    else if (mHoldCounter != 0 && --mHoldCounter == 0)
    {
        mPeak = level;
        mHoldCounter = mHoldCount;
    }
    ShowValues();
}

// The driver is always given the meter and peak together.
void cMeterNet::ShowValues()
{
    if (mDriver != nullptr)
    {
        mDriver->MeterValues(mMeter, mPeak);
    }
}
