/*
 * Builds parameter addresses from component descriptors and plays the host that records what an
 * engine sends. The address functions walk the elements and their parameters, numbering both from
 * 1. Notify appends one report a call to a list that the query methods read back, so a test that
 * wants to look at one step alone calls clear() before it.
 */
#include "MemEngineTestSupport.h"

#include <algorithm>

InstanceGrid instanceGrid(const KXElementEntry& element)
{
    // The low half of the word counts channels and the high half instances a channel: 0x00020008
    // gives 8 and 2, and 0 gives 1 and 1.
    return {WORD(std::max<std::uint32_t>(1, element.instances & 0xFFFF)),
            WORD(std::max<std::uint32_t>(1, element.instances >> 16))};
}

std::vector<TableParameter> tableParameters(WORD cpt, const KXComponentDescriptor* d)
{
    std::vector<TableParameter> out;
    for (std::uint32_t e = 0; e < d->elementCount; ++e) {
        const KXElementEntry& element = d->elements[e];
        const auto [channels, perChannel] = instanceGrid(element);
        for (std::uint32_t p = 0; p < element.parameterCount; ++p) {
            const KXParameterRecord* r = element.parameters[p];
            // An array count of 0 or 1 both give last index 0; a parameter with a single instance
            // and value then appears twice with the same address.
            const DWORD last = std::max<std::uint32_t>(1, r->arrayCount) - 1;
            out.push_back({{cpt, WORD(e + 1), 0, 0, WORD(p + 1), 0, 0}, r});
            out.push_back({{cpt, WORD(e + 1), WORD(channels - 1), WORD(perChannel - 1), WORD(p + 1), 0, last}, r});
        }
    }
    return out;
}

HRESULT HostDouble::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IKXClientServices) {
        *ppv = static_cast<IKXClientServices*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT HostDouble::Notify(const GUID* key, tagKXSTR* path, int size, void* data)
{
    if (!key || !data)
        return E_INVALIDARG;
    Report report{*key, path ? wideToString(path->str) : QString(), size, {}, {}};
    const auto* list = static_cast<const tagKXPRMS*>(data);
    report.records.assign(list->items, list->items + list->count);
    for (const tagKXPRM& record : report.records) {
        const KXPRM_VAL& text = record.vals[kxPrmTextSlot];
        report.texts.append(text.type == KXPrmType::Text ? wideToString(text.value.str) : QString());
    }
    // Runs after the texts were converted, since it drops the pointers they were read from.
    for (tagKXPRM& record : report.records) {
        for (KXPRM_VAL& value : record.vals) {
            if (value.type == KXPrmType::Text)
                value.value.str = nullptr;
        }
    }
    m_reports.push_back(std::move(report));
    return S_OK;
}

std::vector<KXPRM_ID> HostDouble::ids(size_t i) const
{
    // at() throws for a report that did not arrive instead of reading past the list.
    std::vector<KXPRM_ID> out;
    for (const tagKXPRM& record : m_reports.at(i).records)
        out.push_back(record.id);
    return out;
}

std::vector<tagKXPRM> HostDouble::allRecords() const
{
    std::vector<tagKXPRM> out;
    for (const Report& report : m_reports)
        out.insert(out.end(), report.records.begin(), report.records.end());
    return out;
}

bool HostDouble::onlyParameterChanges() const
{
    // True as well when there are no reports, so a test that expects some must also check the
    // count.
    return std::all_of(m_reports.begin(), m_reports.end(), [](const Report& r) {
        return r.key == KXMEM_PARAMETERS_CHANGED && r.size == int(kxPrmRecordSize);
    });
}
