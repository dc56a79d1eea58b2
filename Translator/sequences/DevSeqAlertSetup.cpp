#include "DevSeqAlertSetup.h"

#include "DevSeqAlertFile.h"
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
#include <MyAttrs.h>
#include <TranslatorGuids.h>

#include <QDir>

#include <cstring>

// Named, not anonymous: the sources are compiled in batches.
namespace AlertSetupSeq {

constexpr int kFileWriteReply = 14;
constexpr int kRefreshReply = 4;
constexpr int kWaitSecurity = 1;
constexpr int kWaitSetup = 2;
constexpr int kWaitMemory = 3;
constexpr int kWaitRefresh = 4;

// The refresh's file kind of the alert setup.
constexpr quint16 kAlertSetupKind = 2;
// The mark the document keeps for an amplifier whose alert setup is written.
constexpr quint32 kAlertSetupMark = 4;
// The fourth field of a memory's attributes is its label.
constexpr unsigned int kMemoryLabelPart = 4;

const char kSecurityFile[] = "ALRT_SECURITY.DAT";
const char kSetupFile[] = "ALRT_SETUP.DAT";
const char kMemoryFile[] = "ExBit";

const QString kStatusMemory = QStringLiteral("Amp Status");
const QString kAcquireFailed = QStringLiteral("Failed to acquire Alert Setup password currently set to device.");
const QString kMismatched = QStringLiteral("Entered and set passwords are mismatched.");
const QString kSendFailed = QStringLiteral("Failed to send Alert Setup data.");
const QString kInternalError = QStringLiteral("Internal error.");
const QString kAborted = QStringLiteral("Aborted the setup alert.");

enum class WriteReply { Bad, Setup, Memory };

// Which of the two files a write reply names by its last path part; a
// timed-out reply, or one that names no file or another, is bad.
WriteReply writeReplyOf(const DevSeqData* data)
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->timedOut || message->parameters.count() < 2 || !message->parameters.at(1))
        return WriteReply::Bad;
    const QString path = message->parameters.at(1)->toString();
    const QString name = path.mid(qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))) + 1);
    if (name == QLatin1String(kSetupFile))
        return WriteReply::Setup;
    if (name == QLatin1String(kMemoryFile))
        return WriteReply::Memory;
    return WriteReply::Bad;
}

// A good write reply for devicePath: status, the path and more.
bool fileTaken(const DevSeqData* data, const QString& devicePath)
{
    return checkReplyPrefix(data, {DevSeqBase::kU32, DevSeqBase::kBlock}, 3)
           && receivedMessage(data)->parameters.at(1)->toString() == devicePath;
}

} // namespace AlertSetupSeq

DevSeqSetAlert::DevSeqSetAlert(DeviceManager* owner, const GUID& requestGuid) : DevSeqSteps(owner, requestGuid) {}

DevSeqSetAlert::~DevSeqSetAlert()
{
    ended();
}

int DevSeqSetAlert::eventOf(int kind, int code)
{
    return mapEvent(kind, code, {kRequestCode},
                    {kFileReadReply, AlertSetupSeq::kFileWriteReply, AlertSetupSeq::kRefreshReply});
}

const DevSeqSetAlert::Table& DevSeqSetAlert::table()
{
    using namespace AlertSetupSeq;
    static const Table rows{
        {0, kStartEvent, &DevSeqSetAlert::start},
        {kAnyState, kAbortEvent, &DevSeqSetAlert::abort},
        {kWaitSecurity, kFirstReplyEvent, &DevSeqSetAlert::securityRead},
        {kWaitSetup, kFirstReplyEvent + 1, &DevSeqSetAlert::fileWritten},
        {kWaitMemory, kFirstReplyEvent + 1, &DevSeqSetAlert::fileWritten},
        {kWaitRefresh, kFirstReplyEvent + 2, &DevSeqSetAlert::refreshed},
    };
    return rows;
}

// ---- results ---------------------------------------------------------------------------

void DevSeqSetAlert::postFor(const QString& key, quint32 code, const QString& message)
{
    notifyResult(TransGuid::Result, managerPath(key), code, message, CommandGuid::SetAlert);
    m_keys.removeOne(key);
    if (m_keys.isEmpty())
        ended();
}

void DevSeqSetAlert::failAll(quint32 code, const QString& message)
{
    while (!m_keys.isEmpty())
        postFor(m_keys.first(), code, message);
    ended();
}

void DevSeqSetAlert::setupFailed()
{
    postFor(m_currentKey, kFailed, AlertSetupSeq::kSendFailed);
    nextAmplifier();
}

void DevSeqSetAlert::ended()
{
    m_currentKey.clear();
    // Overwritten in place before it goes, so that no copy outlives the run.
    m_password.fill(QChar(u'\0'));
    m_password.clear();
    setState(0);
}

bool DevSeqSetAlert::haveInterface()
{
    if (owner() && owner()->deviceInterface())
        return true;
    failAll(kFailed, AlertSetupSeq::kInternalError);
    return false;
}

// ---- steps -----------------------------------------------------------------------------

void DevSeqSetAlert::start(DevSeqData* data)
{
    const auto* request = dynamic_cast<const DSDSetAlert*>(data);
    if (!request)
        return;
    m_keys = request->items;
    m_password = request->path;
    nextAmplifier();
}

void DevSeqSetAlert::abort(DevSeqData*)
{
    failAll(kAborted, AlertSetupSeq::kAborted);
}

void DevSeqSetAlert::nextAmplifier()
{
    using namespace AlertSetupSeq;
    m_currentKey.clear();
    if (!haveInterface())
        return;
    while (!m_keys.isEmpty()) {
        const QString key = m_keys.first();
        if (alertFilePath(owner(), key, kSecurityFile, m_deviceFile) && sendFileRead(m_deviceFile)) {
            m_currentKey = key;
            m_index = quint8(owner()->indexOfKey(key));
            setState(kWaitSecurity);
            return;
        }
        postFor(key, kFailed, kAcquireFailed);
    }
    ended();
}

void DevSeqSetAlert::securityRead(DevSeqData* data)
{
    using namespace AlertSetupSeq;
    const AlertVerdict verdict = verifyAlertPassword(data, m_deviceFile, m_password, false);
    if (verdict == AlertVerdict::Match) {
        sendSetupFile();
        return;
    }
    if (verdict == AlertVerdict::Mismatch)
        postFor(m_currentKey, kMismatch, kMismatched);
    else
        postFor(m_currentKey, kFailed, kAcquireFailed);
    nextAmplifier();
}

QString DevSeqSetAlert::localFile(const QStringList& parts) const
{
    const QString folder = projectDataFolder();
    // The device GUID, the amplifier key and the memory id become folder names.
    const QString device = owner() ? owner()->guidString() : QString();
    if (folder.isEmpty() || !isPlainFileName(device) || !isPlainFileName(m_currentKey))
        return QString();
    QString path = folder + QStringLiteral("Devs/") + device + QLatin1Char('/') + m_currentKey;
    for (const QString& part : parts) {
        if (!isPlainFileName(part))
            return QString();
        path += QLatin1Char('/') + part;
    }
    return QDir::toNativeSeparators(numberedProjectPath(path));
}

void DevSeqSetAlert::sendSetupFile()
{
    using namespace AlertSetupSeq;
    if (!haveInterface())
        return;
    const QString local = localFile({QStringLiteral("Alert"), QLatin1String(kSetupFile)});
    QByteArray bytes;
    if (local.isEmpty() || !readLocalBytes(local, bytes) || bytes.isEmpty()
        || !alertFilePath(owner(), m_currentKey, kSetupFile, m_deviceFile)) {
        setupFailed();
        return;
    }
    setState(kWaitSetup);
    if (!sendFileWrite(m_deviceFile, bytes))
        setupFailed();
}

void DevSeqSetAlert::fileWritten(DevSeqData* data)
{
    using namespace AlertSetupSeq;
    const WriteReply reply = writeReplyOf(data);
    if (reply == WriteReply::Bad) {
        failAll(kFailed, kInternalError);
        return;
    }
    const bool awaited = (reply == WriteReply::Setup && state() == kWaitSetup)
                         || (reply == WriteReply::Memory && state() == kWaitMemory);
    if (!awaited)
        return;
    if (!fileTaken(data, m_deviceFile))
        setupFailed();
    else if (reply == WriteReply::Setup)
        sendMemoryFile();
    else
        sendRefresh();
}

bool DevSeqSetAlert::statusMemory(QString& memory) const
{
    using namespace AlertSetupSeq;
    KXAmpInfo amplifier;
    KXStrInfo path(managerPath(m_currentKey));
    if (!eventListGet(TransGuid::Amplifier, path.record(), amplifier.record()))
        return false;
    const QString description = wideToString(amplifier.record()->desc);
    MyMemToAttrs memories;
    if (!readDevDescMemAttrs(description, memories))
        return false;
    memory.clear();
    for (auto it = memories.cbegin(); it != memories.cend(); ++it) {
        if (pathPart(it.value(), kMemoryLabelPart) == kStatusMemory) {
            memory = it.key();
            break;
        }
    }
    return true;
}

void DevSeqSetAlert::sendMemoryFile()
{
    using namespace AlertSetupSeq;
    KXRecordArea mark{};
    std::memcpy(mark.bytes, &kAlertSetupMark, sizeof kAlertSetupMark);
    KXStrInfo path(managerPath(m_currentKey));
    QString memory;
    if (!eventListSet(TransGuid::UnitMark, path.record(), mark.bytes) || projectDataFolder().isEmpty()
        || !statusMemory(memory)) {
        setupFailed();
        return;
    }
    if (memory.isEmpty()) {
        sendRefresh();
        return;
    }
    if (!haveInterface())
        return;
    const QString local = localFile({memory, QLatin1String(kMemoryFile)});
    QByteArray bytes;
    if (local.isEmpty() || !readLocalBytes(local, bytes) || bytes.isEmpty()) {
        setupFailed();
        return;
    }
    m_deviceFile =
        QStringLiteral("g:\\AMP%1\\MEMAPI\\%2").arg(m_index, 2, 10, QLatin1Char('0')).arg(QLatin1String(kMemoryFile));
    setState(kWaitMemory);
    if (!sendFileWrite(m_deviceFile, bytes))
        setupFailed();
}

void DevSeqSetAlert::sendRefresh()
{
    using namespace AlertSetupSeq;
    if (!haveInterface())
        return;
    SeqParams params;
    params.u8(m_index).u16(kAlertSetupKind);
    setState(kWaitRefresh);
    if (!send(DeviceCommand::Cmd0005, kChangeCommand, params))
        setupFailed();
}

void DevSeqSetAlert::refreshed(DevSeqData* data)
{
    using namespace AlertSetupSeq;
    const bool taken = checkReplyPrefix(data, {kU32, kU8, kU16}, 3)
                       && receivedMessage(data)->parameters.at(1)->toUInt8() == m_index
                       && receivedMessage(data)->parameters.at(2)->toUInt16() == kAlertSetupKind;
    if (taken)
        postFor(m_currentKey, kSucceeded, QString());
    else
        postFor(m_currentKey, kFailed, kSendFailed);
    nextAmplifier();
}
