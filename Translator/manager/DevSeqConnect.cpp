#include "DevSeqConnect.h"

#include "AccessRules.h"
#include "DevSeq.h"
#include "DeviceManager.h"
#include "DocumentAccess.h"
#include "GuidPath.h"
#include "ManagerLog.h"
#include "SeqParams.h"
#include "TranslatorGuids.h"

#include <DeviceInterface.h>
#include <KXInfo.h>
#include <Windows1252.h>

namespace {

constexpr int kChangeIndex = 2;
constexpr quint32 kTracked = 1;
constexpr int kUserNameWidth = 32;
constexpr int kPasswordWidth = 16;
// Parts of the current state to read: the current user; the user and the
// current role.
constexpr DWORD kUserPart = 0x08;
constexpr DWORD kUserAndRoleParts = 0x49;
constexpr DWORD kAreaAndUserParts = 0x09;
const char kDefaultUser[] = "Administrator";
const char* const kNullKey = kxNullGuidText;

inline constexpr GUID kUser = DocGuid::User;

// The current state as one read fills it. The shared record routines take
// its role part for plain bytes, but a read hands the caller new texts
// there too: they are freed here.
class CurrentState {
public:
    CurrentState() = default;
    ~CurrentState()
    {
        tagKXROLE& role = m_info.record()->role;
        CoTaskMemFree(role.label);
        CoTaskMemFree(role.password);
        role = tagKXROLE{};
    }
    Q_DISABLE_COPY_MOVE(CurrentState)

    // Reads the parts of the mask. A document that keeps no current state
    // (E_NOTIMPL) has no one logged on, which leaves the record empty: the
    // built-in administrator's name and the neutral role.
    bool read(DWORD parts)
    {
        m_info.record()->flags = parts;
        KXStrInfo path(QString{});
        const HRESULT hr = eventListRead(TransGuid::CurrentState, path.record(), m_info.record());
        return SUCCEEDED(hr) || hr == E_NOTIMPL;
    }
    [[nodiscard]] const tagKXCUR& record() { return *m_info.record(); }
    // Why a read with the role part failed, when the user's role in the
    // current area is what is missing: the message that says so. Empty
    // when the user and the area read but something else failed.
    [[nodiscard]] static QString missingRoleMessage()
    {
        CurrentState current;
        if (!current.read(kAreaAndUserParts) || current.record().area.id == GUID_NULL)
            return {};
        QString name = wideToString(current.record().user.name);
        if (name.isEmpty())
            name = QLatin1String(kDefaultUser);
        return QStringLiteral("The user \"%1\" has no role in the area \"%2\".")
            .arg(name, wideToString(current.record().area.name));
    }

private:
    KXCurInfo m_info;
};

bool hasMessage(const DMSEventData* event)
{
    return event && receivedMessage(event->data.get());
}

} // namespace

DevSeqConnect::DevSeqConnect(DeviceManager* owner) : m_owner(owner) {}

DevSeqConnect::~DevSeqConnect() = default;

bool DevSeqConnect::isOpenState(State state)
{
    return state == State::PlainOpen || state == State::LogOnOpen || state == State::ExtendedOpen;
}

DevSeqConnect::State DevSeqConnect::postRequest(int code)
{
    m_reason = 0;
    m_message.clear();
    DMSEventData event({}, 0, code, nullptr);
    return step(Event::Request, &event);
}

DevSeqConnect::State DevSeqConnect::poll()
{
    return step(Event::Release, nullptr);
}

DevSeqConnect::State DevSeqConnect::receive(const DMSEventData& event)
{
    switch (event.code) {
    case 0:
        return step(Event::PlainReply, &event);
    case 1:
        return step(Event::LogOnReply, &event);
    case 2:
        return step(Event::ExtendedReply, &event);
    default:
        return state();
    }
}

// ---- the commands ----------------------------------------------------------------

bool DevSeqConnect::sendPlain(quint8 flag)
{
    DeviceInterface* device = m_owner ? m_owner->deviceInterface() : nullptr;
    CurrentState current;
    if (!device || !current.read(kUserPart))
        return false;
    const tagKXUESR& user = current.record().user;
    QByteArray name = encodeWindows1252(wideToString(user.name)).left(kUserNameWidth);
    if (name.isEmpty())
        name = kDefaultUser;
    const QByteArray password = encodeWindows1252(wideToString(user.password));
    if (password.size() > kPasswordWidth) {
        m_message =
            QStringLiteral("The password of the current user is longer than %1 characters.").arg(kPasswordWidth);
        qCWarning(lcManager) << "plain connection not sent:" << m_message;
        return false;
    }
    SeqParams params;
    params.u8(flag).block(name).block(password);
    return params.ok() && device->send(DeviceCommand::Cmd0000, kChangeIndex, params.list(), kTracked);
}

bool DevSeqConnect::sendLogOn(quint8 flag)
{
    DeviceInterface* device = m_owner ? m_owner->deviceInterface() : nullptr;
    KXUserInfo administrator;
    KXStrInfo key(QString::fromLatin1(kNullKey));
    CurrentState current;
    if (!device || !eventListGet(kUser, key.record(), administrator.record()) || !current.read(kUserAndRoleParts))
        return false;
    const QByteArray adminPassword = encodeWindows1252(wideToString(administrator.record()->password));
    const tagKXROLE& role = current.record().role;
    const QByteArray rolePassword = encodeWindows1252(wideToString(role.password));
    if (adminPassword.size() > kPasswordWidth || rolePassword.size() > kPasswordWidth) {
        m_message =
            QStringLiteral("A password for the device log-on is longer than %1 characters.").arg(kPasswordWidth);
        qCWarning(lcManager) << "log-on not sent:" << m_message;
        return false;
    }
    SeqParams params;
    params.u8(flag)
        .block(adminPassword.leftJustified(kPasswordWidth, '\0'))
        .u32(quint32(roleNumberFromBit(role.id)))
        .block(rolePassword.leftJustified(kPasswordWidth, '\0'))
        .u32(role.security);
    return params.ok() && device->send(DeviceCommand::Cmd0001, kChangeIndex, params.list(), kTracked);
}

bool DevSeqConnect::sendExtended(quint8 flag)
{
    DeviceInterface* device = m_owner ? m_owner->deviceInterface() : nullptr;
    CurrentState current;
    if (!device || !current.read(kUserAndRoleParts))
        return false;
    SeqParams params;
    params.u8(flag);
    return params.ok() && device->send(DeviceCommand::Cmd0002, kChangeIndex, params.list(), kTracked);
}

void DevSeqConnect::closePlain()
{
    setState(sendPlain(0) ? State::PlainClosing : State::Idle);
}

void DevSeqConnect::closeLogOn()
{
    setState(sendLogOn(0) ? State::LogOnClosing : State::Idle);
}

void DevSeqConnect::closeByCode()
{
    if (m_code == 2)
        closeLogOn();
    else if (m_code == 3)
        closePlain();
    else
        setState(State::Idle);
}

bool DevSeqConnect::roleCoversArea()
{
    CurrentState current;
    if (current.read(kUserAndRoleParts))
        return true;
    m_message = CurrentState::missingRoleMessage();
    return m_message.isEmpty();
}

void DevSeqConnect::fail(int reason)
{
    m_reason = reason;
    setState(State::Idle);
}

// ---- the states --------------------------------------------------------------------

const std::array<DevSeqConnect::Handler, 10>& DevSeqConnect::handlers()
{
    static const std::array<Handler, 10> table{
        &DevSeqConnect::idle,           &DevSeqConnect::plainRequested,  &DevSeqConnect::plainOpen,
        &DevSeqConnect::logOnRequested, &DevSeqConnect::logOnOpen,       &DevSeqConnect::extendedRequested,
        &DevSeqConnect::extendedOpen,   &DevSeqConnect::extendedClosing, &DevSeqConnect::plainClosing,
        &DevSeqConnect::logOnClosing,
    };
    return table;
}

DevSeqConnect::State DevSeqConnect::step(Event event, const DMSEventData* data)
{
    (this->*handlers()[size_t(state())])(event, data);
    return state();
}

void DevSeqConnect::idle(Event event, const DMSEventData* data)
{
    if (event != Event::Request)
        return;
    if (!data) {
        fail(4);
        return;
    }
    m_code = data->code;
    // The log-on and the extended access both carry the user's role in the
    // current area; without one the device is never asked, and the user
    // learns why instead of being told the device was not found.
    if (m_code >= 1 && m_code <= 3 && !roleCoversArea()) {
        fail(kNoRoleReason);
        return;
    }
    if (m_code == 0 || m_code == 3) {
        if (sendPlain(1))
            setState(State::PlainRequested);
        else
            fail(1);
    } else if (m_code == 1 || m_code == 2) {
        if (sendLogOn(1))
            setState(State::LogOnRequested);
        else
            fail(2);
    }
}

void DevSeqConnect::plainRequested(Event event, const DMSEventData* data)
{
    if (event == Event::Release) {
        closePlain();
    } else if (event == Event::PlainReply) {
        if (!hasMessage(data))
            fail(4);
        else if (!checkReplyPrefix(data->data.get(), {0x04}, 2))
            fail(1);
        else if (m_code != 3)
            setState(State::PlainOpen);
        else if (sendExtended(1))
            setState(State::ExtendedRequested);
        else
            fail(3);
    }
}

void DevSeqConnect::plainOpen(Event event, const DMSEventData*)
{
    if (event == Event::Release)
        closePlain();
}

void DevSeqConnect::logOnRequested(Event event, const DMSEventData* data)
{
    if (event == Event::Release) {
        closeLogOn();
    } else if (event == Event::LogOnReply) {
        if (!hasMessage(data))
            fail(4);
        else if (!checkStatusReply(data->data.get(), {0x04, 0x01, 0x80, 0x04, 0x80, 0x04}))
            fail(2);
        else if (m_code != 2)
            setState(State::LogOnOpen);
        else if (sendExtended(1))
            setState(State::ExtendedRequested);
        else
            fail(3);
    }
}

void DevSeqConnect::logOnOpen(Event event, const DMSEventData*)
{
    if (event == Event::Release)
        closeLogOn();
}

void DevSeqConnect::extendedRequested(Event event, const DMSEventData* data)
{
    if (event == Event::Release) {
        closeLogOn();
    } else if (event == Event::ExtendedReply) {
        if (!hasMessage(data)) {
            fail(4);
        } else if (checkReplyPrefix(data->data.get(), {0x04, 0x01}, 2)) {
            setState(State::ExtendedOpen);
        } else {
            m_reason = 3;
            closeByCode();
        }
    }
}

void DevSeqConnect::extendedOpen(Event event, const DMSEventData*)
{
    if (event != Event::Release)
        return;
    if (sendExtended(0))
        setState(State::ExtendedClosing);
    else
        closeByCode();
}

void DevSeqConnect::extendedClosing(Event event, const DMSEventData*)
{
    if (event == Event::ExtendedReply)
        closeByCode();
}

void DevSeqConnect::plainClosing(Event event, const DMSEventData*)
{
    if (event == Event::PlainReply)
        setState(State::Idle);
}

void DevSeqConnect::logOnClosing(Event event, const DMSEventData*)
{
    if (event == Event::LogOnReply)
        setState(State::Idle);
}
