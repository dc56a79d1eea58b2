/*
 * Converts parameter values between KXPRM_VAL records and the bytes a device exchanges. A type
 * code leads to a wire word through kTypes and to a byte width through widthOf; encodeWireValue
 * and decodeWireValue use that width to write or read big-endian numbers, and treat text apart.
 * decodeDeviceValue starts from the word instead, finds the code and then relies on
 * decodeWireValue. The functions share no changing state.
 */
#include "PrmWireValue.h"

#include <GuidPath.h>
#include <ParameterDatas.h>
#include <PrmValue.h>
#include <Windows1252.h>

#include <cstring>

namespace {

struct TypeRow {
    DWORD code;
    quint16 word;
};

// Code 12 is not listed: answers never name a double, so the reverse
// mapping must give 10 for 0x0404.
constexpr TypeRow kTypes[] = {
    {1, 0x0001}, {2, 0x0002}, {3, 0x0004}, {4, 0x0101},  {5, 0x0102},  {6, 0x0104},
    {7, 0x0201}, {8, 0x0202}, {9, 0x0204}, {10, 0x0404}, {11, 0x0301},
};

// Width in bytes of a code's fixed value; 0 for the text and unknown codes.
int widthOf(DWORD typeCode)
{
    switch (typeCode) {
    case 1:
    case 4:
    case 7:
        return 1;
    case 2:
    case 5:
    case 8:
        return 2;
    case 3:
    case 6:
    case 9:
    case 10:
        return 4;
    case 12:
        return 8;
    default:
        return 0;
    }
}

} // namespace

quint16 valueTypeWord(DWORD typeCode)
{
    // Answered before the table is searched, because the table leaves 12 out.
    if (typeCode == 12)
        return 0x0404;
    for (const TypeRow& row : kTypes) {
        if (row.code == typeCode)
            return row.word;
    }
    return 0;
}

DWORD typeCodeOfWord(quint16 word)
{
    for (const TypeRow& row : kTypes) {
        if (row.word == word)
            return row.code;
    }
    return 0;
}

bool encodeWireValue(const KXPRM_VAL& value, QByteArray& bytes)
{
    bytes.clear();
    if (value.type == 11) {
        // Text is always Windows-1252, whatever the system's locale.
        bytes = encodeWindows1252(wideToString(value.value.str));
        bytes.append('\0');
        return true;
    }
    const int width = widthOf(value.type);
    // Code 3 has a width, so it must be refused by name.
    if (width == 0 || value.type == 3)
        return false;
    const ULONGLONG raw = width == 1   ? value.value.u8
                          : width == 2 ? value.value.u16
                          : width == 4 ? value.value.u32
                                       : value.value.raw;
    // Highest byte first: 0x1234 with width 2 gives 12, then 34.
    for (int i = width - 1; i >= 0; --i)
        bytes.append(char((raw >> (8 * i)) & 0xFF));
    return true;
}

bool decodeWireValue(DWORD typeCode, const QByteArray& block, KXPRM_VAL& out)
{
    initPrmVal(&out);
    if (typeCode == 3 || typeCode < 1 || typeCode > 12)
        return false;
    out.type = typeCode;
    if (typeCode == 11) {
        const qsizetype end = block.indexOf('\0');
        const QByteArray text = end < 0 ? block : block.left(end);
        out.value.str = toWideString(decodeWindows1252(reinterpret_cast<const quint8*>(text.constData()), text.size()));
        return true;
    }
    const int width = widthOf(typeCode);
    // The type is already set here: one byte for code 8 yields type 8, value 0 and success.
    if (block.size() < width)
        return true;
    ULONGLONG raw = 0;
    // Each step shifts in one byte: 12 34 gives 0x12, then 0x1234. Bytes beyond the width are
    // ignored.
    for (int i = 0; i < width; ++i)
        raw = (raw << 8) | quint8(block.at(i));
    switch (width) {
    case 1:
        out.value.u8 = BYTE(raw);
        break;
    case 2:
        out.value.u16 = WORD(raw);
        break;
    case 4:
        out.value.u32 = DWORD(raw);
        break;
    default:
        out.value.raw = raw;
        break;
    }
    return true;
}

void decodeDeviceValue(quint16 word, const QByteArray& block, KXPRM_VAL& out)
{
    initPrmVal(&out);
    // The table maps 0x0004 to code 3, which decodeWireValue refuses, so the word is turned into
    // "no code" first.
    const DWORD code = word == 0x0004 ? 0 : typeCodeOfWord(word);
    if (code != 0 && !decodeWireValue(code, block, out))
        initPrmVal(&out);
}

void prmIdFromParams(const ParameterDatas& params, int first, KXPRM_ID& id)
{
    id.cpt = WORD(params.at(first)->toUInt32());
    id.elm = params.at(first + 1)->toUInt16();
    id.x = params.at(first + 2)->toUInt16();
    id.y = params.at(first + 3)->toUInt16();
    id.prm = params.at(first + 4)->toUInt16();
    id.index = params.at(first + 5)->toUInt32();
}
