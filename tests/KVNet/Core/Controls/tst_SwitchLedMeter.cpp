/*
 * Tests switch, LED and meter control objects through their fake drivers and two recording peers,
 * A and B. init and cleanup rebuild the system, the report capture and both peers for every row,
 * and cleanup destroys the peers and pumps before dropping the capture and the system. The switch
 * tests cover polling of driver changes, forwarding a link's value to the other links, malformed
 * or unknown messages, and sync-up. The LED tests check that every state reaches the driver but
 * only changes are forwarded. The meter tests feed scripted levels through cMeterSource, one per
 * action tick, and compare the driver's meter and peak values. They also post setting messages and
 * compare the one-line summary built by MeterState.
 */
#include "ControlTestHelpers.h"
#include "cFakeControlDrivers.h"

#include "KVNet/Core/cLEDObject.h"
#include "KVNet/Core/cMeterNet.h"
#include "KVNet/Core/cSwitchObject.h"
#include "tests/support/cReportCapture.h"
#include "tests/support/cScopedKVNetSystem.h"

#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

using namespace nControlTest;

namespace
{

// Short names for the switch's value and delta methods, used both as link methods and as posted
// methods.
constexpr UWORD M_SWITCH = cSwitchBaseDriver::M_VALUE;
constexpr UWORD M_SWITCH_DELTA = cSwitchBaseDriver::M_DELTA;

// Sends one scripted level message (GAIN level, UBYTE reset) per action tick to its links, as
// the metering sources do.
class cMeterSource : public cNetObject
{
public:
    // Registers under the name "Meter Source" so it can be linked as a message source; the
    // destructor unregisters it.
    cMeterSource()
        : cNetObject("Meter Source", 1, true, false)
    {
    }
    ~cMeterSource() override { Unregister(); }

    // Sends at most one scripted level per tick and stays silent once the script is used up, so
    // each tick yields at most one meter update in the driver.
    void ActionTick() override
    {
        if (mNext >= mLevels.size())
        {
            return;
        }
        // The message carries no connection or destination of its own and is sent to every entry
        // of the inform list on PARAMETER_BASE, the method the test links to M_LEVEL.
        mControlMessage.mConnectionId = KV_NET_NO_CONNECTION;
        mControlMessage.mDestination = KV_NET_NO_HANDLE;
        mControlMessage.mMethod = PARAMETER_BASE;
        // Three bytes: the level word at offset 0 and the reset byte at offset 2; the
        // meterSettings row without the reset byte is reported as short.
        mControlMessage.SetLength(3);
        mControlMessage.SetUWORD(UWORD(mLevels[mNext].first), 0);
        mControlMessage.SetUBYTE(mLevels[mNext].second, 2);
        SendToInformList(mControlMessage);
        ++mNext;
    }

    // Filled by the test before the first tick; mNext indexes the next entry to send.
    std::vector<std::pair<GAIN, UBYTE>> mLevels;
    std::size_t mNext = 0;
};

// Turns each int into a one-byte payload, the shape Payloads returns; Singles({2, 0}) is two
// messages, 0x02 and then 0x00.
QList<QByteArray> Singles(std::initializer_list<int> bytes)
{
    QList<QByteArray> result;
    for (int b : bytes)
    {
        result.append(Bytes({b}));
    }
    return result;
}

QList<int> Zeros(int count)
{
    QList<int> result;
    for (int i = 0; i < count; ++i)
    {
        result.append(0);
    }
    return result;
}

// Puts meter and driver state into one string so a single comparison shows every difference.
// Attack and decay appear as the meter's value then the driver's, so the two must agree. Values
// are meter/peak pairs, one per driver update, so the untouched state reads "display [] values
// []".
QString MeterState(const cMeterNet& meter, const cFakeMeterDriver& driver)
{
    QStringList values;
    for (int i = 0; i < driver.Meters().size(); ++i)
    {
        values.append(QString("%1/%2").arg(driver.Meters()[i]).arg(driver.Peaks()[i]));
    }
    QStringList display;
    for (int on : driver.PeakHoldDisplay())
    {
        display.append(QString::number(on));
    }
    return QString("attack %1/%2 decay %3/%4 hold %5 peakHold %6 display [%7] values [%8]")
        .arg(meter.GetAttackStep())
        .arg(driver.GetAttackStep())
        .arg(meter.GetDecayStep())
        .arg(driver.GetDecayStep())
        .arg(meter.GetHoldCount())
        .arg(meter.IsPeakHold() ? 1 : 0)
        .arg(display.join(","))
        .arg(values.join(","));
}

} // namespace

class tst_SwitchLedMeter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void switchDriverChange_informsLinksFromSecondTick_data();
    void switchDriverChange_informsLinksFromSecondTick();
    void switchLinkValue_reachesDriverAndOtherLinksNotSender_data();
    void switchLinkValue_reachesDriverAndOtherLinksNotSender();
    void switchMessages_data();
    void switchMessages();
    void switchSyncUp_sendsStoredValue();

    void ledState_reachesDriverAndForwardsOnlyChanges_data();
    void ledState_reachesDriverAndForwardsOnlyChanges();
    void ledSyncUp_sendsStateOrReports();

    void meterBallistics_overTicks_data();
    void meterBallistics_overTicks();
    void meterSettings_data();
    void meterSettings();

private:
    std::unique_ptr<cScopedKVNetSystem> mSystem;
    std::unique_ptr<cReportCapture> mCapture;
    std::unique_ptr<cRecordingNetObject> mA;
    std::unique_ptr<cRecordingNetObject> mB;
};

// Runs before every data row, so each row starts with a fresh system and peers with empty records.
void tst_SwitchLedMeter::init()
{
    mSystem = std::make_unique<cScopedKVNetSystem>();
    mCapture = std::make_unique<cReportCapture>();
    mA = std::make_unique<cRecordingNetObject>("Peer A", 8);
    mB = std::make_unique<cRecordingNetObject>("Peer B", 8);
}

// Peers go first and the pump runs while capture and system still exist, so messages and reports
// caused by their removal are handled before those go.
void tst_SwitchLedMeter::cleanup()
{
    mA.reset();
    mB.reset();
    cMessagePump::Pump();
    mCapture.reset();
    mSystem.reset();
}

void tst_SwitchLedMeter::switchDriverChange_informsLinksFromSecondTick_data()
{
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("initial");
    QTest::addColumn<QList<int>>("changes");
    QTest::addColumn<QList<QByteArray>>("sent");

    // Changes to the value it already holds send nothing; the test's first tick after linking
    // records the initial value.
    QTest::newRow("first tick only records") << true << 1 << QList<int>{1} << QList<QByteArray>();
    // The repeated 2 is sent once, so 2 and 0 reach the link.
    QTest::newRow("each change once") << true << 1 << QList<int>{2, 2, 0} << Singles({2, 0});
    // Without the tick flag the driver is never read, so changes are not seen at all.
    QTest::newRow("without the tick flag nothing is polled")
        << false << 1 << QList<int>{2, 0} << QList<QByteArray>();
}

void tst_SwitchLedMeter::switchDriverChange_informsLinksFromSecondTick()
{
    QFETCH(bool, tick);
    QFETCH(int, initial);
    QFETCH(QList<int>, changes);
    QFETCH(QList<QByteArray>, sent);

    cFakeSwitchDriver driver("Mute", tick);
    driver.mValue = UBYTE(initial);
    Link(*driver.GetAudioObject(), M_SWITCH, *mA, M_SWITCH);
    // The first tick after linking must not send anything even though the driver holds a value.
    cMessagePump::Tick();
    QCOMPARE(mA->Count(M_SWITCH), 0);

    for (int value : changes)
    {
        driver.mValue = UBYTE(value);
        cMessagePump::Tick();
    }
    QCOMPARE(Payloads(*mA, M_SWITCH), sent);
    if (!tick)
    {
        // Only the unticked case checks the read count: the driver was never polled.
        QCOMPARE(int(driver.mReads), 0);
    }
}

void tst_SwitchLedMeter::switchLinkValue_reachesDriverAndOtherLinksNotSender_data()
{
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<bool>("toA");
    QTest::addColumn<bool>("toB");

    QTest::newRow("from A to B only") << true << "A" << false << true;
    QTest::newRow("from B to A only") << true << "B" << true << false;
    // Peer C is not linked, so both linked peers receive the value.
    QTest::newRow("from an unlinked object to both") << true << "C" << true << true;
    // Forwarding does not depend on the tick flag, only polling does.
    QTest::newRow("unticked switch passes values on") << false << "A" << false << true;
}

void tst_SwitchLedMeter::switchLinkValue_reachesDriverAndOtherLinksNotSender()
{
    QFETCH(bool, tick);
    QFETCH(QString, sender);
    QFETCH(bool, toA);
    QFETCH(bool, toB);

    cRecordingNetObject outsider("Peer C", 1);
    cFakeSwitchDriver driver("Slope", tick);
    cNetObject& object = *driver.GetAudioObject();
    Link(object, M_SWITCH, *mA, M_SWITCH);
    Link(object, M_SWITCH, *mB, M_SWITCH);
    cMessagePump::Tick();

    // Picks the sender by row; "C" is the unlinked outsider.
    const cNetObject& from = sender == "A" ? *mA : sender == "B" ? *mB : outsider;
    PostFrom(from, object, M_SWITCH, Bytes({2}));
    // Several ticks, so an echo or repeat would show up in the counts.
    cMessagePump::Tick(3);

    // The driver takes the value in every row, whoever sent it.
    QCOMPARE(int(driver.mValue), 2);
    QCOMPARE(Payloads(*mA, M_SWITCH), toA ? Singles({2}) : QList<QByteArray>());
    QCOMPARE(Payloads(*mB, M_SWITCH), toB ? Singles({2}) : QList<QByteArray>());
}

void tst_SwitchLedMeter::switchMessages_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("sets");
    QTest::addColumn<QList<int>>("deltas");

    // A delta word reaches the driver's delta list and is not forwarded to the link on the delta
    // method.
    QTest::newRow("delta reaches the driver only")
        << int(M_SWITCH_DELTA) << Word(0xFFFE) << "" << 0 << QList<int>{0xFFFE};
    // The reports name methods in hex, so PARAMETER_BASE + 2 appears as 0x1002 in the last row.
    QTest::newRow("empty value dropped")
        << int(M_SWITCH) << QByteArray() << "Short message for method 0x1000" << 0 << QList<int>();
    // A single byte is too short for a delta, which needs a word.
    QTest::newRow("short delta dropped")
        << int(M_SWITCH_DELTA) << Bytes({1}) << "Short message for method 0x1001" << 0 << QList<int>();
    QTest::newRow("third parameter unknown")
        << int(PARAMETER_BASE + 2) << Bytes({1}) << "Unknown Method: 0x1002" << 0 << QList<int>();
}

void tst_SwitchLedMeter::switchMessages()
{
    QFETCH(int, method);
    QFETCH(QByteArray, payload);
    QFETCH(QString, report);
    QFETCH(int, sets);
    QFETCH(QList<int>, deltas);

    cFakeSwitchDriver driver("Slope", true);
    cNetObject& object = *driver.GetAudioObject();
    // B is linked on both methods, so the count check below proves that neither kind of message
    // was forwarded.
    Link(object, M_SWITCH, *mB, M_SWITCH);
    Link(object, M_SWITCH_DELTA, *mB, M_SWITCH_DELTA);

    // A is not linked here, so a forwarded message could only reach B.
    PostFrom(*mA, object, UWORD(method), payload);
    cMessagePump::Pump();

    // No row sets the value, so mSets stays 0 throughout.
    QCOMPARE(int(driver.mSets), sets);
    QCOMPARE(driver.Deltas(), deltas);
    QCOMPARE(mB->Count(M_SWITCH) + mB->Count(M_SWITCH_DELTA), 0);
    if (report.isEmpty())
    {
        QVERIFY(mCapture->Lines().isEmpty());
    }
    else
    {
        QVERIFY2(mCapture->Contains(report), qPrintable(mCapture->Lines().join("")));
    }
}

void tst_SwitchLedMeter::switchSyncUp_sendsStoredValue()
{
    cFakeSwitchDriver driver("Slope", true);
    // The stored value 3 is set before the tick, so the sync-up must send it.
    driver.mValue = 3;
    cNetObject& object = *driver.GetAudioObject();
    cMessagePump::Tick();

    // Links by peer name on PARAMETER_BASE + 5; the sync-up answers B on that method with the
    // stored value, and the object gains one M_SWITCH inform entry.
    QVERIFY(driver.LinkValueToParameter("Peer B", PARAMETER_BASE + 5, false, true, false));
    cMessagePump::Pump();
    QCOMPARE(Payloads(*mB, PARAMETER_BASE + 5), Singles({3}));
    QCOMPARE(int(object.GetNumberOfInformListItems(M_SWITCH)), 1);

    // An entry on the delta method gets no sync-up; a report names the missing overload and B
    // receives nothing on PARAMETER_BASE + 6.
    object.AddObjectToInformList(KV_NET_LOCAL_CONNECTION, mB->GetHandle(), PARAMETER_BASE + 6, M_SWITCH_DELTA,
                                 0, 1, false);
    cMessagePump::Pump();
    QCOMPARE(mB->Count(PARAMETER_BASE + 6), 0);
    QVERIFY(mCapture->Contains("UpdateNewObject needs overloading to enable sync-up"));
}

void tst_SwitchLedMeter::ledState_reachesDriverAndForwardsOnlyChanges_data()
{
    QTest::addColumn<QByteArray>("states");
    QTest::addColumn<QList<QByteArray>>("forwarded");
    QTest::addColumn<QList<int>>("driver");

    // The repeated 1 reaches the driver again but is forwarded only once.
    QTest::newRow("repeats reach the driver only")
        << Bytes({1, 1, 0}) << Singles({1, 0}) << QList<int>{1, 1, 0};
    // 0 matches the LED's starting state, so nothing is forwarded.
    QTest::newRow("the initial state is not forwarded") << Bytes({0}) << QList<QByteArray>() << QList<int>{0};
}

void tst_SwitchLedMeter::ledState_reachesDriverAndForwardsOnlyChanges()
{
    QFETCH(QByteArray, states);
    QFETCH(QList<QByteArray>, forwarded);
    QFETCH(QList<int>, driver);

    cFakeLEDDriver led("Clip LED");
    cNetObject& object = *led.GetAudioObject();
    Link(object, PARAMETER_BASE, *mA, PARAMETER_BASE);
    Link(object, PARAMETER_BASE, *mB, PARAMETER_BASE);

    for (char state : states)
    {
        PostFrom(*mA, object, PARAMETER_BASE, QByteArray(1, state));
    }
    // The trailing empty post is the one short-message report the test expects.
    PostFrom(*mA, object, PARAMETER_BASE, QByteArray());
    cMessagePump::Pump();

    QCOMPARE(led.States(), driver);
    QCOMPARE(Payloads(*mB, PARAMETER_BASE), forwarded);
    // The sender, A, receives none of its own states.
    QCOMPARE(mA->Count(PARAMETER_BASE), 0);
    QCOMPARE(mCapture->Lines().size(), 1);
    QVERIFY(mCapture->Contains("Short message for method 0x1000"));
}

void tst_SwitchLedMeter::ledSyncUp_sendsStateOrReports()
{
    cFakeLEDDriver led("Clip LED");
    cNetObject& object = *led.GetAudioObject();
    // A state of 5 is posted before anything is linked; the sync-up below answers it unchanged as
    // 5.
    PostFrom(*mA, object, PARAMETER_BASE, Bytes({5}));
    cMessagePump::Pump();

    object.AddObjectToInformList(KV_NET_LOCAL_CONNECTION, mB->GetHandle(), PARAMETER_BASE + 2, PARAMETER_BASE,
                                 0, 1, false);
    cMessagePump::Pump();
    QCOMPARE(Payloads(*mB, PARAMETER_BASE + 2), Singles({5}));

    // A direct sync-up for PARAMETER_BASE + 1 sends nothing and reports an undefined method.
    static_cast<cLEDObject&>(object).UpdateNewObject(KV_NET_LOCAL_CONNECTION, mB->GetHandle(),
                                                     PARAMETER_BASE + 3, PARAMETER_BASE + 1);
    cMessagePump::Pump();
    QCOMPARE(mB->Count(PARAMETER_BASE + 3), 0);
    QVERIFY(mCapture->Contains("Method undefined at this level"));
}

void tst_SwitchLedMeter::meterBallistics_overTicks_data()
{
    QTest::addColumn<int>("attack");
    QTest::addColumn<int>("decay");
    QTest::addColumn<bool>("peakHold");
    QTest::addColumn<int>("holdCount");
    QTest::addColumn<QList<int>>("levels");
    // Per level: 0 plain, 1 the reset byte set, 2 ResetBallistics before it.
    QTest::addColumn<QList<int>>("resets");
    QTest::addColumn<QList<int>>("meters");
    QTest::addColumn<QList<int>>("peaks");

    // After -2560 come eleven levels of -5120. With decay -256 the meter drops 256 per update,
    // -2816, -3072 and so on, reaching -5120 on update ten; update eleven would give -5376 and is
    // held at the level -5120.
    QList<int> falling{-2560};
    QList<int> fallen{-2560};
    for (int i = 1; i <= 11; ++i)
    {
        falling.append(-5120);
        fallen.append(qMax(-2560 - 256 * i, -5120));
    }
    QTest::newRow("decay of 1 dB per update")
        << 32767 << -256 << false << 0 << falling << Zeros(falling.size()) << fallen << fallen;
    // With attack 32767 the meter moves from -5120 to -1000 in one update.
    QTest::newRow("attack of 32767 rises at once")
        << 32767 << -256 << false << 0 << QList<int>{-5120, -1000} << QList<int>{0, 0}
        << QList<int>{-5120, -1000} << QList<int>{-5120, -1000};
    // Attack 512 raises -5120 by 512 per update, to -4608 and then -4096; the next step would pass
    // -4000, so it stops at the level.
    QTest::newRow("attack step limits the rise")
        << 512 << -256 << false << 0 << QList<int>{-5120, -4000, -4000, -4000} << Zeros(4)
        << QList<int>{-5120, -4608, -4096, -4000} << QList<int>{-5120, -4608, -4096, -4000};
    QTest::newRow("decay of -32767 falls at once")
        << 32767 << -32767 << false << 0 << QList<int>{0, -20000} << QList<int>{0, 0} << QList<int>{0, -20000}
        << QList<int>{0, -20000};
    // The peak -1000 shows on updates 2, 3 and 4, three in all, then follows the level to -2000.
    QTest::newRow("peak held for 3 updates")
        << 32767 << -32767 << true << 3 << QList<int>{-5000, -1000, -2000, -2000, -2000, -2000} << Zeros(6)
        << QList<int>{-5000, -1000, -2000, -2000, -2000, -2000}
        << QList<int>{-5000, -1000, -1000, -1000, -2000, -2000};
    // With hold count 0 the peak stays at -1000 until -500 exceeds it, and then stays at -500
    // while the level drops to -600.
    QTest::newRow("hold count 0 keeps the peak")
        << 32767 << -32767 << true << 0 << QList<int>{-5000, -1000, -3000, -3000, -500, -600} << Zeros(6)
        << QList<int>{-5000, -1000, -3000, -3000, -500, -600}
        << QList<int>{-5000, -1000, -1000, -1000, -500, -500};
    // From -32767 a rise toward 0 is limited to one attack step of 256, giving -32511.
    QTest::newRow("without reset the attack limits the rise")
        << 256 << -256 << false << 0 << QList<int>{-32767, -32767, 0} << QList<int>{0, 0, 0}
        << QList<int>{-32767, -32767, -32511} << QList<int>{-32767, -32767, -32511};
    QTest::newRow("reset byte jumps after silence")
        << 256 << -256 << false << 0 << QList<int>{-32767, -32767, 0} << QList<int>{0, 0, 1}
        << QList<int>{-32767, -32767, 0} << QList<int>{-32767, -32767, 0};
    QTest::newRow("ResetBallistics jumps the next level")
        << 256 << -256 << false << 0 << QList<int>{-32767, -32767, 0} << QList<int>{0, 0, 2}
        << QList<int>{-32767, -32767, 0} << QList<int>{-32767, -32767, 0};
    // The reset byte makes the peak follow the level to -3000 instead of holding -1000.
    QTest::newRow("reset drops a held peak")
        << 32767 << -256 << true << 0 << QList<int>{-1000, -3000} << QList<int>{0, 1}
        << QList<int>{-1000, -3000} << QList<int>{-1000, -3000};
    // A decay step of +100 on 32700 would give 32800; the expected 32767 shows the value is
    // clamped rather than wrapped negative.
    QTest::newRow("step overflow is clamped, not wrapped")
        << 32767 << 100 << false << 0 << QList<int>{32700, 32700} << QList<int>{0, 0}
        << QList<int>{32700, 32767} << QList<int>{32700, 32767};
}

void tst_SwitchLedMeter::meterBallistics_overTicks()
{
    QFETCH(int, attack);
    QFETCH(int, decay);
    QFETCH(bool, peakHold);
    QFETCH(int, holdCount);
    QFETCH(QList<int>, levels);
    QFETCH(QList<int>, resets);
    QFETCH(QList<int>, meters);
    QFETCH(QList<int>, peaks);

    cFakeMeterDriver driver("Input Meter L", GAIN(attack), GAIN(decay), peakHold, UBYTE(holdCount));
    cMeterNet& meter = *driver.GetMeterNet();
    cMeterSource source;
    // The source's PARAMETER_BASE messages reach the meter as levels.
    Link(source, PARAMETER_BASE, meter, cMeterNet::M_LEVEL);
    for (int i = 0; i < levels.size(); ++i)
    {
        // Code 1 goes in the message's reset byte; code 2 is applied by ResetBallistics before the
        // tick instead.
        source.mLevels.emplace_back(GAIN(levels[i]), UBYTE(resets[i] == 1 ? 1 : 0));
    }

    for (int i = 0; i < levels.size(); ++i)
    {
        if (resets[i] == 2)
        {
            meter.ResetBallistics();
        }
        cMessagePump::Tick();
        // Exactly one driver update per tick, so every level is applied before the next is sent.
        QCOMPARE(driver.Meters().size(), i + 1);
    }
    QCOMPARE(driver.Meters(), meters);
    QCOMPARE(driver.Peaks(), peaks);
    QVERIFY(mCapture->Lines().isEmpty());
}

void tst_SwitchLedMeter::meterSettings_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("state");

    // The state left by the constructor below, expected unchanged after every short message.
    const QString initial = "attack 32767/32767 decay -768/-768 hold 0 peakHold 0 display [] values []";
    // The words 0xFC18 and 0xFE0C are -1000 and -500 as signed 16-bit values.
    QTest::newRow("meter and peak taken unchanged")
        << int(cMeterNet::M_METER_AND_PEAK) << (Word(0xFC18) + Word(0xFE0C)) << ""
        << "attack 32767/32767 decay -768/-768 hold 0 peakHold 0 display [] values [-1000/-500]";
    // The step is the code minus 32768: 33280 gives 512, and 32512 in the next row gives -256.
    QTest::newRow("attack step from a gain code")
        << int(cMeterNet::M_ATTACK_STEP) << Word(33280) << ""
        << "attack 512/512 decay -768/-768 hold 0 peakHold 0 display [] values []";
    QTest::newRow("decay step from a gain code")
        << int(cMeterNet::M_DECAY_STEP) << Word(32512) << ""
        << "attack 32767/32767 decay -256/-256 hold 0 peakHold 0 display [] values []";
    // Code 0 gives -32767, a decay that falls at once.
    QTest::newRow("decay code 0 falls at once")
        << int(cMeterNet::M_DECAY_STEP) << Word(0) << ""
        << "attack 32767/32767 decay -32767/-32767 hold 0 peakHold 0 display [] values []";
    QTest::newRow("hold count")
        << int(cMeterNet::M_HOLD_COUNT) << Bytes({5}) << ""
        << "attack 32767/32767 decay -768/-768 hold 5 peakHold 0 display [] values []";
    QTest::newRow("peak hold on")
        << int(cMeterNet::M_PEAK_HOLD) << Bytes({1}) << ""
        << "attack 32767/32767 decay -768/-768 hold 0 peakHold 1 display [] values []";
    // A byte of 2 is reported but still turns peak hold on.
    QTest::newRow("peak hold from an odd byte")
        << int(cMeterNet::M_PEAK_HOLD) << Bytes({2}) << "Bad conversion to boolean for UBYTE with value 0x2"
        << "attack 32767/32767 decay -768/-768 hold 0 peakHold 1 display [] values []";
    QTest::newRow("peak-hold display")
        << int(cMeterNet::M_PEAK_HOLD_DISPLAY) << Bytes({1}) << ""
        << "attack 32767/32767 decay -768/-768 hold 0 peakHold 0 display [1] values []";
    // A level needs its reset byte, so a single word is short.
    QTest::newRow("level without its reset byte")
        << int(cMeterNet::M_LEVEL) << Word(0xFC18) << "Short message for method 0x1000" << initial;
    QTest::newRow("short meter and peak") << int(cMeterNet::M_METER_AND_PEAK) << Bytes({0xFC, 0x18, 0xFE})
                                          << "Short message for method 0x1001" << initial;
    QTest::newRow("empty step") << int(cMeterNet::M_ATTACK_STEP) << QByteArray()
                                << "Short message for method 0x1002" << initial;
    QTest::newRow("empty hold count")
        << int(cMeterNet::M_HOLD_COUNT) << QByteArray() << "Short message for method 0x1004" << initial;
}

void tst_SwitchLedMeter::meterSettings()
{
    QFETCH(int, method);
    QFETCH(QByteArray, payload);
    QFETCH(QString, report);
    QFETCH(QString, state);

    cFakeMeterDriver driver("Input Meter L", 32767, -768);
    cMeterNet& meter = *driver.GetMeterNet();
    Link(meter, UWORD(method), *mA, UWORD(method));
    Link(meter, UWORD(method), *mB, UWORD(method));

    PostFrom(*mA, meter, UWORD(method), payload);
    cMessagePump::Pump();

    QCOMPARE(MeterState(meter, driver), state);
    QCOMPARE(mA->Count(UWORD(method)), 0);
    // Peak hold is told as stored, 0 or 1; the other settings as they came.
    QByteArray told = payload;
    if (method == cMeterNet::M_PEAK_HOLD)
    {
        told = Bytes({meter.IsPeakHold() ? 1 : 0});
    }
    // Short messages are forwarded to nobody; other rows, including the reported odd peak-hold
    // byte, are forwarded once to B.
    QCOMPARE(Payloads(*mB, UWORD(method)), report.startsWith("Short") ? QList<QByteArray>() : QList{told});
    if (report.isEmpty())
    {
        QVERIFY(mCapture->Lines().isEmpty());
    }
    else
    {
        QVERIFY2(mCapture->Contains(report), qPrintable(mCapture->Lines().join("")));
    }
}

QTEST_GUILESS_MAIN(tst_SwitchLedMeter)
#include "tst_SwitchLedMeter.moc"
