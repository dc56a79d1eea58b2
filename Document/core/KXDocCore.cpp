#include "KXDocCore.h"

#include "Areas.h"
#include "CMakeInterface.h"
#include "CoreGuids.h"
#include "CptLockCore.h"
#include "DeviceGuids.h"
#include "Devs.h"
#include "DocLog.h"
#include "DocPath.h"
#include "GPLinks.h"
#include "GuidPath.h"
#include "KXDoc.h"
#include "LinkGuids.h"
#include "LinkRecords.h"
#include "LogGuids.h"
#include "Mem.h"
#include "PrmValue.h"
#include "RecordRoutines.h"
#include "Roles.h"
#include "SLinkMaps.h"
#include "SceneGuids.h"
#include "Solo.h"
#include "Users.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Registration {
    GUID type;
    DocCollection collection;
};

// Where the root routes each request type, in registration order: 40 types to
// the devices, 3 to the users, 1 to the roles, 20 to the areas, 5 to the group
// parameter links.
constexpr Registration registrations[] = {
    {DocGuid::Device, DocCollection::Devs},
    {DocGuid::DeviceCandidates, DocCollection::Devs},
    {DocGuid::Amplifier, DocCollection::Devs},
    {DocGuid::Component, DocCollection::Devs},
    {DocGuid::CptPreset, DocCollection::Devs},
    {DocGuid::CptPresetNames, DocCollection::Devs},
    {DocGuid::Memory, DocCollection::Devs},
    {DocGuid::Element, DocCollection::Devs},
    {DocGuid::ElmPreset, DocCollection::Devs},
    {DocGuid::ElementName, DocCollection::Devs},
    {DocGuid::Parameter, DocCollection::Devs},
    {DocGuid::ElementExtension, DocCollection::Devs},
    {DocGuid::InitComponent, DocCollection::Devs},
    {DocGuid::ComponentSummary, DocCollection::Devs},
    {DocGuid::MemoryState, DocCollection::Devs},
    {DocGuid::Scene, DocCollection::Devs},
    {DocGuid::SceneItem, DocCollection::Devs},
    {DocGuid::AllScenes, DocCollection::Devs},
    {DocGuid::Link, DocCollection::Devs},
    {DocGuid::LinkData, DocCollection::Devs},
    {DocGuid::LinkItems, DocCollection::Devs},
    {DocGuid::PresetHeader, DocCollection::Devs},
    {DocGuid::LinkEntry, DocCollection::Devs},
    {DocGuid::EngineLinkZero, DocCollection::Devs},
    {DocGuid::EngineLinkPart, DocCollection::Devs},
    {DocGuid::LinkCreate, DocCollection::Devs},
    {DocGuid::LinkNew, DocCollection::Devs},
    {DocGuid::SceneStore, DocCollection::Devs},
    {DocGuid::SceneRecall, DocCollection::Devs},
    {DocGuid::PresetCatalogue, DocCollection::Devs},
    {DocGuid::RecallSafeElement, DocCollection::Devs},
    {DocGuid::DeviceStatus, DocCollection::Devs},
    {DocGuid::DeviceWord, DocCollection::Devs},
    {DocGuid::DeviceValue, DocCollection::Devs},
    {DocGuid::AmpState, DocCollection::Devs},
    {DocGuid::RecallVariant, DocCollection::Devs},
    {DocGuid::MemoryValue, DocCollection::Devs},
    {DocGuid::PathNumber, DocCollection::Devs},
    {DocGuid::SceneStateCleared, DocCollection::Devs},
    {DocGuid::AmpValue, DocCollection::Devs},
    {DocGuid::User, DocCollection::Users},
    {DocGuid::UserAreaRole, DocCollection::Users},
    {DocGuid::CustomPanelOfUser, DocCollection::Users},
    {DocGuid::Role, DocCollection::Roles},
    {DocGuid::Area, DocCollection::Areas},
    {DocGuid::Group, DocCollection::Areas},
    {DocGuid::GroupMember, DocCollection::Areas},
    {DocGuid::SceneLink, DocCollection::Areas},
    {DocGuid::SceneLinkItem, DocCollection::Areas},
    {DocGuid::NextGlobalLink, DocCollection::Areas},
    {DocGuid::GlobalLinkMember, DocCollection::Areas},
    {DocGuid::GlobalCptLink, DocCollection::Areas},
    {DocGuid::GlobalCptAdd, DocCollection::Areas},
    {DocGuid::AreaOffset, DocCollection::Areas},
    {DocGuid::CCPanel, DocCollection::Areas},
    {DocGuid::SoloState, DocCollection::Areas},
    {Solo::itemType, DocCollection::Areas},
    {DocGuid::SameLink, DocCollection::Areas},
    {DocGuid::SameLinkMember, DocCollection::Areas},
    {DocGuid::SameCptLink, DocCollection::Areas},
    {DocGuid::LinkItemList, DocCollection::Areas},
    {DocGuid::SameSubLink, DocCollection::Areas},
    {DocGuid::SameSubLinkMembers, DocCollection::Areas},
    {DocGuid::SceneLinkRecall, DocCollection::Areas},
    {DocGuid::GroupLinkSet, DocCollection::GPLinks},
    {DocGuid::GroupLink, DocCollection::GPLinks},
    {DocGuid::GroupLinkMember, DocCollection::GPLinks},
    {DocGuid::LinkWrite, DocCollection::GPLinks},
    {DocGuid::GroupLinkValue, DocCollection::GPLinks},
};
static_assert(sizeof registrations / sizeof registrations[0] == 69, "the root registers 69 request types");

} // namespace

KXDocCore::KXDocCore(KXDoc* doc, const QString& devicesFolder, DocCollections collections)
    : m_doc(doc), m_devicesFolder(devicesFolder), m_collections(std::move(collections)),
      m_componentDatabases(CMakeInterface::databaseSubkeys(QLatin1String(kxComponentsKey))),
      m_cardDatabases(CMakeInterface::databaseSubkeys(QLatin1String(kxCardsKey)))
{
    registerRequestTypes();
    IUnknown* host = doc ? static_cast<IKXInitialize*>(doc) : nullptr;
    forEachCollection([host](DocItem& item) { item.attachDocument(host); });
    m_cptLock = std::make_unique<CCptLockCore>(host, m_collections.devs.get(), m_collections.areas.get());
    m_sLinkMaps = std::make_unique<SLinkMaps>(host, m_collections.devs.get(), m_collections.areas.get());
    startNewProject();
}

KXDocCore::~KXDocCore()
{
    // Collections may still reach each other while they die: the order is fixed.
    m_sLinkMaps.reset();
    m_cptLock.reset();
    m_collections.gpLinks.reset();
    m_collections.areas.reset();
    m_collections.devs.reset();
    m_collections.users.reset();
    m_collections.roles.reset();
    m_translator.reset();
    // Memories rely on the databases staying loaded: the discovery, which holds
    // them, goes last.
    m_makeInterface.reset();
}

DocCollections KXDocCore::defaultCollections()
{
    DocCollections collections;
    collections.devs = std::make_unique<Devs>();
    collections.users = std::make_unique<Users>();
    collections.roles = std::make_unique<Roles>();
    collections.areas = std::make_unique<Areas>(collections.devs.get());
    collections.gpLinks = std::make_unique<GPLinks>();
    return collections;
}

void KXDocCore::startNewProject()
{
    // The roles first: the built-in administrator refers to them.
    for (DocItem* item : {m_collections.roles.get(), m_collections.users.get(), m_collections.devs.get(),
                          m_collections.areas.get(), m_collections.gpLinks.get()}) {
        if (item)
            item->startNewProject();
    }
    createDefaultArea();
}

void KXDocCore::forEachCollection(const std::function<void(DocItem&)>& tell)
{
    for (DocItem* item : {m_collections.devs.get(), m_collections.users.get(), m_collections.roles.get(),
                          m_collections.areas.get(), m_collections.gpLinks.get()}) {
        if (item)
            tell(*item);
    }
}

DocItem* KXDocCore::collection(DocCollection which) const
{
    switch (which) {
    case DocCollection::Devs:
        return m_collections.devs.get();
    case DocCollection::Users:
        return m_collections.users.get();
    case DocCollection::Roles:
        return m_collections.roles.get();
    case DocCollection::Areas:
        return m_collections.areas.get();
    case DocCollection::GPLinks:
        return m_collections.gpLinks.get();
    }
    return nullptr;
}

void KXDocCore::registerRequestTypes()
{
    for (const Registration& r : registrations) {
        if (DocItem* item = collection(r.collection))
            addFunc(r.type, item);
    }
}

QString KXDocCore::preparePath(const tagKXSTR* path)
{
    return path ? lowerWideToString(path->str) : QString();
}

void KXDocCore::setTranslator(IKXTrans* translator)
{
    m_translator = KXComPtr<IKXTrans>(translator);
}

LONG KXDocCore::deviceStatus(tagKXSTR* path)
{
    KXRecordArea area{};
    if (FAILED(requestGet(&DocGuid::DeviceStatus, path, area.bytes)))
        return 0;
    LONG status = 0;
    std::memcpy(&status, area.bytes, sizeof status);
    return status;
}

KXDocCore::WriteRoute KXDocCore::writeRoute(tagKXSTR* path)
{
    switch (deviceStatus(path)) {
    case 0:
    case 1:
        return WriteRoute::Store;
    case 3:
        return WriteRoute::Send;
    default:
        return WriteRoute::Refuse;
    }
}

// ---- the root's request table --------------------------------------------------------

struct KXDocCore::Rule {
    Op op;
    GUID type;
    Handler handler;
};

const std::vector<KXDocCore::Rule>& KXDocCore::rules()
{
    // What the root does itself, by operation and request type; everything
    // else routes plainly to the collection registered for the type.
    static const std::vector<Rule> table = [] {
        std::vector<Rule> rules;
        auto add = [&rules](Op op, std::initializer_list<GUID> types, Handler handler) {
            for (const GUID& type : types)
                rules.push_back({op, type, handler});
        };
        add(Op::Get, {DocGuid::LogSetup}, &KXDocCore::getLogSetup);
        add(Op::Get, {DocGuid::AutoLogin}, &KXDocCore::getAutoLogin);
        add(Op::Get, {DocGuid::CustomPanelOfUser}, &KXDocCore::getCustomPanel);
        add(Op::Get, {DocGuid::ClipboardModel}, &KXDocCore::getClipboardModel);
        add(Op::Get, {DocGuid::CurrentState}, &KXDocCore::getCurrentState);
        add(Op::Get, {DocGuid::LinkOfParameter}, &KXDocCore::getLinkOfParameter);

        add(Op::Set, {DocGuid::AreaOffset}, &KXDocCore::setAreaOffset);
        add(Op::Set, {DocGuid::LogSetup}, &KXDocCore::setLogSetup);
        add(Op::Set, {DocGuid::RecallVariant}, &KXDocCore::setRecallVariant);
        add(Op::Set, {DocGuid::SceneStore, DocGuid::SceneRecall}, &KXDocCore::setSceneStoreRecall);
        add(Op::Set, {DocGuid::ReceivedCptPreset, DocGuid::CptPreset}, &KXDocCore::setCptPreset);
        add(Op::Set, {DocGuid::ReceivedElmPreset, DocGuid::ElmPreset}, &KXDocCore::setElmPreset);
        add(Op::Set, {DocGuid::PresetWorkItem}, &KXDocCore::setPresetWorkItem);
        add(Op::Set, {DocGuid::ApplyCptPreset}, &KXDocCore::applyCptPreset);
        add(Op::Set, {DocGuid::ReceivedScene, DocGuid::Scene}, &KXDocCore::setScene);
        add(Op::Set, {DocGuid::StoreAllScenes}, &KXDocCore::storeAllCurrentScenes);
        add(Op::Set, {DocGuid::SceneCopy, DocGuid::ScenePaste}, &KXDocCore::clipboardScene);
        add(Op::Set, {DocGuid::ReceivedRecall}, &KXDocCore::setRecall);
        add(Op::Set, {DocGuid::Device}, &KXDocCore::setDevice);
        add(Op::Set, {DocGuid::Parameter}, &KXDocCore::setParameter);
        add(Op::Set, {DocGuid::ReceivedParameter}, &KXDocCore::setReceivedParameter);
        add(Op::Set, {DocGuid::SoloState}, &KXDocCore::writeSolo);
        add(Op::Set, {DocGuid::AreaReset}, &KXDocCore::resetAreas);
        add(Op::Set, {DocGuid::CurrentState}, &KXDocCore::setCurrentState);
        add(Op::Set, {DocGuid::Link}, &KXDocCore::setLink);
        add(Op::Set, {DocGuid::AutoLogin}, &KXDocCore::setAutoLogin);

        add(Op::SetParams, {DocGuid::SoloState}, &KXDocCore::setSoloParams);

        add(Op::Insert, {DocGuid::Area}, &KXDocCore::insertArea);
        add(Op::Insert, {DocGuid::Device}, &KXDocCore::insertDevice);
        add(Op::Insert, {DocGuid::Amplifier}, &KXDocCore::insertAmplifier);
        add(Op::Insert, {DocGuid::Scene}, &KXDocCore::insertScene);
        add(Op::Insert, {DocGuid::SceneLinkItem}, &KXDocCore::insertSceneLinkItem);
        add(Op::Insert, {DocGuid::LinkEntry, DocGuid::Link, DocGuid::LinkData}, &KXDocCore::insertLink);

        add(Op::Remove, {DocGuid::Area}, &KXDocCore::removeArea);
        add(Op::Remove, {DocGuid::Device, DocGuid::Amplifier}, &KXDocCore::removeDeviceOrAmp);
        add(Op::Remove, {DocGuid::SceneRemoved, DocGuid::Scene}, &KXDocCore::removeScene);
        add(Op::Remove, {DocGuid::LinkEntry, DocGuid::Link, DocGuid::LinkData}, &KXDocCore::removeLink);

        add(Op::ComponentData, {DocGuid::ComponentDatabase}, &KXDocCore::componentDatabase);
        add(Op::ComponentData, {DocGuid::DeviceDescription}, &KXDocCore::memoryEngine);

        auto before = [](const Rule& a, const Rule& b) { return a.op != b.op ? a.op < b.op : a.type < b.type; };
        // A type listed twice for one operation is a slip in the table above:
        // the first listing stays, as the ordered tests it replaces had it.
        std::stable_sort(rules.begin(), rules.end(), before);
        auto same = [&before](const Rule& a, const Rule& b) { return !before(a, b) && !before(b, a); };
        const auto duplicates = std::unique(rules.begin(), rules.end(), same);
        if (duplicates != rules.end())
            qCWarning(lcDoc) << "the root's request table lists a type twice for one operation";
        rules.erase(duplicates, rules.end());
        return rules;
    }();
    return table;
}

KXDocCore::Handler KXDocCore::handlerFor(Op op, const GUID* type)
{
    if (!type)
        return nullptr;
    const std::vector<Rule>& table = rules();
    const Rule key{op, *type, nullptr};
    const auto it = std::lower_bound(table.begin(), table.end(), key, [](const Rule& a, const Rule& b) {
        return a.op != b.op ? a.op < b.op : a.type < b.type;
    });
    return it != table.end() && it->op == op && it->type == *type ? it->handler : nullptr;
}

HRESULT KXDocCore::dispatch(Request& request)
{
    if (const Handler handler = handlerFor(request.op, request.type))
        return (this->*handler)(request);
    return route(request);
}

HRESULT KXDocCore::route(Request& r)
{
    switch (r.op) {
    case Op::Get:
        return DocItem::Get(r.type, preparePath(r.path), r.record);
    case Op::GetList:
        return DocItem::GetList(r.type, preparePath(r.path), r.record);
    case Op::Set:
        return DocItem::Set(r.type, preparePath(r.path), r.record, r.change);
    case Op::Insert: {
        DocItem* item = findFunc(r.type);
        if (!item)
            return E_FAIL;
        const HRESULT hr = item->Insert(r.type, preparePath(r.path), r.record, r.index, r.change);
        return FAILED(hr) ? E_FAIL : hr;
    }
    case Op::Remove:
        return DocItem::Remove(r.type, preparePath(r.path), r.record, r.change);
    case Op::SetParams:
    case Op::ComponentData:
        // Only the types of the table take batches or keyed component reads.
        return E_FAIL;
    }
    return E_FAIL;
}

HRESULT KXDocCore::getLogSetup(Request& r)
{
    return m_logSetup->getRecord(static_cast<tagKXLOGSETUP*>(r.record));
}

HRESULT KXDocCore::setLogSetup(Request& r)
{
    return m_logSetup->setRecord(static_cast<const tagKXLOGSETUP*>(r.record), r.change);
}

HRESULT KXDocCore::setRecallVariant(Request& r)
{
    // Bit 0 of the first word asks for a recall; otherwise a plain write.
    return firstWord(r.record) & 1u ? setRecall(r) : route(r);
}

HRESULT KXDocCore::setSceneStoreRecall(Request& r)
{
    // Offline the document keeps the scene itself; an online device stores
    // and recalls its own, through the Translator.
    switch (writeRoute(r.path)) {
    case WriteRoute::Store:
        return isRequestType(r.type, DocGuid::SceneRecall) ? setRecall(r) : route(r);
    case WriteRoute::Send:
        // The scene comes back from the device under a new GUID: link items
        // inserted meanwhile wait for it by its number.
        if (isRequestType(r.type, DocGuid::SceneStore) && r.record)
            m_sLinkMaps->recordSceneNumber(preparePath(r.path), *static_cast<const tagKXSCN*>(r.record));
        return requestToTranslator(*r.type, DocPath::text(r.path), r.record);
    case WriteRoute::Refuse:
        break;
    }
    return E_FAIL;
}

HRESULT KXDocCore::setAreaOffset(Request& r)
{
    // The entry belongs to the area of the device named by the first section:
    // the path becomes <area>/<number>/<path as it came>.
    const QString lowered = preparePath(r.path);
    DocItem* devs = collection(DocCollection::Devs);
    if (!devs)
        return E_FAIL;
    KXRecordArea device{};
    if (FAILED(devs->Get(&DocGuid::Device, firstPathPart(lowered), device.bytes)))
        return E_FAIL;
    auto* dev = reinterpret_cast<tagKXDEV*>(device.bytes);
    const QString completed =
        guidToString(dev->area) + QLatin1Char('/') + QString::number(firstWord(r.record)) + QLatin1Char('/') + lowered;
    freeDevRecord(dev);
    DocItem* item = findFunc(r.type);
    return item ? item->Set(r.type, completed.toLower(), r.record, r.change) : E_FAIL;
}

HRESULT KXDocCore::insertArea(Request& r)
{
    const HRESULT hr = route(r);
    if (FAILED(hr) || !r.record)
        return hr;
    const QString area = guidToString(static_cast<const tagKXAREA*>(r.record)->id).toLower();
    forEachCollection([&area](DocItem& item) { item.areaInserted(area); });
    return hr;
}

HRESULT KXDocCore::removeArea(Request& r)
{
    // The collections drop what refers to the area before it goes; that never
    // changes the removal's result.
    const QString areaPath = preparePath(r.path);
    forEachCollection([&areaPath](DocItem& item) { item.areaRemoved(areaPath); });
    return route(r);
}

HRESULT KXDocCore::storeOrSend(Request& r, Handler store, const GUID& command)
{
    // Offline the document keeps the write; an online device gets it through
    // the Translator and answers later with what it made of it.
    switch (writeRoute(r.path)) {
    case WriteRoute::Store:
        return (this->*store)(r);
    case WriteRoute::Send:
        return requestToTranslator(command, DocPath::text(r.path), r.record);
    case WriteRoute::Refuse:
        break;
    }
    return E_FAIL;
}

HRESULT KXDocCore::setRecall(Request& r)
{
    return m_cptLock->filterRecall(r.type, DocPath::text(r.path), r.record, r.change);
}

HRESULT KXDocCore::insertScene(Request& r)
{
    const HRESULT hr = route(r);
    if (SUCCEEDED(hr) && r.record)
        m_sLinkMaps->onSceneInserted(preparePath(r.path), *static_cast<const tagKXSCN*>(r.record));
    return hr;
}

HRESULT KXDocCore::insertSceneLinkItem(Request& r)
{
    // While its amplifier is online the item may name a scene that the
    // document only receives later: it then waits for it instead.
    if (r.record) {
        const auto& item = *static_cast<const tagKXSLINK_ITEM*>(r.record);
        const QString ampPath = concatPath(guidToString(item.device), guidToString(item.amp)).toLower();
        KXStrInfo statusPath(ampPath);
        if (deviceStatus(statusPath.record()) == 3
            && !m_sLinkMaps->checkSceneOfItem(ampPath, DocPath::text(r.path), item))
            return S_OK;
    }
    return route(r);
}

CMakeInterface* KXDocCore::makeInterface() const
{
    // Loading the 29 databases' libraries took a tenth of the program's start,
    // and nothing before the main window shows asks for a database.
    std::call_once(m_makeInterfaceOnce, [this] {
        m_makeInterface = std::make_unique<CMakeInterface>(m_componentDatabases, m_cardDatabases);
    });
    return m_makeInterface.get();
}

HRESULT KXDocCore::componentDatabase(Request& r)
{
    return makeInterface()->getDatabaseInterface(r.path ? r.path->str : nullptr, r.size, r.record);
}

HRESULT KXDocCore::memoryEngine(Request& r)
{
    return makeInterface()->createMemoryEngine(r.path ? r.path->str : nullptr, r.size, r.record);
}

// ---- the request operations ------------------------------------------------------------

HRESULT KXDocCore::requestGet(const GUID* type, tagKXSTR* path, void* out)
{
    Request r{Op::Get, type, path, out};
    return dispatch(r);
}

HRESULT KXDocCore::requestGetList(const GUID* type, tagKXSTR* path, void* out)
{
    Request r{Op::GetList, type, path, out};
    return dispatch(r);
}

HRESULT KXDocCore::requestSet(const GUID* type, tagKXSTR* path, void* record, GUID* change)
{
    Request r{Op::Set, type, path, record, nullptr, change};
    return dispatch(r);
}

HRESULT KXDocCore::requestSetParams(const GUID* type, tagKXSTR* path, void* batch)
{
    Request r{Op::SetParams, type, path, batch};
    return dispatch(r);
}

HRESULT KXDocCore::requestInsert(const GUID* type, tagKXSTR* path, void* record, int* index, GUID* change)
{
    Request r{Op::Insert, type, path, record, index, change};
    return dispatch(r);
}

HRESULT KXDocCore::requestRemove(const GUID* type, tagKXSTR* path, void* record, GUID* change)
{
    Request r{Op::Remove, type, path, record, nullptr, change};
    return dispatch(r);
}

HRESULT KXDocCore::getComponentData(const GUID* key, tagKXSTR* path, int size, void* out)
{
    Request r{Op::ComponentData, key, path, out, nullptr, nullptr, size};
    return dispatch(r);
}

bool KXDocCore::isProjectParameter(tagKXSTR* path)
{
    const auto* devs = dynamic_cast<const Devs*>(collection(DocCollection::Devs));
    return devs && devs->isMemoryInSceneList(preparePath(path));
}
