/*
 * Keeps what a TCP link had received but not read when its socket ended: a copy of the socket's
 * read buffer, then the kernel's bytes, read through a duplicate descriptor with non-blocking
 * recv. Read serves the buffer first and closes the descriptor at the first read that brings
 * nothing.
 */
#include "KVNet/QT/Connections/cReceivedRemainder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

cReceivedRemainder::~cReceivedRemainder()
{
    CloseDescriptor();
}

bool cReceivedRemainder::KeepDescriptor(qintptr descriptor)
{
    CloseDescriptor();
    if (descriptor < 0)
    {
        return false;
    }
    // F_DUPFD_CLOEXEC gives a duplicate that is not inherited across exec; -1 on failure means
    // nothing is kept.
    mDescriptor = fcntl(int(descriptor), F_DUPFD_CLOEXEC, 0);
    return mDescriptor >= 0;
}

void cReceivedRemainder::TakeBuffered(const QByteArray& bytes)
{
    // For example, with 10 bytes buffered and 4 read, the new bytes go after the 6 unread ones;
    // with all 10 read, the buffer is replaced and the offset restarts at 0.
    if (BufferedLeft() == 0)
    {
        mBuffered = bytes;
        mBufferedRead = 0;
    }
    else
    {
        mBuffered += bytes;
    }
}

qint64 cReceivedRemainder::Read(UBYTE* data, qint64 capacity)
{
    if (capacity <= 0)
    {
        return 0;
    }
    if (BufferedLeft() > 0)
    {
        const qint64 count = std::min(capacity, BufferedLeft());
        std::memcpy(data, mBuffered.constData() + mBufferedRead, size_t(count));
        mBufferedRead += int(count);
        if (BufferedLeft() == 0)
        {
            mBuffered = QByteArray();
            mBufferedRead = 0;
        }
        return count;
    }
    // Only EINTR retries. End of stream, EAGAIN or an error closes the descriptor, which ends the
    // loop with 0.
    while (mDescriptor >= 0)
    {
        const ssize_t count = ::recv(mDescriptor, data, size_t(capacity), MSG_DONTWAIT);
        if (count > 0)
        {
            return qint64(count);
        }
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        // The peer's end, its reset, or nothing more for now: what was received is all read.
        CloseDescriptor();
    }
    return 0;
}

void cReceivedRemainder::CloseDescriptorWhenDrained()
{
    if (mDescriptor < 0)
    {
        return;
    }
    char byte = 0;
    ssize_t count = 0;
    do
    {
        // MSG_PEEK leaves a byte it finds for Read; 0 or any error, EAGAIN included, counts as
        // drained.
        count = ::recv(mDescriptor, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    } while (count < 0 && errno == EINTR);
    if (count <= 0)
    {
        CloseDescriptor();
    }
}

void cReceivedRemainder::CloseDescriptor()
{
    if (mDescriptor >= 0)
    {
        ::close(mDescriptor);
        mDescriptor = -1;
    }
}
