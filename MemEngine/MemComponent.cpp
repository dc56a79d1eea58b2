#include "MemComponent.h"

#include "GuidPath.h"
#include "KXTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr DWORD kTextCode = 11;

// The database's value types (size in the low byte, 0x100 unsigned, 0x400
// float) as value type codes.
DWORD codeOf(std::uint32_t valueType)
{
    switch (valueType) {
    case 0x0001: return 1;
    case 0x0002: return 2;
    case 0x0004: return 3;
    case 0x0101: return 4;
    case 0x0102: return 5;
    case 0x0104: return 6;
    case 0x0404: return 10;
    case 0x0301: return kTextCode;
    default: return 0;
    }
}

double tableNumber(const KXValue32& v, DWORD code)
{
    if (code == 10)
        return v.f;
    if (code == 6)
        return double(std::uint32_t(v.i));
    return v.i;
}

// The number a value record carries; false for a text or an unknown code.
bool numberOf(const KXPRM_VAL& v, double& out)
{
    switch (v.type) {
    case 1: out = v.value.i8; return true;
    case 2: out = v.value.i16; return true;
    case 3: out = v.value.i32; return true;
    case 4: case 7: out = v.value.u8; return true;
    case 5: case 8: out = v.value.u16; return true;
    case 6: case 9: out = v.value.u32; return true;
    case 10: out = v.value.f; return true;
    case 12: out = v.value.d; return true;
    default: return false;
    }
}

KXPRM_VAL valueRecord(DWORD code, double number)
{
    KXPRM_VAL v{};
    v.type = code;
    // Through a 64-bit integer: a table value outside the type keeps its low
    // bytes, as the device reads it, instead of an undefined conversion.
    const long long whole = static_cast<long long>(number);
    switch (code) {
    case 1: v.value.i8 = static_cast<signed char>(whole); break;
    case 2: v.value.i16 = static_cast<SHORT>(whole); break;
    case 3: v.value.i32 = static_cast<LONG>(whole); break;
    case 4: v.value.u8 = static_cast<BYTE>(whole); break;
    case 5: v.value.u16 = static_cast<WORD>(whole); break;
    case 6: v.value.u32 = static_cast<DWORD>(whole); break;
    case 10: v.value.f = static_cast<float>(number); break;
    default: break;
    }
    return v;
}

} // namespace

bool memNumberOf(const KXPRM_VAL& value, double& number)
{
    return numberOf(value, number);
}

bool MemParameter::isText() const
{
    return code == kTextCode;
}

std::unique_ptr<MemComponent> MemComponent::fromDescriptor(const QString& name, const KXComponentDescriptor* descriptor,
                                                           QString& error)
{
    if (!descriptor || (descriptor->elementCount && !descriptor->elements)) {
        error = QStringLiteral("component %1 has no descriptor").arg(name);
        return nullptr;
    }
    auto component = std::make_unique<MemComponent>();
    component->m_name = name;
    DWORD total = 0;
    for (std::uint32_t e = 0; e < descriptor->elementCount; ++e) {
        const KXElementEntry& entry = descriptor->elements[e];
        MemElement element;
        element.name = QString::fromLatin1(entry.name);
        element.channels = WORD(std::max<std::uint32_t>(1, entry.instances & 0xFFFF));
        element.perChannel = WORD(std::max<std::uint32_t>(1, entry.instances >> 16));
        for (std::uint32_t p = 0; p < entry.parameterCount; ++p) {
            const KXParameterRecord* record = entry.parameters ? entry.parameters[p] : nullptr;
            MemParameter parameter;
            parameter.code = record ? codeOf(record->valueType) : 0;
            if (parameter.code == 0) {
                error = QStringLiteral("component %1, element %2: parameter %3 has no known type")
                            .arg(name, element.name)
                            .arg(p + 1);
                return nullptr;
            }
            parameter.name = QString::fromLatin1(record->name);
            parameter.count = std::max<std::uint32_t>(1, record->arrayCount);
            if (parameter.isText()) {
                parameter.maximum = double(std::uint32_t(record->maximum.i));
                parameter.defaultText = record->defaultValue.text ? QString::fromLatin1(record->defaultValue.text)
                                                                  : QString();
            } else {
                parameter.minimum = tableNumber(record->minimum, parameter.code);
                parameter.maximum = tableNumber(record->maximum, parameter.code);
                parameter.step = tableNumber(record->step, parameter.code);
                const double raw = parameter.code == 10 ? double(record->defaultValue.f)
                                                        : double(record->defaultValue.i);
                // Stored as the parameter's type reads it, so that a saved file
                // holds what a read gives.
                numberOf(valueRecord(parameter.code, raw), parameter.defaultNumber);
            }
            parameter.offset = element.valuesPerInstance;
            element.valuesPerInstance += parameter.count;
            element.parameters.append(parameter);
        }
        element.firstValue = total;
        total += element.valuesPerInstance * element.channels * element.perChannel;
        component->m_elements.append(element);
    }
    component->m_values.resize(total);
    for (const MemElement& element : component->m_elements) {
        for (DWORD instance = 0; instance < DWORD(element.channels) * element.perChannel; ++instance) {
            for (const MemParameter& parameter : element.parameters) {
                for (DWORD i = 0; i < parameter.count; ++i) {
                    MemValue& v =
                        component->m_values[element.firstValue + instance * element.valuesPerInstance + parameter.offset + i];
                    v.number = parameter.defaultNumber;
                    v.text = parameter.defaultText;
                }
            }
        }
    }
    return component;
}

long long MemComponent::slotOf(const KXPRM_ID& id, const MemParameter** parameter) const
{
    if (id.elm < 1 || id.elm > m_elements.size())
        return -1;
    const MemElement& element = m_elements[id.elm - 1];
    if (id.x >= element.channels || id.y >= element.perChannel || id.prm < 1 || id.prm > element.parameters.size())
        return -1;
    const MemParameter& p = element.parameters[id.prm - 1];
    if (id.index >= p.count)
        return -1;
    *parameter = &p;
    return element.firstValue + (DWORD(id.x) * element.perChannel + id.y) * element.valuesPerInstance + p.offset
           + id.index;
}

const MemValue* MemComponent::valueAt(const KXPRM_ID& id, const MemParameter** parameter) const
{
    const MemParameter* p = nullptr;
    const long long slot = slotOf(id, &p);
    if (slot < 0)
        return nullptr;
    if (parameter)
        *parameter = p;
    return &m_values[size_t(slot)];
}

HRESULT MemComponent::getParameter(tagKXPRM& record) const
{
    const MemParameter* p = nullptr;
    const long long slot = slotOf(record.id, &p);
    if (slot < 0)
        return E_INVALIDARG;
    const MemValue& v = m_values[size_t(slot)];
    if (p->isText()) {
        record.vals[kxPrmMinSlot] = valueRecord(6, 0);
        record.vals[kxPrmMaxSlot] = valueRecord(6, p->maximum);
        record.vals[kxPrmStepSlot] = valueRecord(6, 0);
        KXPRM_VAL text{};
        text.type = kTextCode;
        text.value.str = toWideString(v.text);
        if (!text.value.str)
            return E_OUTOFMEMORY;
        record.vals[kxPrmValueSlot] = text;
        return S_OK;
    }
    record.vals[kxPrmMinSlot] = valueRecord(p->code, p->minimum);
    record.vals[kxPrmMaxSlot] = valueRecord(p->code, p->maximum);
    record.vals[kxPrmStepSlot] = valueRecord(p->code, p->step);
    record.vals[kxPrmValueSlot] = valueRecord(p->code, v.number);
    return S_OK;
}

HRESULT MemComponent::checkValue(const KXPRM_ID& id, const MemValue& value, bool isText, MemValue& result,
                                 size_t& slot) const
{
    const MemParameter* p = nullptr;
    const long long found = slotOf(id, &p);
    if (found < 0 || p->isText() != isText)
        return E_INVALIDARG;
    slot = size_t(found);
    result = MemValue{};
    if (p->isText()) {
        // A text is never cut: the device would show something else than asked.
        if (value.text.size() > p->maximum)
            return E_INVALIDARG;
        result.text = value.text;
        return S_OK;
    }
    if (!std::isfinite(value.number))
        return E_INVALIDARG;
    // A table whose bounds are the wrong way round still gives a range.
    double n = std::clamp(value.number, std::min(p->minimum, p->maximum), std::max(p->minimum, p->maximum));
    if (p->code != 10)
        n = std::round(n);
    else
        n = double(float(n));
    result.number = n;
    return S_OK;
}

HRESULT MemComponent::setParameter(const KXPRM_ID& id, const KXPRM_VAL& value, bool* changed)
{
    MemValue in;
    if (value.type == kTextCode)
        in.text = wideToString(value.value.str);
    else if (!numberOf(value, in.number))
        return E_INVALIDARG;
    MemValue result;
    size_t slot = 0;
    const HRESULT hr = checkValue(id, in, value.type == kTextCode, result, slot);
    if (FAILED(hr))
        return hr;
    if (changed)
        *changed = !(m_values[slot] == result);
    m_values[slot] = result;
    return S_OK;
}

void MemComponent::forEachValue(
    const std::function<void(const KXPRM_ID&, const MemParameter&, const MemValue&)>& visit) const
{
    for (int e = 0; e < m_elements.size(); ++e) {
        const MemElement& element = m_elements[e];
        for (WORD x = 0; x < element.channels; ++x) {
            for (WORD y = 0; y < element.perChannel; ++y) {
                for (int p = 0; p < element.parameters.size(); ++p) {
                    const MemParameter& parameter = element.parameters[p];
                    for (DWORD i = 0; i < parameter.count; ++i) {
                        const KXPRM_ID id{1, WORD(e + 1), x, y, WORD(p + 1), 0, i};
                        visit(id, parameter,
                              m_values[element.firstValue + (DWORD(x) * element.perChannel + y) * element.valuesPerInstance
                                       + parameter.offset + i]);
                    }
                }
            }
        }
    }
}
