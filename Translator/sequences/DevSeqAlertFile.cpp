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
#include <KXRecords.h>
#include <SafeXml.h>
#include <ScopedBuffer.h>
#include <ScrambledFile.h>
#include <TranslatorGuids.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>

namespace {

constexpr int kFileWriteReply = 14;
constexpr int kWaitingRead = 1;
constexpr int kWaitingWrite = 2;
constexpr quint32 kRefusal = 0x80000000;

const QString kAcquireFailed = QStringLiteral("Failed to acquire Alert Setup password currently set to device.");
const QString kMismatched = QStringLiteral("Entered and set passwords are mismatched.");
const QString kSetupFailed = QStringLiteral("Faild");

const char kSecurityFile[] = "ALRT_SECURITY.DAT";
const char kSetupFile[] = "ALRT_SETUP.DAT";

bool passwordsMatch(const QString& entered, const QString& stored)
{
    return (entered.isEmpty() && stored.isEmpty()) || entered == stored;
}

// A read reply of exactly status, path and contents, for filePath.
bool fileContents(const DevSeqData* data, const QString& filePath, QByteArray& contents)
{
    if (!checkStatusReply(data, {DevSeqBase::kU32, DevSeqBase::kBlock, DevSeqBase::kBlock}))
        return false;
    const ParameterDatas& p = receivedMessage(data)->parameters;
    if (p.at(1)->toString() != filePath)
        return false;
    contents = blockBytes(*p.at(2));
    return true;
}

} // namespace

bool alertFilePath(const DeviceManager* owner, const QString& key, const char* file, QString& path)
{
    const int index = owner ? owner->indexOfKey(key) : -1;
    if (index < 0 || index > 0xFF)
        return false;
    path = QStringLiteral("g:\\AMP%1\\ALERT\\%2").arg(index, 2, 10, QLatin1Char('0')).arg(QLatin1String(file));
    return true;
}

AlertVerdict verifyAlertPassword(const DevSeqData* data, const QString& filePath, const QString& entered, bool exact)
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->timedOut)
        return AlertVerdict::Failed;
    const ParameterDatas& p = message->parameters;
    if (p.count() < (exact ? 1 : 3) || !p.at(0) || p.at(0)->type() != DevSeqBase::kU32)
        return AlertVerdict::Failed;
    const quint32 status = p.at(0)->toUInt32();
    if (status & kRefusal) {
        if (status != DevSeqBase::kNoSuchFile)
            return AlertVerdict::Failed;
        return entered.isEmpty() ? AlertVerdict::Match : AlertVerdict::Mismatch;
    }
    const bool shaped = exact ? checkStatusReply(data, {DevSeqBase::kU32, DevSeqBase::kBlock, DevSeqBase::kBlock})
                              : checkReplyPrefix(data, {DevSeqBase::kU32, DevSeqBase::kBlock, DevSeqBase::kBlock}, 3);
    if (!shaped || p.at(1)->toString() != filePath)
        return AlertVerdict::Failed;
    QString stored;
    if (!unpackAlertSecurity(blockBytes(*p.at(2)), stored))
        return AlertVerdict::Failed;
    return passwordsMatch(entered, stored) ? AlertVerdict::Match : AlertVerdict::Mismatch;
}

bool packAlertSecurity(const QString& password, QByteArray& packed)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("AlertSecurity"));
    QDomElement entry = document.createElement(QStringLiteral("Password"));
    entry.setAttribute(QStringLiteral("Pass"), password);
    root.appendChild(entry);
    document.appendChild(root);
    const QString text = document.toString(-1);

    ScopedBuffer scrambler;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    if (!scrambler.scrambleText(text, &bytes, &length))
        return false;
    QString again;
    if (!unscrambleText(bytes, length, again) || again != text)
        return false;
    packed = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length));
    return true;
}

bool unpackAlertSecurity(const QByteArray& packed, QString& password)
{
    QString text;
    if (!unscrambleText(packed.constData(), DWORD(packed.size()), text))
        return false;
    QDomDocument document;
    if (!setXmlContent(document, text))
        return false;
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("AlertSecurity"))
        return false;
    password = root.firstChildElement(QStringLiteral("Password")).attribute(QStringLiteral("Pass"));
    return true;
}

// ---- one file read -----------------------------------------------------------------------

template <class Self>
int DevSeqAlertRead<Self>::eventOf(int kind, int code)
{
    return DevSeqBase::mapEvent(kind, code, {Self::kRequestCode}, {DevSeqBase::kFileReadReply});
}

template <class Self>
const typename DevSeqAlertRead<Self>::Table& DevSeqAlertRead<Self>::table()
{
    static const Table rows{
        {0, DevSeqBase::kStartEvent, &Self::start},
        {kWaitingRead, DevSeqBase::kFirstReplyEvent, &Self::replied},
    };
    return rows;
}

template <class Self>
bool DevSeqAlertRead<Self>::sendRead(const QString& key, const char* file)
{
    if (this->owner())
        m_index = quint8(this->owner()->indexOfKey(key));
    return alertFilePath(this->owner(), key, file, m_filePath) && this->sendFileRead(m_filePath);
}

template class DevSeqAlertRead<DevSeqCheckAlert>;
template class DevSeqAlertRead<DevSeqGetAlert>;

// ---- check ----------------------------------------------------------------------------------

DevSeqCheckAlert::DevSeqCheckAlert(DeviceManager* owner, const GUID& requestGuid) : DevSeqAlertRead(owner, requestGuid)
{
}

DevSeqCheckAlert::~DevSeqCheckAlert() = default;

QString DevSeqCheckAlert::resultPath() const
{
    return managerPath(owner() ? owner()->keyOfIndex(m_index) : QString());
}

GUID DevSeqCheckAlert::resultGuid() const
{
    return CommandGuid::CheckAlert;
}

void DevSeqCheckAlert::start(DevSeqData* data)
{
    const auto* request = dynamic_cast<const DSDChkAlert*>(data);
    if (!request)
        return;
    m_password = request->text;
    if (sendRead(request->name, kSecurityFile))
        setState(kWaitingRead);
    else
        finish(kFailed, kAcquireFailed);
}

void DevSeqCheckAlert::replied(DevSeqData* data)
{
    if (!receivedMessage(data)) {
        setState(0);
        return;
    }
    switch (verifyAlertPassword(data, m_filePath, m_password, true)) {
    case AlertVerdict::Match:
        finish(kSucceeded);
        break;
    case AlertVerdict::Mismatch:
        finish(kFailed, kMismatched);
        break;
    case AlertVerdict::Failed:
        finish(kFailed, kAcquireFailed);
        break;
    }
}

// ---- alert setup copy ---------------------------------------------------------------------

DevSeqGetAlert::DevSeqGetAlert(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqAlertRead(owner, requestGuid), m_deviceKey(QLatin1String(kxNullGuidText))
{
}

DevSeqGetAlert::~DevSeqGetAlert() = default;

QString DevSeqGetAlert::resultPath() const
{
    return managerPath(m_deviceKey);
}

GUID DevSeqGetAlert::resultGuid() const
{
    return CommandGuid::GetAlert;
}

void DevSeqGetAlert::start(DevSeqData* data)
{
    const auto* request = dynamic_cast<const DSDGetAlert*>(data);
    if (!request || request->name.isEmpty())
        return;
    m_deviceKey = request->name;
    if (sendRead(m_deviceKey, kSetupFile))
        setState(kWaitingRead);
    else
        finish(kFailed, kSetupFailed);
}

void DevSeqGetAlert::replied(DevSeqData* data)
{
    if (!receivedMessage(data)) {
        setState(0);
        return;
    }
    if (store(data))
        finish(kSucceeded);
    else
        finish(kFailed, kSetupFailed);
}

bool DevSeqGetAlert::store(DevSeqData* data) const
{
    QByteArray contents;
    if (!fileContents(data, m_filePath, contents))
        return false;
    const QString setupFolder = projectDataFolder();
    // The manager's GUID and the unit key become folder names.
    const QString manager = owner() ? owner()->guidString() : QString();
    if (setupFolder.isEmpty() || !isPlainFileName(manager) || !isPlainFileName(m_deviceKey)) {
        qCWarning(lcSequences) << "Alert setup of" << manager << m_deviceKey << "not stored: no usable folder";
        return false;
    }
    const QString named =
        setupFolder + QStringLiteral("/Devs/") + manager + QLatin1Char('/') + m_deviceKey + QStringLiteral("/Alert");
    const QString numbered = numberedProjectPath(named);
    if (!makeDirPath(numbered))
        return false;
    // A new file in place of the old one, which may be a second name of the
    // saved project's file.
    return replaceFileContent(QDir::toNativeSeparators(numbered + QStringLiteral("/ALRT_SETUP.DAT")), contents);
}

// ---- password change ----------------------------------------------------------------------

DevSeqSetAlertPassword::DevSeqSetAlertPassword(DeviceManager* owner, const GUID& requestGuid)
    : DevSeqSteps(owner, requestGuid)
{
}

DevSeqSetAlertPassword::~DevSeqSetAlertPassword() = default;

int DevSeqSetAlertPassword::eventOf(int kind, int code)
{
    return mapEvent(kind, code, {kRequestCode}, {kFileReadReply, kFileWriteReply});
}

const DevSeqSetAlertPassword::Table& DevSeqSetAlertPassword::table()
{
    static const Table rows{
        {0, kStartEvent, &DevSeqSetAlertPassword::start},
        {kAnyState, kAbortEvent, &DevSeqSetAlertPassword::abort},
        {kWaitingRead, kFirstReplyEvent, &DevSeqSetAlertPassword::fileRead},
        {kWaitingWrite, kFirstReplyEvent + 1, &DevSeqSetAlertPassword::fileWritten},
    };
    return rows;
}

void DevSeqSetAlertPassword::postFor(const QString& key, quint32 code, const QString& message)
{
    notifyResult(TransGuid::Result, managerPath(key), code, message, CommandGuid::SetAlertPassword);
    m_pending.removeAll(key);
}

void DevSeqSetAlertPassword::failAll(quint32 code, const QString& message)
{
    while (!m_pending.isEmpty())
        postFor(m_pending.first(), code, message);
    setState(0);
}

void DevSeqSetAlertPassword::start(DevSeqData* data)
{
    const auto* request = dynamic_cast<const DSDSetAlertPassword*>(data);
    if (!request)
        return;
    m_pending = request->items;
    m_password = request->currentPassword;
    if (!packAlertSecurity(request->newPassword, m_packed)) {
        failAll(kFailed, kAcquireFailed);
        return;
    }
    nextDevice();
}

void DevSeqSetAlertPassword::abort(DevSeqData*)
{
    failAll(kAborted, QString());
}

void DevSeqSetAlertPassword::nextDevice()
{
    if (!owner() || !owner()->deviceInterface()) {
        failAll(kFailed, kAcquireFailed);
        return;
    }
    m_currentKey.clear();
    QStringList unreachable;
    for (const QString& key : std::as_const(m_pending)) {
        if (alertFilePath(owner(), key, kSecurityFile, m_filePath) && sendFileRead(m_filePath)) {
            m_currentKey = key;
            break;
        }
        unreachable.append(key);
    }
    for (const QString& key : std::as_const(unreachable))
        postFor(key, kFailed, kAcquireFailed);
    setState(m_currentKey.isEmpty() ? 0 : kWaitingRead);
}

void DevSeqSetAlertPassword::fileRead(DevSeqData* data)
{
    switch (verifyAlertPassword(data, m_filePath, m_password, false)) {
    case AlertVerdict::Match: {
        if (sendFileWrite(m_filePath, m_packed)) {
            setState(kWaitingWrite);
            return;
        }
        postFor(m_currentKey, kFailed, kAcquireFailed);
        break;
    }
    case AlertVerdict::Mismatch:
        postFor(m_currentKey, kMismatch, kMismatched);
        break;
    case AlertVerdict::Failed:
        postFor(m_currentKey, kFailed, kAcquireFailed);
        break;
    }
    nextDevice();
}

void DevSeqSetAlertPassword::fileWritten(DevSeqData* data)
{
    const bool written = checkReplyPrefix(data, {kU32}, 3) && receivedMessage(data)->parameters.at(1)
                         && receivedMessage(data)->parameters.at(1)->toString() == m_filePath;
    if (written)
        postFor(m_currentKey, kSucceeded, QString());
    else
        postFor(m_currentKey, kFailed, kAcquireFailed);
    nextDevice();
}
