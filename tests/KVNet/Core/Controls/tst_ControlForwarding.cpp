/*
 * Builds one fake control driver per data row, links its control object on one method to two
 * recording peers, posts a payload from one of them, and checks what reaches the other peer. Each
 * row picks a control from eControl, a method offset from PARAMETER_BASE, the bytes sent, the
 * payload the other peer should be told, the payload a peer linked afterwards should be answered,
 * and an expected report line. The system and report capture span the whole row. The peers are
 * destroyed before the driver, with a pump after each, so report lines raised during teardown are
 * also checked.
 */
#include "ControlTestHelpers.h"
#include "cFakeControlDrivers.h"

#include "KVNet/Core/cMeterNet.h"
#include "tests/support/cReportCapture.h"
#include "tests/support/cScopedKVNetSystem.h"

#include <QtTest>

#include <memory>

using namespace nControlTest;

namespace
{

// Stored as int in the data table and turned back into a driver by MakeDriver.
enum eControl
{
    SWITCH,
    LED,
    CONTROLLER,          // with delta, range 0..1000, takes any value
    CLAMPING_CONTROLLER, // range 10..1000, clamps what it is set to
    METER,
};

// The payload followed by count bytes a peer appended.
QByteArray WithTail(const QByteArray& payload, int count)
{
    // Every appended byte is 0xEE, so a forwarded payload that still carries any of the tail fails
    // the comparison with the untailed expectation.
    return payload + QByteArray(count, char(0xEE));
}

QByteArray Range(int lower, int upper, int levelType)
{
    // Lower and upper as words followed by one level-type byte, the layout the range rows send to
    // PARAMETER_BASE + 2.
    return Word(lower) + Word(upper) + Bytes({levelType});
}

std::unique_ptr<cAudioDriver> MakeDriver(int control)
{
    // Any value other than the first four, in practice METER, falls through to the meter driver.
    switch (control)
    {
    case SWITCH:
        return std::make_unique<cFakeSwitchDriver>("Switch", false);
    case LED:
        return std::make_unique<cFakeLEDDriver>("Led");
    case CONTROLLER:
        return std::make_unique<cFakeControllerDriver>("Controller", 0, 1000, false, true);
    case CLAMPING_CONTROLLER:
        // Same name and upper bound as CONTROLLER but a lower bound of 10, so the rows below 10
        // expect 10 back.
        return std::make_unique<cFakeControllerDriver>("Controller", 10, 1000, false, false, true);
    default:
        return std::make_unique<cFakeMeterDriver>("Meter", 32767, -32767);
    }
}

} // namespace

// What the other links of a control object receive when a link sends it a value: the value at the
// parameter's width, never the sender's tail, as the object stored it, and nothing back to the
// sender.
class tst_ControlForwarding : public QObject
{
    Q_OBJECT

private slots:
    void valueFromALink_reachesOtherLinksAsStoredAtItsWidth_data();
    void valueFromALink_reachesOtherLinksAsStoredAtItsWidth();
};

void tst_ControlForwarding::valueFromALink_reachesOtherLinksAsStoredAtItsWidth_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("method");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("told");     // empty: nothing
    QTest::addColumn<QByteArray>("answered"); // to a peer linking afterwards; empty: no sync-up
    QTest::addColumn<QString>("report");

    const int p = PARAMETER_BASE;
    const QByteArray none;
    // Expected for both inverted-range rows, where nothing is told and a late peer still gets the
    // driver's own 0..1000 range.
    const QString inverted = "ControllerRangeUpper = 10, is lower than ControllerRangeLower = 900";
    // Over-long: cut to the parameter's width.
    QTest::newRow("switch value, 300 bytes")
        << int(SWITCH) << p << WithTail(Bytes({2}), 299) << Bytes({2}) << none << "";
    QTest::newRow("led state, 2 bytes")
        << int(LED) << p << WithTail(Bytes({1}), 1) << Bytes({1}) << none << "";
    QTest::newRow("controller value, 3 bytes")
        << int(CONTROLLER) << p << WithTail(Word(300), 1) << Word(300) << none << "";
    QTest::newRow("controller range, 6 bytes")
        << int(CONTROLLER) << p + 2 << WithTail(Word(10) + Word(900) + Bytes({0}), 1)
        << Word(10) + Word(900) + Bytes({0}) << none << "";
    // Five range bytes plus a value word make seven, and 293 tail bytes bring the total to 300;
    // only the seven are expected to be forwarded.
    QTest::newRow("controller range and value, 300 bytes")
        << int(CONTROLLER) << p + 2 << WithTail(Word(10) + Word(900) + Bytes({0}) + Word(500), 293)
        << Word(10) + Word(900) + Bytes({0}) + Word(500) << none << "";
    QTest::newRow("controller external control, 2 bytes")
        << int(CONTROLLER) << p + 3 << WithTail(Bytes({1}), 1) << Bytes({1}) << none << "";
    QTest::newRow("controller delta, 4 bytes")
        << int(CONTROLLER) << p + 4 << WithTail(Word(3), 2) << Word(3) << none << "";
    // A level is a word plus one reset byte, so one tail byte makes four.
    QTest::newRow("meter level, 4 bytes") << int(METER) << p << WithTail(Word(0xF600) + Bytes({1}), 1)
                                          << Word(0xF600) + Bytes({1}) << none << "";
    QTest::newRow("meter level and peak, 300 bytes")
        << int(METER) << p + 1 << WithTail(Word(0xF600) + Word(0xFB00), 296) << Word(0xF600) + Word(0xFB00)
        << none << "";
    QTest::newRow("meter attack step, 3 bytes")
        << int(METER) << p + 2 << WithTail(Word(0x8100), 1) << Word(0x8100) << none << "";
    QTest::newRow("meter hold count, 2 bytes")
        << int(METER) << p + 4 << WithTail(Bytes({5}), 1) << Bytes({5}) << none << "";
    QTest::newRow("meter peak-hold display, 2 bytes")
        << int(METER) << p + 6 << WithTail(Bytes({1}), 1) << Bytes({1}) << none << "";
    // Stored otherwise than sent.
    QTest::newRow("controller value above the range")
        << int(CLAMPING_CONTROLLER) << p << Word(5000) << Word(1000) << Word(1000) << "";
    // The clamping driver stores 3 as its lower bound 10, and both the linked peer and a late peer
    // see 10.
    QTest::newRow("controller value below the range")
        << int(CLAMPING_CONTROLLER) << p << Word(3) << Word(10) << Word(10) << "";
    QTest::newRow("controller value above the range, 3 bytes")
        << int(CLAMPING_CONTROLLER) << p << WithTail(Word(5000), 1) << Word(1000) << Word(1000) << "";
    QTest::newRow("controller value inside the range")
        << int(CLAMPING_CONTROLLER) << p << Word(500) << Word(500) << Word(500) << "";
    // The value 950 is above the new upper bound 900, so it is forwarded as 900; a late peer is
    // answered the range alone, without a value word.
    QTest::newRow("range with the value above it")
        << int(CONTROLLER) << p + 2 << Range(10, 900, 0) + Word(950) << Range(10, 900, 0) + Word(900)
        << Range(10, 900, 0) << "";
    QTest::newRow("range with the value below it") << int(CONTROLLER) << p + 2 << Range(10, 900, 0) + Word(5)
                                                   << Range(10, 900, 0) + Word(10) << Range(10, 900, 0) << "";
    // A level-type byte of 1 comes out as 0xFF both when forwarded and when answered, and the tail
    // is dropped.
    QTest::newRow("range of level type from byte 1, with a tail")
        << int(CONTROLLER) << p + 2 << WithTail(Range(10, 900, 1), 1) << Range(10, 900, 0xFF)
        << Range(10, 900, 0xFF) << "";
    // A range of 20..30 with value 40 forwards 30, the new upper bound rather than the driver's
    // 1000.
    QTest::newRow("range with a value, clamping driver")
        << int(CLAMPING_CONTROLLER) << p + 2 << Range(20, 30, 0) + Word(40) << Range(20, 30, 0) + Word(30)
        << Range(20, 30, 0) << "";
    // An inverted range is reported and not forwarded, and the object keeps its previous range.
    QTest::newRow("inverted range") << int(CONTROLLER) << p + 2 << Range(900, 10, 0) << none
                                    << Range(0, 1000, 0) << inverted;
    QTest::newRow("inverted range with a value")
        << int(CONTROLLER) << p + 2 << Range(900, 10, 0xFF) + Word(500) << none << Range(0, 1000, 0)
        << inverted;
    // Any nonzero byte shown here, 5 or 0xFF, is forwarded as 1.
    QTest::newRow("external control byte 5")
        << int(CONTROLLER) << p + 3 << Bytes({5}) << Bytes({1}) << none << "";
    QTest::newRow("external control byte 0xFF, 2 bytes")
        << int(CLAMPING_CONTROLLER) << p + 3 << WithTail(Bytes({0xFF}), 1) << Bytes({1}) << none << "";
    // Step code 1 is forwarded as 0, while code 2 in the next rows is forwarded unchanged.
    QTest::newRow("meter attack step code 1")
        << int(METER) << p + 2 << Word(0x0001) << Word(0x0000) << none << "";
    QTest::newRow("meter decay step code 1, 3 bytes")
        << int(METER) << p + 3 << WithTail(Word(0x0001), 1) << Word(0x0000) << none << "";
    QTest::newRow("meter decay step code 2, the lowest finite")
        << int(METER) << p + 3 << Word(0x0002) << Word(0x0002) << none << "";
    // A peak-hold byte of 5 is reported as a bad boolean and still forwarded as 1.
    QTest::newRow("meter peak hold byte 5") << int(METER) << p + 5 << Bytes({5}) << Bytes({1}) << none
                                            << "Bad conversion to boolean for UBYTE with value 0x5";
}

void tst_ControlForwarding::valueFromALink_reachesOtherLinksAsStoredAtItsWidth()
{
    QFETCH(int, control);
    QFETCH(int, method);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, told);
    QFETCH(QByteArray, answered);
    QFETCH(QString, report);

    // Both live for the whole row, so reports from the final pumps and the driver's destruction
    // are captured.
    cScopedKVNetSystem system;
    cReportCapture capture;
    std::unique_ptr<cAudioDriver> driver = MakeDriver(control);
    // The object belongs to the driver and stays valid until driver.reset() below.
    cNetObject& object = *driver->GetAudioObject();
    {
        // The peers are scoped to this block so they are gone before the driver is reset.
        cRecordingNetObject sender("Sender", 8);
        cRecordingNetObject linked("Linked", 8);
        Link(object, UWORD(method), sender, UWORD(method));
        Link(object, UWORD(method), linked, UWORD(method));
        cMessagePump::Tick();

        PostFrom(sender, object, UWORD(method), sent);
        cMessagePump::Pump();

        // An empty expectation means the linked peer must receive no message at all, not an empty
        // payload.
        QCOMPARE(Payloads(linked, UWORD(method)), told.isEmpty() ? QList<QByteArray>() : QList{told});
        // The sender is never sent its own value back.
        QVERIFY(Payloads(sender, UWORD(method)).isEmpty());
        if (!answered.isEmpty())
        {
            // What was told is what is stored: a peer linking now is answered the same.
            cRecordingNetObject late("Late", 8);
            // Adding a peer straight to the inform list makes the object answer it with what it
            // stored, which the next pump delivers.
            object.AddObjectToInformList(KV_NET_LOCAL_CONNECTION, late.GetHandle(), UWORD(method),
                                         UWORD(method), 0, 1, false);
            cMessagePump::Pump();
            QCOMPARE(Payloads(late, UWORD(method)), QList{answered});
        }
        // The stored value is not echoed by the next ticks.
        cMessagePump::Tick(2);
        QCOMPARE(Payloads(linked, UWORD(method)).size(), told.isEmpty() ? 0 : 1);
    }
    // Pumps once after the peers are gone and again after the driver, so every report of the
    // teardown reaches the capture.
    cMessagePump::Pump();
    driver.reset();
    cMessagePump::Pump();
    if (report.isEmpty())
    {
        // With no report expected, any captured line fails the row and is printed.
        QVERIFY2(capture.Lines().isEmpty(), qPrintable(capture.Lines().join("")));
    }
    else
    {
        QVERIFY2(capture.Contains(report), qPrintable(capture.Lines().join("")));
    }
}

QTEST_GUILESS_MAIN(tst_ControlForwarding)
#include "tst_ControlForwarding.moc"
