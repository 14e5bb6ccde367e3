/*
 * Tests the control strip unit together with its driver. sUnitRig builds the fader's strips over
 * storage in a temporary folder and adds two recording peers. Each test posts parameter messages
 * to one strip as if from the first peer. The results are checked in four places: the unit's
 * settings, what the second peer records, the reports captured from the unit, and the strip's
 * driver, which must follow the unit. Other tests cover messages too short for their parameter,
 * the value a new link is answered with, and a reset to defaults that publishes only the fields
 * that changed.
 */
#include "Common/Qt/cNonVolatileStorageManager.h"
#include "CorvoGUI/Core/Units/cControlStripDriver.h"
#include "CorvoGUI/Core/Units/cControlStripUnit.h"
#include "CorvoGUI/Core/Units/cInOutFader.h"
#include "tests/CorvoGUI/Core/Units/Strips/StripTestSupport.h"
#include "tests/support/cRecordingNetObject.h"
#include "tests/support/cReportCapture.h"
#include "tests/support/cScopedKVNetSystem.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace nStripTest;
using sSettings = cControlStripUnit::sSettings;

namespace
{

// The eight strips on a link that is not running (records are dropped), and two linked objects.
struct sUnitRig
{
    // Declared first so that it is constructed before, and destroyed after, every other member.
    cScopedKVNetSystem mSystem{false};
    QTemporaryDir mDir;
    // mDir must be declared before mStorage, because the storage file path is taken from it in
    // this initializer.
    cNonVolatileStorageManager mStorage{mDir.filePath("NonVolatileRamFile"), 4096, false, false};
    cSerialInterface mSerial{nullptr, std::make_unique<cFixedSerialPortList>()};
    cInOutFader mFader{&mStorage, &mSerial, nullptr};
    cRecordingNetObject mFirst{"First linked", 4};
    cRecordingNetObject mSecond{"Second linked", 4};

    // The index must be a strip the fader has, since the returned pointer is dereferenced without
    // a check.
    cControlStripUnit& Unit(int index) { return *mFader.GetUnit(index); }
    // Links both recorders to the strip, so that one can send while the other records what is
    // forwarded.
    void LinkBoth(int index)
    {
        LinkParameters(Unit(index), mFirst.GetHandle());
        LinkParameters(Unit(index), mSecond.GetHandle());
    }
};

// Keeps the records of one method in the order they arrived; the list is empty if none match.
QList<QByteArray> Payloads(const cRecordingNetObject& recorder, UWORD method)
{
    QList<QByteArray> payloads;
    for (const cRecordingNetObject::sReceived& received : recorder.Received())
    {
        if (received.mMethod == method)
        {
            payloads.append(received.mPayload);
        }
    }
    return payloads;
}

// The gain is cast to GAIN. The rows use -32767 for the stored minus infinity, which is also what
// an untouched strip reads.
sSettings Settings(bool mute, bool polarity, int gain)
{
    sSettings settings;
    settings.mMute = mute;
    settings.mPolarity = polarity;
    settings.mGain = GAIN(gain);
    return settings;
}

} // namespace

Q_DECLARE_METATYPE(sSettings)

class tst_cControlStripUnit : public QObject
{
    Q_OBJECT

private slots:
    void parameterChange_isStoredAndForwardedToOtherLinksOnce_data();
    void parameterChange_isStoredAndForwardedToOtherLinksOnce();
    void shortMessage_isReportedAndChangesNothing_data();
    void shortMessage_isReportedAndChangesNothing();
    void syncUp_answersTheCurrentValue_data();
    void syncUp_answersTheCurrentValue();
    void resetUnitDefaults_publishesWhatChanges();
};

void tst_cControlStripUnit::parameterChange_isStoredAndForwardedToOtherLinksOnce_data()
{
    QTest::addColumn<int>("strip");
    QTest::addColumn<int>("method");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("forwarded"); // empty: nothing forwarded
    QTest::addColumn<sSettings>("settings");
    QTest::addColumn<QString>("report");

    const QByteArray none;
    // The rows label 4096, 4097 and 4098 as mute, polarity and gain, and 4099 as unused. The
    // unchanged fields in every row show that the defaults are mute off, polarity off and gain
    // -32767.
    QTest::newRow("mute") << 0 << 4096 << QByteArray::fromHex("01") << QByteArray::fromHex("01")
                          << Settings(true, false, -32767) << QString();
    // A byte of 02 is stored and forwarded as 01, and the conversion is also reported.
    QTest::newRow("mute byte 2 is taken as on")
        << 0 << 4096 << QByteArray::fromHex("02") << QByteArray::fromHex("01")
        << Settings(true, false, -32767) << QString("Bad conversion to boolean");
    QTest::newRow("polarity") << 2 << 4097 << QByteArray::fromHex("01") << QByteArray::fromHex("01")
                              << Settings(false, true, -32767) << QString();
    // A gain code is the gain plus 0x8000; for example -512 becomes 7e00, as the sync-up rows
    // show.
    QTest::newRow("gain") << 5 << 4098 << BigEndian16(GainCode(-512)) << BigEndian16(GainCode(-512))
                          << Settings(false, false, -512) << QString();
    // Only the first two bytes count: 8100 less 8000 gives gain 256. Only 8100 is forwarded,
    // without the ffff tail.
    QTest::newRow("longer payload, first value taken and told")
        << 5 << 4098 << QByteArray::fromHex("8100ffff") << QByteArray::fromHex("8100")
        << Settings(false, false, 256) << QString();
    // Code 0001 maps to -32767, which the strip already holds, so nothing is forwarded.
    QTest::newRow("gain code 1 is the stored minus infinity")
        << 1 << 4098 << QByteArray::fromHex("0001") << none << Settings(false, false, -32767) << QString();
    QTest::newRow("mute off is the stored value")
        << 1 << 4096 << QByteArray::fromHex("00") << none << Settings(false, false, -32767) << QString();
    // Parameter 4099 changes no setting, forwards nothing and reports nothing.
    QTest::newRow("unused parameter is ignored")
        << 7 << 4099 << QByteArray::fromHex("1234") << none << Settings(false, false, -32767) << QString();
}

void tst_cControlStripUnit::parameterChange_isStoredAndForwardedToOtherLinksOnce()
{
    QFETCH(int, strip);
    QFETCH(int, method);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, forwarded);
    QFETCH(sSettings, settings);
    QFETCH(QString, report);

    sUnitRig rig;
    rig.LinkBoth(strip);
    cReportCapture capture;
    // The same value twice: the second is no change.
    for (int i = 0; i < 2; ++i)
    {
        // The message carries mFirst's handle as its source, so the unit does not send it back to
        // mFirst.
        PostBytes(rig.Unit(strip).GetHandle(), UWORD(method), payload, rig.mFirst.GetHandle());
    }

    QVERIFY(rig.Unit(strip).GetSettings() == settings);
    // The sender receives nothing, not even for the first change.
    QVERIFY(rig.mFirst.Received().empty());
    const QList<QByteArray> expected =
        forwarded.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{forwarded};
    QCOMPARE(Payloads(rig.mSecond, UWORD(method)), expected);
    // The size check also rules out records for other methods reaching mSecond.
    QCOMPARE(int(rig.mSecond.Received().size()), expected.size());
    if (report.isEmpty())
    {
        // When no report is expected, any captured line fails the test and is shown in the failure
        // message.
        QVERIFY2(capture.Lines().isEmpty(), qPrintable(capture.Lines().join("")));
    }
    else
    {
        QVERIFY(capture.Contains(report));
    }
    // The driver follows the unit.
    const cControlStripDriver& driver = *rig.mFader.GetStrip(strip);
    QCOMPARE(driver.IsMuted(), settings.mMute);
    QCOMPARE(driver.GetDevicePolarity(), rig.Unit(strip).DevicePolarity(settings.mPolarity));
    // While the strip is muted, the driver's held gain is compared; otherwise its current gain is.
    QCOMPARE(settings.mMute ? driver.GetHeldGain() : driver.GetCurrentGain(), settings.mGain);
}

void tst_cControlStripUnit::shortMessage_isReportedAndChangesNothing_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("mute without a byte") << 4096 << QByteArray();
    QTest::newRow("polarity without a byte") << 4097 << QByteArray();
    QTest::newRow("gain without a byte") << 4098 << QByteArray();
    QTest::newRow("gain with one byte") << 4098 << QByteArray::fromHex("80");
}

void tst_cControlStripUnit::shortMessage_isReportedAndChangesNothing()
{
    QFETCH(int, method);
    QFETCH(QByteArray, payload);

    sUnitRig rig;
    rig.LinkBoth(3);
    // A known gain is set first and its forward is cleared, so any change a short message made
    // would show against that state.
    PostUWORD(rig.Unit(3).GetHandle(), cControlStripUnit::P_GAIN, GainCode(768), rig.mFirst.GetHandle());
    rig.mSecond.ClearRecords();
    const sSettings before = rig.Unit(3).GetSettings();

    cReportCapture capture;
    PostBytes(rig.Unit(3).GetHandle(), UWORD(method), payload, rig.mFirst.GetHandle());

    // The report gives the method in unpadded lowercase hex; for example 4098 appears as 0x1002.
    QVERIFY(capture.Contains(QString("Short message for method 0x%1").arg(method, 0, 16)));
    QVERIFY(rig.Unit(3).GetSettings() == before);
    QVERIFY(rig.mSecond.Received().empty());
}

void tst_cControlStripUnit::syncUp_answersTheCurrentValue_data()
{
    QTest::addColumn<int>("sourceMethod");
    QTest::addColumn<int>("gain");
    QTest::addColumn<QByteArray>("answer");
    // Every row first posts mute 1 and polarity 1, so those answers are 01. The gain row answers
    // 7e00, that is -512 plus 0x8000.
    QTest::newRow("mute") << 4096 << -512 << QByteArray::fromHex("01");
    QTest::newRow("polarity, the user's") << 4097 << -512 << QByteArray::fromHex("01");
    QTest::newRow("gain code") << 4098 << -512 << QByteArray::fromHex("7e00");
    QTest::newRow("minus infinity is code 0") << 4098 << -32767 << QByteArray::fromHex("0000");
    // An unused parameter is answered with two zero bytes.
    QTest::newRow("unused parameter") << 4099 << -512 << QByteArray::fromHex("0000");
}

void tst_cControlStripUnit::syncUp_answersTheCurrentValue()
{
    QFETCH(int, sourceMethod);
    QFETCH(int, gain);
    QFETCH(QByteArray, answer);

    sUnitRig rig;
    // An output strip: the stored polarity is the user's, not the device's.
    cControlStripUnit& unit = rig.Unit(4);
    PostUBYTE(unit.GetHandle(), cControlStripUnit::P_MUTE, 1);
    PostUBYTE(unit.GetHandle(), cControlStripUnit::P_POLARITY, 1);
    PostUWORD(unit.GetHandle(), cControlStripUnit::P_GAIN, GainCode(gain));

    // The answer is sent to a peer method that differs from the one asked about, so this shows the
    // destination is the method used.
    const UWORD destination = PARAMETER_BASE + 1;
    // sourceMethod is the unit's parameter and destination is the peer's. Adding the link makes
    // the unit answer with the current value once messages are pumped.
    QVERIFY(unit.AddObjectToInformList(KV_NET_LOCAL_CONNECTION, rig.mFirst.GetHandle(), destination,
                                       KV_NET_DATA_SCALE(sourceMethod), 0, 1, false));
    cMessagePump::Pump();
    QCOMPARE(Payloads(rig.mFirst, destination), QList<QByteArray>{answer});
}

void tst_cControlStripUnit::resetUnitDefaults_publishesWhatChanges()
{
    sUnitRig rig;
    cControlStripUnit& unit = rig.Unit(6);
    // Mute and gain are moved off their defaults before the peers link, so the records hold only
    // what the reset publishes.
    PostUBYTE(unit.GetHandle(), cControlStripUnit::P_MUTE, 1);
    PostUWORD(unit.GetHandle(), cControlStripUnit::P_GAIN, GainCode(100));
    rig.LinkBoth(6);

    rig.mFader.GetStrip(6)->ResetUnitDefaults();
    cMessagePump::Pump();

    QVERIFY(unit.GetSettings() == cControlStripUnit::DefaultSettings());
    QCOMPARE(Payloads(rig.mFirst, cControlStripUnit::P_MUTE), QList<QByteArray>{QByteArray::fromHex("00")});
    QCOMPARE(Payloads(rig.mFirst, cControlStripUnit::P_GAIN), QList<QByteArray>{QByteArray::fromHex("0000")});
    // Only mute and gain changed; polarity was never set and is not published.
    QCOMPARE(int(rig.mFirst.Received().size()), 2);
    QVERIFY(!rig.mFader.GetStrip(6)->IsMuted());
    QCOMPARE(rig.mFader.GetStrip(6)->GetCurrentGain(), GAIN(GAIN_MINUS_INFINITY));
    // Output strip: user polarity off is on towards the device.
    QVERIFY(rig.mFader.GetStrip(6)->GetDevicePolarity());
}

QTEST_GUILESS_MAIN(tst_cControlStripUnit)
#include "tst_cControlStripUnit.moc"
