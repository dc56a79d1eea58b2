/*
 * Keeps the links of one memory and carries a parameter write over to the items linked with it.
 * The request operations choose a handler by GUID, and the handlers that add or drop items change
 * m_state and m_byAddress together, because a write finds its links through that index alone. For
 * a write, valueBeforeGang gives the old value, the new one is stored, and gang then reads it back
 * and moves the other items. gang does not call itself for the items it moves, so links do not
 * chain. A committed state replaces everything, and the index is rebuilt from it.
 */
#include "MemLinks.h"

#include "ComRuntime.h"
#include "GuidPath.h"
#include "KXMemEngine.h"
#include "RecordRoutines.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

// On is left out on purpose: both insert paths mask the record's flags with this, so an inserted
// link starts off and applyMaskedWrite can switch it on later.
constexpr DWORD kStoredSwitches = KXLinkFlag::Switch0 | KXLinkFlag::Switch2 | KXLinkFlag::Switch4;

// Compares the six address fields one by one. AddressHash must draw on these same fields and no
// others, or equal addresses could land in different buckets and the index would miss them.
bool sameAddress(const KXPRM_ID& a, const KXPRM_ID& b)
{
    return a.cpt == b.cpt && a.elm == b.elm && a.x == b.x && a.y == b.y && a.prm == b.prm && a.index == b.index;
}

// A range holds plain numbers: no text (its string would have no owner) and no
// unknown type code. Type 0 is the empty range of a link without items.
bool isRangeValue(const KXPRM_VAL& v)
{
    return v.type <= KXPrmType::Double && v.type != KXPrmType::Text;
}

} // namespace

size_t MemLinks::AddressHash::operator()(const KXPRM_ID& id) const
{
    // Four fields are packed at 16-bit steps and the remaining two go into a second word.
    const quint64 a = quint64(id.cpt) | quint64(id.elm) << 16 | quint64(id.x) << 32 | quint64(id.y) << 48;
    const quint64 b = quint64(id.prm) | quint64(id.index) << 16;
    // The odd multiplier spreads prm and index over the whole word before the XOR. Without it, cpt
    // 1 with prm 0 and cpt 0 with prm 1 (all else 0) would both give 1.
    return std::hash<quint64>()(a ^ (b * 0x9E3779B97F4A7C15ull));
}

bool MemLinks::AddressEqual::operator()(const KXPRM_ID& a, const KXPRM_ID& b) const
{
    return sameAddress(a, b);
}

// Keeps a reference, so the components must outlive this object. The index starts empty because no
// link has items yet.
MemLinks::MemLinks(MemComponents& components) : m_components(components) {}

// True here does not mean that each operation takes the type: KXMEM_DOC_LINK is known to remove
// alone, KXMEM_LINK_ZERO to get and set, KXMEM_LINK_OFFSET to set. A type added to an operation
// below belongs in this list too.
bool MemLinks::handles(const GUID& type)
{
    return type == KXMEM_LINKS || type == KXMEM_DOC_LINK || type == KXMEM_LINK_ZERO || type == KXMEM_LINK_SWITCHES
           || type == KXMEM_LINK_ON || type == KXMEM_LINK_RANGE || type == KXMEM_LINK_ITEMS
           || type == KXMEM_COMPONENT_LINK || type == KXMEM_LINK_OFFSET;
}

// ---- requests ------------------------------------------------------------------

HRESULT MemLinks::get(const GUID& type, void* area) const
{
    if (type == KXMEM_LINKS) {
        // The area is input and output at once: its id picks the link, then the whole record is
        // overwritten. Number 0 is refused here because link 0 has its own request type, while the
        // range and item requests do accept 0.
        auto* out = static_cast<tagKXLINK*>(area);
        const MemLink* link = out->id == 0 ? nullptr : linkByNumber(out->id);
        return link ? getLink(*link, out) : E_INVALIDARG;
    }
    if (type == KXMEM_LINK_ZERO)
        return getLink(m_state.zero, static_cast<tagKXLINK*>(area));
    if (type == KXMEM_LINK_RANGE)
        return getRange(static_cast<tagKXLINK_RANGE*>(area));
    return E_NOTIMPL;
}

HRESULT MemLinks::set(const GUID& type, const void* record)
{
    // Both types take the same path. What gets written depends on the Apply bits in the request's
    // flags, not on which of the two GUIDs came in.
    if (type == KXMEM_LINK_SWITCHES || type == KXMEM_LINK_ON) {
        const auto* request = static_cast<const tagKXLINK*>(record);
        MemLink* link = request->id == 0 ? nullptr : linkByNumber(request->id);
        if (!link)
            return E_INVALIDARG;
        applyMaskedWrite(*request, link->flags, link->label);
        return S_OK;
    }
    if (type == KXMEM_LINK_ZERO) {
        applyMaskedWrite(*static_cast<const tagKXLINK*>(record), m_state.zero.flags, m_state.zero.label);
        return S_OK;
    }
    if (type == KXMEM_LINK_RANGE)
        return setRange(*static_cast<const tagKXLINK_RANGE*>(record));
    if (type == KXMEM_LINK_OFFSET)
        return applyOffset(*static_cast<const tagKXLINK_OFFSET*>(record));
    return E_NOTIMPL;
}

HRESULT MemLinks::getList(const GUID& type, const void* key, void* list) const
{
    if (type == KXMEM_LINKS)
        return listLinks(static_cast<tagKXLINKS*>(list));
    if (type == KXMEM_LINK_ITEMS) {
        if (!key)
            return E_POINTER;
        return listItems(*static_cast<const DWORD*>(key), static_cast<tagKXLINK_ITEMS*>(list));
    }
    return E_NOTIMPL;
}

HRESULT MemLinks::insert(const GUID& type, const void* record, void* second)
{
    if (type == KXMEM_LINK_ITEMS) {
        if (!second)
            return E_POINTER;
        return insertItem(*static_cast<const DWORD*>(record), *static_cast<const tagKXLINK_ITEM*>(second));
    }
    if (type == KXMEM_LINKS)
        return insertLink(*static_cast<const tagKXLINK*>(record));
    if (type == KXMEM_COMPONENT_LINK)
        return insertCptLink(*static_cast<const tagKXLINK*>(record));
    return E_NOTIMPL;
}

HRESULT MemLinks::remove(const GUID& type, const void* record, const void* second)
{
    if (type == KXMEM_LINKS || type == KXMEM_DOC_LINK) {
        // Link 0 is a member of the state and not an entry of the map, so it cannot be removed.
        const DWORD number = static_cast<const tagKXLINK*>(record)->id;
        return number == 0 ? E_INVALIDARG : removeLink(number);
    }
    if (type == KXMEM_COMPONENT_LINK)
        return removeCptLink(*static_cast<const tagKXLINK*>(record));
    if (type == KXMEM_LINK_ITEMS) {
        if (!second)
            return E_POINTER;
        return removeItem(*static_cast<const DWORD*>(record), *static_cast<const tagKXLINK_ITEM*>(second));
    }
    return E_NOTIMPL;
}

// Items arrive with a link number or a whole link record; both begin with the
// link number, and nothing past it is read.
HRESULT MemLinks::insertItem(DWORD number, const tagKXLINK_ITEM& item)
{
    MemLink* link = linkByNumber(number);
    // The address must exist in this memory now. Number 0 is fine and adds the item to link 0.
    if (!link || !hasAddress(item.prm))
        return E_INVALIDARG;
    // One address appears at most once in a link, whatever the other fields of the item say. The
    // index relies on it: each link number then stands once in an address's list.
    for (const tagKXLINK_ITEM& held : link->items) {
        if (sameAddress(held.prm, item.prm))
            return E_INVALIDARG;
    }
    link->items.push_back(item);
    m_byAddress[item.prm].push_back(number);
    return S_OK;
}

HRESULT MemLinks::removeItem(DWORD number, const tagKXLINK_ITEM& item)
{
    MemLink* link = linkByNumber(number);
    if (!link)
        return E_INVALIDARG;
    const auto found = std::find_if(link->items.begin(), link->items.end(),
                                    [&item](const tagKXLINK_ITEM& held) { return sameAddress(held.prm, item.prm); });
    if (found == link->items.end())
        return E_INVALIDARG;
    // Copied before the erase, which invalidates `found`; the index lookup below still needs the
    // address.
    const KXPRM_ID address = found->prm;
    link->items.erase(found);
    const auto indexed = m_byAddress.find(address);
    if (indexed != m_byAddress.end()) {
        auto& numbers = indexed->second;
        numbers.erase(std::remove(numbers.begin(), numbers.end(), number), numbers.end());
        // Empty lists are dropped, not kept, since isEmpty takes any entry in the index to mean
        // that some link holds an item.
        if (numbers.empty())
            m_byAddress.erase(indexed);
    }
    return S_OK;
}

HRESULT MemLinks::insertLink(const tagKXLINK& record)
{
    // A number in use is refused, never overwritten. The new link has no items, so the index needs
    // no change here.
    if (record.id < 1 || record.id > kLastLinkNumber || m_state.links.count(record.id))
        return E_INVALIDARG;
    MemLink link;
    link.id = record.id;
    link.cLinkId = record.cLinkId;
    link.type = record.type;
    // A new link is off whatever its record says: only a set switches it on,
    // so a link never gangs before its creator has applied its switches, and
    // the memory's copy of a global link, which is never set, stays passive
    // while the document keeps its members in step with offsets.
    link.flags = record.flags & kStoredSwitches;
    link.label = wideToString(record.label);
    link.mode = record.mode;
    link.memberItem = record.memberItem;
    link.componentItem = record.componentItem;
    m_state.links.emplace(link.id, std::move(link));
    return S_OK;
}

HRESULT MemLinks::removeLink(DWORD number)
{
    const auto found = m_state.links.find(number);
    if (found == m_state.links.end())
        return E_INVALIDARG;
    // Must come before the erase, as it reads the link's items to find the index entries. If a
    // component link made this link, that component link keeps its own entry and its other links.
    unindexLink(number, found->second);
    m_state.links.erase(found);
    return S_OK;
}

// A component link numbered by the record's first field takes the component
// that its componentItem names, by the component number alone or by any of
// its parameters: the first component of a kind makes one link per listed
// parameter value (address order, smallest free numbers), every later one
// joins each of those links with its own parameter at the same element, x,
// y, parameter and index.
HRESULT MemLinks::insertCptLink(const tagKXLINK& record)
{
    const DWORD number = record.id;
    const tagKXLINK_ITEM& named = record.componentItem;
    // Element 0 means that the record names the component by number alone; then only the component
    // has to exist, not a parameter address.
    const bool namesParameter = named.prm.elm != 0;
    if (number < 1 || number > kLastLinkNumber || (namesParameter && !hasAddress(named.prm)))
        return E_INVALIDARG;
    MemComponent* found = memComponentAt(m_components, named.prm.cpt);
    if (!found)
        return E_INVALIDARG;
    MemComponent& component = *found;
    // Each item made here keeps the other fields of the record's componentItem and differs only in
    // its address.
    const auto itemAt = [&named](const KXPRM_ID& address) {
        tagKXLINK_ITEM item = named;
        item.prm = address;
        return item;
    };

    const auto existing = m_state.cptLinks.find(number);
    if (existing != m_state.cptLinks.end()) {
        MemCptLink& cptLink = existing->second;
        // A component link holds components of one kind, each once; another kind or a second join
        // is refused before anything changes.
        if (cptLink.kind != component.name()
            || std::count(cptLink.components.begin(), cptLink.components.end(), named.prm.cpt))
            return E_INVALIDARG;
        for (auto& [linkNumber, link] : m_state.links) {
            if (link.owner != number)
                continue;
            // The pattern is memberItem, not the first entry of items: it stays in place even
            // after the first component has left the link, so later components can still be
            // matched.
            KXPRM_ID address = link.memberItem.prm;
            address.cpt = named.prm.cpt;
            const bool held = std::any_of(link.items.begin(), link.items.end(),
                                          [&address](const tagKXLINK_ITEM& i) { return sameAddress(i.prm, address); });
            // A component without a value at this address is left out of this one link and still
            // joins the others.
            if (held || !hasAddress(address))
                continue;
            link.items.push_back(itemAt(address));
            m_byAddress[address].push_back(linkNumber);
        }
        cptLink.components.push_back(named.prm.cpt);
        return S_OK;
    }

    std::vector<KXPRM_ID> addresses;
    component.forEachValue([&](const KXPRM_ID& id, const MemParameter& parameter, const MemValue&) {
        // Internal parameters are not listed, so no link shows them either.
        if (parameter.name.startsWith(QLatin1Char('_')))
            return;
        KXPRM_ID address = id;
        address.cpt = named.prm.cpt;
        addresses.push_back(address);
    });
    // All numbers are fetched before anything is stored, so a failure leaves the state as it was.
    // With 65530 links held, 5 numbers are free, and a component with 6 listed values gets E_FAIL.
    const std::vector<DWORD> numbers = freeNumbers(addresses.size());
    if (numbers.size() < addresses.size())
        return E_FAIL;
    MemCptLink cptLink;
    cptLink.type = record.type;
    cptLink.flags = record.flags & kStoredSwitches;
    cptLink.label = wideToString(record.label);
    cptLink.mode = record.mode;
    cptLink.kind = component.name();
    cptLink.components.push_back(named.prm.cpt);
    for (size_t i = 0; i < addresses.size(); ++i) {
        MemLink link;
        link.id = numbers[i];
        // cLinkId is what the records show, while owner is what the code here goes by when it
        // joins or removes components. insertLink copies cLinkId from any record but leaves owner
        // at 0, so such a link is never taken for one made here.
        link.cLinkId = number;
        link.owner = number;
        link.type = cptLink.type;
        link.flags = cptLink.flags;
        link.label = cptLink.label;
        link.mode = cptLink.mode;
        link.memberItem = itemAt(addresses[i]);
        link.items.push_back(link.memberItem);
        // Indexed before the link is moved into the map on the next line.
        m_byAddress[addresses[i]].push_back(link.id);
        m_state.links.emplace(link.id, std::move(link));
    }
    m_state.cptLinks.emplace(number, std::move(cptLink));
    return S_OK;
}

// The component link is named by the record's cLinkId (as its links list
// it), or by its first field when cLinkId is 0 (as it was inserted). A
// componentItem that names a component, by its number alone as the link
// window does or by one of its parameters, takes only that component out;
// component number 0 names the link as a whole.
HRESULT MemLinks::removeCptLink(const tagKXLINK& record)
{
    const DWORD number = record.cLinkId ? record.cLinkId : record.id;
    const auto found = m_state.cptLinks.find(number);
    if (found == m_state.cptLinks.end())
        return E_INVALIDARG;
    std::vector<WORD>& components = found->second.components;
    if (record.componentItem.prm.cpt != 0) {
        const WORD cpt = record.componentItem.prm.cpt;
        const auto member = std::find(components.begin(), components.end(), cpt);
        if (member == components.end())
            return E_INVALIDARG;
        components.erase(member);
        // Other components remain, so the links stay and lose only the items of this one. When the
        // last component goes, control falls through to the removal of the whole component link
        // below.
        if (!components.empty()) {
            for (auto& [linkNumber, link] : m_state.links) {
                if (link.owner != number)
                    continue;
                // The link leaves the index with its full item list and comes back with the
                // shortened one. Unindexing after the erase would leave entries for the dropped
                // addresses behind.
                unindexLink(linkNumber, link);
                link.items.erase(std::remove_if(link.items.begin(), link.items.end(),
                                                [cpt](const tagKXLINK_ITEM& i) { return i.prm.cpt == cpt; }),
                                 link.items.end());
                indexLink(linkNumber, link);
            }
            return S_OK;
        }
    }
    for (auto it = m_state.links.begin(); it != m_state.links.end();) {
        if (it->second.owner == number) {
            unindexLink(it->first, it->second);
            // erase returns the next entry; the erased iterator could not be advanced.
            it = m_state.links.erase(it);
        } else {
            ++it;
        }
    }
    m_state.cptLinks.erase(found);
    return S_OK;
}

HRESULT MemLinks::setRange(const tagKXLINK_RANGE& range)
{
    MemLink* link = linkByNumber(range.id);
    // Both ends are checked before either is stored, so a refused request leaves the old range
    // whole. Number 0 sets the range of link 0.
    if (!link || !isRangeValue(range.min) || !isRangeValue(range.max))
        return E_INVALIDARG;
    link->rangeMin = range.min;
    link->rangeMax = range.max;
    link->rangeMin.reserved = link->rangeMax.reserved = 0;
    return S_OK;
}

HRESULT MemLinks::getRange(tagKXLINK_RANGE* range) const
{
    const MemLink* link = linkByNumber(range->id);
    if (!link)
        return E_INVALIDARG;
    range->reserved = 0;
    range->min = link->rangeMin;
    range->max = link->rangeMax;
    return S_OK;
}

// An offset that the document passes from one member of a global link to
// another: added to that one parameter under the range rule. It is not ganged
// again: the document sends it to every member itself.
HRESULT MemLinks::applyOffset(const tagKXLINK_OFFSET& offset)
{
    const MemParameter* parameter = nullptr;
    const std::optional<MemValue> current = valueAt(offset.prm, &parameter);
    double delta = 0;
    // The order of the tests matters: `parameter` is only read once a value was found. Texts are
    // refused because there is nothing to add to.
    if (!current || parameter->isText() || !memNumberOf(offset.value, delta))
        return E_INVALIDARG;
    // Cannot be null here, since valueAt has just found a value through the same component.
    MemComponent& component = *componentOf(offset.prm);
    if (component.isLocked(offset.prm))
        return E_ACCESSDENIED;
    MemValue target;
    // The offset is relative: a stored 10 with a delta of -3 asks for 7. checkValue then decides
    // what may be stored and in which slot, and its result goes back to the caller.
    target.number = current->number + delta;
    MemValue checked;
    size_t slot = 0;
    const HRESULT hr = component.checkValue(offset.prm, target, false, checked, slot);
    if (SUCCEEDED(hr))
        component.storeValue(slot, checked);
    return hr;
}

// Each switch changes only if its Apply bit is set, and then takes the state of its own bit, on or
// off. With Switch0 and On stored, a request carrying ApplySwitch0 without Switch0 clears Switch0
// and leaves On alone. The Apply bits themselves are never stored.
void MemLinks::applyMaskedWrite(const tagKXLINK& request, DWORD& flags, QString& label)
{
    const DWORD in = request.flags;
    const auto take = [&flags, in](DWORD mask, DWORD bit) {
        if (in & mask)
            flags = (flags & ~bit) | (in & bit);
    };
    take(KXLinkFlag::ApplySwitch0, KXLinkFlag::Switch0);
    take(KXLinkFlag::ApplySwitch2, KXLinkFlag::Switch2);
    take(KXLinkFlag::ApplySwitch4, KXLinkFlag::Switch4);
    take(KXLinkFlag::ApplyOn, KXLinkFlag::On);
    if (in & KXLinkFlag::ApplyLabel)
        label = wideToString(request.label);
}

// ---- records out ---------------------------------------------------------------

HRESULT MemLinks::getLink(const MemLink& link, tagKXLINK* out) const
{
    // Built in a local record, so `out` stays untouched when the label cannot be allocated.
    tagKXLINK record{};
    record.id = link.id;
    record.cLinkId = link.cLinkId;
    record.type = link.type;
    record.flags = link.flags;
    record.label = toWideString(link.label);
    if (!record.label)
        return E_OUTOFMEMORY;
    record.mode = link.mode;
    record.memberItem = link.memberItem;
    record.componentItem = link.componentItem;
    *out = record;
    return S_OK;
}

HRESULT MemLinks::listLinks(tagKXLINKS* out) const
{
    *out = tagKXLINKS{};
    if (m_state.links.empty())
        return S_OK;
    auto* items = static_cast<tagKXLINK*>(CoTaskMemAlloc(m_state.links.size() * sizeof(tagKXLINK)));
    if (!items)
        return E_OUTOFMEMORY;
    std::memset(items, 0, m_state.links.size() * sizeof(tagKXLINK));
    // `count` grows only after a record is complete, so on failure freeLinkRecords sees just the
    // finished ones. `out` stays an empty list until the very end.
    tagKXLINKS list{0, items};
    for (const auto& [number, link] : m_state.links) {
        if (FAILED(getLink(link, &items[list.count]))) {
            freeLinkRecords(&list);
            return E_OUTOFMEMORY;
        }
        ++list.count;
    }
    *out = list;
    return S_OK;
}

HRESULT MemLinks::listItems(DWORD number, tagKXLINK_ITEMS* out) const
{
    const MemLink* link = linkByNumber(number);
    if (!link)
        return E_INVALIDARG;
    *out = tagKXLINK_ITEMS{};
    // A link without items is a success with an empty list, not an error; only an unknown number
    // is refused.
    if (link->items.empty())
        return S_OK;
    const size_t bytes = link->items.size() * sizeof(tagKXLINK_ITEM);
    auto* items = static_cast<tagKXLINK_ITEM*>(CoTaskMemAlloc(bytes));
    if (!items)
        return E_OUTOFMEMORY;
    std::memcpy(items, link->items.data(), bytes);
    *out = tagKXLINK_ITEMS{ULONG(link->items.size()), items};
    return S_OK;
}

// ---- ganging -------------------------------------------------------------------

MemComponent* MemLinks::componentOf(const KXPRM_ID& id) const
{
    return memComponentAt(m_components, id.cpt);
}

std::optional<MemValue> MemLinks::valueAt(const KXPRM_ID& id, const MemParameter** parameter) const
{
    const MemComponent* component = componentOf(id);
    return component ? component->valueAt(id, parameter) : std::nullopt;
}

MemLink* MemLinks::linkByNumber(DWORD number)
{
    // Casting const away is allowed because this overload runs on a non-const object. The pointer
    // holds until that link is erased, as map entries do not move.
    return const_cast<MemLink*>(static_cast<const MemLinks*>(this)->linkByNumber(number));
}

const MemLink* MemLinks::linkByNumber(DWORD number) const
{
    if (number == 0)
        return &m_state.zero;
    const auto found = m_state.links.find(number);
    return found == m_state.links.end() ? nullptr : &found->second;
}

std::optional<MemValue> MemLinks::valueBeforeGang(const KXPRM_ID& id) const
{
    const auto found = m_byAddress.find(id);
    if (found == m_byAddress.end())
        return std::nullopt;
    for (const DWORD number : found->second) {
        const MemLink* link = linkByNumber(number);
        // A link with a single item has nothing to move, so it does not count. One link that is on
        // and has a second item is enough.
        if (link && link->isOn() && link->items.size() > 1) {
            return valueAt(id);
        }
    }
    return std::nullopt;
}

std::vector<KXPRM_ID> MemLinks::gang(const KXPRM_ID& written, const MemValue& before, bool writtenChanged,
                                     std::vector<MemValue>* befores)
{
    const auto found = m_byAddress.find(written);
    const MemParameter* writtenParameter = nullptr;
    const std::optional<MemValue> stored =
        found == m_byAddress.end() ? std::nullopt : valueAt(written, &writtenParameter);
    if (!stored)
        return {};
    // Read back from the component, so the difference below is taken from what was really stored,
    // not from what was requested.
    const MemValue now = *stored;
    // Link 0 first, then by number: an item reached by two links takes the
    // value of the first of them.
    std::vector<DWORD> numbers = found->second;
    std::sort(numbers.begin(), numbers.end());
    std::unordered_set<KXPRM_ID, AddressHash, AddressEqual> reached{written};
    std::vector<KXPRM_ID> changed{written};
    if (befores)
        befores->assign(1, before);
    for (const DWORD number : numbers) {
        const MemLink* link = linkByNumber(number);
        if (!link || !link->isOn())
            continue;
        const bool sameValue = link->flags & KXLinkFlag::Switch4;
        for (const tagKXLINK_ITEM& item : link->items) {
            // An address counts as reached even if it is then skipped as locked or unchanged, so a
            // later link does not try it again. The written address is in the set from the start
            // and is never moved by its own write.
            if (!reached.insert(item.prm).second)
                continue;
            MemComponent* component = componentOf(item.prm);
            const MemParameter* parameter = nullptr;
            const std::optional<MemValue> current = component ? component->valueAt(item.prm, &parameter) : std::nullopt;
            // Locked items stay put, and a text never drives a number or the reverse.
            if (!current || component->isLocked(item.prm) || parameter->isText() != writtenParameter->isText())
                continue;
            MemValue target;
            if (parameter->isText())
                target.text = now.text; // a text has no difference to keep
            else if (sameValue)
                target.number = now.number;
            else
                target.number = current->number + (now.number - before.number);
            MemValue checked;
            size_t slot = 0;
            // A refused value, or one that checks out equal to the present value, skips this item
            // only; the rest of the link still moves.
            if (FAILED(component->checkValue(item.prm, target, parameter->isText(), checked, slot))
                || checked == *current)
                continue;
            // Pushed in step with `changed`, so the same position in both lists means the same
            // address.
            if (befores)
                befores->push_back(*current);
            component->storeValue(slot, checked);
            changed.push_back(item.prm);
        }
    }
    // Only the written address is listed and it did not change, so there is nothing to report. If
    // another item moved, the written one is still listed first, changed or not.
    if (changed.size() == 1 && !writtenChanged)
        return {};
    return changed;
}

// ---- bookkeeping ---------------------------------------------------------------

void MemLinks::dropComponent(DWORD number)
{
    // Takes the link out of the index and puts it back with the items that are left; memberItem is
    // kept as the pattern for later joins.
    const auto dropItems = [this, number](DWORD linkNumber, MemLink& link) {
        unindexLink(linkNumber, link);
        link.items.erase(std::remove_if(link.items.begin(), link.items.end(),
                                        [number](const tagKXLINK_ITEM& i) { return i.prm.cpt == number; }),
                         link.items.end());
        indexLink(linkNumber, link);
    };
    dropItems(0, m_state.zero);
    for (auto& [linkNumber, link] : m_state.links)
        dropItems(linkNumber, link);
    // Collected first and removed afterwards, because removeCptLink erases from the map that this
    // loop walks.
    std::vector<DWORD> emptied;
    for (auto& [cptLinkNumber, cptLink] : m_state.cptLinks) {
        auto& components = cptLink.components;
        components.erase(std::remove(components.begin(), components.end(), WORD(number)), components.end());
        if (components.empty())
            emptied.push_back(cptLinkNumber);
    }
    for (const DWORD cptLinkNumber : emptied) {
        // The zeroed record leaves cLinkId and the component number at 0, so removeCptLink goes by
        // `id` and removes the component link as a whole.
        tagKXLINK record{};
        record.id = cptLinkNumber;
        removeCptLink(record);
    }
}

// Appends without looking for an earlier entry, so a link that is already indexed must go through
// unindexLink first.
void MemLinks::indexLink(DWORD number, const MemLink& link)
{
    for (const tagKXLINK_ITEM& item : link.items)
        m_byAddress[item.prm].push_back(number);
}

// Must run while the link still holds the items it was indexed with.
void MemLinks::unindexLink(DWORD number, const MemLink& link)
{
    for (const tagKXLINK_ITEM& item : link.items) {
        const auto found = m_byAddress.find(item.prm);
        if (found == m_byAddress.end())
            continue;
        auto& numbers = found->second;
        numbers.erase(std::remove(numbers.begin(), numbers.end(), number), numbers.end());
        if (numbers.empty())
            m_byAddress.erase(found);
    }
}

void MemLinks::rebuildIndex()
{
    m_byAddress.clear();
    indexLink(0, m_state.zero);
    for (const auto& [number, link] : m_state.links)
        indexLink(number, link);
}

std::vector<DWORD> MemLinks::freeNumbers(size_t count) const
{
    std::vector<DWORD> out;
    auto taken = m_state.links.begin();
    // Walks the numbers and the ordered map side by side. With links 1, 2 and 4 held and a count
    // of 3, the result is 3, 5, 6.
    for (DWORD n = 1; n <= kLastLinkNumber && out.size() < count; ++n) {
        while (taken != m_state.links.end() && taken->first < n)
            ++taken;
        if (taken == m_state.links.end() || taken->first != n)
            out.push_back(n);
    }
    return out;
}

void MemLinks::commit(MemLinkState&& state)
{
    m_state = std::move(state);
    // Needed after the move: the index still describes the replaced links until it is rebuilt.
    rebuildIndex();
}
