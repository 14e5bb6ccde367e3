/*
 * Runs the whole application inside the test process through cRunningProgram, often against a
 * cSimulatedDevice on a short-named port, and checks what reaches the device, the back-end objects
 * and the files on disk. One test drives a full connect, sync, edit, meter and disconnect cycle;
 * others check the non-volatile file's layout and its survival across restarts, the saves file
 * format, a shutdown while connected, and the lifetime of the look objects.
 * BlocksInConstructionOrder, BandFrame and FramesOf build the expected layouts and frames from the
 * units' current state. cStatusPoll turns status requests into wait conditions for Serve. init
 * deletes the data folders, so each test begins as a first run would.
 */
#include "AES-Standards/KVConversions.h"
#include "Common/Qt/cNonVolatileStorageManager.h"
#include "CorvoGUI/Core/App/cApplication.h"
#include "CorvoGUI/Core/App/cSerialConnectDriver.h"
#include "CorvoGUI/Core/Persistence/DataFolders.h"
#include "CorvoGUI/Core/Saves/cSavesFileCipher.h"
#include "CorvoGUI/Core/Saves/cSavesManager.h"
#include "CorvoGUI/Core/Serial/cSerialInterface.h"
#include "CorvoGUI/Core/Units/BiquadSection.h"
#include "CorvoGUI/Core/Units/cControlStripUnit.h"
#include "CorvoGUI/Core/Units/cDelayDriver.h"
#include "CorvoGUI/Core/Units/cDelayUnit.h"
#include "CorvoGUI/Core/Units/cHPFDriver.h"
#include "CorvoGUI/Core/Units/cHPFUnit.h"
#include "CorvoGUI/Core/Units/cInOutFader.h"
#include "CorvoGUI/Core/Units/cLPFDriver.h"
#include "CorvoGUI/Core/Units/cLPFUnit.h"
#include "CorvoGUI/Core/Units/cLowMidHigh.h"
#include "CorvoGUI/Core/Units/cMeteringSources.h"
#include "CorvoGUI/Core/Units/cParametricEQDriver.h"
#include "CorvoGUI/Core/Units/cParametricEQGangDriver.h"
#include "CorvoGUI/Core/Units/cParametricEQUnit.h"
#include "CorvoGUI/QtGUIComponents/ValueFormat/cQmlValueInterpreterSingleton.h"
#include "QtGUIComponents/Common/cThemeColours.h"
#include "QtGUIComponents/Widgets/cDrawingUtility.h"
#include "tests/CorvoGUI/Core/App/AppTestSupport.h"
#include "tests/CorvoGUI/Core/App/RunningProgram.h"
#include "tests/support/TestFiles.h"
#include "tests/support/cRecordingNetObject.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

using namespace nAppTest;

namespace
{

// Registry names that the tests pass to Handle and Link to find the application's objects.
constexpr const char* kDriver = cSerialConnectDriver::NAME;
constexpr const char* kSaves = cSavesManager::NAME;
constexpr const char* kMeters = cMeteringSources::NAME;
constexpr const char* kInputLeftStrip = "InOutFader:Input L Control Strip Unit";
constexpr const char* kLowLeftEQ = "LMH 1: L Parametric EQ Unit";

// 2 MiB, 2,097,152 bytes. The file is created at this size, and everything past the used blocks
// stays zero.
constexpr qint64 kNonVolatileSize = 2 * 1024 * 1024;

// The path under the home folder. init removes the "RE Zurov" folder before each test, so each
// test's first program creates this file anew.
QString NonVolatileFile()
{
    return QDir::homePath() + "/RE Zurov/CorvoGUI-V1.00/AppData/NonVolatile/NonVolatileRamFile";
}

// The two bytes of the value in host byte order, which is how the block markers sit in the mapped
// file. On a little-endian host, 0x5566 gives 66 55.
QByteArray Native16(UWORD value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), 2);
}

// One non-volatile block of a unit, in construction order.
struct sBlock
{
    // A label used only in failure messages.
    QString mUnit;
    const cNonVolatileBlock* mBlock;
    // The value expected in the block's first two bytes; mEnd is the value expected in its last
    // two bytes.
    UWORD mStart;
    UWORD mEnd;
};

// Every unit's block, in the order the application builds the units.
QList<sBlock> BlocksInConstructionOrder(const cApplication& app)
{
    // The order matters: the layout test expects each block to start exactly where the previous
    // one ended.
    QList<sBlock> blocks;
    for (int i = 0; i < cInOutFader::NUMBER_OF_STRIPS; ++i)
    {
        blocks.append({QString::fromStdString(cInOutFader::StripName(i)),
                       &app.GetInOutFader()->GetUnit(i)->GetBlock(), cControlStripUnit::NV_START_MARKER,
                       cControlStripUnit::NV_END_MARKER});
    }
    for (const cLowMidHigh* panel : {app.GetLow(), app.GetMid(), app.GetHigh()})
    {
        // The panel type as a number, used only to label the blocks in messages.
        const QString type = QString::number(int(panel->GetType()));
        blocks.append({type + " HPF", &panel->GetHPFDriver()->GetUnit()->GetBlock(), cHPFUnit::START_MARKER,
                       cHPFUnit::END_MARKER});
        // A panel without a low-pass driver adds five blocks instead of six. The layout test then
        // expects 8 + 3 × 6 blocks in all.
        if (panel->GetLPFDriver() != nullptr)
        {
            blocks.append({type + " LPF", &panel->GetLPFDriver()->GetUnit()->GetBlock(),
                           cLPFUnit::START_MARKER, cLPFUnit::END_MARKER});
        }
        blocks.append({type + " delay", &panel->GetDelayDriver()->GetUnit()->GetBlock(),
                       cDelayUnit::START_MARKER, cDelayUnit::END_MARKER});
        // Both EQ sides and the gang driver share their class's marker pair, so a marker alone
        // cannot tell these blocks apart.
        blocks.append({type + " left EQ", &panel->GetLeftEQDriver()->GetUnit()->GetBlock(),
                       cParametricEQUnit::START_MARKER, cParametricEQUnit::END_MARKER});
        blocks.append({type + " right EQ", &panel->GetRightEQDriver()->GetUnit()->GetBlock(),
                       cParametricEQUnit::START_MARKER, cParametricEQUnit::END_MARKER});
        blocks.append({type + " gang", &panel->GetGangDriver()->GetBlock(),
                       cParametricEQGangDriver::START_MARKER, cParametricEQGangDriver::END_MARKER});
    }
    return blocks;
}

// The device frame of a parametric EQ band as the unit holds it now (read under the registry lock).
QByteArray BandFrame(const cParametricEQDriver& driver, UBYTE band)
{
    // Band settings and coefficient words are read under one lock, so both come from the same
    // moment of the unit's state.
    cRegistryLocker lock;
    const sParametricEQBand settings = driver.GetUnit()->GetBand(band);
    const tBiquadWords words = driver.GetUnit()->GetBandWords(band);
    QByteArray payload = Little32(driver.GetFilterId(band));
    // The unit keeps the words as b0, b1, b2, a1, a2. Indices 0, 3, 1, 4, 2 pick them in the
    // device's order.
    for (int index : {0, 3, 1, 4, 2}) // the device's order: b0, a1, b1, a2, b2
    {
        payload.append(Little32(ULONG(words[size_t(index)])));
    }
    payload.append(Little16(settings.mFrequencyCode));
    payload.append(Little16(settings.mWidthCode));
    // The signed gain travels as its 16-bit pattern. -6 dB is -1536, which goes out as 0xFA00.
    payload.append(Little16(UWORD(settings.mGain)));
    payload.append(char(settings.mType));
    payload.append(char(settings.mOption));
    // The flags byte uses bit 7 for the gang and bit 0 for bypass. A ganged, bypassed band gives
    // 0x81.
    payload.append(char((driver.GetGang() ? 0x80 : 0) | (settings.mBypass ? 1 : 0)));
    // The result is compared byte for byte with what the simulated device received for the band,
    // so it must match the application's framing exactly.
    return Frame(nSerialProtocol::CMD_FILTER, payload);
}

// The raw bytes of each received frame with this command, in arrival order.
QList<QByteArray> FramesOf(const cSimulatedDevice& device, UBYTE command)
{
    QList<QByteArray> frames;
    for (const cSimulatedDevice::sReceivedFrame& frame : device.Frames())
    {
        if (frame.mCommand == command)
        {
            frames.append(frame.mBytes);
        }
    }
    return frames;
}

// Posts a status request from the back end at most every 40 ms and tells whether the last answer
// was that state without an error.
class cStatusPoll
{
public:
    // The returned predicates capture this object, so it must outlive every Serve call that uses
    // them.
    cStatusPoll(KV_NET_DATA_SCALE driver, cRecordingNetObject* backend)
        : mDriver(driver)
        , mBackend(backend)
    {
    }
    std::function<bool()> Is(eConnectionState state)
    {
        // Invalidating the timer makes the first call of a new predicate post at once, instead of
        // waiting out what is left of the last 40 ms.
        mTimer.invalidate();
        return [this, state]
        {
            // Serve calls the predicate every few milliseconds. This check limits it to one
            // request per 40 ms, so requests do not pile up at the driver.
            if (!mTimer.isValid() || mTimer.elapsed() >= 40)
            {
                mTimer.start();
                Post(mDriver, cSerialConnectDriver::P_STATUS, QByteArray(), mBackend->GetHandle());
            }
            const QByteArray status = mBackend->LastPayload(cSerialConnectDriver::P_STATUS);
            // The status answer is two bytes: the state, then an error byte. Any other size, a
            // different state, or a non-zero error counts as not there yet.
            return status.size() == 2 && UBYTE(status[0]) == state && status[1] == 0;
        };
    }

private:
    KV_NET_DATA_SCALE mDriver;
    cRecordingNetObject* mBackend;
    QElapsedTimer mTimer;
};

} // namespace

class tst_cApplication : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void wholeProgram_connectsSyncsSendsChangesMetersAndDisconnects();
    void wholeProgram_afterTheSyncTheDevicePlaysWhatTheWindowShows();
    void freshStart_laysOutEveryUnitsDefaultBlockInConstructionOrder();
    void restart_readsTheBlocksBackWithTheValuesChangedBeforeShutdown();
    void freshModel_savesA394ByteStreamAsA400ByteFile();
    void shutdownWhileConnected_stopsTheTickFirstAndClosesThePort();
    void lookObjects_areMadeOnceAndOutliveTheApplication();

private:
    // Lives for the whole test case. It is the working directory and also holds the saved file of
    // the saves test.
    QTemporaryDir mFolder;
};

void tst_cApplication::initTestCase()
{
    QVERIFY(mFolder.isValid());
    // Device links are named relative to the working directory (their names must fit 7 characters).
    QVERIFY(QDir::setCurrent(mFolder.path()));
}

void tst_cApplication::init()
{
    // Every test starts without data folders, as a first run does.
    QDir(QDir::homePath() + "/RE Zurov").removeRecursively();
}

void tst_cApplication::wholeProgram_connectsSyncsSendsChangesMetersAndDisconnects()
{
    cSimulatedDevice device;
    const QString portName = ShortPortName(1);
    QVERIFY(device.Open(portName));
    // The device's own state, which the model is to take at connection.
    cSimulatedDeviceModel& model = device.Model();
    // 256 codes per dB. -1536 / 256 = -6, the same scale as the +6 dB band gain of 1536 further
    // down.
    model.mStrips[0].mGainCode = UWORD(-1536); // -6 dB
    const int lowLeftBand0 = cSimulatedDeviceModel::FilterIndex(cSimulatedDeviceModel::FilterId(0, 2));
    model.mFilters[size_t(lowLeftBand0)].mFrequencyCode = 36000;
    model.mFilters[size_t(lowLeftBand0)].mWidthCode = 0x0D00;
    // These words become the meter values checked below. The first, 2^31, shows as 7690 = 3082 +
    // 4608 at the input-left meter.
    model.mMeters = {2147483648u, 34035u, 0u, 34035u, 0u, 0u, 0u, 0u};

    // Only the simulated port is offered, so the port list holds one entry.
    cRunningProgram program({DevicePort(portName)});
    cRecordingNetObject* backend = program.Make<cRecordingNetObject>("Test Serial Connection Backend", 5);
    cRecordingNetObject* savesBackend = program.Make<cRecordingNetObject>("Test Saves Dialog Backend", 3);
    cRecordingNetObject* fader = program.Make<cRecordingNetObject>("Test Input L Fader Widget", 1);
    cRecordingNetObject* bandGain = program.Make<cRecordingNetObject>("Test Low L Band 1 Gain", 1);
    cRecordingMeterDriver* inputLeft = program.Make<cRecordingMeterDriver>("Test Input L Meter Widget");
    cRecordingMeterDriver* inputRight = program.Make<cRecordingMeterDriver>("Test Input R Meter Widget");
    cRecordingMeterDriver* lowRight = program.Make<cRecordingMeterDriver>("Test Low R Meter Widget");

    // The links the back ends make.
    for (UWORD method = cSerialConnectDriver::P_CONNECT; method <= cSerialConnectDriver::P_STATUS; ++method)
    {
        // Links every driver method from P_CONNECT up to P_STATUS to the back end. The loop
        // assumes those method numbers are consecutive.
        program.Link(kDriver, method, backend->GetName(), method, true, true);
    }
    // This link runs the other way: the back end's confirmation goes to the driver.
    program.Link(backend->GetName(), cSerialConnectDriver::P_SYNC_DONE, kDriver,
                 cSerialConnectDriver::P_SYNC_DONE, false, true);
    program.Link(kSaves, cSavesManager::P_SYNC, savesBackend->GetName(), cSavesManager::P_SYNC, false, true);
    program.Link(kInputLeftStrip, cControlStripUnit::P_GAIN, fader->GetName(), PARAMETER_BASE, true, true);
    program.Link(kLowLeftEQ, cParametricEQUnit::GainParameter(0), bandGain->GetName(), PARAMETER_BASE, true,
                 true);
    program.Link(kMeters, cMeteringSources::P_INPUT_LEFT, "Test Input L Meter Widget", PARAMETER_BASE, false,
                 false);
    program.Link(kMeters, cMeteringSources::P_INPUT_RIGHT, "Test Input R Meter Widget", PARAMETER_BASE, false,
                 false);
    program.Link(kMeters, cMeteringSources::P_LOW_RIGHT, "Test Low R Meter Widget", PARAMETER_BASE, false,
                 false);
    // Nothing is posted until every link above is in place.
    QVERIFY(program.WaitForLinks());

    const KV_NET_DATA_SCALE driver = program.Handle(kDriver);
    const KV_NET_DATA_SCALE saves = program.Handle(kSaves);
    const QByteArray name = portName.toUtf8();
    cStatusPoll status(driver, backend);

    // The sync-ups of the links give the idle state and the port list.
    QVERIFY(
        Serve(&device, [&] { return backend->LastPayload(cSerialConnectDriver::P_PORT_LIST).size() == 9; }));
    QCOMPARE(backend->LastPayload(cSerialConnectDriver::P_CONNECT), QByteArray(1, '\0'));
    QCOMPARE(backend->LastPayload(cSerialConnectDriver::P_PORT_LIST), QByteArray(1, '\1') + Slot(name));
    QCOMPARE(fader->Value(0), UWORD(0)); // minus infinity: the model's default

    // Connect: the handshake reads the device's strips, delays and filter table.
    Post(driver, cSerialConnectDriver::P_CONNECT, ConnectRequest(true, name), backend->GetHandle());
    QVERIFY(Serve(&device, status.Is(CONNECTION_STATE_SYNCING)));
    // The handshake reads the device's state before anything is written to it.
    QCOMPARE(device.Commands().mid(0, 4),
             (QList<std::uint8_t>{nSerialProtocol::CMD_VERSION, nSerialProtocol::CMD_CONTROL_STRIPS,
                                  nSerialProtocol::CMD_DELAYS, nSerialProtocol::CMD_FILTER_TABLE}));
    Post(driver, cSerialConnectDriver::P_VERSION, QByteArray(), backend->GetHandle());
    QVERIFY(Serve(&device,
                  [&] { return backend->LastPayload(cSerialConnectDriver::P_VERSION) == Slot("V1.2"); }));

    // The sync: the model takes the device's values; then the confirmation runs the link.
    Post(saves, cSavesManager::P_SYNC, QByteArray(), savesBackend->GetHandle());
    QVERIFY(Serve(&device,
                  [&] { return savesBackend->LastPayload(cSavesManager::P_SYNC) == QByteArray(1, '\1'); }));
    QVERIFY(Serve(&device, [&] { return fader->Value(0) == ConvertGainToUWORD(-1536); }));
    // After the confirmation the model already matches the device, so no strip or filter record is
    // sent.
    Post(driver, cSerialConnectDriver::P_SYNC_DONE, QByteArray(), backend->GetHandle());
    QVERIFY(Serve(&device, status.Is(CONNECTION_STATE_CONNECTED)));
    QCOMPARE(device.CountFrames(nSerialProtocol::CMD_CONTROL_STRIP), 0);
    QCOMPARE(device.CountFrames(nSerialProtocol::CMD_FILTER), 0);

    // A fader move reaches the device as one strip record: full scale (+12.04 dB, code 3082).
    device.ClearLog();
    {
        cRegistryLocker lock;
        // 3082 is the full-scale code, +12.04 dB at 256 codes per dB.
        fader->SetValue(0, ConvertGainToUWORD(3082));
        fader->SendValue(0);
    }
    QVERIFY(Serve(&device, [&] { return device.CountFrames(nSerialProtocol::CMD_CONTROL_STRIP) > 0; }));
    // Five little-endian 32-bit fields, the third being the gain code 3082.
    const QByteArray stripFrame =
        Frame(nSerialProtocol::CMD_CONTROL_STRIP,
              Little32(0) + Little32(0x7FFFFFFF) + Little32(3082) + Little32(0) + Little32(0));

    // A band's gain (+6 dB) reaches the device as that band's filter record, designed anew.
    const tBiquadWords wordsBefore = [&]
    {
        cRegistryLocker lock;
        return program.App().GetLow()->GetLeftEQDriver()->GetUnit()->GetBandWords(0);
    }();
    {
        cRegistryLocker lock;
        bandGain->SetValue(0, ConvertGainToUWORD(1536));
        bandGain->SendValue(0);
    }
    QVERIFY(Serve(&device, [&] { return device.CountFrames(nSerialProtocol::CMD_FILTER) > 0; }));
    // Serves for 200 ms with a condition that never holds, so any extra frame would show up in the
    // counts checked below.
    Serve(
        &device, [] { return false; }, 200); // nothing else follows
    const cParametricEQDriver& lowLeft = *program.App().GetLow()->GetLeftEQDriver();
    {
        cRegistryLocker lock;
        const sParametricEQBand band = lowLeft.GetUnit()->GetBand(0);
        QCOMPARE(band.mGain, SWORD(1536));
        QCOMPARE(band.mFrequencyCode, UWORD(36000));
        QVERIFY(lowLeft.GetUnit()->GetBandWords(0) != wordsBefore);
    }
    QCOMPARE(FramesOf(device, nSerialProtocol::CMD_CONTROL_STRIP), QList<QByteArray>{stripFrame});
    // Exactly one filter frame was sent, equal to the one built from the unit's current band,
    // coefficients included.
    QCOMPARE(FramesOf(device, nSerialProtocol::CMD_FILTER), QList<QByteArray>{BandFrame(lowLeft, 0)});
    QCOMPARE(device.ModelSnapshot().mFilters[size_t(lowLeftBand0)].mGainCode, UWORD(1536));

    // Meters: the device's words become meter codes (level + 4608) at the meter objects.
    QVERIFY(Serve(&device, [&] { return inputLeft->Last() == 7690; }));
    // A level of -32767 gives the minus-infinity meter code, -32767 + 4608, which every meter
    // falls to after the disconnect.
    QCOMPARE(inputRight->Last(), -29685 + 4608);
    QCOMPARE(lowRight->Last(), -32767 + 4608);
    // Half of 2^31 is -6.02 dB, so 3082 - 1541 = 1541, and the meter shows 1541 + 4608 = 6149.
    device.Model().mMeters[0] = 1u << 30; // -6.02 dB: 3082 - 1541
    device.Model().mMeters[3] = 2147483648u;
    QVERIFY(Serve(&device, [&] { return inputLeft->Last() == 1541 + 4608 && lowRight->Last() == 4608; }));

    // Disconnect: the device gets the disconnect command and the meters fall to minus infinity.
    device.ClearLog();
    // The same method with false in the request disconnects.
    Post(driver, cSerialConnectDriver::P_CONNECT, ConnectRequest(false), backend->GetHandle());
    QVERIFY(Serve(&device, status.Is(CONNECTION_STATE_IDLE)));
    QCOMPARE(FramesOf(device, nSerialProtocol::CMD_DISCONNECT),
             QList<QByteArray>{Frame(nSerialProtocol::CMD_DISCONNECT, QByteArray())});
    QVERIFY(Serve(&device,
                  [&] { return inputLeft->Last() == -32767 + 4608 && lowRight->Last() == -32767 + 4608; }));
    QCOMPARE(inputRight->Last(), -32767 + 4608);

    program.Stop();
}

// A device whose records hold what the window cannot show (a bypassed band, a low-pass type on the
// first band, a gain of 0x8000): the sync shows what it can, and once the confirmation runs the link
// those records go to the device as the window shows them, and nothing else does.
void tst_cApplication::wholeProgram_afterTheSyncTheDevicePlaysWhatTheWindowShows()
{
    cSimulatedDevice device;
    const QString portName = ShortPortName(3);
    QVERIFY(device.Open(portName));
    cSimulatedDeviceModel& model = device.Model();
    // Returns a reference into the live model, so these edits take effect on the device before the
    // program connects.
    const auto lowLeft = [&](int slot) -> cSimulatedDeviceModel::sFilterRecord&
    {
        return model
            .mFilters[size_t(cSimulatedDeviceModel::FilterIndex(cSimulatedDeviceModel::FilterId(0, slot)))];
    };
    lowLeft(2).mFilterType = nPEQ::LPASS;
    lowLeft(2).mGainCode = 0x8000;
    lowLeft(3).mBypass = 1;

    cRunningProgram program({DevicePort(portName)});
    cRecordingNetObject* backend = program.Make<cRecordingNetObject>("Test Serial Connection Backend", 5);
    cRecordingNetObject* savesBackend = program.Make<cRecordingNetObject>("Test Saves Dialog Backend", 3);
    program.Link(kDriver, cSerialConnectDriver::P_STATUS, backend->GetName(), cSerialConnectDriver::P_STATUS,
                 false, true);
    program.Link(backend->GetName(), cSerialConnectDriver::P_SYNC_DONE, kDriver,
                 cSerialConnectDriver::P_SYNC_DONE, false, true);
    program.Link(kSaves, cSavesManager::P_SYNC, savesBackend->GetName(), cSavesManager::P_SYNC, false, true);
    QVERIFY(program.WaitForLinks());
    const KV_NET_DATA_SCALE driver = program.Handle(kDriver);
    cStatusPoll status(driver, backend);

    Post(driver, cSerialConnectDriver::P_CONNECT, ConnectRequest(true, portName.toUtf8()),
         backend->GetHandle());
    QVERIFY(Serve(&device, status.Is(CONNECTION_STATE_SYNCING)));
    Post(program.Handle(kSaves), cSavesManager::P_SYNC, QByteArray(), savesBackend->GetHandle());
    QVERIFY(Serve(&device,
                  [&] { return savesBackend->LastPayload(cSavesManager::P_SYNC) == QByteArray(1, '\1'); }));
    // The sync only reads the device. Before the confirmation, no filter record has gone out.
    QCOMPARE(device.CountFrames(nSerialProtocol::CMD_FILTER), 0);
    Post(driver, cSerialConnectDriver::P_SYNC_DONE, QByteArray(), backend->GetHandle());
    QVERIFY(Serve(&device, status.Is(CONNECTION_STATE_CONNECTED)));
    QVERIFY(Serve(&device, [&] { return device.CountFrames(nSerialProtocol::CMD_FILTER) >= 2; }));
    Serve(
        &device, [] { return false; }, 200); // nothing else follows

    const cParametricEQDriver& eq = *program.App().GetLow()->GetLeftEQDriver();
    {
        cRegistryLocker lock;
        // The low-pass type on the first band is shown as a bell, and its 0x8000 gain as minus
        // infinity.
        QCOMPARE(eq.GetUnit()->GetBand(0).mType, ULONG(nPEQ::BELL));
        QCOMPARE(eq.GetUnit()->GetBand(0).mGain, GAIN(GAIN_MINUS_INFINITY));
        QVERIFY(!eq.GetUnit()->GetBand(1).mBypass);
    }
    // Exactly the two changed bands are sent, each as the window now holds it. No strip or delay
    // record follows.
    QCOMPARE(FramesOf(device, nSerialProtocol::CMD_FILTER),
             (QList<QByteArray>{BandFrame(eq, 0), BandFrame(eq, 1)}));
    QCOMPARE(device.CountFrames(nSerialProtocol::CMD_CONTROL_STRIP), 0);
    QCOMPARE(device.CountFrames(nSerialProtocol::CMD_DELAY), 0);
    const cSimulatedDeviceModel now = device.ModelSnapshot();
    const auto record = [&](int slot)
    {
        return now
            .mFilters[size_t(cSimulatedDeviceModel::FilterIndex(cSimulatedDeviceModel::FilterId(0, slot)))];
    };
    QCOMPARE(int(record(2).mFilterType), int(nPEQ::BELL));
    // The window's minus infinity is -32767, which reaches the device as 0x8001, not the 0x8000
    // the device held.
    QCOMPARE(int(record(2).mGainCode), 0x8001);
    QCOMPARE(int(record(3).mBypass), 0);

    program.Stop();
}

void tst_cApplication::freshStart_laysOutEveryUnitsDefaultBlockInConstructionOrder()
{
    // The expected marker value at a byte offset in the file.
    struct sMarker
    {
        qint64 mOffset;
        UWORD mValue;
    };
    QList<sMarker> markers;
    qint64 used = 0;
    {
        cRunningProgram program;
        // The file exists at full size as soon as the program has started.
        QCOMPARE(QFileInfo(NonVolatileFile()).size(), kNonVolatileSize);
        const cApplication& app = program.App();
        QVERIFY(app.GetNonVolatileStorage()->IsMapped());
        QCOMPARE(GetNonVolatileFilePath(), QDir::toNativeSeparators(NonVolatileFile()));

        // Packed in construction order from offset 0: the strips, then LOW, MID and HIGH.
        const UBYTE* start = app.GetNonVolatileStorage()->GetStartAddress();
        const QList<sBlock> blocks = BlocksInConstructionOrder(app);
        QCOMPARE(blocks.size(), 8 + 3 * 6);
        for (const sBlock& block : blocks)
        {
            QVERIFY2(block.mBlock->IsInStorage(), qPrintable(block.mUnit));
            // Blocks are packed with no gap: each starts at the running total of the sizes before
            // it.
            QCOMPARE(block.mBlock->GetBlockAddress() - start, used);
            markers.append({used, block.mStart});
            used += qint64(block.mBlock->GetBlockSize());
            // The end marker takes the block's last two bytes.
            markers.append({used - 2, block.mEnd});
        }
        QCOMPARE(app.GetNonVolatileStorage()->GetUsedSize(), used);
    }

    // Read after the program has gone, so the file shows what the shutdown left.
    const QByteArray file = ReadFile(NonVolatileFile());
    QCOMPARE(file.size(), int(kNonVolatileSize));
    for (const sMarker& marker : markers)
    {
        QVERIFY2(file.mid(int(marker.mOffset), 2) == Native16(marker.mValue),
                 qPrintable(QString("marker at %1").arg(marker.mOffset)));
    }
    QCOMPARE(file.mid(int(used)), QByteArray(int(kNonVolatileSize - used), '\0'));

    // The strips' defaults: unmuted, polarity off, gain minus infinity.
    const QByteArray stripDefault =
        Native16(0x5566) + QByteArray(2, '\0') + Native16(UWORD(-32767)) + Native16(0xFB05);
    // The strips come first, so strip i's 8-byte block begins at offset 8 × i.
    for (int i = 0; i < cInOutFader::NUMBER_OF_STRIPS; ++i)
    {
        QCOMPARE(file.mid(8 * i, 8), stripDefault);
    }

    // The whole file equals what the units write as their defaults when built in that order on an
    // empty file of their own.
    QTemporaryDir folder;
    const QString reference = folder.filePath("Reference");
    // Paired with DeleteSystem below, around units built outside the application.
    StartSystem(0, true);
    {
        // A second, empty file in a separate folder. The units write their defaults there in the
        // application's order, for a byte-by-byte comparison.
        cNonVolatileStorageManager storage(reference, kNonVolatileSize, true, false);
        cSerialInterface serial(nullptr, std::make_unique<cFixedSerialPortList>());
        cInOutFader fader(&storage, &serial, nullptr);
        cLowMidHigh low(LOW, &storage, &serial, nullptr);
        cLowMidHigh mid(MID, &storage, &serial, nullptr);
        cLowMidHigh high(HIGH, &storage, &serial, nullptr);
        QCOMPARE(storage.GetUsedSize(), used);
    }
    DeleteSystem();
    QVERIFY(file == ReadFile(reference));
}

void tst_cApplication::restart_readsTheBlocksBackWithTheValuesChangedBeforeShutdown()
{
    // The test reads this strip back as unit 3 of the fader.
    const char* const strip = "InOutFader:R Control Strip Unit1";
    const char* const highRightEQ = "LMH 3: R Parametric EQ Unit";
    {
        cRunningProgram program;
        // Values posted to parameters go big-endian.
        Post(program.Handle(strip), cControlStripUnit::P_GAIN, BigEndian16(ConvertGainToUWORD(-1536)));
        Post(program.Handle(strip), cControlStripUnit::P_MUTE, QByteArray(1, '\1'));
        Post(program.Handle(highRightEQ), cParametricEQUnit::FrequencyParameter(5), BigEndian16(41000));
        const cControlStripUnit* unit = program.App().GetInOutFader()->GetUnit(3);
        const cParametricEQUnit* eq = program.App().GetHigh()->GetRightEQDriver()->GetUnit();
        // Without a device, Serve only waits until the units hold the posted values.
        QVERIFY(Serve(nullptr,
                      [&]
                      {
                          cRegistryLocker lock;
                          return unit->GetGain() == -1536 && unit->GetMute() &&
                                 eq->GetBand(5).mFrequencyCode == 41000;
                      }));
    }
    const QByteArray first = ReadFile(NonVolatileFile());

    {
        cRunningProgram program;
        const cApplication& app = program.App();
        for (const sBlock& block : BlocksInConstructionOrder(app))
        {
            // Markers intact means each block was read back from the expected place.
            QVERIFY2(block.mBlock->HasValidMarkers(), qPrintable(block.mUnit));
        }
        cRegistryLocker lock;
        const cControlStripUnit* unit = app.GetInOutFader()->GetUnit(3);
        QCOMPARE(unit->GetGain(), GAIN(-1536));
        QVERIFY(unit->GetMute());
        // The neighbouring strip stays unmuted, so the change reached only its own block.
        QVERIFY(!app.GetInOutFader()->GetUnit(2)->GetMute());
        QCOMPARE(app.GetHigh()->GetRightEQDriver()->GetUnit()->GetBand(5).mFrequencyCode, UWORD(41000));
    }
    // Only coefficient words may differ: every start designs them again from the settings, and the
    // first start designed the untouched EQ bands with the defaults' own Q (a flat band either way).
    const QByteArray second = ReadFile(NonVolatileFile());
    QCOMPARE(second.size(), first.size());
    // The strip area has no coefficients, so it must match the first run byte for byte.
    QCOMPARE(second.left(8 * cInOutFader::NUMBER_OF_STRIPS), first.left(8 * cInOutFader::NUMBER_OF_STRIPS));
    {
        // A third run with no changes must leave the file exactly as the second run did: a second
        // design of the same settings writes the same words.
        cRunningProgram program;
    }
    QCOMPARE(ReadFile(NonVolatileFile()), second);
}

void tst_cApplication::freshModel_savesA394ByteStreamAsA400ByteFile()
{
    const QString path = mFolder.filePath("fresh.cfg");
    // Removes any file from an earlier run, so the size check below sees only this save.
    QFile::remove(path);
    {
        cRunningProgram program;
        cRecordingNetObject* dialog = program.Make<cRecordingNetObject>("Test Saves Dialog Backend", 3);
        program.Link(kSaves, cSavesManager::P_SAVE, dialog->GetName(), cSavesManager::P_SAVE, false, true);
        program.Link(kSaves, cSavesManager::P_RECALL, dialog->GetName(), cSavesManager::P_RECALL, false,
                     true);
        QVERIFY(program.WaitForLinks());
        const KV_NET_DATA_SCALE saves = program.Handle(kSaves);

        // The path is sent as a NUL-terminated string, and '\1' in the answer means success.
        Post(saves, cSavesManager::P_SAVE, QFile::encodeName(path) + QByteArray(1, '\0'),
             dialog->GetHandle());
        QVERIFY(Serve(nullptr, [&] { return !dialog->LastPayload(cSavesManager::P_SAVE).isEmpty(); }));
        QCOMPARE(dialog->LastPayload(cSavesManager::P_SAVE), QByteArray(1, '\1'));

        Post(saves, cSavesManager::P_RECALL, QFile::encodeName(path) + QByteArray(1, '\0'),
             dialog->GetHandle());
        QVERIFY(Serve(nullptr, [&] { return !dialog->LastPayload(cSavesManager::P_RECALL).isEmpty(); }));
        QCOMPARE(dialog->LastPayload(cSavesManager::P_RECALL), QByteArray(1, '\1'));
    }
    // Checked after the program has gone: the file on disk is 400 bytes.
    QCOMPARE(QFileInfo(path).size(), qint64(400));

    // Deciphered: magic, version, the records, the trailer ending at byte 394, then the zero padding.
    QVERIFY(cSavesFileCipher::KeyCipher());
    QFile input(path);
    QVERIFY(input.open(QIODevice::ReadOnly));
    QTemporaryFile output;
    QVERIFY(output.open());
    QVERIFY(cSavesFileCipher::CipherData(input, output, false));
    output.seek(0);
    const QByteArray plain = output.readAll();
    QCOMPARE(plain.size(), 400);
    QCOMPARE(plain.left(3), QByteArray("\x88\x5B\x03", 3));
    // The stream ends at byte 394 with its two trailer bytes at 392 and 393. The six bytes from
    // 394 to 399 are the zero padding.
    QCOMPARE(plain.mid(392, 2), QByteArray("\xC2\xBA", 2));
    QCOMPARE(plain.mid(394), QByteArray(6, '\0'));
}

void tst_cApplication::shutdownWhileConnected_stopsTheTickFirstAndClosesThePort()
{
    cSimulatedDevice device;
    const QString portName = ShortPortName(2);
    QVERIFY(device.Open(portName));
    cRunningProgram program({DevicePort(portName)});
    const KV_NET_DATA_SCALE driver = program.Handle(kDriver);
    cRecordingNetObject* backend = program.Make<cRecordingNetObject>("Test Serial Connection Backend", 5);
    program.Link(kDriver, cSerialConnectDriver::P_STATUS, backend->GetName(), cSerialConnectDriver::P_STATUS,
                 false, true);
    QVERIFY(program.WaitForLinks());
    cStatusPoll status(driver, backend);
    Post(driver, cSerialConnectDriver::P_CONNECT, ConnectRequest(true, portName.toUtf8()),
         backend->GetHandle());
    QVERIFY(Serve(&device, status.Is(CONNECTION_STATE_SYNCING)));
    Post(driver, cSerialConnectDriver::P_SYNC_DONE, QByteArray(), backend->GetHandle());
    QVERIFY(Serve(&device, status.Is(CONNECTION_STATE_CONNECTED)));
    // More than three meter polls show the tick is running before the shutdown.
    QVERIFY(Serve(&device, [&] { return device.CountFrames(nSerialProtocol::CMD_METERS) > 3; }));

    // Meters are polled on every tick until the program goes down; then nothing more is sent. What
    // it wrote before it went down is all readable at once: the device takes it before counting.
    program.Stop();
    // Takes in everything the program wrote before it stopped, so the count below is final.
    device.Service();
    const int polls = device.CountFrames(nSerialProtocol::CMD_METERS);
    Serve(
        &device, [] { return false; }, 100);
    // 100 ms later the count is unchanged: no poll came after Stop.
    QCOMPARE(device.CountFrames(nSerialProtocol::CMD_METERS), polls);

    // The port was closed (and its lock released): the next run connects to it again.
    cRunningProgram next({DevicePort(portName)});
    cRecordingNetObject* nextBackend = next.Make<cRecordingNetObject>("Test Serial Connection Backend", 5);
    next.Link(kDriver, cSerialConnectDriver::P_STATUS, nextBackend->GetName(), cSerialConnectDriver::P_STATUS,
              false, true);
    QVERIFY(next.WaitForLinks());
    cStatusPoll nextStatus(next.Handle(kDriver), nextBackend);
    Post(next.Handle(kDriver), cSerialConnectDriver::P_CONNECT, ConnectRequest(true, portName.toUtf8()),
         nextBackend->GetHandle());
    QVERIFY(Serve(&device, nextStatus.Is(CONNECTION_STATE_SYNCING)));
}

void tst_cApplication::lookObjects_areMadeOnceAndOutliveTheApplication()
{
    // A QPointer turns null if its object is deleted, which is how the check after the first
    // program catches a deletion with the application.
    QPointer<cThemeColours> theme;
    QPointer<cQmlValueInterpreterSingleton> interpreter;
    cDrawingUtility* drawingUtility = nullptr;
    {
        cRunningProgram program;
        theme = gThemeColours;
        interpreter = gQmlValueInterpreterSingleton;
        drawingUtility = gDrawingUtility;
        QVERIFY(theme != nullptr);
        QVERIFY(interpreter != nullptr);
        QVERIFY(drawingUtility != nullptr);
    }
    QVERIFY2(theme != nullptr && interpreter != nullptr, "deleted with the application");
    {
        cRunningProgram program;
        // The second program uses the same objects rather than making new ones.
        QCOMPARE(gThemeColours, theme.data());
        QCOMPARE(gQmlValueInterpreterSingleton, interpreter.data());
        QCOMPARE(gDrawingUtility, drawingUtility);
    }
}

QTEST_GUILESS_MAIN(tst_cApplication)
#include "tst_cApplication.moc"
