/*
 * Keeps a cached 16-bit control value shared between QML and the framework controller linked to
 * it. QML writes arrive through setValue or setNetworkValue, and the controller's values and
 * deltas through SetValue and ApplyDelta. Every change ends in StoreAndAnnounce, which stores the
 * atomic value and emits the int, float and property signals. The controller reads the cache back
 * through ReadControllerValue, which ApplyDelta also uses to check whether a step moved anything.
 */
#include "QtGUIComponents/KVNetDrivers/SignalSlotDrivers/cQtSignalSlotContinuousControllerDriver.h"

#include "KVNet/QT/Trace/KVNetReports.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// The minimum share of a large range that a delta of m units (m >= 3) moves.
double MinimumFractionForDelta(int m)
{
    // Deltas of 3 to 12 units use this table; larger ones fall through to the linear formula
    // below.
    switch (m)
    {
    case 3:
        return 0.0001;
    case 4:
        return 0.00033;
    case 5:
        return 0.001;
    case 6:
        return 0.0033;
    case 7:
        return 0.01;
    case 8:
        return 0.02;
    case 9:
    case 10:
        return 0.04;
    case 11:
    case 12:
        return 0.06;
    default:
        break;
    }
    // Computed without wrapping, so that faster turning never moves less.
    const double accelerated = (m - 12) * 0.007 + 0.06;
    // Example: m = 20 gives 8 * 0.007 + 0.06 = 0.116, and m = 30 gives 0.186 + 4 * 0.01 = 0.226.
    // At m = 26 both branches give 0.158, so the share keeps rising across the join.
    return m <= 26 ? accelerated : (m - 26) * 0.01 + accelerated;
}

} // namespace

cQtSignalSlotContinuousControllerDriver::cQtSignalSlotContinuousControllerDriver(QObject* parent,
                                                                                 const char* name, UWORD min,
                                                                                 UWORD max, UBYTE levelType,
                                                                                 UBYTE readPeriod)
    : QObject(parent)
    , cContinuousControllerWithDeltaDriver(nullptr, min, max, levelType != 0, false)
    , mValue(min)
    , mReadPeriod(readPeriod)
{
    // The base was given no name, so attaching happens here, once this object's members are set
    // up. A null name leaves the driver detached until netObjectName is set.
    if (name != nullptr)
    {
        setNetObjectName(QString::fromLocal8Bit(name));
    }
}

cQtSignalSlotContinuousControllerDriver::cQtSignalSlotContinuousControllerDriver(const char* name, UWORD min,
                                                                                 UWORD max, UBYTE levelType,
                                                                                 UBYTE readPeriod,
                                                                                 QObject* parent)
    : cQtSignalSlotContinuousControllerDriver(parent, name, min, max, levelType, readPeriod)
{
}

cQtSignalSlotContinuousControllerDriver::~cQtSignalSlotContinuousControllerDriver()
{
    DestroyAudioObject();
}

QString cQtSignalSlotContinuousControllerDriver::netObjectName() const
{
    return nQtDriverAttachment::NetObjectName(*this);
}

bool cQtSignalSlotContinuousControllerDriver::setNetObjectName(const QString& name)
{
    const bool attached = nQtDriverAttachment::AttachByName(
        *this, name, [this](const char* localName) { return AttachControlObject(localName); });
    // Emits only when attaching succeeds, so a rejected or empty name sends no change notification
    // to QML.
    if (attached)
    {
        emit NetObjectNameChanged();
    }
    return attached;
}

void cQtSignalSlotContinuousControllerDriver::DetachNetObject()
{
    if (nQtDriverAttachment::Detach(*this))
    {
        emit NetObjectNameChanged();
    }
}

const char* cQtSignalSlotContinuousControllerDriver::GetNetObjectName() const
{
    return GetAudioObject() != nullptr ? GetAudioObjectName() : nullptr;
}

float cQtSignalSlotContinuousControllerDriver::value() const
{
    return ValueToFraction(GetCachedValue());
}

void cQtSignalSlotContinuousControllerDriver::setRange(UWORD Min, UWORD Max, bool LevelType)
{
    SetRange(Min, Max, LevelType);
    emit rangeChanged();
}

float cQtSignalSlotContinuousControllerDriver::valueFromNetworkValue(int NetworkValue) const
{
    // Out-of-range input is clamped first: -5 reads as the fraction of 0, and 70000 as the
    // fraction of 65535.
    return ValueToFraction(UWORD(qBound(0, NetworkValue, 0xFFFF)));
}

void cQtSignalSlotContinuousControllerDriver::SetRange(UWORD lower, UWORD upper, bool levelType)
{
    cContinuousControllerWithDeltaDriver::SetRange(lower, upper, levelType);
    emit rangeChanged();
}

void cQtSignalSlotContinuousControllerDriver::setValue(float Value)
{
    if (!std::isfinite(Value))
    {
        // NaN would read as the fraction 0: on a level fader the "off" value, sent as minus infinity.
        KV_REPORT_ERROR("Fraction %g refused for \"%s\"", double(Value), qPrintable(netObjectName()));
        return;
    }
    const UWORD value = FractionToValue(Value);
    // Only a real change is stored, so writing back the value QML just read emits nothing.
    if (value != GetCachedValue())
    {
        StoreAndAnnounce(value);
    }
}

void cQtSignalSlotContinuousControllerDriver::setNetworkValue(int Value)
{
    // Example with LevelType and range 100..200: 50 clamps to 100, which is then held as 0, the
    // "off" value.
    const UWORD value = MapLowerToOff(ClampToRange(Value));
    if (value != GetCachedValue())
    {
        StoreAndAnnounce(value);
    }
}

UWORD cQtSignalSlotContinuousControllerDriver::ReadControllerValue()
{
    const UWORD value = GetCachedValue();
    // ControllerValueRead carries the raw cached value, before the lower end is mapped to "off".
    if (mReadPeriod.Poll())
    {
        emit ControllerValueRead(value);
    }
    return MapLowerToOff(value);
}

void cQtSignalSlotContinuousControllerDriver::SetValue(UWORD value)
{
    // Unlike setValue, a value from a link is stored and announced even when it equals the cache.
    StoreAndAnnounce(value);
}

void cQtSignalSlotContinuousControllerDriver::StoreAndAnnounce(UWORD value)
{
    mValue.store(value, std::memory_order_relaxed);
    emit ValueChanged(int(value));
    emit ValueChanged(ValueToFraction(value));
    emit ValuePropertyChanged();
}

int cQtSignalSlotContinuousControllerDriver::StepsForDelta(int delta, int span)
{
    if (span < SMALL_RANGE_LIMIT)
    {
        // Example: span 10 gives min(13, 10) = 10 units per step. A delta of 7 leaves a remainder
        // of 7 and no step; a following delta of 5 makes 12, which is one step with 2 carried
        // over.
        const int unitsPerStep = std::min(SMALL_RANGE_LIMIT / span, MAX_UNITS_PER_STEP);
        const int units = mDeltaRemainder + delta;
        if (units >= unitsPerStep)
        {
            mDeltaRemainder = units % unitsPerStep;
            return units / unitsPerStep;
        }
        if (units <= -unitsPerStep)
        {
            // The remainder keeps the sign of the units, but the returned count is positive either
            // way. ApplyDelta takes the direction from the delta's own sign.
            mDeltaRemainder = -((-units) % unitsPerStep);
            return (-units) / unitsPerStep;
        }
        mDeltaRemainder = units;
        return -1;
    }
    const int units = std::abs(delta);
    if (units <= 2)
    {
        return units;
    }
    // Example: span 1000 with a delta of 20 gives max(0.02, 0.116), which rounds to 116 steps. A
    // delta of 5 gives max(0.005, 0.001), which is 5 steps.
    const double share = std::max(double(units) / span, MinimumFractionForDelta(units));
    const double steps = share * span + 0.5;
    // Capped at the span, so even a huge delta crosses the range at most once.
    return steps >= span ? span : int(steps);
}

void cQtSignalSlotContinuousControllerDriver::ApplyDelta(UWORD delta)
{
    const sControllerRange range = GetRange();
    // The word is read as signed, so 0xFFFF means -1 unit.
    const int units = SWORD(delta);
    // A zero span is also rejected here so that StepsForDelta never divides by it.
    if (range.mSpan == 0 || units == 0)
    {
        return;
    }
    const int steps = StepsForDelta(units, range.mSpan);
    if (steps < 0)
    {
        return;
    }
    const UWORD read = ReadControllerValue();
    // From inside the range: an "off" 0 steps from the lower end.
    const int from = ClampToRange(read);
    const int lower = range.mLower;
    const int upper = range.mUpper;
    // Held as the controller sends it on its next tick: a LevelType lower end as off.
    const auto step = [this](int to) { StoreAndAnnounce(MapLowerToOff(UWORD(to))); };
    if (units < 0)
    {
        step(std::max(lower, from - steps));
        // If the step left the read value unchanged, one unit is forced unless the value already
        // sits at that end. This happens, for example, when span 1000 with a delta of 3 gives 0.1
        // + 0.5, which truncates to 0.
        if (ReadControllerValue() == read && from > lower)
        {
            step(from - 1);
        }
    }
    else
    {
        step(std::min(from + steps, upper));
        if (ReadControllerValue() == read && from < upper)
        {
            step(from + 1);
        }
    }
}
