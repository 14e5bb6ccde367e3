/*
 * Tests the system builder, which takes parameter-linking commands, looks up each path with a find
 * message, and posts add or remove messages for inform lists once both ends are known. The tests
 * run against a fresh system started by StartSystem and deleted in cleanup, with fake network
 * connections and recording objects. cBuilderTrace hooks every posted message and keeps only the
 * ones the builder sends, so their order can be checked. Link builds commands, and InjectReply
 * feeds replies to the builder through the registry router. VERIFY_COUNTERS checks that every
 * requested command is either made or still queued.
 */
#include "KVNet/Core/KVNetMethods.h"
#include "KVNet/Core/KVNetSystem.h"
#include "KVNet/Core/cKVNetMessage.h"
#include "KVNet/Core/cPostMessageHook.h"
#include "KVNet/Core/cRegistryRouter.h"
#include "KVNet/Core/cSystemBuilder.h"
#include "tests/support/cFakeNetworkConnection.h"
#include "tests/support/cMessagePump.h"
#include "tests/support/cRecordingNetObject.h"
#include "tests/support/cReportCapture.h"
#include "tests/support/cScopedKVNetSystem.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace
{

// Records what the system builder posts (finds and link messages), in order.
class cBuilderTrace : public cPostMessageHook
{
public:
    // Installs itself as the post-message hook and clears it in the destructor, so a trace records
    // only while it is in scope.
    cBuilderTrace() { SetPostMessageHook(this); }
    ~cBuilderTrace() override { SetPostMessageHook(nullptr); }

    bool PostMessageHook(cKVNetMessage& message) override
    {
        // Only messages whose source is the builder's handle are recorded; the guard also covers
        // the time before the builder exists.
        if (gSystemBuilder != nullptr && message.mSource == gSystemBuilder->GetHandle())
        {
            QString entry;
            if (message.mMethod == M_REG_FIND_OBJECT)
            {
                // A find carries the sought path as string 0, so a lookup of A is recorded as
                // "find A".
                entry = QString("find %1").arg(message.GetString(0));
            }
            else
            {
                // Any other method is written as "add" only for M_OBJECT_ADD_TO_INFORM_LIST and as
                // "remove" otherwise. A local add to the object with handle 2 reads "add to 0:2".
                entry = QString("%1 to %2:%3")
                            .arg(message.mMethod == M_OBJECT_ADD_TO_INFORM_LIST ? "add" : "remove")
                            .arg(message.mConnectionId)
                            .arg(message.mDestination);
            }
            mEntries.append(entry);
        }
        return false;
    }
    // Counts exact matches, so Finds("A") does not count "find AB".
    int Finds(const QString& name) const { return mEntries.count("find " + name); }

    QStringList mEntries;
};

// Sync and remove default to false; the datagram flag, user value and callback keep the command's
// defaults unless a test sets them.
sParameterLinkingCommand Link(const char* source, UWORD sourceParam, const char* destination, UWORD destParam,
                              bool sync = false, bool remove = false)
{
    sParameterLinkingCommand command;
    command.SetSourcePath(source);
    command.SetDestinationPath(destination);
    command.mSourceParam = sourceParam;
    command.mDestParam = destParam;
    command.mSync = sync;
    command.mRemove = remove;
    return command;
}

// A reply to the builder, from a router (source 0) unless another source is given.
void InjectReply(UWORD connectionId, UWORD method, const QByteArray& payload, UWORD source = 0)
{
    // The message is sized to the payload, and the copy is skipped for an empty payload such as a
    // bare M_REPLY_FAIL.
    cKVNetMessage reply(UWORD(payload.size()));
    if (!payload.isEmpty())
    {
        memcpy(reply.Data(), payload.constData(), size_t(payload.size()));
    }
    reply.mConnectionId = connectionId;
    reply.mDestination = gSystemBuilder->GetHandle();
    // Source 0 marks the reply as the router's answer to a find; a non-zero source makes it look
    // like a reply from an object.
    reply.mSource = source;
    reply.mMethod = method;
    // The reply is queued through the router, so the builder sees it only on the next pump or
    // tick.
    gRegistryRouter->AddMessage(reply);
}

QByteArray Bytes(const cKVNetMessage& message)
{
    // Exposes the raw payload so that it can be compared with hex literals.
    return QByteArray(reinterpret_cast<const char*>(message.Data()), message.GetLength());
}

// Holds while commands are only made or waiting; the connection-loss test skips it for policy 1,
// where two requested commands end neither made nor queued.
#define VERIFY_COUNTERS()                                                                                    \
    QCOMPARE(gSystemBuilder->GetRequestedCount() - gSystemBuilder->GetMadeCount(),                           \
             ULONG(gSystemBuilder->GetQueuedCount()))

} // namespace

class tst_SystemBuilder : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and data row, so no builder state, queue or seek cache
    // carries over.
    void cleanup() { DeleteSystem(); }

    void linkMessages_haveTheirForm_data();
    void linkMessages_haveTheirForm();
    void linkToAVersion2Peer_usesTheWideForms();
    void twoCommands_areMadeStrictlyInOrder();
    void lateRegistration_isSoughtOncePerTick_andMadeWhenItAppears();
    void removalOfAMissingObject_isReportedAndDropped();
    void linkWithCallback_isGivenUpAfterTheFirstFailure();
    void secondFindOfAnObject_isAnsweredFromTheCache();
    void connectionLoss_followsThePolicy_data();
    void connectionLoss_followsThePolicy();
    void closedConnection_isNotUsedFromTheCacheAgain();
    void replyWithoutAHandle_isReportedAndTakenAsNotFound();
    void replyFromAnObject_isNoFindAnswer_data();
    void replyFromAnObject_isNoFindAnswer();
    void routerFailAnswer_endsTheSearch();
    void overlongPath_isCutWithAReport();
};

// Payload layout in the local form is connection, handle, parameter at the receiver, parameter at
// the other end, then a datagram byte and a sync byte. In "0000 0003 1001 1000 00 00", 0003 is Dst
// and 1001 is PARAMETER_BASE + 1, where PARAMETER_BASE is 4096. The reverse link gets sync byte 00
// even when the forward link is synced.
void tst_SystemBuilder::linkMessages_haveTheirForm_data()
{
    QTest::addColumn<bool>("sync");
    QTest::addColumn<bool>("datagram");
    QTest::addColumn<bool>("bidirect");
    QTest::addColumn<QByteArray>("toSource");
    QTest::addColumn<QByteArray>("toDestination");
    QTest::newRow("plain") << false << false << false << QByteArray::fromHex("0000 0003 1001 1000 00 00")
                           << QByteArray();
    QTest::newRow("sync") << true << false << false << QByteArray::fromHex("0000 0003 1001 1000 00 01")
                          << QByteArray();
    QTest::newRow("datagram") << false << true << false << QByteArray::fromHex("0000 0003 1001 1000 01 00")
                              << QByteArray();
    QTest::newRow("bidirect, sync only forward")
        << true << false << true << QByteArray::fromHex("0000 0003 1001 1000 00 01")
        << QByteArray::fromHex("0000 0002 1000 1001 00 00");
}

void tst_SystemBuilder::linkMessages_haveTheirForm()
{
    QFETCH(bool, sync);
    QFETCH(bool, datagram);
    QFETCH(bool, bidirect);
    QFETCH(QByteArray, toSource);
    QFETCH(QByteArray, toDestination);
    // The first argument is the connection-loss policy, as the policy test shows.
    StartSystem(0, true);
    cRecordingNetObject source("Src", 2);
    cRecordingNetObject destination("Dst", 2);
    // In a fresh system the first two objects get handles 2 and 3, and the expected payloads carry
    // these handles.
    QCOMPARE(source.GetHandle(), KV_NET_DATA_SCALE(2));
    QCOMPARE(destination.GetHandle(), KV_NET_DATA_SCALE(3));
    source.SetValue(0, 0x1234);
    destination.SetValue(1, 0x5678);

    sParameterLinkingCommand command = Link("Src", PARAMETER_BASE, "Dst", PARAMETER_BASE + 1, sync);
    command.mDataGram = datagram;
    gSystemBuilder->AddLinkCommandToList(command, bidirect);
    cMessagePump::Pump();
    QCOMPARE(source.LastPayload(M_OBJECT_ADD_TO_INFORM_LIST), toSource);
    QCOMPARE(destination.LastPayload(M_OBJECT_ADD_TO_INFORM_LIST), toDestination);
    // Sync sends the source's current value once to the destination, but nothing ever goes back to
    // the source.
    QCOMPARE(destination.Count(PARAMETER_BASE + 1), sync ? 1 : 0);
    QCOMPARE(source.Count(PARAMETER_BASE), 0);
    QCOMPARE(source.GetNumberOfInformListItems(PARAMETER_BASE), ULONG(1));
    // The destination gets an inform-list entry only for a bidirectional link.
    QCOMPARE(destination.GetNumberOfInformListItems(PARAMETER_BASE + 1), ULONG(bidirect ? 1 : 0));
    VERIFY_COUNTERS();
    QCOMPARE(gSystemBuilder->GetMadeCount(), ULONG(1));

    // The same command as a removal takes back exactly what was made.
    command.mRemove = true;
    gSystemBuilder->AddLinkCommandToList(command, bidirect);
    cMessagePump::Pump();
    // A removal sends only the first eight bytes, that is connection, handle and both parameters,
    // without the datagram and sync bytes.
    QCOMPARE(source.LastPayload(M_OBJECT_REMOVE_FROM_INFORM_LIST), toSource.left(8));
    QCOMPARE(destination.LastPayload(M_OBJECT_REMOVE_FROM_INFORM_LIST), toDestination.left(8));
    QCOMPARE(source.GetNumberOfInformListItems(PARAMETER_BASE), ULONG(0));
    QCOMPARE(destination.GetNumberOfInformListItems(PARAMETER_BASE + 1), ULONG(0));
    // After a removal, neither end keeps a delete-list entry for the other.
    QCOMPARE(destination.GetDeleteListCount(0, source.GetHandle()), UWORD(0));
    QCOMPARE(source.GetDeleteListCount(0, destination.GetHandle()), UWORD(0));
    VERIFY_COUNTERS();
}

void tst_SystemBuilder::linkToAVersion2Peer_usesTheWideForms()
{
    // The third AddConnection argument marks the peer as version 2.
    StartSystem(0, true);
    cFakeNetworkConnection network;
    network.AddConnection(2, "peer", true);
    cRecordingNetObject destination("Dst", 2);

    gSystemBuilder->AddLinkCommandToList(Link("peer/Remote", PARAMETER_BASE, "Dst", PARAMETER_BASE + 1, true),
                                         true);
    cMessagePump::Pump();
    std::vector<cKVNetMessage> sent = network.SentOnTCP();
    QCOMPARE(int(sent.size()), 1);
    QCOMPARE(sent[0].mConnectionId, UWORD(2));
    // The find goes to connection 2 with the path after "peer/", and its terminating zero makes 7
    // bytes.
    QCOMPARE(Bytes(sent[0]), QByteArray("Remote", 7));
    network.ClearSent();

    // A version-2 router answers with a four-byte handle, here 0x4D, which is 77.
    InjectReply(2, M_REPLY_OK, QByteArray::fromHex("0000004D"));
    cMessagePump::Pump();
    sent = network.SentOnTCP();
    QCOMPARE(int(sent.size()), 2);
    QCOMPARE(sent[0].mMethod, UWORD(M_OBJECT_ADD_TO_INFORM_LIST));
    QCOMPARE(sent[0].mDestination, UWORD(77));
    // The wide form widens the handle and both parameters to four bytes. The remote link keeps
    // sync byte 01, and its connection field is 0000.
    QCOMPARE(Bytes(sent[0]), QByteArray::fromHex("0000 00000002 00001001 00001000 00 01"));
    // The destination is local: the reverse link has the narrow form and sync byte 0.
    QCOMPARE(destination.LastPayload(M_OBJECT_ADD_TO_INFORM_LIST),
             QByteArray::fromHex("0002 004D 1000 1001 00 00"));
    // The remote object is also asked to add the builder's link to its delete list.
    QCOMPARE(sent[1].mMethod, UWORD(M_OBJECT_ADD_TO_DELETE_LIST));
    QCOMPARE(sent[1].mDestination, UWORD(77));
    // The two finds, one for peer/Remote and one for Dst, leave two cache entries.
    QCOMPARE(gSystemBuilder->GetSeekCacheCount(), UWORD(2));
    VERIFY_COUNTERS();
}

void tst_SystemBuilder::twoCommands_areMadeStrictlyInOrder()
{
    StartSystem(0, true);
    cBuilderTrace trace;
    cRecordingNetObject a("A"), b("B"), c("C"), d("D");
    gSystemBuilder->AddLinkCommandToList(Link("A", PARAMETER_BASE, "B", PARAMETER_BASE), false);
    gSystemBuilder->AddLinkCommandToList(Link("C", PARAMETER_BASE, "D", PARAMETER_BASE), false);
    // The builder is busy as soon as a command is queued, before any message is pumped.
    QVERIFY(gSystemBuilder->IsBusy());
    VERIFY_COUNTERS();
    cMessagePump::Pump();
    // Each command gets both its finds and its add before the next command's first find. Without
    // bidirect only the source is sent an add.
    QCOMPARE(trace.mEntries, (QStringList{"find A", "find B", QString("add to 0:%1").arg(a.GetHandle()),
                                          "find C", "find D", QString("add to 0:%1").arg(c.GetHandle())}));
    QVERIFY(!gSystemBuilder->IsBusy());
    QCOMPARE(gSystemBuilder->GetState(), cSystemBuilder::IDLE);
    QCOMPARE(gSystemBuilder->GetMadeCount(), ULONG(2));
    VERIFY_COUNTERS();
}

void tst_SystemBuilder::lateRegistration_isSoughtOncePerTick_andMadeWhenItAppears()
{
    StartSystem(0, true);
    cBuilderTrace trace;
    cRecordingNetObject a("A");
    cReportCapture capture;
    gSystemBuilder->AddLinkCommandToList(Link("A", PARAMETER_BASE, "Late", PARAMETER_BASE, true), false);
    cMessagePump::Pump();
    // The first find for Late fails on the first pump, and nothing is left buffered afterwards.
    QCOMPARE(trace.Finds("Late"), 1);
    QCOMPARE(cMessagePump::Buffered(), ULONG(0));

    cMessagePump::Tick(3);
    // Each tick repeats the find once, so 1 + 3 = 4 finds.
    QCOMPARE(trace.Finds("Late"), 4);
    // The not-found report and the command description appear once, not once per retry.
    QCOMPARE(capture.Count("Can't find = \"Late\""), 1);
    QCOMPARE(capture.Count("mSourcePath = \"A\", mDestinationPath = \"Late\""), 1);
    QCOMPARE(gSystemBuilder->GetQueuedCount(), UWORD(1));
    VERIFY_COUNTERS();

    cRecordingNetObject late("Late");
    a.SetValue(0, 99);
    cMessagePump::Tick();
    QCOMPARE(a.GetNumberOfInformListItems(PARAMETER_BASE), ULONG(1));
    // Sync carries the value set just before the link was made, so Late receives 99.
    QCOMPARE(late.Value(0), UWORD(99));
    QCOMPARE(gSystemBuilder->GetMadeCount(), ULONG(1));
    QVERIFY(!gSystemBuilder->IsBusy());
    VERIFY_COUNTERS();
    cMessagePump::Tick(2);
    // Only the tick that made the link searched; the two idle ticks add no finds, leaving 4 + 1 =
    // 5.
    QCOMPARE(trace.Finds("Late"), 5);
}

void tst_SystemBuilder::removalOfAMissingObject_isReportedAndDropped()
{
    StartSystem(0, true);
    cRecordingNetObject a("A"), b("B");
    cReportCapture capture;
    // A removal whose source is missing is reported with its full description and dropped. It
    // counts as made, so the next command still runs and the counters stay balanced.
    gSystemBuilder->AddLinkCommandToList(Link("Missing", PARAMETER_BASE, "B", PARAMETER_BASE, false, true),
                                         false);
    gSystemBuilder->AddLinkCommandToList(Link("A", PARAMETER_BASE, "B", PARAMETER_BASE), false);
    cMessagePump::Pump();
    QVERIFY(capture.Contains("Can't find = \"Missing\""));
    QVERIFY(capture.Contains(
        "SourceParam: 4096,  DestParam: 4096,  Remove: True,  Sync: False,  Bidirect: False,  "
        "DataGram: False,"));
    QCOMPARE(a.GetNumberOfInformListItems(PARAMETER_BASE), ULONG(1));
    QCOMPARE(gSystemBuilder->GetMadeCount(), ULONG(2));
    QCOMPARE(gSystemBuilder->GetQueuedCount(), UWORD(0));
    VERIFY_COUNTERS();
}

void tst_SystemBuilder::linkWithCallback_isGivenUpAfterTheFirstFailure()
{
    StartSystem(0, true);
    cRecordingNetObject a("A"), b("B");
    cReportCapture capture;
    std::vector<std::pair<UWORD, UWORD>> calls;
    sParameterLinkingCommand command = Link("A", PARAMETER_BASE, "Missing", PARAMETER_BASE);
    command.mUserValue = 17;
    command.mCompletionCallback =
        [&calls](sParameterLinkingCommand* c, UWORD connectionId, KV_NET_DATA_SCALE handle)
    {
        QCOMPARE(c->mUserValue, std::uint64_t(17));
        calls.emplace_back(connectionId, handle);
    };
    gSystemBuilder->AddLinkCommandToList(command, false);
    gSystemBuilder->AddLinkCommandToList(Link("A", PARAMETER_BASE, "B", PARAMETER_BASE), false);
    cMessagePump::Tick(2);
    QCOMPARE(int(calls.size()), 1);
    QCOMPARE(calls[0], std::make_pair(UWORD(0xFFFF), UWORD(0xFFFF)));
    QVERIFY(!capture.Contains("Can't find"));
    QCOMPARE(a.GetNumberOfInformListItems(PARAMETER_BASE), ULONG(1));
    VERIFY_COUNTERS();
}

void tst_SystemBuilder::secondFindOfAnObject_isAnsweredFromTheCache()
{
    StartSystem(0, true);
    cBuilderTrace trace;
    cRecordingNetObject a("A"), b("B"), c("C");
    gSystemBuilder->AddLinkCommandToList(Link("A", PARAMETER_BASE, "B", PARAMETER_BASE), false);
    gSystemBuilder->AddLinkCommandToList(Link("A", PARAMETER_BASE, "C", PARAMETER_BASE), false);
    cMessagePump::Pump();
    // The second command takes A from the cache, so the two commands need only three finds.
    QCOMPARE(trace.mEntries.filter("find"), (QStringList{"find A", "find B", "find C"}));
    // The cached answer (one byte longer) is not cached again.
    QCOMPARE(gSystemBuilder->GetSeekCacheCount(), UWORD(3));
    QCOMPARE(a.GetNumberOfInformListItems(PARAMETER_BASE), ULONG(2));

    // A new burst starts with an empty cache.
    gSystemBuilder->AddLinkCommandToList(Link("A", PARAMETER_BASE, "B", PARAMETER_BASE, false, true), false);
    cMessagePump::Pump();
    QCOMPARE(trace.Finds("A"), 2);
    QCOMPARE(a.GetNumberOfInformListItems(PARAMETER_BASE), ULONG(1));
    VERIFY_COUNTERS();
}

void tst_SystemBuilder::connectionLoss_followsThePolicy_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("callback");
    QTest::addColumn<int>("made");
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("localLinks");
    // Policy 0 abandons the remote link, counts it as made and goes on with the local one. Policy
    // 1 drops both commands. Policy 2 leaves both queued.
    QTest::newRow("0: abandon the link in progress") << 0 << false << 2 << 0 << 1;
    QTest::newRow("0 with a callback") << 0 << true << 2 << 0 << 1;
    QTest::newRow("1: clear the queue") << 1 << false << 0 << 0 << 0;
    QTest::newRow("2: nothing") << 2 << false << 0 << 2 << 0;
}

void tst_SystemBuilder::connectionLoss_followsThePolicy()
{
    QFETCH(int, policy);
    QFETCH(bool, callback);
    QFETCH(int, made);
    QFETCH(int, queued);
    QFETCH(int, localLinks);
    StartSystem(ULONG(policy), true);
    cFakeNetworkConnection network;
    network.AddConnection(2, "peer");
    cRecordingNetObject a("A"), b("B");
    std::vector<std::pair<UWORD, UWORD>> calls;
    sParameterLinkingCommand remote = Link("peer/Far", PARAMETER_BASE, "B", PARAMETER_BASE);
    if (callback)
    {
        remote.mCompletionCallback =
            [&calls](sParameterLinkingCommand*, UWORD connectionId, KV_NET_DATA_SCALE handle)
        { calls.emplace_back(connectionId, handle); };
    }
    gSystemBuilder->AddLinkCommandToList(remote, false);
    gSystemBuilder->AddLinkCommandToList(Link("A", PARAMETER_BASE, "B", PARAMETER_BASE), false);
    cMessagePump::Pump();
    // Only the find for peer/Far has gone out; the builder now waits for its answer while the
    // local command waits behind it.
    QCOMPARE(int(network.SentOnTCP().size()), 1);

    cReportCapture capture;
    gRegistryRouter->RemoveConnection(2, false);
    cMessagePump::Tick();
    QVERIFY(!capture.Contains("Can't find"));
    QCOMPARE(int(gSystemBuilder->GetMadeCount()), made);
    QCOMPARE(int(gSystemBuilder->GetQueuedCount()), queued);
    QCOMPARE(int(a.GetNumberOfInformListItems(PARAMETER_BASE)), localLinks);
    QCOMPARE(int(calls.size()), callback ? 1 : 0);
    if (callback)
    {
        // The callback is given the lost connection 2 and handle 0xFFFF.
        QCOMPARE(calls[0], std::make_pair(UWORD(2), UWORD(0xFFFF)));
    }
    if (policy != 1)
    {
        VERIFY_COUNTERS();
    }
}

void tst_SystemBuilder::closedConnection_isNotUsedFromTheCacheAgain()
{
    StartSystem(0, true);
    cFakeNetworkConnection network;
    network.AddConnection(2, "peer");
    cRecordingNetObject a("A"), b("B"), c("C");
    cReportCapture capture;
    gSystemBuilder->AddLinkCommandToList(Link("peer/Far", PARAMETER_BASE, "B", PARAMETER_BASE), false);
    gSystemBuilder->AddLinkCommandToList(Link("A", PARAMETER_BASE, "Late", PARAMETER_BASE), false);
    gSystemBuilder->AddLinkCommandToList(Link("peer/Far", PARAMETER_BASE + 1, "C", PARAMETER_BASE), false);
    cMessagePump::Pump();
    // The answer 0x0032 caches peer/Far on connection 2; the second TCP message is the add to that
    // handle.
    InjectReply(2, M_REPLY_OK, QByteArray::fromHex("0032"));
    cMessagePump::Pump();
    std::vector<cKVNetMessage> sent = network.SentOnTCP();
    QCOMPARE(int(sent.size()), 2);
    QCOMPARE(sent[1].mMethod, UWORD(M_OBJECT_ADD_TO_INFORM_LIST));
    QCOMPARE(sent[1].mDestination, UWORD(0x32));

    // Connection 2 closes while the builder waits for "Late"; the peer comes back as connection 3.
    gRegistryRouter->RemoveConnection(2, false);
    network.DropConnection(2);
    network.SetOutgoingResult(3);
    network.ClearSent();
    cRecordingNetObject late("Late");
    cMessagePump::Tick();
    QCOMPARE(a.GetNumberOfInformListItems(PARAMETER_BASE), ULONG(1));
    sent = network.SentOnTCP();
    QCOMPARE(int(sent.size()), 1);
    QCOMPARE(sent[0].mMethod, UWORD(M_REG_FIND_OBJECT));
    QCOMPARE(sent[0].mConnectionId, UWORD(3));
    QCOMPARE(network.OutgoingAttempts(), 1);
    VERIFY_COUNTERS();
}

void tst_SystemBuilder::replyWithoutAHandle_isReportedAndTakenAsNotFound()
{
    StartSystem(0, true);
    cFakeNetworkConnection network;
    network.AddConnection(2, "peer");
    cRecordingNetObject b("B");
    gSystemBuilder->AddLinkCommandToList(Link("peer/Far", PARAMETER_BASE, "B", PARAMETER_BASE), false);
    cMessagePump::Pump();
    cReportCapture capture;
    // A one-byte M_REPLY_OK cannot hold a two-byte handle. It is reported and treated as not
    // found, and the next tick sends one new find.
    InjectReply(2, M_REPLY_OK, QByteArray(1, '\x05'));
    cMessagePump::Pump();
    QVERIFY(capture.Contains("M_REPLY_OK of 1 bytes has no handle (2 needed) for \"peer/Far\""));
    QVERIFY(capture.Contains("Can't find = \"peer/Far\""));
    network.ClearSent();
    cMessagePump::Tick();
    QCOMPARE(int(network.SentOnTCP().size()), 1);
    QCOMPARE(gSystemBuilder->GetMadeCount(), ULONG(0));
}

void tst_SystemBuilder::replyFromAnObject_isNoFindAnswer_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("refusalReports");
    // A link refusal is M_REPLY_FAIL without payload; an M_REPLY_OK from an object, handle and all,
    // answers no find either.
    QTest::newRow("refusal") << int(M_REPLY_FAIL) << QByteArray() << 1;
    // In the "ok from an object" row, 0x0044 is a well-formed handle that still must not end the
    // search.
    QTest::newRow("ok from an object") << int(M_REPLY_OK) << QByteArray::fromHex("0044") << 0;
}

void tst_SystemBuilder::replyFromAnObject_isNoFindAnswer()
{
    QFETCH(int, method);
    QFETCH(QByteArray, payload);
    QFETCH(int, refusalReports);
    StartSystem(0, true);
    cFakeNetworkConnection network;
    network.AddConnection(2, "peer");
    cRecordingNetObject b("B");
    cBuilderTrace trace;
    gSystemBuilder->AddLinkCommandToList(Link("peer/Far", PARAMETER_BASE, "B", PARAMETER_BASE), false);
    cMessagePump::Pump();
    QVERIFY(gSystemBuilder->IsSearching());
    cReportCapture capture;

    // Replies from sources 0x77 and 0x78 leave the search running. In the refusal row only one
    // report line is produced in all, and it names 0x77.
    InjectReply(2, UWORD(method), payload, 0x77);
    InjectReply(2, UWORD(method), payload, 0x78);
    cMessagePump::Pump();
    QVERIFY(gSystemBuilder->IsSearching());
    QVERIFY(!capture.Contains("Unknown Method"));
    QVERIFY(!capture.Contains("Can't find"));
    QCOMPARE(capture.Count("Refused by object 0x77 on connection 2: a link to \"KVNet System Builder\""),
             refusalReports);
    QCOMPARE(capture.Lines().size(), refusalReports);

    // The router's answer, after them, is the find's.
    InjectReply(2, M_REPLY_OK, QByteArray::fromHex("0033"));
    cMessagePump::Pump();
    QVERIFY(!gSystemBuilder->IsSearching());
    QCOMPARE(trace.mEntries, (QStringList{"find peer/Far", "find B", "add to 2:51"}));
    QCOMPARE(gSystemBuilder->GetMadeCount(), ULONG(1));
}

void tst_SystemBuilder::routerFailAnswer_endsTheSearch()
{
    StartSystem(0, true);
    cFakeNetworkConnection network;
    network.AddConnection(2, "peer");
    cRecordingNetObject b("B");
    gSystemBuilder->AddLinkCommandToList(Link("peer/Far", PARAMETER_BASE, "B", PARAMETER_BASE), false);
    cMessagePump::Pump();
    cReportCapture capture;
    // A bare M_REPLY_FAIL from the router (source 0) ends the search as not found and is not
    // reported as a refusal.
    InjectReply(2, M_REPLY_FAIL, QByteArray());
    cMessagePump::Pump();
    QCOMPARE(capture.Count("Can't find = \"peer/Far\""), 1);
    QVERIFY(!capture.Contains("Refused by object"));
    QCOMPARE(gSystemBuilder->GetMadeCount(), ULONG(0));
}

void tst_SystemBuilder::overlongPath_isCutWithAReport()
{
    cReportCapture capture;
    sParameterLinkingCommand command;
    QByteArray path(200, 'p');
    // A path longer than the buffer makes the setter return false; it keeps the first 127
    // characters and reports the cut.
    QVERIFY(!command.SetSourcePath(path.constData()));
    QCOMPARE(QByteArray(command.mSourcePath), path.left(127));
    QVERIFY(capture.Contains("Link path of 200 characters cut to 127"));
    QVERIFY(command.SetDestinationPath("Short"));
    QCOMPARE(QByteArray(command.mDestinationPath), QByteArray("Short"));
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(tst_SystemBuilder)
#include "tst_SystemBuilder.moc"
