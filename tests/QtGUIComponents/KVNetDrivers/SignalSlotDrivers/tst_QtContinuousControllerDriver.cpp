/*
 * Tests a driver that keeps a network value inside a lower and upper range, shows it to QML as a
 * fraction from 0 to 1, and exchanges it with linked net objects. Values come in three ways: from
 * the QML setters, from a peer posting to the driver's controller object, or as delta steps. The
 * tests then run the message pump or its ticks and check the signals the driver emitted, its
 * cached value, the payloads each peer recorded and the reports captured. Each test function gets
 * a fresh system, report capture and two recording peers.
 */
#include "DriverTestSupport.h"

#include "QtGUIComponents/KVNetDrivers/SignalSlotDrivers/cQtSignalSlotContinuousControllerDriver.h"
#include "tests/support/cManualReportClock.h"
#include "tests/support/cReportCapture.h"
#include "tests/support/cScopedKVNetSystem.h"
#include "tests/support/cSignalLog.h"

#include <QtTest>

#include <limits>
#include <memory>

using namespace nDriverTest;

namespace
{

using tDriver = cQtSignalSlotContinuousControllerDriver;
// Method ids come from the driver itself, so links and posts use the same numbers the controller
// answers to.
constexpr UWORD M_VALUE = tDriver::M_VALUE;
constexpr UWORD M_RANGE = tDriver::M_RANGE;
constexpr UWORD M_DELTA = tDriver::M_DELTA;

// One value change appears in the signal log as these three entries, in this order: the integer
// signal, the fraction signal, then the property notification. The log is compared as a whole
// list, so the order matters.
QStringList ValueSignals(int value, const QString& fraction)
{
    return {QString("ValueChanged(%1)").arg(value), QString("ValueChanged(%1)").arg(fraction),
            "ValuePropertyChanged()"};
}

} // namespace

class tst_QtContinuousControllerDriver : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before each test function and cleanup after it, including before and after
    // each data row.
    void init();
    void cleanup();

    void qmlSetters_storeAndAnnounce_data();
    void qmlSetters_storeAndAnnounce();
    void nonFiniteFraction_changesNothingAndIsReported_data();
    void nonFiniteFraction_changesNothingAndIsReported();
    void values_travelBothWays_notEchoed_data();
    void values_travelBothWays_notEchoed();
    void valueFromALink_heldAsItGoesOn_data();
    void valueFromALink_heldAsItGoesOn();
    void delta_stepsWithinTheRange_data();
    void delta_stepsWithinTheRange();
    void readSignal_onEveryPeriodthPoll_data();
    void readSignal_onEveryPeriodthPoll();
    void range_fromQmlAndFromALink();
    void attachDetachReattach_byName();

private:
    // Owned through pointers so that init and cleanup can rebuild them for each test and tear them
    // down in a chosen order.
    std::unique_ptr<cScopedKVNetSystem> mSystem;
    std::unique_ptr<cReportCapture> mCapture;
    std::unique_ptr<cRecordingNetObject> mA;
    std::unique_ptr<cRecordingNetObject> mB;
};

void tst_QtContinuousControllerDriver::init()
{
    mSystem = std::make_unique<cScopedKVNetSystem>();
    mCapture = std::make_unique<cReportCapture>();
    mA = std::make_unique<cRecordingNetObject>("Peer A", 8);
    mB = std::make_unique<cRecordingNetObject>("Peer B", 8);
}

void tst_QtContinuousControllerDriver::cleanup()
{
    mA.reset();
    mB.reset();
    // The pump runs after the peers are gone but before the capture and the system, so anything
    // still queued is handled while both exist.
    cMessagePump::Pump();
    mCapture.reset();
    mSystem.reset();
}

void tst_QtContinuousControllerDriver::qmlSetters_storeAndAnnounce_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<bool>("levelType");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QStringList>("signalsEmitted");
    QTest::addColumn<int>("cached");
    QTest::addColumn<float>("fraction");

    // 0.5 × 65535 = 32767.5, which rounds to 32768. The fraction read back is 32768 / 65535 =
    // 0.50000763, not 0.5.
    QTest::newRow("half of the full range rounds up")
        << 0 << 65535 << false << QStringList{"fraction 0.5"} << ValueSignals(32768, "0.50000763") << 32768
        << 0.50000763f;
    // The second write gives the same stored value, so no second set of signals is emitted.
    QTest::newRow("the same fraction twice announces once")
        << 0 << 65535 << false << QStringList{"fraction 0.5", "fraction 0.5"}
        << ValueSignals(32768, "0.50000763") << 32768 << 0.50000763f;
    QTest::newRow("fraction above 1 clamps")
        << 0 << 1000 << false << QStringList{"fraction 1.5"} << ValueSignals(1000, "1") << 1000 << 1.0f;
    // -0.2 clamps to the fraction 0, which is the lower end 0. That is already the value, so
    // nothing is emitted.
    QTest::newRow("fraction below 0 at the lower end changes nothing")
        << 0 << 1000 << false << QStringList{"fraction -0.2"} << QStringList() << 0 << 0.0f;
    QTest::newRow("network value above the range clamps")
        << 0 << 1000 << false << QStringList{"network 70000"} << ValueSignals(1000, "1") << 1000 << 1.0f;
    // With LevelType, a network value below the lower end is stored as 0 ("off"), not clamped up
    // to 10.
    QTest::newRow("LevelType: below the range is off")
        << 10 << 20 << true << QStringList{"network 5"} << ValueSignals(0, "0") << 0 << 0.0f;
    QTest::newRow("LevelType: fraction 0 is off")
        << 10 << 20 << true << QStringList{"fraction 0"} << ValueSignals(0, "0") << 0 << 0.0f;
}

void tst_QtContinuousControllerDriver::qmlSetters_storeAndAnnounce()
{
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(bool, levelType);
    QFETCH(QStringList, writes);
    QFETCH(QStringList, signalsEmitted);
    QFETCH(int, cached);
    QFETCH(float, fraction);

    // The null arguments give a driver with no named net object; the last argument turns LevelType
    // on. The network value starts at the lower end, as the next check shows.
    tDriver driver(nullptr, nullptr, UWORD(lower), UWORD(upper), levelType ? 1 : 0);
    QCOMPARE(driver.networkValue(), lower);
    cSignalLog log(&driver);
    for (const QString& write : writes)
    {
        const QStringList words = write.split(' ');
        // Each write is either "fraction x", which goes through the QML fraction setter, or
        // "network n", which sets the network value directly.
        if (words.at(0) == "fraction")
        {
            driver.setValue(words.at(1).toFloat());
        }
        else
        {
            driver.setNetworkValue(words.at(1).toInt());
        }
    }
    QCOMPARE(log.Entries(), signalsEmitted);
    QCOMPARE(int(driver.GetCachedValue()), cached);
    // The "network_value" property reads the same cached value.
    QCOMPARE(driver.property("network_value").toInt(), cached);
    QCOMPARE(driver.value(), fraction);
}

void tst_QtContinuousControllerDriver::nonFiniteFraction_changesNothingAndIsReported_data()
{
    QTest::addColumn<float>("fraction");
    QTest::addColumn<QString>("text");
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << "nan";
    QTest::newRow("+infinity") << std::numeric_limits<float>::infinity() << "inf";
    QTest::newRow("-infinity") << -std::numeric_limits<float>::infinity() << "-inf";
}

// A level fader whose lower end is "off": NaN used to read as the fraction 0, which stored "off"
// and sent it (minus infinity) on the next tick.
void tst_QtContinuousControllerDriver::nonFiniteFraction_changesNothingAndIsReported()
{
    QFETCH(float, fraction);
    QFETCH(QString, text);

    tDriver driver("Fader", 100, 1000, 1, tDriver::DEFAULT_READ_PERIOD);
    Link(*driver.GetAudioObject(), M_VALUE, *mA, M_VALUE);
    // Ticks after the link and after the write let the controller send 500, so the peer holds a
    // known value before the non-finite writes.
    cMessagePump::Tick();
    driver.setNetworkValue(500);
    cMessagePump::Tick();
    QCOMPARE(Payloads(*mA, M_VALUE), QList<QByteArray>{Word(500)});

    cManualReportClock clock; // one hold-back window for the three reports
    cSignalLog log(&driver);
    // All three entry points are tried: the QML setter, the C++ setter and a dynamic property
    // write. Each must leave the value and signals untouched.
    driver.setValue(fraction);
    driver.SetValue(fraction);
    QVERIFY(driver.setProperty("value", fraction));
    QCOMPARE(log.Entries(), QStringList());
    QCOMPARE(driver.networkValue(), 500);
    // Two more ticks show nothing new is sent; a stored "off" would have gone out here.
    cMessagePump::Tick(2);
    QCOMPARE(Payloads(*mA, M_VALUE), QList<QByteArray>{Word(500)});
    // Reported once: the same report from the same place is held back within the window.
    QCOMPARE(mCapture->Count(QString("Fraction %1 refused for \"Fader\"").arg(text)), 1);
}

void tst_QtContinuousControllerDriver::values_travelBothWays_notEchoed_data()
{
    QTest::addColumn<bool>("levelType");
    QTest::addColumn<int>("write");
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("received");
    QTest::addColumn<float>("receivedFraction");

    // The written 300 is sent unchanged. The received 700 reads as (700 − 100) / 900 = 0.6666667.
    QTest::newRow("plain range") << false << 300 << 300 << 700 << 0.6666667f;
    // With LevelType, writing the lower end 100 stores "off", and the controller sends it as 0.
    QTest::newRow("LevelType: the lower end travels as 0") << true << 100 << 0 << 0 << 0.0f;
}

void tst_QtContinuousControllerDriver::values_travelBothWays_notEchoed()
{
    QFETCH(bool, levelType);
    QFETCH(int, write);
    QFETCH(int, sent);
    QFETCH(int, received);
    QFETCH(float, receivedFraction);

    tDriver driver("Fader", 100, 1000, levelType ? 1 : 0, tDriver::DEFAULT_READ_PERIOD);
    driver.setNetworkValue(500);
    cNetObject& controller = *driver.GetAudioObject();
    Link(controller, M_VALUE, *mA, M_VALUE);
    Link(controller, M_VALUE, *mB, M_VALUE);
    cMessagePump::Tick();

    driver.setNetworkValue(write);
    // A plain Pump delivers nothing to the peer. The value leaves only on a tick, which the next
    // lines show.
    cMessagePump::Pump();
    QCOMPARE(mA->Count(M_VALUE), 0);
    cMessagePump::Tick(2);
    QCOMPARE(Payloads(*mA, M_VALUE), QList<QByteArray>{Word(sent)});

    cSignalLog log(&driver);
    // The peer's value goes to the driver and, through the controller, on to the other link B. It
    // is not echoed back to A: A's count stays at 1 after two more ticks.
    PostFrom(*mA, controller, M_VALUE, Word(received));
    cMessagePump::Pump();
    QCOMPARE(Only(log.Take(), {"ValueChanged", "ValuePropertyChanged"}),
             ValueSignals(received, QString::number(double(receivedFraction), 'g', 8)));
    QCOMPARE(driver.networkValue(), received);
    QCOMPARE(driver.value(), receivedFraction);
    cMessagePump::Tick(2);
    QCOMPARE(mA->Count(M_VALUE), 1);
    QCOMPARE(Payloads(*mB, M_VALUE), (QList<QByteArray>{Word(sent), Word(received)}));
    // A clean exchange produces no reports.
    QVERIFY2(mCapture->Lines().isEmpty(), qPrintable(mCapture->Lines().join("")));
}

void tst_QtContinuousControllerDriver::valueFromALink_heldAsItGoesOn_data()
{
    QTest::addColumn<bool>("levelType");
    QTest::addColumn<bool>("senderLinked");
    QTest::addColumn<bool>("otherLinked");
    QTest::addColumn<int>("received");
    QTest::addColumn<int>("held");
    QTest::addColumn<QByteArray>("told"); // to the other link; empty: nothing

    // A value that goes on to other links is held as they get it: the lower end as off.
    QTest::newRow("LevelType: lower end from an unlinked sender")
        << true << false << true << 100 << 0 << Word(0);
    QTest::newRow("LevelType: lower end from a linked sender") << true << true << true << 100 << 0 << Word(0);
    QTest::newRow("LevelType: inside the range") << true << false << true << 500 << 500 << Word(500);
    QTest::newRow("plain range: lower end") << false << false << true << 100 << 100 << Word(100);
    // Told back by its only link, a value goes on nowhere: held as that link holds it.
    QTest::newRow("LevelType: lower end from the only link")
        << true << true << false << 100 << 100 << QByteArray();
}

void tst_QtContinuousControllerDriver::valueFromALink_heldAsItGoesOn()
{
    QFETCH(bool, levelType);
    QFETCH(bool, senderLinked);
    QFETCH(bool, otherLinked);
    QFETCH(int, received);
    QFETCH(int, held);
    QFETCH(QByteArray, told);

    tDriver driver("Fader", 100, 1000, levelType ? 1 : 0, tDriver::DEFAULT_READ_PERIOD);
    driver.setNetworkValue(300);
    cNetObject& controller = *driver.GetAudioObject();
    if (senderLinked)
    {
        // Linking A decides whether the sender is also one of the controller's own links.
        Link(controller, M_VALUE, *mA, M_VALUE);
    }
    if (otherLinked)
    {
        Link(controller, M_VALUE, *mB, M_VALUE);
    }
    cMessagePump::Tick();

    // The value comes from A whether or not A is linked; only B, when linked, shows what goes on.
    PostFrom(*mA, controller, M_VALUE, Word(received));
    cMessagePump::Pump();
    QCOMPARE(driver.networkValue(), held);
    QCOMPARE(Payloads(*mB, M_VALUE), told.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{told});
    // Nothing goes back to the sender, then or on the next ticks.
    cMessagePump::Tick(2);
    QCOMPARE(mA->Count(M_VALUE), 0);
    QCOMPARE(mB->Count(M_VALUE), told.isEmpty() ? 0 : 1);
}

void tst_QtContinuousControllerDriver::delta_stepsWithinTheRange_data()
{
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<bool>("levelType");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<int>("cached");
    QTest::addColumn<int>("read");

    // Rows name what each sequence should do: small deltas on a small span are carried until they
    // add up to a step, and large deltas move by more than their size.
    QTest::newRow("span 4: three +3 are carried") << 0 << 4 << false << 0 << QList<int>{3, 3, 3} << 0 << 0;
    QTest::newRow("span 4: the fourth steps once")
        << 0 << 4 << false << 0 << QList<int>{3, 3, 3, 3} << 1 << 1;
    QTest::newRow("span 4: the carried 2 counts")
        << 0 << 4 << false << 0 << QList<int>{3, 3, 3, 3, 8} << 2 << 2;
    QTest::newRow("span 4: downwards") << 0 << 4 << false << 4 << QList<int>{-3, -3, -3, -3} << 3 << 3;
    QTest::newRow("span 100: -5 moves 5") << 0 << 100 << false << 50 << QList<int>{-5} << 45 << 45;
    QTest::newRow("span 136: +1 moves 1") << 0 << 136 << false << 0 << QList<int>{1} << 1 << 1;
    QTest::newRow("span 1000: +3 moves 3") << 0 << 1000 << false << 500 << QList<int>{3} << 503 << 503;
    QTest::newRow("span 1000: +20 moves 116") << 0 << 1000 << false << 500 << QList<int>{20} << 616 << 616;
    QTest::newRow("span 1000: -20 moves 116") << 0 << 1000 << false << 500 << QList<int>{-20} << 384 << 384;
    QTest::newRow("a very fast turn sweeps the range")
        << 0 << 1000 << false << 0 << QList<int>{300} << 1000 << 1000;
    QTest::newRow("stops at the upper end") << 0 << 1000 << false << 998 << QList<int>{20} << 1000 << 1000;
    QTest::newRow("stops at the lower end") << 0 << 1000 << false << 2 << QList<int>{-20} << 0 << 0;
    QTest::newRow("LevelType: up from off starts at the lower end")
        << 100 << 1000 << true << 0 << QList<int>{1} << 101 << 101;
    QTest::newRow("LevelType: a fast turn up from off")
        << 100 << 1000 << true << 0 << QList<int>{20} << 204 << 204;
    QTest::newRow("LevelType: down to the lower end is off")
        << 100 << 1000 << true << 101 << QList<int>{-1} << 0 << 0;
    QTest::newRow("LevelType: down from off stays off")
        << 100 << 1000 << true << 0 << QList<int>{-3} << 0 << 0;
    // A start above the range steps from the top: 500 with upper 100 and delta -1 gives 99.
    QTest::newRow("a value above the range steps down from its top")
        << 0 << 100 << false << 500 << QList<int>{-1} << 99 << 99;
    // With upper below lower, the delta is dropped and the value stays at the start of 50.
    QTest::newRow("upper below lower: ignored") << 50 << 10 << false << 50 << QList<int>{5} << 50 << 50;
}

void tst_QtContinuousControllerDriver::delta_stepsWithinTheRange()
{
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(bool, levelType);
    QFETCH(int, start);
    QFETCH(QList<int>, deltas);
    QFETCH(int, cached);
    QFETCH(int, read);

    tDriver driver("Knob", UWORD(lower), UWORD(upper), levelType ? 1 : 0, tDriver::DEFAULT_READ_PERIOD);
    cNetObject& controller = *driver.GetAudioObject();
    Link(controller, M_VALUE, *mB, M_VALUE);
    // The start value arrives as a message from A. B, linked, later receives whatever the deltas
    // make of it.
    PostFrom(*mA, controller, M_VALUE, Word(start));
    cMessagePump::Tick();

    for (int delta : deltas)
    {
        // Each delta travels as a 16-bit two's-complement word, so -3 is sent as 0xFFFD.
        PostFrom(*mA, controller, M_DELTA, Word(delta & 0xFFFF));
    }
    cMessagePump::Pump();
    // All the deltas have been applied to the cached value before any tick sends it.
    QCOMPARE(int(driver.GetCachedValue()), cached);

    // The controller sends what the deltas made of the value on its next tick.
    cMessagePump::Tick();
    QCOMPARE(mB->LastPayload(M_VALUE), Word(read));
}

void tst_QtContinuousControllerDriver::readSignal_onEveryPeriodthPoll_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("reads");

    // Period 50 gives a read signal on polls 50 and 100, so 100 polls give 2 reads and 49 polls
    // give none. Period 0 stands for 256, so 300 polls give 1.
    QTest::newRow("as QML makes it, 100 polls") << 50 << 100 << 2;
    QTest::newRow("49 polls") << 50 << 49 << 0;
    QTest::newRow("period 0: every 256th poll") << 0 << 300 << 1;
}

void tst_QtContinuousControllerDriver::readSignal_onEveryPeriodthPoll()
{
    QFETCH(int, period);
    QFETCH(int, ticks);
    QFETCH(int, reads);

    // The last argument is the read period, narrowed to a byte.
    tDriver driver(nullptr, nullptr, 0, 0xFFFF, 0, UBYTE(period));
    // Naming the driver attaches a net object; its ticks drive the polls.
    QVERIFY(driver.setNetObjectName("Fader"));
    driver.setNetworkValue(1234);
    cSignalLog log(&driver);
    cMessagePump::Tick(ticks);
    QStringList expected;
    for (int i = 0; i < reads; ++i)
    {
        expected.append("ControllerValueRead(1234)");
    }
    QCOMPARE(Only(log.Entries(), {"ControllerValueRead"}), expected);
}

void tst_QtContinuousControllerDriver::range_fromQmlAndFromALink()
{
    tDriver driver("Fader", 0, 1000, 0, tDriver::DEFAULT_READ_PERIOD);
    cSignalLog log(&driver);

    driver.setRange(10, 20, true);
    // setRange emits rangeChanged twice for this call.
    QCOMPARE(log.Take(), (QStringList{"rangeChanged()", "rangeChanged()"}));
    QCOMPARE(driver.min(), 10);
    QCOMPARE(driver.max(), 20);
    QCOMPARE(driver.range(), 10);
    QCOMPARE(driver.networkValue(), 0); // not re-clamped
    // Fractions follow the new range: (15 − 10) / 10 = 0.5. Values outside the range clamp to 0
    // and 1.
    QCOMPARE(driver.valueFromNetworkValue(15), 0.5f);
    QCOMPARE(driver.valueFromNetworkValue(-5), 0.0f);
    QCOMPARE(driver.valueFromNetworkValue(70000), 1.0f);
    QCOMPARE(driver.networkValue(), 0);

    // A range message clamps the controller's value into the new range and sets it.
    PostFrom(*mA, *driver.GetAudioObject(), M_RANGE, Bytes({0, 30, 0, 40, 0}));
    cMessagePump::Pump();
    QCOMPARE(log.Take(), QStringList{"rangeChanged()"} + ValueSignals(30, "0"));
    QCOMPARE(driver.range(), 10);
    QCOMPARE(driver.networkValue(), 30);

    // With the upper end below the lower end, the range reads as 0 and the fraction as 0.
    driver.setRange(100, 50, false);
    QCOMPARE(driver.range(), 0);
    QCOMPARE(driver.value(), 0.0f);
}

void tst_QtContinuousControllerDriver::attachDetachReattach_byName()
{
    // A default-constructed driver has no net object, so its name is null.
    tDriver driver;
    QCOMPARE(driver.GetNetObjectName(), nullptr);
    cSignalLog log(&driver);
    QVERIFY(driver.setNetObjectName("Gain Fader"));
    QCOMPARE(QString(driver.GetNetObjectName()), QString("Gain Fader"));
    // A driver that already has a net object refuses a second name. The refusal is reported once,
    // and only the first name is registered.
    QVERIFY(!driver.setNetObjectName("Other Fader"));
    QCOMPARE(mCapture->Count("Driver already has a net object"), 1);
    QVERIFY(IsRegistered("Gain Fader"));
    QVERIFY(!IsRegistered("Other Fader"));

    driver.DetachNetObject();
    // A second detach emits no further name change; three name changes are expected in all.
    driver.DetachNetObject();
    QVERIFY(!IsRegistered("Gain Fader"));
    QCOMPARE(driver.netObjectName(), QString());
    // With no net object attached, a link cannot be made.
    QVERIFY(!driver.LinkValueFromParameter("Peer A", M_VALUE, false, true));

    mA->SetValue(0, 640);
    QVERIFY(driver.setNetObjectName("Gain Fader"));
    // After reattaching, the link to Peer A brings A's value 640 to the driver on the next tick.
    QVERIFY(driver.LinkValueFromParameter("Peer A", M_VALUE, false, true));
    cMessagePump::Tick();
    QCOMPARE(driver.networkValue(), 640);
    // The three name changes are: the first attach, the detach and the reattach.
    QCOMPARE(Only(log.Entries(), {"NetObjectNameChanged"}),
             (QStringList{"NetObjectNameChanged()", "NetObjectNameChanged()", "NetObjectNameChanged()"}));
}

QTEST_GUILESS_MAIN(tst_QtContinuousControllerDriver)
#include "tst_QtContinuousControllerDriver.moc"
