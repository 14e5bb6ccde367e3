/*
 * Keeps a parametric EQ of up to MAX_BANDS bands in a non-volatile block and turns each band's
 * stored settings into biquad coefficient words for the device. The block holds a unit bypass
 * flag, then one array per band field (frequency, width, gain, type, option, band bypass), then
 * the coefficient words, all laid out by MakeLayout. Message handlers and SetBandOption that
 * change a band call DesignBand, which writes that band's words into the block, and then SendBand,
 * which passes the settings and words to the driver. A unit bypass redesigns every band flat. Net
 * parameters address the unit bypass, the first and last band's type, and a run of
 * PARAMETERS_PER_BAND parameters per band starting at P_BAND_BASE.
 */
#include "CorvoGUI/Core/Units/cParametricEQUnit.h"

#include "AES-Standards/KVConversions.h"
#include "CorvoGUI/Core/Biquad/BiquadDesign.h"
#include "CorvoGUI/Core/Units/FieldDomain.h"
#include "CorvoGUI/Core/Units/ParametricEQTables.h"
#include "CorvoGUI/Core/Units/cParametricEQDriver.h"
#include "KVNet/Core/KVNetSystem.h"
#include "KVNet/QT/Trace/KVNetReports.h"

#include <algorithm>

namespace
{

// This counts bytes per band, not words: BIQUAD_COEFFICIENTS SLONGs, used to step from one band's
// words to the next.
constexpr size_t kWordsPerBand = BIQUAD_COEFFICIENTS * sizeof(SLONG);

// A band count above MAX_BANDS is reported here and cut to MAX_BANDS; the member initialiser cuts
// it again with std::min, without a second report.
UBYTE LimitBands(UBYTE bands, const char* name)
{
    if (bands > cParametricEQUnit::MAX_BANDS)
    {
        KV_REPORT_ERROR("%s: %d bands asked, %d used", name != nullptr ? name : "", int(bands),
                        int(cParametricEQUnit::MAX_BANDS));
        return cParametricEQUnit::MAX_BANDS;
    }
    return bands;
}

KV_NET_DATA_SCALE ParameterCount(UBYTE bands)
{
    // PARAMETERS_PER_BAND for each band plus four more, counted after the limit so that no
    // parameter exists for a band that is not kept.
    return KV_NET_DATA_SCALE(cParametricEQUnit::PARAMETERS_PER_BAND * bands + 4);
}

} // namespace

// Add returns each array's start offset, so band b's field sits at that offset plus b times the
// field's size, which is how every getter and setter computes it.
cParametricEQUnit::sLayout cParametricEQUnit::MakeLayout(UBYTE bands)
{
    cNonVolatileLayout layout;
    sLayout l;
    l.mBypass = layout.Add<UBYTE>();
    l.mFrequencies = layout.Add<UWORD>(bands);
    l.mWidths = layout.Add<UWORD>(bands);
    l.mGains = layout.Add<SWORD>(bands);
    l.mTypes = layout.Add<ULONG>(bands);
    l.mOptions = layout.Add<UBYTE>(bands);
    l.mBandBypass = layout.Add<UBYTE>(bands);
    l.mWords = layout.Add<SLONG>(size_t(BIQUAD_COEFFICIENTS) * bands);
    l.mSize = layout.GetSize();
    return l;
}

cParametricEQUnit::cParametricEQUnit(const char* name, cParametricEQDriver* driver,
                                     cNonVolatileStorageManager* storage, cSaveObjectRegistry* saves,
                                     UBYTE bands, double scale, double samplePeriod, double sampleRate,
                                     double factor, bool clear)
    : cAudioObject(name, ParameterCount(LimitBands(bands, name)), false)
    , cSaveObject(name, saves)
    , mDriver(driver)
    , mBands(std::min(bands, MAX_BANDS))
    , mScale(scale)
    , mSamplePeriod(samplePeriod)
    , mSampleRate(sampleRate)
    , mFactor(factor)
    , mLayout(MakeLayout(mBands))
    , mBlock(storage, mLayout.mSize, START_MARKER, END_MARKER)
{
    // Clear or wrong markers take the reset path; only a block with right markers is mended and
    // redesigned.
    if (!clear && mBlock.HasValidMarkers())
    {
        MendStoredFields();
        // The words are derived from the settings: designed again rather than trusted.
        mDriver->SetUnitBypass(GetBypass());
        DesignAndSendAllBands();
        return;
    }
    if (!clear)
    {
        mBlock.ReportResetForMarkers(GetSaveName());
    }
    // LoadDefaults itself designs and sends every band, so the device gets the defaults before the
    // markers are written.
    LoadDefaults();
    mBlock.WriteMarkers();
}

void cParametricEQUnit::MendStoredFields()
{
    // Frequencies, widths and options take every value; flags, types and gains can be outside.
    mBlock.Mend<UBYTE>(mLayout.mBypass, nFieldDomains::FLAG, 0, "bypass");
    for (UBYTE band = 0; band < mBands; ++band)
    {
        const std::string prefix = "band " + std::to_string(band) + " ";
        const size_t type = mLayout.mTypes + sizeof(ULONG) * band;
        mBlock.Mend<ULONG>(type, nFieldDomains::BAND_TYPE, nPEQ::BELL, prefix + "type");
        // A type the band's switch does not offer, which the earlier version took: the band's default.
        if (!OffersType(band, mBlock.Load<ULONG>(type)))
        {
            mBlock.MendReadAs<ULONG>(
                type, nPEQ::BELL, prefix + "type",
                nFieldDomains::ValueText(nFieldDomains::BAND_TYPE, nPEQ::BELL, BELL_SHOWN_AS));
        }
        mBlock.Mend<SWORD>(mLayout.mGains + sizeof(SWORD) * band, nFieldDomains::GAIN, 0, prefix + "gain");
        const size_t bandBypass = mLayout.mBandBypass + band;
        mBlock.Mend<UBYTE>(bandBypass, nFieldDomains::FLAG, 0, prefix + "bypass");
        // A band bypass, which the earlier version's sync took from the device: the band active.
        if (mBlock.Load<UBYTE>(bandBypass) != 0)
        {
            mBlock.MendReadAs<UBYTE>(bandBypass, 0, prefix + "bypass",
                                     nFieldDomains::ValueText(nFieldDomains::FLAG, 0, BAND_ACTIVE_SHOWN_AS));
        }
    }
    mBlock.ReportMended(GetSaveName());
}

bool cParametricEQUnit::OffersType(UBYTE band, ULONG type) const
{
    if (type == nPEQ::BELL)
    {
        return true;
    }
    // BELL is offered on every band, LFSHELF only on band 0 and HFSHELF only on the last band. For
    // example, with 4 bands band 3 offers BELL and HFSHELF, and with 1 band band 0 offers all
    // three. Every other type is refused.
    return (band == 0 && type == nPEQ::LFSHELF) || (band + 1 == mBands && type == nPEQ::HFSHELF);
}

cParametricEQUnit::~cParametricEQUnit()
{
    Unregister();
}

// --- fields ---

bool cParametricEQUnit::GetBypass() const
{
    return mBlock.Load<UBYTE>(mLayout.mBypass) != 0;
}

sParametricEQBand cParametricEQUnit::GetBand(UBYTE band) const
{
    sParametricEQBand settings;
    // A band out of range returns default-constructed settings, and nothing is read from the
    // block.
    if (band >= mBands)
    {
        return settings;
    }
    settings.mFrequencyCode = mBlock.Load<UWORD>(mLayout.mFrequencies + sizeof(UWORD) * band);
    settings.mWidthCode = mBlock.Load<UWORD>(mLayout.mWidths + sizeof(UWORD) * band);
    settings.mGain = mBlock.Load<SWORD>(mLayout.mGains + sizeof(SWORD) * band);
    settings.mType = mBlock.Load<ULONG>(mLayout.mTypes + sizeof(ULONG) * band);
    settings.mOption = mBlock.Load<UBYTE>(mLayout.mOptions + band);
    settings.mBypass = mBlock.Load<UBYTE>(mLayout.mBandBypass + band) != 0;
    return settings;
}

tBiquadWords cParametricEQUnit::GetBandWords(UBYTE band) const
{
    // The words are zeroed first, so an out-of-range band yields all-zero words.
    tBiquadWords words{};
    if (band >= mBands)
    {
        return words;
    }
    for (int k = 0; k < BIQUAD_COEFFICIENTS; ++k)
    {
        words[size_t(k)] =
            mBlock.Load<SLONG>(mLayout.mWords + kWordsPerBand * band + sizeof(SLONG) * size_t(k));
    }
    return words;
}

void cParametricEQUnit::SetBypassField(bool bypass)
{
    mBlock.Store<UBYTE>(mLayout.mBypass, bypass ? 1 : 0);
}

// The setters do not check the band; every caller here checks it against mBands first.
void cParametricEQUnit::SetFrequency(UBYTE band, UWORD code)
{
    mBlock.Store<UWORD>(mLayout.mFrequencies + sizeof(UWORD) * band, code);
}

void cParametricEQUnit::SetWidth(UBYTE band, UWORD code)
{
    mBlock.Store<UWORD>(mLayout.mWidths + sizeof(UWORD) * band, code);
}

void cParametricEQUnit::SetGain(UBYTE band, SWORD gain)
{
    mBlock.Store<SWORD>(mLayout.mGains + sizeof(SWORD) * band, gain);
}

void cParametricEQUnit::SetType(UBYTE band, ULONG type)
{
    mBlock.Store<ULONG>(mLayout.mTypes + sizeof(ULONG) * band, type);
}

void cParametricEQUnit::SetOption(UBYTE band, UBYTE option)
{
    mBlock.Store<UBYTE>(mLayout.mOptions + band, option);
}

void cParametricEQUnit::SetBandBypass(UBYTE band, bool bypass)
{
    mBlock.Store<UBYTE>(mLayout.mBandBypass + band, bypass ? 1 : 0);
}

void cParametricEQUnit::SetBandWords(UBYTE band, const tBiquadWords& words)
{
    for (int k = 0; k < BIQUAD_COEFFICIENTS; ++k)
    {
        mBlock.Store<SLONG>(mLayout.mWords + kWordsPerBand * band + sizeof(SLONG) * size_t(k),
                            words[size_t(k)]);
    }
}

// --- design ---

bool cParametricEQUnit::CalculateCoeffs(const nPEQ::eParametricEQType& type, UBYTE option, const double& gain,
                                        const double& frequency, const double& q, double& b0, double& b1,
                                        double& b2, double& a1, double& a2, double scale) const
{
    // The design frequency is limited against the sample rate first. LPASS alone starts from the
    // raw frequency, raised to at least LOWEST_LOW_PASS_FREQUENCY, before the same limit is
    // applied.
    const double f = LimitDesignFrequency(frequency, mSampleRate);
    const double contourGain = CONTOUR_GAIN_DB;
    const double passQ = PASS_Q;
    const double& T = mSamplePeriod;
    const double& F = mSampleRate;
    switch (type)
    {
    case nPEQ::BELL:
        // Option 0 picks the plain bell; any other option value, not only 1, picks the symmetric
        // one.
        return option == 0 ? BiquadBell(gain, f, q, scale, T, b0, b1, b2, a1, a2)
                           : BiquadBellSymmetric(gain, f, q, scale, T, b0, b1, b2, a1, a2);
    case nPEQ::LFSHELF:
        // Shelves ignore q; the contours below use the fixed CONTOUR_GAIN_DB in place of the
        // band's gain.
        return BiquadLowShelf1(gain, f, scale, T, b0, b1, b2, a1, a2);
    case nPEQ::HFSHELF:
        return BiquadHighShelf1(gain, f, scale, T, b0, b1, b2, a1, a2);
    case nPEQ::LPASS:
    {
        const double lowPass =
            LimitDesignFrequency(std::max(frequency, LOWEST_LOW_PASS_FREQUENCY), mSampleRate);
        return BiquadLowPass2(passQ, lowPass, scale, T, F, b0, b1, b2, a1, a2);
    }
    case nPEQ::HPASS:
        return BiquadHighPass2(passQ, f, scale, T, F, b0, b1, b2, a1, a2);
    case nPEQ::NOTCH:
        // Notch has no design, so the call fails and DesignBand keeps the band's previous words.
        KV_REPORT_ERROR("NYI - Notch... Freq = %f, Q = %f", f, q);
        return false;
    case nPEQ::LOW_CONTOUR:
        return BiquadLowShelf1(contourGain, f, scale, T, b0, b1, b2, a1, a2);
    case nPEQ::HIGH_CONTOUR:
        return BiquadHighShelf1(contourGain, f, scale, T, b0, b1, b2, a1, a2);
    }
    // Reached only for a value that no case names, since each case returns.
    KV_REPORT_ERROR("Unknown filter type: %d", int(type));
    return false;
}

bool cParametricEQUnit::CalculateFlatResponseCoeffs(const nPEQ::eParametricEQType& type,
                                                    const double& frequency, const double& q, double& b0,
                                                    double& b1, double& b2, double& a1, double& a2,
                                                    double scale) const
{
    const double f = LimitDesignFrequency(frequency, mSampleRate);
    // Every type is designed at 0 gain. Bells and shelves keep their own shape, while the pass,
    // notch and contour types use a bell at DEFAULT_Q instead.
    const double flat = 0.0;
    const double passQ = DEFAULT_Q;
    switch (type)
    {
    case nPEQ::BELL:
        return BiquadBell(flat, f, q, scale, mSamplePeriod, b0, b1, b2, a1, a2);
    case nPEQ::LFSHELF:
        return BiquadLowShelf1(flat, f, scale, mSamplePeriod, b0, b1, b2, a1, a2);
    case nPEQ::HFSHELF:
        return BiquadHighShelf1(flat, f, scale, mSamplePeriod, b0, b1, b2, a1, a2);
    case nPEQ::LPASS:
    case nPEQ::HPASS:
    case nPEQ::NOTCH:
    case nPEQ::LOW_CONTOUR:
    case nPEQ::HIGH_CONTOUR:
        return BiquadBell(flat, f, passQ, scale, mSamplePeriod, b0, b1, b2, a1, a2);
    }
    KV_REPORT_ERROR("Unknown filter type: %d", int(type));
    return false;
}

bool cParametricEQUnit::DesignBand(UBYTE band, double q)
{
    const sParametricEQBand settings = GetBand(band);
    // Checked before the cast, so an out-of-domain stored type never becomes an enumerator value.
    if (!nFieldDomains::BAND_TYPE.Contains(settings.mType))
    {
        KV_REPORT_ERROR("Unknown filter type: %d", int(settings.mType));
        KV_REPORT_ERROR("%s: band %d keeps its last coefficients", GetSaveName(), int(band));
        return false;
    }
    const nPEQ::eParametricEQType type = static_cast<nPEQ::eParametricEQType>(settings.mType);
    // For example, a stored 768 gives the design a gain of 3.0 and -1536 gives -6.0.
    const double gain = settings.mGain / 256.0;
    // A positive q wins over the band's width code, as LoadDefaults uses with DEFAULT_Q; otherwise
    // the Q comes from the width code.
    const double designQ = q > 0.0 ? q : nParametricEQTables::QFromWidthCode(settings.mWidthCode);
    const double f = ConvertUWORDToFrequency(settings.mFrequencyCode);
    sBiquadCoefficients c;
    // With the unit bypassed, every band is designed flat for its own type, whatever its gain or
    // option.
    const bool designed =
        GetBypass() ? CalculateFlatResponseCoeffs(type, f, designQ, c.mB0, c.mB1, c.mB2, c.mA1, c.mA2, mScale)
                    : CalculateCoeffs(type, settings.mOption, gain, f, designQ, c.mB0, c.mB1, c.mB2, c.mA1,
                                      c.mA2, mScale);
    // On failure the block keeps the old words, so a following SendBand sends them unchanged.
    if (!designed)
    {
        KV_REPORT_ERROR("%s: band %d keeps its last coefficients", GetSaveName(), int(band));
        return false;
    }
    SetBandWords(band, BiquadWordsFromCoefficients(c, mFactor));
    return true;
}

void cParametricEQUnit::SendBand(UBYTE band)
{
    mDriver->SendBand(band, GetBand(band), GetBandWords(band));
}

void cParametricEQUnit::SendAllBands()
{
    for (UBYTE band = 0; band < mBands; ++band)
    {
        SendBand(band);
    }
}

void cParametricEQUnit::DesignAndSendAllBands()
{
    // Each band is sent even when its design failed, with the words it kept.
    for (UBYTE band = 0; band < mBands; ++band)
    {
        DesignBand(band);
        SendBand(band);
    }
}

UWORD cParametricEQUnit::GetFrequencyRangesLower(UBYTE band) const
{
    return nParametricEQTables::FrequencyRangeLower(mBands, band);
}

UWORD cParametricEQUnit::GetFrequencyRangesUpper(UBYTE band) const
{
    return nParametricEQTables::FrequencyRangeUpper(mBands, band);
}

void cParametricEQUnit::LoadDefaults()
{
    SetBypassField(false);
    // Only these band counts have frequency ranges. For any other count, the types and frequencies
    // keep whatever the block holds, and only gain, width, option and bypass are reset.
    const bool rangedCount = mBands == 1 || mBands == 2 || mBands == 4 || mBands == 6;
    if (!rangedCount)
    {
        KV_REPORT_ERROR("Unknown number of bands");
    }
    for (UBYTE band = 0; band < mBands; ++band)
    {
        SetGain(band, 0);
        SetWidth(band, DEFAULT_WIDTH_CODE);
        SetOption(band, 0);
        SetBandBypass(band, false);
        if (rangedCount)
        {
            SetType(band, nPEQ::BELL);
            // The bounds are summed as ULONG so two high UWORD bounds cannot wrap; for example,
            // 1000 and 3000 give 2000.
            SetFrequency(
                band,
                UWORD((ULONG(GetFrequencyRangesLower(band)) + ULONG(GetFrequencyRangesUpper(band))) / 2));
        }
        // Designed with DEFAULT_Q passed in, not from the width code just stored.
        DesignBand(band, DEFAULT_Q);
    }
    // The driver hears that the unit bypass is off before any band is sent.
    mDriver->SetUnitBypass(false);
    SendAllBands();
}

void cParametricEQUnit::SetBandOption(UBYTE band, UBYTE option)
{
    if (band >= mBands)
    {
        KV_REPORT_ERROR("%s: no band %d", GetSaveName(), int(band));
        return;
    }
    // An unchanged option stores nothing and sends nothing.
    if (option != GetBand(band).mOption)
    {
        SetOption(band, option);
        DesignBand(band);
        SendBand(band);
    }
}

// --- messages ---

bool cParametricEQUnit::PayloadFits(const cKVNetMessage& message, UWORD size) const
{
    if (message.GetLength() < size)
    {
        KV_REPORT_ERROR("%s: parameter 0x%X needs %d bytes, got %d", GetSaveName(), unsigned(message.mMethod),
                        int(size), int(message.GetLength()));
        return false;
    }
    return true;
}

void cParametricEQUnit::EntrypointMessage(cKVNetMessage& message)
{
    const KV_NET_DATA_SCALE method = message.mMethod;
    if (method == P_BYPASS)
    {
        if (!PayloadFits(message, sizeof(UBYTE)))
        {
            return;
        }
        const bool bypass = UBYTEToBool(message.GetUBYTE(0));
        // A changed bypass redesigns and resends every band; the message is published even when
        // nothing changed.
        if (bypass != GetBypass())
        {
            SetBypassField(bypass);
            mDriver->SetUnitBypass(bypass);
            DesignAndSendAllBands();
        }
        // Linked objects get the flag as it was taken.
        message.SetUBYTE(ConvertBoolToUBYTE(bypass), 0);
        PublishParameter(message, sizeof(UBYTE));
        return;
    }
    if ((method == P_FIRST_TYPE || method == P_LAST_TYPE) && mBands > 0)
    {
        // With a single band both parameters address band 0; with no bands they fall through to
        // the checks below.
        OnTypeMessage(message, method == P_FIRST_TYPE ? 0 : UBYTE(mBands - 1));
        return;
    }
    // For example, P_BAND_BASE + 2 * PARAMETERS_PER_BAND + 3 is band 2, field 3, its gain; field 0
    // is each band's frequency range.
    if (method >= P_BAND_BASE && method < PARAMETER_BASE + mNumberOfParameters)
    {
        const int relative = method - P_BAND_BASE;
        const int band = relative / PARAMETERS_PER_BAND;
        const int field = relative % PARAMETERS_PER_BAND;
        if (field == 0)
        {
            return; // frequency range: accepted and ignored
        }
        // A field above 0 on a band that is not kept goes to the base handler.
        if (band < mBands)
        {
            OnBandMessage(message, UBYTE(band), field);
            return;
        }
    }
    cAudioObject::EntrypointMessage(message);
}

void cParametricEQUnit::OnTypeMessage(cKVNetMessage& message, UBYTE band)
{
    if (!PayloadFits(message, sizeof(UBYTE)))
    {
        return;
    }
    // The type travels as one byte. It must be a known type and one the band offers; otherwise the
    // message is refused and not published.
    const ULONG type = message.GetUBYTE(0);
    if (!nFieldDomains::BAND_TYPE.Contains(type))
    {
        KV_REPORT_ERROR("%s: unknown band type %d refused", GetSaveName(), int(type));
        return;
    }
    if (!OffersType(band, type))
    {
        KV_REPORT_ERROR("%s: band %d, type %d refused: the band's switch offers no such type", GetSaveName(),
                        int(band), int(type));
        return;
    }
    if (type != GetBand(band).mType)
    {
        SetType(band, type);
        DesignBand(band);
        SendBand(band);
    }
    // Published also when the type was already stored.
    PublishParameter(message, sizeof(UBYTE));
}

void cParametricEQUnit::OnBandMessage(cKVNetMessage& message, UBYTE band, int field)
{
    // Field 4, the band bypass, is one byte; frequency, width and gain are UWORDs.
    const UWORD size = field == 4 ? sizeof(UBYTE) : sizeof(UWORD);
    if (!PayloadFits(message, size))
    {
        return;
    }
    const sParametricEQBand settings = GetBand(band);
    bool changed = false;
    switch (field)
    {
    case 1:
    {
        const UWORD code = message.GetUWORD(0);
        changed = code != settings.mFrequencyCode;
        // Stored even when equal; only changed decides whether the band is redesigned and sent.
        SetFrequency(band, code);
        break;
    }
    case 2:
    {
        const UWORD code = message.GetUWORD(0);
        changed = code != settings.mWidthCode;
        SetWidth(band, code);
        break;
    }
    case 3:
    {
        const SWORD gain = ConvertUWORDToGain(message.GetUWORD(0));
        changed = gain != settings.mGain;
        SetGain(band, gain);
        // Linked objects get the gain as it was stored: codes 0 and 1 are both minus infinity, 0.
        message.SetUWORD(ConvertGainToUWORD(gain), 0);
        break;
    }
    default:
        // The band has no bypass switch: only "active", which it is, is taken.
        if (UBYTEToBool(message.GetUBYTE(0)))
        {
            KV_REPORT_ERROR("%s: band %d, bypass refused: the band has no bypass switch", GetSaveName(),
                            int(band));
            return;
        }
        break;
    }
    // Frequency, width and an accepted bypass are published as received; the gain is published as
    // rewritten above.
    if (changed)
    {
        DesignBand(band);
        SendBand(band);
    }
    PublishParameter(message, size);
}

void cParametricEQUnit::AnswerRange(UWORD connectionId, KV_NET_DATA_SCALE handle,
                                    KV_NET_DATA_SCALE destinationMethod)
{
    // Five bytes: the range's lower code at 0, the upper code at 2 and a 0 byte at 4. The message
    // is addressed the same way the base helpers address an answer.
    mControlMessage.SetLength(5);
    mControlMessage.SetUWORD(RANGE_LOWER, 0);
    mControlMessage.SetUWORD(RANGE_UPPER, 2);
    mControlMessage.SetUBYTE(0, 4);
    mControlMessage.mConnectionId = connectionId;
    mControlMessage.mDestination = handle;
    mControlMessage.mSource = mHandle;
    mControlMessage.mMethod = destinationMethod;
    PostMessage(mControlMessage);
}

void cParametricEQUnit::UpdateNewObject(UWORD connectionId, KV_NET_DATA_SCALE handle,
                                        KV_NET_DATA_SCALE destinationMethod, KV_NET_DATA_SCALE sourceMethod)
{
    if (sourceMethod == P_BYPASS)
    {
        AnswerUBYTE(connectionId, handle, destinationMethod, GetBypass() ? 1 : 0);
        return;
    }
    if ((sourceMethod == P_FIRST_TYPE || sourceMethod == P_LAST_TYPE) && mBands > 0)
    {
        const UBYTE band = sourceMethod == P_FIRST_TYPE ? 0 : UBYTE(mBands - 1);
        // The type goes out as one byte, the same form OnTypeMessage takes.
        AnswerUBYTE(connectionId, handle, destinationMethod, UBYTE(GetBand(band).mType));
        return;
    }
    if (sourceMethod >= P_BAND_BASE && sourceMethod < PARAMETER_BASE + mNumberOfParameters)
    {
        const int relative = sourceMethod - P_BAND_BASE;
        const int band = relative / PARAMETERS_PER_BAND;
        const int field = relative % PARAMETERS_PER_BAND;
        // Field 0 answers the fixed range without checking that the band exists.
        if (field == 0)
        {
            AnswerRange(connectionId, handle, destinationMethod);
            return;
        }
        if (band < mBands)
        {
            const sParametricEQBand settings = GetBand(UBYTE(band));
            switch (field)
            {
            case 1:
                AnswerUWORD(connectionId, handle, destinationMethod, settings.mFrequencyCode);
                return;
            case 2:
                AnswerUWORD(connectionId, handle, destinationMethod, settings.mWidthCode);
                return;
            case 3:
                AnswerUWORD(connectionId, handle, destinationMethod, ConvertGainToUWORD(settings.mGain));
                return;
            // Field 4 answers the stored band bypass as 0 or 1.
            default:
                AnswerUBYTE(connectionId, handle, destinationMethod, settings.mBypass ? 1 : 0);
                return;
            }
        }
    }
    cAudioObject::UpdateNewObject(connectionId, handle, destinationMethod, sourceMethod);
}

void cParametricEQUnit::PublishType(UBYTE band, ULONG type)
{
    // Band 0 publishes as the first type and the last band as the last type; with one band, both
    // are published.
    if (band == 0)
    {
        PublishUBYTE(P_FIRST_TYPE, UBYTE(type));
    }
    if (band == mBands - 1)
    {
        PublishUBYTE(P_LAST_TYPE, UBYTE(type));
    }
}
