#include "FirmSeqBase.h"

#include "DevSeqFirmUpdate.h"
#include "DevSeqRecoveryFirm.h"
#include "FilesLog.h"

#include <DSDReceiveMsg.h>
#include <DevSeqFactory.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <FileDigest.h>
#include <GuidPath.h>
#include <RequestCodes.h>
#include <SeqParams.h>
#include <TranslatorGuids.h>

#include <QDir>
#include <QFileInfo>

namespace {

constexpr quint32 kHighBit = 0x80000000;
constexpr quint32 kNoSuchFile = 0x80000201;
constexpr int kChangeCommand = 2;
constexpr quint32 kTracked = 1;

const char kOutsideText[] = "The firmware package names a file outside its folder.";

constexpr quint8 kU8 = quint8(ParameterType::UInt8);
constexpr quint8 kU32 = quint8(ParameterType::UInt32);
constexpr quint8 kBytes = quint8(ParameterType::Bytes);

// The status word of a reply already checked.
quint32 statusOf(const DevSeqData* data)
{
    return receivedMessage(data)->parameters.at(0)->toUInt32();
}

// Whether path lies inside folder, also after symbolic links are resolved.
bool insideFolder(const QString& path, const QString& folder)
{
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    if (!QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(root))
        return false;
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    const QString canonicalRoot = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    return info.canonicalFilePath().startsWith(canonicalRoot);
}

} // namespace

bool checkModeReply(const DevSeqData* data, quint8 mode)
{
    return checkMessage(data, {kU32, kU8}) && (statusOf(data) & kHighBit) == 0
           && receivedMessage(data)->parameters.at(1)->toUInt8() == mode;
}

bool checkDigestReply(const DevSeqData* data)
{
    if (!checkMessage(data, {kU32, kBytes, kU32, kBytes}))
        return false;
    const quint32 status = statusOf(data);
    return (status & kHighBit) == 0 || status == kNoSuchFile;
}

bool checkWriteReply(const DevSeqData* data)
{
    return checkMessage(data, {kU32, kBytes, kU32}) && (statusOf(data) & kHighBit) == 0;
}

QString hexText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex()).toUpper();
}

FirmSeqBase::FirmSeqBase(DeviceManager* owner, const GUID& requestGuid, const GUID& commandGuid, int requestCode,
                         int leaveState)
    : DevSeq(owner, requestGuid), m_command(commandGuid), m_requestCode(requestCode), m_leaveState(leaveState)
{
}

FirmSeqBase::~FirmSeqBase() = default;

int FirmSeqBase::handle(int kind, int code, DevSeqData* data)
{
    Event event = Event::None;
    if (kind == 0)
        event = code == 0 ? Event::Abort : code == m_requestCode ? Event::Start : Event::None;
    else if (kind == 1)
        event = code == 6    ? Event::ModeReply
                : code == 12 ? Event::DigestReply
                : code == 14 ? Event::WriteReply
                             : Event::None;
    if (event == Event::Abort) {
        abort();
    } else if (m_state == m_leaveState) {
        if (event == Event::ModeReply) {
            // The answer to leaving changes nothing, whatever it says.
            Q_UNUSED(checkModeReply(data, 0));
            if (--m_leaveReplies <= 0)
                m_state = 0;
        }
    } else if (event != Event::None) {
        step(event, data);
    }
    return m_state;
}

void FirmSeqBase::abort()
{
    const int state = m_state;
    report(kAborted, progress(), QStringLiteral("Abort"));
    m_state = 0;
    if (state >= 1 && state < m_leaveState)
        leaveUpdateMode(state == 1 ? 2 : 1);
}

void FirmSeqBase::report(quint32 result, int progress, const QString& text)
{
    if (result != kInProgress)
        finalResultPosted();
    DeviceManager* manager = owner();
    if (!manager || !getClientServices())
        return;
    notifyResult(TransGuid::Result, appendPath(manager->guidString(), manager->keyOfIndex(0)), result, text, m_command,
                 quint32(progress));
}

QString FirmSeqBase::internalErrorText(int code) const
{
    return QString::asprintf("Internal error. (translator 0x80%02X%02X%02X)", unsigned(m_state) & 0xFF, 0u,
                             unsigned(code) & 0xFF);
}

void FirmSeqBase::reportFailure(int code)
{
    report(kFailed, progress(), internalErrorText(code));
}

bool FirmSeqBase::prepare(const DevSeqData* data, FirmUpdateDesc& desc)
{
    const Prepared prepared = load(data, desc);
    if (prepared == Prepared::Outside)
        report(kFailed, 0, QLatin1String(kOutsideText));
    else if (prepared == Prepared::NotLoaded)
        reportFailure(0);
    return prepared == Prepared::Loaded;
}

FirmSeqBase::Prepared FirmSeqBase::load(const DevSeqData* data, FirmUpdateDesc& desc)
{
    const auto* request = dynamic_cast<const DSDFirmPath*>(data);
    DeviceManager* manager = owner();
    const DevExistInfo* device = manager ? manager->deviceOfIndex(0) : nullptr;
    if (!request || !device)
        return Prepared::NotLoaded;
    m_folder = removeLastPathPart(request->path);
    if (!desc.load(request->path, device->model))
        return Prepared::NotLoaded;
    for (const FirmUpdateDescData& entry : desc.updateFiles()) {
        if (!entry.name.isEmpty() && localPath(entry).isEmpty()) {
            qCWarning(lcFiles) << "firmware package" << request->path << "names a file outside its folder:" << entry.src
                               << entry.name;
            return Prepared::Outside;
        }
    }
    return Prepared::Loaded;
}

void FirmSeqBase::enterUpdateMode()
{
    report(kInProgress, progress(), QStringLiteral("Executing..."));
    if (sendUpdateMode(1))
        m_state = 1;
    else
        reportFailure(0);
}

bool FirmSeqBase::acceptModeReply(const DevSeqData* data)
{
    if (checkModeReply(data, 1))
        return true;
    reportFailure(1);
    if (receivedMessage(data) && receivedMessage(data)->timedOut == 0)
        leaveUpdateMode(1);
    else
        m_state = 0;
    return false;
}

void FirmSeqBase::leaveUpdateMode(int replies)
{
    m_leaveReplies = replies;
    m_state = sendUpdateMode(0) ? m_leaveState : 0;
}

void FirmSeqBase::completeWithReboot()
{
    report(kCompleted, 100, QStringLiteral("Completed"));
    if (owner())
        owner()->requestRemoval();
    m_state = 0;
}

QString FirmSeqBase::localPath(const FirmUpdateDescData& entry) const
{
    const QString path = appendPath(appendPath(m_folder, entry.src), entry.name);
    return insideFolder(path, m_folder) ? path : QString();
}

bool FirmSeqBase::sendUpdateMode(quint8 mode)
{
    DeviceInterface* device = owner() ? owner()->deviceInterface() : nullptr;
    SeqParams params;
    params.u8(mode);
    return device && params.ok() && device->send(DeviceCommand::Cmd0003, kChangeCommand, params.list(), kTracked);
}

bool FirmSeqBase::sendReboot()
{
    DeviceInterface* device = owner() ? owner()->deviceInterface() : nullptr;
    SeqParams params;
    params.text(QStringLiteral("REBOOT"));
    return device && params.ok() && device->send(DeviceCommand::CmdF100, kChangeCommand, params.list(), kTracked);
}

bool FirmSeqBase::sendFile(const QString& local, const QString& devicePath)
{
    DeviceInterface* device = owner() ? owner()->deviceInterface() : nullptr;
    m_fileRecordStarted = false;
    SeqParams params;
    params.text(devicePath);
    if (!device || local.isEmpty() || !params.ok())
        return false;
    m_fileRecordStarted = true;
    // Whether the first frame left is not examined: a record that did not
    // ends through its time-out. A file that could not be opened did not
    // start one.
    return device->sendFileCmd0201(kChangeCommand, params.list(), local, kTracked)
           || device->fileWriteError().isEmpty();
}

QString FirmSeqBase::writeFailureText(int code) const
{
    DeviceInterface* device = owner() ? owner()->deviceInterface() : nullptr;
    // The transport's reason belongs to the last file record, which need not
    // be this sequence's.
    const QString reason = device && m_fileRecordStarted ? device->fileWriteError() : QString();
    return reason.isEmpty() ? internalErrorText(code) : reason;
}

void FirmSeqBase::failAndLeave(const QString& text)
{
    leaveUpdateMode(1);
    report(kFailed, progress(), text);
}

void FirmSeqBase::errorExit(int code)
{
    failAndLeave(internalErrorText(code));
}

void registerFirmwareSequences()
{
    DevSeqFactory::setMaker(RequestCode::FirmwareUpdate, [](DeviceManager* owner, const GUID& guid) {
        return std::unique_ptr<DevSeq>(new DevSeqFirmUpdate(owner, guid));
    });
    DevSeqFactory::setMaker(RequestCode::FirmwareRecovery, [](DeviceManager* owner, const GUID& guid) {
        return std::unique_ptr<DevSeq>(new DevSeqRecoveryFirm(owner, guid));
    });
}
