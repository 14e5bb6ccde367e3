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

enum eControl
{
    SWITCH,
    LED,
    CONTROLLER,
    METER,
};

// The payload followed by count bytes a peer appended.
QByteArray WithTail(const QByteArray& payload, int count)
{
    return payload + QByteArray(count, char(0xEE));
}

} // namespace

// What the other links of a control object receive when a link sends it a value longer than its
// parameter: the value at the parameter's width, never the sender's tail, and nothing back to the
// sender.
class tst_ControlForwarding : public QObject
{
    Q_OBJECT

private slots:
    void overLongValue_reachesOtherLinksAtItsWidth_data();
    void overLongValue_reachesOtherLinksAtItsWidth();
};

void tst_ControlForwarding::overLongValue_reachesOtherLinksAtItsWidth_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("method");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("told");

    const int p = PARAMETER_BASE;
    QTest::newRow("switch value, 300 bytes") << int(SWITCH) << p << WithTail(Bytes({2}), 299) << Bytes({2});
    QTest::newRow("led state, 2 bytes") << int(LED) << p << WithTail(Bytes({1}), 1) << Bytes({1});
    QTest::newRow("controller value, 3 bytes") << int(CONTROLLER) << p << WithTail(Word(300), 1) << Word(300);
    QTest::newRow("controller range, 6 bytes")
        << int(CONTROLLER) << p + 2 << WithTail(Word(10) + Word(900) + Bytes({0}), 1)
        << Word(10) + Word(900) + Bytes({0});
    QTest::newRow("controller range and value, 300 bytes")
        << int(CONTROLLER) << p + 2 << WithTail(Word(10) + Word(900) + Bytes({0}) + Word(500), 293)
        << Word(10) + Word(900) + Bytes({0}) + Word(500);
    QTest::newRow("controller external control, 2 bytes")
        << int(CONTROLLER) << p + 3 << WithTail(Bytes({1}), 1) << Bytes({1});
    QTest::newRow("controller delta, 4 bytes") << int(CONTROLLER) << p + 4 << WithTail(Word(3), 2) << Word(3);
    QTest::newRow("meter level, 4 bytes")
        << int(METER) << p << WithTail(Word(0xF600) + Bytes({1}), 1) << Word(0xF600) + Bytes({1});
    QTest::newRow("meter level and peak, 300 bytes")
        << int(METER) << p + 1 << WithTail(Word(0xF600) + Word(0xFB00), 296) << Word(0xF600) + Word(0xFB00);
    QTest::newRow("meter attack step, 3 bytes")
        << int(METER) << p + 2 << WithTail(Word(0x8100), 1) << Word(0x8100);
    QTest::newRow("meter hold count, 2 bytes")
        << int(METER) << p + 4 << WithTail(Bytes({5}), 1) << Bytes({5});
    QTest::newRow("meter peak-hold display, 2 bytes")
        << int(METER) << p + 6 << WithTail(Bytes({1}), 1) << Bytes({1});
}

void tst_ControlForwarding::overLongValue_reachesOtherLinksAtItsWidth()
{
    QFETCH(int, control);
    QFETCH(int, method);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, told);

    cScopedKVNetSystem system;
    cReportCapture capture;
    std::unique_ptr<cAudioDriver> driver;
    switch (control)
    {
    case SWITCH:
        driver = std::make_unique<cFakeSwitchDriver>("Switch", false);
        break;
    case LED:
        driver = std::make_unique<cFakeLEDDriver>("Led");
        break;
    case CONTROLLER:
        driver = std::make_unique<cFakeControllerDriver>("Controller", 0, 1000, false, true);
        break;
    default:
        driver = std::make_unique<cFakeMeterDriver>("Meter", 32767, -32767);
        break;
    }
    cNetObject& object = *driver->GetAudioObject();
    {
        cRecordingNetObject sender("Sender", 8);
        cRecordingNetObject linked("Linked", 8);
        Link(object, UWORD(method), sender, UWORD(method));
        Link(object, UWORD(method), linked, UWORD(method));

        PostFrom(sender, object, UWORD(method), sent);
        cMessagePump::Pump();

        QCOMPARE(Payloads(linked, UWORD(method)), QList<QByteArray>{told});
        QVERIFY(Payloads(sender, UWORD(method)).isEmpty());
    }
    cMessagePump::Pump();
    driver.reset();
    cMessagePump::Pump();
    QVERIFY2(capture.Lines().isEmpty(), qPrintable(capture.Lines().join("")));
}

QTEST_GUILESS_MAIN(tst_ControlForwarding)
#include "tst_ControlForwarding.moc"
