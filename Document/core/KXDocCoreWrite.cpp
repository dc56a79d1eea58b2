// The root's writes that concern a device: the device-write gate to the
// Translator, parameter writes with their same-value gangs, the solo
// parameter batch and the write of an area's solo state.

#include "KXDocCore.h"

#include "Areas.h"
#include "CoreGuids.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MasterSelect.h"
#include "MemoryGuids.h"
#include "ParameterMirror.h"
#include "PrmValue.h"
#include "Solo.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include <cstring>

namespace {

struct DataSize {
    GUID command;
    int bytes;
};

// What each command carries to the Translator, by the sizes of our records;
// every other command goes without data.
constexpr DataSize dataSizes[] = {
    {DocGuid::Parameter, int(kxPrmRecordSize)},     {DocGuid::Scene, int(kxScnRecordSize)},
    {DocGuid::SceneSet, int(kxScnRecordSize)},      {DocGuid::SceneRecall, int(kxScnRecordSize)},
    {DocGuid::SceneStore, int(kxScnRecordSize)},    {DocGuid::CptPreset, int(kxCptPresetRecordSize)},
    {DocGuid::NewLinkEntry, int(kxLinkRecordSize)}, {DocGuid::LinkZeroChanged, int(kxLinkRecordSize)},
    {DocGuid::LinkCreate, int(kxLinkRecordSize)},   {DocGuid::LinkEntryRemoved, int(kxLinkRecordSize)},
    {DocGuid::LinkNew, int(kxLinkRecordSize)},      {DocGuid::LinkChanged, int(kxLinkRecordSize)},
    {DocGuid::LinkItem, int(kxLinkItemRecordSize)},
};

// Flagged writes edit the component-preset work memory; a store-only write is
// kept as it came. Neither goes to the device nor to the ganged parameters.
constexpr DWORD workMemoryKind0 = 0x4000000;
constexpr DWORD workMemoryWrite = workMemoryKind0 | 0x8000000;
constexpr DWORD storeOnlyWrite = 0x100;

} // namespace

int KXDocCore::requestDataSize(const GUID& command)
{
    for (const DataSize& entry : dataSizes) {
        if (entry.command == command)
            return entry.bytes;
    }
    return 0;
}

QString KXDocCore::prmValText(const KXPRM_VAL& value)
{
    // The master-select tables key their entries by the same text.
    return MasterSelect::valueText(&value);
}

HRESULT KXDocCore::sendToDevice(const GUID& command, const QString& path, const void* record)
{
    if (!m_translator)
        return E_FAIL;
    KXStrInfo target(path);
    switch (writeRoute(target.record())) {
    case WriteRoute::Store:
        return S_OK;
    case WriteRoute::Refuse:
        return E_FAIL;
    case WriteRoute::Send:
        break;
    }
    return requestToTranslator(command, path, record);
}

HRESULT KXDocCore::requestToTranslator(const GUID& command, const QString& path, const void* record)
{
    if (!m_translator)
        return E_FAIL;
    KXStrInfo target(path);
    const int size = requestDataSize(command);
    if (size > 0 && !record)
        return E_POINTER;

    if (command == DocGuid::Parameter) {
        const auto* parameter = static_cast<const tagKXPRM*>(record);
        if (parameter->vals[kxPrmValueSlot].type == KXPrmType::Text) {
            KXPrmInfo stored;
            stored.record()->id = parameter->id;
            stored.record()->select = readStoredValue;
            if (FAILED(requestGet(&DocGuid::Parameter, target.record(), stored.record())))
                return E_FAIL;
            if (stored.record()->vals[kxPrmValueSlot].type != KXPrmType::Text) {
                // The device keeps this parameter as a number: what it gets is
                // the memory's own record of the typed text. The texts of the
                // request stay the caller's; the holder frees its own copy of
                // the typed one and whatever the read put there.
                KXPrmInfo copy;
                std::memcpy(copy.record(), parameter, sizeof(tagKXPRM));
                for (KXPRM_VAL& slot : copy.record()->vals) {
                    if (slot.type == KXPrmType::Text)
                        slot.value.str = nullptr;
                }
                if (LPCWSTR text = parameter->vals[kxPrmValueSlot].value.str) {
                    copy.record()->vals[kxPrmValueSlot].value.str = duplicateWideString(text);
                    if (!copy.record()->vals[kxPrmValueSlot].value.str)
                        return E_OUTOFMEMORY;
                }
                if (FAILED(requestGet(&DocGuid::MemoryState, target.record(), copy.record())))
                    return E_FAIL;
                return m_translator->Request(&DocGuid::Parameter, target.record(), int(kxPrmRecordSize), copy.record());
            }
        }
    }
    // Only the command's own bytes are read: callers may pass a bare record.
    KXRecordArea data{};
    if (size > 0)
        std::memcpy(data.bytes, record, size_t(size));
    return m_translator->Request(&command, target.record(), size, size > 0 ? data.bytes : nullptr);
}

void KXDocCore::noteEngineReport(const tagKXSTR* path, const void* list)
{
    if (!m_derived || !list || preparePath(path) != m_derived->memory)
        return;
    const auto* records = static_cast<const tagKXPRMS*>(list);
    for (ULONG i = 0; records->items && i < records->count; ++i) {
        const tagKXPRM& in = records->items[i];
        // A copy that applies in the amplifier's current mode; its texts are
        // the engine's and stay behind.
        if (in.select & KXPrmLogic::OtherCopy)
            continue;
        tagKXPRM kept{};
        kept.id = in.id;
        kept.vals[kxPrmValueSlot] = in.vals[kxPrmValueSlot];
        if (kept.vals[kxPrmValueSlot].type == KXPrmType::Text)
            continue; // no logic derives a text
        m_derived->records.push_back(kept);
    }
}

HRESULT KXDocCore::storeWithDerived(const QString& path, const tagKXPRM& written, const std::function<HRESULT()>& store)
{
    DerivedCapture capture{pathHead(3, path).toLower(), {}};
    DerivedCapture* outer = m_derived;
    m_derived = &capture;
    const HRESULT hr = store();
    m_derived = outer;
    // A write the memory refused (its component's logic failed) does not go
    // to the device either: the two would hold different values.
    if (FAILED(hr))
        return hr;
    sendToDevice(DocGuid::Parameter, path, &written);
    // The derived cells follow the write that caused them, each once with the
    // value the memory last reported for it; the written parameter again only
    // when the logic corrected it.
    const auto same = [](const KXPRM_ID& a, const KXPRM_ID& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    std::vector<KXPRM_ID> sent;
    for (const tagKXPRM& first : capture.records) {
        if (std::any_of(sent.begin(), sent.end(), [&](const KXPRM_ID& id) { return same(id, first.id); }))
            continue;
        sent.push_back(first.id);
        tagKXPRM record = *std::find_if(capture.records.rbegin(), capture.records.rend(),
                                        [&](const tagKXPRM& r) { return same(r.id, first.id); });
        if (same(record.id, written.id)
            && prmValText(record.vals[kxPrmValueSlot]) == prmValText(written.vals[kxPrmValueSlot]))
            continue;
        sendToDevice(DocGuid::Parameter, concatPath(capture.memory, prmIdToString(record.id)), &record);
    }
    writeFollowers(path, written);
    return hr;
}

struct KXDocCore::MirrorCache {
    QHash<QString, QList<ParameterMirror>> byModel;
};

void KXDocCore::writeFollowers(const QString& path, const tagKXPRM& written)
{
    // A description may pair parameters in a ring; each step writes only a
    // follower that differs, so a ring ends, and the bound keeps a long chain
    // from going deep.
    constexpr int maxChain = 4;
    DocItem* devs = collection(DocCollection::Devs);
    if (!devs || m_followDepth >= maxChain || pathPartCount(path) < 3)
        return;
    if (!m_mirrors)
        m_mirrors = std::make_shared<MirrorCache>();
    // The model is asked at every write: an amplifier's path may name another
    // model once a project is opened or a device replaced. A device's own
    // amplifier has the device's model.
    const QString amp = pathHead(2, path).toLower();
    QString model;
    KXAmpInfo ampRecord;
    if (SUCCEEDED(devs->Get(&DocGuid::Amplifier, amp, ampRecord.record())))
        model = wideToString(ampRecord.record()->desc);
    KXDevInfo device;
    if (model.isEmpty() && SUCCEEDED(devs->Get(&DocGuid::Device, firstPathPart(amp), device.record())))
        model = wideToString(device.record()->desc);
    auto mirrors = m_mirrors->byModel.constFind(model);
    if (mirrors == m_mirrors->byModel.constEnd()) {
        DevDesc desc;
        // deviceFilePath refuses a name that is not one plain file name.
        const QString file = model.isEmpty() ? QString() : deviceFilePath(model);
        if (!file.isEmpty())
            desc.load(file);
        mirrors = m_mirrors->byModel.insert(model, parameterMirrors(desc));
    }
    if (mirrors->isEmpty())
        return;
    bool numbered = false;
    const unsigned int memory = pathPart(path, 2).toUInt(&numbered);
    const ParameterMirror* mirror = numbered ? mirrorOf(*mirrors, memory, written.id) : nullptr;
    if (!mirror)
        return;
    // The value as the memory holds it, after whatever its logic made of it.
    const QString memoryPath = pathHead(3, path);
    KXPrmInfo source;
    source.record()->id = written.id;
    source.record()->select = readStoredValue;
    if (FAILED(devs->Get(&DocGuid::Parameter, memoryPath, source.record()))
        || source.record()->vals[kxPrmValueSlot].type == KXPrmType::Text)
        return;
    const QString followerMemory = concatPath(amp, QString::number(mirror->toMemory));
    KXPrmInfo follower;
    follower.record()->id = mirror->follower;
    follower.record()->select = readStoredValue;
    if (FAILED(devs->Get(&DocGuid::Parameter, followerMemory, follower.record())))
        return;
    if (comparePrmVal(&follower.record()->vals[kxPrmValueSlot], &source.record()->vals[kxPrmValueSlot]) == 0)
        return;
    follower.record()->vals[kxPrmValueSlot] = source.record()->vals[kxPrmValueSlot];
    const QString followerPath = concatPath(followerMemory, prmIdToString(mirror->follower));
    GUID unannounced = GUID_NULL;
    ++m_followDepth;
    const HRESULT stored = storeWithDerived(followerPath, *follower.record(), [&] {
        return devs->Set(&DocGuid::Parameter, followerMemory, follower.record(), &unannounced);
    });
    --m_followDepth;
    if (SUCCEEDED(stored))
        announceParameter(followerPath, mirror->follower);
}

HRESULT KXDocCore::setReceivedParameter(Request& r)
{
    DocItem* item = findFunc(&DocGuid::Parameter);
    if (!item || !r.record)
        return E_FAIL;
    const QString path = preparePath(r.path);
    // The device holds this value: it stands as it is, and the component's
    // logic derives no other value from it (only its edit flags).
    KXPrmInfo received(*static_cast<const tagKXPRM*>(r.record));
    received.record()->select |= KXPrmLogic::AsIs;
    const HRESULT hr = item->Set(&DocGuid::Parameter, path, received.record(), r.change);
    if (SUCCEEDED(hr))
        announceParameter(path, static_cast<const tagKXPRM*>(r.record)->id);
    return hr;
}

void KXDocCore::announceParameter(const QString& path, const KXPRM_ID& id)
{
    DocItem* devs = collection(DocCollection::Devs);
    if (!m_doc || !devs)
        return;
    const QString memory = pathHead(3, path);
    KXPrmInfo stored;
    stored.record()->id = id;
    // The value with its display text and the attribute word: what an
    // editor shows.
    stored.record()->select = readStoredValue | 0x20 | 0x100;
    if (memory.isEmpty() || FAILED(devs->Get(&DocGuid::Parameter, memory, stored.record())))
        return;
    tagKXPRMS list{1, stored.record()};
    KXStrInfo wide(memory);
    m_doc->broadcast(DocGuid::ParametersChanged, wide.record(), int(kxPrmRecordSize), &list);
}

HRESULT KXDocCore::setParameter(Request& r)
{
    if (!r.record)
        return E_POINTER;
    auto* parameter = static_cast<tagKXPRM*>(r.record);
    if (parameter->select & workMemoryWrite)
        return writeToPresetWork(preparePath(r.path), *parameter, parameter->select & workMemoryKind0 ? 0 : 1);
    if (parameter->select & storeOnlyWrite)
        return route(r);

    const QString lowered = preparePath(r.path);
    const QString address = prmIdToString(parameter->id);
    QString completed;
    switch (pathPartCount(lowered)) {
    case 3:
        completed = concatPath(lowered, address);
        break;
    case 4:
        completed = concatPath(removeLastPathPart(lowered), address);
        break;
    default:
        completed = lowered;
        break;
    }
    KXDevInfo device;
    DocItem* devs = collection(DocCollection::Devs);
    if (!devs || FAILED(devs->Get(&DocGuid::Device, firstPathPart(lowered), device.record())))
        return E_FAIL;
    QStringList ganged;
    // A device outside every area has nothing ganged with it.
    const QString area = guidToString(device.record()->area).toLower();
    auto* areas = dynamic_cast<Areas*>(collection(DocCollection::Areas));
    if (areas && areas->contains(area)) {
        const QString areaPath = concatPath(area, completed);
        if (FAILED(areas->collectSameLinks(areaPath, ganged)) || FAILED(areas->collectSameCLinks(areaPath, ganged)))
            return E_FAIL;
    }
    DocItem* item = findFunc(r.type);
    if (!item)
        return E_FAIL;
    if (ganged.isEmpty()) {
        // The document keeps the value whatever the device answered.
        const HRESULT hr = storeWithDerived(completed, *parameter, [&] { return route(r); });
        if (SUCCEEDED(hr))
            announceParameter(completed, parameter->id);
        return hr;
    }
    // Each ganged parameter is written on its own: one that fails does not
    // stop the others, and the request succeeds.
    for (const QString& path : ganged) {
        KXPrmInfo copy(*parameter);
        if (!stringToPrmId(&copy.record()->id, pathTail(6, path)))
            continue;
        const HRESULT stored = storeWithDerived(
            path, *copy.record(), [&] { return item->Set(r.type, pathHead(3, path), copy.record(), r.change); });
        if (SUCCEEDED(stored))
            announceParameter(path, copy.record()->id);
    }
    return S_OK;
}

void KXDocCore::writeBatchParameter(const QString& path, tagKXPRM& record)
{
    if (DocItem* devs = collection(DocCollection::Devs)) {
        GUID unannounced = GUID_NULL;
        storeWithDerived(path, record, [&] { return devs->Set(&DocGuid::Parameter, path, &record, &unannounced); });
    }
}

void KXDocCore::writeParameterIfChanged(const QString& path, tagKXPRM& record)
{
    DocItem* devs = collection(DocCollection::Devs);
    if (!devs)
        return;
    // The whole typed value decides: a 16-bit 256 is not the 0 it shares its
    // first byte with. An unreadable parameter keeps the record's own value
    // in the copy and so is not written.
    KXPrmInfo stored(record);
    stored.record()->select = readStoredValue;
    devs->Get(&DocGuid::Parameter, path, stored.record());
    if (comparePrmVal(&stored.record()->vals[kxPrmValueSlot], &record.vals[kxPrmValueSlot]) != 0)
        writeBatchParameter(path, record);
}

HRESULT KXDocCore::setSoloParams(Request& r)
{
    const auto* batch = static_cast<const tagKXSOLO_ITEMS*>(r.record);
    if (!batch)
        return E_FAIL;
    if (batch->count == 0)
        return S_OK;
    if (!batch->items)
        return E_FAIL;
    DocItem* areas = collection(DocCollection::Areas);
    if (!areas)
        return E_FAIL;
    const QString areaPath = preparePath(r.path);
    const tagKXSOLO_ITEM& first = batch->items[0];
    KXSoloItemInfo firstItem;
    if (FAILED(areas->Get(&Solo::itemType, appendPath(areaPath, soloItemKey(first)).toLower(), firstItem.record())))
        return E_FAIL;

    tagKXPRM record{};
    if (prmValText(first.value) == prmValText(firstItem.record()->offValue)) {
        for (ULONG i = 0; i < batch->count; ++i) {
            const tagKXSOLO_ITEM& entry = batch->items[i];
            record.id = entry.prm;
            record.vals[kxPrmValueSlot] = entry.value;
            writeBatchParameter(soloItemKey(entry), record);
        }
        return S_OK;
    }

    KXSoloInfo state;
    KXSoloItemData items;
    if (FAILED(areas->Get(&Solo::stateType, areaPath, state.record()))
        || FAILED(areas->GetList(&Solo::itemType, areaPath, items.list())))
        return E_FAIL;
    QSet<QString> named;
    for (ULONG i = 0; i < batch->count; ++i)
        named.insert(soloItemKey(batch->items[i]));
    const bool exclusive = state.record()->state != 0 && state.record()->mode == 1;
    // Exclusive solo releases every other item of the area before the named
    // ones get their solo values.
    if (exclusive) {
        for (ULONG i = 0; i < items.count(); ++i) {
            const tagKXSOLO_ITEM& item = items.items()[i];
            if (named.contains(soloItemKey(item)))
                continue;
            record.id = item.prm;
            record.vals[kxPrmValueSlot] = item.offValue;
            writeParameterIfChanged(soloItemKey(item), record);
        }
    }
    for (ULONG i = 0; i < items.count(); ++i) {
        const tagKXSOLO_ITEM& item = items.items()[i];
        if (!named.contains(soloItemKey(item)))
            continue;
        record.id = item.prm;
        record.vals[kxPrmValueSlot] = item.onValue;
        writeParameterIfChanged(soloItemKey(item), record);
    }
    return S_OK;
}

HRESULT KXDocCore::writeSolo(Request& r)
{
    if (!r.record)
        return E_POINTER;
    DocItem* areas = collection(DocCollection::Areas);
    if (!areas)
        return E_FAIL;
    const QString areaPath = preparePath(r.path);
    KXSoloInfo state;
    KXSoloItemData items;
    if (FAILED(areas->Get(&Solo::stateType, areaPath, state.record()))
        || FAILED(areas->GetList(&Solo::itemType, areaPath, items.list())))
        return E_FAIL;
    // A first word other than 0 asks for the release values.
    const bool release = firstWord(r.record) != 0;
    tagKXPRM record{};
    for (ULONG i = 0; i < items.count(); ++i) {
        const tagKXSOLO_ITEM& item = items.items()[i];
        record.id = item.prm;
        record.vals[kxPrmValueSlot] = release ? item.offValue : item.onValue;
        writeParameterIfChanged(soloItemKey(item), record);
    }
    return FAILED(areas->Set(&Solo::stateType, areaPath, r.record, r.change)) ? E_FAIL : S_OK;
}
