#include "MemEngine.h"

#include "ComRuntime.h"
#include "GuidPath.h"
#include "KXTables.h"
#include "MemFile.h"
#include "PrmValue.h"
#include "RecordRoutines.h"

#include <QDataStream>
#include <QLoggingCategory>
#include <QtEndian>

#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

#include <dlfcn.h>

Q_LOGGING_CATEGORY(lcMemEngine, "tarnel.memengine")

namespace {

bool is(const GUID* type, const GUID& guid)
{
    return type && *type == guid;
}

// Every engine of a process holds a database's module through one hold, made
// by whichever first needed it and gone with the last engine that keeps it.
std::mutex modulesMutex;
std::map<const void*, std::weak_ptr<void>> moduleHolds;
// The module found for a descriptor's address, by that address: while its
// hold lasts the module stays mapped, so the address is still its own, and
// the search through every loaded object for it is not made again (a
// project's memories add the same few descriptors thousands of times).
struct DescriptorModule {
    const void* base = nullptr;
    std::weak_ptr<void> hold;
};
std::unordered_map<const void*, DescriptorModule> descriptorModules;

// A component as built from its descriptor, before any memory changed it:
// a project opens hundreds of memories with the same few components, and a
// copy of one built costs a fraction of building it. It stands for its
// descriptor only while the hold it was built under lasts: a module loaded
// anew may place another descriptor at the same address.
struct BuiltComponent {
    std::weak_ptr<void> module;
    QString name;
    std::unique_ptr<const MemComponent> component;
};

std::mutex builtMutex;
std::unordered_map<const void*, BuiltComponent> builtComponents;

bool sameHold(const std::weak_ptr<void>& kept, const std::shared_ptr<void>& hold)
{
    return !kept.owner_before(hold) && !hold.owner_before(kept);
}

// A copy of the component built from `descriptor` under `hold`; null when none is.
std::unique_ptr<MemComponent> copyOfBuilt(const void* descriptor, const QString& name,
                                          const std::shared_ptr<void>& hold)
{
    const std::lock_guard<std::mutex> lock(builtMutex);
    const auto found = builtComponents.find(descriptor);
    if (found == builtComponents.end() || !sameHold(found->second.module, hold) || found->second.name != name)
        return nullptr;
    return std::make_unique<MemComponent>(*found->second.component);
}

void keepBuilt(const void* descriptor, const QString& name, const std::shared_ptr<void>& hold,
               const MemComponent& component)
{
    auto copy = std::make_unique<const MemComponent>(component);
    const std::lock_guard<std::mutex> lock(builtMutex);
    // Those of modules since unloaded go, so that the map holds no more than
    // the databases loaded.
    for (auto it = builtComponents.begin(); it != builtComponents.end();)
        it = it->second.module.expired() ? builtComponents.erase(it) : std::next(it);
    builtComponents[descriptor] = BuiltComponent{hold, name, std::move(copy)};
}

// A parameter the component's logic changed, into a report: listed once,
// with the request word that tells the editors to read it again when its
// flags changed.
void addLogicChange(std::vector<KXPRM_ID>& report, std::vector<DWORD>& perRecord, const KXPRM_ID& id,
                    const MemLogicChange& change)
{
    const auto found =
        std::find_if(report.begin(), report.end(), [&id](const KXPRM_ID& o) { return comparePrmId(o, id) == 0; });
    const DWORD word = change.lookAgain ? KXPrmLogic::LookAgain : 0;
    if (found == report.end()) {
        report.push_back(id);
        perRecord.push_back(word);
    } else {
        perRecord[size_t(found - report.begin())] |= word;
    }
}

} // namespace

CMemEngine::CMemEngine(IUnknown* outer, KXServerCounts& counts)
    : m_inner(this), m_outer(outer ? outer : &m_inner), m_counts(counts)
{
    m_counts.objectCreated();
}

CMemEngine::~CMemEngine()
{
    m_counts.objectDestroyed();
}

HRESULT CMemEngine::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown) {
        *ppv = &m_inner;
    } else if (riid == IID_IKXMemEngine) {
        *ppv = static_cast<IKXMemEngine*>(this);
    } else if (riid == IID_IKXInitialize) {
        *ppv = static_cast<IKXInitialize*>(this);
    } else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    static_cast<IUnknown*>(*ppv)->AddRef();
    return S_OK;
}

ULONG CMemEngine::NonDelegatingRelease()
{
    const ULONG n = m_refs.decrement();
    if (n == 0)
        delete this;
    return n;
}

HRESULT CMemEngine::Initialize(IUnknown* host)
{
    m_host = host;
    return S_OK;
}

HRESULT CMemEngine::Uninitialize()
{
    m_host = nullptr;
    return S_OK;
}

HRESULT CMemEngine::addCpt(DWORD number, const tagKXCPTDB* record)
{
    if (!record)
        return E_POINTER;
    if (m_cpts.count(number))
        return E_INVALIDARG;
    const QString name = wideToString(record->name);
    ModulePin pin = pinModule(record->descriptor);
    std::unique_ptr<MemComponent> component = pin.handle ? copyOfBuilt(record->descriptor, name, pin.handle) : nullptr;
    if (!component) {
        QString error;
        const auto* descriptor = static_cast<const KXComponentDescriptor*>(record->descriptor);
        component = MemComponent::fromDescriptor(name, descriptor, error);
        if (!component) {
            qCWarning(lcMemEngine).noquote() << error;
            return E_INVALIDARG;
        }
        // A new component holds the state a new device of the model holds:
        // its logic's initial values, made consistent once. Done before the
        // component is kept, so that every copy starts from it.
        component->attachLogic(descriptor, record->funcAttrs);
        if (const std::int32_t result = component->startLogic(); result < 0)
            qCWarning(lcMemEngine).noquote()
                << "component" << name << "keeps its table defaults: its initial logic failed with code"
                << QString::number(quint32(result), 16);
        // A descriptor outside any module may be freed and its address
        // reused: only those of a held module are kept.
        if (pin.handle) {
            // Made before the copy is kept, so that every copy shares them.
            component->prepareFileTables(kMemFileSpan);
            keepBuilt(record->descriptor, name, pin.handle, *component);
        }
    }
    component->setInfo(*record);
    applyTables(number, *component, true);
    m_modules[number] = std::move(pin);
    m_cpts.emplace(number, std::move(component));
    ++m_changes;
    return S_OK;
}

CMemEngine::ModulePin CMemEngine::pinModule(const void* address) const
{
    if (!address)
        return {};
    {
        const std::lock_guard<std::mutex> lock(modulesMutex);
        const auto found = descriptorModules.find(address);
        if (found != descriptorModules.end()) {
            if (std::shared_ptr<void> held = found->second.hold.lock())
                return {found->second.base, std::move(held)};
        }
    }
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    // The components of one database share its module: one hold serves them
    // all, and the module stays mapped while any of them is anywhere.
    const std::lock_guard<std::mutex> lock(modulesMutex);
    std::weak_ptr<void>& kept = moduleHolds[info.dli_fbase];
    std::shared_ptr<void> hold = kept.lock();
    if (!hold) {
        void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return {};
        hold = std::shared_ptr<void>(handle, [](void* h) { dlclose(h); });
        kept = hold;
    }
    // Those of modules since unloaded go, so that the map holds no more than
    // the descriptors of the modules loaded.
    for (auto it = descriptorModules.begin(); it != descriptorModules.end();)
        it = it->second.hold.expired() ? descriptorModules.erase(it) : std::next(it);
    descriptorModules[address] = DescriptorModule{info.dli_fbase, hold};
    return {info.dli_fbase, std::move(hold)};
}

HRESULT CMemEngine::removeCpt(DWORD number)
{
    if (m_cpts.count(number) == 0)
        return E_INVALIDARG;
    m_links.dropComponent(number);
    m_store.dropComponent(number);
    m_cpts.erase(number);
    m_lastNumber = kNoComponent;
    m_lastComponent = nullptr;
    m_modules.erase(number);
    ++m_changes;
    return S_OK;
}

HRESULT CMemEngine::get(const GUID* type, void* area)
{
    // A parameter read of the component last asked is how a memory is walked:
    // it is served here whole, so that it costs one call, no frame and few
    // branches.
    if (type && ((*type == KXMEM_PARAMETER) & (area != nullptr))) {
        auto* record = static_cast<tagKXPRM*>(area);
        if (record->id.cpt == m_lastNumber)
            return m_lastComponent->getParameter(*record, m_rateSelector);
        return getParameter(record);
    }
    return getOther(type, area);
}

HRESULT CMemEngine::getOther(const GUID* type, void* area)
{
    if (!type || !area)
        return E_POINTER;
    if (is(type, KXMEM_CURRENT_DATA))
        return handOutCurrentValues(*static_cast<tagKXPRESET*>(area));
    if (is(type, KXMEM_CHANGE_COUNT)) {
        *static_cast<quint64*>(area) = m_changes;
        return S_OK;
    }
    if (MemLinks::handles(*type))
        return m_links.get(*type, area);
    if (is(type, KXMEM_ELEMENT))
        return MemElements::getElement(m_cpts, area);
    if (is(type, KXMEM_FIND_PARAMETER))
        return MemElements::findParameter(m_cpts, static_cast<tagKXPRM*>(area));
    if (const HRESULT hr = getStored(*type, area); hr != E_NOTIMPL)
        return hr;
    return E_NOTIMPL;
}

HRESULT CMemEngine::set(const GUID* type, void* record)
{
    // A memory is written as it is walked, one number after another to the
    // component last asked: with no link to gang it and no flag word in the
    // request, that write is served here whole, as the read is.
    if (type && ((*type == KXMEM_PARAMETER) & (record != nullptr))) {
        const auto* prm = static_cast<const tagKXPRM*>(record);
        bool changed = false;
        if ((prm->id.cpt == m_lastNumber) & !(prm->select & (MemAsk::Attributes | KXPrmLogic::AsIs))
            && m_links.isEmpty()) {
            if (!m_lastComponent->hasLogic()) {
                if (m_lastComponent->storeUsual(prm->id, prm->vals[kxPrmValueSlot], changed)) {
                    m_changes += changed;
                    return S_OK;
                }
            } else {
                // The same for a component with logic, which then runs it.
                const std::uint64_t stampBefore = m_lastComponent->logicStamp();
                size_t slot = 0;
                double before = 0;
                if (m_lastComponent->storeUsual(prm->id, prm->vals[kxPrmValueSlot], changed, &slot, &before)) {
                    if (!changed)
                        return S_OK;
                    ++m_changes;
                    if (m_lastComponent->logicQuiet(slot, stampBefore, m_logicScratch))
                        return S_OK;
                    return logicAfterWrite(*m_lastComponent, prm->id, slot, MemValue{before, QString()}, stampBefore);
                }
                if (const long long found = m_lastComponent->slotIndex(prm->id); found >= 0)
                    return setLogicParameter(*m_lastComponent, prm, size_t(found));
            }
        }
        return setParameter(prm);
    }
    return setOther(type, record);
}

HRESULT CMemEngine::setOther(const GUID* type, void* record)
{
    if (!type || !record)
        return E_POINTER;
    if (is(type, KXMEM_MEMORY_TYPE)) {
        const auto* memType = static_cast<const tagKXMEMTYPE*>(record);
        m_path = wideToString(memType->path);
        m_flag = memType->flag;
        // Not in any buffer; counted all the same, as what is not counted
        // must be known never to reach a file.
        ++m_changes;
        return S_OK;
    }
    if (is(type, KXMEM_RECALL_DATA)) {
        const auto* preset = static_cast<const tagKXPRESET*>(record);
        if (!preset->data && preset->size)
            return E_POINTER;
        // Read during the call only: what the memory keeps is copied out of it.
        return loadCurrentValues(
            QByteArray::fromRawData(reinterpret_cast<const char*>(preset->data), int(preset->size)), preset->flag);
    }
    if (is(type, KXMEM_LINK_OFFSET))
        return setLinkOffset(*static_cast<const tagKXLINK_OFFSET*>(record));
    if (MemLinks::handles(*type))
        return counted(m_links.set(*type, record));
    if (is(type, KXMEM_PARAMETER_FLAGS))
        return setParameterFlags(static_cast<const tagKXPRM*>(record));
    if (is(type, KXMEM_SAMPLE_RATE)) {
        std::memcpy(&m_sampleRate, record, sizeof m_sampleRate);
        m_rateSelector = MemElements::rateSelector(m_sampleRate);
        ++m_changes;
        return S_OK;
    }
    if (const HRESULT hr = setStored(*type, record); hr != E_NOTIMPL)
        return hr;
    return E_NOTIMPL;
}

HRESULT CMemEngine::getList(const GUID* type, void* key, void* list)
{
    if (!type || !list)
        return E_POINTER;
    if (MemLinks::handles(*type))
        return m_links.getList(*type, key, list);
    if (const HRESULT hr = listStored(*type, key, list); hr != E_NOTIMPL)
        return hr;
    if (!key)
        return E_POINTER;
    const std::int32_t rate = m_rateSelector;
    if (is(type, KXMEM_PARAMETER))
        return MemElements::listParameters(m_cpts, key, rate, static_cast<tagKXPRMS*>(list));
    if (is(type, KXMEM_ELEMENT))
        return MemElements::listElements(m_cpts, key, static_cast<tagKXELMS*>(list));
    if (is(type, KXMEM_ELEMENT_EX))
        return MemElements::listElementsEx(m_cpts, key, rate, static_cast<tagKXELM_EXS*>(list));
    if (is(type, KXMEM_COMPONENTS))
        return MemElements::listComponents(m_cpts, static_cast<tagKXCPTS*>(list));
    return E_NOTIMPL;
}

HRESULT CMemEngine::getState(void* area)
{
    if (!area)
        return E_POINTER;
    return substitute(static_cast<tagKXPRM*>(area));
}

HRESULT CMemEngine::insert(const GUID* type, void* record, void* second)
{
    if (!type || !record)
        return E_POINTER;
    if (MemLinks::handles(*type))
        return counted(m_links.insert(*type, record, second));
    return E_NOTIMPL;
}

HRESULT CMemEngine::remove(const GUID* type, void* record, void* second)
{
    if (!type || !record)
        return E_POINTER;
    if (MemLinks::handles(*type))
        return counted(m_links.remove(*type, record, second));
    return E_NOTIMPL;
}

HRESULT CMemEngine::counted(HRESULT hr)
{
    if (SUCCEEDED(hr))
        ++m_changes;
    return hr;
}

HRESULT CMemEngine::setStrings(const GUID* type, void*, tagKXSTRS* strings)
{
    if (!type || !strings)
        return E_POINTER;
    const bool names = is(type, KXMEM_PARAMETER_NAMES);
    if (!names && !is(type, KXMEM_PARAMETER_MINIMUMS))
        return E_NOTIMPL;
    std::vector<MemStringEntry> table;
    QString error;
    if (!parseStringTable(strings, !names, table, error)) {
        qCWarning(lcMemEngine).noquote() << "memory" << m_path << "refuses its parameter"
                                         << (names ? "names:" : "minimums:") << error;
        return E_INVALIDARG;
    }
    (names ? m_names : m_minimums) = std::move(table);
    ++m_changes;
    for (const auto& [number, component] : m_cpts)
        applyTables(number, *component);
    return S_OK;
}

void CMemEngine::applyTables(DWORD number, MemComponent& component, bool fresh) const
{
    if (!fresh)
        component.clearOverrides();
    for (const MemStringEntry& e : m_names) {
        if (e.id.cpt == number)
            component.overrideName(e.id, e.text);
    }
    for (const MemStringEntry& e : m_minimums) {
        if (e.id.cpt == number)
            component.overrideMinimum(e.id, e.number);
    }
}

HRESULT CMemEngine::setParameterFlags(const tagKXPRM* record)
{
    const auto found = m_cpts.find(record->id.cpt);
    if (found == m_cpts.end())
        return E_INVALIDARG;
    bool changed = false;
    const HRESULT hr = found->second->setDisabled(record->id, record->select & kMemFlagDisabled, &changed);
    if (SUCCEEDED(hr) && changed) {
        ++m_changes;
        // The document announces nothing for this request: the report is how
        // editors learn to offer the parameter or not.
        reportChanges({record->id}, kMemFlagRangeChanged);
    }
    return hr;
}

HRESULT CMemEngine::substitute(tagKXPRM* record) const
{
    const auto found = m_cpts.find(record->id.cpt);
    if (found == m_cpts.end())
        return E_INVALIDARG;
    return found->second->convertValue(record->id, record->vals[kxPrmValueSlot]);
}

MemComponent* CMemEngine::componentAt(DWORD number) const
{
    if (m_lastNumber == number)
        return m_lastComponent;
    MemComponent* component = memComponentAt(m_cpts, number);
    if (component) {
        m_lastNumber = number;
        m_lastComponent = component;
    }
    return component;
}

HRESULT CMemEngine::getParameter(tagKXPRM* record) const
{
    const MemComponent* component = componentAt(record->id.cpt);
    if (!component)
        return E_INVALIDARG;
    return component->getParameter(*record, m_rateSelector);
}

HRESULT CMemEngine::setParameter(const tagKXPRM* record)
{
    MemComponent* component = componentAt(record->id.cpt);
    if (!component)
        return E_INVALIDARG;
    if (record->select & MemAsk::Attributes) {
        bool changed = false;
        const HRESULT hr = component->setFlags(record->id, record->flags, &changed);
        if (FAILED(hr))
            return hr;
        if (changed)
            ++m_changes;
        if (!(record->select & MemAsk::Value))
            return S_OK;
    }
    bool changed = false;
    if (m_links.isEmpty() && !component->hasLogic()) {
        // No link can gang this write: nothing to remember or report.
        const HRESULT hr = component->setParameter(record->id, record->vals[kxPrmValueSlot], &changed);
        if (SUCCEEDED(hr) && changed)
            ++m_changes;
        return hr;
    }
    const long long slot = component->slotIndex(record->id);
    if (m_links.isEmpty() && slot >= 0 && !(record->select & KXPrmLogic::AsIs))
        return setLogicParameter(*component, record, size_t(slot));
    const MemValue before = slot >= 0 ? component->valueAt(size_t(slot)) : MemValue{};
    const std::uint64_t stampBefore = component->logicStamp();
    const std::optional<MemValue> gangBefore = m_links.isEmpty() ? std::nullopt : m_links.valueBeforeGang(record->id);
    const HRESULT hr = component->setParameter(record->id, record->vals[kxPrmValueSlot], &changed);
    if (FAILED(hr))
        return hr;
    if (changed)
        ++m_changes;
    std::vector<KXPRM_ID> ganged;
    std::vector<MemValue> gangedBefore;
    if (gangBefore)
        ganged = m_links.gang(record->id, *gangBefore, changed, &gangedBefore);
    if (ganged.size() > 1)
        ++m_changes;
    std::vector<std::pair<KXPRM_ID, MemValue>> written;
    if (changed)
        written.push_back({record->id, before});
    for (size_t i = 1; i < ganged.size(); ++i)
        written.push_back({ganged[i], gangedBefore[i]});
    std::vector<KXPRM_ID> report = ganged;
    std::vector<DWORD> perRecord;
    if (!runLogic(written, (record->select & KXPrmLogic::AsIs) != 0, report, perRecord, {record->id.cpt, stampBefore}))
        return E_FAIL;
    if (report.size() > ganged.size())
        ++m_changes;
    if (!report.empty())
        reportChanges(report, 0, &perRecord);
    return hr;
}

HRESULT CMemEngine::setLogicParameter(MemComponent& component, const tagKXPRM* record, size_t slot)
{
    const MemValue before = component.valueAt(slot);
    const std::uint64_t stampBefore = component.logicStamp();
    bool changed = false;
    const HRESULT hr = component.setParameter(record->id, record->vals[kxPrmValueSlot], &changed);
    if (FAILED(hr) || !changed)
        return hr;
    ++m_changes;
    return logicAfterWrite(component, record->id, slot, before, stampBefore);
}

HRESULT CMemEngine::logicAfterWrite(MemComponent& component, const KXPRM_ID& id, size_t slot, const MemValue& before,
                                    std::uint64_t stampBefore)
{
    // The engine's own list, kept from one write to the next, so that a
    // write allocates nothing unless the logic changed something.
    m_logicChanges.clear();
    if (const std::int32_t result =
            component.logicAfterOneWrite(slot, before, stampBefore, m_logicScratch, m_logicChanges);
        result < 0) {
        qCWarning(lcMemEngine).noquote() << "memory" << m_path << "component" << id.cpt << component.name()
                                         << "refuses the write: its logic failed with code"
                                         << QString::number(quint32(result), 16);
        return E_FAIL;
    }
    if (m_logicChanges.empty())
        return S_OK;
    std::vector<KXPRM_ID> report{id};
    std::vector<DWORD> perRecord{0};
    for (const MemLogicChange& change : m_logicChanges) {
        KXPRM_ID changedId = component.idOfSlot(change.slot);
        changedId.cpt = id.cpt;
        addLogicChange(report, perRecord, changedId, change);
    }
    reportChanges(report, 0, &perRecord);
    return S_OK;
}

bool CMemEngine::runLogic(const std::vector<std::pair<KXPRM_ID, MemValue>>& written, bool asIs,
                          std::vector<KXPRM_ID>& report, std::vector<DWORD>& perRecord,
                          std::pair<DWORD, std::uint64_t> stampBefore)
{
    // The written values by component, each with its slot.
    std::vector<std::pair<DWORD, std::vector<std::pair<size_t, MemValue>>>> byComponent;
    for (const auto& entry : written) {
        const KXPRM_ID& id = entry.first;
        MemComponent* component = componentAt(id.cpt);
        if (!component || !component->hasLogic())
            continue;
        const DWORD number = id.cpt;
        auto it =
            std::find_if(byComponent.begin(), byComponent.end(), [number](const auto& e) { return e.first == number; });
        if (it == byComponent.end())
            it = byComponent.insert(byComponent.end(), {number, {}});
        it->second.push_back({size_t(component->slotIndex(id)), entry.second});
    }
    if (byComponent.empty())
        return true;
    // A write that reaches the logic of several components (a link across
    // them) keeps their values, so that a failure in a later one takes back
    // what the earlier ones derived.
    std::vector<MemComponent::ValuesCopy> kept;
    if (byComponent.size() > 1 && !asIs) {
        for (const auto& entry : byComponent)
            kept.push_back(componentAt(entry.first)->valuesCopy());
    }
    std::vector<MemLogicChange> changes;
    std::vector<std::pair<DWORD, MemLogicChange>> all;
    for (size_t c = 0; c < byComponent.size(); ++c) {
        const DWORD number = byComponent[c].first;
        const auto& writes = byComponent[c].second;
        MemComponent* component = componentAt(number);
        changes.clear();
        if (asIs) {
            component->deriveLogicFlags(&changes);
        } else if (const std::int32_t result = component->logicAfterWrite(
                       writes.data(), writes.size(), number == stampBefore.first ? stampBefore.second : 0,
                       m_logicScratch, changes);
                   result < 0) {
            qCWarning(lcMemEngine).noquote()
                << "memory" << m_path << "component" << number << component->name()
                << "refuses the write: its logic failed with code" << QString::number(quint32(result), 16);
            for (size_t d = 0; d < c; ++d) {
                MemComponent* done = componentAt(byComponent[d].first);
                done->restoreValues(kept[d]);
                done->deriveLogicFlags(nullptr);
            }
            // Those not reached yet hold only the link's values: their blocks
            // still hold what was there before.
            for (size_t d = c + 1; d < byComponent.size(); ++d) {
                MemComponent* later = componentAt(byComponent[d].first);
                for (const auto& [at, value] : byComponent[d].second)
                    later->storeValue(at, value);
            }
            // Ganged values outside any logic go back too: the write fails whole.
            for (const auto& [id, value] : written) {
                MemComponent* other = componentAt(id.cpt);
                if (other && !other->hasLogic())
                    other->storeValue(size_t(other->slotIndex(id)), value);
            }
            return false;
        }
        for (const MemLogicChange& change : changes)
            all.push_back({number, change});
    }
    perRecord.assign(report.size(), 0);
    for (const auto& [number, change] : all) {
        MemComponent* component = componentAt(number);
        KXPRM_ID id = component->idOfSlot(change.slot);
        id.cpt = WORD(number);
        // The written parameter leads the report, even when its own value stayed.
        if (report.empty()) {
            report.push_back(written.front().first);
            perRecord.push_back(0);
        }
        addLogicChange(report, perRecord, id, change);
    }
    return true;
}

void CMemEngine::deriveFlags(DWORD number, MemComponent& component, std::vector<KXPRM_ID>& changed,
                             std::vector<DWORD>& perRecord)
{
    if (!component.hasLogic())
        return;
    perRecord.resize(changed.size(), 0);
    std::vector<MemLogicChange> changes;
    component.deriveLogicFlags(&changes);
    for (const MemLogicChange& change : changes) {
        KXPRM_ID id = component.idOfSlot(change.slot);
        id.cpt = WORD(number);
        changed.push_back(id);
        perRecord.push_back(KXPrmLogic::LookAgain);
    }
}

HRESULT CMemEngine::setLinkOffset(const tagKXLINK_OFFSET& offset)
{
    MemComponent* component = componentAt(offset.prm.cpt);
    const long long slot = component ? component->slotIndex(offset.prm) : -1;
    const MemValue before = slot >= 0 ? component->valueAt(size_t(slot)) : MemValue{};
    tagKXLINK_OFFSET copy = offset;
    const HRESULT hr = counted(m_links.set(KXMEM_LINK_OFFSET, &copy));
    if (FAILED(hr) || slot < 0 || !component->hasLogic() || component->valueAt(size_t(slot)) == before)
        return hr;
    // The offset is the host's own write: only what the logic derived from it
    // is reported.
    std::vector<KXPRM_ID> report{offset.prm};
    std::vector<DWORD> perRecord;
    if (!runLogic({{offset.prm, before}}, false, report, perRecord))
        return E_FAIL;
    report.erase(report.begin());
    if (!perRecord.empty())
        perRecord.erase(perRecord.begin());
    reportChanges(report, 0, &perRecord);
    return hr;
}

void CMemEngine::reportChanges(const std::vector<KXPRM_ID>& changed, DWORD flags, const std::vector<DWORD>* perRecord)
{
    if (!m_host || m_flag == 0 || changed.empty())
        return;
    KXComPtr<IKXClientServices> services;
    if (FAILED(m_host->QueryInterface(IID_IKXClientServices, services.putVoid())) || !services)
        return;
    tagKXPRMS list{};
    list.items = static_cast<tagKXPRM*>(CoTaskMemAlloc(changed.size() * sizeof(tagKXPRM)));
    if (!list.items)
        return;
    std::memset(static_cast<void*>(list.items), 0, changed.size() * sizeof(tagKXPRM));
    for (size_t i = 0; i < changed.size(); ++i) {
        const KXPRM_ID& id = changed[i];
        tagKXPRM& record = list.items[list.count];
        record.id = id;
        // The display text too: the editors show a changed value by the
        // text its report carries, and would otherwise fall back to the
        // bare number ("-1500" for -15.00 dB).
        record.select = MemAsk::Default | MemAsk::Text;
        if (SUCCEEDED(getParameter(&record))) {
            record.select |= flags | (perRecord && i < perRecord->size() ? (*perRecord)[i] : 0);
            ++list.count;
        } else
            std::memset(static_cast<void*>(&record), 0, sizeof record);
    }
    if (list.count > 0) {
        const QString path = m_path;
        tagKXSTR pathRecord{toWideString(path)};
        services->Notify(&KXMEM_PARAMETERS_CHANGED, &pathRecord, int(kxPrmRecordSize), &list);
        CoTaskMemFree(pathRecord.str);
    }
    freePrmRecords(&list);
}

qsizetype CMemEngine::valuesSectionSize() const
{
    // The numbers' share; texts grow the buffer as they come.
    qsizetype size = 0;
    for (const auto& [number, component] : m_cpts)
        size += 4 + 2 + component->name().size() * 3 + 4 + qsizetype(component->valueCount()) * kMemNumberRecordSize;
    return size;
}

void CMemEngine::appendValuesSection(QByteArray& out) const
{
    for (const auto& [number, component] : m_cpts) {
        uchar head[4];
        qToLittleEndian(quint32(number), head);
        out.append(reinterpret_cast<const char*>(head), sizeof head);
        appendMemText(out, component->name());
        appendMemValues(out, *component);
    }
}

bool CMemEngine::loadValuesSection(const QByteArray& payload, MemLoad& load)
{
    MemReader in(payload);
    while (!in.atEnd()) {
        quint32 number = 0;
        quint32 count = 0;
        QString name;
        in >> number;
        if (!readMemText(in, name))
            return false;
        in >> count;
        if (!in.ok())
            return false;
        // A value of a component the memory no longer has, or now holds under
        // another name, is read past, not applied.
        MemComponent* component = memComponentAt(m_cpts, number);
        if (component && component->name() != name)
            component = nullptr;
        quint32 done = 0;
        if (component && !loadOwnRecords(in, number, *component, count, done, load))
            return false;
        for (; done < count; ++done) {
            if (!loadValueRecord(in, number, component, load))
                return false;
        }
    }
    return in.ok();
}

bool CMemEngine::loadOwnRecords(MemReader& in, DWORD number, MemComponent& component, quint32 count, quint32& taken,
                                MemLoad& load)
{
    // A file this build saved for the same component holds the records of
    // every slot in slot order: each record is then compared with the one
    // the save writes for the slot, which gives its slot and parameter
    // without a lookup. Whatever the comparison does not cover (a text, a
    // record of another address or type code) is read as any record is.
    // The walk runs over the records of up to kMemFileSpan instances of a channel
    // (y after y of one x) in one loop, as an element's instance often holds
    // only two or three, and keeps few values live: it goes through every
    // slot's record once.

    constexpr std::uintptr_t kValuesAhead = 16 * sizeof(double);
    const double* const values = component.numbers();
    const double* current = values; // the slot's, in step with the records
    const bool recall = load.recall;
    const uchar* at = in.peek(0);
    // Where the count or the data ends, were all the records numbers.
    const auto limitFrom = [&in, count, values](const uchar* at, const double* current) {
        return at
               + std::min<quint64>(count - quint64(current - values), quint64(in.left()) / kMemNumberRecordSize)
                     * kMemNumberRecordSize;
    };
    const uchar* limit = limitFrom(at, current);
    // The walk only reads and stores values: no override changes the
    // component's tables under it.
    std::vector<char> keepY;
    const QList<MemElement>& elements = component.elements();
    for (qsizetype e = 0; e < elements.size(); ++e) {
        const MemElement& element = elements[e];
        const WORD elm = WORD(e + 1);
        const WORD span = std::min(element.perChannel, kMemFileSpan);
        // One instance a channel, as most elements hold, is the instance's
        // own table, its tails those of y 0. The channel's table first: it
        // may make the component tables of its own, which the records then
        // come from.
        const MemFileRecord* const channel = span > 1 ? component.fileChannel(e, span).data() : nullptr;
        const std::vector<MemFileRecord>& records = component.fileRecords(e);
        const MemFileRecord* const first = channel ? channel : records.data();
        keepY.assign(span, 0);
        for (WORD x = 0; x < element.channels; ++x) {
            for (WORD y0 = 0; y0 < element.perChannel; y0 += span) {
                const WORD instances = std::min<WORD>(span, WORD(element.perChannel - y0));
                const MemFileRecord* const last = first + size_t(instances) * records.size();
                const quint64 instance = memFileInstanceKey(x, y0);
                const quint64 yHigh = quint64(y0 >> 8);
                // The address's component number is 16 bits wide, as the
                // records' own addresses are.
                for (WORD y = 0; recall && y < instances; ++y)
                    keepY[y] = m_store.isRecallSafe(instanceOf({WORD(number), elm, x, WORD(y0 + y), 0, 0, 0}));
                // The records of the span up to the limit: the loop then
                // needs no check of its own against it.
                const auto boundFrom = [&at, &limit, last](const MemFileRecord* r) {
                    return r + std::min<size_t>(size_t(last - r), size_t(limit - at) / kMemNumberRecordSize);
                };
                const MemFileRecord* bound = boundFrom(first);
                for (const MemFileRecord* r = first; r != bound; ++r, ++current) {
                    // The slots' values are asked of memory some way ahead:
                    // the processor's own prefetch left the walk waiting on
                    // them for a third of its time. A hint reads nothing, so
                    // one past the values' end is harmless.
                    __builtin_prefetch(
                        reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(current) + kValuesAhead));
                    if (qFromLittleEndian<quint64>(at) != (r->key | instance)
                        || qFromLittleEndian<quint64>(at + 5) != (r->tail | yHigh))
                        goto stop;
                    if (r->code == KXPrmType::Text) {
                        in.skip(at - in.peek(0));
                        if (!loadValueRecord(in, number, &component, load))
                            return false;
                        at = in.peek(0);
                        limit = limitFrom(at, current + 1);
                        bound = boundFrom(r + 1);
                        continue;
                    }
                    const quint64 bits = qFromLittleEndian<quint64>(at + 13);
                    at += kMemNumberRecordSize;
                    if (recall && keepY[r->y])
                        continue;
                    double n = 0;
                    std::memcpy(&n, &bits, sizeof n);
                    // The usual record holds the value the slot holds, which the
                    // range rule leaves alone: then the rule, whatever it gives,
                    // gives that value, and nothing changes. Every number a
                    // slot holds has passed the rule's rounding (whole, or a
                    // single-precision number for a float), which depends on
                    // the type alone, so only the bounds are asked: a number
                    // stored while the memory's minimums overrode them may lie
                    // outside them.
                    if (n == *current && r->usualRange && r->low <= n && n <= r->high)
                        continue;
                    loadNumber(load, component, number, size_t(current - values), n, *r, instance);
                }
                if (bound != last)
                    goto stop;
            }
        }
    }
stop:
    in.skip(at - in.peek(0));
    taken = quint32(current - values);
    return true;
}

// Inline in the load, the address copied into the place emplace_back makes:
// push_back takes it by reference, so the load wrote each address to memory
// field by field and the list's copy read it back whole, which the
// processor cannot serve from those narrower stores and waits for.
[[gnu::always_inline]] inline void CMemEngine::storeLoaded(MemLoad& load, MemComponent& component, size_t slot,
                                                           const MemValue& value, const KXPRM_ID& id)
{
    load.undo.push_back({&component, slot, component.valueAt(slot)});
    component.storeValue(slot, value);
    load.changed.emplace_back() = id;
}

[[gnu::always_inline]] inline void CMemEngine::storeLoadedNumber(MemLoad& load, MemComponent& component, size_t slot,
                                                                 double value, const KXPRM_ID& id)
{
    load.undo.push_back({&component, slot, MemValue{component.numberAt(slot), QString()}});
    component.storeNumber(slot, value);
    load.changed.emplace_back() = id;
}

void CMemEngine::loadNumber(MemLoad& load, MemComponent& component, DWORD number, size_t slot, double value,
                            const MemFileRecord& record, quint64 instance)
{
    // A number the range rule refuses is passed over, as checkValue
    // refuses it.
    if (record.usualRange) {
        if (!std::isfinite(value))
            return;
        value = memRangeRule(value, record.low, record.high, record.isFloat);
    } else if (!component.checkNumberAt(*record.parameter, slot, value)) {
        return;
    }
    if (component.numberAt(slot) != value)
        storeLoadedNumber(load, component, slot, value, memFileAddress(number, record.key | instance, record.index));
}

bool CMemEngine::loadValueRecord(MemReader& in, DWORD number, MemComponent* component, MemLoad& load)
{
    KXPRM_ID id{};
    MemValue value;
    bool isText = false;
    if (!readMemValueRecord(in, number, id, value, isText))
        return false;
    if (!component)
        return true;
    if (load.recall && m_store.isRecallSafe(instanceOf(id)))
        return true;
    size_t slot = 0;
    if (!isText) {
        double n = value.number;
        if (component->checkNumber(id, n, slot)) {
            if (component->numberAt(slot) != n)
                storeLoadedNumber(load, *component, slot, n, id);
            return true;
        }
    }
    MemValue checked;
    if (SUCCEEDED(component->checkValue(id, value, isText, checked, slot)) && !(component->valueAt(slot) == checked))
        storeLoaded(load, *component, slot, checked, id);
    return true;
}

void CMemEngine::undoLoad(MemLoad& load)
{
    for (auto it = load.undo.rbegin(); it != load.undo.rend(); ++it)
        it->component->storeValue(it->slot, it->before);
    load.undo.clear();
    load.changed.clear();
}

void CMemEngine::saveCurrentValuesInto(QByteArray& out) const
{
    // The values, by far the largest section, are written straight into the
    // file's buffer: every fresh copy of them costs as much as the writing.
    QList<MemFile::Part> rest;
    rest.append({quint16(MemFile::Section::Links), m_links.section()});
    rest.append({quint16(MemFile::Section::Presets), m_store.presetsSection(m_cpts)});
    rest.append({quint16(MemFile::Section::Blocks), m_store.blocksSection()});
    MemFile::wrapSectionsInto(
        out, MemFile::Kind::CurrentValues, quint16(MemFile::Section::Values), valuesSectionSize(),
        [this](QByteArray& bytes) { appendValuesSection(bytes); }, rest);
}

HRESULT CMemEngine::handOutCurrentValues(tagKXPRESET& out) const
{
    // Built in room this thread keeps from one save to the next: two fresh
    // buffers of a memory's size at once make the allocator hand their pages
    // back to the system when they are freed, and every save then pays a
    // page fault for each page of both, several times the writing. The room
    // is as large as the largest memory this thread saved.
    thread_local QByteArray room;
    saveCurrentValuesInto(room);
    const HRESULT hr = handOutBuffer(room, out);
    room.resize(0);
    return hr;
}

HRESULT CMemEngine::loadCurrentValues(const QByteArray& buffer, DWORD flag)
{
    const bool recall = (flag & KXMEM_RECALL_KEEP_SAFE) != 0;
    // Read where the caller holds it: a copy of a memory's size costs more
    // than reading it, and the parts keep nothing of the buffer but what
    // they decode.
    QByteArray payload;
    QList<MemFile::Part> parts;
    QString error;
    if (!MemFile::unwrapInPlace(buffer, MemFile::Kind::CurrentValues, payload, error)
        || !MemFile::unpackSectionsInPlace(payload, parts, error)) {
        qCWarning(lcMemEngine).noquote() << "memory" << m_path << "refuses its current values:" << error;
        return E_INVALIDARG;
    }
    MemLoad load;
    load.recall = recall;
    // The lists keep their room from one load on this thread to the next, as
    // the save's buffer does: a memory's worth of fresh pages costs more than
    // the load. They are taken out for the load and handed back after it,
    // so that a load that the report sets off builds lists of its own.
    thread_local std::vector<LoadedValue> undoRoom;
    thread_local std::vector<KXPRM_ID> changedRoom;
    load.undo.swap(undoRoom);
    load.changed.swap(changedRoom);
    const auto handBack = [&load] {
        load.undo.clear();
        load.changed.clear();
        undoRoom.swap(load.undo);
        changedRoom.swap(load.changed);
    };
    for (const MemFile::Part& part : parts) {
        // The small parts get copies of their own, so that nothing they keep
        // can refer to the caller's buffer.
        const auto own = [&part] { return QByteArray(part.bytes.constData(), part.bytes.size()); };
        bool ok = true;
        switch (MemFile::Section(part.tag)) {
        case MemFile::Section::Values:
            ok = loadValuesSection(part.bytes, load);
            break;
        case MemFile::Section::Links:
            ok = m_links.checkSection(own(), load.links.emplace());
            break;
        case MemFile::Section::Presets:
            ok = m_store.checkPresetsSection(own(), m_cpts, recall, (flag & KXMEM_RECALL_KEEP_ACCESS) != 0, load.store);
            break;
        case MemFile::Section::Blocks:
            ok = m_store.checkBlocksSection(own(), load.store);
            break;
        default:
            // A part that a later build added: not ours to read.
            break;
        }
        if (!ok) {
            undoLoad(load);
            handBack();
            qCWarning(lcMemEngine).noquote()
                << "memory" << m_path << "refuses its current values: section" << part.tag << "overruns its data";
            return E_INVALIDARG;
        }
    }
    m_store.commit(load.store, m_cpts);
    if (load.links)
        m_links.commit(std::move(*load.links));
    ++m_changes;
    // A state taken in stands as stored: the logic derives only its flags.
    // Only those whose values the buffer changed: flags follow the values.
    std::vector<DWORD> lookAgain;
    std::vector<WORD> touched;
    for (const KXPRM_ID& id : load.changed) {
        if (touched.empty() || touched.back() != id.cpt)
            touched.push_back(id.cpt);
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    const size_t loaded = load.changed.size();
    for (const WORD number : touched) {
        if (MemComponent* component = memComponentAt(m_cpts, number))
            deriveFlags(number, *component, load.changed, lookAgain);
    }
    if (lookAgain.size() < loaded)
        lookAgain.resize(loaded, 0);
    reportChanges(load.changed, 0, lookAgain.empty() ? nullptr : &lookAgain);
    handBack();
    return S_OK;
}
