#include "KXDocCore.h"

#include "Areas.h"
#include "CMakeInterface.h"
#include "CoreGuids.h"
#include "CptLockCore.h"
#include "Devs.h"
#include "DocLog.h"
#include "DocPath.h"
#include "GPLinks.h"
#include "GuidPath.h"
#include "KXDoc.h"
#include "LinkGuids.h"
#include "LogGuids.h"
#include "Mem.h"
#include "RecordRoutines.h"
#include "LinkRecords.h"
#include "PrmValue.h"
#include "Roles.h"
#include "SLinkMaps.h"
#include "SceneGuids.h"
#include "Users.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Registration {
    const char* type;
    DocCollection collection;
};

// Where the root routes each request type, in registration order: 39 types to
// the devices, 3 to the users, 1 to the roles, 20 to the areas, 5 to the group
// parameter links.
constexpr Registration registrations[] = {
    {"{05BD5C4B-7E87-45A6-A8AA-CDED545E469D}", DocCollection::Devs},
    {"{0882F4F2-AE3F-44A7-A75A-0746A08588D2}", DocCollection::Devs},
    {"{D79B891D-E6B7-452A-982B-3341B33093C8}", DocCollection::Devs},
    {"{EE8AC39A-4B29-4360-93BC-180F3113224B}", DocCollection::Devs},
    {"{5706B2B1-7D02-4D5C-8CE0-B04BFE0FAF04}", DocCollection::Devs},
    {"{D6F47731-862C-4198-88CD-895C41B1D122}", DocCollection::Devs},
    {"{933CBD4D-E7BC-4952-B1E0-50694E62D9F7}", DocCollection::Devs},
    {"{0042C7A4-2666-4631-AB50-E4861A42D8A9}", DocCollection::Devs},
    {"{677817B2-37C9-4CBC-9379-35EC7536AEBE}", DocCollection::Devs},
    {"{9C355F33-02E1-4979-B376-64F198BC5368}", DocCollection::Devs},
    {"{385D770B-E79E-4575-A37F-ACA72496E4A9}", DocCollection::Devs},
    {"{CBDDE170-6EA5-42BD-9E19-FD41C653C24C}", DocCollection::Devs},
    {"{61224302-BDB0-49F4-90A8-040413AD22E6}", DocCollection::Devs},
    {"{08AA4590-AA7A-4214-9247-A41F90964373}", DocCollection::Devs},
    {"{D9C9CC59-5A39-4563-9AC4-728A55D36687}", DocCollection::Devs},
    {"{B75AD26D-BC0D-4893-80D4-72A0153CB6EF}", DocCollection::Devs},
    {"{7AB57123-AFAF-40C0-9D83-6E642EDF56A2}", DocCollection::Devs},
    {"{D25485F0-5276-46EA-8563-4797343763D3}", DocCollection::Devs},
    {"{6012936F-BD4D-42E5-8E84-034FD45D1F57}", DocCollection::Devs},
    {"{C3C252F8-716A-47FA-9E3A-E3C34D54B2F9}", DocCollection::Devs},
    {"{2753196D-0BA7-4708-A021-3E73C73E996B}", DocCollection::Devs},
    {"{C6292764-DCCE-42A9-A7A5-91BC4389542C}", DocCollection::Devs},
    {"{C45C3363-5DC0-4FA1-8511-59B455EB0443}", DocCollection::Devs},
    {"{67CFCF85-5D03-4D9F-A3ED-F9DAD1B03D19}", DocCollection::Devs},
    {"{F95E384A-A861-4CDA-AFD8-2078F59295BE}", DocCollection::Devs},
    {"{C9DFB78D-2AAB-4AE7-B470-51346D2D3323}", DocCollection::Devs},
    {"{CAB1894E-F8CE-43FD-98C8-853BF093F42C}", DocCollection::Devs},
    {"{6310DD2B-8AE5-48A1-92F1-9936A64ADC9A}", DocCollection::Devs},
    {"{5F8FC91B-8047-4791-A175-41CCDB4AC4F9}", DocCollection::Devs},
    {"{871F4916-5348-40AD-A8CE-C788C78F90FB}", DocCollection::Devs},
    {"{BB4FE79D-1D9F-4997-BC4E-66D7288B41AA}", DocCollection::Devs},
    {"{027D465E-C10E-4DB6-AE09-8CB9F1115FE1}", DocCollection::Devs},
    {"{D9527884-CE13-4023-9622-2FADB4C43608}", DocCollection::Devs},
    {"{C4902005-E63A-46EF-A7B0-E4B70297A9C8}", DocCollection::Devs},
    {"{6B107615-97DF-4C14-B3ED-13A66A1F9497}", DocCollection::Devs},
    {"{75282A26-29F3-4688-831A-5E788A1343E9}", DocCollection::Devs},
    {"{E89986A3-8E07-448E-9BA3-CCE653083F1E}", DocCollection::Devs},
    {"{D28B127A-5D8C-4112-BB87-4D9B5ACB7B54}", DocCollection::Devs},
    {"{C413A720-5C0F-4FB8-919F-560BDB2FFD13}", DocCollection::Devs},
    {"{A714757E-AF3E-40E8-9996-195B9B82766F}", DocCollection::Users},
    {"{EA71AC82-1404-4CC0-B5E8-546A1F32A43F}", DocCollection::Users},
    {"{C4FFCEE8-0D78-4AAF-B4D7-66697A15976E}", DocCollection::Users},
    {"{ACBD0E8B-305A-424A-9CFE-0D7B4CA14E18}", DocCollection::Roles},
    {"{B9E01546-3997-4081-AE89-940609A318F2}", DocCollection::Areas},
    {"{DDADAA08-906D-429C-BE2F-DA22776AD176}", DocCollection::Areas},
    {"{A713F887-A98F-4173-9E48-EDD70B9C316C}", DocCollection::Areas},
    {"{ACDAE9E2-9017-4A76-90D3-139EE2E1BC71}", DocCollection::Areas},
    {"{72D3D976-FE7E-462D-B25B-84365988DAA0}", DocCollection::Areas},
    {"{CFB563FF-C130-4F9C-B067-D1CE2B589561}", DocCollection::Areas},
    {"{91290A5B-3CFC-4A45-A936-58E8E81159FC}", DocCollection::Areas},
    {"{A866DF65-251E-479B-97EA-86BEAD9C3177}", DocCollection::Areas},
    {"{B945EBC3-43F6-49D3-9DF0-0715E99F09C2}", DocCollection::Areas},
    {"{CC13BEB2-8261-4A1E-B2D2-55E047F8D7CF}", DocCollection::Areas},
    {"{2998B30E-AF98-43E1-9B77-A37F74B13C5B}", DocCollection::Areas},
    {"{543B66AF-8A38-4168-9A48-F39FAEBAE3E5}", DocCollection::Areas},
    {"{EE6E0742-4573-4D86-BE9A-869F245178E8}", DocCollection::Areas},
    {"{339233B3-FDF6-4C0B-B29C-6F077A8A36B3}", DocCollection::Areas},
    {"{272FF7A5-8D6A-41CD-9270-45840DBF78F2}", DocCollection::Areas},
    {"{A1506E66-0206-4BED-8803-866A10A414FC}", DocCollection::Areas},
    {"{1AC79807-37A3-4556-AEE7-AF9375896BCD}", DocCollection::Areas},
    {"{5E2AF193-5E26-41E6-8629-7B48CCA7C0F5}", DocCollection::Areas},
    {"{9D7C15E4-C0DD-483E-BE4A-BD976559774A}", DocCollection::Areas},
    {"{2D516FD5-335C-4734-A5BC-6DF36D542065}", DocCollection::Areas},
    {"{68F9041A-817E-43FF-8293-88F866FF689E}", DocCollection::GPLinks},
    {"{D63AC265-CF30-4DF0-BE55-314307A8FBDA}", DocCollection::GPLinks},
    {"{9EE38FFB-D188-46D1-85CD-4B297BB544C8}", DocCollection::GPLinks},
    {"{516AE657-8BB4-4CA5-9821-1884F8F73991}", DocCollection::GPLinks},
    {"{D835A280-8E0D-4F39-979A-AFADC875D516}", DocCollection::GPLinks},
};
static_assert(sizeof registrations / sizeof registrations[0] == 68, "the root registers 68 request types");

} // namespace

KXDocCore::KXDocCore(KXDoc* doc, const QString& devicesFolder, DocCollections collections)
    : m_doc(doc), m_devicesFolder(devicesFolder), m_collections(std::move(collections)),
      m_makeInterface(std::make_unique<CMakeInterface>())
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
            addFunc(QString::fromLatin1(r.type), item);
    }
}

QString KXDocCore::preparePath(const tagKXSTR* path)
{
    return path ? wideToString(path->str).toLower() : QString();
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
    const QString completed = guidToString(dev->area) + QLatin1Char('/') + QString::number(firstWord(r.record))
                              + QLatin1Char('/') + lowered;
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

HRESULT KXDocCore::componentDatabase(Request& r)
{
    return m_makeInterface->getDatabaseInterface(r.path ? r.path->str : nullptr, r.size, r.record);
}

HRESULT KXDocCore::memoryEngine(Request& r)
{
    return m_makeInterface->createMemoryEngine(r.path ? r.path->str : nullptr, r.size, r.record);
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
