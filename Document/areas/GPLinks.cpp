/*
 * Gangs parameters of several devices by mirroring them in a private memory and carrying values
 * both ways. `activate` copies a link and its members into that memory, pulls the devices' values
 * into the mirrors and only then switches the link on. `setLinkValue` writes one mirrored
 * parameter; what the engine reports comes back through `KXClientServices2` to `onMemoryNotify`,
 * which writes the real parameters and tells the document. Two maps translate between real
 * component keys and mirror numbers, and `insertMember` must have filled them before a member can
 * be switched on or moved.
 */
#include "GPLinks.h"

#include "AreaGuids.h"
#include "CoreGuids.h"
#include "DocLog.h"
#include "DocPath.h"
#include "GPLinkValue.h"
#include "KXData.h"
#include "KXLinkRecords.h"
#include "LinkGuids.h"
#include "LinkRecords.h"
#include "MemEngineAccess.h"
#include "MemoryGuids.h"
#include "PrmValue.h"

#include <cstring>
#include <new>

namespace {

// The highest number `insertLink` gives out by itself; the search starts at 1.
constexpr DWORD kLastGPLinkNumber = 65535;
// The largest value of a 16-bit signed number, because `m_nextCpt` is a short.
constexpr int kLastMirrorComponent = 32767;
// Asks a parameter read for every part of the record.
constexpr DWORD kWholeParameter = 255;
// The part-selector bit that a write to a real parameter must not carry.
constexpr DWORD kMirrorOnlyBit = 0x100;
// Where the value request of {D835A280} carries the requested value.
constexpr size_t kRequestValueOffset = 8;

// The component key of a member path: device, amplifier, memory, component.
QString componentKeyOf(const QString& memberPath)
{
    return pathHead(4, memberPath);
}

// A zeroed parameter record asking for every part at the last six parts of `path`.
bool parameterRequest(const QString& path, KXPrmInfo& info)
{
    info.record()->select = kWholeParameter;
    return stringToPrmId(&info.record()->id, pathTail(6, path));
}

} // namespace

// ---- KXClientServices2 --------------------------------------------------------------------

HRESULT KXClientServices2::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // The pointer goes out without being counted: this object is a member of its `GPLink` and
    // lives exactly as long.
    if (riid == IID_IUnknown || riid == IID_IKXClientServices) {
        *ppv = static_cast<IKXClientServices*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT KXClientServices2::Notify(const GUID* key, tagKXSTR* path, int size, void* data)
{
    m_link->onMemoryNotify(key, path, size, data);
    return S_OK;
}

// ---- GPLink -----------------------------------------------------------------------------

GPLink::GPLink(const QString& key, IUnknown* doc)
    : m_key(key), m_mem(std::make_unique<Mem>()), m_links(std::make_unique<Links>())
{
    // The constructor body runs when all members exist, `m_services2` among them, so the engine
    // can ask for the client services while it opens. A failure is only logged and the object
    // remains.
    if (!m_mem->open(static_cast<IKXInitialize*>(this), m_key, 1))
        qCWarning(lcDoc) << "the group link" << m_key << "has no memory engine";
    // The event list is asked for only when the client services were obtained. Either pointer may
    // stay null, which `listMembers` and `onMemoryNotify` check before use.
    if (doc && SUCCEEDED(doc->QueryInterface(IID_IKXClientServices, m_clientServices.putVoid())))
        doc->QueryInterface(IID_IKXEventList, m_eventList.putVoid());
}

// Members are destroyed in reverse order of declaration. Without the explicit reset, the services,
// the event list and the key maps that `onMemoryNotify` uses would be gone before the engine.
GPLink::~GPLink()
{
    // The engine may still report while it goes: it goes before its host.
    m_mem.reset();
    m_links.reset();
}

HRESULT GPLink::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // The engine is given `m_services2`, not this object, so its notifications arrive at
    // `KXClientServices2::Notify` and from there in `onMemoryNotify`.
    if (riid == IID_IKXClientServices) {
        *ppv = static_cast<IKXClientServices*>(&m_services2);
        return S_OK;
    }
    *ppv = nullptr;
    return E_FAIL;
}

HRESULT GPLink::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (!record)
        return isRequestTypeOf(type, {DocGuid::GroupLink, DocGuid::GroupLinkMember}) ? E_POINTER : E_FAIL;
    if (isRequestType(type, DocGuid::GroupLink))
        return insertLink(path, *static_cast<const tagKXLINK*>(record), index, change);
    if (isRequestType(type, DocGuid::GroupLinkMember))
        return insertMember(path, *static_cast<const tagKXLINK_ITEM*>(record), change);
    return E_FAIL;
}

HRESULT GPLink::Remove(const GUID* type, const QString& path, void*, GUID* change)
{
    return isRequestType(type, DocGuid::GroupLink) ? removeLink(path, change) : E_FAIL;
}

HRESULT GPLink::Set(const GUID* type, const QString& path, void* record, GUID*)
{
    // Only the path counts for switching on; the record is not looked at.
    if (isRequestType(type, DocGuid::LinkWrite))
        return activate(path);
    if (isRequestType(type, DocGuid::GroupLinkValue))
        return setLinkValue(path, record);
    return E_FAIL;
}

HRESULT GPLink::insertLink(const QString& path, const tagKXLINK& record, int* index, GUID* change)
{
    // A link that comes with its own number is marked as off, even if that number was on before,
    // so the next `activate` runs the full switching-on sequence.
    if (!path.isEmpty()) {
        // The number stays marked even when the links refuse it, until a Remove.
        m_linkState.insert(path, false);
        reportChange(change, DocGuid::GroupLinkInserted);
        return m_links->insertLink(path, record);
    }
    // The keys of `m_linkState` are the numbers in use, and the lowest free one is taken: with 1,
    // 2 and 4 present the new link becomes 3. A removed link's number is therefore given out
    // again.
    DWORD n = 1;
    while (n <= kLastGPLinkNumber && m_linkState.contains(QString::number(n)))
        ++n;
    if (n > kLastGPLinkNumber)
        return E_FAIL;
    // The number goes into a copy, so the caller's record keeps its id; the caller learns the
    // number through `index`.
    KXLinkInfo copy(record);
    copy.record()->id = n;
    const QString number = QString::number(n);
    m_linkState.insert(number, false);
    if (index)
        index[0] = int(n);
    reportChange(change, DocGuid::GroupLinkInserted);
    return m_links->insertLink(number, *copy.record());
}

HRESULT GPLink::insertMember(const QString& path, const tagKXLINK_ITEM& member, GUID* change)
{
    // The first part of the path is the link; the four after it name the real component.
    const QString cptKey = componentKeyOf(removeFirstPathPart(path));
    // Members of the same component share one mirror, across all links of this group link. The
    // first component gets "0", the next "1". The two maps are inverses of each other and must be
    // filled together: one leads to the mirror, the other back from a notification.
    if (!m_cptNumbers.contains(cptKey)) {
        int n = m_nextCpt;
        while (n <= kLastMirrorComponent && m_cptKeys.contains(QString::number(n)))
            ++n;
        if (n > kLastMirrorComponent)
            return E_FAIL;
        m_cptNumbers.insert(cptKey, QString::number(n));
        m_cptKeys.insert(QString::number(n), cptKey);
        // At the last number the counter stays where it is, since one more would not fit a short.
        // The next new component then finds 32767 taken, the search ends at 32768, and the insert
        // fails.
        m_nextCpt = short(n < kLastMirrorComponent ? n + 1 : n);
    }
    // If the links refuse the member, its component keeps the mirror number, and a later attempt
    // uses it again. Removing a link does not release mirror numbers either.
    if (!m_links->addItemToLink(path, member))
        return E_FAIL;
    reportChange(change, DocGuid::GroupLinkMemberInserted);
    return S_OK;
}

HRESULT GPLink::removeLink(const QString& path, GUID* change)
{
    KXLinkInfo link;
    if (FAILED(m_links->Get(&DocGuid::GroupLink, path, link.record())))
        return E_FAIL;
    // A link never switched on is not in the memory: nothing to remove there.
    KXLinkInfo copy(*link.record());
    // The memory goes first: if it refuses, the link, its state and its number are all still in
    // place.
    if (memoryHasLink(path) && FAILED(m_mem->Remove(&DocGuid::Link, path, copy.record(), nullptr)))
        return E_FAIL;
    reportChange(change, DocGuid::GroupLinkRemoved);
    m_linkState.remove(path);
    return m_links->Remove(&DocGuid::Link, path, nullptr, nullptr);
}

bool GPLink::memoryHasLink(const QString& number)
{
    // The memory is asked by the id in the record, with an empty path. Text that is not a number
    // converts to 0 and counts as not present.
    KXLinkInfo probe;
    probe.record()->id = number.toUInt();
    return probe.record()->id != 0 && SUCCEEDED(m_mem->Get(&DocGuid::Link, QString(), probe.record()));
}

QString GPLink::mirrorPath(const QString& memberPath) const
{
    // Part 3, counted from zero, is the component. If "d/a/m/7" has mirror 1, the path
    // "d/a/m/7/..." becomes "d/a/m/1/...". A component without a mirror number yields an empty
    // part.
    return replacePathPart(3, memberPath, m_cptNumbers.value(componentKeyOf(memberPath)));
}

// ---- synchronisation ----------------------------------------------------------------------

bool GPLink::switchLinkInMemory(const tagKXLINK& record, bool on, const GUID& type)
{
    tagKXLINK link{};
    std::memcpy(&link, &record, sizeof link);
    // The On flag is cleared first and set again only on request, so the state stored in the
    // record has no say. The change is made in a local copy, leaving the caller's record as it
    // was.
    link.flags &= ~KXLinkFlag::On;
    link.flags |= KXLinkFlag::ApplySwitch0 | KXLinkFlag::ApplySwitch4 | KXLinkFlag::ApplyOn;
    if (on)
        link.flags |= KXLinkFlag::On;
    GUID change = GUID_NULL;
    return SUCCEEDED(m_mem->Set(&type, QString(), &link, &change));
}

HRESULT GPLink::activate(const QString& number)
{
    KXLinkInfo link;
    if (FAILED(m_links->Get(&DocGuid::GroupLink, number, link.record())))
        return E_FAIL;
    // A link inserted under a number keeps the record it came with, whose id
    // may be another: the memory knows it by the number.
    link.record()->id = number.toUInt();
    if (!m_linkState.contains(number))
        m_linkState.insert(number, false);
    // The steps run in this order and stop at the first failure: link, members, device values,
    // switch. Switching on comes last so that the incoming values are not ganged to the other
    // members. The state becomes true only when all have succeeded; until then each call starts
    // the sequence again.
    if (!m_linkState.value(number)) {
        // The memory keeps the link under the group link's own number, which
        // the switches address; a switching-on that failed after this step
        // finds it there when it starts again.
        KXLinkInfo copy(*link.record());
        if ((!memoryHasLink(number)
             && FAILED(m_mem->Insert(&DocGuid::LinkWrite, number, copy.record(), nullptr, nullptr)))
            || !addMembersToMemory(number) || !pullDeviceValues(number)
            || !switchLinkInMemory(*link.record(), true, DocGuid::Link))
            return E_FAIL;
        m_linkState.insert(number, true);
        return S_OK;
    }
    // The link is already on, so this call only brings the mirrors up to date, and does nothing
    // when they already match the devices.
    bool differ = false;
    if (!devicesDiffer(number, differ))
        return E_FAIL;
    if (!differ)
        return S_OK;
    // Off while the devices' values come in, so that they are not ganged back.
    if (!switchLinkInMemory(*link.record(), false, DocGuid::LinkOffsetMode) || !pullDeviceValues(number)
        || !switchLinkInMemory(*link.record(), true, DocGuid::LinkOffsetMode))
        return E_FAIL;
    return S_OK;
}

bool GPLink::listMembers(const QString& number, KXLinkItemData& members)
{
    // Without the document's event list no member can reach a device.
    return m_eventList && SUCCEEDED(m_links->GetList(&DocGuid::GroupLinkMember, number, members.list()));
}

bool GPLink::addMembersToMemory(const QString& number)
{
    KXLinkItemData members;
    if (!listMembers(number, members))
        return false;
    for (ULONG i = 0; i < members.count(); ++i) {
        tagKXLINK_ITEM member = members.items()[i];
        // The real component's key must be taken before the mirror number overwrites `cpt` in the
        // member. With mirror 1, a member on component 7 enters the memory as one on component 1.
        // Mirror numbers end at 32767, so the cast to WORD loses nothing.
        const QString cptKey = componentKeyOf(linkItemToPath(member).toLower());
        const QString mirror = m_cptNumbers.value(cptKey);
        member.prm.cpt = WORD(mirror.toUInt());
        KXCptInfo component;
        DocPath cptPath(cptKey);
        // The real component supplies the name and database name with which the mirror is looked
        // up in the memory. This comes before the member's insert, which refers to that mirror.
        if (FAILED(m_eventList->Get(&DocGuid::Component, cptPath.record(), component.record())))
            return false;
        if (!m_mem->findCptDb(mirror, wideToString(component.record()->name), wideToString(component.record()->dbName)))
            return false;
        GUID change = GUID_NULL;
        if (FAILED(m_mem->Insert(&DocGuid::GroupLinkMember, number, &member, nullptr, &change)))
            return false;
    }
    return true;
}

template <class Visit>
bool GPLink::visitMembers(const QString& number, Visit visit)
{
    // The list is fetched once, before the first visit. A visitor that stops early still gives
    // true here, so the callers keep their own `ok` flag for failures they find themselves.
    KXLinkItemData members;
    if (!listMembers(number, members))
        return false;
    for (ULONG i = 0; i < members.count(); ++i) {
        const QString p = linkItemToPath(members.items()[i]).toLower();
        // The last six parts drop device, amplifier and memory, because the private memory knows a
        // parameter by its mirror component and the five numbers after it.
        const QString a = pathTail(6, mirrorPath(p));
        KXPrmInfo real;
        KXPrmInfo mirrored;
        if (!parameterRequest(p, real) || !parameterRequest(a, mirrored))
            return false;
        DocPath realPath(p);
        if (FAILED(m_eventList->Get(&DocGuid::Parameter, realPath.record(), real.record()))
            || FAILED(m_mem->Get(&DocGuid::Parameter, a, mirrored.record())))
            return false;
        if (!visit(a, *real.record(), *mirrored.record()))
            return true;
    }
    return true;
}

bool GPLink::pullDeviceValues(const QString& number)
{
    bool ok = true;
    const bool visited = visitMembers(number, [&](const QString& a, const tagKXPRM& real, const tagKXPRM& mirrored) {
        // Equal values need no write, and a result of 2 is treated as a failure that ends the
        // visit. If the device has 5 and the mirror 3, the mirror is set to 5; values move only
        // towards the mirror here.
        const int order = comparePrmVal(&mirrored.vals[kxPrmValueSlot], &real.vals[kxPrmValueSlot]);
        if (order == 0)
            return true;
        if (order == 2) {
            ok = false;
            return false;
        }
        // The write starts as a copy of the mirrored record and so keeps the mirror's address;
        // only its value is exchanged. The old value is freed before the device's value takes its
        // slot.
        KXPrmInfo write(mirrored);
        freePrmVal(&write.record()->vals[kxPrmValueSlot]);
        if (!copyPrmVal(&real.vals[kxPrmValueSlot], &write.record()->vals[kxPrmValueSlot])
            || FAILED(m_mem->Set(&DocGuid::Parameter, a, write.record(), nullptr))) {
            ok = false;
            return false;
        }
        return true;
    });
    return visited && ok;
}

bool GPLink::devicesDiffer(const QString& number, bool& differ)
{
    differ = false;
    bool ok = true;
    const bool visited = visitMembers(number, [&](const QString&, const tagKXPRM& real, const tagKXPRM& mirrored) {
        // The visit ends at the first value that is not equal, since one difference is enough for
        // a resynchronisation. If the second of three members differs, the third is not read. A
        // result of 2 makes the whole comparison fail instead of counting as a difference.
        const int order = comparePrmVal(&real.vals[kxPrmValueSlot], &mirrored.vals[kxPrmValueSlot]);
        if (order == 2)
            ok = false;
        else if (order != 0)
            differ = true;
        return order == 0;
    });
    return visited && ok;
}

HRESULT GPLink::setLinkValue(const QString& number, const void* request)
{
    if (!request)
        return E_POINTER;
    KXLinkInfo link;
    if (FAILED(m_links->Get(&DocGuid::GroupLink, number, link.record())))
        return E_FAIL;
    KXLinkItemData members;
    // A link without members has no parameter that could carry the value.
    if (FAILED(m_links->GetList(&DocGuid::GroupLinkMember, number, members.list())) || members.count() == 0)
        return E_FAIL;
    // Only the first member's mirror is written; moving the others is left to the memory's own
    // link.
    const QString a = pathTail(6, mirrorPath(linkItemToPath(members.items()[0]).toLower()));
    KXPrmInfo mirrored;
    if (!parameterRequest(a, mirrored) || FAILED(m_mem->Get(&DocGuid::Parameter, a, mirrored.record())))
        return E_FAIL;
    KXPRM_VAL requested{};
    // The request is an untyped buffer, so the value is copied out bytewise and needs no
    // particular alignment. The buffer must reach at least eight bytes plus one whole value.
    std::memcpy(&requested, static_cast<const BYTE*>(request) + kRequestValueOffset, sizeof requested);
    // The value goes in with the parameter's own type code and full width:
    // an 8-bit, 32-bit, float or double parameter takes its own value.
    tagKXPRM write = groupLinkWrite(link.record()->flags, *mirrored.record(), requested);
    // The path is empty because the record's id names the parameter. `mirrored` and `requested`
    // have to live until this call returns, as the write may refer to their text.
    return FAILED(m_mem->Set(&DocGuid::Parameter, QString(), &write, nullptr)) ? E_FAIL : S_OK;
}

void GPLink::onMemoryNotify(const GUID*, tagKXSTR* path, int size, void* data)
{
    // `size` is compared with the size of one record, not of the whole list; the number of records
    // comes from the list's `count`.
    if (!m_eventList || !m_clientServices || size != int(kxPrmRecordSize) || !data)
        return;
    const auto* list = static_cast<const tagKXPRMS*>(data);
    for (ULONG i = 0; list->items && i < list->count; ++i) {
        // Each record is changed in a copy only, so the list announced at the end still has the
        // mirror addresses the engine sent.
        tagKXPRM copy{};
        std::memcpy(&copy, &list->items[i], sizeof copy);
        const QString address = prmIdToString(copy.id);
        // The first part of the address is the mirror number. If "1" stands for "d/a/m/7", the
        // address "1/..." becomes "d/a/m/7/...". A record whose mirror is unknown is skipped, and
        // the rest are still handled.
        const QString cptKey = m_cptKeys.value(firstPathPart(address));
        if (cptKey.isEmpty())
            continue;
        const QString real = concatPath(cptKey, removeFirstPathPart(address));
        if (!stringToPrmId(&copy.id, pathTail(6, real)))
            continue;
        // A selector of 0x1FF, for example, goes out as 0xFF.
        copy.select &= ~kMirrorOnlyBit;
        // The event list reads a whole record area.
        KXRecordArea area{};
        std::memcpy(area.bytes, &copy, sizeof copy);
        // The path stops at the memory, since the component and the rest of the address are in the
        // record's id. The result of the write is not examined, so one device that fails does not
        // hold up the others.
        DocPath memoryPath(pathHead(3, cptKey));
        m_eventList->Set(&DocGuid::Parameter, memoryPath.record(), area.bytes);
    }
    m_clientServices->Notify(&DocGuid::GroupLinkValue, path, size, data);
}

// ---- GPLinks -----------------------------------------------------------------------------

GPLinks::~GPLinks() = default;

HRESULT GPLinks::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    GPLink* link = item(firstPathPart(path));
    return link ? link->Set(type, removeFirstPathPart(path), record, change) : E_FAIL;
}

HRESULT GPLinks::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    // Requests for any other type concern something inside a group link and go there without the
    // first path part.
    if (!isRequestType(type, DocGuid::GroupLinkSet)) {
        GPLink* link = item(firstPathPart(path));
        return link ? link->Insert(type, removeFirstPathPart(path), record, index, change) : E_FAIL;
    }
    if (contains(path))
        return S_OK;
    try {
        // The document is handed over once, at creation. A group link made before `attachDocument`
        // gets a null pointer and is not updated by a later attach.
        storeItem(path, std::make_unique<GPLink>(path, m_doc));
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    reportChange(change, DocGuid::GroupLinkSetInserted);
    return S_OK;
}

HRESULT GPLinks::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (!isRequestType(type, DocGuid::GroupLinkSet)) {
        GPLink* link = item(firstPathPart(path));
        return link ? link->Remove(type, removeFirstPathPart(path), record, change) : E_FAIL;
    }
    reportChange(change, DocGuid::GroupLinkSetRemoved);
    return removeItem(path) ? S_OK : E_FAIL;
}
