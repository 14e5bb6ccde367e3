/*
 * Creates and tears down a pseudo-terminal pair for a simulated device, and moves bytes through
 * the master without blocking. Open builds the pair step by step, and on any failure it calls
 * Close, which releases whatever was already set up, so the object ends either fully open or fully
 * closed. Read, WriteAvailable and SlaveInputQueued act on the descriptors Open stored. A waiter
 * outside the device's lock takes a copy from DuplicateMaster and hands it to WaitOnDuplicate,
 * which closes it.
 */
#include "tests/simulator/cSimulatedPty.h"

#include "KVNet/QT/Trace/KVNetReports.h"

#include <QByteArray>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

cSimulatedPty::~cSimulatedPty()
{
    Close();
}

bool cSimulatedPty::Open(const QString& linkPath)
{
    // Closing first means a second Open releases the previous pair and link instead of leaking
    // them.
    Close();
    // Non-blocking, so Read and WriteAvailable return at once. O_NOCTTY keeps the pty from
    // becoming the process's controlling terminal.
    mMaster = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (mMaster < 0 || grantpt(mMaster) != 0 || unlockpt(mMaster) != 0)
    {
        KV_REPORT_ERROR("Cannot create a pseudo-terminal: %s", std::strerror(errno));
        Close();
        return false;
    }
    char name[128];
    // ptsname_r fills the caller's buffer rather than a shared static one. A name that does not
    // fit in 128 bytes fails here.
    if (ptsname_r(mMaster, name, sizeof name) != 0)
    {
        KV_REPORT_ERROR("Cannot name the pseudo-terminal: %s", std::strerror(errno));
        Close();
        return false;
    }
    mSlavePath = QString::fromLocal8Bit(name);
    // Holding the slave open keeps the master usable while no program has it open, and gives
    // SlaveInputQueued a descriptor for FIONREAD.
    mSlave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (mSlave < 0)
    {
        KV_REPORT_ERROR("Cannot open %s: %s", name, std::strerror(errno));
        Close();
        return false;
    }
    termios settings;
    // Raw mode turns off echo and line editing so bytes pass unchanged. If the settings cannot be
    // read, the defaults stay.
    if (tcgetattr(mSlave, &settings) == 0)
    {
        cfmakeraw(&settings);
        tcsetattr(mSlave, TCSANOW, &settings);
    }
    if (!linkPath.isEmpty())
    {
        const QByteArray link = linkPath.toLocal8Bit();
        const QFileInfo existing(linkPath);
        // Only a symlink is removed. Any other file at that path stays, so symlink fails with
        // EEXIST and Open returns false.
        if (existing.isSymLink())
        {
            ::unlink(link.constData());
        }
        if (::symlink(name, link.constData()) != 0)
        {
            KV_REPORT_ERROR("Cannot link %s to %s: %s", link.constData(), name, std::strerror(errno));
            Close();
            return false;
        }
        // Recorded only after symlink succeeds, so Close never unlinks a path this object did not
        // create.
        mLinkPath = linkPath;
    }
    return true;
}

void cSimulatedPty::Close()
{
    if (!mLinkPath.isEmpty())
    {
        ::unlink(mLinkPath.toLocal8Bit().constData());
        mLinkPath.clear();
    }
    if (mSlave >= 0)
    {
        ::close(mSlave);
        mSlave = -1;
    }
    if (mMaster >= 0)
    {
        ::close(mMaster);
        mMaster = -1;
    }
    mSlavePath.clear();
}

int cSimulatedPty::Read(char* buffer, int length)
{
    if (mMaster < 0)
    {
        return -1;
    }
    const ssize_t got = ::read(mMaster, buffer, static_cast<size_t>(length));
    if (got < 0)
    {
        // A would-block or interrupted read counts as no data (0); any other error gives -1.
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
    }
    return static_cast<int>(got);
}

int cSimulatedPty::DuplicateMaster() const
{
    // The copy refers to the same open pty, so it stays valid after Close closes mMaster. It is
    // close-on-exec.
    return mMaster >= 0 ? ::fcntl(mMaster, F_DUPFD_CLOEXEC, 0) : -1;
}

bool cSimulatedPty::WaitOnDuplicate(int duplicate, bool writable, int timeoutMs)
{
    if (duplicate < 0)
    {
        return false;
    }
    const short events = writable ? POLLOUT : POLLIN;
    pollfd fd{duplicate, events, 0};
    // A negative timeout is clamped to 0, so poll never waits forever. Only the requested event
    // counts, so POLLHUP or POLLERR alone give false.
    const bool ready = ::poll(&fd, 1, qMax(0, timeoutMs)) > 0 && (fd.revents & events) != 0;
    ::close(duplicate);
    return ready;
}

int cSimulatedPty::WriteAvailable(const char* data, int length)
{
    int done = 0;
    while (done < length && mMaster >= 0)
    {
        const ssize_t wrote = ::write(mMaster, data + done, static_cast<size_t>(length - done));
        // A full master (EAGAIN) or any error stops the loop with the partial count. For example,
        // 100 bytes offered and 60 taken returns 60.
        if (wrote <= 0)
        {
            break;
        }
        done += static_cast<int>(wrote);
    }
    return done;
}

int cSimulatedPty::SlaveInputQueued() const
{
    int queued = 0;
    // A closed slave or a failed ioctl both read as 0 queued.
    if (mSlave < 0 || ::ioctl(mSlave, FIONREAD, &queued) != 0)
    {
        return 0;
    }
    return queued;
}
