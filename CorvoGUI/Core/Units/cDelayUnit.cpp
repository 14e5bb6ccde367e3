/*
 * Keeps a two-channel delay, a UWORD time code per channel plus a gang flag, in a non-volatile
 * block, and sends the codes to the device through its driver on later ticks rather than at once.
 * A changed code marks its channel, and ActionTick sends it on the second tick after the last
 * mark, so a quick run of changes costs one send. Ganging copies the left code to the right and,
 * while it is set, forwards every code message to the other channel. Sync takes the device's
 * sample counts without marking them, and CompleteSync sends any channel whose device count
 * differs.
 */
#include "CorvoGUI/Core/Units/cDelayUnit.h"

#include "AES-Standards/KVConversions.h"
#include "CorvoGUI/Core/Units/FieldDomain.h"
#include "CorvoGUI/Core/Units/cDelayDriver.h"
#include "KVNet/QT/Trace/KVNetReports.h"

#include <QDataStream>

namespace
{

// The left code is at 0, the right code at 2 and the gang at 4, which makes 5 bytes of fields.
constexpr size_t kLeftOffset = 0;
constexpr size_t kRightOffset = kLeftOffset + sizeof(UWORD);
constexpr size_t kGangOffset = kRightOffset + sizeof(UWORD);
constexpr size_t kFieldSize = kGangOffset + sizeof(UBYTE);

// Any channel other than LEFT maps to the right code and the right parameter.
size_t CodeOffset(int channel)
{
    return channel == cDelayUnit::LEFT ? kLeftOffset : kRightOffset;
}

KV_NET_DATA_SCALE CodeParameter(int channel)
{
    return channel == cDelayUnit::LEFT ? cDelayUnit::P_LEFT : cDelayUnit::P_RIGHT;
}

} // namespace

cDelayUnit::cDelayUnit(const char* name, cDelayDriver* driver, cNonVolatileStorageManager* storage,
                       bool clear, cSaveObjectRegistry* saves)
    : cAudioObject(name, NUMBER_OF_PARAMETERS, true)
    , cSaveObject(name, saves)
    , mDriver(driver)
    , mBlock(storage, kFieldSize, START_MARKER, END_MARKER)
{
    // With clear set, the stored fields are dropped even when their markers are right, and no
    // reset is reported.
    if (!clear && mBlock.HasValidMarkers())
    {
        // The codes take every value; only the gang can be outside its domain.
        mBlock.Mend<UBYTE>(kGangOffset, nFieldDomains::FLAG, 0, "gang");
        mBlock.ReportMended(GetSaveName());
        return;
    }
    if (!clear)
    {
        mBlock.ReportResetForMarkers(GetSaveName());
    }
    // Resetting marks both channels, so zero delays go to the device on the ticks that follow.
    ResetDefaults();
    mBlock.WriteMarkers();
}

cDelayUnit::~cDelayUnit()
{
    Unregister();
}

UWORD cDelayUnit::GetCode(int channel) const
{
    return mBlock.Load<UWORD>(CodeOffset(channel));
}

bool cDelayUnit::GetGang() const
{
    return mBlock.Load<UBYTE>(kGangOffset) != 0;
}

bool cDelayUnit::IsPending(int channel) const
{
    return mSend[channel == LEFT ? 0 : 1].mPending;
}

void cDelayUnit::SetGangField(bool gang)
{
    mBlock.Store<UBYTE>(kGangOffset, gang ? 1 : 0);
}

void cDelayUnit::Mark(int channel)
{
    sSendState& state = mSend[channel == LEFT ? 0 : 1];
    state.mPending = true;
    // Step 1 means marked but not yet seen by a tick; a new mark on a channel already at step 2
    // puts its send back by one tick.
    state.mStep = 1;
}

bool cDelayUnit::StoreCode(int channel, UWORD code, bool mark)
{
    // An unchanged code is neither stored nor marked; the return value tells callers whether to
    // publish.
    if (code == GetCode(channel))
    {
        return false;
    }
    mBlock.Store<UWORD>(CodeOffset(channel), code);
    if (mark)
    {
        Mark(channel);
    }
    return true;
}

void cDelayUnit::CopyTo(int from, int to)
{
    const UWORD code = GetCode(from);
    // The copy is published even when the target already held the code.
    StoreCode(to, code, true);
    PublishUWORD(CodeParameter(to), code);
}

void cDelayUnit::ResetDefaults()
{
    mBlock.Store<UWORD>(kLeftOffset, 0);
    mBlock.Store<UWORD>(kRightOffset, 0);
    Mark(LEFT);
    Mark(RIGHT);
    SetGangField(false);
}

void cDelayUnit::ActionTick()
{
    for (int channel : {LEFT, RIGHT})
    {
        sSendState& state = mSend[size_t(channel)];
        if (!state.mPending)
        {
            continue;
        }
        // The first tick after a mark only advances the step. For example, a mark made before tick
        // 10 is sent at tick 11, with whatever code is stored by then.
        if (state.mStep < 2)
        {
            state.mStep = 2;
            continue;
        }
        mDriver->SendDelay(channel, GetCode(channel));
        state.mPending = false;
        state.mStep = 0;
    }
}

bool cDelayUnit::PayloadFits(const cKVNetMessage& message, UWORD size) const
{
    if (message.GetLength() < size)
    {
        KV_REPORT_ERROR("%s: parameter 0x%X needs %d bytes, got %d", GetSaveName(), unsigned(message.mMethod),
                        int(size), int(message.GetLength()));
        return false;
    }
    return true;
}

void cDelayUnit::OnCode(cKVNetMessage& message, int channel)
{
    if (!PayloadFits(message, sizeof(UWORD)))
    {
        return;
    }
    // The message is published whether or not the code changed; after that, ganging forwards the
    // same code to the other channel.
    StoreCode(channel, message.GetUWORD(0), true);
    PublishParameter(message, sizeof(UWORD));
    if (GetGang())
    {
        CopyTo(channel, channel == LEFT ? RIGHT : LEFT);
    }
}

void cDelayUnit::EntrypointMessage(cKVNetMessage& message)
{
    switch (message.mMethod)
    {
    case P_LEFT:
        OnCode(message, LEFT);
        return;
    case P_RIGHT:
        OnCode(message, RIGHT);
        return;
    case P_GANG:
    {
        if (!PayloadFits(message, sizeof(UBYTE)))
        {
            return;
        }
        const bool gang = UBYTEToBool(message.GetUBYTE(0));
        SetGangField(gang);
        if (gang)
        {
            // Turning gang on copies left over right; turning it off leaves both codes as they
            // are.
            CopyTo(LEFT, RIGHT);
        }
        // Linked objects get the flag as it was taken.
        message.SetUBYTE(ConvertBoolToUBYTE(gang), 0);
        PublishParameter(message, sizeof(UBYTE));
        return;
    }
    default:
        cAudioObject::EntrypointMessage(message);
        return;
    }
}

void cDelayUnit::UpdateNewObject(UWORD connectionId, KV_NET_DATA_SCALE handle,
                                 KV_NET_DATA_SCALE destinationMethod, KV_NET_DATA_SCALE sourceMethod)
{
    switch (sourceMethod)
    {
    case P_LEFT:
        AnswerUWORD(connectionId, handle, destinationMethod, GetCode(LEFT));
        return;
    case P_RIGHT:
        AnswerUWORD(connectionId, handle, destinationMethod, GetCode(RIGHT));
        return;
    case P_GANG:
        AnswerUBYTE(connectionId, handle, destinationMethod, GetGang() ? 1 : 0);
        return;
    default:
        cAudioObject::UpdateNewObject(connectionId, handle, destinationMethod, sourceMethod);
        return;
    }
}

void cDelayUnit::SaveData(QDataStream* stream)
{
    *stream << qint16(GetCode(LEFT)) << qint16(GetCode(RIGHT)) << qint16(GetGang() ? 1 : 0);
}

bool cDelayUnit::ReadRecord(QDataStream* stream, qint16& left, qint16& right, qint16& gang) const
{
    if (stream != nullptr)
    {
        *stream >> left >> right >> gang;
    }
    if (!RecordReadWhole(stream))
    {
        return false;
    }
    // Only the gang has a domain to check; the two codes are taken as any 16-bit value.
    long long readGang = gang;
    return ReadSavedField(nFieldDomains::FLAG, readGang, "gang");
}

bool cDelayUnit::CheckRecord(QDataStream* stream)
{
    qint16 left = 0;
    qint16 right = 0;
    qint16 gang = 0;
    return ReadRecord(stream, left, right, gang);
}

bool cDelayUnit::RecallData(QDataStream* stream)
{
    qint16 left = 0;
    qint16 right = 0;
    qint16 gang = 0;
    if (!ReadRecord(stream, left, right, gang))
    {
        return false;
    }
    // Each code is stored with a mark and published only when it changed.
    if (StoreCode(LEFT, UWORD(left), true))
    {
        PublishUWORD(P_LEFT, UWORD(left));
    }
    if (StoreCode(RIGHT, UWORD(right), true))
    {
        PublishUWORD(P_RIGHT, UWORD(right));
    }
    const bool readGang = gang != 0;
    if (readGang == GetGang())
    {
        // The gang is already on but the record's codes differ: right follows left, and the gang
        // is published again so linked objects see it.
        if (readGang && left != right)
        {
            CopyTo(LEFT, RIGHT);
            PublishUBYTE(P_GANG, 1);
        }
        return true;
    }
    SetGangField(readGang);
    if (readGang)
    {
        CopyTo(LEFT, RIGHT);
    }
    PublishUBYTE(P_GANG, readGang ? 1 : 0);
    return true;
}

eSyncResult cDelayUnit::SyncData()
{
    ULONG samples[2] = {0, 0};
    if (!mDriver->GetDeviceDelays(samples[0], samples[1]))
    {
        return SYNC_SKIPPED;
    }
    for (int channel : {LEFT, RIGHT})
    {
        // Every 32-bit count is a time whose code lies inside the code domain.
        const UWORD code = ConvertTimeToUWORD(samples[channel] / cDelayDriver::SAMPLE_RATE);
        // The code is stored without a mark because it came from the device, so ActionTick does
        // not send it back.
        if (StoreCode(channel, code, false))
        {
            PublishUWORD(CodeParameter(channel), code);
        }
    }
    // Codes that differ cannot stay ganged, so the gang is cleared and published as 0, rather than
    // one code overwriting the other.
    if (GetCode(LEFT) != GetCode(RIGHT) && GetGang())
    {
        SetGangField(false);
        PublishUBYTE(P_GANG, 0);
    }
    return SYNC_DONE;
}

void cDelayUnit::CompleteSync()
{
    ULONG samples[2] = {0, 0};
    if (!mDriver->GetDeviceDelays(samples[0], samples[1]))
    {
        return;
    }
    for (int channel : {LEFT, RIGHT})
    {
        // The comparison is made in samples, so a code is sent only when its device count differs
        // from the count the code maps to.
        if (cDelayDriver::SamplesFromCode(GetCode(channel)) != samples[channel])
        {
            mDriver->SendDelay(channel, GetCode(channel));
        }
    }
}
