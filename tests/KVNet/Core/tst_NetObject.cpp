/*
 * Qt tests for how net objects handle link messages: inform-list links, delete-list notices, the
 * bounds a remote connection may hold, refusals, and registration failures. Each test posts or
 * buffers messages, drives them with cMessagePump, and then checks what the recording objects
 * received and what the router holds. The fake network connection records what would go out over
 * TCP, and the report capture records report lines. The helpers in the anonymous namespace build
 * the payloads, with each field appended in order by cKVNetMessage. init and cleanup give every
 * test function a fresh scoped system.
 */
#include "KVNet/Core/KVNetMethods.h"
#include "KVNet/Core/KVNetSystem.h"
#include "KVNet/Core/cKVNetMessage.h"
#include "KVNet/Core/cNetObject.h"
#include "KVNet/Core/cRegistryRouter.h"
#include "tests/support/cFakeNetworkConnection.h"
#include "tests/support/cMessagePump.h"
#include "tests/support/cRecordingNetObject.h"
#include "tests/support/cReportCapture.h"
#include "tests/support/cScopedKVNetSystem.h"

#include <QtTest>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Posts a message to target as if sent by the local object of handle source.
void Post(cNetObject& target, UWORD method, const QByteArray& payload = QByteArray(), UWORD source = 0x1234)
{
    // The message is sized to the payload before the header fields are set, so the memcpy below
    // fits exactly. Connection 0 marks it as local, so PostMessage delivers it in-process rather
    // than handing it to a connection.
    cKVNetMessage m(UWORD(payload.size()));
    m.mConnectionId = 0;
    m.mDestination = target.GetHandle();
    m.mSource = source;
    m.mMethod = method;
    // Skipping the copy for an empty payload keeps memcpy away from a zero-length buffer. Tests
    // use empty payloads for notices such as M_OBJECT_ADD_TO_DELETE_LIST and M_OBJECT_DELETED.
    if (!payload.isEmpty())
    {
        memcpy(m.Data(), payload.constData(), size_t(payload.size()));
    }
    PostMessage(m);
}

// Builds the body of a link request or link removal: four UWORDs (connection, handle, destination
// method, source method), then the datagram and sync bytes. Add needs all ten bytes, but remove is
// sent with .left(8), since it stops after the source method. The short-payload test shows 9 bytes
// for add and 7 for remove are refused.
QByteArray AddPayload(UWORD connectionId, UWORD handle, UWORD destinationMethod, UWORD sourceMethod,
                      UBYTE datagram = 0, UBYTE sync = 0)
{
    cKVNetMessage m(0);
    m.AppendUWORD(connectionId);
    m.AppendUWORD(handle);
    m.AppendUWORD(destinationMethod);
    m.AppendUWORD(sourceMethod);
    m.AppendUBYTE(datagram);
    m.AppendUBYTE(sync);
    // Only GetLength bytes are copied, which is what the Append calls wrote, not the message's
    // whole capacity.
    return QByteArray(reinterpret_cast<const char*>(m.Data()), m.GetLength());
}

// Buffers a message as a connection's transport does (PostMessage would send it out).
void Arrive(cNetObject& target, UWORD connection, UWORD method, const QByteArray& payload, UWORD source)
{
    cKVNetMessage m(UWORD(payload.size()));
    m.mConnectionId = connection;
    m.mDestination = target.GetHandle();
    m.mSource = source;
    m.mMethod = method;
    if (!payload.isEmpty())
    {
        memcpy(m.Data(), payload.constData(), size_t(payload.size()));
    }
    // AddMessage queues the message in the router with its connection id kept. Nothing is
    // delivered until cMessagePump::Pump runs.
    gRegistryRouter->AddMessage(m);
}

// count link requests from the connection, differing only in the asker's handle and method.
void AskForLinks(cNetObject& target, UWORD connection, int count, UWORD firstHandle = 1000)
{
    // i / 2 and i % 2 give two requests per asking handle, one for each of two destination
    // methods. For count 4 that is (1000, base), (1000, base+1), (1001, base), (1001, base+1), so
    // no two requests are the same link.
    for (int i = 0; i < count; ++i)
    {
        const UWORD handle = UWORD(firstHandle + i / 2);
        Arrive(target, connection, M_OBJECT_ADD_TO_INFORM_LIST,
               AddPayload(connection, handle, UWORD(PARAMETER_BASE + i % 2), PARAMETER_BASE), handle);
    }
    // Pumping here lets each call's requests be handled before the caller reads counts or adds
    // more.
    cMessagePump::Pump();
}

// Messages of that method the connection layer was given to send.
int SentOf(const cFakeNetworkConnection& network, UWORD method)
{
    int count = 0;
    // Counts across everything sent on TCP since the last ClearSent, so counts from earlier steps
    // in a test add up.
    for (const cKVNetMessage& m : network.SentOnTCP())
    {
        count += m.mMethod == method ? 1 : 0;
    }
    return count;
}

// Big-endian: Word(0x0102) is the bytes 0x01 then 0x02. The width test relies on this when it
// expects a one-byte cut to hold 0x01.
QByteArray Word(UWORD value)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char(value >> 8);
    bytes[1] = char(value & 0xFF);
    return bytes;
}

} // namespace

class tst_NetObject : public QObject
{
    Q_OBJECT

private slots:
    // A new scoped system per test function keeps handles, registered names and link counts from
    // leaking between tests. The destructor test checks that the object count falls back to 0.
    void init() { mSystem = std::make_unique<cScopedKVNetSystem>(false); }
    void cleanup() { mSystem.reset(); }

    void sameLinkTwice_keepsOneEntryOneNoticeOneSyncUp();
    void valueFromOneLink_goesOnlyToTheOtherLinks();
    void valueSentAtAWidth_goesOnCut_andTheMessageStaysWhole();
    void deleteList_countsLinkers_andUnregisterTellsEachOnce();
    void objectDeleted_dropsOnlyThatConnectionsEntries();
    void removeLink_notifiesTheTarget();
    void outOfRangeParameters_areRefusedWithReports_data();
    void outOfRangeParameters_areRefusedWithReports();
    void shortLinkPayloads_areReportedAndDropped_data();
    void shortLinkPayloads_areReportedAndDropped();
    void notImplementedMethods_replyFail_data();
    void notImplementedMethods_replyFail();
    void answersFromObjects_areNoUnknownMethod_andARefusalIsReportedOncePerConnection();
    void failedRegistration_leavesTickAndTockListsWhenDestroyed_data();
    void failedRegistration_leavesTickAndTockListsWhenDestroyed();
    void destructorOfAStillRegisteredObject_reportsAndUnregisters();
    void linksFromAConnection_areBoundedPerObjectAndInAll();
    void deleteListNoticesFromAConnection_shareTheBound();
    void linkBounds_letAConnectionLinkEveryParameterTwiceOver();

private:
    std::unique_ptr<cScopedKVNetSystem> mSystem;
};

// The same link request is posted twice. The second must not add a second entry, a second
// delete-list notice to the target, or a second sync-up.
void tst_NetObject::sameLinkTwice_keepsOneEntryOneNoticeOneSyncUp()
{
    cRecordingNetObject source("Source", 1);
    cRecordingNetObject target("Target", 2);
    source.SetValue(0, 0x0BCD);
    // Sync byte 1 asks for the current value to be sent on to the target. So target parameter 1
    // (PARAMETER_BASE + 1) should end up holding the source's 0x0BCD once.
    QByteArray link = AddPayload(0, target.GetHandle(), PARAMETER_BASE + 1, PARAMETER_BASE, 0, 1);
    Post(source, M_OBJECT_ADD_TO_INFORM_LIST, link);
    Post(source, M_OBJECT_ADD_TO_INFORM_LIST, link);
    cMessagePump::Pump();

    QCOMPARE(source.GetNumberOfInformListItems(PARAMETER_BASE), ULONG(1));
    QCOMPARE(target.Count(M_OBJECT_ADD_TO_DELETE_LIST), 1);
    QCOMPARE(source.SyncUps(), 1);
    QCOMPARE(target.Count(PARAMETER_BASE + 1), 1);
    QCOMPARE(target.Value(1), UWORD(0x0BCD));
    QCOMPARE(target.GetDeleteListCount(0, source.GetHandle()), UWORD(1));
}

// Both left and right are linked on the hub's first parameter. A value that arrives from left is
// passed on only to right, and the hub's own handle is put in as the source.
void tst_NetObject::valueFromOneLink_goesOnlyToTheOtherLinks()
{
    cRecordingNetObject hub("Hub", 1);
    cRecordingNetObject left("Left", 1);
    cRecordingNetObject right("Right", 1);
    hub.AddObjectToInformList(0, left.GetHandle(), PARAMETER_BASE, PARAMETER_BASE, 0, 0, false);
    hub.AddObjectToInformList(0, right.GetHandle(), PARAMETER_BASE, PARAMETER_BASE, 0, 0, false);

    Post(hub, PARAMETER_BASE, Word(42), left.GetHandle());
    cMessagePump::Pump();
    QCOMPARE(left.Count(PARAMETER_BASE), 0);
    QCOMPARE(right.Count(PARAMETER_BASE), 1);
    QCOMPARE(right.Received().back().mSource, hub.GetHandle());

    // A value of the hub's own reaches both.
    hub.SetValue(0, 7);
    // This value has no linked sender to leave out, so it goes to both links: left now has 1 and
    // right 2, counting the earlier forward.
    hub.SendValue(0);
    cMessagePump::Pump();
    QCOMPARE(left.Count(PARAMETER_BASE), 1);
    QCOMPARE(right.Count(PARAMETER_BASE), 2);
}

// SendToInformList with a width cuts what each link receives to that many bytes. The caller's
// message must keep its full 300-byte capacity and content.
void tst_NetObject::valueSentAtAWidth_goesOnCut_andTheMessageStaysWhole()
{
    cRecordingNetObject hub("Hub", 1);
    cRecordingNetObject left("Left", 1);
    cRecordingNetObject right("Right", 1);
    hub.AddObjectToInformList(0, left.GetHandle(), PARAMETER_BASE, PARAMETER_BASE, 0, 0, false);
    hub.AddObjectToInformList(0, right.GetHandle(), PARAMETER_BASE, PARAMETER_BASE, 0, 0, false);

    // Word(0x0102) plus 298 filler bytes makes 300 bytes. With width 1, right should receive only
    // the single byte 0x01.
    QByteArray sent = Word(0x0102) + QByteArray(298, char(0xEE));
    cKVNetMessage value(UWORD(sent.size()));
    memcpy(value.Data(), sent.constData(), size_t(sent.size()));
    value.mConnectionId = 0;
    value.mSource = left.GetHandle();
    value.mMethod = PARAMETER_BASE;
    // The source is left, so left is skipped here and in the second send. Only right receives,
    // which gives its count of 2.
    hub.SendToInformList(value, 1);
    // A payload shorter than the width goes whole.
    value.SetLength(2);
    // After SetLength(2), a width of 4 is larger than the payload, so right receives both bytes,
    // 0x01 0x02, uncut.
    hub.SendToInformList(value, 4);
    cMessagePump::Pump();

    QCOMPARE(value.GetCapacity(), UWORD(300));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(value.Data()), 300), sent);
    QCOMPARE(left.Count(PARAMETER_BASE), 0);
    QCOMPARE(right.Count(PARAMETER_BASE), 2);
    QCOMPARE(right.Received()[0].mPayload, QByteArray(1, '\x01'));
    QCOMPARE(right.Received()[0].mSource, hub.GetHandle());
    QCOMPARE(right.Received()[1].mPayload, Word(0x0102));
}

// linked is held by unique_ptr so it can be destroyed partway through, which triggers the
// M_OBJECT_DELETED notices.
void tst_NetObject::deleteList_countsLinkers_andUnregisterTellsEachOnce()
{
    auto linked = std::make_unique<cRecordingNetObject>("Linked", 1);
    cRecordingNetObject linker("Linker", 1);
    cRecordingNetObject other("Other", 1);
    // Three adds and one remove leave the linker counted twice. The delete list counts repeats of
    // the same linker rather than keeping one entry.
    for (int i = 0; i < 3; ++i)
    {
        Post(*linked, M_OBJECT_ADD_TO_DELETE_LIST, QByteArray(), linker.GetHandle());
    }
    Post(*linked, M_OBJECT_REMOVE_FROM_DELETE_LIST, QByteArray(), linker.GetHandle());
    Post(*linked, M_OBJECT_ADD_TO_DELETE_LIST, QByteArray(), other.GetHandle());
    // Other is added once and removed twice. Its count is expected at 0, so the extra remove does
    // not go below zero.
    Post(*linked, M_OBJECT_REMOVE_FROM_DELETE_LIST, QByteArray(), other.GetHandle());
    Post(*linked, M_OBJECT_REMOVE_FROM_DELETE_LIST, QByteArray(), other.GetHandle());
    cMessagePump::Pump();
    QCOMPARE(linked->GetDeleteListCount(0, linker.GetHandle()), UWORD(2));
    QCOMPARE(linked->GetDeleteListCount(0, other.GetHandle()), UWORD(0));

    KV_NET_DATA_SCALE handle = linked->GetHandle();
    // Destroying the object should send M_OBJECT_DELETED once to each linker still counted, with
    // the dead object's handle as the source. Other, already at 0, gets none.
    linked.reset();
    cMessagePump::Pump();
    QCOMPARE(linker.Count(M_OBJECT_DELETED), 1);
    QCOMPARE(linker.Received().back().mSource, handle);
    QCOMPARE(other.Count(M_OBJECT_DELETED), 0);
}

// Entries are (connection 0, handle 12) and (3, 12) on the first parameter, and (0, 12) and (0,
// 13) on the second. M_OBJECT_DELETED from handle 12, arriving on connection 0, must drop only the
// connection-0 entries for 12. That leaves one entry on each parameter.
void tst_NetObject::objectDeleted_dropsOnlyThatConnectionsEntries()
{
    cRecordingNetObject object("Object", 2);
    object.AddObjectToInformList(0, 12, PARAMETER_BASE, PARAMETER_BASE, 0, 0, false);
    object.AddObjectToInformList(3, 12, PARAMETER_BASE, PARAMETER_BASE, 0, 0, false);
    object.AddObjectToInformList(0, 12, PARAMETER_BASE, PARAMETER_BASE + 1, 0, 0, false);
    object.AddObjectToInformList(0, 13, PARAMETER_BASE, PARAMETER_BASE + 1, 0, 0, false);

    Post(object, M_OBJECT_DELETED, QByteArray(), 12);
    cMessagePump::Pump();
    QCOMPARE(object.GetNumberOfInformListItems(PARAMETER_BASE), ULONG(1));
    QCOMPARE(object.GetNumberOfInformListItems(PARAMETER_BASE + 1), ULONG(1));
}

// The remove payload is cut to 8 bytes because removal has no datagram or sync byte. The source
// drops the entry and sends M_OBJECT_REMOVE_FROM_DELETE_LIST, which brings the target's
// delete-list count back to 0.
void tst_NetObject::removeLink_notifiesTheTarget()
{
    cRecordingNetObject source("Source", 1);
    cRecordingNetObject target("Target", 1);
    Post(source, M_OBJECT_ADD_TO_INFORM_LIST,
         AddPayload(0, target.GetHandle(), PARAMETER_BASE, PARAMETER_BASE));
    Post(source, M_OBJECT_REMOVE_FROM_INFORM_LIST,
         AddPayload(0, target.GetHandle(), PARAMETER_BASE, PARAMETER_BASE).left(8));
    cMessagePump::Pump();
    QCOMPARE(source.GetNumberOfInformListItems(PARAMETER_BASE), ULONG(0));
    QCOMPARE(target.GetDeleteListCount(0, source.GetHandle()), UWORD(0));
    QCOMPARE(target.Count(M_OBJECT_REMOVE_FROM_DELETE_LIST), 1);
}

// Each row uses a parameter index one past the object's last parameter (2 on a two-parameter
// object), or any parameter on an object with none. It lists the report lines that must appear.
void tst_NetObject::outOfRangeParameters_areRefusedWithReports_data()
{
    QTest::addColumn<int>("parameters");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("reports");
    QTest::newRow("add one past the last")
        << 2 << "add"
        << QStringList{"Add Parameter out of range Object Name: \"Object\" "
                       "Parameter: 2, mNumberOfParameters: 2",
                       "ConnectionId: 0, Handle: 5, DestinationMethod: 0x1000, "
                       "SourceMethod: 0x1002"};
    // The remove report gives both the method received and its index after taking off
    // PARAMETER_BASE, here 4098 and 2.
    QTest::newRow("remove one past the last")
        << 2 << "remove"
        << QStringList{"Remove Parameter out of range Object Name: \"Object\" Parameter: 4098 Adjusted: 2, "
                       "mNumberOfParameters: 2",
                       "ConnectionId: 0, Handle: 5, Method: 4096"};
    QTest::newRow("count one past the last")
        << 2 << "count" << QStringList{"Parameter out of range Object Name: \"Object\" Parameter: 2"};
    QTest::newRow("parameter message to an object without parameters")
        << 0 << "message"
        << QStringList{"Unknown Method: 0x1000  Source: 0x1234, ConnId: 0 ObjectName: \"Object\""};
}

// A plain cNetObject is made with new so it can be unregistered before delete. The destructor test
// shows that deleting an object still registered raises its own report.
void tst_NetObject::outOfRangeParameters_areRefusedWithReports()
{
    QFETCH(int, parameters);
    QFETCH(QString, operation);
    QFETCH(QStringList, reports);
    cNetObject* object = new cNetObject("Object", KV_NET_DATA_SCALE(parameters), false, false);
    cReportCapture capture;
    const UWORD method = UWORD(PARAMETER_BASE + parameters);
    if (operation == "add")
    {
        QVERIFY(!object->AddObjectToInformList(0, 5, PARAMETER_BASE, method, 0, 1, true));
    }
    else if (operation == "remove")
    {
        QVERIFY(!object->RemoveObjectFromInformList(0, 5, PARAMETER_BASE, method, true));
    }
    else if (operation == "count")
    {
        QCOMPARE(object->GetNumberOfInformListItems(method), ULONG(0));
    }
    else
    {
        // With no parameters, the posted value is reported as an unknown method. The direct
        // SendToInformList call must then send nothing.
        Post(*object, PARAMETER_BASE, Word(1));
        cMessagePump::Pump();
        cKVNetMessage value(2);
        value.mMethod = PARAMETER_BASE;
        object->SendToInformList(value);
    }
    for (const QString& report : reports)
    {
        QVERIFY2(capture.Contains(report), qPrintable(capture.Lines().join("")));
    }
    // Pump returns how many messages it handled. Zero means no refused operation produced any
    // message.
    QCOMPARE(cMessagePump::Pump(), ULONG(0));
    object->Unregister();
    delete object;
}

// Lengths are below what each method needs: add needs the full 10 bytes, and remove needs 8.
void tst_NetObject::shortLinkPayloads_areReportedAndDropped_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("length");
    QTest::newRow("add, 9 bytes") << int(M_OBJECT_ADD_TO_INFORM_LIST) << 9;
    QTest::newRow("add, empty") << int(M_OBJECT_ADD_TO_INFORM_LIST) << 0;
    QTest::newRow("remove, 7 bytes") << int(M_OBJECT_REMOVE_FROM_INFORM_LIST) << 7;
}

void tst_NetObject::shortLinkPayloads_areReportedAndDropped()
{
    QFETCH(int, method);
    QFETCH(int, length);
    cRecordingNetObject source("Source", 1);
    cRecordingNetObject target("Target", 1);
    // A link made beforehand shows that a short request neither removes nor duplicates it, and
    // triggers no notice or sync-up to the target.
    source.AddObjectToInformList(0, target.GetHandle(), PARAMETER_BASE, PARAMETER_BASE, 0, 0, false);
    cReportCapture capture;
    Post(source, UWORD(method),
         AddPayload(0, target.GetHandle(), PARAMETER_BASE, PARAMETER_BASE, 0, 1).left(length));
    cMessagePump::Pump();
    QVERIFY(capture.Contains("is too short"));
    QCOMPARE(source.GetNumberOfInformListItems(PARAMETER_BASE), ULONG(1));
    QCOMPARE(int(target.Received().size()), 0);
    QCOMPARE(source.SyncUps(), 0);
}

void tst_NetObject::notImplementedMethods_replyFail_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("report");
    QTest::newRow("absolute") << int(M_ALL_ABSOLUTE_UPDATE_CURRENT_STORE)
                              << "NYI - M_ALL_ABSOLUTE_UPDATE_CURRENT_STORE for Object on 15";
    QTest::newRow("relative") << int(M_ALL_RELATIVE_UPDATE_CURRENT_STORE)
                              << "NYI - M_ALL_RELATIVE_UPDATE_CURRENT_STORE for Object on 19";
}

// The method, which is not implemented, should produce its report and also an M_REPLY_FAIL back to
// the sender, so the asker is not left waiting.
void tst_NetObject::notImplementedMethods_replyFail()
{
    QFETCH(int, method);
    QFETCH(QString, report);
    cRecordingNetObject object("Object", 1);
    cRecordingNetObject asker("Asker", 1);
    cReportCapture capture;
    Post(object, UWORD(method), QByteArray(), asker.GetHandle());
    cMessagePump::Pump();
    QVERIFY(capture.Contains(report));
    QCOMPARE(asker.Count(M_REPLY_FAIL), 1);
}

// M_REPLY_FAIL and M_REPLY_OK from objects answer link requests and must not be treated as unknown
// methods. A refusal is reported once per connection: the repeat from 0x55 and the one from 0x56
// on connection 3 add no lines, while connection 4 gets its own. That makes two lines in all.
void tst_NetObject::answersFromObjects_areNoUnknownMethod_andARefusalIsReportedOncePerConnection()
{
    cRecordingNetObject target("Target", 1);
    cFakeNetworkConnection network;
    cReportCapture capture;
    const QString refusedOn3 = "Refused by object 0x55 on connection 3: a link to \"Target\"";

    // Refusals of links to the target, from two objects of connection 3 and one of connection 4,
    // and an M_REPLY_OK from an object.
    Arrive(target, 3, M_REPLY_FAIL, QByteArray(), 0x55);
    Arrive(target, 3, M_REPLY_FAIL, QByteArray(), 0x56);
    Arrive(target, 3, M_REPLY_FAIL, QByteArray(), 0x55);
    Arrive(target, 4, M_REPLY_FAIL, QByteArray(), 0x55);
    Arrive(target, 3, M_REPLY_OK, Word(0x12), 0x55);
    cMessagePump::Pump();
    QVERIFY(!capture.Contains("Unknown Method"));
    QCOMPARE(capture.Count(refusedOn3), 1);
    QCOMPARE(capture.Count("Refused by object 0x55 on connection 4"), 1);
    QCOMPARE(capture.Lines().size(), 2);

    // A new connection of the same id is told again (the same line, so the reports' hold-back of
    // repeated lines is cleared first).
    gRegistryRouter->RemoveConnection(3, false);
    ResetReportHoldBack();
    Arrive(target, 3, M_REPLY_FAIL, QByteArray(), 0x55);
    cMessagePump::Pump();
    QCOMPARE(capture.Count(refusedOn3), 2);

    // A router's answer (source 0) answers a find, which a plain object never asks.
    capture.Clear();
    // Source 0 marks an answer from a router. A plain object has no request such an answer could
    // match, so it is reported as an unknown method, naming connection 3 and the target.
    Arrive(target, 3, M_REPLY_FAIL, QByteArray(), 0);
    cMessagePump::Pump();
    QVERIFY(capture.Contains("Unknown Method: 0x3  Source: 0x0, ConnId: 3 ObjectName: \"Target\""));
}

void tst_NetObject::failedRegistration_leavesTickAndTockListsWhenDestroyed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("report");
    QTest::newRow("duplicate name") << "Taken"
                                    << "Net object name is not unique, Taken";
    QTest::newRow("64 characters") << QString(64, 'x') << "ObjectName length too long: 64";
}

// Registration fails either on a name already taken or on a name of 64 characters. The object
// still gets no handle but stays on the tick and tock lists while it lives, and it must leave both
// when destroyed.
void tst_NetObject::failedRegistration_leavesTickAndTockListsWhenDestroyed()
{
    QFETCH(QString, name);
    QFETCH(QString, report);
    cRecordingNetObject first("Taken", 1, true, true);
    cReportCapture capture;
    // text holds the std::string so the c_str pointer passed to the constructor stays valid
    // through the call.
    std::string text = name.toStdString();
    auto failed = std::make_unique<cRecordingNetObject>(text.c_str(), 1, true, true);
    QVERIFY(capture.Contains(report));
    QCOMPARE(failed->GetHandle(), KV_NET_NO_HANDLE);
    QVERIFY(gRegistryRouter->IsInTickList(failed.get()));

    cMessagePump::Tick();
    QCOMPARE(failed->Ticks(), 1);
    QCOMPARE(failed->Tocks(), 1);

    const cNetObject* gone = failed.get();
    failed.reset();
    QVERIFY(!gRegistryRouter->IsInTickList(gone));
    QVERIFY(!gRegistryRouter->IsInTockList(gone));
    // After the failed object is gone, the first object still ticks and tocks (2 each, counting
    // the earlier Tick) and still owns the name "Taken".
    cMessagePump::Tick();
    QCOMPARE(first.Ticks(), 2);
    QCOMPARE(first.Tocks(), 2);
    QCOMPARE(gRegistryRouter->FindHandleByName("Taken"), first.GetHandle());
}

// An object destroyed while still registered reports it and unregisters itself, leaving no handle
// for its name and no objects in the router.
void tst_NetObject::destructorOfAStillRegisteredObject_reportsAndUnregisters()
{
    cReportCapture capture;
    {
        cNetObject forgetful("Forgetful", 0, false, false);
        QVERIFY(gRegistryRouter->FindHandleByName("Forgetful") != KV_NET_NO_HANDLE);
    }
    QVERIFY(capture.Contains("This object (Forgetful) should have been unregistered by now"));
    QCOMPARE(gRegistryRouter->FindHandleByName("Forgetful"), KV_NET_NO_HANDLE);
    QCOMPARE(gRegistryRouter->GetNumberOfObjects(), ULONG(0));
}

// Five one-parameter objects each get 300 link requests from connection 3. Each object holds at
// most 256 of a connection's links, and the connection at most 1024 in all. Objects 0–3 take 256
// each and refuse 44 each. Object 4, once the connection total is full, refuses all 300, which
// gives 4 * 44 + 300 failures.
void tst_NetObject::linksFromAConnection_areBoundedPerObjectAndInAll()
{
    std::vector<std::unique_ptr<cRecordingNetObject>> objects;
    for (int i = 0; i < 5; ++i)
    {
        objects.push_back(std::make_unique<cRecordingNetObject>(qPrintable(QString("Object %1").arg(i)), 1));
    }
    cFakeNetworkConnection network;
    cReportCapture capture;
    for (auto& object : objects)
    {
        AskForLinks(*object, 3, 300);
    }
    // Each link is answered to its target: made (a delete-list notice) or refused (M_REPLY_FAIL).
    QCOMPARE(SentOf(network, M_OBJECT_ADD_TO_DELETE_LIST), 1024);
    QCOMPARE(SentOf(network, M_REPLY_FAIL), 4 * 44 + 300);
    // The last refusal answers request 299, whose asker is handle 1000 + 299 / 2. It goes back on
    // connection 3 from object 4 with an empty payload.
    const cKVNetMessage refusal = network.SentOnTCP().back();
    QCOMPARE(refusal.mMethod, UWORD(M_REPLY_FAIL));
    QCOMPARE(refusal.mConnectionId, UWORD(3));
    QCOMPARE(refusal.mDestination, UWORD(1000 + 299 / 2));
    QCOMPARE(refusal.mSource, objects[4]->GetHandle());
    QCOMPARE(refusal.GetLength(), UWORD(0));
    // 256 on each of four objects make the 1024 of the connection; the fifth gets none.
    for (int i = 0; i < 4; ++i)
    {
        QCOMPARE(objects[size_t(i)]->GetLinksHeldByConnection(3), ULONG(256));
        QCOMPARE(objects[size_t(i)]->GetNumberOfInformListItems(PARAMETER_BASE), ULONG(256));
    }
    QCOMPARE(objects[4]->GetNumberOfInformListItems(PARAMETER_BASE), ULONG(0));
    QCOMPARE(gRegistryRouter->GetLinksHeldByConnection(3), ULONG(1024));
    QCOMPARE(
        capture.Count("Link from connection 3 to \"Object 0\" refused: the connection holds 256 links here "
                      "and 256 in all (at most 256 and 1024)"),
        1);
    // Of the 476 refusals, only the first is reported.
    QCOMPARE(capture.Lines().size(), 1);

    // Another connection, and links made locally (to connection 3 as well), are not held back.
    AskForLinks(*objects[4], 4, 2);
    QCOMPARE(objects[4]->GetLinksHeldByConnection(4), ULONG(2));
    Post(*objects[0], M_OBJECT_ADD_TO_INFORM_LIST, AddPayload(3, 77, PARAMETER_BASE, PARAMETER_BASE));
    Post(*objects[0], M_OBJECT_ADD_TO_INFORM_LIST, AddPayload(0, 77, PARAMETER_BASE, PARAMETER_BASE));
    cMessagePump::Pump();
    QCOMPARE(objects[0]->GetNumberOfInformListItems(PARAMETER_BASE), ULONG(258));

    // Once the connection has gone, its next connection starts afresh, and is told once again.
    gRegistryRouter->RemoveConnection(3, false);
    QCOMPARE(gRegistryRouter->GetLinksHeldByConnection(3), ULONG(0));
    QCOMPARE(objects[0]->GetNumberOfInformListItems(PARAMETER_BASE), ULONG(1));
    // The links the last one held are new to it: made, and told.
    network.ClearSent();
    // Handles 1000–1001 were linked before, but the entries are gone, so all four are made again
    // and each sends a delete-list notice. Object 0 now has 4 + 1 = 5 entries.
    AskForLinks(*objects[0], 3, 4);
    QCOMPARE(objects[0]->GetLinksHeldByConnection(3), ULONG(4));
    QCOMPARE(objects[0]->GetNumberOfInformListItems(PARAMETER_BASE), ULONG(5));
    QCOMPARE(SentOf(network, M_OBJECT_ADD_TO_DELETE_LIST), 4);
    // 257 requests to object 4 are held to 256. The refusal is reported again, because this is a
    // new connection 3.
    AskForLinks(*objects[4], 3, 257);
    QCOMPARE(objects[4]->GetLinksHeldByConnection(3), ULONG(256));
    QCOMPARE(capture.Count("Link from connection 3 to \"Object 4\" refused"), 1);
    QCOMPARE(gRegistryRouter->GetLinksHeldByConnection(4), ULONG(2));
    QCOMPARE(gRegistryRouter->GetLinksHeldByConnection(3), ULONG(4 + 256));
}

// Delete-list notices from a connection count toward the same 256-per-object bound as its links.
// 200 linkers leave room for only 56 of the 100 link requests.
void tst_NetObject::deleteListNoticesFromAConnection_shareTheBound()
{
    cRecordingNetObject object("Object", 1);
    cReportCapture capture;
    for (UWORD source = 1; source <= 200; ++source)
    {
        Arrive(object, 5, M_OBJECT_ADD_TO_DELETE_LIST, QByteArray(), source);
    }
    // A linker counted again is no new entry.
    Arrive(object, 5, M_OBJECT_ADD_TO_DELETE_LIST, QByteArray(), 1);
    AskForLinks(object, 5, 100);
    QCOMPARE(object.GetLinksHeldByConnection(5), ULONG(256));
    QCOMPARE(object.GetNumberOfInformListItems(PARAMETER_BASE), ULONG(56));
    QCOMPARE(object.GetDeleteListCount(5, 1), UWORD(2));
    // With 256 held, a further delete-list notice is refused. Only one "Link from connection 5"
    // line appears for both the link refusals and this one.
    Arrive(object, 5, M_OBJECT_ADD_TO_DELETE_LIST, QByteArray(), 201);
    cMessagePump::Pump();
    QCOMPARE(object.GetDeleteListCount(5, 201), UWORD(0));
    QCOMPARE(capture.Count("Link from connection 5"), 1);

    // What the connection takes back makes room again: a removed link, a linker gone.
    Arrive(object, 5, M_OBJECT_REMOVE_FROM_INFORM_LIST,
           AddPayload(5, 1000, PARAMETER_BASE, PARAMETER_BASE).left(8), 1000);
    Arrive(object, 5, M_OBJECT_DELETED, QByteArray(), 2);
    Arrive(object, 5, M_OBJECT_ADD_TO_DELETE_LIST, QByteArray(), 201);
    AskForLinks(object, 5, 1, 2000);
    QCOMPARE(object.GetDeleteListCount(5, 201), UWORD(1));
    QCOMPARE(object.GetNumberOfInformListItems(PARAMETER_BASE), ULONG(56));
    QCOMPARE(object.GetLinksHeldByConnection(5), ULONG(256));
    QCOMPARE(gRegistryRouter->GetLinksHeldByConnection(5), ULONG(256));
}

// 300 + 400 * 2 = 1100 parameters over 401 objects. The expected per-connection bound is 2 * (1100
// + 401) = 3002. The large object's bound is 602, which is 2 * (300 + 1), while a small one gets
// 256. So linking every parameter to two handles, 2200 links, fits within every bound.
void tst_NetObject::linkBounds_letAConnectionLinkEveryParameterTwiceOver()
{
    // More parameters than the least bounds hold twice: one object of 300, 400 of 2.
    cRecordingNetObject large("Large", 300);
    std::vector<std::unique_ptr<cRecordingNetObject>> small;
    for (int i = 0; i < 400; ++i)
    {
        small.push_back(std::make_unique<cRecordingNetObject>(qPrintable(QString("Small %1").arg(i)), 2));
    }
    QCOMPARE(gRegistryRouter->GetNumberOfRegisteredParameters(), ULONG(1100));
    const ULONG bound = gRegistryRouter->GetLinkBoundPerConnection();
    QCOMPARE(bound, ULONG(2 * (1100 + 401)));
    QCOMPARE(large.GetLinkBound(), ULONG(602));
    QCOMPARE(small[0]->GetLinkBound(), ULONG(256));

    // A peer links every parameter of every object to two handles of its own: none is refused.
    cFakeNetworkConnection network;
    cReportCapture capture;
    std::vector<cRecordingNetObject*> all{&large};
    for (auto& object : small)
    {
        all.push_back(object.get());
    }
    // Each pass buffers one link per parameter of every object for one handle, then pumps. Two
    // passes give each parameter two entries.
    for (const UWORD target : {UWORD(1000), UWORD(1001)})
    {
        for (cRecordingNetObject* object : all)
        {
            for (UWORD p = 0; p < object->GetNumberOfParameters(); ++p)
            {
                const UWORD method = UWORD(PARAMETER_BASE + p);
                Arrive(*object, 3, M_OBJECT_ADD_TO_INFORM_LIST, AddPayload(3, target, method, method),
                       target);
            }
        }
        cMessagePump::Pump();
    }
    QCOMPARE(gRegistryRouter->GetLinksHeldByConnection(3), ULONG(2200));
    QCOMPARE(large.GetLinksHeldByConnection(3), ULONG(600));
    QCOMPARE(large.GetNumberOfInformListItems(PARAMETER_BASE + 299), ULONG(2));
    QCOMPARE(SentOf(network, M_OBJECT_ADD_TO_DELETE_LIST), 2200);
    QCOMPARE(SentOf(network, M_REPLY_FAIL), 0);
    QVERIFY(capture.Lines().isEmpty());

    // Still bounded: the large object takes two entries more, then refuses, answers each refusal
    // and reports the first.
    AskForLinks(large, 3, 5, 2000);
    QCOMPARE(large.GetLinksHeldByConnection(3), ULONG(602));
    QCOMPARE(SentOf(network, M_REPLY_FAIL), 3);
    QCOMPARE(capture.Count(QString("Link from connection 3 to \"Large\" refused: the connection holds 602 "
                                   "links here and 2202 in all (at most 602 and %1)")
                               .arg(bound)),
             1);
    QCOMPARE(capture.Lines().size(), 1);

    // The bound follows the registry: with the small objects gone, their links went with them.
    small.clear();
    QCOMPARE(gRegistryRouter->GetNumberOfRegisteredParameters(), ULONG(300));
    QCOMPARE(gRegistryRouter->GetLinkBoundPerConnection(), cRegistryRouter::MAX_LINKS_PER_CONNECTION);
    QCOMPARE(gRegistryRouter->GetLinksHeldByConnection(3), ULONG(602));
}

QTEST_GUILESS_MAIN(tst_NetObject)
#include "tst_NetObject.moc"
