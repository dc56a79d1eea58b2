// The root's preset writes: component presets worked out on the preset work
// memory and then stored or sent, element presets stored or sent, and the
// work memory that flagged parameter writes edit until the next component
// preset commits it.

#include "KXDocCore.h"

#include "CoreGuids.h"
#include "CptLockCore.h"
#include "DocPath.h"
#include "GuidPath.h"
#include "Mem.h"
#include "MemoryGuids.h"

namespace {

// Select bits of a component-preset request: its name and its mask replace
// the stored ones; a whole preset is taken as it is, unmerged.
constexpr DWORD takeName = 0x1;
constexpr DWORD takeMask = 0x2;
constexpr DWORD wholePreset = 0x4;

// The component-preset write types its work memory so.
constexpr DWORD presetWriteKind = 1;

// A zero preset record that asks a read for the whole preset of `number`.
void askWholePreset(KXCptPresetInfo& preset, DWORD number)
{
    preset.record()->number = number;
    preset.record()->select = wholePreset;
}

HRESULT readComponent(KXDocCore& core, const QString& componentPath, KXCptInfo& component)
{
    DocPath path(componentPath);
    return core.requestGet(&DocGuid::Component, path.record(), component.record());
}

// Opens the scratch memory and gives it the component to work on; false when
// its database has no such component.
bool loadComponent(Mem& work, const tagKXCPT& component, DWORD kind)
{
    return work.open(nullptr, QString(), kind)
           && work.findCptDb(QString::number(component.number), wideToString(component.name).toLower(),
                             wideToString(component.dbName).toLower());
}

} // namespace

HRESULT KXDocCore::setCptPreset(Request& r)
{
    if (!r.record)
        return E_POINTER;
    const auto& request = *static_cast<const tagKXCPT_PRESET*>(r.record);
    const QString path = DocPath::text(r.path);
    if (isRequestType(r.type, DocGuid::ReceivedCptPreset))
        return m_cptLock->filterCptPreset(path, request, r.change, true);

    // Whatever happens below, the work memory is gone at the end.
    std::unique_ptr<Mem> work = std::move(m_presetWork);
    const QString memoryKey = pathPart(path, 2).toLower();
    if (!work) {
        KXCptInfo component;
        if (FAILED(readComponent(*this, concatPath(path, QString::number(request.number)), component)))
            return E_FAIL;
        work = std::make_unique<Mem>();
        if (!loadComponent(*work, *component.record(), presetWriteKind))
            return E_FAIL;
        KXCptPresetInfo stored;
        const tagKXCPT_PRESET* base = &request;
        if (!(request.select & wholePreset)) {
            askWholePreset(stored, request.number);
            if (FAILED(requestGet(&DocGuid::CptPreset, r.path, stored.record())))
                return E_FAIL;
            base = stored.record();
        }
        KXCptPresetInfo merged(*base);
        if (request.select & takeName) {
            CoTaskMemFree(merged.record()->name);
            merged.record()->name = duplicateWideString(request.name);
        }
        if (request.select & takeMask)
            merged.record()->mask = request.mask;
        if (FAILED(work->Set(&DocGuid::CptPreset, memoryKey, merged.record(), nullptr)))
            return E_FAIL;
    }
    // An edit under way is committed as the memory holds it: the request's
    // own values are not applied then.
    KXCptPresetInfo result;
    askWholePreset(result, request.number);
    if (FAILED(work->Get(&DocGuid::CptPreset, memoryKey, result.record())))
        return E_FAIL;
    work.reset();

    const QString lowered = path.toLower();
    KXStrInfo target(lowered);
    switch (writeRoute(target.record())) {
    case WriteRoute::Store:
        return m_cptLock->filterCptPreset(path, *result.record(), r.change, false);
    case WriteRoute::Send:
        // The device answers with the preset it took; that is stored then.
        return requestToTranslator(DocGuid::CptPreset, lowered, result.record());
    case WriteRoute::Refuse:
        break;
    }
    return E_FAIL;
}

HRESULT KXDocCore::setElmPreset(Request& r)
{
    if (isRequestType(r.type, DocGuid::ReceivedElmPreset))
        return storeElmPreset(r);
    return storeOrSend(r, &KXDocCore::storeElmPreset, DocGuid::ElmPreset);
}

HRESULT KXDocCore::storeElmPreset(Request& r)
{
    DocItem* item = findFunc(&DocGuid::ElmPreset);
    return item ? item->Set(&DocGuid::ElmPreset, preparePath(r.path), r.record, r.change) : E_FAIL;
}

HRESULT KXDocCore::writeToPresetWork(const QString& path, const tagKXPRM& record, DWORD kind)
{
    const QString memoryKey = pathPart(path, 2);
    if (!m_presetWork) {
        // The first flagged write decides the component and the kind; later
        // ones go into the same memory whatever their path.
        KXCptInfo component;
        if (FAILED(readComponent(*this, concatPath(path, QString::number(record.id.cpt)), component)))
            return E_FAIL;
        m_presetWork = std::make_unique<Mem>();
        // A memory that could not load the component stays and takes the
        // later writes all the same.
        if (!loadComponent(*m_presetWork, *component.record(), kind))
            return E_FAIL;
        KXCptPresetInfo preset;
        askWholePreset(preset, record.id.cpt);
        GUID dropped = GUID_NULL;
        if (FAILED(m_presetWork->Set(&DocGuid::CptPreset, memoryKey, preset.record(), &dropped)))
            return E_FAIL;
    }
    KXPrmInfo copy(record);
    GUID dropped = GUID_NULL;
    return m_presetWork->Set(&DocGuid::Parameter, memoryKey, copy.record(), &dropped);
}

HRESULT KXDocCore::setPresetWorkItem(Request& r)
{
    if (!m_presetWork)
        return E_FAIL;
    const QString lowered = preparePath(r.path);
    return m_presetWork->Set(r.type, concatPath(pathPart(lowered, 2), pathPart(lowered, 3)), r.record, r.change);
}

HRESULT KXDocCore::applyCptPreset(Request& r)
{
    if (!r.record)
        return E_POINTER;
    const auto& words = *static_cast<const tagKXCPT_PRESET*>(r.record);
    const QString lowered = preparePath(r.path);
    const QString memoryKey = pathPart(lowered, 2);

    // Number, name, mask and select of the request; no preset data.
    KXCptPresetInfo preset;
    preset.record()->number = words.number;
    preset.record()->name = duplicateWideString(words.name);
    preset.record()->mask = words.mask;
    preset.record()->select = words.select;
    const bool edited = bool(m_presetWork);
    const HRESULT written = edited ? m_presetWork->Set(&DocGuid::CptPreset, memoryKey, preset.record(), nullptr)
                                   : requestSet(&DocGuid::CptPreset, r.path, preset.record(), nullptr);
    if (FAILED(written))
        return E_FAIL;

    KXCptPresetInfo result;
    askWholePreset(result, words.number);
    const HRESULT read = edited ? m_presetWork->Get(&DocGuid::CptPreset, memoryKey, result.record())
                                : requestGet(&DocGuid::CptPreset, r.path, result.record());
    if (FAILED(read))
        return E_FAIL;
    m_presetWork.reset();

    KXStrInfo target(lowered);
    switch (writeRoute(target.record())) {
    case WriteRoute::Store:
        return m_cptLock->filterCptPreset(lowered, *result.record(), r.change, false);
    case WriteRoute::Send:
        // Without an edit the preset write above has sent the new preset
        // already, and the document still holds the old one: sending what it
        // reads back would undo the apply on the device.
        if (!edited)
            return written;
        return requestToTranslator(DocGuid::CptPreset, lowered, result.record());
    case WriteRoute::Refuse:
        break;
    }
    return E_FAIL;
}
