// The saves dialog back end: its requests against a stand-in saves manager, its replies, and the
// whole round through the saves manager; messages delivered by the message pump.

#include "CorvoGUI/Core/Saves/cSavesManager.h"
#include "CorvoGUI/QtGUIComponents/Backends/cSavesDialogBackend.h"
#include "tests/CorvoGUI/QtGUIComponents/Backends/BackendTestSupport.h"
#include "tests/KVNet/Core/Controls/ControlTestHelpers.h"
#include "tests/support/cRecordingNetObject.h"
#include "tests/support/cReportCapture.h"
#include "tests/support/cScopedKVNetSystem.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace nBackendTest;
using B = cSavesDialogBackend;

namespace
{

// The back end linked to a stand-in "Saves Manager NetObject" that records every request.
struct sPumpedBackend
{
    // Runs before the tests create any spy or report capture, so nothing emitted while the two
    // objects settle their links is counted.
    sPumpedBackend()
        : mManager(std::make_unique<cRecordingNetObject>(B::SAVES_MANAGER_NAME, B::NUMBER_OF_PARAMETERS))
        , mBackend(std::make_unique<B>())
    {
        SettleLinks();
    }

    cScopedKVNetSystem mSystem;
    std::unique_ptr<cRecordingNetObject> mManager;
    std::unique_ptr<B> mBackend;
};

} // namespace

// Each slot pairs with a _data slot where one exists; QtTest runs the test once per row added
// there.
class tst_cSavesDialogBackend : public QObject
{
    Q_OBJECT

private slots:
    void requests_carryTheLocalPathAndItsNul_data();
    void requests_carryTheLocalPathAndItsNul();
    void replies_setOperationSuccessAndAlwaysAnnounceIt_data();
    void replies_setOperationSuccessAndAlwaysAnnounceIt();
    void buttons_announceOnlyChanges();
    void requestsFromTheGuiThread_waitForTheRegistryLock_data();
    void requestsFromTheGuiThread_waitForTheRegistryLock();
    void savesManager_savesRecallsAndSyncs();
};

void tst_cSavesDialogBackend::requests_carryTheLocalPathAndItsNul_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QUrl>("url");
    // The request's payload; empty when it may not be sent.
    QTest::addColumn<QByteArray>("payload");
    // Why a request that is not sent failed, and how that is reported.
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("report");

    // A sent path ends with its NUL: "/tmp/a.cfg" has 10 characters, so the expected payload is 11
    // bytes, the last being '\0'.
    QTest::newRow("save, a path of 10 characters")
        << true << QUrl::fromLocalFile("/tmp/a.cfg") << QByteArray("/tmp/a.cfg\0", 11)
        << int(SAVES_FAILURE_NONE) << QString();
    // The manager would take the empty path as its last file.
    QTest::newRow("recall, the empty URL: no file")
        << false << QUrl() << QByteArray() << int(SAVES_FAILURE_NO_FILE) << "Notification";
    // A file URL with an empty path is refused like the empty URL: NO_FILE, reported as a
    // notification rather than an error.
    QTest::newRow("save, a file URL without a path")
        << true << QUrl("file:") << QByteArray() << int(SAVES_FAILURE_NO_FILE) << "Notification";
    // A URL that is not a local file fails the save as NOT_WRITTEN and is reported as an ERROR.
    QTest::newRow("save, not a local file") << true << QUrl("http://example.com/a.cfg") << QByteArray()
                                            << int(SAVES_FAILURE_NOT_WRITTEN) << "ERROR";
    // "%00" decodes to a NUL inside the path, which a NUL-terminated payload cannot hold. The
    // recall is refused as NOT_READ.
    QTest::newRow("recall, a path holding a NUL")
        << false << QUrl("file:///tmp/a%00b.cfg") << QByteArray() << int(SAVES_FAILURE_NOT_READ) << "ERROR";
}

void tst_cSavesDialogBackend::requests_carryTheLocalPathAndItsNul()
{
    QFETCH(bool, save);
    QFETCH(QUrl, url);
    QFETCH(QByteArray, payload);
    QFETCH(int, failure);
    QFETCH(QString, report);
    sPumpedBackend rig;
    QSignalSpy success(rig.mBackend.get(), &B::operationSuccessChanged);
    QSignalSpy saved(rig.mBackend.get(), &B::saveFinished);
    QSignalSpy recalled(rig.mBackend.get(), &B::recallFinished);
    cReportCapture reports;

    if (save)
    {
        rig.mBackend->saveConfig(url);
    }
    else
    {
        rig.mBackend->recallConfig(url);
    }
    cMessagePump::Pump();
    const UWORD method = save ? B::P_SAVE : B::P_RECALL;
    // The table marks a refused request by an empty expected payload. With nothing recorded,
    // LastPayload must then compare equal to the empty array.
    const bool sent = !payload.isEmpty();
    QCOMPARE(rig.mManager->Count(method), sent ? 1 : 0);
    QCOMPARE(rig.mManager->LastPayload(method), payload);
    // A request that cannot be sent fails at once, and says why.
    QCOMPARE(rig.mBackend->operationSuccess(), sent);
    // A sent request announces nothing until its reply comes; only a refused one changes and
    // announces operationSuccess at once.
    QCOMPARE(success.count(), sent ? 0 : 1);
    QCOMPARE(reports.Lines().size(), sent ? 0 : 1);
    QVERIFY(sent || reports.Contains(report));
    QSignalSpy& finished = save ? saved : recalled;
    QCOMPARE(finished.count(), sent ? 0 : 1);
    QCOMPARE((save ? recalled : saved).count(), 0);
    if (!sent)
    {
        // The finished signal carries (success, failure code). A refused request gives false and
        // the reason from the table.
        QCOMPARE(finished.first(), (QVariantList{false, failure}));
    }

    // Sync is sent with an empty payload whether or not the save or recall before it was refused.
    rig.mBackend->syncDevice();
    cMessagePump::Pump();
    QCOMPARE(rig.mManager->Count(B::P_SYNC), 1);
    QCOMPARE(rig.mManager->LastPayload(B::P_SYNC), QByteArray());
}

void tst_cSavesDialogBackend::replies_setOperationSuccessAndAlwaysAnnounceIt_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("announced");
    // What saveFinished or recallFinished tells (nothing for a sync or a dropped reply).
    QTest::addColumn<int>("failure");

    // A reply's first byte is the outcome and its second selects the reason; 0 then 2 gives
    // NOT_FOUND.
    QTest::newRow("recall failed: the file does not exist")
        << int(B::P_RECALL) << QByteArray("\0\2", 2) << false << 1 << int(SAVES_FAILURE_NOT_FOUND);
    QTest::newRow("recall failed: not a saves file")
        << int(B::P_RECALL) << QByteArray("\0\4", 2) << false << 1 << int(SAVES_FAILURE_NOT_A_SAVES_FILE);
    // A failure with no reason byte falls back by method: NOT_READ for a recall, NOT_WRITTEN for a
    // save.
    QTest::newRow("recall failed without a reason: not read")
        << int(B::P_RECALL) << QByteArray(1, '\0') << false << 1 << int(SAVES_FAILURE_NOT_READ);
    QTest::newRow("save failed without a reason: not written")
        << int(B::P_SAVE) << QByteArray(1, '\0') << false << 1 << int(SAVES_FAILURE_NOT_WRITTEN);
    QTest::newRow("save succeeded") << int(B::P_SAVE) << QByteArray(1, '\1') << true << 1
                                    << int(SAVES_FAILURE_NONE);
    // Any nonzero first byte counts as success. A sync reply has no finished signal, so its
    // failure column is -1.
    QTest::newRow("sync, a byte above 1 counts as success")
        << int(B::P_SYNC) << QByteArray(1, '\2') << true << 1 << -1;
    // With no byte the reply is ignored. The expected success stays true, which shows
    // operationSuccess starts true.
    QTest::newRow("a reply without its byte is dropped")
        << int(B::P_RECALL) << QByteArray() << true << 0 << -1;
}

void tst_cSavesDialogBackend::replies_setOperationSuccessAndAlwaysAnnounceIt()
{
    QFETCH(int, method);
    QFETCH(QByteArray, reply);
    QFETCH(bool, success);
    QFETCH(int, announced);
    QFETCH(int, failure);
    sPumpedBackend rig;
    QSignalSpy changed(rig.mBackend.get(), &B::operationSuccessChanged);
    QSignalSpy saved(rig.mBackend.get(), &B::saveFinished);
    QSignalSpy recalled(rig.mBackend.get(), &B::recallFinished);
    const cReportCapture reports;

    // Twice the same reply: announced each time.
    for (int i = 0; i < 2; ++i)
    {
        nControlTest::PostFrom(*rig.mManager, *rig.mBackend, UWORD(method), reply);
        cMessagePump::Pump();
    }
    QCOMPARE(rig.mBackend->operationSuccess(), success);
    // Both replies announce, even the second that leaves the value unchanged, so a delivered reply
    // gives 2 signals and a dropped one 0.
    QCOMPARE(changed.count(), 2 * announced);
    // -1 in the failure column marks rows where neither finished signal is expected.
    const bool told = failure >= 0;
    QCOMPARE(saved.count(), told && method == B::P_SAVE ? 2 : 0);
    QCOMPARE(recalled.count(), told && method == B::P_RECALL ? 2 : 0);
    if (told)
    {
        const QSignalSpy& finished = method == B::P_SAVE ? saved : recalled;
        QCOMPARE(finished.last(), (QVariantList{success, failure}));
    }
}

void tst_cSavesDialogBackend::buttons_announceOnlyChanges()
{
    sPumpedBackend rig;
    B& backend = *rig.mBackend;
    QSignalSpy save(&backend, &B::buttonSaveChanged);
    QSignalSpy recall(&backend, &B::buttonRecallChanged);

    // One signal for two identical sets shows buttonSave starts false and only the first set
    // changes it.
    backend.setButtonSave(true);
    backend.setButtonSave(true);
    // No signal here shows buttonRecall already starts false.
    backend.setButtonRecall(false);
    QVERIFY(backend.buttonSave());
    QVERIFY(!backend.buttonRecall());
    QCOMPARE(save.count(), 1);
    QCOMPARE(recall.count(), 0);
}

void tst_cSavesDialogBackend::requestsFromTheGuiThread_waitForTheRegistryLock_data()
{
    QTest::addColumn<int>("method");
    QTest::newRow("save") << int(B::P_SAVE);
    QTest::newRow("recall") << int(B::P_RECALL);
    QTest::newRow("sync") << int(B::P_SYNC);
}

void tst_cSavesDialogBackend::requestsFromTheGuiThread_waitForTheRegistryLock()
{
    QFETCH(int, method);
    sPumpedBackend rig;
    B& backend = *rig.mBackend;
    const QUrl file = QUrl::fromLocalFile("/tmp/a.cfg");

    // The object's message and inform lists also serve the syscall thread.
    QVERIFY(WaitsForTheRegistryLock(
        [&]
        {
            if (method == B::P_SAVE)
            {
                backend.saveConfig(file);
            }
            else if (method == B::P_RECALL)
            {
                backend.recallConfig(file);
            }
            else
            {
                backend.syncDevice();
            }
        }));
    // Delivers the request made inside the lock check; one recorded request shows the call was
    // sent exactly once.
    cMessagePump::Pump();
    QCOMPARE(rig.mManager->Count(UWORD(method)), 1);
}

void tst_cSavesDialogBackend::savesManager_savesRecallsAndSyncs()
{
    // The folder and every file written into it are removed when it goes out of scope at the end
    // of the test.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Declared before the manager and the back end, so as a local it is destroyed after both.
    cScopedKVNetSystem system;
    cSavesManager manager;
    B backend;
    // Here the settling result is checked, unlike in sPumpedBackend, because the real manager must
    // be linked before any request.
    QVERIFY(SettleLinks());
    QSignalSpy changed(&backend, &B::operationSuccessChanged);
    QSignalSpy saved(&backend, &B::saveFinished);
    QSignalSpy recalled(&backend, &B::recallFinished);
    const QString file = folder.filePath("Panel.cfg");
    const QString damaged = folder.filePath("Damaged.cfg");
    {
        // 16 bytes of 'x' give a file that exists but is not a saves file; recalling it must fail
        // with NOT_A_SAVES_FILE.
        QFile bytes(damaged);
        QVERIFY(bytes.open(QIODevice::WriteOnly));
        QVERIFY(bytes.write(QByteArray(16, 'x')) == 16);
    }

    backend.saveConfig(QUrl::fromLocalFile(file));
    cMessagePump::Pump();
    QVERIFY(QFile::exists(file));
    QVERIFY(backend.operationSuccess());
    QCOMPARE(changed.count(), 1);

    {
        // The failures are reported.
        const cReportCapture reports;
        // The "missing" subfolder does not exist, so this save fails with NO_FOLDER.
        backend.saveConfig(QUrl::fromLocalFile(folder.filePath("missing/Panel.cfg")));
        // Missing.cfg was never written, so this recall fails with NOT_FOUND.
        backend.recallConfig(QUrl::fromLocalFile(folder.filePath("Missing.cfg")));
        backend.recallConfig(QUrl::fromLocalFile(damaged));
        // One pump delivers all three requests. The last reply processed leaves operationSuccess
        // false.
        cMessagePump::Pump();
    }
    QVERIFY(!backend.operationSuccess());

    backend.recallConfig(QUrl::fromLocalFile(file));
    cMessagePump::Pump();
    QVERIFY(backend.operationSuccess());

    backend.syncDevice();
    cMessagePump::Pump();
    QVERIFY(backend.operationSuccess());
    // Every reply announces: 1 save, 3 failures, 1 recall and 1 sync give 6.
    QCOMPARE(changed.count(), 6);
    // The spies keep emission order, so each list follows the order in which the requests were
    // issued.
    QCOMPARE(QList<QVariantList>(saved),
             (QList<QVariantList>{{true, int(SAVES_FAILURE_NONE)}, {false, int(SAVES_FAILURE_NO_FOLDER)}}));
    QCOMPARE(QList<QVariantList>(recalled), (QList<QVariantList>{{false, int(SAVES_FAILURE_NOT_FOUND)},
                                                                 {false, int(SAVES_FAILURE_NOT_A_SAVES_FILE)},
                                                                 {true, int(SAVES_FAILURE_NONE)}}));
}

// Runs the tests under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(tst_cSavesDialogBackend)
#include "tst_cSavesDialogBackend.moc"
