/*
 * Drives cSavesManager as the framework would. sFixture builds the framework, the manager, two toy
 * save objects and a recorder linked to all of them. Request posts a save, recall, sync or
 * completion message and pumps it through, so each test reads the manager's answers and the toys'
 * publications from the recorder. Plain writes the stream the manager expects and Cipher enciphers
 * or deciphers it with cSavesFileCipher; the tests check answer bytes, captured reports, the toys'
 * values and the manager's sync-up answers. initTestCase must run first: it points HOME at a
 * temporary folder before the data folder paths are rebuilt, so the default save file and every
 * test file lie inside it.
 */
#include "CorvoGUI/Core/Persistence/DataFolders.h"
#include "CorvoGUI/Core/Saves/cSavesFileCipher.h"
#include "CorvoGUI/Core/Saves/cSavesManager.h"
#include "KVNet/Core/KVNetSystem.h"
#include "KVNet/Core/cRegistryRouter.h"
#include "tests/CorvoGUI/Core/Saves/cToySaveObject.h"
#include "tests/support/cMessagePump.h"
#include "tests/support/cRecordingNetObject.h"
#include "tests/support/cReportCapture.h"
#include "tests/support/cScopedKVNetSystem.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using sValues = cToySaveObject::sValues;
// Registers sValues with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(sValues)

namespace
{

// A method the recorder is linked under only while SyncUpAnswer probes, so the answer it collects
// cannot be confused with one under P_SAVE, P_RECALL or P_SYNC, which the fixture links
// permanently.
constexpr KV_NET_DATA_SCALE SYNC_UP_PROBE = PARAMETER_BASE + 7;

// The values the toys hold when the fixture is built. Every field differs from the matching FILE_
// value, so recalling ValidPlain changes all three fields of a toy; that is why a recalled toy
// counts 3 publications in the bad-file test.
const sValues MODEL_FIRST = {true, 100, 1000};
const sValues MODEL_SECOND = {false, -5, 7};
const sValues FILE_FIRST = {false, 200, 2000};
const sValues FILE_SECOND = {true, 300, -3000};

// The plain stream of the two toys: header 3 bytes, each record 7, trailer 2; the records end at 17.
constexpr int SECOND_RECORD_END = 17;

// Writes the unenciphered stream: a qint16 magic, a qint8 version, then per record a bool, a
// 16-bit value and a 32-bit value (1 + 2 + 4 = 7 bytes), then a qint16 trailer. Each part is a
// parameter so the bad-file rows can vary one at a time.
QByteArray Plain(qint16 magic, qint8 version, const std::vector<sValues>& records, qint16 trailer)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Pins the stream's format version so the encoding does not follow the running Qt's default.
    // The byte order stays QDataStream's default, big-endian, as the hex in the save test shows.
    stream.setVersion(19);
    stream << magic << version;
    for (const sValues& record : records)
    {
        stream << record.mFlag << record.mValue << record.mWide;
    }
    stream << trailer;
    return bytes;
}

// The stream a correct file of the two toys holds: 3 + 7 + 7 + 2 = 19 bytes. In the rows below it
// pads to 24, and a 27-byte stream to 32.
QByteArray ValidPlain()
{
    return Plain(cSavesManager::FILE_MAGIC, cSavesManager::FILE_VERSION, {FILE_FIRST, FILE_SECOND},
                 cSavesManager::FILE_TRAILER);
}

// CipherData works between two open files, so the bytes go through temporary files. The input is
// rewound after writing and the output before reading; without these seeks CipherData would read
// nothing and readAll would return nothing.
QByteArray Cipher(const QByteArray& bytes, bool encrypt)
{
    QTemporaryFile input;
    QTemporaryFile output;
    if (!input.open() || !output.open() || input.write(bytes) != bytes.size() || !input.seek(0) ||
        !cSavesFileCipher::CipherData(input, output, encrypt) || !output.seek(0))
    {
        // A marker no expected file equals, so a failed cipher shows up in the comparison's output
        // rather than as some plausible byte array.
        return QByteArray("<cipher failed>");
    }
    return output.readAll();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // Same idea: an unreadable file yields a marker that never matches the expected bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// True only if the file opened and every byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The request payload the manager expects: the path in the local 8-bit file name encoding, then
// one zero byte as terminator. Without that byte the manager refuses the request with "has no
// terminator".
QByteArray PathPayload(const QString& path)
{
    return QFile::encodeName(path) + QByteArray(1, '\0');
}

// Limits the size of every file the process writes (writes beyond fail as on a full disk) while
// it lives.
class cFileSizeLimit
{
public:
    // SIGXFSZ is ignored before the limit is lowered. A write past RLIMIT_FSIZE then fails with an
    // error instead of raising a signal whose default action ends the process. Only the soft limit
    // changes, so the destructor can raise it again. The previous limit and handler are kept for
    // the destructor.
    explicit cFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mPrevious);
        mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mPrevious;
        limit.rlim_cur = bytes;
        // IsActive is false if the kernel refused the limit; the tests check it, so a row never
        // passes without the limit in force.
        mActive = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The limit is restored before the handler, so there is no moment with the small limit in
    // force and SIGXFSZ back at its default action.
    ~cFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mPrevious);
        std::signal(SIGXFSZ, mPreviousHandler);
    }
    bool IsActive() const { return mActive; }

private:
    rlimit mPrevious{};
    void (*mPreviousHandler)(int) = nullptr;
    bool mActive = false;
};

// The framework, the manager, two toy units and a recorder linked to all of them. Requests are
// delivered as the syscall thread would, by the message pump.
struct sFixture
{
    // Links the recorder to the manager's save, recall and sync answers, and links both toys to
    // the recorder so their publications are recorded. The 0 passed where SyncUpAnswer passes 1
    // makes these links without a sync-up answer.
    sFixture()
    {
        const KV_NET_DATA_SCALE recorderHandle = mRecorder.GetHandle();
        for (KV_NET_DATA_SCALE method :
             {cSavesManager::P_SAVE, cSavesManager::P_RECALL, cSavesManager::P_SYNC})
        {
            mManager.AddObjectToInformList(KV_NET_LOCAL_CONNECTION, recorderHandle, method, method, 0, 0,
                                           false);
        }
        mFirst.LinkTo(recorderHandle);
        mSecond.LinkTo(recorderHandle);
        mFirst.mValues = MODEL_FIRST;
        mSecond.mValues = MODEL_SECOND;
        // Delivers the link messages. The records are then cleared, so each test sees only the
        // traffic its own requests cause.
        cMessagePump::Pump();
        mRecorder.ClearRecords();
    }

    // Builds the message as it would arrive from the recorder and queues it on the router. The
    // pump then runs the manager's handler and delivers its answer and any publications before
    // Request returns, so callers can check results right away. connectionId 3 stands for a
    // framework connection in the refusal tests.
    void Request(KV_NET_DATA_SCALE method, const QByteArray& payload,
                 UWORD connectionId = KV_NET_LOCAL_CONNECTION)
    {
        cKVNetMessage message(UWORD(payload.size()));
        message.mConnectionId = connectionId;
        message.mDestination = mManager.GetHandle();
        message.mSource = mRecorder.GetHandle();
        message.mMethod = method;
        // An empty payload, as sync and completion send, skips the copy into the zero-sized data.
        if (!payload.isEmpty())
        {
            std::memcpy(message.Data(), payload.constData(), size_t(payload.size()));
        }
        gRegistryRouter->AddMessage(message);
        cMessagePump::Pump();
    }

    // Payloads the recorder got from the object of that handle on that method.
    QList<QByteArray> From(KV_NET_DATA_SCALE handle, KV_NET_DATA_SCALE method) const
    {
        QList<QByteArray> payloads;
        for (const cRecordingNetObject::sReceived& received : mRecorder.Received())
        {
            if (received.mSource == handle && received.mMethod == method)
            {
                payloads.append(received.mPayload);
            }
        }
        return payloads;
    }
    // What the manager sent back to the recorder under a method: one entry per answer, so a
    // duplicate answer shows as a second entry.
    QList<QByteArray> Answers(KV_NET_DATA_SCALE method) const { return From(mManager.GetHandle(), method); }
    // Every message the toys published.
    int Publications() const
    {
        int count = 0;
        for (const cRecordingNetObject::sReceived& received : mRecorder.Received())
        {
            count +=
                received.mSource == mFirst.GetHandle() || received.mSource == mSecond.GetHandle() ? 1 : 0;
        }
        return count;
    }

    // The manager's sync-up answer for a parameter, as a new link made with sync receives it.
    int SyncUpAnswer(KV_NET_DATA_SCALE parameter)
    {
        mRecorder.ClearRecords();
        mManager.AddObjectToInformList(KV_NET_LOCAL_CONNECTION, mRecorder.GetHandle(), SYNC_UP_PROBE,
                                       parameter, 0, 1, false);
        mManager.RemoveObjectFromInformList(KV_NET_LOCAL_CONNECTION, mRecorder.GetHandle(), SYNC_UP_PROBE,
                                            parameter, false);
        cMessagePump::Pump();
        const QList<QByteArray> answers = Answers(SYNC_UP_PROBE);
        mRecorder.ClearRecords();
        // The single byte as 0 to 255. Anything other than exactly one one-byte answer gives -1,
        // which matches neither 0 nor 1.
        return answers.size() == 1 && answers.front().size() == 1 ? int(UBYTE(answers.front()[0])) : -1;
    }

    // Members are built in declaration order. The framework therefore exists before the manager
    // and the objects and is destroyed after them, and the manager exists before the toys that
    // register with it.
    cScopedKVNetSystem mSystem{false};
    cSavesManager mManager;
    cRecordingNetObject mRecorder{"Recorder", 8};
    cToySaveObject mFirst{"Toy A", &mManager};
    cToySaveObject mSecond{"Toy B", &mManager};
};

// A successful save, recall or sync answers with the single byte 1; a failure sends 0 followed by
// the failure code.
const QByteArray ANSWER_OK(1, char(1));

// The answer to a failed save or recall: the result 0 and why.
QByteArray AnswerFailed(eSavesFailure failure)
{
    return QByteArray(1, char(0)) + QByteArray(1, char(failure));
}

} // namespace

class tst_cSavesManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void save_writesMagicVersionRecordsInOrderAndTrailer();
    void saveThenRecall_publishesOnlyChangedValuesEachOnce();
    void recall_ofABadFile_reportsFailureAndKeepsTheModel_data();
    void recall_ofABadFile_reportsFailureAndKeepsTheModel();
    void save_failure_reportsAndKeepsTheOldFile_data();
    void save_failure_reportsAndKeepsTheOldFile();
    void requestPath_isDecodedWithinThePayload_data();
    void requestPath_isDecodedWithinThePayload();
    void request_fromAFrameworkConnection_isRefused_data();
    void request_fromAFrameworkConnection_isRefused();
    void sync_skipsObjectsWithoutDeviceData();
    void completion_followsASyncOnceAndOnlyFromTheLocalSystem();
    void saveObjects_leaveTheManagerWhenDestroyed();

private:
    // Every file a test names lies in mFolder, inside the temporary HOME.
    QString PathOf(const QString& name) const { return mFolder->filePath(name); }

    // Created in initTestCase and held for the whole run. Destroying them at the end removes HOME
    // and everything the tests wrote.
    std::unique_ptr<QTemporaryDir> mHome;
    std::unique_ptr<QTemporaryDir> mFolder;
};

void tst_cSavesManager::initTestCase()
{
    mHome = std::make_unique<QTemporaryDir>();
    QVERIFY(mHome->isValid());
    // HOME has to change before RebuildDataFolderPaths, so GetSaveFilePath, the default file, also
    // lands in the temporary folder.
    qputenv("HOME", QFile::encodeName(mHome->path()));
    RebuildDataFolderPaths();
    mFolder = std::make_unique<QTemporaryDir>(mHome->filePath("files-XXXXXX"));
    QVERIFY(mFolder->isValid());
    // Every enciphered file and every save needs the key.
    QVERIFY(cSavesFileCipher::KeyCipher());
}

void tst_cSavesManager::save_writesMagicVersionRecordsInOrderAndTrailer()
{
    sFixture fixture;
    fixture.mFirst.mValues = {true, 0x1234, qint32(0x89ABCDEF)};
    fixture.mSecond.mValues = {false, -2, 1};
    // The bare object reports that it cannot save and adds no record. Toy C, created last, writes
    // its record last, after Toy A and Toy B.
    cSaveObject bare("Bare", &fixture.mManager);
    cToySaveObject third("Toy C", &fixture.mManager);
    third.mValues = {true, 0, -1};
    const QString path = PathOf("layout.cfg");

    cReportCapture capture;
    fixture.Request(cSavesManager::P_SAVE, PathPayload(path));

    QCOMPARE(fixture.Answers(cSavesManager::P_SAVE), QList<QByteArray>{ANSWER_OK});
    QCOMPARE(capture.Count("SaveData not implemented! (Bare)"), 1);
    // 885B and 03 are the magic and version that the wrong-magic and wrong-version rows vary.
    // {true, 0x1234, 0x89ABCDEF} becomes 01 1234 89ABCDEF; {false, -2, 1} becomes 00 FFFE 00000001
    // in big-endian two's complement; {true, 0, -1} becomes 01 0000 FFFFFFFF; C2BA is the trailer.
    const QByteArray plain = QByteArray::fromHex("885B03"
                                                 "01123489ABCDEF"
                                                 "00FFFE00000001"
                                                 "010000FFFFFFFF"
                                                 "C2BA");
    const QByteArray file = ReadFile(path);
    // Three records make 3 + 21 + 2 = 26 plain bytes. The file is 32, and deciphering it gives the
    // 26 followed by 6 zero bytes.
    QCOMPARE(file.size(), 32);
    QCOMPARE(Cipher(file, false), plain + QByteArray(32 - plain.size(), '\0'));
}

void tst_cSavesManager::saveThenRecall_publishesOnlyChangedValuesEachOnce()
{
    sFixture fixture;
    const QString path = PathOf("roundtrip.cfg");
    fixture.Request(cSavesManager::P_SAVE, PathPayload(path));
    QCOMPARE(fixture.Answers(cSavesManager::P_SAVE), QList<QByteArray>{ANSWER_OK});
    // Saving reads the toys without changing them, so nothing is published.
    QCOMPARE(fixture.Publications(), 0);

    fixture.mFirst.mValues.mFlag = false;
    fixture.mSecond.mValues.mValue = 42;
    // Cleared after the direct changes, so the counts below cover only the recall.
    fixture.mRecorder.ClearRecords();
    cReportCapture capture;
    fixture.Request(cSavesManager::P_RECALL, PathPayload(path));

    QCOMPARE(fixture.Answers(cSavesManager::P_RECALL), QList<QByteArray>{ANSWER_OK});
    QCOMPARE(fixture.mFirst.mValues, MODEL_FIRST);
    QCOMPARE(fixture.mSecond.mValues, MODEL_SECOND);
    // Only the fields that differ from the file are published: Toy A's flag back to 1, and Toy B's
    // value back to -5, FFFB in two's complement. Two messages in all.
    QCOMPARE(fixture.From(fixture.mFirst.GetHandle(), cToySaveObject::P_FLAG),
             QList<QByteArray>{QByteArray(1, 1)});
    QCOMPARE(fixture.From(fixture.mSecond.GetHandle(), cToySaveObject::P_VALUE),
             QList<QByteArray>{QByteArray::fromHex("FFFB")});
    QCOMPARE(fixture.Publications(), 2);
    QVERIFY2(capture.Lines().isEmpty(), qPrintable(capture.Lines().join("")));
    // After a successful save and recall, their sync-up answers read 1; sync has not run in this
    // fixture and reads 0.
    QCOMPARE(fixture.SyncUpAnswer(cSavesManager::P_SAVE), 1);
    QCOMPARE(fixture.SyncUpAnswer(cSavesManager::P_RECALL), 1);
    QCOMPARE(fixture.SyncUpAnswer(cSavesManager::P_SYNC), 0);
}

void tst_cSavesManager::recall_ofABadFile_reportsFailureAndKeepsTheModel_data()
{
    // The rows encipher files while the data is built, so the key is needed here as well.
    QVERIFY(cSavesFileCipher::KeyCipher());
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<bool>("firstRecalled");
    QTest::addColumn<bool>("secondRecalled");
    QTest::addColumn<int>("failure");

    const QByteArray valid = ValidPlain();
    const QString incompatible = "Save file error: incompatible file";
    const QString corrupt = "Save file error: potential corruption";
    QTest::newRow("wrong magic")
        << true << Cipher(Plain(qint16(0x885C), 3, {FILE_FIRST, FILE_SECOND}, qint16(0xC2BA)), true)
        << QStringList{incompatible} << false << false << int(SAVES_FAILURE_NOT_A_SAVES_FILE);
    QTest::newRow("wrong version")
        << true << Cipher(Plain(qint16(0x885B), 4, {FILE_FIRST, FILE_SECOND}, qint16(0xC2BA)), true)
        << QStringList{incompatible} << false << false << int(SAVES_FAILURE_NOT_A_SAVES_FILE);
    QTest::newRow("empty file") << true << QByteArray() << QStringList{incompatible} << false << false
                                << int(SAVES_FAILURE_NOT_A_SAVES_FILE);
    QTest::newRow("not enciphered") << true << valid + QByteArray(24 - valid.size(), '\0')
                                    << QStringList{incompatible} << false << false
                                    << int(SAVES_FAILURE_NOT_A_SAVES_FILE);
    // The zero padding of the last block must not complete a cut record.
    QTest::newRow("cut inside the first record")
        << true << Cipher(valid.left(7), true) << QStringList{corrupt, "Toy A"} << false << false
        << int(SAVES_FAILURE_NOT_A_SAVES_FILE);
    // A file is checked whole before any record is applied.
    QTest::newRow("cut inside the second record")
        << true << Cipher(valid.left(12), true) << QStringList{corrupt, "Toy B"} << false << false
        << int(SAVES_FAILURE_NOT_A_SAVES_FILE);
    QTest::newRow("cut after the records")
        << true << Cipher(valid.left(SECOND_RECORD_END), true)
        << QStringList{corrupt, "No trailer after the records of the saves file"} << false << false
        << int(SAVES_FAILURE_NOT_A_SAVES_FILE);
    QTest::newRow("wrong trailer") << true
                                   << Cipher(Plain(qint16(0x885B), 3, {FILE_FIRST, FILE_SECOND}, 0x1234),
                                             true)
                                   << QStringList{corrupt} << false << false
                                   << int(SAVES_FAILURE_NOT_A_SAVES_FILE);
    QByteArray badFlag = valid;
    // Offset 10 is the header's 3 bytes plus the first record's 7: the flag of the second record.
    badFlag[3 + 7] = char(2); // the second record's flag
    QTest::newRow("a flag that is neither 0 nor 1")
        << true << Cipher(badFlag, true)
        << QStringList{corrupt, "The record of Toy B holds flag 2, out of its range"} << false << false
        << int(SAVES_FAILURE_NOT_A_SAVES_FILE);
    // The added bytes start with 1, so they cannot pass for zero padding. 19 + 3 = 22 plain bytes,
    // padded to 24, leave 5 bytes after the trailer: the 3 added and 2 zeros.
    QTest::newRow("bytes after the trailer other than the padding")
        << true << Cipher(valid + QByteArray("\1\0\0", 3), true)
        << QStringList{corrupt, "5 bytes after the trailer of the saves file"} << false << false
        << int(SAVES_FAILURE_NOT_A_SAVES_FILE);
    // 19 + 8 = 27 bytes encipher to 32, more than the 24 of two toys; the file is refused before
    // it is read.
    QTest::newRow("larger than a saves file of this model")
        << true << Cipher(valid + QByteArray(8, '\0'), true)
        << QStringList{"is 32 bytes, more than a saves file of this model (24)"} << false << false
        << int(SAVES_FAILURE_NOT_A_SAVES_FILE);
    // Raw bytes of a length the cipher refuses, never enciphered.
    QTest::newRow("17 bytes") << true << QByteArray(17, 'x')
                              << QStringList{"Input file is incorrect size for decrpyting",
                                             "Decryption failed"}
                              << false << false << int(SAVES_FAILURE_NOT_A_SAVES_FILE);
    QTest::newRow("missing file") << false << QByteArray() << QStringList{"Failed to open Save Stream!"}
                                  << false << false << int(SAVES_FAILURE_NOT_FOUND);
    // Made by the test from the row's name: a folder where the file should be, and a symbolic link
    // to itself, which names no file that could be read.
    QTest::newRow("a folder") << false << QByteArray() << QStringList{"is not a regular file"} << false
                              << false << int(SAVES_FAILURE_NOT_A_SAVES_FILE);
    // Opening a link to itself fails with a loop of links, which answers as not read rather than
    // not found.
    QTest::newRow("a link to itself") << false << QByteArray() << QStringList{"Failed to open Save Stream!"}
                                      << false << false << int(SAVES_FAILURE_NOT_READ);
}

void tst_cSavesManager::recall_ofABadFile_reportsFailureAndKeepsTheModel()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, reports);
    QFETCH(bool, firstRecalled);
    QFETCH(bool, secondRecalled);
    QFETCH(int, failure);
    sFixture fixture;
    // Each row gets its own file named after its tag, so no row reads another row's file.
    const QString path = PathOf(QString("bad-%1.cfg").arg(QTest::currentDataTag()));
    const QByteArray tag(QTest::currentDataTag());
    if (exists)
    {
        QVERIFY(WriteFile(path, file));
    }
    else if (tag == "a folder")
    {
        QVERIFY(QDir().mkpath(path));
    }
    else if (tag == "a link to itself")
    {
        QVERIFY(QFile::link(path, path));
    }

    cReportCapture capture;
    fixture.Request(cSavesManager::P_RECALL, PathPayload(path));

    QCOMPARE(fixture.Answers(cSavesManager::P_RECALL),
             QList<QByteArray>{AnswerFailed(eSavesFailure(failure))});
    for (const QString& report : reports)
    {
        QVERIFY2(capture.Contains(report), qPrintable(capture.Lines().join("")));
    }
    QCOMPARE(fixture.mFirst.mValues, firstRecalled ? FILE_FIRST : MODEL_FIRST);
    QCOMPARE(fixture.mSecond.mValues, secondRecalled ? FILE_SECOND : MODEL_SECOND);
    // Every row leaves both toys unrecalled, so no row may publish anything.
    QCOMPARE(fixture.Publications(), (firstRecalled ? 3 : 0) + (secondRecalled ? 3 : 0));
    // No failed recall may leave the recall state at 1.
    QCOMPARE(fixture.SyncUpAnswer(cSavesManager::P_RECALL), 0);
    // The file was opened (a file refused before reading counts as not opened).
    const bool opened = exists && !QByteArray(QTest::currentDataTag()).startsWith("larger");
    QCOMPARE(fixture.SyncUpAnswer(cSavesManager::P_SAVE), opened ? 1 : 0);
}

void tst_cSavesManager::save_failure_reportsAndKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("setupFails");
    // Why, as the answer tells it.
    QTest::addColumn<int>("failure");

    // The codes as the answer's second byte carries them.
    const int notWritten = SAVES_FAILURE_NOT_WRITTEN;
    const int notWritable = SAVES_FAILURE_FOLDER_NOT_WRITABLE;
    QTest::newRow("missing folder") << "missing folder"
                                    << "Failed to open Save Stream!" << true << int(SAVES_FAILURE_NO_FOLDER);
    QTest::newRow("a file in place of the folder")
        << "file as folder"
        << "Failed to open Save Stream!" << true << int(SAVES_FAILURE_NO_FOLDER);
    QTest::newRow("target is a folder") << "folder"
                                        << "Failed to open Save Stream!" << true << notWritten;
    QTest::newRow("read-only folder") << "read-only"
                                      << "Failed to open Save Stream!" << true << notWritable;
    // Takes no new file, whoever asks (permissions do not bind the superuser).
    QTest::newRow("a folder of the kernel's") << "sysfs"
                                              << "Failed to open Save Stream!" << true << notWritable;
    // 8 bytes is less than the 19 of the plain stream, so writing the plain stream itself fails.
    QTest::newRow("plain stream cannot be written") << "limit plain"
                                                    << "Failed to write Save Stream!" << false << notWritten;
    // SECOND_RECORD_END + 2 = 19 bytes lets the whole plain stream be written, but not the 24
    // enciphered bytes.
    QTest::newRow("enciphered file cannot be written") << "limit enciphered"
                                                       << "Encryption failed" << false << notWritten;
}

void tst_cSavesManager::save_failure_reportsAndKeepsTheOldFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, report);
    QFETCH(bool, setupFails);
    QFETCH(int, failure);
    sFixture fixture;
    const QByteArray old("the old file");
    // One folder per row, so the listing compared below holds only this row's files.
    QDir folder(PathOf(QString("save-%1").arg(QTest::currentDataTag())));
    QVERIFY(folder.mkpath("."));
    QString target = folder.filePath("Save.cfg");
    if (kind == "missing folder")
    {
        target = folder.filePath("missing/Save.cfg");
    }
    else if (kind == "file as folder")
    {
        QVERIFY(WriteFile(folder.filePath("notes"), old));
        target = folder.filePath("notes/Save.cfg");
    }
    else if (kind == "sysfs")
    {
        target = QStringLiteral("/sys/Save.cfg");
        // /sys must exist as a folder and hold no Save.cfg, or the row would test something else.
        QVERIFY(QFileInfo(QStringLiteral("/sys")).isDir() && !QFile::exists(target));
    }
    else if (kind == "folder")
    {
        // A folder with a file inside it stands at the target path; the file must survive the
        // failed save.
        QVERIFY(folder.mkpath("Save.cfg"));
        QVERIFY(WriteFile(folder.filePath("Save.cfg/inside"), old));
    }
    else
    {
        QVERIFY(WriteFile(target, old));
    }
    if (kind == "read-only")
    {
        if (geteuid() == 0)
        {
            // The superuser can write into a folder without write permission, so the row could not
            // fail as intended.
            QSKIP("folder permissions do not bind the superuser");
        }
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    }
    // Hidden entries are listed too, so a temporary file left behind by a failed save would change
    // the listing.
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    cReportCapture capture;
    {
        // The inner scope lifts the size limit right after the request, before the checks read
        // files or the test log is written.
        std::unique_ptr<cFileSizeLimit> limit;
        if (kind.startsWith("limit"))
        {
            limit = std::make_unique<cFileSizeLimit>(kind == "limit plain" ? 8 : SECOND_RECORD_END + 2);
            QVERIFY(limit->IsActive());
        }
        fixture.Request(cSavesManager::P_SAVE, PathPayload(target));
    }
    // Permissions are restored before any check that may return early, so the temporary folder can
    // still be removed.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(fixture.Answers(cSavesManager::P_SAVE), QList<QByteArray>{AnswerFailed(eSavesFailure(failure))});
    QVERIFY2(capture.Contains(report), qPrintable(capture.Lines().join("")));
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    if (kind == "folder")
    {
        QCOMPARE(ReadFile(folder.filePath("Save.cfg/inside")), old);
    }
    else if (kind == "file as folder")
    {
        QCOMPARE(ReadFile(folder.filePath("notes")), old);
    }
    else if (kind == "sysfs")
    {
        QVERIFY(!QFile::exists(target));
    }
    else if (kind != "missing folder")
    {
        QCOMPARE(ReadFile(target), old);
    }
    // A failure that happens while setting up the save leaves the save state at 0. A failed write
    // happens after the file was opened and leaves it at 1.
    QCOMPARE(fixture.SyncUpAnswer(cSavesManager::P_SAVE), setupFails ? 0 : 1);
}

void tst_cSavesManager::requestPath_isDecodedWithinThePayload_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("terminated");
    QTest::addColumn<QString>("written");

    QTest::newRow("non-ASCII name") << QString::fromUtf8("Einstellung-\xC3\xA4\xE2\x82\xAC.cfg") << true
                                    << QString::fromUtf8("Einstellung-\xC3\xA4\xE2\x82\xAC.cfg");
    QTest::newRow("no terminator") << "unterminated.cfg" << false << QString();
    // An empty path sends only the terminator, which selects the default save file.
    QTest::newRow("empty path: the default file") << QString() << true << "<default>";
}

void tst_cSavesManager::requestPath_isDecodedWithinThePayload()
{
    QFETCH(QString, name);
    QFETCH(bool, terminated);
    QFETCH(QString, written);
    sFixture fixture;
    const QString path = name.isEmpty() ? QString() : PathOf(name);
    // Built like PathPayload, except that the terminator depends on the row.
    QByteArray payload = name.isEmpty() ? QByteArray() : QFile::encodeName(path);
    if (terminated)
    {
        payload.append('\0');
    }

    cReportCapture capture;
    fixture.Request(cSavesManager::P_SAVE, payload);

    // An empty expected name marks the unterminated row: the manager must refuse it without
    // writing.
    if (written.isEmpty())
    {
        QCOMPARE(fixture.Answers(cSavesManager::P_SAVE),
                 QList<QByteArray>{AnswerFailed(SAVES_FAILURE_NOT_WRITTEN)});
        QVERIFY(capture.Contains("has no terminator"));
        QVERIFY(!QFile::exists(path));
        return;
    }
    QCOMPARE(fixture.Answers(cSavesManager::P_SAVE), QList<QByteArray>{ANSWER_OK});
    const QString expected = written == "<default>" ? GetSaveFilePath() : PathOf(written);
    QCOMPARE(fixture.mManager.GetTargetPath(), expected);
    // Two toys make 19 plain bytes, enciphered to 24.
    QCOMPARE(ReadFile(expected).size(), 24);
}

void tst_cSavesManager::request_fromAFrameworkConnection_isRefused_data()
{
    QTest::addColumn<KV_NET_DATA_SCALE>("method");
    QTest::addColumn<QString>("report");

    QTest::newRow("save") << cSavesManager::P_SAVE << "Save request from connection 3 refused";
    QTest::newRow("recall") << cSavesManager::P_RECALL << "Recall request from connection 3 refused";
}

void tst_cSavesManager::request_fromAFrameworkConnection_isRefused()
{
    QFETCH(KV_NET_DATA_SCALE, method);
    QFETCH(QString, report);
    sFixture fixture;
    const QString recallable = PathOf("remote-recall.cfg");
    // A valid file to recall, so a refused recall is shown by the toys keeping their values rather
    // than by a bad file.
    QVERIFY(WriteFile(recallable, Cipher(ValidPlain(), true)));
    const QString path = method == cSavesManager::P_SAVE ? PathOf("remote-save.cfg") : recallable;

    cReportCapture capture;
    fixture.Request(method, PathPayload(path), 3);

    QVERIFY2(capture.Contains(report), qPrintable(capture.Lines().join("")));
    // A refused request gets no answer at all, not even a failure.
    QVERIFY(fixture.Answers(method).isEmpty());
    QCOMPARE(QFile::exists(PathOf("remote-save.cfg")), false);
    QCOMPARE(fixture.mFirst.mValues, MODEL_FIRST);
    QCOMPARE(fixture.mSecond.mValues, MODEL_SECOND);
    // A refused request leaves both the target and the source path at the default file.
    QCOMPARE(fixture.mManager.GetTargetPath(), GetSaveFilePath());
    QCOMPARE(fixture.mManager.GetSourcePath(), GetSaveFilePath());
}

void tst_cSavesManager::sync_skipsObjectsWithoutDeviceData()
{
    sFixture fixture;
    fixture.mFirst.mHasDeviceData = true;
    // The device values differ from MODEL_FIRST only in the value field (100 against 9), so
    // exactly one field is published: 0009.
    fixture.mFirst.mDeviceValues = {true, 9, 1000};

    cReportCapture capture;
    fixture.Request(cSavesManager::P_SYNC, QByteArray());

    QCOMPARE(fixture.Answers(cSavesManager::P_SYNC), QList<QByteArray>{ANSWER_OK});
    QCOMPARE(fixture.mFirst.mValues, fixture.mFirst.mDeviceValues);
    QCOMPARE(fixture.From(fixture.mFirst.GetHandle(), cToySaveObject::P_VALUE),
             QList<QByteArray>{QByteArray::fromHex("0009")});
    QCOMPARE(fixture.Publications(), 1);
    QCOMPARE(fixture.mSecond.mValues, MODEL_SECOND);
    QCOMPARE(capture.Count("Sync skipped, no device data yet (Toy B)"), 1);
    // Toy A had device data, so no report names it.
    QCOMPARE(capture.Count("Toy A"), 0);
}

// The word that the link runs after a sync has every object send what the sync left, once; without a
// sync before it, or from a framework connection, nothing happens.
void tst_cSavesManager::completion_followsASyncOnceAndOnlyFromTheLocalSystem()
{
    sFixture fixture;
    // Completion before any sync does nothing.
    fixture.Request(cSavesManager::M_COMPLETE_SYNC, QByteArray());
    QCOMPARE(fixture.mFirst.mCompletions, 0);

    fixture.Request(cSavesManager::P_SYNC, QByteArray());
    cReportCapture capture;
    // A sync has now run, but completion from connection 3 is refused and completes nothing.
    fixture.Request(cSavesManager::M_COMPLETE_SYNC, QByteArray(), 3);
    QVERIFY(capture.Contains("Sync completion from connection 3 refused"));
    QCOMPARE(fixture.mFirst.mCompletions, 0);

    fixture.Request(cSavesManager::M_COMPLETE_SYNC, QByteArray());
    // The second completion after the same sync must not complete again.
    fixture.Request(cSavesManager::M_COMPLETE_SYNC, QByteArray());
    QCOMPARE(fixture.mFirst.mCompletions, 1);
    QCOMPARE(fixture.mSecond.mCompletions, 1);
    // No answer: only the sync's.
    QCOMPARE(fixture.Answers(cSavesManager::P_SYNC), QList<QByteArray>{ANSWER_OK});
    QCOMPARE(fixture.Answers(cSavesManager::M_COMPLETE_SYNC), QList<QByteArray>());
}

void tst_cSavesManager::saveObjects_leaveTheManagerWhenDestroyed()
{
    // The framework is made first, so it outlives the manager and the objects.
    cScopedKVNetSystem system(false);
    auto manager = std::make_unique<cSavesManager>();
    cSaveObject first("First", manager.get());
    {
        cSaveObject second("Second", manager.get());
        QCOMPARE(manager->GetNumberOfSaveObjects(), 2);
    }
    // A save object destroyed before the manager leaves its list.
    QCOMPARE(manager->GetNumberOfSaveObjects(), 1);
    manager.reset();
    // Destroying the manager clears the registry pointer of each object still registered with it.
    QCOMPARE(first.GetRegistry(), nullptr);
}

// A test main without a GUI application; nothing here draws.
QTEST_GUILESS_MAIN(tst_cSavesManager)
#include "tst_cSavesManager.moc"
