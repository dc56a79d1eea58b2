/*
 * Converts typed parameter values to text and back, choosing the union member by the value's type
 * code in both directions. The two conversions are not exact inverses, since printing rounds
 * floating values and reading turns bad numbers into 0.
 */
#include "PrmValText.h"

#include "GuidPath.h"

namespace {

bool validCode(DWORD type)
{
    // One range test is enough only while the codes from Int8 to Double stay contiguous.
    return type >= KXPrmType::Int8 && type <= KXPrmType::Double;
}

} // namespace

QString prmValToString(KXPRM_VAL value)
{
    switch (value.type) {
    case KXPrmType::Int8:
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        return QString::number(int(value.value.i8));
    case KXPrmType::Int16:
    case KXPrmType::Bits16:
        return QString::number(int(value.value.i16));
    case KXPrmType::Int32:
    case KXPrmType::Bits32:
        return QString::number(value.value.i32);
    case KXPrmType::UInt16:
        return QString::number(unsigned(value.value.u16));
    case KXPrmType::UInt32:
        return QString::number(value.value.u32);
    case KXPrmType::Float:
        // Fixed notation drops small values: 0.0000001 becomes "0.000000".
        return QString::asprintf("%f", double(value.value.f));
    case KXPrmType::Text:
        return wideToString(value.value.str);
    case KXPrmType::Double:
        // Six significant digits, so 1234567.0 becomes "1.23457e+06".
        return QString::number(value.value.d, 'g', 6);
    default:
        return QString();
    }
}

bool stringToPrmVal(const QString& text, KXPRM_VAL* value)
{
    // Rejecting bad codes here is why the switch below needs no default and the final return can
    // be true.
    if (!value || !validCode(value->type))
        return false;
    switch (value->type) {
    case KXPrmType::Int8:
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        // Read as 16 bits and cut to the low byte: "200" and "-56" store the
        // same byte.
        value->value.u8 = BYTE(text.toShort() & 0xFF);
        break;
    case KXPrmType::Int16:
    case KXPrmType::Bits16:
        // Out-of-range text is not wrapped: "40000" does not fit 16 signed bits and stores 0.
        value->value.i16 = text.toShort();
        break;
    case KXPrmType::Int32:
    case KXPrmType::Bits32:
        value->value.i32 = text.toInt();
        break;
    case KXPrmType::UInt16:
        value->value.u16 = text.toUShort();
        break;
    case KXPrmType::UInt32:
        value->value.u32 = text.toUInt();
        break;
    case KXPrmType::Float:
        value->value.f = text.toFloat();
        break;
    case KXPrmType::Text:
        value->value.str = toWideString(text);
        break;
    case KXPrmType::Double:
        value->value.d = text.toDouble();
        break;
    }
    return true;
}
