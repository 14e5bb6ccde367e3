/*
 * Keeps a high- or low-pass filter's frequency code, slope type, bypass flag and designed biquad
 * words in one NV block, and turns every change into designed sections handed to the driver.
 * Messages, recall and sync each check a new value and store it through the Set*Field helpers.
 * When frequency or slope moved they call DesignAllSections, and then SendAllSections, which reads
 * the words back out of the block. The getters load from the block, so it is the only copy of the
 * state and designing must come before sending. The sPassFilterKind supplies the NV markers, the
 * designer functions and the direction the Bessel frequencies shift.
 */
#include "CorvoGUI/Core/Units/cPassFilterUnit.h"

#include "AES-Standards/KVConversions.h"
#include "CorvoGUI/Core/Biquad/BiquadDesign.h"
#include "CorvoGUI/Core/Biquad/BiquadDeviceWord.h"
#include "CorvoGUI/Core/Units/FieldDomain.h"
#include "CorvoGUI/Core/Units/PEQTypes.h"
#include "CorvoGUI/Core/Units/cPassFilterDriver.h"
#include "KVNet/QT/Trace/KVNetReports.h"

#include <QDataStream>

namespace
{

// Per-section Q values and Bessel frequency factors used by CalculateCoeffs: the 24 dB slope
// chains two second-order sections with different Qs, and the 18 dB slopes put a first-order
// section before a second-order one.
constexpr double kButterworthQ = 0.707106781187;
constexpr double kButterworth18Q = 1.0;
constexpr double kButterworth24FirstQ = 0.541196100146;
constexpr double kButterworth24SecondQ = 1.306562964876;
constexpr double kBesselFirstOrderFactor = 1.32267579991;
constexpr double kBesselSecondOrderFactor = 1.44761713315;
constexpr double kBesselSecondOrderQ = 0.691046625825;

// Byte layout of the block's payload, each field packed right after the one before: with a 2-byte
// UWORD, 4-byte ULONG and 1-byte UBYTE the slope sits at 2, bypass at 6 and the section words
// start at 7.
constexpr size_t kFrequencyOffset = 0;
constexpr size_t kSlopeOffset = kFrequencyOffset + sizeof(UWORD);
constexpr size_t kBypassOffset = kSlopeOffset + sizeof(ULONG);
constexpr size_t kWordsOffset = kBypassOffset + sizeof(UBYTE);
// One section's words: with five 4-byte coefficients this is 20, so section 1's coefficient k sits
// at 7 + 20 + 4k and a two-section block holds 47 payload bytes.
constexpr size_t kSectionSize = BIQUAD_COEFFICIENTS * sizeof(SLONG);

// Caps the requested section count at MAX_SECTIONS and reports the cut; for example, 3 asked gives
// 2 used. The result sizes the block, so it must be settled before mBlock is built.
UBYTE LimitSections(UBYTE sections, const char* name)
{
    if (sections > cPassFilterUnit::MAX_SECTIONS)
    {
        KV_REPORT_ERROR("%s: %d sections asked, %d used", name != nullptr ? name : "", int(sections),
                        int(cPassFilterUnit::MAX_SECTIONS));
        return cPassFilterUnit::MAX_SECTIONS;
    }
    return sections;
}

} // namespace

// mBlock's size uses mSections, which works only because mSections is declared before mBlock and
// so is initialized first. mKind stores a reference, so the kind object passed in must outlive the
// unit.
cPassFilterUnit::cPassFilterUnit(const char* name, cPassFilterDriver* driver,
                                 cNonVolatileStorageManager* storage, cSaveObjectRegistry* saves,
                                 UBYTE sections, double samplePeriod, double sampleRate,
                                 const sPassFilterKind& kind)
    : cAudioObject(name, NUMBER_OF_PARAMETERS, false)
    , cSaveObject(name, saves)
    , mDriver(driver)
    , mKind(kind)
    , mSections(LimitSections(sections, name))
    , mSamplePeriod(samplePeriod)
    , mSampleRate(sampleRate)
    , mBlock(storage, kWordsOffset + kSectionSize * mSections, kind.mStartMarker, kind.mEndMarker)
{
    // With matching markers the stored settings are kept and each field is mended on its own; with
    // wrong markers the whole block is replaced by the defaults.
    if (mBlock.HasValidMarkers())
    {
        // The frequency takes every code; the slope type and the bypass flag can be outside.
        mBlock.Mend<ULONG>(kSlopeOffset, nFieldDomains::SLOPE_TYPE, DEFAULT_SLOPE, "slope type");
        // A slope this filter does not offer, which the earlier version took: the default slope.
        if (!OffersSlope(GetSlopeType()))
        {
            // Runs after the domain mend, so an out-of-range slope is already the default here;
            // this catches a known slope the section count does not allow, such as an 18 dB slope
            // on a one-section unit.
            mBlock.MendReadAs<ULONG>(
                kSlopeOffset, DEFAULT_SLOPE, "slope type",
                nFieldDomains::ValueText(nFieldDomains::SLOPE_TYPE, DEFAULT_SLOPE, DEFAULT_SLOPE_SHOWN_AS));
        }
        mBlock.Mend<UBYTE>(kBypassOffset, nFieldDomains::FLAG, DEFAULT_BYPASS ? 1 : 0, "bypass");
        mBlock.ReportMended(GetSaveName());
        // The words are derived from the settings: designed again rather than trusted.
        DesignAllSections();
        // The driver's bypass is set before the sections go out, the same order ResetDefaults
        // uses.
        mDriver->SetBypass(GetBypass());
        SendAllSections();
        return;
    }
    mBlock.ReportResetForMarkers(GetSaveName());
    // ResetDefaults stores the fields, designs and sends; the markers are written only after that,
    // once the block holds the defaults.
    ResetDefaults();
    mBlock.WriteMarkers();
}

bool cPassFilterUnit::OffersSlope(ULONG type) const
{
    // 12 dB Butterworth is accepted with any section count, even zero; any other slope needs at
    // least two sections and must lie in SLOPE_TYPE.
    return type == nPEQ::HPF_BUTTERWORTH_12_DB ||
           (mSections >= 2 && nFieldDomains::SLOPE_TYPE.Contains(type));
}

cPassFilterUnit::~cPassFilterUnit()
{
    Unregister();
}

bool cPassFilterUnit::GetBypass() const
{
    return mBlock.Load<UBYTE>(kBypassOffset) != 0;
}

UWORD cPassFilterUnit::GetFrequencyCode() const
{
    return mBlock.Load<UWORD>(kFrequencyOffset);
}

ULONG cPassFilterUnit::GetSlopeType() const
{
    return mBlock.Load<ULONG>(kSlopeOffset);
}

tBiquadWords cPassFilterUnit::GetSectionWords(UBYTE section) const
{
    tBiquadWords words{};
    // An out-of-range section gives all-zero words instead of reading past the section area of the
    // block.
    if (section >= mSections)
    {
        return words;
    }
    for (int k = 0; k < BIQUAD_COEFFICIENTS; ++k)
    {
        words[size_t(k)] =
            mBlock.Load<SLONG>(kWordsOffset + kSectionSize * section + sizeof(SLONG) * size_t(k));
    }
    return words;
}

void cPassFilterUnit::SetBypassField(bool bypass)
{
    mBlock.Store<UBYTE>(kBypassOffset, bypass ? 1 : 0);
}

void cPassFilterUnit::SetFrequencyField(UWORD code)
{
    mBlock.Store<UWORD>(kFrequencyOffset, code);
}

void cPassFilterUnit::SetSlopeField(ULONG type)
{
    mBlock.Store<ULONG>(kSlopeOffset, type);
}

// No bound check here; the callers in this file pass only sections below mSections.
void cPassFilterUnit::SetSectionWords(UBYTE section, const tBiquadWords& words)
{
    for (int k = 0; k < BIQUAD_COEFFICIENTS; ++k)
    {
        mBlock.Store<SLONG>(kWordsOffset + kSectionSize * section + sizeof(SLONG) * size_t(k),
                            words[size_t(k)]);
    }
}

// Order matters: the fields go first so DesignAllSections reads the defaults from the block, then
// the driver's bypass is set, then the sends read the newly designed words.
void cPassFilterUnit::ResetDefaults()
{
    SetFrequencyField(DEFAULT_FREQUENCY_CODE);
    SetSlopeField(DEFAULT_SLOPE);
    SetBypassField(DEFAULT_BYPASS);
    DesignAllSections();
    mDriver->SetBypass(DEFAULT_BYPASS);
    SendAllSections();
}

bool cPassFilterUnit::DesignSecondOrder(double q, double f, sBiquadCoefficients& c) const
{
    // LimitDesignFrequency caps the frequency against the sample rate before the kind's designer
    // runs, so a high code still gets a design; the designer's return value is the success flag.
    const double limited = LimitDesignFrequency(f, mSampleRate);
    return mKind.mSecondOrder(q, limited, SCALE, mSamplePeriod, mSampleRate, c.mB0, c.mB1, c.mB2, c.mA1,
                              c.mA2);
}

bool cPassFilterUnit::DesignFirstOrder(double f, sBiquadCoefficients& c) const
{
    const double limited = LimitDesignFrequency(f, mSampleRate);
    return mKind.mFirstOrder(limited, SCALE, mSamplePeriod, mSampleRate, c.mB0, c.mB1, c.mB2, c.mA1, c.mA2);
}

bool cPassFilterUnit::CalculateCoeffs(UBYTE section, double& b0, double& b1, double& b2, double& a1,
                                      double& a2) const
{
    // The outputs are assigned only at the end, after a design succeeded, so a failing call leaves
    // b0 through a2 as the caller had them.
    const double f = ConvertUWORDToFrequency(GetFrequencyCode());
    const ULONG type = GetSlopeType();
    if (!nFieldDomains::SLOPE_TYPE.Contains(type))
    {
        KV_REPORT_ERROR("Unknown filter type! %d", int(type));
        return false;
    }
    // At most two sections are designed; the constructor caps mSections at MAX_SECTIONS, so only a
    // direct caller can reach this branch.
    if (section > 1)
    {
        KV_REPORT_ERROR("Unhandled %s Biquad: %d,  Type: %d", mKind.mKindName, int(section), int(type));
        return false;
    }
    // Both Bessel frequencies are computed up front whatever the type. At f = 1000 Hz a dividing
    // (high-pass) kind designs at 1000/1.3227 ≈ 756 Hz and 1000/1.4476 ≈ 691 Hz; a multiplying
    // kind designs at about 1323 Hz and 1448 Hz.
    const double besselFirst =
        mKind.mBesselDivides ? f / kBesselFirstOrderFactor : f * kBesselFirstOrderFactor;
    const double besselSecond =
        mKind.mBesselDivides ? f / kBesselSecondOrderFactor : f * kBesselSecondOrderFactor;

    sBiquadCoefficients c;
    bool designed = false;
    switch (type)
    {
    case nPEQ::HPF_BUTTERWORTH_12_DB:
        if (section == 0)
        {
            designed = DesignSecondOrder(kButterworthQ, f, c);
        }
        else
        {
            // The second section of a 12 dB slope gets a bell at 0 dB gain instead of a second
            // cut, so the slope comes from section 0 alone; this bell is designed directly, not
            // through the kind's designers.
            const double gain = 0.0;
            const double limited = LimitDesignFrequency(f, mSampleRate);
            designed = BiquadBell(gain, limited, kButterworthQ, SCALE, mSamplePeriod, c.mB0, c.mB1, c.mB2,
                                  c.mA1, c.mA2);
        }
        break;
    case nPEQ::HPF_BUTTERWORTH_18_DB:
        // Section 0 is the first-order part at f and section 1 the second-order part with Q 1.0,
        // three poles in all.
        designed = section == 0 ? DesignFirstOrder(f, c) : DesignSecondOrder(kButterworth18Q, f, c);
        break;
    case nPEQ::HPF_BUTTERWORTH_24_DB:
        designed = DesignSecondOrder(section == 0 ? kButterworth24FirstQ : kButterworth24SecondQ, f, c);
        break;
    case nPEQ::HPF_BESSEL_18_DB:
        designed = section == 0 ? DesignFirstOrder(besselFirst, c)
                                : DesignSecondOrder(kBesselSecondOrderQ, besselSecond, c);
        break;
    // A type inside SLOPE_TYPE but not listed above leaves designed false, so the call fails.
    default:
        break;
    }
    if (!designed)
    {
        return false;
    }
    b0 = c.mB0;
    b1 = c.mB1;
    b2 = c.mB2;
    a1 = c.mA1;
    a2 = c.mA2;
    return true;
}

void cPassFilterUnit::DesignAllSections()
{
    // Each section is designed and stored on its own: one that fails keeps the words already in
    // the block, and the others still get new ones.
    for (UBYTE section = 0; section < mSections; ++section)
    {
        sBiquadCoefficients c;
        if (CalculateCoeffs(section, c.mB0, c.mB1, c.mB2, c.mA1, c.mA2))
        {
            SetSectionWords(section, BiquadWordsFromCoefficients(c, BIQUAD_WORD_FACTOR));
        }
        else
        {
            KV_REPORT_ERROR("%s: section %d keeps its last coefficients", GetSaveName(), int(section));
        }
    }
}

void cPassFilterUnit::SendAllSections()
{
    for (UBYTE section = 0; section < mSections; ++section)
    {
        // Each section is sent with the current frequency code and slope type next to its words,
        // all read from the block at send time.
        mDriver->SendSection(section, GetSectionWords(section), GetFrequencyCode(), GetSlopeType());
    }
}

bool cPassFilterUnit::PayloadFits(const cKVNetMessage& message, UWORD size) const
{
    // Only a payload that is too short is refused; extra bytes are ignored.
    if (message.GetLength() < size)
    {
        KV_REPORT_ERROR("%s: parameter 0x%X needs %d bytes, got %d", GetSaveName(), unsigned(message.mMethod),
                        int(size), int(message.GetLength()));
        return false;
    }
    return true;
}

void cPassFilterUnit::EntrypointMessage(cKVNetMessage& message)
{
    switch (message.mMethod)
    {
    // The value goes through UBYTEToBool and takes effect only when it differs from the stored
    // flag, so a repeated message neither resends nor republishes.
    case P_BYPASS:
    {
        if (!PayloadFits(message, sizeof(UBYTE)))
        {
            return;
        }
        const bool bypass = UBYTEToBool(message.GetUBYTE(0));
        if (bypass != GetBypass())
        {
            SetBypassField(bypass);
            mDriver->SetBypass(bypass);
            SendAllSections();
            // Linked objects get the flag as it was taken.
            message.SetUBYTE(ConvertBoolToUBYTE(bypass), 0);
            PublishParameter(message, sizeof(UBYTE));
        }
        return;
    }
    case P_FREQUENCY:
    {
        if (!PayloadFits(message, sizeof(UWORD)))
        {
            return;
        }
        const UWORD code = message.GetUWORD(0);
        // Any code is stored as it comes, because every code is a valid field value; a change
        // redesigns and resends every section.
        if (code != GetFrequencyCode())
        {
            SetFrequencyField(code);
            DesignAllSections();
            SendAllSections();
        }
        return;
    }
    case P_SLOPE:
    {
        if (!PayloadFits(message, sizeof(UBYTE)))
        {
            return;
        }
        // The slope arrives as one byte and is widened to ULONG. It must pass the domain check and
        // then OffersSlope, and each refusal is reported and leaves the unit unchanged.
        const ULONG type = message.GetUBYTE(0);
        if (!nFieldDomains::SLOPE_TYPE.Contains(type))
        {
            KV_REPORT_ERROR("%s: unknown slope type %d refused", GetSaveName(), int(type));
            return;
        }
        if (!OffersSlope(type))
        {
            KV_REPORT_ERROR("%s: slope type %d refused: this filter offers only 12dB Butterworth",
                            GetSaveName(), int(type));
            return;
        }
        if (type != GetSlopeType())
        {
            SetSlopeField(type);
            DesignAllSections();
            SendAllSections();
        }
        return;
    }
    default:
        cAudioObject::EntrypointMessage(message);
        return;
    }
}

void cPassFilterUnit::UpdateNewObject(UWORD connectionId, KV_NET_DATA_SCALE handle,
                                      KV_NET_DATA_SCALE destinationMethod, KV_NET_DATA_SCALE sourceMethod)
{
    // Answers a new link with the stored value of the requested parameter; the slope goes out as a
    // UBYTE, the width P_SLOPE messages carry.
    switch (sourceMethod)
    {
    case P_BYPASS:
        AnswerUBYTE(connectionId, handle, destinationMethod, GetBypass() ? 1 : 0);
        return;
    case P_FREQUENCY:
        AnswerUWORD(connectionId, handle, destinationMethod, GetFrequencyCode());
        return;
    case P_SLOPE:
        AnswerUBYTE(connectionId, handle, destinationMethod, UBYTE(GetSlopeType()));
        return;
    default:
        cAudioObject::UpdateNewObject(connectionId, handle, destinationMethod, sourceMethod);
        return;
    }
}

// Field order and widths must match ReadRecord: qint16, qint32, then the bool, which QDataStream
// writes as one byte.
void cPassFilterUnit::SaveData(QDataStream* stream)
{
    *stream << qint16(GetFrequencyCode()) << qint32(GetSlopeType()) << GetBypass();
}

bool cPassFilterUnit::ReadRecord(QDataStream* stream, sRecord& record) const
{
    qint16 frequency = 0;
    qint32 type = 0;
    // bypass is read as qint8 to match QDataStream's one-byte bool; with a null stream nothing is
    // read and the zeros go on to the checks below.
    qint8 bypass = 0;
    if (stream != nullptr)
    {
        *stream >> frequency >> type >> bypass;
    }
    // Widened to long long for ReadSavedField. The domain check runs before the OffersSlope step,
    // so an unknown slope fails the record while a known but unoffered one is only replaced.
    long long slopeType = type;
    if (!RecordReadWhole(stream) || !SavedFlagValid(bypass, "bypass") ||
        !ReadSavedField(nFieldDomains::SLOPE_TYPE, slopeType, "slope type"))
    {
        return false;
    }
    // A slope this filter does not offer, which the earlier version took: the default slope.
    if (!OffersSlope(ULONG(slopeType)))
    {
        NoteReadAs(
            "slope type", slopeType,
            nFieldDomains::ValueText(nFieldDomains::SLOPE_TYPE, DEFAULT_SLOPE, DEFAULT_SLOPE_SHOWN_AS));
        slopeType = DEFAULT_SLOPE;
    }
    record.mFrequencyCode = UWORD(frequency);
    record.mSlopeType = ULONG(slopeType);
    record.mBypass = bypass != 0;
    return true;
}

bool cPassFilterUnit::CheckRecord(QDataStream* stream)
{
    sRecord record;
    // Parses and checks the record without changing the unit.
    return ReadRecord(stream, record);
}

bool cPassFilterUnit::RecallData(QDataStream* stream)
{
    sRecord record;
    if (!ReadRecord(stream, record))
    {
        return false;
    }
    // Apply stores only the values that changed, redesigns only for a frequency or slope change,
    // and publishes what changed.
    Apply(record.mFrequencyCode, record.mSlopeType, record.mBypass);
    return true;
}

eSyncResult cPassFilterUnit::SyncData()
{
    // A unit with no sections takes nothing from the device and counts as done.
    if (mSections == 0)
    {
        return SYNC_DONE;
    }
    sFilter record;
    if (!mDriver->GetSyncData(record))
    {
        return SYNC_SKIPPED;
    }
    // Every field the unit takes is one the program writes and the window shows: the frequency (any
    // code), the slope type and the bypass flag.
    ULONG slopeType = record.mFilterType;
    if (!nFieldDomains::SLOPE_TYPE.Contains(slopeType))
    {
        KV_REPORT_ERROR("%s: unknown slope type %lu refused", GetSaveName(),
                        static_cast<unsigned long>(slopeType));
        // An unknown device slope falls back to the unit's own, so the record's frequency and
        // bypass are still taken.
        slopeType = GetSlopeType();
    }
    else if (slopeType != GetSlopeType() && !OffersSlope(slopeType))
    {
        KV_REPORT_ERROR(
            "%s: slope type %lu from the device refused: this filter offers only 12dB Butterworth",
            GetSaveName(), static_cast<unsigned long>(slopeType));
        slopeType = GetSlopeType();
    }
    // FromDevice checks the device's bypass against FLAG, with the current flag as its fallback;
    // the frequency code is taken as the device holds it.
    const bool bypass = FromDevice(nFieldDomains::FLAG, record.mBypass, GetBypass() ? 1 : 0, "bypass") != 0;
    Apply(record.mFrequencyCode, slopeType, bypass);
    return SYNC_DONE;
}

void cPassFilterUnit::CompleteSync()
{
    // sent is the record the driver builds for the current frequency and slope; a section is
    // resent when either side's device record differs from it.
    const sFilter sent = mDriver->SentRecord(GetFrequencyCode(), GetSlopeType());
    for (UBYTE section = 0; section < mSections; ++section)
    {
        bool differs = false;
        for (UBYTE side = 0; side < 2; ++side)
        {
            sFilter record;
            if (!mDriver->GetDeviceRecord(section, side, record))
            {
                // A missing device record ends the whole pass and leaves later sections unchecked;
                // sections already resent stay sent.
                return;
            }
            differs = differs || !(record == sent);
        }
        if (differs)
        {
            mDriver->SendSection(section, GetSectionWords(section), GetFrequencyCode(), GetSlopeType());
        }
    }
}

void cPassFilterUnit::Apply(UWORD frequencyCode, ULONG slopeType, bool bypass)
{
    bool changed = false;
    // Frequency and slope are stored and published together, so a change in either redesigns all
    // sections once. Example: a recall that differs only in bypass sets the driver's bypass,
    // publishes P_BYPASS and sends once, with no redesign.
    if (frequencyCode != GetFrequencyCode() || slopeType != GetSlopeType())
    {
        SetFrequencyField(frequencyCode);
        SetSlopeField(slopeType);
        DesignAllSections();
        PublishUWORD(P_FREQUENCY, frequencyCode);
        PublishUBYTE(P_SLOPE, UBYTE(slopeType));
        changed = true;
    }
    if (bypass != GetBypass())
    {
        SetBypassField(bypass);
        mDriver->SetBypass(bypass);
        PublishUBYTE(P_BYPASS, bypass ? 1 : 0);
        changed = true;
    }
    if (changed)
    {
        // One send covers both kinds of change, made after the redesign and the bypass are both in
        // place.
        SendAllSections();
    }
}
