#pragma once
// The GPI settings of one device as the device runs them: "GPI-IN.PLT" for
// its inputs and "GPI-OUT.PLT" for its outputs, each a container chunk around
// an information table (one record of 32 zero bytes) and an item table of one
// 112-byte record per port written. A port names its amplifier by number and
// its parameter by address, with the parameter's bounds as floats; reading
// finds both again in the document and skips a port whose amplifier, scene,
// component or parameter the document does not hold.
//
// One object serves one write or one read of one device; GUI thread (it reads
// the document). Failures are false results, never messages.

#include "ChunkBuilder.h"
#include "GpiPorts.h"

#include <KXData.h>
#include <KXInterfaces.h>

#include <QByteArray>
#include <QString>

constexpr int kGpiItemSize = 112;
constexpr int kGpiInfoSize = 32;

// The fields of one item record in host order.
struct GpiItem {
    WORD port = 0;
    // Inputs: 1 parameter, 2 scene recall, 4 mute, 5 standby/on, 6 emergency
    // scene recall; outputs also 0 no assign and 7 alert.
    WORD kind = 0;
    WORD unitWord = 0;
    QString label;
    KXPRM_ID address{};
    float valueA = 0;
    float valueB = 0;
    // Inputs: the trigger type; outputs: the output type, then the polarity.
    WORD mode1 = 0;
    WORD mode2 = 0;
    // The amplifier number (0xFFFF all amplifiers), or for a parameter 1 for
    // a direct value and 0 for a range.
    WORD target = 0;
    WORD scene = 0;
    float inputValueC = 0;
    float outputValueC = 0;
};

// The 112 bytes of an item; the label keeps at most 23 bytes.
[[nodiscard]] QByteArray encodeGpiItem(const GpiItem& item);
// The item at record, which must hold 112 bytes.
[[nodiscard]] GpiItem decodeGpiItem(const char* record);

// A parameter value as the file's float: false for a type other than none
// (0), the integers (1 to 6), float (10) and double (12), and for a double
// beyond the float's range.
bool valueToFloat(const KXPRM_VAL& value, float& number);
// The float as a value of type code type, integers truncated toward zero:
// false for the other types and for a number no 32-bit integer holds.
bool floatToValue(float number, DWORD type, KXPRM_VAL& value);

// What the two files share: the device, the document, the layout.
class GpiFile {
public:
    GpiFile(const GpiFile&) = delete;
    GpiFile& operator=(const GpiFile&) = delete;

protected:
    // deviceKey is the device's path in the document (its GUID text); the
    // document is held with a reference.
    GpiFile(const QString& deviceKey, IKXEventList* list, const char* containerTag, const QString& fileName);
    ~GpiFile();

    // The container around the information table and the items, replacing
    // folder/fileName whole. False, the old file kept, when it cannot be built
    // or written.
    bool writeImage(ChunkBuilder& items, const QString& folder);
    // The bytes of folder/fileName; false for a missing or unreadable file.
    bool readFile(const QString& folder, QByteArray& bytes) const;
    // Where the item records of a file's bytes start and how many there are.
    // False for a damaged file: a header that is not the file's own, a
    // container whose size is not the file's, or a table that passes the end
    // of the bytes.
    bool findItems(const QByteArray& bytes, qint64& first, quint32& count) const;

    enum class Found { Yes, No, Failed };
    // The device's amplifiers; false when they cannot be read.
    bool readAmplifiers();
    // The first amplifier with a GUID whose number is number.
    bool findAmplifier(WORD number, GUID& id, WORD& foundNumber) const;
    // A scene-recall, mute or standby port's target into its record fields:
    // false when no amplifier has that number.
    bool takeTarget(WORD target, DWORD& allAmps, GUID& ampId, WORD& ampNumber) const;
    // Whether the amplifier's scene list holds the scene number.
    Found findScene(const GUID& amp, DWORD number) const;
    // The parameter of a parameter port: its amplifier (by the unit word),
    // its address in the amplifier's first memory, the value type and the
    // document's step and display values; bounds converted by that type.
    bool takeParameter(const GpiItem& item, GUID& ampId, WORD& ampNumber, tagKXPRM& prm, DWORD& type) const;
    // Parameter fields of the item from the port's parameter: address,
    // bounds, unit word and label. False when a bound cannot be converted.
    static bool putParameter(const tagKXPRM& prm, WORD ampNumber, const QString& label, GpiItem& item);
    // The item of a port record at index; false for a port that is not
    // written (no function, or values that cannot be encoded).
    static bool itemOf(const tagKXGPI_IN& record, int index, WORD ampNumber, const QString& label, GpiItem& item);
    static bool itemOf(const tagKXGPI_OUT& record, int index, WORD ampNumber, const QString& label, GpiItem& item);
    // The function and modes of an item into a zeroed record, and where its
    // value C goes (none for a port without one); false for a kind the port
    // cannot have.
    static bool portOf(const GpiItem& item, tagKXGPI_IN& record, KXPRM_VAL*& valueC, float& c);
    static bool portOf(const GpiItem& item, tagKXGPI_OUT& record, KXPRM_VAL*& valueC, float& c);
    template <class Ports>
    bool writePorts(const Ports& ports, const QString& folder);
    // replaceOnly: only ports the table already holds are read.
    template <class Ports>
    bool readPorts(const QByteArray& bytes, Ports& ports, bool replaceOnly);

    QString m_deviceKey;
    KXComPtr<IKXEventList> m_eventList;
    const char* m_containerTag;
    QString m_fileName;
    KXAmpData m_amps;
};

class GpiInFile : public GpiFile {
public:
    GpiInFile(const QString& deviceKey, IKXEventList* list);

    // "GPI-IN.PLT" in folder from the ports 0 to count - 1 that have a
    // function; a port whose values cannot be encoded is left out.
    bool write(const GpiInPorts& ports, const QString& folder);
    // The ports of "GPI-IN.PLT" in folder into the table, each replacing the
    // port's record; the amplifier numbers of the ports kept too. False for a
    // missing or damaged file or when the amplifier or a scene list cannot be
    // read (the ports stored until then stay).
    bool read(const QString& folder, GpiInPorts& ports);
    // The same from a file's bytes.
    bool readImage(const QByteArray& bytes, GpiInPorts& ports);
};

class GpiOutFile : public GpiFile {
public:
    GpiOutFile(const QString& deviceKey, IKXEventList* list);

    // "GPI-OUT.PLT" in folder, one item per port index with a known function.
    bool write(const GpiOutPorts& ports, const QString& folder);
    // As GpiInFile::read, but only ports the table already has are replaced.
    bool read(const QString& folder, GpiOutPorts& ports);
    bool readImage(const QByteArray& bytes, GpiOutPorts& ports);
};
