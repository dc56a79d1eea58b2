// CTreeModel's life, its attachment to the document and the dispatch of the
// tree window's notification events.
#include "TreeModel.h"

#include "AppGuids.h"
#include "AppDocAccess.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "NotifyData.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"

// The device table exists from construction on, before any document is attached; the interface
// pointers are filled in only by attach.
CTreeModel::CTreeModel() : m_devices(std::make_unique<CTreeDeviceTable>())
{
    loadDescriptions();
}

// The device table goes first, while the Translator, the client services and the event list are
// still held. The areas are held as plain pointers that the model owns, so they are deleted one by
// one, and the list is then cleared because qDeleteAll leaves the dead pointers in it.
CTreeModel::~CTreeModel()
{
    m_devices.reset();
    m_trans.reset();
    m_services.reset();
    m_events.reset();
    qDeleteAll(m_areas);
    m_areas.clear();
}

// Collects the interfaces the model works through, then lets build() decide the result. The order
// matters: the Translator is obtained through m_services, so the client services must come before
// it, and build() runs only once all three are held. A null document answers false before any
// member is touched.
bool CTreeModel::attach(IUnknown* document)
{
    const KXComPtr<IUnknown> held = KXComPtr<IUnknown>::adopt(document);
    if (!held)
        return false;
    if (FAILED(held->QueryInterface(kxIidOf<IKXEventList>(), m_events.putVoid())))
        return false;
    if (FAILED(held->QueryInterface(kxIidOf<IKXClientServices>(), m_services.putVoid())))
        return false;
    // The document hands out the Translator's request interface with one
    // reference, which the model keeps.
    if (FAILED(documentTranslator(m_services.get(), m_trans)))
        return false;
    return build();
}

namespace {

// One case of the dispatch: copies what it needs out of the notification and
// calls the handler. Handler results are not passed on, except that an
// inserted device already held refuses the event.
using Case = bool (*)(CTreeModel& model, const NotifyData& data);

// The copy lives in a holder local to the case function, so the record a handler receives is valid
// only during that call; a handler must copy whatever it keeps.
template <class Holder>
void copyOut(const NotifyData& data, Holder& holder)
{
    data.copyRecord(data.record(), holder.record());
}

// The handler is a template argument, so each instantiation is a plain function of type Case and
// fits the dispatch table without a capture.
template <void (CTreeModel::*Handler)(const tagKXAREA&)>
bool areaCase(CTreeModel& model, const NotifyData& data)
{
    KXAreaInfo area;
    copyOut(data, area);
    (model.*Handler)(*area.record());
    return true;
}

// The handler's bool is dropped here, so a device event the model could not apply still counts as
// handled.
template <bool (CTreeModel::*Handler)(const tagKXDEV&)>
bool deviceCase(CTreeModel& model, const NotifyData& data)
{
    KXDevInfo device;
    copyOut(data, device);
    (model.*Handler)(*device.record());
    return true;
}

// The device must be in the model before its amps are added under its GUID text. When addDevice
// refuses the record, the amps are not touched.
bool deviceInserted(CTreeModel& model, const NotifyData& data)
{
    KXDevInfo device;
    copyOut(data, device);
    if (!model.addDevice(*device.record()))
        return false;
    model.addNewDeviceAmps(guidToString(device.record()->id));
    return true;
}

template <bool (CTreeModel::*Handler)(const QString&, const tagKXAMP&)>
bool ampCase(CTreeModel& model, const NotifyData& data)
{
    KXAmpInfo amp;
    copyOut(data, amp);
    (model.*Handler)(data.path(), *amp.record());
    return true;
}

// For events whose path alone says what to do; the record is not read.
template <bool (CTreeModel::*Handler)(const QString&)>
bool pathCase(CTreeModel& model, const NotifyData& data)
{
    (model.*Handler)(data.path());
    return true;
}

bool componentSet(CTreeModel& model, const NotifyData& data)
{
    KXCptInfo cpt;
    copyOut(data, cpt);
    model.setComponentText(data.path(), wideToString(cpt.record()->dbType));
    return true;
}

bool componentCleared(CTreeModel& model, const NotifyData& data)
{
    model.setComponentText(data.path(), QString());
    return true;
}

// The holder owns the copied list, so it must outlive the setAmpNames call that reads its items.
bool parameterList(CTreeModel& model, const NotifyData& data)
{
    KXPrmData prms;
    data.copyRecords(data.list(), *prms.list());
    // Only the low 16 bits of the count take part.
    model.setAmpNames(data.path(), quint16(prms.count()), prms.items());
    return true;
}

bool deviceStatus(CTreeModel& model, const NotifyData& data)
{
    model.setDeviceStatus(data.path(), int(firstWordOf(data)));
    return true;
}

bool requestResult(CTreeModel& model, const NotifyData& data)
{
    KXResultInfo result;
    copyOut(data, result);
    model.onResult(data.path(), *result.record());
    return true;
}

// Reduces the first word to 0 or 1, so a word of 4 is passed on as 1.
bool identifyState(CTreeModel& model, const NotifyData& data)
{
    model.setIdentifying(data.path(), firstWordOf(data) != 0 ? 1 : 0);
    return true;
}

struct DispatchEntry {
    int code;
    Case handle;
};

// Searched from the top, and the first row with the code wins. Handling another event takes one
// more row here.
const DispatchEntry dispatchTable[] = {
    {TreeEvent::AreaInserted, &areaCase<&CTreeModel::addArea>},
    {TreeEvent::AreaRemoved, &areaCase<&CTreeModel::removeArea>},
    {TreeEvent::AreaChanged, &areaCase<&CTreeModel::renameArea>},
    {TreeEvent::DeviceInserted, &deviceInserted},
    {TreeEvent::DeviceRemoved, &deviceCase<&CTreeModel::removeDevice>},
    {TreeEvent::DeviceChanged, &deviceCase<&CTreeModel::updateDevice>},
    {TreeEvent::AmpInserted, &ampCase<&CTreeModel::addAmp>},
    {TreeEvent::AmpRemoved, &pathCase<&CTreeModel::removeAmp>},
    {TreeEvent::AmpChanged, &ampCase<&CTreeModel::updateAmp>},
    {TreeEvent::ComponentSet, &componentSet},
    {TreeEvent::ComponentCleared, &componentCleared},
    {TreeEvent::ParameterList, &parameterList},
    {TreeEvent::LogRecord, &pathCase<&CTreeModel::markAmpLog>},
    {TreeEvent::DeviceStatus, &deviceStatus},
    {TreeEvent::RequestResult, &requestResult},
    {TreeEvent::IdentifyState, &identifyState},
};

} // namespace

// False comes back only for an inserted device that addDevice refuses; a code without a row and a
// null payload both answer true.
bool CTreeModel::dispatch(int code, const NotifyData* data)
{
    for (const DispatchEntry& entry : dispatchTable) {
        if (entry.code != code)
            continue;
        // A handled code always comes with its payload; without one there is
        // nothing to apply.
        return data ? entry.handle(*this, *data) : true;
    }
    return true;
}

// The comparison is exact, so names differing only in case count as different. An area's own
// present name counts as used.
bool CTreeModel::isAreaNameUnused(const QString& name) const
{
    for (const CTreeArea* area : m_areas) {
        if (area->name() == name)
            return false;
    }
    return true;
}

bool CTreeModel::onResult(const QString& path, const KXRESULT& result)
{
    if (result.guid != DocGuid::Identify || result.result != 0)
        return true;
    CTreeDevice* device = findDevice(firstPathPart(path));
    if (!device)
        return false;
    // Flips the flag instead of setting it: a first successful result turns 0 into 1, the next
    // turns it back to 0.
    device->setIconFlag1(device->iconFlag1() == 0 ? 1 : 0);
    return true;
}

// The path's first part finds the device and its second the amp, so "D/A" looks up D, then A
// within it. An unknown device or amp answers false with no name changed; null records answer true
// and change nothing.
bool CTreeModel::setAmpNames(const QString& path, quint16 count, const tagKXPRM* records)
{
    CTreeDevice* device = findDevice(firstPathPart(path));
    if (!device)
        return false;
    CTreeAmp* amp = device->findAmp(firstPathPart(removeFirstPathPart(path)));
    if (!amp)
        return false;
    for (quint16 i = 0; i < count && records; ++i) {
        const tagKXPRM& record = records[i];
        const KXPRM_VAL& value = record.vals[kxPrmValueSlot];
        // Only a text value owns a string; any other type's bits are no pointer.
        const QString text = value.type == KXPrmType::Text ? wideToString(value.value.str) : QString();
        // Record ids count from 0 and names from 1: id.x 0 sets name 1, id.x 3 sets name 4. A
        // value that is not text sets an empty name.
        amp->setNameOf(quint16(record.id.x + 1), text);
    }
    return true;
}
