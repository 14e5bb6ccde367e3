/*
 * Checks what a unit tells its linked peers after one peer sets a parameter. Each row gives a
 * unit, a parameter, an optional earlier value, the bytes sent and the bytes the other peers
 * should receive. Both test slots share SetAndCompareTold. It builds a whole model and applies the
 * earlier value. It then links a setter and a second recorder and sends from the setter. Finally
 * it compares what the second recorder records, and what a peer linking afterwards is answered,
 * with the expected bytes. The first table pads payloads or sends out-of-range booleans, and the
 * second sends gain codes that the units map when they store them.
 */
#include "CorvoGUI/Core/Units/cControlStripUnit.h"
#include "CorvoGUI/Core/Units/cDelayDriver.h"
#include "CorvoGUI/Core/Units/cDelayUnit.h"
#include "CorvoGUI/Core/Units/cHPFDriver.h"
#include "CorvoGUI/Core/Units/cParametricEQDriver.h"
#include "CorvoGUI/Core/Units/cParametricEQUnit.h"
#include "CorvoGUI/Core/Units/cPassFilterUnit.h"
#include "tests/CorvoGUI/Core/Units/DSP/DspTestSupport.h"
#include "tests/support/cScopedKVNetSystem.h"
#include "tests/support/sWholeModel.h"

#include <QTemporaryDir>
#include <QtTest>

namespace
{

using P = cParametricEQUnit;

// Selects which unit of the whole model a row addresses; Unit() turns each value into one accessor
// call.
enum eUnit
{
    INPUT_STRIP,
    HIGH_RIGHT_STRIP,
    LOW_LEFT_EQ,
    HIGH_RIGHT_EQ,
    LOW_DELAY,
    LOW_HPF,
};

// The payload followed by count bytes a peer appended.
QByteArray WithTail(const QByteArray& payload, int count)
{
    // Pads with 0xEE bytes; for example a one-byte payload with 299 added gives the 300 bytes of
    // the row "strip mute, 300 bytes".
    return payload + QByteArray(count, char(0xEE));
}

// INPUT_STRIP is fader unit 0 and HIGH_RIGHT_STRIP fader unit 7. Any value past the first five,
// LOW_HPF included, falls to the default branch and gives the low HPF unit.
cNetObject* Unit(const sWholeModel& model, int unit)
{
    switch (unit)
    {
    case INPUT_STRIP:
        return model.mFader.GetUnit(0);
    case HIGH_RIGHT_STRIP:
        return model.mFader.GetUnit(7);
    case LOW_LEFT_EQ:
        return model.mLow.GetLeftEQDriver()->GetUnit();
    case HIGH_RIGHT_EQ:
        return model.mHigh.GetRightEQDriver()->GetUnit();
    case LOW_DELAY:
        return model.mLow.GetDelayDriver()->GetUnit();
    default:
        return model.mLow.GetHPFDriver()->GetUnit();
    }
}

// Both data functions share these columns so that SetAndCompareTold can fetch the same five names.
// Unit and method are stored as int and cast back where they are used.
void AddToldColumns()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("method");
    QTest::addColumn<QByteArray>("before"); // set first, before the peers link (empty: nothing)
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("told");
}

} // namespace

// What the units tell their linked peers of a value a peer set: the value as the unit stored it,
// at the parameter's width, whatever the setting peer appended or however the unit mapped it, and
// nothing back to that peer.
class tst_LinkedPeerValues : public QObject
{
    Q_OBJECT

private slots:
    void overLongSet_linkedPeersAreToldTheStoredValue_data();
    void overLongSet_linkedPeersAreToldTheStoredValue();
    void mappedSet_linkedPeersAreToldTheStoredValue_data();
    void mappedSet_linkedPeersAreToldTheStoredValue();

private:
    // Sets the row's value from a linked setter and compares what another linked peer is told, and
    // what a peer linking afterwards is answered, with the row's told.
    void SetAndCompareTold();
};

void tst_LinkedPeerValues::overLongSet_linkedPeersAreToldTheStoredValue_data()
{
    AddToldColumns();
    // An empty before column makes SetAndCompareTold skip the earlier set.
    const QByteArray none;
    QTest::newRow("strip mute, 300 bytes") << int(INPUT_STRIP) << int(cControlStripUnit::P_MUTE) << none
                                           << WithTail(UBYTEPayload(1), 299) << UBYTEPayload(1);
    // Boolean parameters are told as 01 for a nonzero byte: 02 with one pad byte reaches the other
    // peer as 01.
    QTest::newRow("strip polarity 2, 2 bytes") << int(INPUT_STRIP) << int(cControlStripUnit::P_POLARITY)
                                               << none << WithTail(UBYTEPayload(2), 1) << UBYTEPayload(1);
    QTest::newRow("strip gain, 3 bytes") << int(INPUT_STRIP) << int(cControlStripUnit::P_GAIN) << none
                                         << WithTail(UWORDPayload(0x8000), 1) << UWORDPayload(0x8000);
    QTest::newRow("eq bypass 5, 3 bytes")
        << int(LOW_LEFT_EQ) << int(P::P_BYPASS) << none << WithTail(UBYTEPayload(5), 2) << UBYTEPayload(1);
    QTest::newRow("eq first band type, 2 bytes")
        << int(LOW_LEFT_EQ) << int(P::P_FIRST_TYPE) << none << WithTail(UBYTEPayload(UBYTE(nPEQ::LFSHELF)), 1)
        << UBYTEPayload(UBYTE(nPEQ::LFSHELF));
    // Adding 298 pad bytes to a two-byte word makes 300; only the first two bytes are told.
    QTest::newRow("eq band gain, 300 bytes") << int(LOW_LEFT_EQ) << int(P::GainParameter(1)) << none
                                             << WithTail(UWORDPayload(0x8300), 298) << UWORDPayload(0x8300);
    QTest::newRow("eq band bypass off, 2 bytes") << int(LOW_LEFT_EQ) << int(P::BandBypassParameter(0)) << none
                                                 << WithTail(UBYTEPayload(0), 1) << UBYTEPayload(0);
    QTest::newRow("delay left, 3 bytes") << int(LOW_DELAY) << int(cDelayUnit::P_LEFT) << none
                                         << WithTail(UWORDPayload(0x2000), 1) << UWORDPayload(0x2000);
    QTest::newRow("delay gang 7, 2 bytes") << int(LOW_DELAY) << int(cDelayUnit::P_GANG) << none
                                           << WithTail(UBYTEPayload(7), 1) << UBYTEPayload(1);
    QTest::newRow("hpf bypass off, 3 bytes") << int(LOW_HPF) << int(cPassFilterUnit::P_BYPASS) << none
                                             << WithTail(UBYTEPayload(0), 2) << UBYTEPayload(0);
    // The bypass is first set to 00, and then 03 with one pad byte is told as 01.
    QTest::newRow("hpf bypass 3 after off, 2 bytes")
        << int(LOW_HPF) << int(cPassFilterUnit::P_BYPASS) << UBYTEPayload(0) << WithTail(UBYTEPayload(3), 1)
        << UBYTEPayload(1);
}

void tst_LinkedPeerValues::overLongSet_linkedPeersAreToldTheStoredValue()
{
    SetAndCompareTold();
}

void tst_LinkedPeerValues::mappedSet_linkedPeersAreToldTheStoredValue_data()
{
    AddToldColumns();
    // Gain codes 0 and 1 are both minus infinity, stored and read back as 0000.
    const QByteArray none;
    // These are the gain words as the units store them: 0000 minus infinity, 0001 the code mapped
    // onto it, and 8000 0 dB.
    const QByteArray minusInfinity = UWORDPayload(0x0000);
    const QByteArray code1 = UWORDPayload(0x0001);
    const QByteArray zeroDb = UWORDPayload(0x8000);
    const int stripGain = cControlStripUnit::P_GAIN;
    // The strip is set to 0 dB first, so code 0001 moves it to the stored 0000 and the peer is
    // told 0000.
    QTest::newRow("input strip gain 0001 after 0 dB")
        << int(INPUT_STRIP) << stripGain << zeroDb << code1 << minusInfinity;
    QTest::newRow("output strip gain 0001 after 0 dB")
        << int(HIGH_RIGHT_STRIP) << stripGain << zeroDb << code1 << minusInfinity;
    QTest::newRow("strip gain 0001, 3 bytes")
        << int(INPUT_STRIP) << stripGain << zeroDb << WithTail(code1, 1) << minusInfinity;
    QTest::newRow("strip gain 0000 after 0 dB")
        << int(INPUT_STRIP) << stripGain << zeroDb << minusInfinity << minusInfinity;
    // Code 0002 is stored and told unchanged, so the mapping affects only 0001.
    QTest::newRow("strip gain 0002, the lowest finite")
        << int(INPUT_STRIP) << stripGain << zeroDb << UWORDPayload(0x0002) << UWORDPayload(0x0002);
    QTest::newRow("eq first band gain 0001")
        << int(LOW_LEFT_EQ) << int(P::GainParameter(0)) << none << code1 << minusInfinity;
    // Even when the band already holds 0000, setting 0001 is still told once, as 0000, because the
    // comparison expects a one-entry list.
    QTest::newRow("eq band gain 0001 at minus infinity already")
        << int(LOW_LEFT_EQ) << int(P::GainParameter(1)) << minusInfinity << code1 << minusInfinity;
    // Band 5 of the high right EQ with 298 pad bytes: both the tail and the mapping apply, and
    // 0000 is told.
    QTest::newRow("right eq last band gain 0001, 300 bytes")
        << int(HIGH_RIGHT_EQ) << int(P::GainParameter(5)) << none << WithTail(code1, 298) << minusInfinity;
    QTest::newRow("eq band gain 0002, the lowest finite")
        << int(LOW_LEFT_EQ) << int(P::GainParameter(1)) << none << UWORDPayload(0x0002)
        << UWORDPayload(0x0002);
}

void tst_LinkedPeerValues::mappedSet_linkedPeersAreToldTheStoredValue()
{
    SetAndCompareTold();
}

void tst_LinkedPeerValues::SetAndCompareTold()
{
    QFETCH(int, unit);
    QFETCH(int, method);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, told);

    // The model keeps its non-volatile storage file in this folder, which QTemporaryDir deletes
    // when it goes out of scope.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    cScopedKVNetSystem system;
    sWholeModel model(folder.filePath("NonVolatileRamFile"), 0x10000, true);
    // The model's own links must settle first, or the test stops here.
    QVERIFY(SettleLinks());
    cNetObject& target = *Unit(model, unit);
    // The earlier value is sent before either recorder links, so neither one records it.
    if (!before.isEmpty())
    {
        SendParameter(target, UWORD(method), before);
    }
    cRecordingNetObject setter("Setter", 8);
    cRecordingNetObject linked("Linked", 8);
    // The setter is linked as well, so the check below can show that the unit sends nothing back
    // to the peer that set the value.
    LinkParameters(target, setter, {KV_NET_DATA_SCALE(method)});
    LinkParameters(target, linked, {KV_NET_DATA_SCALE(method)});

    // The setter's handle is passed as the source; the unit leaves that peer out when it tells its
    // links.
    SendParameter(target, UWORD(method), sent, setter.GetHandle());

    // Exactly one payload, at the parameter's width, reaches the other linked peer.
    QCOMPARE(Payloads(linked, UWORD(method)), QList<QByteArray>{told});
    QVERIFY(Payloads(setter, UWORD(method)).isEmpty());
    // What was told is what is stored: a peer that links now is answered the same.
    cRecordingNetObject late("Late", 8);
    // Links a fresh recorder on the method in both directions. After the pump it receives the
    // unit's answer, which must equal what the linked peer was told.
    target.UpdateNewObject(KV_NET_LOCAL_CONNECTION, late.GetHandle(), KV_NET_DATA_SCALE(method),
                           KV_NET_DATA_SCALE(method));
    cMessagePump::Pump();
    QCOMPARE(Payloads(late, UWORD(method)), QList<QByteArray>{told});
}

QTEST_GUILESS_MAIN(tst_LinkedPeerValues)
#include "tst_LinkedPeerValues.moc"
