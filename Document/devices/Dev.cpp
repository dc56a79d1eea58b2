#include "Dev.h"

#include "DevDesc.h"
#include "DeviceGuids.h"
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
constexpr const char* amplifierTypes[] = {
    "{0882F4F2-AE3F-44A7-A75A-0746A08588D2}", "{D6F47731-862C-4198-88CD-895C41B1D122}",
    "{9C355F33-02E1-4979-B376-64F198BC5368}", "{385D770B-E79E-4575-A37F-ACA72496E4A9}",
    "{CBDDE170-6EA5-42BD-9E19-FD41C653C24C}", "{61224302-BDB0-49F4-90A8-040413AD22E6}",
    "{08AA4590-AA7A-4214-9247-A41F90964373}", "{933CBD4D-E7BC-4952-B1E0-50694E62D9F7}",
    "{0042C7A4-2666-4631-AB50-E4861A42D8A9}", "{677817B2-37C9-4CBC-9379-35EC7536AEBE}",
    "{D79B891D-E6B7-452A-982B-3341B33093C8}", "{EE8AC39A-4B29-4360-93BC-180F3113224B}",
    "{5706B2B1-7D02-4D5C-8CE0-B04BFE0FAF04}", "{D9C9CC59-5A39-4563-9AC4-728A55D36687}",
    "{B75AD26D-BC0D-4893-80D4-72A0153CB6EF}", "{7AB57123-AFAF-40C0-9D83-6E642EDF56A2}",
    "{D25485F0-5276-46EA-8563-4797343763D3}", "{C6292764-DCCE-42A9-A7A5-91BC4389542C}",
    "{C45C3363-5DC0-4FA1-8511-59B455EB0443}", "{67CFCF85-5D03-4D9F-A3ED-F9DAD1B03D19}",
    "{6012936F-BD4D-42E5-8E84-034FD45D1F57}", "{F95E384A-A861-4CDA-AFD8-2078F59295BE}",
    "{C9DFB78D-2AAB-4AE7-B470-51346D2D3323}", "{C3C252F8-716A-47FA-9E3A-E3C34D54B2F9}",
    "{2753196D-0BA7-4708-A021-3E73C73E996B}", "{CFB563FF-C130-4F9C-B067-D1CE2B589561}",
    "{91290A5B-3CFC-4A45-A936-58E8E81159FC}", "{CAB1894E-F8CE-43FD-98C8-853BF093F42C}",
    "{6310DD2B-8AE5-48A1-92F1-9936A64ADC9A}", "{CC13BEB2-8261-4A1E-B2D2-55E047F8D7CF}",
    "{86545D06-1B19-4E7C-94F9-422B57D7FBC5}", "{5F8FC91B-8047-4791-A175-41CCDB4AC4F9}",
    "{871F4916-5348-40AD-A8CE-C788C78F90FB}", "{BB4FE79D-1D9F-4997-BC4E-66D7288B41AA}",
    "{9FAECFC0-D809-4FD5-940D-E221DDC2F510}", "{C4902005-E63A-46EF-A7B0-E4B70297A9C8}",
    "{6B107615-97DF-4C14-B3ED-13A66A1F9497}", "{999DAEB2-CC85-4B98-9FA7-9D5BAC03DF88}",
    "{75282A26-29F3-4688-831A-5E788A1343E9}", "{E89986A3-8E07-448E-9BA3-CCE653083F1E}",
    "{D28B127A-5D8C-4112-BB87-4D9B5ACB7B54}", "{C413A720-5C0F-4FB8-919F-560BDB2FFD13}",
};
static_assert(sizeof amplifierTypes / sizeof amplifierTypes[0] == 42, "a device hands 42 types to its amplifiers");

constexpr DWORD defaultRate = 96000;

} // namespace

Dev::Dev(IUnknown* host, const tagKXDEV& record)
    : m_host(host), m_info(record), m_amps(std::make_unique<Amps>(host)),
      m_masterSelect(host, wideToString(record.desc), record.id)
{
    for (const char* type : amplifierTypes)
        addFunc(QLatin1String(type), m_amps.get());
}

Dev::~Dev()
{
    m_amps.reset();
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
    m_folder = pathToIndexPath(events.get(), setup + QStringLiteral("Devs/") + idText());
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
    DevDesc desc;
    desc.load(deviceFilePath(wideToString(record()->desc)));
    QString id;
    if (!desc.getMasterSelectsId(id))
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
        return updateRecord(*static_cast<const tagKXDEV*>(record));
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
