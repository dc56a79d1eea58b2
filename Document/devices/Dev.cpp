#include "Dev.h"

#include "DeviceGuids.h"
#include "LinkGuids.h"
#include "DocLog.h"
#include "DocPath.h"
#include "DocXml.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInterfaces.h"
#include "MemEngineAccess.h"
#include "PreferenceGuids.h"
#include "Scns.h"

#include <cstring>

namespace {

// What the device hands to its amplifiers.
constexpr GUID amplifierTypes[] = {
    DocGuid::Amplifier,
    DocGuid::Memory,
    DocGuid::Parameter,
    DocGuid::ElementExtension,
    DocGuid::InitComponent,
    DocGuid::ComponentSummary,
    DocGuid::MemoryState,
    DocGuid::Element,
    DocGuid::ElmPreset,
    DocGuid::ElementName,
    DocGuid::Component,
    DocGuid::CptPreset,
    DocGuid::CptPresetNames,
    DocGuid::Scene,
    DocGuid::SceneItem,
    DocGuid::AllScenes,
    DocGuid::Link,
    DocGuid::LinkEntry,
    DocGuid::EngineLinkZero,
    DocGuid::EngineLinkPart,
    DocGuid::LinkData,
    DocGuid::LinkCreate,
    DocGuid::LinkNew,
    DocGuid::LinkItems,
    DocGuid::PresetHeader,
    DocGuid::NextGlobalLink,
    DocGuid::GlobalLinkMember,
    DocGuid::SceneStore,
    DocGuid::SceneRecall,
    DocGuid::AreaOffset,
    DocGuid::LinkRange,
    DocGuid::PresetCatalogue,
    DocGuid::RecallSafeElement,
    DocGuid::DeviceStatus,
    DocGuid::CurrentState,
    DocGuid::AmpState,
    DocGuid::RecallVariant,
    DocGuid::PresetWorkItem,
    DocGuid::MemoryValue,
    DocGuid::PathNumber,
    DocGuid::SceneStateCleared,
    DocGuid::AmpValue,
};
static_assert(sizeof amplifierTypes / sizeof amplifierTypes[0] == 42, "a device hands 42 types to its amplifiers");

constexpr DWORD defaultRate = 96000;

} // namespace

Dev::Dev(IUnknown* host, const tagKXDEV& record)
    : m_host(host), m_info(record), m_amps(std::make_unique<Amps>(host)),
      m_masterSelect(host, wideToString(record.desc), record.id)
{
    for (const GUID& type : amplifierTypes)
        addFunc(type, m_amps.get());
}

Dev::~Dev()
{
    if (m_index)
        m_index->remove(*this);
    m_amps.reset();
}

void Dev::noteIdentityChanged()
{
    if (m_index)
        m_index->update(*this);
}

void Dev::computeFolder()
{
    KXComPtr<IKXClientServices> services;
    KXComPtr<IKXEventList> events;
    const QString setup = documentInterfaces(m_host, services, events) ? workingSetupFolder(services.get()) : QString();
    // Without a setup folder the device has no folder of its own, and its
    // removal deletes nothing.
    if (setup.isEmpty()) {
        m_folder.clear();
        return;
    }
    m_folder = pathToIndexPath(events.get(), setup + QStringLiteral("Devs"), idText());
}

bool Dev::addDefaultAmp()
{
    KXRecordArea area{};
    auto* amp = reinterpret_cast<tagKXAMP*>(area.bytes);
    // The amplifier copies both texts; they stay the device's.
    amp->label = record()->label;
    amp->desc = record()->desc;
    const QString path = idText() + QLatin1Char('/') + QLatin1String(kxNullGuidText);
    return SUCCEEDED(m_amps->Insert(&DocGuid::Amplifier, path, area.bytes, nullptr, nullptr));
}

bool Dev::initSamplingRate()
{
    QString id;
    if (!m_masterSelect.describedId(id))
        return true;
    KXPrmInfo prm;
    MasterSelect::fillAddress(prm.record(), id, 1);
    const QString path = appendPath(QLatin1String(kxNullGuidText), id).toLower();
    if (FAILED(Get(&DocGuid::Parameter, path, prm.record())))
        return false;
    if (!m_masterSelect.hasTable())
        return true;
    m_fs = defaultRate;
    const QString entry = m_masterSelect.entry(MasterSelect::valueText(&prm.record()->vals[kxPrmValueSlot]));
    if (entry.isEmpty())
        return true;
    const QString fs = pathPart(entry, 2);
    m_fs = fs.isEmpty() ? defaultRate : fs.toUInt();
    return SUCCEEDED(broadcastSamplingRate());
}

HRESULT Dev::broadcastSamplingRate()
{
    KXRecordArea area{};
    std::memcpy(area.bytes, &m_fs, sizeof m_fs);
    GUID change = GUID_NULL;
    return DocItem::Set(&DocGuid::SamplingFrequency, QString(), area.bytes, &change);
}

// ---- project file ----------------------------------------------------------------------------

HRESULT Dev::writeXml(QDomElement& deviceMap, int index)
{
    const tagKXDEV* r = record();
    QDomElement element = docxml::appendElement(deviceMap, QStringLiteral("Device"));
    element.setAttribute(QStringLiteral("ID"), idText());
    element.setAttribute(QStringLiteral("Area"), guidToString(r->area));
    element.setAttribute(QStringLiteral("Label"), wideToString(r->label));
    element.setAttribute(QStringLiteral("Desc"), wideToString(r->desc));
    element.setAttribute(QStringLiteral("Mac"), wideToString(r->mac));
    element.setAttribute(QStringLiteral("No"), QString::number(r->no));
    element.setAttribute(QStringLiteral("Fs"), QString::number(m_fs));
    element.setAttribute(QStringLiteral("FIndex"), QString::number(index));
    QDomElement ampMap = docxml::appendElement(element, QStringLiteral("AmpMap"));
    return m_amps->writeXml(r->id, ampMap);
}

bool Dev::readXml(const QDomElement& element)
{
    m_fs = docxml::toDword(element.attribute(QStringLiteral("Fs"), QString::number(defaultRate)));
    for (QDomElement ampMap = element.firstChildElement(QStringLiteral("AmpMap")); !ampMap.isNull();
         ampMap = ampMap.nextSiblingElement(QStringLiteral("AmpMap"))) {
        if (FAILED(m_amps->readXml(ampMap, record()->id)))
            return false;
    }
    return SUCCEEDED(broadcastSamplingRate());
}

// ---- requests --------------------------------------------------------------------------------

HRESULT Dev::Get(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, DocGuid::Device)) {
        if (!out)
            return E_POINTER;
        return copyDevRecord(record(), static_cast<tagKXDEV*>(out)) ? S_OK : E_FAIL;
    }
    if (isRequestType(type, DocGuid::SamplingFrequency)) {
        if (!out)
            return E_POINTER;
        std::memcpy(out, &m_fs, sizeof m_fs);
        return S_OK;
    }
    return DocItem::Get(type, path, out);
}

HRESULT Dev::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (!type)
        return E_FAIL;
    const GUID& t = *type;
    if (t == DocGuid::Device) {
        if (!record)
            return E_POINTER;
        reportChange(change, DocGuid::DeviceChanged);
        // A failing update may have changed the address already.
        const HRESULT hr = updateRecord(*static_cast<const tagKXDEV*>(record));
        noteIdentityChanged();
        return hr;
    }
    if (t == DocGuid::DeviceWord) {
        if (!record)
            return E_POINTER;
        m_info.record()->word = static_cast<const tagKXDEV*>(record)->word;
        reportChange(change, DocGuid::DeviceChanged);
        return S_OK;
    }
    if (t == DocGuid::UnbindOffline)
        return unbind();
    if (t == DocGuid::SamplingFrequency) {
        m_fs = firstWord(record);
        return DocItem::Set(type, path, record, change);
    }
    if (t == DocGuid::DeviceStatus)
        return setState(type, path, record, change);
    if (t == DocGuid::Parameter)
        m_masterSelect.apply(appendPath(idText(), path), record);
    return DocItem::Set(type, path, record, change);
}

HRESULT Dev::updateRecord(const tagKXDEV& in)
{
    tagKXDEV* r = m_info.record();
    m_info.setLabel(wideToString(in.label));
    if (in.label && !r->label)
        return E_FAIL;
    if (in.mac) {
        m_info.setMac(wideToString(in.mac));
        if (!r->mac)
            return E_FAIL;
    } else {
        CoTaskMemFree(r->mac);
        r->mac = nullptr;
    }
    r->area = in.area;
    r->no = in.no;
    return S_OK;
}

HRESULT Dev::unbind()
{
    tagKXDEV* r = m_info.record();
    if (!r->mac)
        return S_OK;
    CoTaskMemFree(r->mac);
    r->mac = nullptr;
    // Before the notification: a listener may look for candidates at once.
    noteIdentityChanged();
    KXComPtr<IKXClientServices> services;
    if (m_host)
        m_host->QueryInterface(IID_IKXClientServices, services.putVoid());
    if (services) {
        DocPath path(idText());
        services->Notify(&DocGuid::DeviceChanged, path.record(), int(kxDevRecordSize), r);
    }
    return S_OK;
}

HRESULT Dev::setState(const GUID* type, const QString& path, void* record, GUID* change)
{
    const HRESULT hr = DocItem::Set(type, path, record, change);
    if (FAILED(hr))
        return E_FAIL;
    if (firstWord(record) != 0)
        return hr;
    KXComPtr<IKXClientServices> services;
    if (m_host)
        m_host->QueryInterface(IID_IKXClientServices, services.putVoid());
    KXPrefInfo preference;
    preference.record()->kind = DocGuid::KeepBindingOffline;
    if (!services
        || FAILED(services->Get(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record())))
        return E_FAIL;
    if (preference.record()->value.value.u32 == 0)
        unbind();
    return hr;
}

HRESULT Dev::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (isRequestType(type, DocGuid::Amplifier)) {
        if (!record)
            return E_POINTER;
        const QString ampPath = idText() + QLatin1Char('/') + guidToString(static_cast<const tagKXAMP*>(record)->id);
        return m_amps->Insert(type, ampPath, record, index, change);
    }
    if (isRequestType(type, DocGuid::Component)) {
        const HRESULT hr = DocItem::Insert(type, path, record, index, change);
        m_masterSelect.refresh();
        return hr;
    }
    return DocItem::Insert(type, path, record, index, change);
}

HRESULT Dev::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestTypeOf(type, {DocGuid::Scene, DocGuid::AllScenes})) {
        KXRecordArea area{};
        reinterpret_cast<KXSceneRequest*>(area.bytes)->device = this->record()->id;
        return DocItem::Remove(type, path, area.bytes, change);
    }
    return DocItem::Remove(type, path, record, change);
}
