// The root's link routes: a link change of an online device goes to the
// device as a device command, otherwise into the device collection, and a
// link set or insert then spreads the lead value over the linked parameters.
// Also the lookup of the link a parameter belongs to.

#include "KXDocCore.h"

#include "CoreGuids.h"
#include "DocPath.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "LinkGuids.h"
#include "LinkRecords.h"
#include "RecordRoutines.h"

namespace {

struct LinkCommands {
    GUID type;
    GUID insert;
    GUID remove;
};

// The device command of each link type for an online device. A link entry
// inserted straight below a memory (three path parts) goes as a new entry
// instead; only device links are set this way (see setLink).
constexpr LinkCommands linkCommands[] = {
    {DocGuid::LinkEntry, DocGuid::LinkCreate, DocGuid::LinkEntryRemoved},
    {DocGuid::Link, DocGuid::LinkNew, DocGuid::LinkRemoved},
    {DocGuid::LinkData, DocGuid::LinkItem, DocGuid::LinkItemRemoved},
};
constexpr GUID newLinkEntry = DocGuid::NewLinkEntry;
constexpr GUID linkZeroChanged = DocGuid::LinkZeroChanged;

const LinkCommands* commandsOf(const GUID* type)
{
    for (const LinkCommands& c : linkCommands) {
        if (type && c.type == *type)
            return &c;
    }
    return nullptr;
}

constexpr LONG online = 3;
// Marks a write as one of linked values.
constexpr DWORD linkedValueWrite = 0x80000010;

// The aspects of a link as its flags hold them, and the write bits that
// ask for them.
using KXLinkFlag::ApplyOn;
using KXLinkFlag::ApplySwitch4;
using KXLinkFlag::On;
using KXLinkFlag::Switch4;
constexpr DWORD bothAspects = ApplySwitch4 | ApplyOn;

bool holds(DWORD flags, DWORD bits)
{
    return (flags & bits) == bits;
}

// The memory a link lives in: the first three parts of the path of its
// writes (the whole path when it is shorter).
QString memoryPathOf(const QString& path)
{
    return pathPartCount(path) > 3 ? pathHead(3, path) : path;
}

QString linkPathOf(const QString& path, DWORD number)
{
    return concatPath(memoryPathOf(path), QString::number(number));
}

} // namespace

// ---- the routes ---------------------------------------------------------------------------------

HRESULT KXDocCore::insertLink(Request& r)
{
    DocItem* devs = findFunc(r.type);
    if (!devs)
        return E_FAIL;
    const QString text = DocPath::text(r.path);
    const QString lowered = text.toLower();
    const LONG status = deviceStatus(r.path);
    if (status != online) {
        const HRESULT hr = devs->Insert(r.type, lowered, r.record, r.index, r.change);
        if (SUCCEEDED(hr))
            afterLinkInsert(*r.type, text, r.record, status);
        return hr;
    }

    const LinkCommands* commands = commandsOf(r.type);
    if (!commands)
        return E_FAIL;
    const GUID& command = commands->insert;
    QString target = text;
    if (command == DocGuid::LinkCreate || command == DocGuid::LinkNew) {
        // The device collection numbers the new object before the device
        // hears of it.
        if (!r.index || FAILED(devs->Insert(&command, lowered, r.record, r.index, nullptr)))
            return E_FAIL;
        const int number = command == DocGuid::LinkCreate ? r.index[1] : r.index[0];
        target = concatPath(memoryPathOf(text), QString::number(number));
    }
    if (command == DocGuid::LinkCreate && pathPartCount(text) == 3)
        return requestToTranslator(newLinkEntry, target, r.record);
    const HRESULT hr = requestToTranslator(command, target, r.record);
    if (SUCCEEDED(hr))
        afterLinkInsert(*r.type, text, r.record, online);
    return hr;
}

HRESULT KXDocCore::removeLink(Request& r)
{
    DocItem* devs = findFunc(r.type);
    if (!devs)
        return E_FAIL;
    if (deviceStatus(r.path) != online)
        return devs->Remove(r.type, preparePath(r.path), r.record, r.change);
    // The document keeps the object until the device's answer removes it.
    const LinkCommands* commands = commandsOf(r.type);
    return commands ? requestToTranslator(commands->remove, DocPath::text(r.path), r.record) : E_FAIL;
}

HRESULT KXDocCore::setLink(Request& r)
{
    DocItem* devs = findFunc(r.type);
    if (!devs)
        return E_FAIL;
    if (!r.record)
        return E_POINTER;
    const auto& link = *static_cast<const tagKXLINK*>(r.record);
    const QString text = DocPath::text(r.path);
    const LONG status = deviceStatus(r.path);
    const HRESULT hr = status == online
                           ? requestToTranslator(link.id != 0 ? DocGuid::LinkChanged : linkZeroChanged, text, r.record)
                           : devs->Set(r.type, text.toLower(), r.record, r.change);
    if (SUCCEEDED(hr))
        afterLinkSet(text, link, status);
    return hr;
}

// ---- after a set or an insert -------------------------------------------------------------------

bool KXDocCore::afterLinkSet(const QString& path, const tagKXLINK& link, LONG status)
{
    if (link.id == 0) {
        // Link 0 switches an aspect for the whole memory: the links that
        // have the other aspect on spread their lead values.
        DWORD mask = 0;
        if (holds(link.flags, ApplySwitch4 | Switch4))
            mask = ApplyOn;
        if (holds(link.flags, ApplyOn | On))
            mask = ApplySwitch4;
        return mask != 0 && spreadOverLinks(mask, path, link, status, false);
    }
    bool spread = false;
    if (holds(link.flags, ApplySwitch4 | Switch4))
        spread = storedLinkMatches(ApplyOn, path, link.id);
    if (holds(link.flags, ApplyOn | On))
        spread = storedLinkMatches(ApplySwitch4, path, link.id);
    if (!spread)
        return false;
    KXLinkItemData items;
    if (FAILED(DocItem::GetList(&DocGuid::LinkData, linkPathOf(path, link.id).toLower(), items.list())))
        return false;
    return items.count() > 0 && spreadLinkValue(*items.list(), link, status);
}

bool KXDocCore::afterLinkInsert(const GUID& type, const QString& path, const void* record, LONG status)
{
    if (!record)
        return false;
    if (type == DocGuid::LinkData) {
        const DWORD number = pathPart(path, 3).toUInt();
        return storedLinkMatches(bothAspects, path, number)
               && fillNewLinkItem(pathHead(4, path), *static_cast<const tagKXLINK_ITEM*>(record), status);
    }
    if (type == DocGuid::LinkEntry && pathPartCount(path) > 3)
        return spreadOverLinks(bothAspects, path, *static_cast<const tagKXLINK*>(record), status, true);
    return false;
}

// ---- spreading ---------------------------------------------------------------------------------

bool KXDocCore::storedLinkMatches(DWORD mask, const QString& path, DWORD number)
{
    KXLinkInfo stored;
    stored.record()->id = number;
    if (FAILED(DocItem::Get(&DocGuid::Link, path.toLower(), stored.record())))
        return false;
    return linkAspectsMatch(mask, stored.record()->flags);
}

bool KXDocCore::writeLinkedValue(const tagKXLINK_ITEM& source, const KXPRM_ID& target, LONG status)
{
    const QString component = pathHead(3, linkItemToPath(source));
    KXPrmInfo value;
    value.record()->id = source.prm;
    value.record()->select = readStoredValue;
    if (FAILED(DocItem::Get(&DocGuid::Parameter, component.toLower(), value.record())))
        return false;

    // The value stays the holder's: the device gets a byte copy, the device
    // collection copies it as it stores.
    tagKXPRM record{};
    record.id = target;
    record.select = linkedValueWrite;
    record.vals[kxPrmValueSlot] = value.record()->vals[kxPrmValueSlot];
    const QString targetPath = concatPath(component, prmIdToString(target));
    if (status == online)
        return SUCCEEDED(sendToDevice(DocGuid::Parameter, targetPath, &record));
    GUID dropped = GUID_NULL;
    return SUCCEEDED(DocItem::Set(&DocGuid::Parameter, targetPath.toLower(), &record, &dropped));
}

bool KXDocCore::spreadLinkValue(const tagKXLINK_ITEMS& items, const tagKXLINK& link, LONG status)
{
    const tagKXLINK_ITEM& source = link.memberItem;
    const QString sourceAddress = prmIdToString(source.prm);
    for (ULONG i = 0; items.items && i < items.count; ++i) {
        const tagKXLINK_ITEM& item = items.items[i];
        if (item.mem == source.mem && prmIdToString(item.prm) != sourceAddress)
            writeLinkedValue(source, item.prm, status);
    }
    return true;
}

bool KXDocCore::spreadOverLinks(DWORD mask, const QString& path, const tagKXLINK& link, LONG status, bool refresh)
{
    KXLinkData links;
    if (FAILED(DocItem::GetList(&DocGuid::Link, path.toLower(), links.list())))
        return false;
    for (ULONG i = 0; links.items() && i < links.count(); ++i) {
        const tagKXLINK& listed = links.items()[i];
        if (listed.cLinkId != link.cLinkId || !linkAspectsMatch(mask, listed.flags))
            continue;
        const QString listedPath = linkPathOf(path, listed.id);
        if (refresh) {
            refreshLinkItemByKey(listedPath, link.componentItem, status);
            continue;
        }
        KXLinkItemData items;
        if (FAILED(DocItem::GetList(&DocGuid::LinkData, listedPath.toLower(), items.list())))
            return false;
        if (items.count() == 0)
            continue;
        // The listed link's lead parameter, in the component of the given
        // link's, keeping the given link's component number.
        KXLinkInfo lead(link);
        const WORD cpt = link.memberItem.prm.cpt;
        lead.record()->memberItem.prm = items.items()[0].prm;
        lead.record()->memberItem.prm.cpt = cpt;
        spreadLinkValue(*items.list(), *lead.record(), status);
    }
    return true;
}

bool KXDocCore::fillNewLinkItem(const QString& linkPath, const tagKXLINK_ITEM& item, LONG status)
{
    KXLinkItemData items;
    if (FAILED(DocItem::GetList(&DocGuid::LinkData, linkPath.toLower(), items.list())))
        return false;
    const QString address = prmIdToString(item.prm);
    for (ULONG i = 0; items.items() && i < items.count(); ++i) {
        const tagKXLINK_ITEM& source = items.items()[i];
        if (prmIdToString(source.prm) != address)
            return writeLinkedValue(source, item.prm, status);
    }
    return false;
}

bool KXDocCore::refreshLinkItemByKey(const QString& linkPath, const tagKXLINK_ITEM& reference, LONG status)
{
    KXLinkItemData items;
    if (FAILED(DocItem::GetList(&DocGuid::LinkData, linkPath.toLower(), items.list())))
        return false;
    for (ULONG i = 0; items.items() && i < items.count(); ++i) {
        const tagKXLINK_ITEM& item = items.items()[i];
        if (item.prm.cpt != reference.prm.cpt)
            continue;
        KXPRM_ID target = item.prm;
        target.cpt = reference.prm.cpt;
        return writeLinkedValue(item, target, status);
    }
    return false;
}

// ---- the link of a parameter ----------------------------------------------------------------------

HRESULT KXDocCore::getLinkOfParameter(Request& r)
{
    auto* out = static_cast<tagKXLINK*>(r.record);
    if (!out)
        return E_POINTER;
    // Item paths carry upper-case GUID texts: both sides are compared lower-cased.
    const QString target = preparePath(r.path);
    const QString area = areaOfPath(target).toLower();
    if (!findInAreaLinks(area, target, out) && !findInComponentLinks(area, target, out))
        findInDeviceLinks(target, out);
    return S_OK;
}

QString KXDocCore::areaOfPath(const QString& path)
{
    KXDevInfo device;
    DocPath at(firstPathPart(path));
    if (FAILED(requestGet(&DocGuid::Device, at.record(), device.record())))
        return guidToString(GUID_NULL);
    return guidToString(device.record()->area);
}

namespace {

// The first link listed under `parent` (as `linksType`) whose items (read as
// `itemsType` at the link's path) hold the parameter at the lower-case
// `target`, deep-copied to `out`. A link whose items cannot be read is
// skipped.
bool findLinkIn(KXDocCore& core, const GUID& linksType, const QString& parent, const GUID& itemsType,
                const QString& target, tagKXLINK* out)
{
    KXLinkData links;
    DocPath at(parent);
    if (FAILED(core.requestGetList(&linksType, at.record(), links.list())))
        return false;
    for (ULONG i = 0; links.items() && i < links.count(); ++i) {
        KXLinkItemData items;
        DocPath linkPath(concatPath(parent, QString::number(links.items()[i].id)));
        if (FAILED(core.requestGetList(&itemsType, linkPath.record(), items.list())))
            continue;
        for (ULONG k = 0; items.items() && k < items.count(); ++k) {
            if (linkItemToPath(items.items()[k]).toLower() == target)
                return copyLinkRecord(&links.items()[i], out);
        }
    }
    return false;
}

} // namespace

bool KXDocCore::findInAreaLinks(const QString& area, const QString& target, tagKXLINK* out)
{
    // The area's same-value links list their links under their own type at
    // any path; a link's members come under the member type.
    return findLinkIn(*this, DocGuid::SameLink, area, DocGuid::SameLinkMember, target, out);
}

bool KXDocCore::findInComponentLinks(const QString& area, const QString& target, tagKXLINK* out)
{
    KXLinkData links;
    DocPath at(area);
    if (FAILED(requestGetList(&DocGuid::SameCptLink, at.record(), links.list())))
        return false;
    for (ULONG i = 0; links.items() && i < links.count(); ++i) {
        // Each entry keeps its own members: the area collection answers them
        // at the entry's path, below its link's. What is copied out is the
        // link itself.
        KXLinkInfo found;
        if (findLinkIn(*this, DocGuid::SameSubLink, concatPath(area, QString::number(links.items()[i].id)),
                       DocGuid::SameSubLinkMembers, target, found.record()))
            return copyLinkRecord(&links.items()[i], out);
    }
    return false;
}

bool KXDocCore::findInDeviceLinks(const QString& target, tagKXLINK* out)
{
    return findLinkIn(*this, DocGuid::Link, pathHead(3, target), DocGuid::LinkItems, target, out);
}
