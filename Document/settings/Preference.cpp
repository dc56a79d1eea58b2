/*
 * Keeps one typed value under a fixed kind GUID and converts it to and from the text of the
 * settings file. Reads and writes go through deep copies, so a text is never shared with the
 * caller. The two static functions are counterparts: valueText writes a value by its type code and
 * numberFromText reads a number back by the same code.
 */
#include "Preference.h"

#include "PrmValue.h"

#include <QDir>

#include <cmath>
#include <limits>

Preference::Preference(const GUID& kind, DWORD number)
{
    tagKXPREFERENCE* r = m_info.record();
    r->kind = kind;
    r->value.type = KXPrmType::UInt32;
    r->value.value.u32 = number;
}

Preference::Preference(const GUID& kind, const QString& path)
{
    tagKXPREFERENCE* r = m_info.record();
    r->kind = kind;
    r->value.type = KXPrmType::Text;
    r->value.value.str = toWideString(QDir::cleanPath(path));
}

Preference::~Preference() = default;

HRESULT Preference::Get(const GUID*, const QString&, void* out)
{
    if (!out)
        return E_POINTER;
    return copyPrefRecord(m_info.record(), static_cast<tagKXPREFERENCE*>(out)) ? S_OK : E_FAIL;
}

HRESULT Preference::Set(const GUID*, const QString&, void* record, GUID*)
{
    const auto* in = static_cast<const tagKXPREFERENCE*>(record);
    // The kind is this object's identity and never changes after construction, so a record meant
    // for another preference is turned away before anything is touched.
    if (!in || in->kind != m_info.record()->kind)
        return E_FAIL;
    KXPRM_VAL value{};
    // Copied before the old value is freed, so the incoming record may point at the very text that
    // is about to be released.
    copyPrmVal(&in->value, &value);
    freePrmVal(&m_info.record()->value);
    m_info.record()->value = value;
    return S_OK;
}

HRESULT Preference::writeXml(QDomElement& parent) const
{
    QDomElement element = parent.ownerDocument().createElement(QStringLiteral("Preference"));
    element.setAttribute(QStringLiteral("ID"), key());
    element.setAttribute(QStringLiteral("Type"), QString::number(LONG(record()->value.type)));
    element.setAttribute(QStringLiteral("Value"), valueText(record()->value));
    parent.appendChild(element);
    return S_OK;
}

QString Preference::valueText(const KXPRM_VAL& value)
{
    const auto& v = value.value;
    switch (value.type) {
    case KXPrmType::Int8:
        return QString::number(v.i8);
    case KXPrmType::Int16:
        return QString::number(v.i16);
    case KXPrmType::Int32:
        return QString::number(v.i32);
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        return QString::number(v.u8);
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        return QString::number(v.u16);
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        return QString::number(v.u32);
    case KXPrmType::Float:
        // Fixed notation: 0.5 is written as "0.500000".
        return QString::asprintf("%f", double(v.f));
    case KXPrmType::Double:
        return QString::asprintf("%f", v.d);
    case KXPrmType::Text:
        return wideToString(v.str);
    default:
        // A type code without a case gives an empty text, which numberFromText reads back as 0.
        return QString();
    }
}

LONG Preference::numberFromText(DWORD type, const QString& text)
{
    bool ok = false;
    switch (type) {
    case KXPrmType::Int8:
    case KXPrmType::Int16:
    case KXPrmType::Int32: {
        const qlonglong number = text.toLongLong(&ok);
        return ok ? LONG(number) : 0;
    }
    case KXPrmType::Float:
    case KXPrmType::Double: {
        const double number = text.toDouble(&ok);
        // Texts that parse as infinity or not-a-number have no integer counterpart and count as 0.
        if (!ok || !std::isfinite(number))
            return 0;
        constexpr double low = std::numeric_limits<LONG>::min();
        constexpr double high = std::numeric_limits<LONG>::max();
        // Clamped before the cast, because converting a double outside the target's range is
        // undefined in C++. "3e9" becomes 2147483647, and "-2.7" is cut towards zero to -2.
        return LONG(std::trunc(qBound(low, number, high)));
    }
    default: {
        // Unsigned values keep their bit pattern in the 32-bit number.
        const qulonglong number = text.toULongLong(&ok);
        // "4294967295" comes back as -1, whose 32 bits are the same; a caller gets the original
        // number by casting to DWORD.
        return ok ? LONG(DWORD(number)) : 0;
    }
    }
}
