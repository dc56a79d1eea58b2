#include "DeviceManagerSequence.h"

#include "DevSeq.h"
#include "DevSeqFactory.h"
#include "DeviceManager.h"
#include "ManagerLog.h"
#include "ManagerRequests.h"
#include "RequestCodes.h"

#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>

#include <array>
#include <new>
#include <vector>

namespace {

constexpr int kAbortEvent = 56;
constexpr int kTickEvent = 57;
constexpr int kReplyEvent = 58;
constexpr int kCalibrationEvent = MessageCode::eventOf(MessageCode::Calibration);
constexpr int kParameterEvent = RequestCode::Parameter;
constexpr int kNoConnection = 4;

const char kInternalError[] = "Internal error.";

// A parameter change that goes out at once rather than waiting for the tick.
bool isImmediateChange(const DMSEventData& ev)
{
    const auto* prm = dynamic_cast<const DSDPrm*>(ev.data.get());
    return prm && prm->isImmediate();
}

} // namespace

struct DeviceManagerSequence::Row {
    Action idle = Action::Ignore;   // state 0
    int openMode = 0;               // mode of QueueOpen in state 0
    Action online = Action::Ignore; // state 1
    Action busy = Action::Ignore;   // states 3, 4 and 5
    int queueMode = 0;              // mode of Queue in the busy states
};

// The event table: one row per event number. The special events (13 held
// changes, 56 abort, 57 tick, 58 reply) have handlers of their own and their
// rows only give the forms of an immediate parameter change.
const DeviceManagerSequence::Row& DeviceManagerSequence::row(int event)
{
    static const std::array<Row, DevSeqFactory::kEventCount> rows = [] {
        std::array<Row, DevSeqFactory::kEventCount> t{};
        const Row ordinary{Action::QueueOpen, 2, Action::Start, Action::Queue, 2};
        const auto modes = [&](int open, int queue) {
            return Row{Action::QueueOpen, open, Action::Start, Action::Queue, queue};
        };
        const Row withoutConnection{Action::Start, kNoConnection, Action::Start, Action::Queue, kNoConnection};
        for (int e = 1; e <= 55; ++e)
            t[size_t(e)] = ordinary;
        t[3] = modes(1, 1);
        t[14] = Row{};
        t[16] = t[17] = t[18] = withoutConnection;
        t[24] = t[26] = modes(0, 2);
        t[25] = t[47] = modes(3, 3);
        t[30] = modes(1, 1);
        t[52] = t[54] = modes(1, 2);
        t[59] = modes(1, 1);
        t[60] = modes(kNoConnection, kNoConnection);
        t[61] = t[62] = withoutConnection;
        for (int e = 63; e <= 66; ++e)
            t[size_t(e)] = modes(kNoConnection, kNoConnection);
        return t;
    }();
    return rows[size_t(event)];
}

ReqSeqData::ReqSeqData(std::unique_ptr<DevSeq> sequence, std::unique_ptr<DMSEventData> event, int mode)
    : seq(std::move(sequence)), event(std::move(event)), mode(mode)
{
}

ReqSeqData::~ReqSeqData() = default;

DeviceManagerSequence::DeviceManagerSequence(DeviceManager* owner) : m_owner(owner), m_connect(owner) {}

DeviceManagerSequence::~DeviceManagerSequence()
{
    {
        QMutexLocker lock(&m_eventMutex);
        m_events.clear();
        m_eventCount.store(0);
    }
    {
        QMutexLocker lock(&m_requestMutex);
        while (!m_requests.empty())
            m_requests.pop_back();
    }
    m_held.clear();
    m_current.reset();
}

void DeviceManagerSequence::dropAll(bool deviceWentAway)
{
    std::vector<std::unique_ptr<DevSeq>> dropped;
    if (m_current)
        dropped.push_back(std::move(m_current));
    while (std::unique_ptr<ReqSeqData> request = takeRequest())
        dropped.push_back(std::move(request->seq));
    // A request posted before the removal but not yet taken in has no
    // sequence yet: it gets one only to fail through the same path.
    while (std::unique_ptr<DMSEventData> ev = takeEvent()) {
        const int event = eventNumber(ev->kind, ev->code);
        if (ev->kind != 0 || event < 1 || event > 55 || (event == kParameterEvent && !isImmediateChange(*ev)))
            continue;
        if (std::unique_ptr<DevSeq> seq = DevSeqFactory::make(event, m_owner, ev->requestGuid))
            dropped.push_back(std::move(seq));
    }
    m_held.clear();
    m_state = State::Idle;
    for (std::unique_ptr<DevSeq>& seq : dropped) {
        if (seq)
            seq->drop(deviceWentAway);
        seq.reset();
    }
}

int DeviceManagerSequence::eventNumber(int kind, int code)
{
    if (kind == 0) {
        if (code == 0)
            return kAbortEvent;
        if (code >= 1 && code <= 55)
            return code;
        return code == 56 ? kTickEvent : 0;
    }
    if (kind == 1) {
        if (code >= 0 && code <= 25)
            return kReplyEvent;
        if (code >= 26 && code <= 33)
            return MessageCode::eventOf(code);
    }
    return 0;
}

bool DeviceManagerSequence::post(int kind, int code, std::unique_ptr<DevSeqData> data, const GUID& requestGuid)
{
    std::unique_ptr<DMSEventData> event(new (std::nothrow) DMSEventData(requestGuid, kind, code, std::move(data)));
    if (!event)
        return false;
    QMutexLocker lock(&m_eventMutex);
    m_events.push_back(std::move(event));
    m_eventCount.fetch_add(1, std::memory_order_release);
    return true;
}

std::unique_ptr<DMSEventData> DeviceManagerSequence::takeEvent()
{
    if (m_eventCount.load(std::memory_order_acquire) == 0)
        return nullptr;
    QMutexLocker lock(&m_eventMutex);
    if (m_events.empty())
        return nullptr;
    std::unique_ptr<DMSEventData> event = std::move(m_events.front());
    m_events.pop_front();
    m_eventCount.fetch_sub(1, std::memory_order_release);
    return event;
}

int DeviceManagerSequence::eventCount() const
{
    return m_eventCount.load(std::memory_order_acquire);
}

void DeviceManagerSequence::run()
{
    while (std::unique_ptr<DMSEventData> event = takeEvent())
        handle(std::move(event));
}

// ---- the request queue ----------------------------------------------------------

bool DeviceManagerSequence::queueRequest(std::unique_ptr<DevSeq> seq, std::unique_ptr<DMSEventData> ev, int mode)
{
    std::unique_ptr<ReqSeqData> request(new (std::nothrow) ReqSeqData(std::move(seq), std::move(ev), mode));
    if (!request)
        return false;
    QMutexLocker lock(&m_requestMutex);
    m_requests.push_back(std::move(request));
    return true;
}

std::unique_ptr<ReqSeqData> DeviceManagerSequence::takeRequest()
{
    QMutexLocker lock(&m_requestMutex);
    if (m_requests.empty())
        return nullptr;
    std::unique_ptr<ReqSeqData> request = std::move(m_requests.front());
    m_requests.pop_front();
    return request;
}

std::unique_ptr<ReqSeqData> DeviceManagerSequence::takeRequestByGuid(const QString& guid)
{
    QMutexLocker lock(&m_requestMutex);
    for (auto it = m_requests.begin(); it != m_requests.end(); ++it) {
        if ((*it)->seq && (*it)->seq->requestGuidString() == guid) {
            std::unique_ptr<ReqSeqData> request = std::move(*it);
            m_requests.erase(it);
            return request;
        }
    }
    return nullptr;
}

int DeviceManagerSequence::requestCount() const
{
    QMutexLocker lock(&m_requestMutex);
    return int(m_requests.size());
}

int DeviceManagerSequence::firstRequestMode() const
{
    QMutexLocker lock(&m_requestMutex);
    return m_requests.empty() ? 5 : m_requests.front()->mode;
}

// ---- events ----------------------------------------------------------------------

void DeviceManagerSequence::handle(std::unique_ptr<DMSEventData> ev)
{
    const int event = eventNumber(ev->kind, ev->code);
    switch (event) {
    case 0:
        return;
    case kParameterEvent:
        hold(ev);
        return;
    case kAbortEvent:
        abort(*ev);
        return;
    case kTickEvent:
        sendHeld(*ev);
        return;
    case kReplyEvent:
        reply(*ev);
        return;
    case kCalibrationEvent:
        if (m_state == State::Online)
            adjustCalibration(*ev);
        break;
    default:
        break;
    }
    byRow(event, ev);
}

void DeviceManagerSequence::byRow(int event, std::unique_ptr<DMSEventData>& ev)
{
    const Row& r = row(event);
    if (m_state == State::Idle)
        act(r.idle, event, r.openMode, ev);
    else if (m_state == State::Online)
        act(r.online, event, r.queueMode, ev);
    else
        act(r.busy, event, r.queueMode, ev);
}

void DeviceManagerSequence::act(Action action, int event, int mode, std::unique_ptr<DMSEventData>& ev)
{
    if (action == Action::Ignore)
        return;
    // A request that needs no connection runs at once from idle: queued, it
    // would wait for a device reply that nothing has asked for.
    if (action == Action::QueueOpen && mode == kNoConnection)
        action = Action::Start;
    std::unique_ptr<DevSeq> seq = DevSeqFactory::make(event, m_owner, ev->requestGuid);
    if (!seq) {
        qCWarning(lcManager) << "no sequence for event" << event << "- request dropped";
        return;
    }
    switch (action) {
    case Action::Start:
        m_current = std::move(seq);
        startCurrent(*ev);
        break;
    case Action::QueueOpen:
        if (queueRequest(std::move(seq), std::move(ev), mode))
            openConnection(mode);
        break;
    case Action::Queue:
        queueRequest(std::move(seq), std::move(ev), mode);
        break;
    case Action::Ignore:
        break;
    }
}

void DeviceManagerSequence::hold(std::unique_ptr<DMSEventData>& ev)
{
    const auto* prm = dynamic_cast<const DSDPrm*>(ev->data.get());
    if (!prm)
        return;
    if (isImmediateChange(*ev)) {
        // A change of the parameter held for the tick is older than this
        // one: sent after it, it would put the parameter back.
        m_held.erase(prm->path);
        byRow(kParameterEvent, ev);
        return;
    }
    m_held[prm->path] = std::move(ev);
}

void DeviceManagerSequence::sendHeld(const DMSEventData& tick)
{
    if (DeviceInterface* device = m_owner ? m_owner->deviceInterface() : nullptr)
        device->checkTimeouts();
    int queued = 0;
    for (auto& [path, held] : m_held) {
        std::unique_ptr<DevSeq> seq = DevSeqFactory::make(kParameterEvent, m_owner, tick.requestGuid);
        if (seq && queueRequest(std::move(seq), std::move(held), 2))
            ++queued;
    }
    m_held.clear();
    if (m_state == State::Idle && queued > 0) {
        openConnection(2);
    } else if (m_state == State::Online) {
        startNextRequest();
    }
}

void DeviceManagerSequence::adjustCalibration(DMSEventData& ev)
{
    auto* message = dynamic_cast<DSDReceiveMsg*>(ev.data.get());
    if (!message || message->parameters.count() < 3)
        return;
    ParameterData* value = message->parameters.at(1);
    ParameterData* latched = message->parameters.at(2);
    if (!value || !latched)
        return;
    if (latched->toUInt32() == 1)
        m_latch = value->toUInt8();
    value->setUInt8(m_latch);
}

bool DeviceManagerSequence::abortQueued(const QString& guid, const DMSEventData& ev)
{
    std::unique_ptr<ReqSeqData> request = takeRequestByGuid(guid);
    if (!request)
        return false;
    request->seq->handle(ev.kind, ev.code, ev.data.get());
    return true;
}

void DeviceManagerSequence::abort(const DMSEventData& ev)
{
    const auto* abort = dynamic_cast<const DSDAbort*>(ev.data.get());
    if (!abort)
        return;
    const QString guid = abort->requestGuid;
    switch (m_state) {
    case State::Opening:
        abortQueued(guid, ev);
        closeOrContinue();
        break;
    case State::Running:
        if (m_current && m_current->requestGuidString() == guid) {
            if (m_current->handle(ev.kind, ev.code, ev.data.get()) != 0)
                return;
            m_current.reset();
            if (m_owner && DeviceManager::isConnectedStatus(m_owner->mainStatus()))
                startNextRequest();
            else
                closeOrContinue();
        } else {
            abortQueued(guid, ev);
        }
        break;
    case State::Closing:
        abortQueued(guid, ev);
        break;
    default:
        break;
    }
}

void DeviceManagerSequence::reply(const DMSEventData& ev)
{
    switch (m_state) {
    case State::Opening: {
        const DevSeqConnect::State connectState = m_connect.receive(ev);
        if (connectState == DevSeqConnect::State::Idle) {
            openingFailed();
        } else if (DevSeqConnect::isOpenState(connectState)) {
            std::unique_ptr<ReqSeqData> request = takeRequest();
            if (!request) {
                afterSequence();
                return;
            }
            m_current = std::move(request->seq);
            startCurrent(*request->event);
        }
        break;
    }
    case State::Running:
        if (m_current)
            startCurrent(ev);
        break;
    case State::Closing:
        if (m_connect.receive(ev) == DevSeqConnect::State::Idle)
            startNextUnconnected();
        break;
    default:
        break;
    }
}

void DeviceManagerSequence::openConnection(int code)
{
    m_state = State::Opening;
    // An opening whose first command cannot even be sent fails at once: no
    // reply will ever come to fail it.
    if (m_connect.postRequest(code) == DevSeqConnect::State::Idle)
        openingFailed();
}

void DeviceManagerSequence::openingFailed()
{
    if (std::unique_ptr<ReqSeqData> request = takeRequest()) {
        const int reason = m_connect.failureReason();
        QString message = m_connect.failureMessage();
        if (message.isEmpty())
            message = QLatin1String(reason == 1 || reason == 2 ? kDeviceNotFoundText : kInternalError);
        request->seq->reportResult(reason, message);
    }
    startNextUnconnected();
}

// ---- running --------------------------------------------------------------------

void DeviceManagerSequence::startCurrent(const DMSEventData& ev)
{
    if (m_current->handle(ev.kind, ev.code, ev.data.get()) != 0) {
        m_state = State::Running;
        return;
    }
    m_current.reset();
    afterSequence();
}

void DeviceManagerSequence::afterSequence()
{
    if (m_owner && DeviceManager::isConnectedStatus(m_owner->mainStatus()))
        startNextRequest();
    else
        closeOrContinue();
}

void DeviceManagerSequence::closeOrContinue()
{
    if (m_connect.poll() == DevSeqConnect::State::Idle)
        startNextUnconnected();
    else
        m_state = State::Closing;
}

bool DeviceManagerSequence::runFirstRequest()
{
    std::unique_ptr<ReqSeqData> request = takeRequest();
    if (!request)
        return false;
    m_current = std::move(request->seq);
    if (m_current->handle(request->event->kind, request->event->code, request->event->data.get()) != 0) {
        m_state = State::Running;
        return true;
    }
    m_current.reset();
    return false;
}

void DeviceManagerSequence::startNextRequest()
{
    while (requestCount() > 0) {
        if (runFirstRequest())
            return;
    }
    m_state = State::Online;
}

void DeviceManagerSequence::startNextUnconnected()
{
    while (requestCount() > 0) {
        const int mode = firstRequestMode();
        if (mode != kNoConnection) {
            openConnection(mode);
            return;
        }
        if (runFirstRequest())
            return;
    }
    m_state = State::Idle;
}
