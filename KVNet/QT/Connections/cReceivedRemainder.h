#pragma once

#include "KVNet/Core/KVNetTypes.h"

#include <QByteArray>
#include <QtGlobal>

// What a TCP link had received and not yet read when its socket ended: first the bytes the
// socket's read buffer still held, then those the kernel still holds for the connection. A
// failed write (to a peer that has reset) makes Qt close the socket's descriptor and drop its
// read buffer; the buffer is taken before that (on the socket's error signal), and a duplicate
// of the descriptor, kept from the start, leaves the kernel's bytes readable after it.
//
// While the duplicate is open the connection stays open too: it must be closed before (or
// together with) any close of the socket that is meant to end the connection.
//
// Threads: the link's own (the connection's worker thread). Owns the duplicate descriptor.
class cReceivedRemainder
{
public:
    cReceivedRemainder() = default;
    ~cReceivedRemainder();
    cReceivedRemainder(const cReceivedRemainder&) = delete;
    cReceivedRemainder& operator=(const cReceivedRemainder&) = delete;

    // While the socket is open: duplicates its descriptor. False (nothing kept) when that fails.
    bool KeepDescriptor(qintptr descriptor);
    // At the socket's end, while its read buffer is still there: the bytes it held come first.
    void TakeBuffered(const QByteArray& bytes);
    // The next bytes, at most capacity, without waiting: the buffered ones, then the kernel's.
    // 0 when there are no more: the kernel has none left, the peer's end or an error was reached.
    // The descriptor is then closed.
    qint64 Read(UBYTE* data, qint64 capacity);
    // Closes the descriptor at once when the kernel holds nothing more for the connection (a look
    // that reads nothing), so that the socket's own close ends the connection as it would.
    void CloseDescriptorWhenDrained();
    // Closes the descriptor; what the kernel still held is dropped.
    void CloseDescriptor();
    bool HoldsDescriptor() const { return mDescriptor >= 0; }
    // Buffered bytes not read yet.
    qint64 BufferedLeft() const { return qint64(mBuffered.size()) - mBufferedRead; }

private:
    int mDescriptor = -1;
    QByteArray mBuffered;
    int mBufferedRead = 0;
};
