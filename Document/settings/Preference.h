#pragma once
// One workstation preference: a typed value identified by its kind GUID.
// Number preferences start as 32-bit unsigned values, text preferences as
// task-memory texts; a write may replace the value with one of another type.

#include "DocItem.h"
#include "KXInfo.h"

#include <QDomElement>

class Preference : public DocItem {
public:
    // A number preference (type code 6).
    Preference(const GUID& kind, DWORD number);
    // A text preference (type code 11): the path normalised with "/"
    // separators and no trailing one.
    Preference(const GUID& kind, const QString& path);
    ~Preference() override;

    // A deep copy of the record (the receiver frees its text); E_POINTER for
    // a null out. The type is not looked at.
    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    // Takes a copy of the record's value, type code included, when the
    // record's kind is this preference's; otherwise E_FAIL.
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;

    // Appends one "Preference" element with "ID", "Type" and "Value".
    HRESULT writeXml(QDomElement& parent) const;

    [[nodiscard]] const tagKXPREFERENCE* record() const { return m_info.record(); }
    [[nodiscard]] QString key() const { return guidToString(record()->kind); }

    // The settings file's text of a value: integers in decimal with the
    // signedness of their type, floats with six decimals, texts as they are.
    static QString valueText(const KXPRM_VAL& value);
    // The number a settings file's "Value" holds for a value of `type`, read
    // the way valueText writes it; 0 when it is missing or no number.
    static LONG numberFromText(DWORD type, const QString& text);

private:
    KXPrefInfo m_info;
};
