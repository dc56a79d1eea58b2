#include "DevSeqOnlineWire.h"

#include "PrmWireValue.h"

#include <FileDigest.h>
#include <FolderFunctions.h>
#include <ScopedBuffer.h>

#include <GuidPath.h>
#include <MemoryFileNames.h>
#include <PrmValue.h>
#include <ScheduleFileNames.h>
#include <Windows1252.h>

#include <QFile>
#include <QStringList>

#include <memory>

namespace OnlineWire {

namespace {

struct FileRow {
    const char* deviceName;
    // The memory whose unit address goes into the name; 0 for the device
    // index, -1 for no number.
    int memory;
    // The local file: the folder below the unit's data folder (empty for
    // the folder itself) and the file's name there.
    const char* localFolder;
    const char* localName;
};

// The memories' files carry the names the document gives them.
constexpr FileRow kFiles[kLastKind + 1] = {
    {"g:\\AMP%1\\SCENE\\SCN_LST.DAT", 0, "", ""},
    {"CURRENT:\\%1\\CURRENT.PST", 3, "3", kxMemCurrentFileName},
    {"CURRENT:\\%1\\CURRENT.PST", 1, "1", kxMemCurrentFileName},
    {"CURRENT:\\%1\\CURRENT.PST", 17, "17", kxMemCurrentFileName},
    {"g:\\AMP%1\\SCENE\\AMPSGPR\\GLOBAL_SAFE.PST", 0, "3", kxMemRecallSafeFileName},
    {"g:\\AMP%1\\SCENE\\AMPCTRL\\GLOBAL_SAFE.PST", 0, "1", kxMemRecallSafeFileName},
    {"CURRENT:\\%1\\GLOBAL_SAFE.PST", 3, "3", kxMemRecallSafeFileName},
    {"CURRENT:\\%1\\GLOBAL_SAFE.PST", 1, "1", kxMemRecallSafeFileName},
    {"g:\\GPI-IN.PLT", -1, "", "GPI-IN.PLT"},
    {"g:\\GPI-OUT.PLT", -1, "", "GPI-OUT.PLT"},
    {"g:\\AMP%1\\SCHEDULER\\SCD_SETUP.DAT", 0, kxScheduleFolderName, kxScheduleFileName},
};

bool knownKind(int kind)
{
    return kind >= 0 && kind <= kLastKind;
}

using FileReader = bool (*)(const QString&, std::unique_ptr<quint8[]>&, qint32&);

bool readWith(FileReader reader, const QString& path, QByteArray& content)
{
    std::unique_ptr<quint8[]> buffer;
    qint32 length = 0;
    if (!reader(path, buffer, length))
        return false;
    content = QByteArray(reinterpret_cast<const char*>(buffer.get()), length);
    return true;
}

} // namespace

QString deviceFileName(int kind, quint8 deviceIndex)
{
    if (!knownKind(kind))
        return {};
    const FileRow& row = kFiles[kind];
    const QString name = QString::fromLatin1(row.deviceName);
    if (row.memory < 0)
        return name;
    if (row.memory == 0)
        return name.arg(int(deviceIndex), 2, 10, QLatin1Char('0'));
    const quint16 unitAddress = quint16((row.memory << 8) | deviceIndex);
    return name.arg(QString::number(unitAddress, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

QString localFileName(int kind)
{
    if (!knownKind(kind))
        return {};
    const FileRow& row = kFiles[kind];
    const QString name = QString::fromLatin1(row.localName);
    return *row.localFolder ? QString::fromLatin1(row.localFolder) + QLatin1Char('/') + name : name;
}

bool isManagerKind(int kind)
{
    return kind == 8 || kind == 9;
}

bool isCurrentKind(int kind)
{
    return kind >= 1 && kind <= 3;
}

AddressKey parseAddressKey(const QString& key)
{
    AddressKey out;
    const QStringList parts = key.split(QLatin1Char('/'));
    out.deviceIndex = quint8(parts.value(0).toUInt());
    out.ampNumber = parts.value(1);
    if (parts.size() != 8 || !stringToPrmId(&out.id, parts.mid(2).join(QLatin1Char('/'))))
        out.id = KXPRM_ID{};
    return out;
}

QString addressKey(int deviceIndex, const QString& ampNumber, const KXPRM_ID& id)
{
    return QString::number(deviceIndex) + QLatin1Char('/') + ampNumber + QLatin1Char('/') + prmIdToString(id);
}

void appendParameterAddress(quint16 unitAddress, DWORD typeCode, const KXPRM_ID& id, SeqParams& params)
{
    params.u16(unitAddress).u32(id.cpt).u16(id.elm).u16(id.x).u16(id.y).u16(id.prm).u32(id.index);
    params.u16(valueTypeWord(typeCode));
}

void appendParameterReadRequest(quint16 unitAddress, quint32 number, quint16 subNumber, SeqParams& params)
{
    params.u16(unitAddress).u32(number).u16(subNumber);
    for (int i = 0; i < 5; ++i)
        params.none();
}

bool appendValueBytes(const KXPRM_VAL& value, SeqParams& params)
{
    QByteArray bytes;
    if (value.type < 1 || value.type > 12 || !encodeWireValue(value, bytes))
        return false;
    params.block(bytes);
    return params.ok();
}

void appendFlagParameter(const QString& text, quint8 value, SeqParams& params)
{
    params.block(encodeWindows1252(text) + char(value));
}

quint32 bigEndianValue(const QByteArray& bytes)
{
    if (bytes.size() != 1 && bytes.size() != 2 && bytes.size() != 4)
        return 0;
    quint32 value = 0;
    for (char byte : bytes)
        value = (value << 8) | quint8(byte);
    return value;
}

quint32 textNumber(const QByteArray& bytes)
{
    bool ok = false;
    const quint32 value = bytesToText(bytes).toUInt(&ok);
    return ok ? value : 0;
}

QString bytesToText(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    const QByteArray text = end < 0 ? bytes : bytes.left(end);
    return decodeWindows1252(reinterpret_cast<const quint8*>(text.constData()), text.size());
}

QString flagText(const char* name, int deviceIndex)
{
    return QString::fromLatin1(name) + QLatin1Char('[') + QString::number(deviceIndex) + QLatin1Char(']');
}

bool flagValue(const QByteArray& block, const QString& flag, quint32& value)
{
    const QByteArray prefix = encodeWindows1252(flag) + '=';
    if (block.size() <= prefix.size() || !block.startsWith(prefix))
        return false;
    value = bigEndianValue(block.mid(prefix.size()));
    return true;
}

bool readLocalFile(const QString& path, QByteArray& content)
{
    return readWith(&readFileRaw, path, content);
}

bool readScrambledLocalFile(const QString& path, QByteArray& content)
{
    return readWith(&readFileUnscrambled, path, content);
}

// A file that is a second name of the saved project's gets a new file put in
// its place, never a write into it: the saved one must keep its bytes until
// the next save. One of the working folder's own is written in place, the
// journal holding its old bytes. Not synced: the save puts the project's copy
// on disk itself, and a sync for each file the devices send made Going Online
// wait on the disk for every preset.
bool writeLocalBuffer(const QString& path, const QByteArray& bytes)
{
    return rewriteKeptWorkingFile(path, bytes);
}

bool writeScrambledLocalFile(const QString& path, const QByteArray& bytes)
{
    ScopedBuffer scrambler;
    BYTE* scrambled = nullptr;
    DWORD length = 0;
    if (!scrambler.scramble(bytes.constData(), DWORD(bytes.size()), &scrambled, &length))
        return false;
    return rewriteKeptWorkingFile(path,
                                  QByteArray::fromRawData(reinterpret_cast<const char*>(scrambled), qsizetype(length)));
}

} // namespace OnlineWire
