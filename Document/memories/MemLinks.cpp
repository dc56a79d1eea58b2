// The links kept in a memory: creating and setting them, their members, the
// range of link 0 and the numbering of new links and link items.

#include "Mem.h"

#include "CoreGuids.h"
#include "GuidPath.h"
#include "LinkGuids.h"
#include "LinkRecords.h"
#include "MemEngineAccess.h"
#include "MemoryGuids.h"

#include <QSet>

#include <cstring>
#include <vector>

namespace {

// The smallest number 1..65535 that neither `number` gives one of the
// engine's links nor `reserved` holds; 0 when none is free or the engine gives
// no list. `number` answers 0 for a link that takes none.
template <typename Number>
WORD smallestFree(IKXMemEngine* engine, Number number, const QMap<WORD, bool>& reserved)
{
    if (!engine)
        return 0;
    KXRecordArea key{};
    tagKXLINKS links{};
    if (FAILED(engine->getList(&DocGuid::EngineLinks, key.bytes, &links)))
        return 0;
    QSet<DWORD> used;
    for (ULONG i = 0; links.items && i < links.count; ++i)
        used.insert(number(links.items[i]));
    freeLinkRecords(&links);
    for (DWORD n = 1; n <= 0xFFFF; ++n) {
        if (!used.contains(n) && !reserved.contains(WORD(n)))
            return WORD(n);
    }
    return 0;
}

} // namespace

// ---- numbers ------------------------------------------------------------------------------------

WORD Mem::freeLinkNumber() const
{
    return smallestFree(
        m_engine.get(), [](const tagKXLINK& link) { return link.id; }, m_linkNumbers);
}

WORD Mem::freeItemNumber() const
{
    return smallestFree(
        m_engine.get(), [](const tagKXLINK& link) { return link.id != 0 ? link.cLinkId & 0xFFFF : 0; }, m_itemNumbers);
}

WORD Mem::linkNumberIfFree(WORD n) const
{
    if (!m_engine || n == 0)
        return 0;
    KXLinkInfo link;
    link.record()->id = n;
    return FAILED(m_engine->get(&DocGuid::EngineLinks, link.record())) ? n : 0;
}

WORD Mem::reserveLinkNumber()
{
    const WORD n = freeLinkNumber();
    if (n)
        m_linkNumbers.insert(n, true);
    return n;
}

WORD Mem::reserveItemNumber()
{
    const WORD n = freeItemNumber();
    if (n)
        m_itemNumbers.insert(n, true);
    return n;
}

// ---- links ---------------------------------------------------------------------------------------

HRESULT Mem::setNumberedLink(void* record)
{
    const auto* link = static_cast<const tagKXLINK*>(record);
    if ((link->flags & (KXLinkFlag::ApplySwitch0 | KXLinkFlag::ApplySwitch2 | KXLinkFlag::ApplySwitch4))
        && FAILED(m_engine->set(&DocGuid::EngineLinkSwitches, record)))
        return E_FAIL;
    if ((link->flags & KXLinkFlag::ApplyOn) && FAILED(m_engine->set(&DocGuid::LinkOffsetMode, record)))
        return E_FAIL;
    return S_OK;
}

HRESULT Mem::setComponentLink(const tagKXLINK& request)
{
    KXRecordArea key{};
    tagKXLINKS links{};
    if (FAILED(m_engine->getList(&DocGuid::EngineLinks, key.bytes, &links)))
        return E_FAIL;
    std::vector<DWORD> members;
    for (ULONG i = 0; links.items && i < links.count; ++i) {
        if (links.items[i].cLinkId == request.cLinkId)
            members.push_back(links.items[i].id);
    }
    freeLinkRecords(&links);
    if (members.empty())
        return E_INVALIDARG;
    // The request's label stays the caller's: each write gets a byte copy.
    KXRecordArea member{};
    std::memcpy(member.bytes, &request, sizeof request);
    for (const DWORD number : members) {
        reinterpret_cast<tagKXLINK*>(member.bytes)->id = number;
        if (FAILED(setNumberedLink(member.bytes)))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT Mem::setLink(const GUID*, void* record, GUID* change)
{
    if (!m_engine)
        return E_FAIL;
    if (!record)
        return E_POINTER;
    const auto* link = static_cast<const tagKXLINK*>(record);
    if (link->id != 0) {
        if (FAILED(setNumberedLink(record)))
            return E_FAIL;
    } else if (link->cLinkId != 0) {
        // A record that names no link but a component link sets that
        // component link as a whole, as a connected device takes the same
        // record: every link the component link made takes the write. It is
        // never link 0, which belongs to no component link.
        const HRESULT hr = setComponentLink(*link);
        if (FAILED(hr))
            return hr;
    } else {
        if ((link->flags & (KXLinkFlag::ApplyOn | KXLinkFlag::ApplySwitch4 | KXLinkFlag::ApplySwitch0))
            && FAILED(m_engine->set(&DocGuid::EngineLinkZero, record)))
            return E_FAIL;
        updateRange(0);
    }
    reportChange(change, DocGuid::LinkChanged);
    return S_OK;
}

HRESULT Mem::createLink(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (!m_engine)
        return E_FAIL;
    if (!record)
        return E_POINTER;
    WORD number = 0;
    const QString first = firstPathPart(path);
    if (path.isEmpty() || first == QLatin1String("0"))
        number = freeLinkNumber();
    else
        number = linkNumberIfFree(WORD(first.toUShort()));
    if (number == 0)
        return E_FAIL;

    KXLinkInfo link(*static_cast<const tagKXLINK*>(record));
    link.record()->id = number;
    KXRecordArea second{};
    if (FAILED(m_engine->insert(&DocGuid::EngineLinks, link.record(), second.bytes)))
        return E_FAIL;
    if (index)
        index[0] = number;
    // A global link's copy in a member's memory stays as inserted: the area
    // moves the members itself, so the memory's copy must not gang them too.
    // It announces nothing.
    if (*type == DocGuid::NextGlobalLink)
        return S_OK;

    GUID own = GUID_NULL;
    const HRESULT hr = Set(type, QString::number(number), link.record(), &own);
    if (SUCCEEDED(hr))
        reportChange(change, DocGuid::LinkNew);
    return hr;
}

HRESULT Mem::insertSecondKind(const QString& path, void* record, int* index, GUID* change)
{
    if (!m_engine)
        return E_FAIL;
    if (!record)
        return E_POINTER;
    KXLinkInfo link(*static_cast<const tagKXLINK*>(record));
    if (!path.isEmpty()) {
        link.record()->id = pathNumber(firstPathPart(path));
    } else {
        const WORD number = freeItemNumber();
        if (number == 0)
            return E_FAIL;
        link.record()->id = number;
        if (index)
            index[1] = number;
    }
    KXRecordArea second{};
    const HRESULT hr = m_engine->insert(&DocGuid::LinkEntry, link.record(), second.bytes);
    if (SUCCEEDED(hr))
        reportChange(change, DocGuid::LinkCreate);
    return hr;
}

HRESULT Mem::insertLinkItem(const QString& path, void* record, const GUID* announced, GUID* change)
{
    if (!m_engine)
        return E_FAIL;
    if (!record)
        return E_POINTER;
    KXRecordArea key = numberArea(pathNumber(firstPathPart(path)));
    tagKXLINK_ITEM item{};
    std::memcpy(&item, record, sizeof item);
    const HRESULT hr = m_engine->insert(&DocGuid::LinkItems, key.bytes, &item);
    if (SUCCEEDED(hr) && announced)
        reportChange(change, *announced);
    return hr;
}

HRESULT Mem::removeLinkItemByPath(const QString& path, GUID* change)
{
    // link number / device / amplifier / memory / the six numbers of the address
    if (pathPartCount(path) != 10)
        return E_FAIL;
    tagKXLINK_ITEM item{};
    if (!stringToGuid(pathPart(path, 1), item.device) || !stringToGuid(pathPart(path, 2), item.amp))
        return E_FAIL;
    item.mem = pathNumber(pathPart(path, 3));
    QString head;
    QString address;
    if (!splitPath(4, path, head, address) || !stringToPrmId(&item.prm, address))
        return E_FAIL;
    KXRecordArea key = numberArea(pathNumber(pathPart(path, 0)));
    const HRESULT hr = m_engine->remove(&DocGuid::LinkItems, key.bytes, &item);
    if (SUCCEEDED(hr))
        reportChange(change, DocGuid::LinkItemRemoved);
    return hr;
}

void Mem::updateRange(DWORD link)
{
    KXRecordArea key = numberArea(link);
    tagKXLINK_ITEMS items{};
    if (FAILED(m_engine->getList(&DocGuid::LinkItems, key.bytes, &items)))
        items = {};

    // The parameter records stay alive until the range has been handed over:
    // a text value's string belongs to them.
    std::vector<std::unique_ptr<KXPrmInfo>> parameters;
    LinkRange range(link);
    for (ULONG i = 0; items.items && i < items.count; ++i) {
        auto parameter = std::make_unique<KXPrmInfo>();
        parameter->record()->id = items.items[i].prm;
        if (FAILED(m_engine->get(&DocGuid::Parameter, parameter->record())))
            continue;
        range.add(*parameter->record());
        parameters.push_back(std::move(parameter));
    }
    tagKXLINK_RANGE record = range.record();
    m_engine->set(&DocGuid::LinkRange, &record);
    freeLinkItemRecords(&items);
}
