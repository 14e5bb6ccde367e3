/*
 * Takes save, recall and sync requests from messages and runs each over the registered save
 * objects in registration order, holding mMutex while the objects are touched and sending the
 * answer only after it is released. A save writes the plain stream to a temporary file, enciphers
 * it into a second one and copies that into a QSaveFile that is committed last. A recall reads at
 * most MaximumFileSize bytes, deciphers them, runs CheckSaveStream as a dry run and only then
 * ApplySaveStream. A sync sets mSyncToComplete, and the next local M_COMPLETE_SYNC uses it up. The
 * path members and the two last-result flags persist between requests and feed UpdateNewObject's
 * answers.
 */
#include "CorvoGUI/Core/Saves/cSavesManager.h"

#include "CorvoGUI/Core/Persistence/DataFolders.h"
#include "CorvoGUI/Core/Saves/SavesFileInput.h"
#include "CorvoGUI/Core/Saves/cSavesFileCipher.h"
#include "CorvoGUI/Core/Units/cSaveObject.h"
#include "KVNet/Core/KVNetSystem.h"
#include "KVNet/QT/Trace/KVNetReports.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace
{

// Every stream that writes or reads save data goes through here, so the size estimate, the check,
// the apply and the save all see the same encoding; a mismatch would shift every field.
void SetUpStream(QDataStream& stream)
{
    stream.setVersion(cSavesManager::STREAM_VERSION);
    stream.setByteOrder(QDataStream::BigEndian);
}

// The error of the first file that is not open.
QString FirstError(std::initializer_list<const QFileDevice*> files)
{
    // Files are tried in the order given. When all of them are open the result is an empty string.
    for (const QFileDevice* file : files)
    {
        if (!file->isOpen())
        {
            return file->errorString();
        }
    }
    return QString();
}

// Copies the whole of `from` (from its start) into `to`.
bool CopyFile(QFile& from, QSaveFile& to)
{
    // The source was just written, so its position is at its end; without the seek readAll would
    // return nothing.
    if (!from.seek(0))
    {
        KV_REPORT_ERROR("Couldn't reset read position on temporary file");
        return false;
    }
    const QByteArray bytes = from.readAll();
    // A short read would otherwise pass as a truncated but committed saves file.
    if (bytes.size() != from.size())
    {
        KV_REPORT_ERROR("Read error: only read %d bytes", int(bytes.size()));
        return false;
    }
    if (to.write(bytes) != bytes.size())
    {
        KV_REPORT_ERROR("Failed to write save file %s: %s", qPrintable(to.fileName()),
                        qPrintable(to.errorString()));
        return false;
    }
    return true;
}

} // namespace

cSavesManager::cSavesManager()
    : cNetObject(NAME, NUMBER_OF_PARAMETERS, false, false)
    , mTargetPath(GetSaveFilePath())
    , mSourcePath(GetSaveFilePath())
{
    // mkpath also succeeds when the folder already exists. A failure is only reported, and a later
    // save there fails on its own.
    if (!QDir().mkpath(GetSaveDataPath()))
    {
        KV_REPORT_ERROR("Could not create the SaveData folder %s", qPrintable(GetSaveDataPath()));
    }
    // A keying failure does not stop construction; it is only reported.
    if (!cSavesFileCipher::KeyCipher())
    {
        KV_REPORT_ERROR("Could not key the saves-file cipher");
    }
}

cSavesManager::~cSavesManager()
{
    Unregister();
    // Objects still registered are told under the mutex, so none of them keeps a pointer to this
    // manager once it is gone.
    std::lock_guard<std::mutex> lock(mMutex);
    for (cSaveObject* object : mSaveObjects)
    {
        object->ForgetRegistry();
    }
    mSaveObjects.clear();
}

void cSavesManager::RegisterSaveObject(cSaveObject* object)
{
    if (object == nullptr)
    {
        return;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    // A duplicate registration is ignored, so each object writes its record exactly once per save.
    if (std::find(mSaveObjects.begin(), mSaveObjects.end(), object) == mSaveObjects.end())
    {
        mSaveObjects.push_back(object);
    }
}

void cSavesManager::UnregisterSaveObject(cSaveObject* object)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // This removes every copy of the pointer. An unregistered or null pointer leaves the list as
    // it was.
    mSaveObjects.erase(std::remove(mSaveObjects.begin(), mSaveObjects.end(), object), mSaveObjects.end());
}

void cSavesManager::EntrypointMessage(cKVNetMessage& message)
{
    switch (message.mMethod)
    {
    case P_SAVE:
    case P_RECALL:
    {
        const bool save = message.mMethod == P_SAVE;
        // A refused request gets no answer at all, whereas a request whose path has no NUL is
        // answered 0 with NOT_WRITTEN or NOT_READ.
        if (!AcceptsPathRequest(message))
        {
            return;
        }
        QString path;
        if (!RequestPath(message, path))
        {
            ReportOutcome(message.mMethod, save ? SAVES_FAILURE_NOT_WRITTEN : SAVES_FAILURE_NOT_READ);
            return;
        }
        if (save)
        {
            StartSave(path);
        }
        else
        {
            StartRecall(path);
        }
        return;
    }
    // Sync carries no path and is taken from any connection, unlike save, recall and completion.
    case P_SYNC:
        SyncAll();
        return;
    case M_COMPLETE_SYNC:
        if (message.mConnectionId != KV_NET_LOCAL_CONNECTION)
        {
            KV_REPORT_ERROR("Sync completion from connection %d refused: only the local system may ask it",
                            int(message.mConnectionId));
            return;
        }
        CompleteSync();
        return;
    default:
        cNetObject::EntrypointMessage(message);
        return;
    }
}

void cSavesManager::UpdateNewObject(UWORD connectionId, KV_NET_DATA_SCALE handle,
                                    KV_NET_DATA_SCALE destinationMethod, KV_NET_DATA_SCALE sourceMethod)
{
    // The flags change only on this (the syscall) thread, so they are read without the mutex, which a
    // sync-up during an operation would otherwise wait for.
    UBYTE answer = 0;
    // The answer a newcomer gets is the state of the last operation. For example, after a recall
    // that opened its file but failed the check, setup is true and recall is false, so P_RECALL
    // answers 0 while P_SAVE answers 1.
    switch (sourceMethod)
    {
    case P_SAVE:
        answer = mLastSetupSucceeded ? 1 : 0;
        break;
    case P_RECALL:
        answer = mLastSetupSucceeded && mLastRecallValid ? 1 : 0;
        break;
    case P_SYNC:
        answer = 0;
        break;
    default:
        cNetObject::UpdateNewObject(connectionId, handle, destinationMethod, sourceMethod);
        return;
    }
    // mControlMessage is a member that is reused for each newcomer and sent with a one-byte
    // payload.
    mControlMessage.mConnectionId = connectionId;
    mControlMessage.mDestination = handle;
    mControlMessage.mSource = mHandle;
    mControlMessage.mMethod = destinationMethod;
    mControlMessage.SetLength(sizeof(UBYTE));
    mControlMessage.SetUBYTE(answer, 0);
    PostMessage(mControlMessage);
}

bool cSavesManager::StartSave(const QString& path)
{
    eSavesFailure failure = SAVES_FAILURE_NONE;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        failure = Save(path);
    }
    // The outcome is sent after the lock is released, so code reached by the report may call the
    // locking getters without deadlocking on the non-recursive mutex.
    ReportOutcome(P_SAVE, failure);
    return failure == SAVES_FAILURE_NONE;
}

bool cSavesManager::StartRecall(const QString& path)
{
    eSavesFailure failure = SAVES_FAILURE_NONE;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        failure = Recall(path);
    }
    ReportOutcome(P_RECALL, failure);
    return failure == SAVES_FAILURE_NONE;
}

void cSavesManager::SyncAll()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (cSaveObject* object : mSaveObjects)
        {
            if (object->SyncData() == SYNC_SKIPPED)
            {
                KV_REPORT_NOTIFICATION("Sync skipped, no device data yet (%s)", object->GetSaveName());
            }
        }
        // The flag is set even when every object skipped, so the next completion still calls every
        // object's CompleteSync.
        mSyncToComplete = true;
    }
    ReportResult(P_SYNC, true);
}

void cSavesManager::CompleteSync()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mSyncToComplete)
    {
        return;
    }
    // The flag is cleared before the calls, so a second M_COMPLETE_SYNC without a new sync does
    // nothing.
    mSyncToComplete = false;
    for (cSaveObject* object : mSaveObjects)
    {
        object->CompleteSync();
    }
}

void cSavesManager::ReportResult(KV_NET_DATA_SCALE id, bool ok)
{
    cKVNetMessage message(sizeof(UBYTE));
    message.mConnectionId = KV_NET_NO_CONNECTION;
    message.mDestination = KV_NET_NO_HANDLE;
    message.mSource = mHandle;
    message.mMethod = id;
    message.SetUBYTE(ok ? 1 : 0, 0);
    SendToInformList(message);
}

void cSavesManager::ReportOutcome(KV_NET_DATA_SCALE id, eSavesFailure failure)
{
    if (failure == SAVES_FAILURE_NONE)
    {
        ReportResult(id, true);
        return;
    }
    // A failure answers two bytes. For example, a save into a missing folder answers {0, 6}.
    cKVNetMessage message(2 * sizeof(UBYTE));
    message.mConnectionId = KV_NET_NO_CONNECTION;
    message.mDestination = KV_NET_NO_HANDLE;
    message.mSource = mHandle;
    message.mMethod = id;
    message.SetUBYTE(0, 0);
    message.SetUBYTE(failure, 1);
    SendToInformList(message);
}

QString cSavesManager::GetTargetPath() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mTargetPath;
}

QString cSavesManager::GetSourcePath() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mSourcePath;
}

bool cSavesManager::LastSetupSucceeded() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLastSetupSucceeded;
}

bool cSavesManager::LastRecallValid() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLastRecallValid;
}

int cSavesManager::GetNumberOfSaveObjects() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return int(mSaveObjects.size());
}

// The plain stream goes to a temporary file and is enciphered into a second one; the target is
// replaced by that only once both are whole (QSaveFile writes beside the target and renames).
eSavesFailure cSavesManager::Save(const QString& path)
{
    // A non-empty path becomes the target even when this save then fails, and an empty one keeps
    // the previous target.
    if (!path.isEmpty())
    {
        mTargetPath = path;
    }
    QTemporaryFile plain;
    QTemporaryFile enciphered;
    QSaveFile target(mTargetPath);
    // The && short-circuits, so the enciphered file is not opened when the plain one fails.
    // temporaryOpen then tells a temporary-file failure (NOT_WRITTEN) from a target failure
    // (classified by OpenFailure).
    const bool temporaryOpen = plain.open() && enciphered.open();
    mLastSetupSucceeded = temporaryOpen && target.open(QIODevice::WriteOnly);
    if (!mLastSetupSucceeded)
    {
        KV_REPORT_ERROR("Failed to open Save Stream!");
        KV_REPORT_ERROR("%s: %s", qPrintable(mTargetPath),
                        qPrintable(FirstError({&plain, &enciphered, &target})));
        return temporaryOpen ? OpenFailure(mTargetPath) : SAVES_FAILURE_NOT_WRITTEN;
    }

    QDataStream stream(&plain);
    SetUpStream(stream);
    const bool written = WriteSaveStream(stream);
    // The stream is detached so that the flush and seek below act on the plain file directly.
    stream.setDevice(nullptr);
    if (!written || !plain.flush())
    {
        KV_REPORT_ERROR("Failed to write Save Stream! %s", qPrintable(plain.errorString()));
        return SAVES_FAILURE_NOT_WRITTEN;
    }
    // After writing, the position is at the end; CipherData must read from the start.
    if (!plain.seek(0))
    {
        KV_REPORT_ERROR("Couldn't reset read position on temporary file");
        return SAVES_FAILURE_NOT_WRITTEN;
    }
    if (!cSavesFileCipher::CipherData(plain, enciphered, true))
    {
        KV_REPORT_ERROR("Encryption failed");
        return SAVES_FAILURE_NOT_WRITTEN;
    }
    if (!CopyFile(enciphered, target))
    {
        // Returning before commit lets QSaveFile discard its temporary file on destruction, so the
        // old target stays untouched.
        return SAVES_FAILURE_NOT_WRITTEN;
    }
    if (!target.commit())
    {
        KV_REPORT_ERROR("Failed to write save file %s: %s", qPrintable(mTargetPath),
                        qPrintable(target.errorString()));
        return SAVES_FAILURE_NOT_WRITTEN;
    }
    return SAVES_FAILURE_NONE;
}

// The file is written beside itself and then renamed over it: a folder that takes no new file fails
// before any byte is written, as does a target that is a folder or a file that cannot be replaced.
eSavesFailure cSavesManager::OpenFailure(const QString& path)
{
    const QFileInfo target(path);
    // The checks go from the outside in. For /no/such/dir/a.cfg the parent is not a folder, giving
    // NO_FOLDER; an existing read-only a.cfg gives NOT_WRITTEN; anything else is blamed on the
    // folder.
    if (!QFileInfo(target.absolutePath()).isDir())
    {
        return SAVES_FAILURE_NO_FOLDER;
    }
    if (target.exists() && (target.isDir() || !target.isWritable()))
    {
        return SAVES_FAILURE_NOT_WRITTEN;
    }
    return SAVES_FAILURE_FOLDER_NOT_WRITABLE;
}

// The whole file is read, deciphered and checked in memory; only a file that passes every check
// reaches the objects.
eSavesFailure cSavesManager::Recall(const QString& path)
{
    if (!path.isEmpty())
    {
        mSourcePath = path;
    }
    // This is cleared first, so any failure below leaves later newcomers answered 0 for recall.
    mLastRecallValid = false;
    QByteArray bytes;
    // The size limit is computed from the current model each time, so it follows the objects
    // registered now.
    const eSavesFailure input = nSavesFileInput::ReadRegularFile(mSourcePath, MaximumFileSize(), bytes);
    // Setup means only that the file was read. Decipher or check failures leave it true and the
    // recall invalid.
    mLastSetupSucceeded = input == SAVES_FAILURE_NONE;
    if (!mLastSetupSucceeded)
    {
        return input;
    }
    if (!cSavesFileCipher::DecipherBytes(bytes))
    {
        KV_REPORT_ERROR("Decryption failed");
        return SAVES_FAILURE_NOT_A_SAVES_FILE;
    }
    // Leftover notes are discarded first so that only this file's notes are reported. After a
    // failed check, the check's notes are discarded the same way and never reach a later recall.
    TakeReadAsNotes();
    if (!CheckSaveStream(bytes))
    {
        TakeReadAsNotes();
        return SAVES_FAILURE_NOT_A_SAVES_FILE;
    }
    ApplySaveStream(bytes);
    // This gathers the notes raised during both the check and the apply.
    const std::string notes = TakeReadAsNotes();
    if (!notes.empty())
    {
        KV_REPORT_NOTIFICATION("Recalled %s: %s", qPrintable(mSourcePath), notes.c_str());
    }
    mLastRecallValid = true;
    return SAVES_FAILURE_NONE;
}

std::string cSavesManager::TakeReadAsNotes()
{
    // Each note once, with the objects whose records held it: "band gain -32768 read as minus
    // infinity (LMH 1: L Parametric EQ Unit, LMH 2: R Parametric EQ Unit)".
    std::vector<std::pair<std::string, std::string>> notes;
    // The vector keeps the first-seen order of notes and is searched linearly by note text.
    for (cSaveObject* object : mSaveObjects)
    {
        for (const std::string& note : object->TakeReadAsNotes())
        {
            auto found =
                std::find_if(notes.begin(), notes.end(), [&](const auto& n) { return n.first == note; });
            if (found == notes.end())
            {
                notes.emplace_back(note, object->GetSaveName());
            }
            else
            {
                found->second += std::string(", ") + object->GetSaveName();
            }
        }
    }
    std::string text;
    for (const auto& note : notes)
    {
        // For example, notes ("a", "X, Y") and ("b", "Z") give "a (X, Y); b (Z)"; with no notes
        // the text stays empty.
        text += (text.empty() ? "" : "; ") + note.first + " (" + note.second + ")";
    }
    return text;
}

qint64 cSavesManager::MaximumFileSize()
{
    QByteArray plain;
    QBuffer buffer(&plain);
    // The current model is written into memory only to measure it, and the write's result is not
    // needed. The size is then rounded up to whole cipher blocks: with a block of 16, 1000 plain
    // bytes give 1008.
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    SetUpStream(stream);
    WriteSaveStream(stream);
    const qint64 block = cSavesFileCipher::BLOCK_SIZE;
    return (plain.size() + block - 1) / block * block;
}

bool cSavesManager::CheckSaveStream(const QByteArray& plain)
{
    QDataStream stream(plain);
    SetUpStream(stream);
    qint16 magic = 0;
    qint8 version = 0;
    stream >> magic >> version;
    if (stream.status() != QDataStream::Ok || magic != FILE_MAGIC || version != FILE_VERSION)
    {
        KV_REPORT_ERROR("Save file error: incompatible file");
        return false;
    }
    // A record that reads past the end sets the stream status, which is tested alongside the
    // object's own verdict.
    for (cSaveObject* object : mSaveObjects)
    {
        if (!object->CheckRecord(&stream) || stream.status() != QDataStream::Ok)
        {
            KV_REPORT_ERROR("Save file error: potential corruption");
            return false;
        }
    }
    qint16 trailer = 0;
    stream >> trailer;
    if (stream.status() != QDataStream::Ok || trailer != FILE_TRAILER)
    {
        KV_REPORT_ERROR("Save file error: potential corruption");
        KV_REPORT_ERROR("No trailer after the records of the saves file");
        return false;
    }
    // After the trailer only the cipher's zero padding, short of a block.
    const int end = int(stream.device()->pos());
    const QByteArray rest = plain.mid(end);
    if (rest.size() >= cSavesFileCipher::BLOCK_SIZE || rest.count('\0') != rest.size())
    {
        KV_REPORT_ERROR("Save file error: potential corruption");
        KV_REPORT_ERROR("%d bytes after the trailer of the saves file", int(rest.size()));
        return false;
    }
    return true;
}

void cSavesManager::ApplySaveStream(const QByteArray& plain)
{
    QDataStream stream(plain);
    SetUpStream(stream);
    qint16 magic = 0;
    qint8 version = 0;
    // Magic and version are read only to step past them; CheckSaveStream has already vouched for
    // them.
    stream >> magic >> version;
    for (cSaveObject* object : mSaveObjects)
    {
        if (!object->RecallData(&stream))
        {
            // Checked just before: only an object whose check and recall disagree gets here.
            KV_REPORT_ERROR("Save file error: the record of %s was refused after it passed the check",
                            object->GetSaveName());
        }
    }
}

bool cSavesManager::WriteSaveStream(QDataStream& stream)
{
    stream << FILE_MAGIC << FILE_VERSION;
    for (cSaveObject* object : mSaveObjects)
    {
        // The status is tested before each object, so the objects after a failing write are not
        // asked to write.
        if (stream.status() != QDataStream::Ok)
        {
            return false;
        }
        object->SaveData(&stream);
    }
    stream << FILE_TRAILER;
    // The trailer's own write is covered by this final status check.
    return stream.status() == QDataStream::Ok;
}

bool cSavesManager::AcceptsPathRequest(const cKVNetMessage& message)
{
    // A request that names a file is taken only from the local system: a peer on a framework
    // connection must never make the program write or read a file by path.
    if (message.mConnectionId == KV_NET_LOCAL_CONNECTION)
    {
        return true;
    }
    KV_REPORT_ERROR("%s request from connection %d refused: only the local system may name a file",
                    message.mMethod == P_SAVE ? "Save" : "Recall", int(message.mConnectionId));
    return false;
}

bool cSavesManager::RequestPath(const cKVNetMessage& message, QString& path) const
{
    const UWORD length = message.GetLength();
    // An empty payload means no path, and callers then use the current target or source.
    if (length == 0)
    {
        path.clear();
        return true;
    }
    const UBYTE* data = message.Data();
    // The search stays within the payload's length, so an unterminated path is never read beyond
    // it.
    const void* end = std::memchr(data, 0, length);
    if (end == nullptr)
    {
        KV_REPORT_ERROR("Path of request 0x%X has no terminator within its %d bytes",
                        unsigned(message.mMethod), int(length));
        return false;
    }
    // The path ends at the first NUL and any bytes after it are ignored: "a.cfg\0xy" with length 8
    // yields "a.cfg".
    const int size = int(static_cast<const UBYTE*>(end) - data);
    path = QFile::decodeName(QByteArray(reinterpret_cast<const char*>(data), size));
    return true;
}
