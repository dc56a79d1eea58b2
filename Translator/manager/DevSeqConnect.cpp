#include "DevSeqConnect.h"

#include "DevSeq.h"
#include "DeviceManager.h"

#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <ParameterDatas.h>

#include <functional>
#include <vector>

namespace {

constexpr int kChangeIndex = 2;
constexpr int kLogOnTextLength = 16;
const char kDefaultUser[] = "Administrator";

std::unique_ptr<ParameterData> parameter(const std::function<bool(ParameterData &)> &set)
{
    auto p = std::make_unique<ParameterData>();
    return set(*p) ? std::move(p) : nullptr;
}

bool build(ParameterDatas &list, std::initializer_list<std::function<bool(ParameterData &)>> setters)
{
    for (const auto &set : setters) {
        std::unique_ptr<ParameterData> p = parameter(set);
        if (!p)
            return false;
        list.append(std::move(p));
    }
    return true;
}

// A reply passes when it is no time-out, has at least minimum parameters
// (exactly the types' count when exact), starts with the given types and its
// status is not negative.
bool accepted(const DMSEventData *event, const std::vector<quint8> &types, int minimum, bool exact)
{
    const auto *message = event ? dynamic_cast<const DSDReceiveMsg *>(event->data.get()) : nullptr;
    if (!message || message->timedOut)
        return false;
    const ParameterDatas &p = message->parameters;
    if (exact ? p.count() != int(types.size()) : p.count() < minimum)
        return false;
    for (int i = 0; i < p.count(); ++i) {
        if (!p.at(i) || (i < int(types.size()) && p.at(i)->type() != types[size_t(i)]))
            return false;
    }
    return p.at(0)->toInt32() >= 0;
}

bool hasMessage(const DMSEventData *event)
{
    return event && dynamic_cast<const DSDReceiveMsg *>(event->data.get());
}

} // namespace

DevSeqConnect::DevSeqConnect(DeviceManager *owner) : m_owner(owner) {}

DevSeqConnect::~DevSeqConnect() = default;

bool DevSeqConnect::isOpen() const
{
    const int s = state();
    return s == 2 || s == 4 || s == 6;
}

int DevSeqConnect::postRequest(int mode)
{
    m_error = 0;
    DMSEventData event({}, mode, 0, nullptr);
    return step(Request, &event);
}

int DevSeqConnect::poll()
{
    return step(Release, nullptr);
}

int DevSeqConnect::receive(const DMSEventData &event)
{
    switch (event.code) {
    case 0:
        return step(PlainReply, &event);
    case 1:
        return step(LogOnReply, &event);
    case 2:
        return step(ExtendedReply, &event);
    default:
        return state();
    }
}

bool DevSeqConnect::sendPlain(quint8 flag)
{
    DeviceInterface *device = m_owner ? m_owner->deviceInterface() : nullptr;
    ParameterDatas list;
    return device
           && build(list, {[flag](ParameterData &p) { return p.setUInt8(flag); },
                           [](ParameterData &p) { return p.setBlob(kDefaultUser, sizeof kDefaultUser - 1); },
                           [](ParameterData &p) { return p.setBlob("", 0); }})
           && device->sendCmd0000(kChangeIndex, list, 1, DeviceInterface::kTransportTcp);
}

bool DevSeqConnect::sendLogOn(quint8 flag)
{
    DeviceInterface *device = m_owner ? m_owner->deviceInterface() : nullptr;
    const char blank[kLogOnTextLength] = {};
    ParameterDatas list;
    return device
           && build(list, {[flag](ParameterData &p) { return p.setUInt8(flag); },
                           [&](ParameterData &p) { return p.setBlob(blank, kLogOnTextLength); },
                           [](ParameterData &p) { return p.setUInt32(0); },
                           [&](ParameterData &p) { return p.setBlob(blank, kLogOnTextLength); },
                           [](ParameterData &p) { return p.setUInt32(0); }})
           && device->sendCmd0001(kChangeIndex, list, 1);
}

bool DevSeqConnect::sendExtended(quint8 flag)
{
    DeviceInterface *device = m_owner ? m_owner->deviceInterface() : nullptr;
    ParameterDatas list;
    return device && build(list, {[flag](ParameterData &p) { return p.setUInt8(flag); }})
           && device->sendCmd0002(kChangeIndex, list, 1);
}

int DevSeqConnect::closeByMode()
{
    if (m_mode == 2)
        setState(sendLogOn(0) ? 9 : 0);
    else if (m_mode == 3)
        setState(sendPlain(0) ? 8 : 0);
    else
        setState(0);
    return state();
}

int DevSeqConnect::step(Event event, const DMSEventData *data)
{
    const auto fail = [this](int error) {
        m_error = error;
        setState(0);
    };
    switch (state()) {
    case 0:
        if (event != Request)
            break;
        if (!data) {
            fail(4);
            break;
        }
        m_mode = data->kind;
        if (m_mode == 0 || m_mode == 3) {
            if (sendPlain(1))
                setState(1);
            else
                fail(1);
        } else if (m_mode == 1 || m_mode == 2) {
            if (sendLogOn(1))
                setState(3);
            else
                fail(2);
        }
        break;
    case 1:
    case 3: {
        const bool plain = state() == 1;
        if (event == Release) {
            setState(plain ? (sendPlain(0) ? 8 : 0) : (sendLogOn(0) ? 9 : 0));
            break;
        }
        if (event != (plain ? PlainReply : LogOnReply))
            break;
        if (!hasMessage(data)) {
            fail(4);
        } else if (plain ? !accepted(data, {0x04}, 2, false)
                         : !accepted(data, {0x04, 0x01, 0x80, 0x04, 0x80, 0x04}, 6, true)) {
            fail(plain ? 1 : 2);
        } else if (m_mode == (plain ? 3 : 2)) {
            if (sendExtended(1))
                setState(5);
            else
                fail(3);
        } else {
            setState(plain ? 2 : 4);
        }
        break;
    }
    case 2:
        if (event == Release)
            setState(sendPlain(0) ? 8 : 0);
        break;
    case 4:
    case 5:
        if (event == Release) {
            setState(sendLogOn(0) ? 9 : 0);
        } else if (state() == 5 && event == ExtendedReply) {
            if (!hasMessage(data)) {
                fail(4);
            } else if (accepted(data, {0x04, 0x01}, 2, false)) {
                setState(6);
            } else {
                m_error = 3;
                closeByMode();
            }
        }
        break;
    case 6:
        if (event == Release) {
            if (sendExtended(0))
                setState(7);
            else
                closeByMode();
        }
        break;
    case 7:
        if (event == ExtendedReply)
            closeByMode();
        break;
    case 8:
        if (event == PlainReply)
            setState(0);
        break;
    case 9:
        if (event == LogOnReply)
            setState(0);
        break;
    default:
        break;
    }
    return state();
}
