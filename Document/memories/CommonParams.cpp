// The common parameters of a component: device parameters that mirror the
// name and the protection and read-only bits of its preset. After a preset
// store they take the preset's values; after a recall an element marked
// recall-safe keeps its value and the preset takes it over.

#include "CptLockCore.h"

#include "DescAttrMaps.h"
#include "KXData.h"
#include "MemoryGuids.h"
#include "Preference.h"
#include "PrmValue.h"
#include "SceneGuids.h"

#include <QMap>

namespace {

// The select words of a preset write: the name, the mask; a read asks for both.
constexpr DWORD kPresetName = 1;
constexpr DWORD kPresetMask = 2;
constexpr DWORD kPresetNameAndMask = 3;
// The part selector of a parameter's value.
constexpr DWORD kValue = 16;
// A recall record whose flags carry this bit ignores the recall-safe marks.
constexpr DWORD kIgnoreRecallSafe = 0x80000000;

// Eight items, two bits each in the preset mask: bit 2k read-only, 2k+1 protection.
DWORD packBits(DWORD mask, int shift)
{
    // Shift 1 gathers the protection bits and shift 0 the read-only bits. For mask 0x000B (bits 0,
    // 1 and 3), shift 1 finds bits 1 and 3 and gives 0x03, while shift 0 finds only bit 0 and
    // gives 0x01.
    DWORD bits = 0;
    for (int k = 0; k < 8; ++k) {
        if (mask & (DWORD(1) << (2 * k + shift)))
            bits |= DWORD(1) << k;
    }
    return bits;
}

// The inverse of packBits for one of the two bit sets: 0x03 with shift 1 becomes 0x000A. Bits
// above the eighth are dropped, so the result stays within 16 bits and can be OR-ed into a mask
// whose matching bits were cleared.
DWORD spreadBits(DWORD bits, int shift)
{
    DWORD mask = 0;
    for (int k = 0; k < 8; ++k) {
        if (bits & (DWORD(1) << k))
            mask |= DWORD(1) << (2 * k + shift);
    }
    return mask;
}

// Prepares a parameter record for a Get or Set of its value. The id covers component and element
// only; the caller supplies the memory path separately. False means the address text gave no id.
bool parameterAt(const QString& component, const QString& element, KXPrmInfo& parameter)
{
    parameter.record()->select = kValue;
    return stringToPrmId(&parameter.record()->id, concatPath(component, element));
}

} // namespace

CCommonParams::~CCommonParams() = default;

void CCommonParams::addRole(const QString& role, const QString& cptKey, const QString& element)
{
    m_roles[cptKey].append(role);
    m_elements.insert(concatPath(cptKey, role), element);
}

// Turns the parsed attributes into lookup tables, once per description. The holder's objects are
// only read here and stay with the caller, which may delete them afterwards.
void CCptLockCore::registerCommonParams(const QString& description, const QMap<QString, MyCmnCptToAttrs*>& holder)
{
    if (m_commonParams.contains(description))
        return;
    auto params = std::make_shared<CCommonParams>();
    for (auto mem = holder.constBegin(); mem != holder.constEnd(); ++mem) {
        if (!mem.value())
            continue;
        for (auto entry = mem.value()->constBegin(); entry != mem.value()->constEnd(); ++entry) {
            if (entry.key().isEmpty())
                continue;
            // The entry key starts with the component, and the rest is the element address. Under
            // memory "0", an entry "3/5/0/1" with value "userName" gives the component key "0/3"
            // the role "userName" at element "5/0/1".
            params->addRole(entry.value(), concatPath(mem.key(), firstPathPart(entry.key())),
                            removeFirstPathPart(entry.key()));
        }
    }
    m_commonParams.insert(description, params);
}

bool CCptLockCore::applyCommonParams(const QString& description, const QString& ampPath, const GUID* type,
                                     const void* record)
{
    const auto table = m_commonParams.value(description);
    if (!table)
        return true;
    // Grouping by memory lets one recall-safe list serve all of a memory's components.
    QMap<QString, QStringList> byMemory;
    for (const QString& key : table->componentKeys())
        byMemory[pathPart(key, 0)].append(pathPart(key, 1));
    // When the marks are ignored the list stays empty, which findRecallSafe reads as "not safe",
    // so the preset's values go to the parameters.
    const bool ignoreMarks = isRequestType(type, DocGuid::RecallVariant)
                             || (record && static_cast<const tagKXSCN*>(record)->flags & kIgnoreRecallSafe);
    for (auto mem = byMemory.constBegin(); mem != byMemory.constEnd(); ++mem) {
        KXElmSafeData safeList;
        // If the list can't be read the memory is skipped, because an empty list would overwrite
        // elements that may be marked.
        if (!ignoreMarks
            && FAILED(m_devs->GetList(&DocGuid::RecallSafeElement, concatPath(ampPath, mem.key()), safeList.list())))
            continue;
        for (const QString& component : mem.value())
            applyComponentCommonParams(description, ampPath, mem.key(), component, *safeList.list());
    }
    return true;
}

// Reads the preset's name and mask once, then lets each role copy in the direction its mark asks
// for. A role that fails to copy doesn't stop the others or change the result.
bool CCptLockCore::applyComponentCommonParams(const QString& description, const QString& ampPath, const QString& memory,
                                              const QString& component, const tagKXELM_SAFES& safeList)
{
    const auto table = m_commonParams.value(description);
    const QString cptKey = concatPath(memory, component);
    QStringList roles;
    if (table)
        table->rolesOf(cptKey, roles);
    if (roles.isEmpty())
        return true;
    KXCptPresetInfo preset;
    preset.record()->number = component.toUInt();
    preset.record()->select = kPresetNameAndMask;
    if (!m_devs || FAILED(m_devs->Get(&DocGuid::CptPreset, concatPath(ampPath, memory), preset.record())))
        return false;
    // These are running copies, passed by reference. If protection and readOnly are both
    // recall-safe, the second mask write must contain the bits the first one put in; a fresh copy
    // of the old mask would undo them.
    QString name = wideToString(preset.record()->name);
    DWORD mask = preset.record()->mask;
    for (const QString& role : roles) {
        const QString element = table->elementOf(concatPath(cptKey, role));
        bool safe = false;
        // An element that a non-empty list doesn't mention is copied in neither direction.
        if (element.isEmpty() || !findRecallSafe(component, element, safeList, safe))
            continue;
        if (safe)
            copyParamToPreset(role, ampPath, memory, component, element, name, mask);
        else
            copyPresetToParam(role, ampPath, memory, component, element, name, mask);
    }
    return true;
}

// An empty list means nothing is marked, so the answer is "not safe". In a filled list the first
// match decides; without a match the result is false and `safe` is left as it was.
bool CCptLockCore::findRecallSafe(const QString& component, const QString& element, const tagKXELM_SAFES& safeList,
                                  bool& safe)
{
    if (safeList.count == 0 || !safeList.items) {
        safe = false;
        return true;
    }
    for (ULONG i = 0; i < safeList.count; ++i) {
        const tagKXELM_SAFE& mark = safeList.items[i];
        // Numbers are compared as decimal text, so a part written "05" doesn't match 5.
        if (QString::number(mark.cpt) == component && QString::number(mark.elm) == pathPart(element, 0)
            && QString::number(mark.x) == pathPart(element, 1) && QString::number(mark.y) == pathPart(element, 2)) {
            safe = mark.safe != 0;
            return true;
        }
    }
    return false;
}

bool CCptLockCore::copyParamToPreset(const QString& role, const QString& ampPath, const QString& memory,
                                     const QString& component, const QString& element, QString& name, DWORD& mask)
{
    const QString memoryPath = concatPath(ampPath, memory);
    KXPrmInfo parameter;
    if (!parameterAt(component, element, parameter)
        || FAILED(m_devs->Get(&DocGuid::Parameter, memoryPath, parameter.record())))
        return false;
    // This role copies nothing in either direction yet counts as success, unlike an unknown role.
    if (role == QLatin1String("baseName"))
        return true;
    const KXPRM_VAL& value = parameter.record()->vals[kxPrmValueSlot];
    KXCptPresetInfo preset;
    preset.record()->number = component.toUInt();
    if (role == QLatin1String("userName")) {
        name = value.type == KXPrmType::Text ? wideToString(value.value.str) : Preference::valueText(value);
        preset.record()->name = toWideString(name);
        preset.record()->select = kPresetName;
    } else if (role == QLatin1String("protection")) {
        // 0x5555 keeps the even read-only bits and clears the protection bits before the new ones
        // go in. Mask 0x0005 with value 0x02 becomes 0x000D.
        mask = (mask & 0x5555) | spreadBits(value.value.u16, 1);
        preset.record()->mask = mask;
        preset.record()->select = kPresetMask;
    } else if (role == QLatin1String("readOnly")) {
        // The mirror case: 0xAAAA keeps the odd protection bits.
        mask = (mask & 0xAAAA) | spreadBits(value.value.u16, 0);
        preset.record()->mask = mask;
        preset.record()->select = kPresetMask;
    } else {
        return false;
    }
    return SUCCEEDED(m_devs->Set(&DocGuid::CptPreset, memoryPath, preset.record(), nullptr));
}

// The parameter isn't read first; its value type follows from the role and must agree with the
// value member filled below.
bool CCptLockCore::copyPresetToParam(const QString& role, const QString& ampPath, const QString& memory,
                                     const QString& component, const QString& element, QString& name, DWORD& mask)
{
    KXPrmInfo parameter;
    if (!parameterAt(component, element, parameter))
        return false;
    if (role == QLatin1String("baseName"))
        return true;
    KXPRM_VAL& value = parameter.record()->vals[kxPrmValueSlot];
    if (role == QLatin1String("userName")) {
        value.type = KXPrmType::Text;
        value.value.str = toWideString(name);
    } else if (role == QLatin1String("protection") || role == QLatin1String("readOnly")) {
        value.type = KXPrmType::UInt16;
        // For mask 0x000D, protection yields 0x02 and readOnly yields 0x03.
        value.value.u16 = WORD(packBits(mask, role == QLatin1String("protection") ? 1 : 0));
    } else {
        return false;
    }
    return SUCCEEDED(m_devs->Set(&DocGuid::Parameter, concatPath(ampPath, memory), parameter.record(), nullptr));
}
