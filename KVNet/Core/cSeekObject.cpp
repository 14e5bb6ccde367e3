/*
 * Finds another object's connection id and handle by name. Seek stores the name and then answers
 * from the seek cache by posting a ready M_REPLY_OK to this object, or else posts
 * M_REG_FIND_OBJECT to the router at handle 0. SeekLocalFirst answers a registered local name
 * straight from the registry. Every path sets mSearching. While it is set, EntrypointMessage hands
 * each M_REPLY_OK or M_REPLY_FAIL from handle 0 to OnReply, which clears it, caches a reply of
 * exactly the handle's size and calls SeekResult. RemoveConnectionLinks also clears the cache
 * entries of that connection.
 */
#include "KVNet/Core/cSeekObject.h"

#include "KVNet/Core/KVNetNetworkCalls.h"
#include "KVNet/Core/KVNetSystem.h"
#include "KVNet/Core/cRegistryRouter.h"
#include "KVNet/Core/cSeekCache.h"
#include "KVNet/QT/Trace/KVNetReports.h"

#include <cstring>

cSeekObject::cSeekObject(const char* name, KV_NET_DATA_SCALE numberOfParameters, bool tick, UWORD cacheSize)
    : cNetObject(name, numberOfParameters, tick, false)
    , mCacheSize(cacheSize)
{
    // A cache exists only when cacheSize is not 0. Each cache helper checks mSeekCache for null,
    // so without a cache nothing is found or added and the count is 0.
    if (mCacheSize != 0)
    {
        mSeekCache = new cSeekCache(mCacheSize);
    }
}

cSeekObject::~cSeekObject()
{
    Unregister();
    delete mSeekCache;
}

void cSeekObject::SetSeekName(const char* name)
{
    // The length is bounded to NAME_SIZE - 1 = 127, so the terminator always fits. For example, a
    // 200-character name keeps its first 127 characters, and a null or empty name leaves an empty
    // seek name.
    std::size_t length = name != nullptr ? strnlen(name, NAME_SIZE - 1) : 0;
    if (length != 0)
    {
        std::memcpy(mSeekName, name, length);
    }
    mSeekName[length] = '\0';
}

void cSeekObject::Seek(const char* name)
{
    SetSeekName(name);
    UWORD connectionId = KV_NET_NO_CONNECTION;
    KV_NET_DATA_SCALE handle = KV_NET_NO_HANDLE;
    // On a cache hit, the answer is built as a router reply from handle 0 to this object, so it
    // reaches OnReply through EntrypointMessage like a real answer.
    if (FindInSeekCache(mSeekName, connectionId, handle))
    {
        // One byte more than a router reply, so that the answer is not cached again.
        mFindMessage.mMethod = M_REPLY_OK;
        mFindMessage.mConnectionId = connectionId;
        mFindMessage.mDestination = mHandle;
        mFindMessage.mSource = 0;
        // The handle's width depends on the connection: 4 bytes when NetworkConnectionUsesV2 is
        // true, else 2. OnReply reads it back with the same test.
        if (NetworkConnectionUsesV2(connectionId))
        {
            mFindMessage.SetLength(5);
            mFindMessage.SetULONG(handle, 0);
            mFindMessage.SetUBYTE(0, 4);
        }
        else
        {
            mFindMessage.SetLength(3);
            mFindMessage.SetUWORD(handle, 0);
            mFindMessage.SetUBYTE(0, 2);
        }
        // Set before posting, because the answer is delivered later on the syscall thread and is
        // ignored unless a search is in progress.
        mSearching = true;
        if (cRegistryRouter* router = gRegistryRouter)
        {
            router->AddMessage(mFindMessage);
        }
        return;
    }
    mSearching = true;
    // The name goes as the payload of a find to handle 0. Seek does not check mSearching, so a
    // search already running is replaced by this one.
    mControlMessage.mConnectionId = KV_NET_LOCAL_CONNECTION;
    mControlMessage.mDestination = 0;
    mControlMessage.mMethod = M_REG_FIND_OBJECT;
    mControlMessage.SetLength(0);
    mControlMessage.AppendString(mSeekName);
    PostMessage(mControlMessage);
}

bool cSeekObject::SeekIfIdle(const char* name)
{
    // Returns the earlier state, so true means the call started nothing.
    bool wasSearching = mSearching;
    if (!wasSearching)
    {
        Seek(name);
    }
    return wasSearching;
}

void cSeekObject::SeekLocalFirst(const char* name)
{
    cRegistryRouter* router = gRegistryRouter;
    // A search in progress, a null name, a "host/name" or a missing router all go through Seek.
    if (mSearching || name == nullptr || std::strchr(name, '/') != nullptr || router == nullptr)
    {
        Seek(name);
        return;
    }
    // A name that is not registered locally is sought through the router instead.
    KV_NET_DATA_SCALE handle = router->FindHandleByName(name);
    if (handle == KV_NET_NO_HANDLE)
    {
        Seek(name);
        return;
    }
    SetSeekName(name);
    mSearching = true;
    mFindMessage.mMethod = M_REPLY_OK;
    mFindMessage.mConnectionId = KV_NET_LOCAL_CONNECTION;
    mFindMessage.mDestination = mHandle;
    mFindMessage.mSource = 0;
    mFindMessage.SetLength(2);
    mFindMessage.SetUWORD(handle, 0);
    router->AddMessageAtStart(mFindMessage);
}

void cSeekObject::EntrypointMessage(cKVNetMessage& message)
{
    // A find is answered by a router (its own or, for "host/name", the other unit's) or by the seek
    // cache, all from handle 0; a reply from an object answers something else (a link refusal).
    const bool findAnswer = (message.mMethod == M_REPLY_OK || message.mMethod == M_REPLY_FAIL) &&
                            message.mSource == KV_NET_ROUTER_HANDLE;
    if (findAnswer)
    {
        // An answer that arrives with no search in progress is dropped and does not reach
        // cNetObject.
        if (mSearching)
        {
            OnReply(message);
        }
        return;
    }
    cNetObject::EntrypointMessage(message);
}

void cSeekObject::OnReply(cKVNetMessage& message)
{
    char name[NAME_SIZE];
    // The name is copied and mSearching cleared before SeekResult. SeekResult may then start a new
    // search, which overwrites mSeekName, while the cache and the result still get this search's
    // name.
    std::memcpy(name, mSeekName, NAME_SIZE);
    mSearching = false;
    if (message.mMethod == M_REPLY_OK)
    {
        bool v2 = NetworkConnectionUsesV2(message.mConnectionId);
        UWORD handleSize = v2 ? 4 : 2;
        // Example: a V2 reply of 4 bytes is read as a ULONG, cached and passed on. A 5-byte answer
        // built from the cache is passed on but not cached again. A 1-byte reply is reported and
        // treated as not found.
        if (message.GetLength() >= handleSize)
        {
            KV_NET_DATA_SCALE handle =
                v2 ? KV_NET_DATA_SCALE(message.GetULONG(0)) : KV_NET_DATA_SCALE(message.GetUWORD(0));
            if (mSeekCache != nullptr && message.GetLength() == handleSize)
            {
                AddToSeekCache(name, message.mConnectionId, handle);
            }
            SeekResult(name, message.mConnectionId, handle);
            return;
        }
        KV_REPORT_ERROR("M_REPLY_OK of %d bytes has no handle (%d needed) for \"%s\", ConnId: %d",
                        int(message.GetLength()), int(handleSize), name, int(message.mConnectionId));
    }
    // M_REPLY_FAIL and a too-short M_REPLY_OK both end here.
    SeekResult(name, KV_NET_NO_CONNECTION, KV_NET_NO_HANDLE);
}

void cSeekObject::RemoveConnectionLinks(UWORD connectionId, bool flag)
{
    // The base class removes its links first, then the cache drops the entries of that connection.
    cNetObject::RemoveConnectionLinks(connectionId, flag);
    ClearSeekCache(connectionId);
}

void cSeekObject::ClearSeekCache(UWORD connectionId)
{
    if (mSeekCache != nullptr)
    {
        mSeekCache->Clear(connectionId);
    }
}

bool cSeekObject::FindInSeekCache(const char* name, UWORD& connectionId, KV_NET_DATA_SCALE& handle)
{
    return mSeekCache != nullptr && mSeekCache->Find(name, connectionId, handle);
}

void cSeekObject::AddToSeekCache(const char* name, UWORD connectionId, KV_NET_DATA_SCALE handle)
{
    if (mSeekCache != nullptr)
    {
        mSeekCache->Add(name, connectionId, handle);
    }
}

UWORD cSeekObject::GetSeekCacheCount() const
{
    return mSeekCache != nullptr ? mSeekCache->Count() : UWORD(0);
}
