/*
 * Base of the net objects. It registers with the global registry router on construction, adding
 * the object to the tick and tock lists on request. It keeps one singly linked inform list per
 * parameter, plus a delete list of peers to tell when this object goes. Each entry is mirrored in
 * mLinkIndex (per-parameter membership and per-connection counts) and in the router's
 * per-connection totals. EntryMade and EntryDropped keep those counts equal to the entries that
 * exist. Derived classes handle their parameter methods, pass the rest here, and call Unregister
 * in their own destructor. Parameter values go out through SendToEntries.
 */
#include "KVNet/Core/cNetObject.h"

#include "KVNet/Core/KVNetSystem.h"
#include "KVNet/Core/cRegistryRouter.h"
#include "KVNet/QT/Trace/KVNetReports.h"

#include <algorithm>
#include <cstring>

namespace
{

// Add payload: connection, handle, destination method and source method as UWORDs (8 bytes), then
// the datagram and sync bytes, 10 in all. Remove payload: the same four UWORDs, 8 bytes.
constexpr UWORD ADD_PAYLOAD_LENGTH = 10;
constexpr UWORD REMOVE_PAYLOAD_LENGTH = 8;

} // namespace

cNetObject::cNetObject(const char* name, KV_NET_DATA_SCALE numberOfParameters, bool tick, bool tock)
    : mNumberOfParameters(numberOfParameters)
{
    // The excess is only reported; the object is still built with that count.
    if (mNumberOfParameters > MAX_NUMBER_OF_PARAMETERS)
    {
        KV_REPORT_ERROR("%s - mNumberOfParameters  = 0x%X, exceeds maximum", name != nullptr ? name : "",
                        unsigned(mNumberOfParameters));
    }
    if (mNumberOfParameters != 0)
    {
        // Value-initialized, so every list head starts null. With zero parameters mInformLists
        // stays null, which every list loop checks.
        mInformLists = new sInformListEntry*[mNumberOfParameters]();
    }
    // The global is read once. mRegistered is set even without a router; Unregister then clears
    // the flag and skips the router if it is still missing.
    cRegistryRouter* router = gRegistryRouter;
    if (router == nullptr)
    {
        KV_REPORT_ERROR("No registry router: \"%s\" is not registered", name != nullptr ? name : "");
    }
    else
    {
        // Registration and tick/tock insertion happen under one lock, so another lock holder sees
        // the object either absent or fully added.
        cRegistryLocker lock;
        router->RegisterNetworkObject(this, name);
        if (tick)
        {
            router->AddToTickList(this);
        }
        if (tock)
        {
            router->AddToTockList(this);
        }
    }
    mRegistered = true;
}

cNetObject::~cNetObject()
{
    // Derived destructors are expected to have unregistered. Reaching here still registered is
    // reported and then unregistered anyway.
    if (mRegistered)
    {
        KV_REPORT_ERROR("This object (%s) should have been unregistered by now", GetName());
        Unregister();
    }
    // FreeLists gives every remaining entry back to the counts before the head array is freed.
    FreeLists();
    delete[] mInformLists;
}

void cNetObject::SetRegistration(KV_NET_DATA_SCALE handle, const char* name)
{
    mHandle = handle;
    mName = name;
    // Control messages carry this handle as their source from now on.
    mControlMessage.mSource = handle;
}

void cNetObject::ClearRegistration()
{
    mHandle = KV_NET_NO_HANDLE;
    mName = nullptr;
    mControlMessage.mSource = KV_NET_NO_HANDLE;
}

// The order is: leave the router, tell each delete-list peer M_OBJECT_DELETED, then free the
// inform lists. A second call skips the router and finds empty lists.
void cNetObject::Unregister()
{
    cRegistryLocker lock;
    if (mRegistered)
    {
        if (cRegistryRouter* router = gRegistryRouter)
        {
            router->UnregisterNetworkObject(this);
        }
        mRegistered = false;
    }
    // Each peer on the delete list is told once, whatever its mCount.
    while (sDeleteListEntry* entry = mDeleteList)
    {
        mDeleteList = entry->mNext;
        PostControl(entry->mConnectionId, entry->mHandle, M_OBJECT_DELETED);
        EntryDropped(entry->mConnectionId);
        delete entry;
    }
    FreeLists();
}

void cNetObject::FreeLists()
{
    for (KV_NET_DATA_SCALE i = 0; mInformLists != nullptr && i < mNumberOfParameters; ++i)
    {
        while (sInformListEntry* entry = mInformLists[i])
        {
            mInformLists[i] = entry->mNext;
            EntryDropped(entry->mConnectionId);
            delete entry;
        }
    }
    while (sDeleteListEntry* entry = mDeleteList)
    {
        mDeleteList = entry->mNext;
        EntryDropped(entry->mConnectionId);
        delete entry;
    }
    // Every entry has already been counted down, so clearing the index leaves no stale keys.
    mLinkIndex.Clear();
}

void cNetObject::EntryMade(UWORD connectionId)
{
    // Called once for each entry created, in this object's counts and the router's alike.
    // EntryDropped undoes it once for each entry freed.
    mLinkIndex.CountHeld(connectionId, true);
    if (cRegistryRouter* router = gRegistryRouter)
    {
        router->CountLinkHeldByConnection(connectionId, true);
    }
}

void cNetObject::EntryDropped(UWORD connectionId)
{
    mLinkIndex.CountHeld(connectionId, false);
    if (cRegistryRouter* router = gRegistryRouter)
    {
        router->CountLinkHeldByConnection(connectionId, false);
    }
}

// The caller must already have unlinked entry. Its key is erased from mLinkIndex, the counts go
// down, and it is freed.
void cNetObject::DropInformEntry(UWORD parameterIndex, const sInformListEntry* entry)
{
    mLinkIndex.EraseLink(parameterIndex, entry->mConnectionId, entry->mHandle, entry->mDestinationMethod);
    EntryDropped(entry->mConnectionId);
    delete entry;
}

ULONG cNetObject::GetLinkBound() const
{
    // The per-object bound for one connection is the larger of MAX_LINKS_FROM_CONNECTION and
    // LINK_ROOM shares for each parameter plus one more. For example, 4 parameters give LINK_ROOM
    // × 5.
    return std::max(MAX_LINKS_FROM_CONNECTION, cRegistryRouter::LINK_ROOM * (ULONG(mNumberOfParameters) + 1));
}

bool cNetObject::MayHoldAnotherLink(UWORD connectionId)
{
    cRegistryRouter* router = gRegistryRouter;
    const ULONG here = mLinkIndex.HeldBy(connectionId);
    const ULONG all = router != nullptr ? router->GetLinksHeldByConnection(connectionId) : 0;
    const ULONG hereBound = GetLinkBound();
    const ULONG allBound =
        router != nullptr ? router->GetLinkBoundPerConnection() : cRegistryRouter::MAX_LINKS_PER_CONNECTION;
    // Both the bound here and the connection's total bound must hold. Without a router the total
    // is 0, so only the bound here can refuse.
    if (here < hereBound && all < allBound)
    {
        return true;
    }
    // The refusal is reported only when the router grants a report for this connection.
    if (router != nullptr && router->TakeLinkRefusalReport(connectionId))
    {
        KV_REPORT_ERROR("Link from connection %d to \"%s\" refused: the connection holds %lu links here and "
                        "%lu in all (at most %lu and %lu); further refusals from it are not reported",
                        int(connectionId), GetName(), static_cast<unsigned long>(here),
                        static_cast<unsigned long>(all), static_cast<unsigned long>(hereBound),
                        static_cast<unsigned long>(allBound));
    }
    return false;
}

long cNetObject::ParameterIndex(KV_NET_DATA_SCALE method) const
{
    // The index is computed in long so methods below the base go negative instead of wrapping. For
    // example, with 4 parameters PARAMETER_BASE + 3 gives 3 and PARAMETER_BASE + 4 gives -1.
    long index = long(method) - long(PARAMETER_BASE);
    return index >= 0 && index < long(mNumberOfParameters) ? index : -1;
}

void cNetObject::PostControl(UWORD connectionId, KV_NET_DATA_SCALE handle, UWORD method)
{
    mControlMessage.mConnectionId = connectionId;
    mControlMessage.mDestination = handle;
    mControlMessage.mMethod = method;
    // A control message has no payload.
    mControlMessage.SetLength(0);
    PostMessage(mControlMessage);
}

void cNetObject::ActionTick()
{
    // Reached only by an object put in the tick list (or the tock list, below) whose class does
    // not override the method.
    KV_REPORT_ERROR("Object %s, scanned with no ActionTick?", GetName());
}

void cNetObject::ActionTock()
{
    KV_REPORT_ERROR("Object %s, tock scanned with no ActionTock?", GetName());
}

void cNetObject::UpdateNewObject(UWORD connectionId, KV_NET_DATA_SCALE handle, KV_NET_DATA_SCALE,
                                 KV_NET_DATA_SCALE sourceMethod)
{
    // By default, sync-up only reports; classes answer sync for their own parameters by overriding
    // this.
    KV_REPORT_ERROR("UpdateNewObject needs overloading to enable sync-up");
    KV_REPORT_ERROR("Object Name: \"%s\" SourceMethod: 0x%X, Destination Handle: 0x%X  ConnectionId: %d",
                    GetName(), unsigned(sourceMethod), unsigned(handle), int(connectionId));
    if (sourceMethod >= PARAMETER_BASE)
    {
        KV_REPORT_ERROR("PARAMETER_BASE Adjusted SourceMethod: %d,", int(sourceMethod) - int(PARAMETER_BASE));
    }
    else if (sourceMethod >= NON_PARAMETER_BASE)
    {
        KV_REPORT_ERROR("NON_PARAMETER_BASE Adjusted SourceMethod: %d,",
                        int(sourceMethod) - int(NON_PARAMETER_BASE));
    }
}

// Removes every inform and delete entry of the connection. The pointer-to-link walk unlinks
// without a previous pointer and advances only past kept entries.
void cNetObject::RemoveConnectionLinks(UWORD connectionId, bool)
{
    for (KV_NET_DATA_SCALE i = 0; mInformLists != nullptr && i < mNumberOfParameters; ++i)
    {
        for (sInformListEntry** link = &mInformLists[i]; *link != nullptr;)
        {
            sInformListEntry* entry = *link;
            if (entry->mConnectionId == connectionId)
            {
                *link = entry->mNext;
                DropInformEntry(i, entry);
            }
            else
            {
                link = &entry->mNext;
            }
        }
    }
    for (sDeleteListEntry** link = &mDeleteList; *link != nullptr;)
    {
        sDeleteListEntry* entry = *link;
        if (entry->mConnectionId == connectionId)
        {
            *link = entry->mNext;
            EntryDropped(entry->mConnectionId);
            delete entry;
        }
        else
        {
            link = &entry->mNext;
        }
    }
}

bool cNetObject::AddObjectToInformList(UWORD connectionId, KV_NET_DATA_SCALE handle,
                                       KV_NET_DATA_SCALE destinationMethod, KV_NET_DATA_SCALE sourceMethod,
                                       UBYTE datagram, UBYTE sync, bool notify)
{
    // Unbounded: the per-connection limits are not applied to links added this way.
    return AddEntry(connectionId, handle, destinationMethod, sourceMethod, datagram, sync, notify, false);
}

bool cNetObject::AddEntry(UWORD connectionId, KV_NET_DATA_SCALE handle, KV_NET_DATA_SCALE destinationMethod,
                          KV_NET_DATA_SCALE sourceMethod, UBYTE datagram, UBYTE sync, bool notify,
                          bool bounded)
{
    long index = ParameterIndex(sourceMethod);
    if (index < 0)
    {
        KV_REPORT_ERROR(
            "Add Parameter out of range Object Name: \"%s\" Parameter: %d, mNumberOfParameters: %d",
            GetName(), int(sourceMethod) - int(PARAMETER_BASE), int(mNumberOfParameters));
        KV_REPORT_ERROR("ConnectionId: %d, Handle: %d, DestinationMethod: 0x%X, SourceMethod: 0x%X",
                        int(connectionId), int(handle), unsigned(destinationMethod), unsigned(sourceMethod));
        return false;
    }
    // An identical link (same parameter, connection, handle and destination method) is refused.
    // The existing link is left as it is, with no notify and no sync.
    if (mLinkIndex.ContainsLink(UWORD(index), connectionId, handle, destinationMethod))
    {
        return false;
    }
    // The limit applies only to requests from another connection and only to links to a non-local
    // connection.
    if (bounded && connectionId != KV_NET_LOCAL_CONNECTION && !MayHoldAnotherLink(connectionId))
    {
        // Answered where a link made is told (the target), so that the peer knows.
        PostControl(connectionId, handle, M_REPLY_FAIL);
        return false;
    }
    // The new entry goes at the head, so values reach the newest links first.
    mInformLists[index] =
        new sInformListEntry{connectionId, handle, destinationMethod, datagram, mInformLists[index]};
    mLinkIndex.InsertLink(UWORD(index), connectionId, handle, destinationMethod);
    EntryMade(connectionId);
    if (notify)
    {
        // This asks the linked object to put this one on its delete list, so it reports its own
        // deletion and OnObjectDeleted drops the link here.
        PostControl(connectionId, handle, M_OBJECT_ADD_TO_DELETE_LIST);
    }
    if (sync != 0)
    {
        // Sync gives the new link the current value at once through the subclass's
        // UpdateNewObject.
        UpdateNewObject(connectionId, handle, destinationMethod, sourceMethod);
    }
    return true;
}

bool cNetObject::RemoveObjectFromInformList(UWORD connectionId, KV_NET_DATA_SCALE handle,
                                            KV_NET_DATA_SCALE destinationMethod,
                                            KV_NET_DATA_SCALE sourceMethod, bool notify)
{
    long index = ParameterIndex(sourceMethod);
    if (index < 0)
    {
        KV_REPORT_ERROR("Remove Parameter out of range Object Name: \"%s\" Parameter: %d Adjusted: %d, "
                        "mNumberOfParameters: %d",
                        GetName(), int(sourceMethod), int(sourceMethod) - int(PARAMETER_BASE),
                        int(mNumberOfParameters));
        KV_REPORT_ERROR("ConnectionId: %d, Handle: %d, Method: %d", int(connectionId), int(handle),
                        int(destinationMethod));
        return false;
    }
    // The index lookup answers a missing link without walking the list. AddEntry refuses
    // duplicates, so at most one entry matches.
    if (!mLinkIndex.ContainsLink(UWORD(index), connectionId, handle, destinationMethod))
    {
        return false;
    }
    for (sInformListEntry** link = &mInformLists[index]; *link != nullptr; link = &(*link)->mNext)
    {
        sInformListEntry* entry = *link;
        if (entry->mConnectionId == connectionId && entry->mHandle == handle &&
            entry->mDestinationMethod == destinationMethod)
        {
            *link = entry->mNext;
            DropInformEntry(UWORD(index), entry);
            if (notify)
            {
                // Undoes one notified add. The target counts repeated adds in mCount, so each add
                // is matched by one remove.
                PostControl(connectionId, handle, M_OBJECT_REMOVE_FROM_DELETE_LIST);
            }
            return true;
        }
    }
    return false;
}

ULONG cNetObject::GetNumberOfInformListItems(KV_NET_DATA_SCALE method) const
{
    long index = ParameterIndex(method);
    if (index < 0)
    {
        KV_REPORT_ERROR("Parameter out of range Object Name: \"%s\" Parameter: %d", GetName(),
                        int(method) - int(PARAMETER_BASE));
        return 0;
    }
    ULONG count = 0;
    // The count comes from walking the list, not from mLinkIndex.
    for (const sInformListEntry* entry = mInformLists[index]; entry != nullptr; entry = entry->mNext)
    {
        ++count;
    }
    return count;
}

UWORD cNetObject::GetDeleteListCount(UWORD connectionId, KV_NET_DATA_SCALE handle) const
{
    for (const sDeleteListEntry* entry = mDeleteList; entry != nullptr; entry = entry->mNext)
    {
        if (entry->mConnectionId == connectionId && entry->mHandle == handle)
        {
            return entry->mCount;
        }
    }
    // 0 means the peer is not on the delete list.
    return 0;
}

void cNetObject::SendToInformList(cKVNetMessage& message)
{
    // Forwards at the message's full length, skipping the sender.
    SendToEntries(message, message.GetLength(), false);
}

void cNetObject::SendToInformList(cKVNetMessage& message, UWORD width)
{
    SendToEntries(message, width, false);
}

void cNetObject::SendToSourceInInformList(cKVNetMessage& message)
{
    // Answers only the sending link, at full length.
    SendToEntries(message, message.GetLength(), true);
}

bool cNetObject::ReachesOtherLinks(const cKVNetMessage& message) const
{
    // Returns true if any entry of the message's parameter is not its sender. A non-parameter
    // method, or a list holding only the sender, gives false.
    const long index = ParameterIndex(message.mMethod);
    if (index < 0)
    {
        return false;
    }
    for (const sInformListEntry* entry = mInformLists[index]; entry != nullptr; entry = entry->mNext)
    {
        if (!IsSender(*entry, message.mConnectionId, message.mSource))
        {
            return true;
        }
    }
    return false;
}

void cNetObject::SendToEntries(const cKVNetMessage& message, UWORD width, bool onlySource)
{
    long index = ParameterIndex(message.mMethod);
    // Non-parameter methods and empty lists return before mParameterMessage is touched.
    if (index < 0 || mInformLists[index] == nullptr)
    {
        return;
    }
    const UWORD fromConnection = message.mConnectionId;
    const KV_NET_DATA_SCALE fromHandle = message.mSource;
    // Header and the first width bytes only: the received message keeps its own length (a pooled
    // message goes back to the pool of its length).
    const UWORD length = std::min(width, message.GetLength());
    mParameterMessage.SetLength(length);
    if (length != 0)
    {
        std::memcpy(mParameterMessage.Data(), message.Data(), length);
    }
    mParameterMessage.mMethod = message.mMethod;
    mParameterMessage.mSource = mHandle;
    // The object's own message now, whichever connection brought the value.
    mParameterMessage.mConnectionSerial = 0;
    for (const sInformListEntry* entry = mInformLists[index]; entry != nullptr; entry = entry->mNext)
    {
        // onlySource false skips the sender; onlySource true sends only to it. For example, a
        // sender entry with onlySource false gives true != false, so the entry is skipped.
        if (IsSender(*entry, fromConnection, fromHandle) != onlySource)
        {
            continue;
        }
        mParameterMessage.mConnectionId = entry->mConnectionId;
        mParameterMessage.mDestination = entry->mHandle;
        mParameterMessage.mMethod = entry->mDestinationMethod;
        // The entry's datagram byte from the add request chooses UDP over the normal post.
        if (entry->mDataGram != 0)
        {
            PostMessageViaUDP(mParameterMessage);
        }
        else
        {
            PostMessage(mParameterMessage);
        }
    }
}

void cNetObject::EntrypointMessage(cKVNetMessage& message)
{
    switch (message.mMethod)
    {
    case M_OBJECT_ADD_TO_INFORM_LIST:
        OnAddToInformList(message);
        break;
    case M_OBJECT_REMOVE_FROM_INFORM_LIST:
        OnRemoveFromInformList(message);
        break;
    case M_OBJECT_ADD_TO_DELETE_LIST:
        OnAddToDeleteList(message);
        break;
    case M_OBJECT_DELETED:
        OnObjectDeleted(message);
        break;
    case M_OBJECT_REMOVE_FROM_DELETE_LIST:
        OnRemoveFromDeleteList(message);
        break;
    case M_ALL_ABSOLUTE_UPDATE_CURRENT_STORE:
        KV_REPORT_ERROR("NYI - M_ALL_ABSOLUTE_UPDATE_CURRENT_STORE for %s on %d", GetName(),
                        int(M_ALL_ABSOLUTE_UPDATE_CURRENT_STORE));
        // Both store updates are refused back to the requester.
        PostControl(message.mConnectionId, message.mSource, M_REPLY_FAIL);
        break;
    case M_ALL_RELATIVE_UPDATE_CURRENT_STORE:
        KV_REPORT_ERROR("NYI - M_ALL_RELATIVE_UPDATE_CURRENT_STORE for %s on %d", GetName(),
                        int(M_ALL_RELATIVE_UPDATE_CURRENT_STORE));
        PostControl(message.mConnectionId, message.mSource, M_REPLY_FAIL);
        break;
    case M_REPLY_OK:
    case M_REPLY_FAIL:
        // A reply whose source is the router handle is reported as unknown rather than handled as
        // an object's answer.
        if (message.mSource != KV_NET_ROUTER_HANDLE)
        {
            OnObjectAnswer(message);
            break;
        }
        ReportUnknownMethod(message);
        break;
    default:
        ReportUnknownMethod(message);
        break;
    }
}

void cNetObject::ReportUnknownMethod(const cKVNetMessage& message) const
{
    KV_REPORT_ERROR("Unknown Method: 0x%X  Source: 0x%X, ConnId: %d ObjectName: \"%s\", mHandle = 0x%X",
                    unsigned(message.mMethod), unsigned(message.mSource), int(message.mConnectionId),
                    GetName(), unsigned(mHandle));
}

void cNetObject::OnObjectAnswer(const cKVNetMessage& message)
{
    // Only refusals matter. Each is reported only while the router still grants a report for that
    // connection.
    if (message.mMethod != M_REPLY_FAIL)
    {
        return;
    }
    cRegistryRouter* router = gRegistryRouter;
    if (router != nullptr && router->TakeRefusalReceivedReport(message.mConnectionId))
    {
        KV_REPORT_ERROR(
            "Refused by object 0x%X on connection %d: a link to \"%s\" (or a request it sent) was "
            "not taken there; further refusals from that connection are not reported",
            unsigned(message.mSource), int(message.mConnectionId), GetName());
    }
}

void cNetObject::OnAddToInformList(cKVNetMessage& message)
{
    // A short request is reported and dropped, with no reply to its sender.
    if (message.GetLength() < ADD_PAYLOAD_LENGTH)
    {
        KV_REPORT_ERROR(
            "M_OBJECT_ADD_TO_INFORM_LIST of %d bytes is too short (10 needed), Source: 0x%X, ConnId: %d "
            "ObjectName: \"%s\"",
            int(message.GetLength()), unsigned(message.mSource), int(message.mConnectionId), GetName());
        return;
    }
    // Adds from this path always notify the target, and are bounded when the request came over
    // another connection.
    AddEntry(message.GetUWORD(0), message.GetUWORD(2), message.GetUWORD(4), message.GetUWORD(6),
             message.GetUBYTE(8), message.GetUBYTE(9), true,
             message.mConnectionId != KV_NET_LOCAL_CONNECTION);
}

void cNetObject::OnRemoveFromInformList(cKVNetMessage& message)
{
    if (message.GetLength() < REMOVE_PAYLOAD_LENGTH)
    {
        KV_REPORT_ERROR("M_OBJECT_REMOVE_FROM_INFORM_LIST of %d bytes is too short (8 needed), Source: 0x%X, "
                        "ConnId: %d ObjectName: \"%s\"",
                        int(message.GetLength()), unsigned(message.mSource), int(message.mConnectionId),
                        GetName());
        return;
    }
    RemoveObjectFromInformList(message.GetUWORD(0), message.GetUWORD(2), message.GetUWORD(4),
                               message.GetUWORD(6), true);
}

void cNetObject::OnAddToDeleteList(const cKVNetMessage& message)
{
    for (sDeleteListEntry* entry = mDeleteList; entry != nullptr; entry = entry->mNext)
    {
        // A repeated request from the same peer only raises mCount, so nested adds need as many
        // removes.
        if (entry->mConnectionId == message.mConnectionId && entry->mHandle == message.mSource)
        {
            ++entry->mCount;
            return;
        }
    }
    // A new peer beyond the limits is dropped without an answer; MayHoldAnotherLink has already
    // reported it.
    if (message.mConnectionId != KV_NET_LOCAL_CONNECTION && !MayHoldAnotherLink(message.mConnectionId))
    {
        return;
    }
    mDeleteList = new sDeleteListEntry{message.mConnectionId, message.mSource, 1, mDeleteList};
    EntryMade(message.mConnectionId);
}

void cNetObject::OnRemoveFromDeleteList(const cKVNetMessage& message)
{
    for (sDeleteListEntry** link = &mDeleteList; *link != nullptr; link = &(*link)->mNext)
    {
        sDeleteListEntry* entry = *link;
        if (entry->mConnectionId == message.mConnectionId && entry->mHandle == message.mSource)
        {
            // The entry leaves only when its last request is removed. For example, a count of 2
            // becomes 1 and the entry stays.
            if (entry->mCount > 1)
            {
                --entry->mCount;
            }
            else
            {
                *link = entry->mNext;
                EntryDropped(entry->mConnectionId);
                delete entry;
            }
            return;
        }
    }
}

void cNetObject::OnObjectDeleted(const cKVNetMessage& message)
{
    // The peer is gone, so every inform entry aimed at it on any parameter is dropped.
    for (KV_NET_DATA_SCALE i = 0; mInformLists != nullptr && i < mNumberOfParameters; ++i)
    {
        for (sInformListEntry** link = &mInformLists[i]; *link != nullptr;)
        {
            sInformListEntry* entry = *link;
            if (entry->mConnectionId == message.mConnectionId && entry->mHandle == message.mSource)
            {
                *link = entry->mNext;
                DropInformEntry(i, entry);
            }
            else
            {
                link = &entry->mNext;
            }
        }
    }
    for (sDeleteListEntry** link = &mDeleteList; *link != nullptr; link = &(*link)->mNext)
    {
        sDeleteListEntry* entry = *link;
        if (entry->mConnectionId == message.mConnectionId && entry->mHandle == message.mSource)
        {
            *link = entry->mNext;
            EntryDropped(entry->mConnectionId);
            delete entry;
            return;
        }
    }
}
