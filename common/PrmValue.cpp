/*
 * Manages parameter values whose type code decides which member of the value field is read or
 * written. Text is the one type that owns memory, a COM task string, so free, copy and set each
 * treat it apart from the numbers. A value must be zeroed by initPrmVal before its first use,
 * since setPrmValue and freePrmVal release whatever string pointer they find. The address helpers
 * at the end parse and compare the six-part parameter address.
 */
#include "PrmValue.h"

#include "ComRuntime.h"
#include "GuidPath.h"

#include <QStringList>

#include <cmath>
#include <cstring>

namespace {

template <class V>
int order(V a, V b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

template <class V>
int orderNumbers(V a, V b)
{
    // Without this test a NaN would still come out as 0, since both comparisons in order are false
    // for it; the rule is merely spelled out.
    if (std::isnan(a) || std::isnan(b))
        return 0;
    return order(a, b);
}

} // namespace

void initPrmVal(KXPRM_VAL* value)
{
    if (value)
        std::memset(static_cast<void*>(value), 0, sizeof *value);
}

void freePrmVal(KXPRM_VAL* value)
{
    if (!value)
        return;
    if (value->type == KXPrmType::Text)
        CoTaskMemFree(value->value.str);
    // Clearing type and pointer together makes a second call find no text to free.
    std::memset(static_cast<void*>(value), 0, sizeof *value);
}

bool copyPrmVal(const KXPRM_VAL* source, KXPRM_VAL* target)
{
    if (!source || !target)
        return false;
    // This also copies the source's string pointer, which the next step must replace, or both
    // values would free one string. The target's former text is not released here.
    std::memcpy(target, source, sizeof *target);
    if (source->type == KXPrmType::Text)
        target->value.str = duplicateWideString(source->value.str);
    return true;
}

int comparePrmVal(const KXPRM_VAL* a, const KXPRM_VAL* b)
{
    if (!a || !b || a->type != b->type)
        return 2;
    const auto& x = a->value;
    const auto& y = b->value;
    switch (a->type) {
    case KXPrmType::Int8:
        return order(x.i8, y.i8);
    case KXPrmType::Int16:
        return order(x.i16, y.i16);
    case KXPrmType::Int32:
        return order(x.i32, y.i32);
    case KXPrmType::UInt8:
    // Bit fields compare unsigned, so 0xFF in Bits8 counts as 255 and sorts above 1.
    case KXPrmType::Bits8:
        return order(x.u8, y.u8);
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        return order(x.u16, y.u16);
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        return order(x.u32, y.u32);
    case KXPrmType::Float:
        return orderNumbers(x.f, y.f);
    case KXPrmType::Double:
        return orderNumbers(x.d, y.d);
    case KXPrmType::Text: {
        // UTF-8 keeps texts that no 8-bit code page can hold apart, so a
        // changed text never compares equal to the old one.
        const QByteArray ta = wideToString(x.str).toUtf8();
        const QByteArray tb = wideToString(y.str).toUtf8();
        const int c = std::strcmp(ta.constData(), tb.constData());
        // strcmp may return any magnitude; reducing it to the sign keeps 2 reserved for "not
        // comparable".
        return (c > 0) - (c < 0);
    }
    default:
        return 2;
    }
}

void setPrmValue(KXPRM_VAL* value, LONG number, const QString& text)
{
    if (!value)
        return;
    auto& v = value->value;
    switch (value->type) {
    case KXPrmType::Int8:
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        // Only the low byte is kept: 300 stores 44, and -1 stores 255, the bit pattern that Int8
        // reads as -1.
        v.u8 = static_cast<BYTE>(number);
        break;
    case KXPrmType::Int16:
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        v.u16 = static_cast<WORD>(number);
        break;
    case KXPrmType::Int32:
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        v.i32 = number;
        break;
    case KXPrmType::Float:
        // A float holds whole numbers exactly only up to 16777216; 16777217 is rounded to that.
        v.f = static_cast<float>(number);
        break;
    case KXPrmType::Double:
        v.d = static_cast<double>(number);
        break;
    case KXPrmType::Text:
        // The value owns its text: replacing it without a free would leak it.
        CoTaskMemFree(v.str);
        v.str = toWideString(text);
        break;
    default:
        break;
    }
}

bool stringToPrmId(KXPRM_ID* id, const QString& text)
{
    // Skipping empty parts lets "/1/2/3/4/5/6/" count as six.
    const QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!id || parts.size() != 6)
        return false;
    id->cpt = parts.at(0).toUShort();
    id->elm = parts.at(1).toUShort();
    id->x = parts.at(2).toUShort();
    id->y = parts.at(3).toUShort();
    id->prm = parts.at(4).toUShort();
    id->index = parts.at(5).toUInt();
    return true;
}

// The result says only same or different, so it cannot serve as a sort order.
int comparePrmId(const KXPRM_ID& a, const KXPRM_ID& b)
{
    const bool same =
        a.cpt == b.cpt && a.elm == b.elm && a.x == b.x && a.y == b.y && a.prm == b.prm && a.index == b.index;
    return same ? 0 : 1;
}
