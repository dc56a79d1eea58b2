#include "DevSeqLink.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DSDReceiveMsg.h>
#include <DeviceInterface.h>
#include <DeviceManager.h>
#include <GuidPath.h>
#include <KXRecords.h>
#include <SharedGuids.h>

#include <QtEndian>

#include <algorithm>
#include <cstring>

const GUID DevSeqBaseLink::kLinkFileType = DocGuid::PresetHeader;

namespace {

constexpr int kWaitingCommand = 1;
constexpr int kWaitingFile = 2;

// The reply message codes of the link commands.
constexpr int kLLinkReply = 21;
constexpr int kLLinkItemReply = 22;
constexpr int kSetLLinkReply = 23;
constexpr int kCLinkReply = 18;
constexpr int kCptCLinkReply = 19;
constexpr int kSetCLinkReply = 20;

constexpr quint16 kAdd = 0;
constexpr quint16 kDelete = 1;

constexpr int kLinkPathItems = 4;
constexpr int kItemPathItems = 13;
// The first of the six parameter-address parts of an item path.
constexpr int kItemAddressItem = 7;

// The 16-byte parameter address, big-endian: the first number widened to 32
// bits, four 16-bit numbers, the 32-bit index.
QByteArray addressBlock(quint32 first, quint16 second, quint16 third, quint16 fourth, quint16 fifth, quint32 sixth)
{
    QByteArray block(16, '\0');
    auto* out = reinterpret_cast<uchar*>(block.data());
    qToBigEndian<quint32>(first, out);
    qToBigEndian<quint16>(second, out + 4);
    qToBigEndian<quint16>(third, out + 6);
    qToBigEndian<quint16>(fourth, out + 8);
    qToBigEndian<quint16>(fifth, out + 10);
    qToBigEndian<quint32>(sixth, out + 12);
    return block;
}

// The mode a set list sends for flag word F: bit 16 picks 4 or 1 by bit 0,
// else bit 20 picks 0 or 1 by bit 4.
bool setMode(quint32 flags, quint16& mode)
{
    if (flags & (1u << 16)) {
        mode = (flags & 1u) ? 4 : 1;
        return true;
    }
    if (flags & (1u << 20)) {
        mode = (flags & (1u << 4)) ? 0 : 1;
        return true;
    }
    return false;
}

// A link or switch word that is present only under its flag bit.
void optionalU16(SeqParams& list, bool present, quint16 value)
{
    if (present)
        list.u16(value);
    else
        list.none();
}

// Status word of a reply: not a time-out, bit 31 clear.
bool checkLinkReply(const DevSeqData* data)
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!message || message->timedOut || message->parameters.isEmpty() || !message->parameters.at(0))
        return false;
    return (message->parameters.at(0)->toUInt32() & 0x80000000u) == 0;
}

} // namespace

// ---- the shared machine ---------------------------------------------------------------------

DevSeqBaseLink::DevSeqBaseLink(DeviceManager* owner, const GUID& requestGuid, int requestCode, const GUID& commandGuid)
    : DevSeqBase(owner, requestGuid), m_commandGuid(commandGuid), m_requestCode(requestCode),
      m_deviceKey(QLatin1String(kxNullGuidText))
{
}

int DevSeqBaseLink::handle(int kind, int code, DevSeqData* data)
{
    // The reply awaited is the one of the command sent last (the deletion of
    // a C-link waits for 0x18 or 0x19 as its record decides).
    const int event = mapEvent(kind, code, {m_requestCode}, {m_reply, kFileReadReply});
    switch (event) {
    case kStartEvent:
        if (sendLinkCommand(data))
            setState(kWaitingCommand);
        else
            finish(kFailed);
        break;
    case kAbortEvent:
        finish(kAborted);
        break;
    case kFirstReplyEvent:
        if (m_state == kWaitingCommand) {
            if (checkLinkReply(data) && requestLinkFile())
                setState(kWaitingFile);
            else
                finish(kFailed);
        }
        break;
    case kFirstReplyEvent + 1:
        if (m_state == kWaitingFile)
            storeLinkFile(data);
        break;
    default:
        break;
    }
    return m_state;
}

const tagKXLINK* DevSeqBaseLink::readLink(DevSeqData* data, bool fivePartsToo)
{
    const auto* request = dynamic_cast<const DSDLink*>(data);
    if (!request || !request->link)
        return nullptr;
    const bool read = fivePartsToo ? readPath(request->path, {kLinkPathItems, kLinkPathItems + 1})
                                   : readPath(request->path, {kLinkPathItems});
    return read ? request->link.get()->record() : nullptr;
}

const DSDLinkItem* DevSeqBaseLink::readItem(DevSeqData* data)
{
    const auto* request = dynamic_cast<const DSDLinkItem*>(data);
    return request && readPath(request->path, {kItemPathItems}) ? request : nullptr;
}

bool DevSeqBaseLink::readPath(const QString& path, std::initializer_list<int> counts)
{
    m_parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const int count = int(m_parts.size());
    if (std::find(counts.begin(), counts.end(), count) == counts.end() || !owner())
        return false;
    m_deviceKey = m_parts.at(1);
    m_ampNumber = m_parts.at(2).toUInt();
    m_link = m_parts.at(count == kLinkPathItems + 1 ? 4 : 3).toUInt();
    m_unit = owner()->unitAddress(m_deviceKey, QString::number(m_ampNumber));
    return true;
}

bool DevSeqBaseLink::sendList(SendOp op, const SeqParams& list, int reply)
{
    m_reply = reply;
    return send(op, kChangeCommand, list);
}

bool DevSeqBaseLink::requestLinkFile()
{
    if (!owner())
        return false;
    const quint16 unit = owner()->unitAddress(m_deviceKey, QString::number(m_ampNumber));
    return sendFileRead(QStringLiteral("CURRENT:\\%1\\CURRENT.LNK").arg(unit, 4, 16, QLatin1Char('0')).toUpper());
}

void DevSeqBaseLink::storeLinkFile(DevSeqData* data)
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (!checkLinkReply(data) || message->parameters.count() < 3 || !message->parameters.at(2)) {
        finish(kFailed);
        return;
    }
    setState(0);
    const QByteArray bytes = blockBytes(*message->parameters.at(2));
    tagKXPRESET record{};
    // The document copies what it keeps; an empty file still gets a buffer.
    record.data = static_cast<BYTE*>(CoTaskMemAlloc(size_t(qMax<qsizetype>(bytes.size(), 1))));
    if (!record.data)
        return;
    if (!bytes.isEmpty())
        std::memcpy(record.data, bytes.constData(), size_t(bytes.size()));
    record.size = DWORD(bytes.size());
    const QString path = QStringLiteral("%1/%2/%3").arg(managerPath(), m_deviceKey).arg(m_ampNumber);
    postReceived(kLinkFileType, path, int(kxPresetRecordSize), &record);
    CoTaskMemFree(record.data);
}

// ---- the nine requests ----------------------------------------------------------------------

#define TARNEL_LINK_CONSTRUCTION(Name, Code, Guid)                                                                     \
    Name::Name(DeviceManager* owner, const GUID& requestGuid) : DevSeqBaseLink(owner, requestGuid, Code, Guid) {}      \
    Name::~Name() = default;

TARNEL_LINK_CONSTRUCTION(DevSeqAddCLink, LinkRequest::AddCLink, CommandGuid::AddCLink)
TARNEL_LINK_CONSTRUCTION(DevSeqAddCLinkCpt, LinkRequest::AddCLinkCpt, CommandGuid::AddCLinkCpt)
TARNEL_LINK_CONSTRUCTION(DevSeqDelCLinkCpt, LinkRequest::DelCLinkCpt, CommandGuid::DelCLinkCpt)
TARNEL_LINK_CONSTRUCTION(DevSeqSetCLink, LinkRequest::SetCLink, CommandGuid::SetCLink)
TARNEL_LINK_CONSTRUCTION(DevSeqAddLLink, LinkRequest::AddLLink, CommandGuid::AddLLink)
TARNEL_LINK_CONSTRUCTION(DevSeqDelLLink, LinkRequest::DelLLink, CommandGuid::DelLLink)
TARNEL_LINK_CONSTRUCTION(DevSeqAddLLinkItem, LinkRequest::AddLLinkItem, CommandGuid::AddLLinkItem)
TARNEL_LINK_CONSTRUCTION(DevSeqDelLLinkItem, LinkRequest::DelLLinkItem, CommandGuid::DelLLinkItem)
TARNEL_LINK_CONSTRUCTION(DevSeqSetLLink, LinkRequest::SetLLink, CommandGuid::SetLLink)

#undef TARNEL_LINK_CONSTRUCTION

namespace {

// The head every add and delete list starts with.
void listHead(SeqParams& list, quint16 op, quint16 unit, quint32 link)
{
    list.u16(op).u16(0).u16(unit).u32(link);
}

void cLinkList(SeqParams& list, quint16 op, quint16 unit, quint32 link, quint32 component)
{
    listHead(list, op, unit, link);
    if (op == kAdd)
        list.u32(component);
    else
        list.none();
}

void cptCLinkList(SeqParams& list, quint16 op, quint16 unit, quint32 link, quint32 component)
{
    listHead(list, op, unit, link);
    list.u32(component);
    if (op == kAdd)
        list.u16(0).u32(component);
    else
        list.none().none();
}

void lLinkList(SeqParams& list, quint16 op, quint16 unit, quint32 link)
{
    listHead(list, op, unit, link);
    list.none().u16(0).block({}).none().none().none();
}

void lLinkItemList(SeqParams& list, quint16 op, quint16 unit, quint32 link, const QByteArray& address)
{
    listHead(list, op, unit, link);
    list.none().block(address).none().none().none();
}

quint32 componentOf(const tagKXLINK& record)
{
    return record.componentItem.prm.cpt;
}

} // namespace

bool DevSeqAddCLink::sendLinkCommand(DevSeqData* data)
{
    const tagKXLINK* record = readLink(data);
    if (!record)
        return false;
    SeqParams list;
    cLinkList(list, kAdd, m_unit, m_link, componentOf(*record));
    return sendList(DeviceCommand::Cmd0118, list, kCLinkReply);
}

bool DevSeqAddCLinkCpt::sendLinkCommand(DevSeqData* data)
{
    const tagKXLINK* record = readLink(data);
    if (!record)
        return false;
    SeqParams list;
    cptCLinkList(list, kAdd, m_unit, m_link, componentOf(*record));
    return sendList(DeviceCommand::Cmd0119, list, kCptCLinkReply);
}

bool DevSeqDelCLinkCpt::sendLinkCommand(DevSeqData* data)
{
    const tagKXLINK* record = readLink(data);
    if (!record)
        return false;
    SeqParams list;
    const quint32 component = componentOf(*record);
    if (component != 0) {
        cptCLinkList(list, kDelete, m_unit, m_link, component);
        return sendList(DeviceCommand::Cmd0119, list, kCptCLinkReply);
    }
    cLinkList(list, kDelete, m_unit, m_link, component);
    return sendList(DeviceCommand::Cmd0118, list, kCLinkReply);
}

bool DevSeqSetCLink::sendLinkCommand(DevSeqData* data)
{
    const tagKXLINK* record = readLink(data);
    if (!record)
        return false;
    const quint32 flags = record->flags;
    const bool switched = (flags & (1u << 31)) != 0;
    quint16 mode = 0;
    const bool moded = setMode(flags, mode);
    SeqParams list;
    list.u16(0).u16(m_unit).u32(m_link);
    optionalU16(list, switched, (flags & (1u << 15)) ? 1 : 0);
    optionalU16(list, switched, 0);
    if (switched)
        list.u32(0xFFFFFFFF);
    else
        list.none();
    optionalU16(list, moded, mode);
    return sendList(DeviceCommand::Cmd011A, list, kSetCLinkReply);
}

bool DevSeqAddLLink::sendLinkCommand(DevSeqData* data)
{
    if (!readLink(data))
        return false;
    SeqParams list;
    lLinkList(list, kAdd, m_unit, m_link);
    return sendList(DeviceCommand::Cmd0110, list, kLLinkReply);
}

bool DevSeqDelLLink::sendLinkCommand(DevSeqData* data)
{
    if (!readLink(data))
        return false;
    SeqParams list;
    lLinkList(list, kDelete, m_unit, m_link);
    return sendList(DeviceCommand::Cmd0110, list, kLLinkReply);
}

bool DevSeqAddLLinkItem::sendLinkCommand(DevSeqData* data)
{
    const DSDLinkItem* request = readItem(data);
    if (!request || !request->item)
        return false;
    const KXPRM_ID& id = request->item.get()->record()->prm;
    SeqParams list;
    lLinkItemList(list, kAdd, m_unit, m_link, addressBlock(id.cpt, id.elm, id.x, id.y, id.prm, id.index));
    return sendList(DeviceCommand::Cmd0111, list, kLLinkItemReply);
}

bool DevSeqDelLLinkItem::sendLinkCommand(DevSeqData* data)
{
    if (!readItem(data))
        return false;
    const auto part = [this](int n) { return m_parts.at(kItemAddressItem + n).toUInt(); };
    SeqParams list;
    lLinkItemList(
        list, kDelete, m_unit, m_link,
        addressBlock(part(0), quint16(part(1)), quint16(part(2)), quint16(part(3)), quint16(part(4)), part(5)));
    return sendList(DeviceCommand::Cmd0111, list, kLLinkItemReply);
}

bool DevSeqSetLLink::sendLinkCommand(DevSeqData* data)
{
    const tagKXLINK* record = readLink(data, true);
    if (!record)
        return false;
    const quint32 flags = record->flags;
    quint16 mode = 0;
    const bool moded = setMode(flags, mode);
    SeqParams list;
    list.u16(0).u16(m_unit).u32(m_link);
    optionalU16(list, (flags & (1u << 31)) != 0, (flags & (1u << 15)) ? 1 : 0);
    optionalU16(list, moded, mode);
    list.none().none().none();
    return sendList(DeviceCommand::Cmd0112, list, kSetLLinkReply);
}
