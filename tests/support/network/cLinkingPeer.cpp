/*
 * Speaks the program's wire protocol over a raw TCP socket to link, find and set object
 * parameters, and tallies the replies. Link, LinkRange and Set all go through SendAndWait. It
 * appends a find from ASKER and takes that find's reply as the point where the program has taken
 * every earlier request. TakeAnswers sorts the incoming frames into made and refused counts by
 * sender. Every wait loop calls Beat, so a UDP heartbeat still goes out while the peer is blocked.
 * Connect must run first: it sets the sockets, the address and the program's UDP port that the
 * other calls use.
 */
#include "tests/support/network/cLinkingPeer.h"

#include "KVNet/Core/KVNetMethods.h"
#include "tests/support/network/PeerFrames.h"
#include "tests/support/network/PeerHello.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

using namespace nPeerFrames;

namespace
{

// The handle whose find closes each batch of requests.
constexpr quint16 ASKER = 0x7FFE;
// The handles that ask for an object by name and that set parameters.
constexpr quint16 FINDER = 0x7FFD;
constexpr quint16 SETTER = 0x7FFC;

} // namespace

int cLinkingPeer::sAnswers::Made() const
{
    // The sum over all senders. For example, {5: 2, 9: 3} gives 5.
    int count = 0;
    for (const auto& entry : mMade)
    {
        count += entry.second;
    }
    return count;
}

int cLinkingPeer::sAnswers::Refused() const
{
    int count = 0;
    for (const auto& entry : mRefused)
    {
        count += entry.second;
    }
    return count;
}

bool cLinkingPeer::Connect(const char* address, quint16 port, int timeoutMs)
{
    mAddress = address;
    mTcp = cRawSocket::TcpConnect(address, port, timeoutMs);
    mUdp = cRawSocket::Udp(address);
    // Exchange also fills mProgramUdp, the port that Beat sends heartbeats to.
    if (!nPeerHello::Exchange(mTcp, mUdp, timeoutMs, mProgramUdp))
    {
        return false;
    }
    // Starting the clock here puts the first heartbeat a full second after the hello.
    mLastBeatMs = QDateTime::currentMSecsSinceEpoch();
    return true;
}

void cLinkingPeer::Beat()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Callers loop about every millisecond, but a heartbeat goes out only once 1000 ms have passed
    // since the last one.
    if (now - mLastBeatMs >= 1000)
    {
        mUdp.SendTo(Heartbeat(), mAddress.constData(), mProgramUdp);
        mLastBeatMs = now;
    }
}

bool cLinkingPeer::TakeAnswers(quint16 target, quint16 asker, sAnswers& answers)
{
    // Poll first, so the frames parsed below include everything that has arrived so far.
    mTcp.Poll();
    bool found = false;
    quint16 destination = 0;
    quint16 source = 0;
    quint16 method = 0;
    QByteArray payload;
    while (TakeV1(mTcp.Received(), destination, source, method, payload))
    {
        // The closing find's reply comes from handle 0 to asker. Its method is not checked, so a
        // success or a failure reply ends the batch alike.
        if (destination == asker && source == 0)
        {
            found = true;
        }
        else if (destination == target && method == M_OBJECT_ADD_TO_DELETE_LIST)
        {
            // Counted per sender, so a handle whose three parameters linked ends with
            // mMade[handle] == 3. Frames for other destinations or methods are consumed and
            // dropped.
            ++answers.mMade[source];
        }
        else if (destination == target && method == M_REPLY_FAIL)
        {
            ++answers.mRefused[source];
        }
    }
    return found;
}

bool cLinkingPeer::Link(const std::vector<sParameter>& parameters, quint16 target, sAnswers& answers,
                        int timeoutMs)
{
    QByteArray requests;
    for (const sParameter& parameter : parameters)
    {
        // The method is PARAMETER_BASE plus the parameter's index, and the link asks for that same
        // method on target.
        const quint16 method = quint16(PARAMETER_BASE + parameter.mIndex);
        // All requests are concatenated into one byte stream, and SendAndWait writes it as the
        // socket accepts it.
        requests += V1(0, parameter.mHandle, target, M_OBJECT_ADD_TO_INFORM_LIST,
                       LinkRequest(target, method, method));
    }
    return SendAndWait(requests, target, answers, timeoutMs);
}

bool cLinkingPeer::Find(const char* name, quint16& handle, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The name is sent with its terminating zero byte, hence the length plus one.
    if (!mTcp.Send(V1(0, 0, FINDER, M_REG_FIND_OBJECT, QByteArray(name, int(qstrlen(name)) + 1))))
    {
        return false;
    }
    quint16 destination = 0;
    quint16 source = 0;
    quint16 method = 0;
    QByteArray payload;
    for (;;)
    {
        mTcp.Poll();
        while (TakeV1(mTcp.Received(), destination, source, method, payload))
        {
            // Frames for any other handle that arrive meanwhile are consumed and discarded.
            if (destination == FINDER && source == 0)
            {
                if (method != M_REPLY_OK || payload.size() != 2)
                {
                    return false;
                }
                // The handle is two bytes, high byte first. For example, 0x01 0x2C gives 300.
                handle = quint16((quint8(payload[0]) << 8) | quint8(payload[1]));
                return true;
            }
        }
        if (mTcp.PeerClosed() || timer.elapsed() > timeoutMs)
        {
            return false;
        }
        Beat();
        QThread::msleep(1);
    }
}

bool cLinkingPeer::Set(const sParameter& parameter, const QByteArray& value, int timeoutMs)
{
    sAnswers answers;
    // answers is local and discarded. Only whether the closing find was answered matters here.
    const QByteArray request =
        V1(0, parameter.mHandle, SETTER, quint16(PARAMETER_BASE + parameter.mIndex), value);
    return SendAndWait(request, SETTER, answers, timeoutMs);
}

bool cLinkingPeer::SendAndWait(const QByteArray& requests, quint16 target, sAnswers& answers, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The closing find's payload is 15 bytes: the name and its terminating zero.
    const QByteArray all = requests + V1(0, 0, ASKER, M_REG_FIND_OBJECT, QByteArray("No Such Object", 15));
    // Written as the program takes it, reading its answers meanwhile.
    int written = 0;
    while (written < all.size())
    {
        // At most 64 KiB is offered per call, and answers are read between chunks, so replies do
        // not pile up unread while a large batch is still going out.
        const qint64 now = mTcp.SendSome(all.mid(written, 65536));
        // A send error or the time limit returns false, even if part of the batch has been
        // written.
        if (now < 0 || timer.elapsed() > timeoutMs)
        {
            return false;
        }
        written += int(now);
        // A true result here means the last chunk, which holds the closing find, was written and
        // already answered.
        if (TakeAnswers(target, ASKER, answers))
        {
            return true;
        }
        Beat();
        // It sleeps only when the socket took nothing, so a draining socket is refilled at once.
        if (now == 0)
        {
            QThread::msleep(1);
        }
    }
    // Once the whole batch is out, it keeps reading until the closing find is answered, the
    // program hangs up, or time runs out.
    while (!TakeAnswers(target, ASKER, answers))
    {
        if (mTcp.PeerClosed() || timer.elapsed() > timeoutMs)
        {
            return false;
        }
        Beat();
        QThread::msleep(1);
    }
    return true;
}

bool cLinkingPeer::LinkRange(quint16 firstHandle, quint16 lastHandle, quint16 maxParameters, quint16 target,
                             sAnswers& answers, int timeoutMs)
{
    std::vector<sParameter> parameters;
    // A 32-bit counter, so a lastHandle of 0xFFFF ends the loop instead of wrapping to 0.
    for (quint32 handle = firstHandle; handle <= lastHandle; ++handle)
    {
        for (quint16 index = 0; index < maxParameters; ++index)
        {
            parameters.push_back({quint16(handle), index});
        }
    }
    return Link(parameters, target, answers, timeoutMs);
}

std::vector<cLinkingPeer::sParameter> cLinkingPeer::Parameters(const sAnswers& answers)
{
    // Made and refused counts are added per handle, and a total of n becomes indices 0 to n - 1.
    // For example, 2 made and 1 refused for handle 7 give (7,0), (7,1) and (7,2).
    std::map<quint16, int> counts = answers.mMade;
    for (const auto& entry : answers.mRefused)
    {
        counts[entry.first] += entry.second;
    }
    std::vector<sParameter> parameters;
    for (const auto& entry : counts)
    {
        for (int index = 0; index < entry.second; ++index)
        {
            parameters.push_back({entry.first, quint16(index)});
        }
    }
    return parameters;
}
