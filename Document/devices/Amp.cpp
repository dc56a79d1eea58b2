#include "Amp.h"

#include "DeviceGuids.h"
#include "LinkGuids.h"
#include "DocLog.h"
#include "DocXml.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInterfaces.h"
#include "MemEngineAccess.h"
#include "Mems.h"
#include "Scns.h"

#include <QFileInfo>

#include <cstddef>
#include <cstring>

namespace {

// What the amplifier hands to its memories, then to its scenes.
constexpr GUID memoryTypes[] = {
    DocGuid::Memory,
    DocGuid::Parameter,
    DocGuid::ElementExtension,
    DocGuid::InitComponent,
    DocGuid::ComponentSummary,
    DocGuid::MemoryState,
    DocGuid::SampleRate,
    DocGuid::Element,
    DocGuid::ElmPreset,
    DocGuid::ElementName,
    DocGuid::Component,
    DocGuid::CptPreset,
    DocGuid::CptPresetNames,
    DocGuid::Link,
    DocGuid::LinkData,
    DocGuid::LinkItems,
    DocGuid::LinkCreate,
    DocGuid::LinkNew,
    DocGuid::PresetHeader,
    DocGuid::NextGlobalLink,
    DocGuid::GlobalLinkMember,
    DocGuid::AreaOffset,
    DocGuid::LinkEntry,
    DocGuid::EngineLinkZero,
    DocGuid::EngineLinkPart,
    DocGuid::LinkRange,
    DocGuid::LinkOffsetMode,
    DocGuid::PresetCatalogue,
    DocGuid::RecallSafeElement,
    DocGuid::PresetWorkItem,
    DocGuid::MemoryValue,
};
static_assert(sizeof memoryTypes / sizeof memoryTypes[0] == 31, "an amplifier hands 31 types to its memories");
constexpr GUID sceneTypes[] = {DocGuid::Scene, DocGuid::SceneItem};

constexpr DWORD allData = 15;
constexpr DWORD recallSafeData = 2;
constexpr DWORD memoryDataFlags = 1 | 4 | 8;

// The rate word memory 2 gets from an amplifier outside the RLQ series.
void tellMemoryTwo(DocItem& amp, void* record)
{
    KXRecordArea zero{};
    amp.DocItem::Set(&DocGuid::SampleRate, QStringLiteral("2"), record ? record : zero.bytes, nullptr);
}

} // namespace

Amp::Amp(IUnknown* host, const tagKXAMP& record)
    : m_host(host), m_info(record), m_mems(std::make_unique<Mems>()), m_scns(std::make_unique<Scns>())
{
    registerTypes();
}

Amp::~Amp()
{
    // The scenes go first: nothing of theirs refers to the memories, but the
    // memories' engines may still call the document while they close.
    m_scns.reset();
    m_mems.reset();
}

void Amp::registerTypes()
{
    for (const GUID& type : memoryTypes)
        addFunc(type, m_mems.get());
    for (const GUID& type : sceneTypes)
        addFunc(type, m_scns.get());
}

QString Amp::desc() const
{
    return wideToString(record()->desc);
}

bool Amp::tellsMemoryOnStateChange(const QString& desc, DWORD from, DWORD to)
{
    return !desc.contains(QLatin1String("RLQ")) && (from == 2 || from == 3) && (to == 0 || to == 1);
}

bool Amp::isSceneMemory(const QString& memoryPath) const
{
    return m_scns->isSceneMemory(memoryPath);
}

bool Amp::folderOf(const QString& path, QString& folder) const
{
    KXComPtr<IKXClientServices> services;
    KXComPtr<IKXEventList> events;
    if (!documentInterfaces(m_host, services, events))
        return false;
    folder = pathToIndexPath(events.get(), workingSetupFolder(services.get()) + QStringLiteral("Devs"), path);
    return true;
}

bool Amp::init(const QString& path)
{
    // The memories and the preset files live in the amplifier's folder,
    // worked out once for both. It is the amplifier's own (removed with it)
    // only once they are made: one that fails before is discarded without it.
    QString folder;
    if (!folderOf(path, folder) || FAILED(m_mems->createFromDesc(desc(), m_host, path, folder, false)))
        return false;
    GUID startup = GUID_NULL;
    if (!m_scns->loadPresets(m_host, desc(), path, folder, startup))
        qCWarning(lcDoc) << "the preset scenes of" << desc() << "are incomplete";
    if (startup != GUID_NULL) {
        KXRecordArea area{};
        auto* request = reinterpret_cast<KXSceneRequest*>(area.bytes);
        stringToGuid(firstPathPart(path), request->device);
        Set(&DocGuid::SceneRecall, guidToString(startup).toLower(), area.bytes, nullptr);
    }
    m_folder = folder;
    return true;
}

bool Amp::readXml(const QString& path, const QDomElement& element, const GUID& deviceId)
{
    stringToGuid(element.attribute(QStringLiteral("CurScn")), m_currentScene);
    QString folder;
    if (!folderOf(path, folder) || FAILED(m_mems->createFromDesc(desc(), m_host, path, folder, true)))
        return false;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("NZCardMap"))
            m_mems->readCardsXml(child);
        else if (child.tagName() == QLatin1String("SceneMap"))
            m_scns->readXml(child, desc());
    }
    m_folder = folder;
    if (FAILED(loadData(allData, deviceId)))
        return false;
    if (!desc().contains(QLatin1String("RLQ")))
        tellMemoryTwo(*this, nullptr);
    m_sceneEdited = docxml::toDword(element.attribute(QStringLiteral("EditFlag")));
    return true;
}

HRESULT Amp::writeXml(QDomElement& ampMap, int index)
{
    const tagKXAMP* r = record();
    QDomElement element = docxml::appendElement(ampMap, QStringLiteral("Amp"));
    element.setAttribute(QStringLiteral("ID"), guidToString(r->id));
    element.setAttribute(QStringLiteral("No"), QString::number(r->no));
    element.setAttribute(QStringLiteral("Label"), wideToString(r->label));
    element.setAttribute(QStringLiteral("Desc"), desc());
    element.setAttribute(QStringLiteral("FIndex"), QString::number(index));
    element.setAttribute(QStringLiteral("CurScn"), guidToString(m_currentScene));
    element.setAttribute(QStringLiteral("EditFlag"), QString::number(m_sceneEdited));
    if (FAILED(m_mems->writeCardsXml(element, desc())))
        return E_FAIL;
    QDomElement sceneMap = docxml::appendElement(element, QStringLiteral("SceneMap"));
    if (!m_scns->writeXml(sceneMap))
        return E_FAIL;
    return FAILED(saveData(allData)) ? E_FAIL : S_OK;
}

HRESULT Amp::saveData(DWORD flags)
{
    if ((flags & memoryDataFlags) && FAILED(m_mems->writeMemFiles(flags, m_folder, desc())))
        return E_FAIL;
    if ((flags & recallSafeData) && FAILED(m_scns->saveRecallSafe(m_folder, m_mems.get())))
        return E_FAIL;
    return S_OK;
}

HRESULT Amp::loadData(DWORD flags, const GUID&, bool fromDevice)
{
    const auto source = fromDevice ? Mems::CurrentSource::Device : Mems::CurrentSource::Project;
    if ((flags & memoryDataFlags) && FAILED(m_mems->readMemFiles(flags, desc(), source)))
        return E_FAIL;
    if ((flags & recallSafeData) && FAILED(m_scns->loadRecallSafe(m_folder, m_mems.get())))
        return E_FAIL;
    return S_OK;
}

// ---- requests --------------------------------------------------------------------------------

HRESULT Amp::Get(const GUID* type, const QString& path, void* out)
{
    if (!out)
        return E_POINTER;
    if (isRequestType(type, DocGuid::Amplifier))
        return copyAmpRecord(record(), static_cast<tagKXAMP*>(out)) ? S_OK : E_FAIL;
    if (isRequestType(type, DocGuid::DeviceStatus)) {
        std::memcpy(out, &m_state, sizeof m_state);
        return S_OK;
    }
    if (isRequestType(type, DocGuid::CurrentState))
        return m_scns->Get(&DocGuid::Scene, guidToString(m_currentScene).toLower(), out);
    if (isRequestType(type, DocGuid::SceneEdited)) {
        std::memcpy(out, &m_sceneEdited, sizeof m_sceneEdited);
        return S_OK;
    }
    return DocItem::Get(type, path, out);
}

HRESULT Amp::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (!type)
        return E_FAIL;
    const GUID& t = *type;
    if (t == DocGuid::Amplifier) {
        if (!record)
            return E_POINTER;
        const auto* in = static_cast<const tagKXAMP*>(record);
        reportChange(change, DocGuid::AmpChanged);
        m_info.setName(wideToString(in->label));
        if (in->label && !m_info.record()->label)
            return E_FAIL;
        m_info.record()->no = in->no;
        return S_OK;
    }
    if (t == DocGuid::DeviceStatus)
        return setState(type, path, record, change);
    if (t == DocGuid::CurrentState) {
        if (!record)
            return E_POINTER;
        std::memcpy(&m_currentScene,
                    static_cast<const BYTE*>(record) + offsetof(tagKXCUR, scn) + offsetof(tagKXSCN, id),
                    sizeof m_currentScene);
        reportChange(change, DocGuid::CurrentState);
        return S_OK;
    }
    if (t == DocGuid::SceneStore || t == DocGuid::SceneRecall)
        return storeOrRecall(t, path, record, change);
    if (t == DocGuid::SceneEdited) {
        const DWORD flag = firstWord(record);
        if (flag != m_sceneEdited) {
            m_sceneEdited = flag;
            reportChange(change, DocGuid::SceneEdited);
        }
        return S_OK;
    }
    if (t == DocGuid::SceneMemoryEdited) {
        const DWORD flag = firstWord(record);
        if (m_scns->isSceneMemory(path) && flag != m_sceneEdited)
            m_sceneEdited = flag;
        return S_OK;
    }
    if (t == DocGuid::SaveData)
        return saveData(firstWord(record));
    if (t == DocGuid::LoadData) {
        GUID device{};
        if (!stringToGuid(firstPathPart(path), device))
            return E_FAIL;
        // Posted by an online synchronisation for the files it took from
        // the device.
        return loadData(firstWord(record), device, true);
    }
    return DocItem::Set(type, path, record, change);
}

HRESULT Amp::setState(const GUID*, const QString&, void* record, GUID* change)
{
    const DWORD next = firstWord(record);
    if (tellsMemoryOnStateChange(desc(), m_state, next))
        tellMemoryTwo(*this, record);
    m_state = next;
    reportChange(change, DocGuid::DeviceStatus);
    return S_OK;
}

HRESULT Amp::storeOrRecall(const GUID& type, const QString& path, void* record, GUID* change)
{
    if (!m_mems || !m_scns)
        return E_FAIL;
    if (!record)
        return E_POINTER;
    const auto& request = *static_cast<const KXSceneRequest*>(record);
    HRESULT hr = S_OK;
    if (type == DocGuid::SceneStore) {
        hr = m_scns->storeScene(path, request, m_mems.get());
        if (FAILED(hr))
            return hr;
        reportChange(change, DocGuid::SceneStore);
    } else {
        reportChange(change, DocGuid::SceneRecall);
        hr = m_scns->recallScene(path, request, m_mems.get());
        if (FAILED(hr))
            return hr;
    }
    m_sceneEdited = 0;
    stringToGuid(path, m_currentScene);
    return hr;
}

HRESULT Amp::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::Amplifier)) {
        if (!m_folder.isEmpty() && QFileInfo(m_folder).isDir())
            removeDirTree(m_folder);
        return S_OK;
    }
    if (isRequestType(type, DocGuid::Scene))
        return m_scns->removeScene(path, m_mems.get(), change);
    if (isRequestType(type, DocGuid::AllScenes))
        return m_scns->removeAllScenes(m_mems.get(), change);
    return DocItem::Remove(type, path, record, change);
}
