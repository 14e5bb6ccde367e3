/*
 * Bridges the saves dialog to the saves manager over the net layer. Save and recall requests carry
 * a local path, sync carries nothing, and replies come back through EntrypointMessage. A request
 * that cannot be sent, and every reply to save or recall, ends in Finish, which records success
 * and emits the matching signal. The path helpers forward to nSavesDialogFiles, converting URLs to
 * local paths and back.
 */
#include "CorvoGUI/QtGUIComponents/Backends/cSavesDialogBackend.h"

#include "AES-Standards/KVConversions.h"
#include "CorvoGUI/QtGUIComponents/Backends/BackendLink.h"
#include "CorvoGUI/QtGUIComponents/Backends/SavesDialogFiles.h"
#include "KVNet/Core/KVNetSystem.h"
#include "KVNet/QT/Trace/KVNetReports.h"

#include <QByteArray>
#include <QFile>

cSavesDialogBackend::cSavesDialogBackend(QObject* parent)
    : QObject(parent)
    , cNetObject(NAME, NUMBER_OF_PARAMETERS, false, false)
{
    // Queues a link for each of the three parameters to the same parameter of the saves manager;
    // requests go out through the inform list.
    for (KV_NET_DATA_SCALE parameter : {P_SAVE, P_RECALL, P_SYNC})
    {
        QueueBackendLink(NAME, parameter, SAVES_MANAGER_NAME, parameter, false, true);
    }
}

cSavesDialogBackend::~cSavesDialogBackend()
{
    if (IsRegistered())
    {
        Unregister();
    }
}

void cSavesDialogBackend::setButtonSave(bool State)
{
    // The signal fires only on a real change.
    if (mButtonSave == State)
    {
        return;
    }
    mButtonSave = State;
    emit buttonSaveChanged();
}

void cSavesDialogBackend::setButtonRecall(bool State)
{
    if (mButtonRecall == State)
    {
        return;
    }
    mButtonRecall = State;
    emit buttonRecallChanged();
}

void cSavesDialogBackend::saveConfig(QUrl Url)
{
    SendPath(P_SAVE, Url);
}

void cSavesDialogBackend::recallConfig(QUrl Url)
{
    SendPath(P_RECALL, Url);
}

void cSavesDialogBackend::syncDevice()
{
    // The shared mControlMessage is filled and sent while the registry lock is held; the sync
    // request has an empty payload.
    cRegistryLocker lock;
    mControlMessage.mConnectionId = KV_NET_NO_CONNECTION;
    mControlMessage.mDestination = KV_NET_NO_HANDLE;
    mControlMessage.mMethod = P_SYNC;
    mControlMessage.SetLength(0);
    SendToInformList(mControlMessage);
}

QUrl cSavesDialogBackend::startFolder() const
{
    return QUrl::fromLocalFile(nSavesDialogFiles::StartFolder());
}

QUrl cSavesDialogBackend::chosenFile(const QUrl& picked, const QString& typed, const QUrl& folder,
                                     bool save) const
{
    const QString path =
        nSavesDialogFiles::ChosenFile(picked.toLocalFile(), typed, folder.toLocalFile(), save);
    // An empty result becomes an empty QUrl, so the dialog can test it with isEmpty.
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QUrl cSavesDialogBackend::typedFolder(const QString& typed, const QUrl& folder, bool edited, bool save) const
{
    const QString path = nSavesDialogFiles::TypedFolder(typed, folder.toLocalFile(), edited, save);
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

bool cSavesDialogBackend::wouldReplace(const QUrl& file) const
{
    // A non-local URL never counts as replacing a file.
    return file.isLocalFile() && nSavesDialogFiles::WouldReplace(file.toLocalFile());
}

void cSavesDialogBackend::SendPath(KV_NET_DATA_SCALE parameter, const QUrl& url)
{
    // The failure reported when the request is never sent: not written for a save, not read for a
    // recall.
    const eSavesFailure unsent = parameter == P_SAVE ? SAVES_FAILURE_NOT_WRITTEN : SAVES_FAILURE_NOT_READ;
    if (url.isEmpty() || (url.isLocalFile() && url.toLocalFile().isEmpty()))
    {
        KV_REPORT_NOTIFICATION("No file was named: request 0x%X not sent", unsigned(parameter));
        Finish(parameter, false, SAVES_FAILURE_NO_FILE);
        return;
    }
    if (!url.isLocalFile())
    {
        KV_REPORT_ERROR("%s is not a local file: request 0x%X not sent", qPrintable(url.toString()),
                        unsigned(parameter));
        Finish(parameter, false, unsent);
        return;
    }
    // The path goes out in the file system's encoding. An embedded zero would cut it short, and
    // the size check leaves room for the terminating zero, so the longest path sent is MAX_LENGTH
    // - 1 bytes.
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    if (path.contains('\0') || path.size() >= int(cKVNetMessage::MAX_LENGTH))
    {
        KV_REPORT_ERROR("The path of %s does not fit a request: request 0x%X not sent",
                        qPrintable(url.toString()), unsigned(parameter));
        Finish(parameter, false, unsent);
        return;
    }
    cRegistryLocker lock;
    mControlMessage.mConnectionId = KV_NET_NO_CONNECTION;
    mControlMessage.mDestination = KV_NET_NO_HANDLE;
    mControlMessage.mMethod = parameter;
    // The length is the path plus its terminating zero, which is written at index path.size().
    mControlMessage.SetLength(UWORD(path.size() + 1));
    for (int i = 0; i < path.size(); ++i)
    {
        mControlMessage.SetUBYTE(UBYTE(path[i]), UWORD(i));
    }
    mControlMessage.SetUBYTE(0, UWORD(path.size()));
    SendToInformList(mControlMessage);
}

void cSavesDialogBackend::Finish(KV_NET_DATA_SCALE parameter, bool success, eSavesFailure failure)
{
    // operationSuccessChanged fires on every finish, sync included; sync has no finished signal of
    // its own.
    mOperationSuccess.store(success);
    emit operationSuccessChanged();
    if (parameter == P_SAVE)
    {
        emit saveFinished(success, int(failure));
    }
    else if (parameter == P_RECALL)
    {
        emit recallFinished(success, int(failure));
    }
}

void cSavesDialogBackend::EntrypointMessage(cKVNetMessage& message)
{
    // Every method from P_SAVE through P_SYNC is taken as a reply; any other goes to the base
    // class.
    if (message.mMethod < P_SAVE || message.mMethod > P_SYNC)
    {
        cNetObject::EntrypointMessage(message);
        return;
    }
    if (message.GetLength() < 1)
    {
        KV_REPORT_ERROR("%s: reply 0x%X without its result", GetName(), unsigned(message.mMethod));
        return;
    }
    const bool success = UBYTEToBool(message.GetUBYTE(0));
    eSavesFailure failure = SAVES_FAILURE_NONE;
    if (!success)
    {
        // A failure reply may carry its reason in byte 1; without it the reason follows from the
        // method, and a sync counts as not read.
        failure = message.GetLength() >= 2    ? eSavesFailure(message.GetUBYTE(1))
                  : message.mMethod == P_SAVE ? SAVES_FAILURE_NOT_WRITTEN
                                              : SAVES_FAILURE_NOT_READ;
    }
    Finish(message.mMethod, success, failure);
}
