#pragma once
// A parameter value as it travels to and from a device: the 16-bit
// value-type word (high byte the kind, low byte the width) and the value's
// big-endian bytes, for the parameter sequence and the device's own change
// messages.

#include <KXRecords.h>

#include <QByteArray>

class ParameterDatas;

// The value-type word of a value's type code; 0 for an unknown code. The
// double (12) shares the float's word and is told apart by its eight bytes.
[[nodiscard]] quint16 valueTypeWord(DWORD typeCode);
// The type code of a value-type word; 0 for any word outside the table.
[[nodiscard]] DWORD typeCodeOfWord(quint16 word);

// The value's bytes on the wire: its width big-endian, a text as its local
// 8-bit bytes and one 0 byte. False (bytes empty) for the 4-byte signed code
// 3, which devices do not take, and for unknown codes.
[[nodiscard]] bool encodeWireValue(const KXPRM_VAL& value, QByteArray& bytes);

// Fills out (zeroed first) with the value of typeCode from the block; a
// block shorter than the width leaves the value 0. A text ends at its first
// 0 byte and is stored as a new task-memory string that out then owns.
// False for code 3 and for codes outside 1 to 12.
[[nodiscard]] bool decodeWireValue(DWORD typeCode, const QByteArray& block, KXPRM_VAL& out);

// The device's own change messages: the word's type code and value, where a
// word without a code (0x0004 included) gives type code 0 and no value.
void decodeDeviceValue(quint16 word, const QByteArray& block, KXPRM_VAL& out);

// The parameter address from six parameters from first on: id0 (32 bits on
// the wire, 16 kept), id1 to id4, id5. The caller has checked the count.
void prmIdFromParams(const ParameterDatas& params, int first, KXPRM_ID& id);
