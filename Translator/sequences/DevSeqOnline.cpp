#include "DevSeqOnline.h"
#include "DevSeqOnlineTurns.h"
#include "DevSeqOnlineWire.h"

#include "SequencesLog.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <CreateSceneTable.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <GuidPath.h>
#include <RequestCodes.h>
#include <TranslatorGuids.h>

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kTakeOffline = 1;
constexpr int kMonitorOnly = 2;
constexpr int kSynchronise = 3;
constexpr int kOnlineWithoutTransfer = 4;

constexpr int kLastCheckStep = 11;

const QString kSynchronizing = QStringLiteral("Synchronizing");
const QString kAbortedText = QStringLiteral("Processing was aborted.");

} // namespace

DevSeqOnline::DevSeqOnline(DeviceManager* owner, const GUID& requestGuid) : DevSeqSteps(owner, requestGuid) {}

// Deleted with the whole manager, as when another project is opened or a new
// one made: the working folder may already hold that project, so what the
// journal kept is let go, never written back.
DevSeqOnline::~DevSeqOnline() = default;

void DevSeqOnline::deviceLost()
{
    m_journal.restore();
}

void DevSeqOnline::releaseDevice()
{
    // A device that fell silent may still take in what its connection
    // carries before it closes, and would otherwise stay in its sync mode
    // until its next synchronisation.
    if (m_state != kCheckState && m_state != kToDeviceState && m_state != kFromDeviceState && m_state != kClosingState)
        return;
    m_pending = m_units;
    if (!m_pending.isEmpty())
        sendSyncMode(kNormalMode);
}

int DevSeqOnline::eventOf(int kind, int code) const
{
    return mapEvent(kind, code, {requestCode()}, {7, 4, 13, 14, 15, 12, 24, 11});
}

int DevSeqOnline::requestCode() const
{
    return RequestCode::Online;
}

bool DevSeqOnline::requestText(const DevSeqData* data, QString& text) const
{
    return pathText<DSDOnlineDir>(data, text);
}

const DevSeqOnline::Table& DevSeqOnline::table()
{
    // Every event but the start and an early abort goes to dispatchEvent,
    // which picks the handler by state and step.
    static const Table rows{
        {0, kStartEvent, &DevSeqOnline::start},
        {0, kAbortEvent, &DevSeqOnline::abortBeforeStart},
        {kAnyState, 0, &DevSeqOnline::onEvent<0>},
        {kAnyState, 1, &DevSeqOnline::onEvent<1>},
        {kAnyState, 2, &DevSeqOnline::onEvent<2>},
        {kAnyState, 3, &DevSeqOnline::onEvent<3>},
        {kAnyState, 4, &DevSeqOnline::onEvent<4>},
        {kAnyState, 5, &DevSeqOnline::onEvent<5>},
        {kAnyState, 6, &DevSeqOnline::onEvent<6>},
        {kAnyState, 7, &DevSeqOnline::onEvent<7>},
        {kAnyState, 8, &DevSeqOnline::onEvent<8>},
        {kAnyState, 9, &DevSeqOnline::onEvent<9>},
        {kAnyState, kNoEvent, &DevSeqOnline::onEvent<kNoEvent>},
    };
    return rows;
}

const DevSeqOnline::StepRow* DevSeqOnline::checkStep(int step)
{
    static const StepRow rows[kLastCheckStep] = {
        {&DevSeqOnline::startSyncMode, kSyncModeEvent, &DevSeqOnline::onSyncModeReply},
        {&DevSeqOnline::startGetFileDigests, kFileDigestEvent, &DevSeqOnline::onFileDigestReply},
        {&DevSeqOnline::startGetDeviceLabel, kParameterEvent, &DevSeqOnline::onGetDeviceLabelReply},
        {&DevSeqOnline::startGetDeviceId, kParameterEvent, &DevSeqOnline::onGetDeviceIdReply},
        {&DevSeqOnline::startGetAmpLabels, kParameterEvent, &DevSeqOnline::onGetAmpLabelReply},
        {&DevSeqOnline::startGetCurrentScenes, kFlagEvent, &DevSeqOnline::onGetCurrentSceneReply},
        {&DevSeqOnline::startGetChannelLabels, kParameterEvent, &DevSeqOnline::onGetChannelLabelReply},
        {&DevSeqOnline::startGetWcMaster, kParameterEvent, &DevSeqOnline::onGetWcMasterReply},
        {&DevSeqOnline::startGetWcAutoScan, kParameterEvent, &DevSeqOnline::onGetWcAutoScanReply},
        {&DevSeqOnline::startGetSyncAbortStatus, kFlagEvent, &DevSeqOnline::onGetSyncAbortReply},
        {&DevSeqOnline::checkSyncDirection, 0, nullptr},
    };
    return rowAt(rows, step);
}

QString DevSeqOnline::internalErrorText(int state, int step, int code)
{
    const auto hex = [](int value) {
        return QString::number(value & 0xFF, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    };
    return QStringLiteral("Internal error. (translator 0x80%1%2%3)").arg(hex(state), hex(step), hex(code));
}

quint32 DevSeqOnline::progressPercent(int state, int step)
{
    switch (state) {
    case kCheckState:
        return quint32(step * 100 / 22);
    case kToDeviceState:
        return quint32(50 + step * 50 / 28);
    case kFromDeviceState:
        return quint32(50 + step * 50 / 23);
    default:
        return 100;
    }
}

// ---- start ----------------------------------------------------------------------------------

void DevSeqOnline::start(DevSeqData* data)
{
    QString text;
    if (!requestText(data, text) || !prepare()) {
        close(kFailed, internalError(kStartFailed));
        return;
    }
    const QStringList parts = text.split(QLatin1Char('/'));
    m_failure.clear();
    m_direction = parts.value(0).toInt();
    m_subMode = parts.value(1).toInt();
    m_pending.clear();
    m_onlineStatus = kOnline;
    if (m_direction == kTakeOffline) {
        m_state = kOfflineState;
        takeOffline();
    } else if (m_direction == kMonitorOnly) {
        // Monitoring edits nothing: whatever way was asked, the devices'
        // side comes into the project, and they end monitored.
        m_subMode = kFromDevices;
        m_onlineStatus = kMonitor;
        m_state = kCheckState;
        m_step = 0;
        nextStep();
    } else if (m_direction == kSynchronise && m_subMode == kOnlineWithoutTransfer) {
        finishOnline();
    } else if (m_direction == kSynchronise) {
        m_state = kCheckState;
        m_step = 0;
        nextStep();
    } else {
        // Nothing was sent yet; without a result the caller would wait
        // for ever.
        postResult(kFailed, internalError(kStartFailed), 100);
    }
}

bool DevSeqOnline::prepare()
{
    if (!prepareDocument())
        return false;
    m_units = owner()->unitKeys();
    return !m_units.isEmpty();
}

bool DevSeqOnline::prepareDocument()
{
    IKXClientServices* services = getClientServices();
    if (!owner() || !owner()->deviceInterface() || !getEventList() || !services)
        return false;
    KXStrInfo folder;
    KXStrInfo none(QString{});
    if (FAILED(services->Get(&TransGuid::DataFolder, none.record(), int(sizeof(tagKXSTR)), folder.record())))
        return false;
    const QString text = wideToString(folder.record()->str);
    if (text.isEmpty())
        return false;
    m_devicesFolder = text + QStringLiteral("Devs");
    m_indexFolders.clear();
    m_unitStatuses.clear();
    m_journal.setSpoolFolder(QFileInfo(QDir::cleanPath(text)).path());
    return true;
}

void DevSeqOnline::abortBeforeStart(DevSeqData*)
{
    postResult(kAborted, kAbortedText, 100);
}

// ---- events and the step drivers ------------------------------------------------------------

void DevSeqOnline::dispatchEvent(int event, DevSeqData* data)
{
    m_indexFolders.clear();
    m_unitStatuses.clear();
    // Its own continuation comes under a reply code but is no reply: in no
    // state may it count as a device's answer.
    if (const auto* turn = dynamic_cast<const DSDOnlineTurn*>(data)) {
        takeTurn(turn->ticket);
        return;
    }
    // A reply to the current step waits for the main thread's turn, and
    // behind the replies held before it, so that they run in their order.
    const StepRow* row = m_state >= kCheckState && m_state <= kFromDeviceState ? currentStep() : nullptr;
    const bool stepReply = row && row->replyEvent != 0 && row->replyEvent == event && event != kAbortEvent;
    if (stepReply && (!m_heldReplies.empty() || !checkTurns().mayRun()) && holdReply(event, data))
        return;
    takeEvent(event, data);
}

void DevSeqOnline::takeEvent(int event, DevSeqData* data)
{
    if (m_state == kClosingState) {
        // While the units are put back into normal mode every event counts
        // as their answer, so an abort here ends the sequence as a refusal.
        if (m_step == 1)
            onFinalNormalModeReply(data);
        return;
    }
    if (m_state < kCheckState || m_state > kFromDeviceState)
        return;
    if (event == kAbortEvent) {
        close(kAborted, QString());
        return;
    }
    const StepRow* row = currentStep();
    if (row && row->replyEvent != 0 && row->replyEvent == event)
        (this->*row->reply)(data);
}

void DevSeqOnline::nextStep()
{
    switch (m_state) {
    case kCheckState:
        nextCheckStep();
        break;
    case kToDeviceState:
    case kFromDeviceState:
        nextTransferStep(lastTransferStep(m_state));
        break;
    case kClosingState:
        nextClosingStep();
        break;
    default:
        break;
    }
}

void DevSeqOnline::nextCheckStep()
{
    ++m_step;
    const StepRow* row = currentStep();
    if (!row) {
        close(kFailed, internalError(kBadStep));
        return;
    }
    postResult(kInProgress, kSynchronizing, stepPercent(m_state, m_step));
    (this->*row->work)();
}

void DevSeqOnline::nextTransferStep(int lastStep)
{
    ++m_step;
    if (m_step == lastStep + 1) {
        finishTransfer();
        return;
    }
    if (m_step < 1 || m_step > lastStep) {
        close(kFailed, internalError(kBadStep));
        return;
    }
    const StepRow* row = currentStep();
    if (!row) {
        close(kFailed, internalError(kBadStep));
        return;
    }
    postResult(kInProgress, kSynchronizing, stepPercent(m_state, m_step));
    (this->*row->work)();
}

int DevSeqOnline::lastTransferStep(int state) const
{
    return state == kToDeviceState ? kLastToDeviceStep : kLastFromDeviceStep;
}

quint32 DevSeqOnline::stepPercent(int state, int step) const
{
    return progressPercent(state, step);
}

void DevSeqOnline::finishTransfer()
{
    finishOnline();
}

void DevSeqOnline::nextClosingStep()
{
    ++m_step;
    if (m_step == 1) {
        // A closing command that cannot be sent ends with the stored result:
        // closing again from here would never end.
        m_pending = m_units;
        if (m_pending.isEmpty() || !sendSyncMode(kNormalMode))
            postResult(m_closingResult, m_closingMessage, 100);
    } else if (m_step == 2) {
        postResult(m_closingResult, m_closingMessage, 100);
    } else {
        postResult(kFailed, internalError(kBadStep), 100);
    }
}

// ---- progress, result and completion --------------------------------------------------------

void DevSeqOnline::postResult(quint32 result, const QString& message, quint32 percent)
{
    if (requestGuid() == CommandGuid::Restoration) {
        // A restoration from the devices reports each device once, under its
        // own GUID at the device's own path, and no progress.
        if (result != kInProgress)
            notifyResult(CommandGuid::Restoration, managerPath(QLatin1String(kxNullGuidText)), result, message,
                         CommandGuid::Restoration, 100);
    } else {
        const QString text = result == kInProgress ? kSynchronizing : message;
        notifyResult(TransGuid::Result, managerPath(), result, text, CommandGuid::GoOnline, percent);
    }
    if (result != kInProgress)
        m_state = 0;
}

void DevSeqOnline::close(quint32 result, const QString& message)
{
    m_journal.restore();
    // A step waiting for its turn is no longer wanted.
    *m_turnTicket = 0;
    m_heldReplies.clear();
    m_checkWaits = false;
    m_closingResult = result;
    m_closingMessage = message.isEmpty() ? kAbortedText : message;
    m_state = kClosingState;
    m_step = 0;
    nextStep();
}

QString DevSeqOnline::internalError(int code) const
{
    return internalErrorText(m_state, m_step, code);
}

void DevSeqOnline::fail(int code)
{
    close(kFailed, m_failure.isEmpty() ? internalError(code) : m_failure);
}

bool DevSeqOnline::keepFile(const QString& path) const
{
    if (m_journal.keepFile(path))
        return true;
    return cannotKeep(path);
}

bool DevSeqOnline::keepFileToRemove(const QString& path, bool& exists) const
{
    if (m_journal.keepFileToRemove(path, exists))
        return true;
    return cannotKeep(path);
}

bool DevSeqOnline::cannotKeep(const QString& path) const
{
    m_failure = QStringLiteral("The project file \"%1\" could not be read.").arg(QDir::toNativeSeparators(path));
    return false;
}

bool DevSeqOnline::prepareLocalWrite(const QString& path) const
{
    // The folder is kept first, so that putting back removes the file
    // before it tries the folder.
    return makeLocalFolder(QFileInfo(path).path()) && keepFile(path);
}

bool DevSeqOnline::writeLocalFile(const QString& path, const QByteArray& bytes, bool scrambled) const
{
    const auto write = [&] {
        return scrambled ? OnlineWire::writeScrambledLocalFile(path, bytes) : OnlineWire::writeLocalBuffer(path, bytes);
    };
    if (!prepareLocalWrite(path))
        return false;
    if (write())
        return true;
    // The journal takes the folders it has seen to stay: one removed since
    // (with its unit, say) is looked at and made again.
    m_journal.forgetFolders();
    return prepareLocalWrite(path) && write();
}

bool DevSeqOnline::makeLocalFolder(const QString& folder) const
{
    if (m_journal.makeFolder(folder))
        return true;
    m_failure = QStringLiteral("The project folder \"%1\" could not be made.").arg(QDir::toNativeSeparators(folder));
    return false;
}

void DevSeqOnline::unitsWithStatus(quint32 status, QStringList& list) const
{
    for (const QString& key : m_units) {
        auto known = m_unitStatuses.constFind(key);
        if (known == m_unitStatuses.cend())
            known = m_unitStatuses.insert(key, owner()->devStatus(key));
        if (*known == status)
            list.append(key);
    }
}

void DevSeqOnline::setUnitStatus(const QString& key, quint32 status)
{
    m_unitStatuses.clear();
    owner()->notifyDevStatus(key, status);
}

void DevSeqOnline::finishOnline()
{
    m_journal.commit();
    QStringList keys;
    unitsWithStatus(kOffline, keys);
    for (const QString& key : keys)
        setUnitStatus(key, m_onlineStatus);
    postResult(kSucceeded, QString(), 100);
}

void DevSeqOnline::takeOffline()
{
    QStringList keys;
    unitsWithStatus(kOnline, keys);
    unitsWithStatus(kMonitor, keys);
    for (const QString& key : keys)
        setUnitStatus(key, kOffline);
    postResult(kSucceeded, QString(), 100);
}

// ---- sync mode ------------------------------------------------------------------------------

quint8 DevSeqOnline::indexOf(const QString& key) const
{
    return quint8(owner()->indexOfKey(key));
}

void DevSeqOnline::setSyncMode(quint8 mode)
{
    m_pending = m_units;
    if (m_pending.isEmpty() || !sendSyncMode(mode))
        failStart();
}

bool DevSeqOnline::sendSyncMode(quint8 mode)
{
    m_current.clear();
    return sendPendingLists(DeviceCommand::Cmd0004, kChangeCommand,
                            [this, mode](const QString& key, SeqParams& params) {
                                params.u8(indexOf(key)).u8(mode);
                                return params.ok();
                            });
}

bool DevSeqOnline::takeSyncModeReply(DevSeqData* data, quint8 mode)
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->timedOut || message->parameters.count() < 3)
        return false;
    const ParameterDatas& p = message->parameters;
    if (!p.at(0) || !p.at(1) || !p.at(2) || (p.at(0)->toUInt32() & 0x80000000u))
        return false;
    m_current = owner()->keyOfIndex(p.at(1)->toUInt8());
    if (!m_pending.contains(m_current) || p.at(2)->toUInt8() != mode)
        return false;
    m_pending.removeAll(m_current);
    return true;
}

void DevSeqOnline::onSyncModeReply(DevSeqData* data)
{
    if (!takeSyncModeReply(data, kSyncMode))
        failReply();
    else if (m_pending.isEmpty())
        nextStep();
}

void DevSeqOnline::onFinalNormalModeReply(DevSeqData* data)
{
    if (!takeSyncModeReply(data, kNormalMode))
        postResult(kFailed, QString(), 100);
    else if (m_pending.isEmpty())
        nextStep();
}
