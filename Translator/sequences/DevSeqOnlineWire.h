#pragma once
// The small wire and file-name forms of the online synchronisation, kept
// apart from the sequence so that they can be checked byte by byte: parameter
// addresses and values, flag texts, the numbers and texts a device sends back,
// and the names of a unit's files on the device and in the project.

#include <SeqParams.h>

#include <KXRecords.h>

#include <QByteArray>
#include <QString>

namespace OnlineWire {

// File kinds of a unit: 0 the scene table, 1 to 3 the current presets of
// memories 3, 1 and 17, 4 to 7 the recall-safe presets (6 and 7 share the
// project files of 4 and 5), 8 and 9 the GPI tables, 10 the scheduler setup.
constexpr int kSceneTableKind = 0;
constexpr int kGpiOutKind = 9;
constexpr int kLastKind = 10;

// The device's own name of a file of the unit with that index; empty for a
// kind above 10. Unit addresses are memory x 256 + index, in "%04X".
[[nodiscard]] QString deviceFileName(int kind, quint8 deviceIndex);
// The project file's name below the unit folder (kinds 1 to 7 and 10) or the
// manager folder (8 and 9); empty for kind 0 and kinds above 10.
[[nodiscard]] QString localFileName(int kind);
// Kinds 8 and 9 belong to the whole device, not to one unit.
[[nodiscard]] bool isManagerKind(int kind);
// Kinds 1 to 3 are kept scrambled in the project.
[[nodiscard]] bool isCurrentKind(int kind);

// A work-list key: device index, amplifier number and the six numbers of the
// parameter id, all "/"-joined. A key whose id does not have exactly six
// numbers leaves the id zero.
struct AddressKey {
    quint8 deviceIndex = 0;
    QString ampNumber;
    KXPRM_ID id{};
};
[[nodiscard]] AddressKey parseAddressKey(const QString& key);
[[nodiscard]] QString addressKey(int deviceIndex, const QString& ampNumber, const KXPRM_ID& id);

// The eight address parameters: unit address, id0 (32 bits), id1 to id4,
// id5 (32 bits) and the value-type word of typeCode.
void appendParameterAddress(quint16 unitAddress, DWORD typeCode, const KXPRM_ID& id, SeqParams& params);
// A read by number: the unit address, the 32-bit and the 16-bit number, then
// five empty parameters where an address would carry the rest of its id.
void appendParameterReadRequest(quint16 unitAddress, quint32 number, quint16 subNumber, SeqParams& params);
// The value as one block, big-endian, a text with its 0 byte. False for type
// code 3 and for codes outside 1 to 12.
bool appendValueBytes(const KXPRM_VAL& value, SeqParams& params);
// The text's local 8-bit bytes and the value byte, without a terminator.
void appendFlagParameter(const QString& text, quint8 value, SeqParams& params);

// 1, 2 or 4 bytes big-endian; 0 for any other length.
[[nodiscard]] quint32 bigEndianValue(const QByteArray& bytes);
// The bytes as an unsigned decimal number; 0 when they are none.
[[nodiscard]] quint32 textNumber(const QByteArray& bytes);
// The bytes up to the first 0 byte as local 8-bit text.
[[nodiscard]] QString bytesToText(const QByteArray& bytes);

// "NAME[index]", the name of one unit's flag.
[[nodiscard]] QString flagText(const char* name, int deviceIndex);
// The value after "NAME[index]=" in a flag reply; false when the block does
// not start with that prefix or holds nothing after it.
bool flagValue(const QByteArray& block, const QString& flag, quint32& value);

// The project's copies of device files in the working folder, read and
// written whole. A read of a missing or empty file fails; the scrambled forms
// go through the project scrambler. Writes are for the synchronisation,
// whose journal keeps the old bytes: a file of the working folder alone under
// its name takes the new ones in place, any other is replaced by a new one
// renamed over it (rewriteKeptWorkingFile); they create no folder.
bool readLocalFile(const QString& path, QByteArray& content);
bool readScrambledLocalFile(const QString& path, QByteArray& content);
bool writeLocalBuffer(const QString& path, const QByteArray& bytes);
bool writeScrambledLocalFile(const QString& path, const QByteArray& bytes);

} // namespace OnlineWire
