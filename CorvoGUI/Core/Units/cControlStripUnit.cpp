/*
 * Keeps one strip's mute, polarity and gain in an 8-byte non-volatile block and moves them between
 * net messages, the save record, the device and the driver. Incoming parameter messages are
 * checked, normalised, stored, handed to the driver and then published. Recall and sync build a
 * whole sSettings and go through ApplySettings, which publishes each changed field and calls
 * SetAll once. The block offsets come from one layout computed at static initialisation and shared
 * by every strip; only the driver sees DevicePolarity, everything else carries the user's
 * polarity.
 */
#include "CorvoGUI/Core/Units/cControlStripUnit.h"

#include "AES-Standards/KVConversions.h"
#include "CorvoGUI/Core/Units/FieldDomain.h"
#include "CorvoGUI/Core/Units/cControlStripDriver.h"
#include "KVNet/Core/KVControlPayload.h"
#include "KVNet/QT/Trace/KVNetReports.h"

#include <QDataStream>

#include <optional>

namespace
{

// The block's fields after the start marker: u8 mute, u8 polarity, s16 gain.
struct sStripLayout
{
    size_t mMute;
    size_t mPolarity;
    size_t mGain;
    size_t mSize;
};

// Offsets follow the order of the Add calls: mute, then polarity, then gain; mSize is the 4 field
// bytes, around which the block keeps its two marker words.
sStripLayout MakeStripLayout()
{
    cNonVolatileLayout layout;
    sStripLayout fields;
    fields.mMute = layout.Add<UBYTE>();
    fields.mPolarity = layout.Add<UBYTE>();
    fields.mGain = layout.Add<SWORD>();
    fields.mSize = layout.GetSize();
    return fields;
}

const sStripLayout kFields = MakeStripLayout();

} // namespace

cControlStripUnit::cControlStripUnit(const char* name, cNonVolatileStorageManager* storage,
                                     cSaveObjectRegistry* saves, cControlStripDriver* driver,
                                     bool invertPolarity)
    : cAudioObject(name, NUMBER_OF_PARAMETERS, false)
    , cSaveObject(name, saves)
    , mDriver(driver)
    , mInvertPolarity(invertPolarity)
    , mBlock(storage, kFields.mSize, NV_START_MARKER, NV_END_MARKER)
{
    // Wrong markers mean the bytes are not this strip's: every field takes its default and the
    // markers are written, so the next start finds them valid.
    if (!mBlock.HasValidMarkers())
    {
        mBlock.ReportResetForMarkers(GetSaveName());
        ResetDefaults();
        return;
    }
    // With right markers each field is checked on its own, and only a field outside its domain is
    // replaced.
    MendStoredFields();
}

cControlStripUnit::~cControlStripUnit()
{
    Unregister();
}

void cControlStripUnit::EntrypointMessage(cKVNetMessage& message)
{
    switch (message.mMethod)
    {
    case P_MUTE:
        OnMute(message);
        break;
    case P_POLARITY:
        OnPolarity(message);
        break;
    case P_GAIN:
        OnGain(message);
        break;
    // The message is accepted and dropped: nothing is stored or published, and it never reaches
    // the base handler.
    case P_UNUSED:
        break;
    default:
        cAudioObject::EntrypointMessage(message);
        break;
    }
}

void cControlStripUnit::UpdateNewObject(UWORD connectionId, KV_NET_DATA_SCALE handle,
                                        KV_NET_DATA_SCALE destinationMethod, KV_NET_DATA_SCALE sourceMethod)
{
    switch (sourceMethod)
    {
    case P_MUTE:
        AnswerUBYTE(connectionId, handle, destinationMethod, ConvertBoolToUBYTE(GetMute()));
        break;
    case P_POLARITY:
        AnswerUBYTE(connectionId, handle, destinationMethod, ConvertBoolToUBYTE(GetPolarity()));
        break;
    case P_GAIN:
        AnswerUWORD(connectionId, handle, destinationMethod, ConvertGainToUWORD(GetGain()));
        break;
    case P_UNUSED:
        // No stored value stands behind this parameter, so the answer is UWORD 0.
        AnswerUWORD(connectionId, handle, destinationMethod, 0);
        break;
    default:
        cAudioObject::UpdateNewObject(connectionId, handle, destinationMethod, sourceMethod);
        break;
    }
}

void cControlStripUnit::SaveData(QDataStream* stream)
{
    if (stream == nullptr)
    {
        KV_REPORT_ERROR("No stream to save %s to", GetSaveName());
        return;
    }
    // Written as bool, bool, qint16; QDataStream writes a bool as one byte, which ReadRecord reads
    // back as a qint8.
    const sSettings settings = GetSettings();
    *stream << settings.mMute << settings.mPolarity << qint16(settings.mGain);
}

bool cControlStripUnit::ReadRecord(QDataStream* stream, sSettings& settings) const
{
    qint8 mute = 0;
    qint8 polarity = 0;
    qint16 gain = 0;
    if (stream != nullptr)
    {
        *stream >> mute >> polarity >> gain;
    }
    // The gain is widened so the domain check can take it. Fields are checked only after the
    // stream is known to hold all of them, and nothing reaches settings until every check passes.
    long long readGain = gain;
    if (!RecordReadWhole(stream) || !SavedFlagValid(mute, "mute") || !SavedFlagValid(polarity, "polarity") ||
        !ReadSavedField(nFieldDomains::GAIN, readGain, "gain"))
    {
        return false;
    }
    settings.mMute = mute != 0;
    settings.mPolarity = polarity != 0;
    settings.mGain = GAIN(readGain);
    return true;
}

bool cControlStripUnit::CheckRecord(QDataStream* stream)
{
    sSettings settings;
    return ReadRecord(stream, settings);
}

bool cControlStripUnit::RecallData(QDataStream* stream)
{
    sSettings settings;
    if (!ReadRecord(stream, settings))
    {
        return false;
    }
    // This goes through ApplySettings, so only fields that differ are stored and published, and
    // the driver gets a single SetAll.
    ApplySettings(settings);
    return true;
}

eSyncResult cControlStripUnit::SyncData()
{
    sControlStripRecord record;
    if (mDriver == nullptr || !mDriver->GetDeviceRecord(record))
    {
        return SYNC_SKIPPED;
    }
    const sSettings current = GetSettings();
    sSettings settings;
    settings.mMute = FromDevice(nFieldDomains::FLAG, record.mMute, current.mMute, "mute") != 0;
    // The fallback is the device's view of the current polarity, and the result is turned back
    // into the user's polarity; for example, with invertPolarity set, a device polarity of 1
    // becomes a user polarity of 0.
    const bool devicePolarity =
        FromDevice(nFieldDomains::FLAG, record.mPolarity, DevicePolarity(current.mPolarity), "polarity") != 0;
    settings.mPolarity = devicePolarity != mInvertPolarity;
    settings.mGain = GAIN(FromDevice(nFieldDomains::GAIN, record.mGainCode, current.mGain, "gain"));
    // When the device already matches, ApplySettings changes nothing and the driver is not called;
    // CompleteSync then sends only if the device record differs.
    ApplySettings(settings);
    return SYNC_DONE;
}

void cControlStripUnit::CompleteSync()
{
    if (mDriver != nullptr)
    {
        mDriver->SendIfTheDeviceDiffers();
    }
}

bool cControlStripUnit::ApplySettings(const sSettings& settings)
{
    // Each field is compared with the block, not with a cached copy, so a setting equal to the
    // stored one is neither rewritten nor published.
    bool changed = false;
    if (settings.mMute != GetMute())
    {
        StoreFlag(kFields.mMute, settings.mMute);
        PublishUBYTE(P_MUTE, ConvertBoolToUBYTE(settings.mMute));
        changed = true;
    }
    if (settings.mPolarity != GetPolarity())
    {
        StoreFlag(kFields.mPolarity, settings.mPolarity);
        PublishUBYTE(P_POLARITY, ConvertBoolToUBYTE(settings.mPolarity));
        changed = true;
    }
    if (settings.mGain != GetGain())
    {
        mBlock.Store<SWORD>(kFields.mGain, settings.mGain);
        PublishUWORD(P_GAIN, ConvertGainToUWORD(settings.mGain));
        changed = true;
    }
    // The driver gets one SetAll with the whole new state rather than a call per field. For
    // example, a recall that changes only the gain publishes P_GAIN once and still sends mute and
    // polarity.
    if (changed && mDriver != nullptr)
    {
        mDriver->SetAll(settings.mMute, DevicePolarity(settings.mPolarity), settings.mGain);
    }
    return changed;
}

void cControlStripUnit::ResetDefaults()
{
    const sSettings defaults = DefaultSettings();
    StoreFlag(kFields.mMute, defaults.mMute);
    StoreFlag(kFields.mPolarity, defaults.mPolarity);
    mBlock.Store<SWORD>(kFields.mGain, defaults.mGain);
    mBlock.WriteMarkers();
}

cControlStripUnit::sSettings cControlStripUnit::GetSettings() const
{
    sSettings settings;
    settings.mMute = GetMute();
    settings.mPolarity = GetPolarity();
    settings.mGain = GetGain();
    return settings;
}

bool cControlStripUnit::GetMute() const
{
    return mBlock.Load<UBYTE>(kFields.mMute) != 0;
}

bool cControlStripUnit::GetPolarity() const
{
    return mBlock.Load<UBYTE>(kFields.mPolarity) != 0;
}

GAIN cControlStripUnit::GetGain() const
{
    return mBlock.Load<SWORD>(kFields.mGain);
}

void cControlStripUnit::OnMute(cKVNetMessage& message)
{
    const std::optional<bool> mute = ReadFlag(message);
    // A short message or an unchanged value stops here: the driver is not called and nothing is
    // published.
    if (!mute || *mute == GetMute())
    {
        return;
    }
    // Stored first, so the block holds the new value before the driver and the linked objects hear
    // of it.
    StoreFlag(kFields.mMute, *mute);
    if (mDriver != nullptr)
    {
        mDriver->SetMute(*mute);
    }
    PublishParameter(message, sizeof(UBYTE));
}

void cControlStripUnit::OnPolarity(cKVNetMessage& message)
{
    const std::optional<bool> polarity = ReadFlag(message);
    if (!polarity || *polarity == GetPolarity())
    {
        return;
    }
    StoreFlag(kFields.mPolarity, *polarity);
    if (mDriver != nullptr)
    {
        // The driver gets the device's polarity; the block and the linked objects get the user's.
        mDriver->SetPolarity(DevicePolarity(*polarity));
    }
    PublishParameter(message, sizeof(UBYTE));
}

void cControlStripUnit::OnGain(cKVNetMessage& message)
{
    if (!KV_CHECK_CONTROL_PAYLOAD(message, sizeof(UWORD), GetName()))
    {
        return;
    }
    // The gain code is turned into a gain before the compare, so two codes for the same gain count
    // as no change.
    const GAIN gain = ConvertUWORDToGain(message.GetUWORD(0));
    if (gain == GetGain())
    {
        return;
    }
    mBlock.Store<SWORD>(kFields.mGain, gain);
    if (mDriver != nullptr)
    {
        mDriver->SetGain(gain);
    }
    // Linked objects get the gain as it was stored: codes 0 and 1 are both minus infinity, 0.
    message.SetUWORD(ConvertGainToUWORD(gain), 0);
    PublishParameter(message, sizeof(UWORD));
}

std::optional<bool> cControlStripUnit::ReadFlag(cKVNetMessage& message)
{
    if (!KV_CHECK_CONTROL_PAYLOAD(message, sizeof(UBYTE), GetName()))
    {
        return std::nullopt;
    }
    // Any nonzero byte is taken as set; for example, a payload of 2 becomes true and is rewritten
    // as 1.
    const bool value = UBYTEToBool(message.GetUBYTE(0));
    // Linked objects get the flag as it was taken.
    message.SetUBYTE(ConvertBoolToUBYTE(value), 0);
    return value;
}

void cControlStripUnit::StoreFlag(size_t offset, bool value)
{
    mBlock.Store<UBYTE>(offset, ConvertBoolToUBYTE(value));
}

void cControlStripUnit::MendStoredFields()
{
    const sSettings defaults = DefaultSettings();
    // Each field is mended against its domain, with its default as the replacement; ReportMended
    // then gives, in one notification, whatever was replaced.
    mBlock.Mend<UBYTE>(kFields.mMute, nFieldDomains::FLAG, ConvertBoolToUBYTE(defaults.mMute), "mute");
    mBlock.Mend<UBYTE>(kFields.mPolarity, nFieldDomains::FLAG, ConvertBoolToUBYTE(defaults.mPolarity),
                       "polarity");
    mBlock.Mend<SWORD>(kFields.mGain, nFieldDomains::GAIN, defaults.mGain, "gain");
    mBlock.ReportMended(GetSaveName());
}
