/*
 * Wraps one non-blocking IPv4 TCP or UDP socket descriptor for tests that speak the wire protocol
 * directly. The factory functions create and configure a socket; on failure they return one whose
 * descriptor is -1, and each method's system call is guarded by a check of it. Received TCP bytes
 * collect in mReceived through Poll, and Take removes them from the front. mPeerClosed stays set
 * once end of stream or a hard error is seen. The descriptor moves with the object on a move, and
 * Close releases it.
 */
#include "tests/support/network/cRawSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

sockaddr_in Address(const char* address, quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, address, &a.sin_addr);
    return a;
}

void SetNonBlocking(int fd)
{
    // O_NONBLOCK is added to the existing flags rather than replacing them.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

} // namespace

cRawSocket::~cRawSocket()
{
    Close();
}

cRawSocket::cRawSocket(cRawSocket&& other) noexcept
    : mFd(other.mFd)
    , mReceived(std::move(other.mReceived))
    , mPeerClosed(other.mPeerClosed)
{
    // The source gives up its descriptor, so only one object's destructor closes it.
    other.mFd = -1;
}

cRawSocket& cRawSocket::operator=(cRawSocket&& other) noexcept
{
    if (this != &other)
    {
        // The current descriptor is closed before the other's is taken over.
        Close();
        mFd = other.mFd;
        mReceived = std::move(other.mReceived);
        mPeerClosed = other.mPeerClosed;
        other.mFd = -1;
    }
    return *this;
}

cRawSocket cRawSocket::TcpConnect(const char* address, quint16 port, int timeoutMs, int receiveBufferBytes)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
    {
        return cRawSocket();
    }
    if (receiveBufferBytes != 0)
    {
        // Set before connect, because the receive window is advertised when the connection is set
        // up.
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    }
    SetNonBlocking(fd);
    sockaddr_in a = Address(address, port);
    // A non-blocking connect normally fails with EINPROGRESS. poll then waits up to timeoutMs for
    // writability, and SO_ERROR tells whether the connection succeeded.
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        // Any other errno, a time-out or a pending socket error closes the descriptor and returns
        // a socket at -1.
        if (errno != EINPROGRESS || poll(&p, 1, timeoutMs) != 1 ||
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        {
            close(fd);
            return cRawSocket();
        }
    }
    return cRawSocket(fd);
}

cRawSocket cRawSocket::TcpListen(const char* address, quint16 port, int backlog)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    // SO_REUSEADDR lets a test rebind a port that still has connections in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = Address(address, port);
    if (fd >= 0 && (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, backlog) != 0))
    {
        close(fd);
        fd = -1;
    }
    if (fd >= 0)
    {
        // The listener is non-blocking, so Accept returns a socket at -1 at once when no
        // connection is waiting.
        SetNonBlocking(fd);
    }
    return cRawSocket(fd);
}

cRawSocket cRawSocket::Udp(const char* address, quint16 port)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = Address(address, port);
    // The socket is bound to a fixed local endpoint. When the port is 0 the kernel picks one,
    // which LocalPort reports.
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    {
        close(fd);
        fd = -1;
    }
    if (fd >= 0)
    {
        SetNonBlocking(fd);
    }
    return cRawSocket(fd);
}

quint16 cRawSocket::LocalPort() const
{
    sockaddr_in a{};
    socklen_t length = sizeof a;
    // Returns 0 when the socket is closed or the query fails.
    if (mFd < 0 || getsockname(mFd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
    {
        return 0;
    }
    return ntohs(a.sin_port);
}

cRawSocket cRawSocket::Accept()
{
    int fd = mFd >= 0 ? accept(mFd, nullptr, nullptr) : -1;
    if (fd >= 0)
    {
        SetNonBlocking(fd);
    }
    return cRawSocket(fd);
}

bool cRawSocket::Send(const QByteArray& bytes)
{
    qint64 sent = 0;
    while (mFd >= 0 && sent < bytes.size())
    {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
        const ssize_t result = send(mFd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (result > 0)
        {
            sent += result;
        }
        else if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        {
            // With the send buffer full, it sleeps 1 ms and retries, so Send blocks until every
            // byte is queued or a hard error occurs.
            usleep(1000);
        }
        else
        {
            return false;
        }
    }
    // An empty array returns true at once on an open socket.
    return mFd >= 0;
}

qint64 cRawSocket::SendSome(const QByteArray& bytes)
{
    if (mFd < 0)
    {
        return -1;
    }
    // A single attempt: it may queue fewer than bytes.size(), and 0 means the buffer was full.
    const ssize_t result = send(mFd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    if (result >= 0)
    {
        return result;
    }
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

bool cRawSocket::SendTo(const QByteArray& datagram, const char* address, quint16 port)
{
    sockaddr_in a = Address(address, port);
    // True only when the whole datagram went out in one sendto.
    return mFd >= 0 && sendto(mFd, datagram.constData(), size_t(datagram.size()), 0,
                              reinterpret_cast<sockaddr*>(&a), sizeof a) == datagram.size();
}

qint64 cRawSocket::Unacknowledged() const
{
    int count = 0;
    // SIOCOUTQ gives the bytes in the send queue not yet acknowledged by the peer; the result is
    // -1 when closed or when the ioctl fails.
    return mFd >= 0 && ioctl(mFd, SIOCOUTQ, &count) == 0 ? qint64(count) : -1;
}

qint64 cRawSocket::Unread() const
{
    int count = 0;
    // SIOCINQ gives the bytes the kernel has received that Poll has not yet moved into mReceived.
    return mFd >= 0 && ioctl(mFd, SIOCINQ, &count) == 0 ? qint64(count) : -1;
}

bool cRawSocket::Poll()
{
    char buffer[65536];
    // Reads in 64 KiB chunks until the socket would block. Nothing more is read after end of
    // stream. The return value is mPeerClosed, not whether data arrived.
    while (mFd >= 0 && !mPeerClosed)
    {
        const ssize_t result = recv(mFd, buffer, sizeof buffer, 0);
        if (result > 0)
        {
            mReceived.append(buffer, int(result));
        }
        else if (result == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        {
            // A zero return is an orderly end of stream; any error other than would-block or
            // interrupt is treated the same way.
            mPeerClosed = true;
        }
        else
        {
            break;
        }
    }
    return mPeerClosed;
}

bool cRawSocket::Take(int count, QByteArray& bytes)
{
    Poll();
    // Nothing is removed until count bytes are buffered. For example, with 3 bytes buffered,
    // Take(5) returns false and keeps them.
    if (mReceived.size() < count)
    {
        return false;
    }
    bytes = mReceived.left(count);
    mReceived.remove(0, count);
    return true;
}

bool cRawSocket::ReceiveFrom(QByteArray& datagram, quint16* senderPort)
{
    char buffer[65536];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    // One datagram per call; the socket is non-blocking, so this returns false at once when none
    // is waiting.
    const ssize_t result =
        mFd >= 0 ? recvfrom(mFd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length) : -1;
    if (result < 0)
    {
        return false;
    }
    datagram = QByteArray(buffer, int(result));
    if (senderPort != nullptr)
    {
        *senderPort = ntohs(from.sin_port);
    }
    return true;
}

void cRawSocket::Reset()
{
    if (mFd >= 0)
    {
        // Linger on with a zero timeout makes close send a reset instead of an orderly close,
        // dropping any unsent data.
        const linger abort{1, 0};
        setsockopt(mFd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    Close();
}

void cRawSocket::ShutdownWrite()
{
    if (mFd >= 0)
    {
        // Only the sending direction is shut; the descriptor stays open, so reads still work.
        shutdown(mFd, SHUT_WR);
    }
}

void cRawSocket::Close()
{
    if (mFd >= 0)
    {
        close(mFd);
        // -1 marks the socket closed, so a second Close or the destructor does nothing.
        mFd = -1;
    }
}
