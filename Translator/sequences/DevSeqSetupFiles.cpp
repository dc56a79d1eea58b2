/*
 * Moves whole files between the project's folders and the device. A write runs in a shared base:
 * the derived prepare reads the local file and names its place on the device, start sends it, and
 * a good reply to the write leads to the refresh request, whose reply decides the result. A
 * library read is a single request whose reply brings the bytes for the local file. Outcomes are
 * reported through post, which also returns the state to 0. Library names are checked before a
 * local file is read or a command is sent.
 */
#include "DevSeqSetupFiles.h"

#include "SeqProjectFolders.h"
#include "SequencesLog.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <FolderFunctions.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <RequestCodes.h>
#include <ScheduleFileNames.h>
#include <TranslatorGuids.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

// Named, not anonymous: the sources are compiled in batches.
namespace FileSeq {

constexpr int kFileWriteReply = 14;
constexpr int kRefreshReply = 4;
constexpr int kWaitWrite = 1;
constexpr int kWaitRefresh = 2;

constexpr quint16 kScheduleKind = 3;
constexpr quint16 kLibraryKind = 6;
// The library sequences report their results as complete.
constexpr quint32 kLibraryProgress = 100;
constexpr int kLibraryPathParts = 3;
constexpr int kSchedulePathParts = 2;
// The refresh's device index for a key the manager does not know.
constexpr quint8 kNoUnit = 0xFF;

const QString kNotPlain = QStringLiteral("The library folder or file name is not a plain name.");

// The sequences keep a reference to their shape, not a copy, so it has to be an object that
// outlives them, as these do.
const DevSeqFileRefresh::Shape kSetLibrary{RequestCode::SetLibrary, CommandGuid::SetLibrary, kLibraryKind,
                                           kLibraryProgress};
const DevSeqFileRefresh::Shape kSetScheduler{RequestCode::SetScheduler, CommandGuid::SetScheduler, kScheduleKind, 0};

// A's and B's of a library request path "device/A/B"; false for any other
// shape or when one of them is not a plain name.
bool libraryFolders(const QString& requestPath, QString& a, QString& b, bool& plain)
{
    const QStringList parts = requestPath.split(QLatin1Char('/'));
    // plain lets the caller tell two failures apart: "dev/A" returns false with plain still true,
    // while "dev/../B" returns false with plain false and earns the refusal message.
    plain = true;
    if (parts.size() != kLibraryPathParts)
        return false;
    // Stored before they are checked, so the result path of a refused request still names its
    // folders.
    a = parts.at(1);
    b = parts.at(2);
    plain = LibraryPath::plainName(a, false) && LibraryPath::plainName(b, false);
    return plain;
}

} // namespace FileSeq

// ---- library paths ---------------------------------------------------------------------

bool LibraryPath::plainName(const QString& name, bool fileName)
{
    // Blanks stand only in a folder name, between other characters: the
    // speaker processor's folder is its component type, "Speaker Processor
    // 1 Way".
    if (name.isEmpty() || name.contains(QLatin1String("..")) || name.startsWith(QLatin1Char(' '))
        || name.endsWith(QLatin1Char(' ')))
        return false;
    // Explicit ASCII ranges, because QChar's letter test would admit other alphabets. Slashes,
    // backslashes and colons fall through and are refused, so a name cannot add a path level or a
    // drive. "Way 1" passes as a folder but not as a file, "a.bin" the other way round.
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
                           || u == u'-' || (!fileName && u == u' ') || (fileName && u == u'.');
        if (!plain)
            return false;
    }
    return true;
}

bool LibraryPath::devicePath(const QString& a, const QString& b, const QString& localPath, QString& out)
{
    // Without a slash lastIndexOf gives -1 and the whole string is the name. A path ending in a
    // slash gives an empty name, which is refused; a backslash stays in the name and is refused as
    // well.
    const QString name = localPath.mid(localPath.lastIndexOf(QLatin1Char('/')) + 1);
    if (!plainName(a, false) || !plainName(b, false) || !plainName(name, true))
        return false;
    // The folders change places: "dev/One/Two" with the local path "tmp/f.bin" becomes
    // "j:\LIBRARY\Two\One\f.bin".
    out = QStringLiteral("j:\\LIBRARY\\") + b + QLatin1Char('\\') + a + QLatin1Char('\\') + name;
    return true;
}

// ---- file write and refresh ------------------------------------------------------------

DevSeqFileRefresh::DevSeqFileRefresh(DeviceManager* owner, const GUID& requestGuid, const Shape& shape)
    : DevSeqSteps(owner, requestGuid), m_shape(shape)
{
}

int DevSeqFileRefresh::eventOf(int kind, int code) const
{
    // Not static, as the start code comes from the shape. The order of the reply codes matters:
    // the write reply becomes kFirstReplyEvent and the refresh reply the event after it, which the
    // table relies on.
    return mapEvent(kind, code, {m_shape.requestCode}, {FileSeq::kFileWriteReply, FileSeq::kRefreshReply});
}

const DevSeqFileRefresh::Table& DevSeqFileRefresh::table()
{
    // Each reply counts only in the state that awaits it; a write reply that arrives during the
    // refresh wait matches no row.
    static const Table rows{
        {kAnyState, kStartEvent, &DevSeqFileRefresh::start},
        {FileSeq::kWaitWrite, kFirstReplyEvent, &DevSeqFileRefresh::written},
        {FileSeq::kWaitRefresh, kFirstReplyEvent + 1, &DevSeqFileRefresh::refreshed},
        {kAnyState, kAbortEvent, &DevSeqFileRefresh::abort},
    };
    return rows;
}

GUID DevSeqFileRefresh::resultGuid() const
{
    return m_shape.resultGuid;
}

void DevSeqFileRefresh::post(quint32 result, const QString& message)
{
    // Success, failure and abort all leave through here. With the state back at 0, a reply that
    // still comes in matches no row and cannot post a second result.
    notifyResult(TransGuid::Result, resultPath(), result, message, resultGuid(), m_shape.progress);
    setState(0);
}

void DevSeqFileRefresh::start(DevSeqData* data)
{
    File file;
    QString message;
    if (!prepare(data, file, message)) {
        post(kFailed, message);
        return;
    }
    // Kept in a member because file ends with this call, while the refresh that needs the index is
    // sent only after the write reply.
    m_unit = file.unit;
    if (sendFileWrite(file.devicePath, file.bytes))
        setState(FileSeq::kWaitWrite);
    else
        post(kFailed);
}

void DevSeqFileRefresh::written(DevSeqData* data)
{
    // The refresh must wait for a confirmed write, or the device would be told to take up a file
    // it may not have.
    if (!checkReplyPrefix(data, {kU32}, 1)) {
        post(kFailed);
        return;
    }
    SeqParams params;
    // A schedule names its unit's index here; a library write leaves the index at its default of
    // 0.
    params.u8(m_unit).u16(m_shape.fileKind);
    if (send(DeviceCommand::Cmd0005, kChangeCommand, params))
        setState(FileSeq::kWaitRefresh);
    else
        post(kFailed);
}

void DevSeqFileRefresh::refreshed(DevSeqData* data)
{
    post(checkReplyPrefix(data, {kU32}, 1) ? kSucceeded : kFailed);
}

void DevSeqFileRefresh::abort(DevSeqData*)
{
    post(kAborted);
}

// ---- library write ---------------------------------------------------------------------

DevSeqSetLibrary::DevSeqSetLibrary(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqFileRefresh(owner, requestGuid, FileSeq::kSetLibrary)
{
}

QString DevSeqSetLibrary::resultPath() const
{
    return managerPath() + QLatin1Char('/') + m_folderA + QLatin1Char('/') + m_folderB;
}

bool DevSeqSetLibrary::prepare(DevSeqData* data, File& file, QString& message)
{
    const auto* request = dynamic_cast<const DSDSetLibrary*>(data);
    if (!request)
        return false;
    bool plain = true;
    // Three cases follow: a refused name fails with a message, a wrong number of parts fails
    // without one, and only a request that is both shaped and plain goes on to the local file.
    const bool shaped = FileSeq::libraryFolders(request->path, m_folderA, m_folderB, plain);
    // Checked before the local file is read, so that a refused request keeps it.
    if (shaped && !LibraryPath::devicePath(m_folderA, m_folderB, request->text, file.devicePath))
        plain = false;
    if (!plain) {
        qCWarning(lcSequences) << "library write refused: not a plain folder or file name";
        message = FileSeq::kNotPlain;
        return false;
    }
    if (!shaped)
        return false;
    const QString local = numberedProjectPath(request->text);
    // A failed read returns before the removal below, so the local file is still there afterwards.
    if (!readLocalBytes(local, file.bytes))
        return false;
    // The local file is a copy made for this transfer and is consumed here.
    QFile::remove(local);
    return true;
}

// ---- schedule write --------------------------------------------------------------------

DevSeqSetScheduler::DevSeqSetScheduler(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqFileRefresh(owner, requestGuid, FileSeq::kSetScheduler), m_key(DeviceManager::kMainUnitKey)
{
}

bool DevSeqSetScheduler::prepare(DevSeqData* data, File& file, QString&)
{
    const auto* request = dynamic_cast<const DSDSetScheduler*>(data);
    const QStringList parts = request ? request->path.split(QLatin1Char('/')) : QStringList();
    // Also covers a request of another type, whose list is empty, so request is not used again
    // after a failed cast.
    if (parts.size() != FileSeq::kSchedulePathParts || !owner())
        return false;
    m_key = parts.at(1);
    // The key names a folder of the project.
    const QString folder = projectDataFolder();
    // Tested before the path is put together: with an empty folder it would turn into a relative
    // one starting at "Devs/".
    if (!isPlainFileName(m_key) || folder.isEmpty())
        return false;
    const QString local = numberedProjectPath(folder + QStringLiteral("Devs/") + managerPath() + QLatin1Char('/')
                                              + m_key + QLatin1Char('/') + QLatin1String(kxScheduleFolderName)
                                              + QLatin1Char('/') + QLatin1String(kxScheduleFileName));
    if (!readLocalBytes(local, file.bytes))
        return false;
    const int index = owner()->indexOfKey(m_key);
    // The index is padded to two digits, so index 3 gives "g:\AMP03\SCHEDULER\SCD_SETUP.DAT".
    file.devicePath = QStringLiteral("g:\\AMP%1\\SCHEDULER\\SCD_SETUP.DAT").arg(index, 2, 10, QLatin1Char('0'));
    file.unit = index < 0 ? FileSeq::kNoUnit : quint8(index & 0xFF);
    return true;
}

// ---- library read ----------------------------------------------------------------------

int DevSeqGetLibrary::eventOf(int kind, int code)
{
    return mapEvent(kind, code, {RequestCode::GetLibrary}, {kFileReadReply});
}

const DevSeqGetLibrary::Table& DevSeqGetLibrary::table()
{
    // A start during the wait is allowed and begins again with the new request's folders and local
    // path in place of the earlier ones.
    static const Table rows{
        {0, kStartEvent, &DevSeqGetLibrary::start},
        {kWaiting, kStartEvent, &DevSeqGetLibrary::start},
        {kWaiting, kFirstReplyEvent, &DevSeqGetLibrary::fileRead},
        {kAnyState, kAbortEvent, &DevSeqGetLibrary::abort},
    };
    return rows;
}

QString DevSeqGetLibrary::resultPath() const
{
    return managerPath() + QLatin1Char('/') + m_folderA + QLatin1Char('/') + m_folderB;
}

GUID DevSeqGetLibrary::resultGuid() const
{
    return CommandGuid::GetLibrary;
}

void DevSeqGetLibrary::post(quint32 result, const QString& message)
{
    notifyResult(TransGuid::Result, resultPath(), result, message, resultGuid(), FileSeq::kLibraryProgress);
    setState(0);
}

void DevSeqGetLibrary::start(DevSeqData* data)
{
    const auto* request = dynamic_cast<const DSDGetLibrary*>(data);
    if (!request) {
        post(kFailed);
        return;
    }
    // A request without a text gets an empty path and so an empty file name, which devicePath
    // refuses when the folders are in order.
    m_localPath = request->text ? wideToString(request->text.get()->record()->str) : QString();
    bool plain = true;
    QString devicePath;
    if (FileSeq::libraryFolders(request->path, m_folderA, m_folderB, plain)
        && !LibraryPath::devicePath(m_folderA, m_folderB, m_localPath, devicePath))
        plain = false;
    if (!plain) {
        qCWarning(lcSequences) << "library read refused: not a plain folder or file name";
        post(kFailed, FileSeq::kNotPlain);
        return;
    }
    // devicePath is still empty when the request path had the wrong number of parts. That case
    // passes the test above and fails here, without a message.
    if (!devicePath.isEmpty() && sendFileRead(devicePath))
        setState(kWaiting);
    else
        post(kFailed);
}

void DevSeqGetLibrary::fileRead(DevSeqData* data)
{
    // The file is the second block, parameter 2, which may be dereferenced only after this check.
    // A bad reply ends here, before the local file is touched, so its old content stays.
    if (!checkStatusReply(data, {kU32, kBlock, kBlock})) {
        post(kFailed);
        return;
    }
    // A new file in place of the old one: the project's file of that name may
    // be a second name of the saved project's, which keeps its bytes.
    const QByteArray bytes = blockBytes(*receivedMessage(data)->parameters.at(2));
    // The local path was kept from the start request across the wait.
    const QString local = numberedProjectPath(m_localPath);
    // A device the project never stored files for has no folder yet.
    const bool stored = makeDirPath(QFileInfo(local).absolutePath()) && replaceFileContent(local, bytes);
    // Success needs both steps: when the folder cannot be made, the replacement is not even tried.
    post(stored ? kSucceeded : kFailed);
}

void DevSeqGetLibrary::abort(DevSeqData*)
{
    // Only fileRead writes the local file, so an abort during the wait leaves it unchanged.
    post(kAborted);
}
