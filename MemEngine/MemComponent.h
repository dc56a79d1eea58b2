#pragma once
// One component of a memory: its elements and parameters, copied out of the
// database's descriptor when the component is added, and the current value of
// every parameter. Owned by the engine; used on the engine's thread only.

#include "KXRecords.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct KXComponentDescriptor;

struct MemParameter {
    QString name;
    DWORD code = 0; // the KXPRM_VAL type code
    DWORD count = 1; // values per instance (array length, 1 for a single value)
    double minimum = 0; // for a text: 0
    double maximum = 0; // for a text: its longest length
    double step = 0;
    double defaultNumber = 0;
    QString defaultText;
    DWORD offset = 0; // of its first value inside one instance
    [[nodiscard]] bool isText() const;
};

struct MemValue {
    double number = 0;
    QString text;
    bool operator==(const MemValue& o) const { return number == o.number && text == o.text; }
};

struct MemElement {
    QString name;
    WORD channels = 1; // x
    WORD perChannel = 1; // y
    QList<MemParameter> parameters;
    DWORD valuesPerInstance = 0;
    DWORD firstValue = 0; // of the element's block in the component's values
};

class MemComponent {
public:
    // The component built from a database descriptor, every value at its
    // default; null with `error` set when the descriptor is unusable.
    static std::unique_ptr<MemComponent> fromDescriptor(const QString& name, const KXComponentDescriptor* descriptor,
                                                        QString& error);

    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] const QList<MemElement>& elements() const { return m_elements; }

    // Fills the record's minimum, maximum, step and value slots for its
    // address; E_INVALIDARG for an address the component does not have. A text
    // value is task memory owned by the record.
    HRESULT getParameter(tagKXPRM& record) const;
    // Stores `value` under the range rule of docs/memory-engine.md; `changed`
    // tells whether the stored value differs from before.
    HRESULT setParameter(const KXPRM_ID& id, const KXPRM_VAL& value, bool* changed);

    // The value at an address converted by the range rule, without storing it;
    // used to check a whole file before any of it is applied.
    // `isText` says which half of `value` is meant; a text for a number or the
    // other way round is refused.
    HRESULT checkValue(const KXPRM_ID& id, const MemValue& value, bool isText, MemValue& result, size_t& slot) const;
    void storeValue(size_t slot, const MemValue& value) { m_values[slot] = value; }
    // The value slot of an address, or -1 when the component has no such address.
    [[nodiscard]] long long slotIndex(const KXPRM_ID& id) const
    {
        const MemParameter* p = nullptr;
        return slotOf(id, &p);
    }
    [[nodiscard]] const MemValue& valueAt(size_t slot) const { return m_values[slot]; }

    // Every value in address order (element, x, y, parameter, index).
    void forEachValue(const std::function<void(const KXPRM_ID&, const MemParameter&, const MemValue&)>& visit) const;

private:
    // The slot of the address, or -1.
    [[nodiscard]] long long slotOf(const KXPRM_ID& id, const MemParameter** parameter) const;

    QString m_name;
    QList<MemElement> m_elements;
    std::vector<MemValue> m_values;
};
