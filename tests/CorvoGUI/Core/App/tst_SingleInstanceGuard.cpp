#include "CorvoGUI/Core/App/SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QFile>
#include <QSharedMemory>
#include <QtTest>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// A key of this test process alone (the program's own key is never touched here).
QString TestKey(const char* what)
{
    return QStringLiteral("CorvoGuardTest-%1-%2").arg(QCoreApplication::applicationPid()).arg(what);
}

// The inode of a file; 0 when it cannot be read.
ino_t Inode(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// A process that creates a segment of the key and ends without detaching (as a crash does), which
// leaves the segment behind; false when it could not create it.
bool LeaveSegmentBehind(const QString& key)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        QSharedMemory left(key);
        ::_exit(left.create(1) ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Removes a segment by its id as it goes (an id that was removed already names none).
struct sSegmentRemoval
{
    int mId;
    ~sSegmentRemoval() { ::shmctl(mId, IPC_RMID, nullptr); }
};

} // namespace

class tst_SingleInstanceGuard : public QObject
{
    Q_OBJECT

private slots:
    void guard_admitsOneHolderOfAKeyAtATime();
    void guard_startsOverASegmentLeftByAnEndedProcess();
    void guard_startsOverASegmentWhoseKeyFileWasRemoved();
};

void tst_SingleInstanceGuard::guard_admitsOneHolderOfAKeyAtATime()
{
    const QString key = TestKey("one");
    {
        QSharedMemory first(key);
        QVERIFY(TakeSingleInstance(first));
        QVERIFY(first.isAttached());
        QCOMPARE(first.size(), 1);

        // Refused guards leave the holder's segment as it is: every further try is refused too.
        for (int i = 0; i < 3; ++i)
        {
            QSharedMemory second(key);
            QVERIFY(!TakeSingleInstance(second));
            QVERIFY(!second.isAttached());
        }
        QSharedMemory otherKey(TestKey("other"));
        QVERIFY(TakeSingleInstance(otherKey));
    }
    // The holder has gone: the next one is admitted.
    QSharedMemory third(key);
    QVERIFY(TakeSingleInstance(third));
}

void tst_SingleInstanceGuard::guard_startsOverASegmentLeftByAnEndedProcess()
{
    const QString key = TestKey("stale");
    QVERIFY(LeaveSegmentBehind(key));

    QSharedMemory probe(key);
    QVERIFY(!probe.create(1));
    QCOMPARE(probe.error(), QSharedMemory::AlreadyExists);

    QSharedMemory guard(key);
    QVERIFY(TakeSingleInstance(guard));
    QSharedMemory second(key);
    QVERIFY(!TakeSingleInstance(second));
}

void tst_SingleInstanceGuard::guard_startsOverASegmentWhoseKeyFileWasRemoved()
{
    // An instance that ended without detaching left its segment, and its key file has gone since (a
    // temporary folder cleared). The segment's system key comes from the key file's inode, which the
    // next key file made takes again (this file system hands out the inode just freed): the segment is
    // found only once that key file is made, by the create.
    const QString key = TestKey("removed");
    const QString keyFile = QSharedMemory(key).nativeKey();
    QVERIFY(LeaveSegmentBehind(key));
    const ino_t inode = Inode(keyFile);
    // The left segment goes with the test, whatever becomes of it.
    const sSegmentRemoval left{::shmget(::ftok(QFile::encodeName(keyFile).constData(), 'Q'), 0, 0)};
    QVERIFY(left.mId >= 0);
    QVERIFY(QFile::remove(keyFile));
    {
        QFile again(keyFile);
        QVERIFY(again.open(QIODevice::WriteOnly));
    }
    const bool sameInode = Inode(keyFile) == inode;
    QVERIFY(QFile::remove(keyFile));
    if (!sameInode)
    {
        QSKIP("This file system gives a new file another inode than the one just freed");
    }

    QSharedMemory guard(key);
    QVERIFY(TakeSingleInstance(guard));
    QSharedMemory second(key);
    QVERIFY(!TakeSingleInstance(second));
}

QTEST_GUILESS_MAIN(tst_SingleInstanceGuard)
#include "tst_SingleInstanceGuard.moc"
