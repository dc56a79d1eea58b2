// The GPI files of a device: port tables into item records and back.

#include "DataFilesTestSupport.h"
#include "GpiFile.h"

#include <PrmValue.h>

#include <cmath>
#include <cstring>

namespace {

// parameterTypes spells this id 3/0/0/7/0/5, with one of the zeros left out, while the file stores
// all seven numbers.
const KXPRM_ID kGain{3, 0, 0, 7, 0, 0, 5};

// Every type but Float and Double is stored through i32, so number has to fit a LONG. Smaller
// integers are then read from its low bytes.
KXPRM_VAL valueOf(DWORD type, double number)
{
    KXPRM_VAL value{};
    value.type = type;
    if (type == KXPrmType::Float)
        value.value.f = float(number);
    else if (type == KXPrmType::Double)
        value.value.d = number;
    else
        value.value.i32 = LONG(number);
    return value;
}

// An item record's bytes from offset at, as hexadecimal.
QByteArray itemBytes(const QByteArray& file, int item, int at, int size)
{
    // The items start at byte 152, after a 40-byte container header, a 40-byte table header with
    // its 32-byte record, and the 40-byte header of the item table. Each item takes 112 bytes, so
    // item 2 starts at 376.
    return file.mid(152 + 112 * item + at, size).toHex(' ').toUpper();
}

} // namespace

class GpiFileTest : public DataFilesFixture {
protected:
    void SetUp() override
    {
        DataFilesFixture::SetUp();
        folder = filePath(QString());
        // Gives the gain a value type in amp1's first memory; reading a file looks the type up
        // there.
        doc.parameterTypes.insert(ampPath(amp1) + "/1|3/0/0/7/0/5", KXPrmType::UInt16);
    }
    [[nodiscard]] QString inPath() const { return folder + "/GPI-IN.PLT"; }
    [[nodiscard]] QString outPath() const { return folder + "/GPI-OUT.PLT"; }

    tagKXGPI_IN input(DWORD port, DWORD function) const
    {
        tagKXGPI_IN record{};
        record.port = port;
        record.function = function;
        record.triggerType = 2;
        return record;
    }
    // The value slot stays zeroed; tests that need a direct value fill it themselves.
    static tagKXPRM gainRange(DWORD type, double low, double high)
    {
        tagKXPRM prm{};
        prm.id = kGain;
        prm.vals[kxPrmMinSlot] = valueOf(type, low);
        prm.vals[kxPrmMaxSlot] = valueOf(type, high);
        return prm;
    }

    QString folder;
};

TEST_F(GpiFileTest, UnassignedInputsGiveAnEmptyItemTableThatReadsBack)
{
    // Four ports but no records, so the file consists of its headers alone.
    GpiInPorts none(4);
    ASSERT_TRUE(GpiInFile(deviceKey(), &doc).write(none, folder));
    const QByteArray file = readBytes(inPath());
    ASSERT_EQ(file.size(), 152);
    EXPECT_EQ(file.left(24), QByteArray("_PLT_PLTTBL_GPI-IN") + QByteArray(6, '\0'));
    // The last number is the size of what follows the container header: 152 less 40 is 112, or
    // 0x70. It equals the item size here only by coincidence.
    EXPECT_EQ(file.mid(24, 16), hexBytes("00000001 00000064 00000001 00000070"));
    EXPECT_EQ(file.mid(40, 12), QByteArray("_PLT_INFTBL_"));
    EXPECT_EQ(file.mid(64, 16), hexBytes("00000001 00000064 00000001 00000020"));
    EXPECT_EQ(file.mid(80, 32), QByteArray(32, '\0'));
    EXPECT_EQ(file.mid(112, 12), QByteArray("_PLT_ITMTBL_"));
    // The item count is 0, but the item size of 112 is still stated.
    EXPECT_EQ(file.mid(136, 16), hexBytes("00000001 00000064 00000000 00000070"));

    GpiInPorts read(4);
    // Put in beforehand to show that ports the file does not mention keep their records.
    read.insertRecord(2, input(2, 2));
    EXPECT_TRUE(GpiInFile(deviceKey(), &doc).read(folder, read));
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records.at(2)->record()->function, 2u);
    // Back at 1 once the temporary file objects are gone, so neither of them kept a reference.
    EXPECT_EQ(doc.refs(), 1u);
    EXPECT_FALSE(doc.inTransaction());
}

TEST_F(GpiFileTest, DamagedFilesAreRejected)
{
    GpiInPorts ports(2);
    tagKXGPI_IN emergency = input(1, 4);
    // Function 4 needs no amplifier number to be written and read back.
    ports.insertRecord(1, emergency);
    ASSERT_TRUE(GpiInFile(deviceKey(), &doc).write(ports, folder));
    const QByteArray good = readBytes(inPath());
    ASSERT_EQ(good.size(), 152 + 112);

    // Each call changes one big-endian number in a fresh copy of the good file.
    const auto patched = [&](int at, quint32 value) {
        QByteArray bytes = good;
        putBigEndian32(bytes.data() + at, value);
        return bytes;
    };
    QByteArray outTag = good;
    // The replacement is padded to the same 24 bytes, so nothing behind the tag moves and only the
    // tag is wrong.
    outTag.replace(0, 24, QByteArray("_PLT_PLTTBL_GPI-OUT") + QByteArray(5, '\0'));
    QByteArray itemTag = good;
    itemTag[112] = 'X';
    // The good file is 264 bytes with a container size of 224, so 111 + 112 is one too small. Nine
    // information records of 32 bytes would end at byte 368, past the end of the file.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a trailing byte", good + '\0'},
        {"a truncated item", good.left(good.size() - 1)},
        {"a short container", good.left(39)},
        {"the outputs' container", outTag},
        {"another item tag", itemTag},
        {"a container of two", patched(32, 2)},
        {"a container size that is not the file's", patched(36, 111 + 112)},
        {"another container version", patched(24, 2)},
        {"an information table passing the end", patched(72, 9)},
        {"an item count too large", patched(144, 2)},
        {"an item count beyond any file", patched(144, 0xFFFFFFFF)},
        {"items of another size", patched(148, 111)},
        {"an item table of another format", patched(140, 101)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(inPath(), c.bytes);
        GpiInPorts read(2);
        EXPECT_FALSE(GpiInFile(deviceKey(), &doc).read(folder, read));
        // The damage is found before any port is stored, so a rejected file leaves nothing behind.
        EXPECT_TRUE(read.records.empty());
    }
    // The unchanged file still reads, which shows that the cases failed through their damage and
    // not through the setup.
    writeBytes(inPath(), good);
    GpiInPorts read(2);
    ASSERT_TRUE(GpiInFile(deviceKey(), &doc).read(folder, read));
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records.at(1)->record()->function, 4u);
    EXPECT_EQ(read.records.at(1)->record()->triggerType, 2u);

    QFile::remove(inPath());
    EXPECT_FALSE(GpiInFile(deviceKey(), &doc).read(folder, read));
}

TEST_F(GpiFileTest, ADirectValueTakesItsParametersTypeOnReading)
{
    GpiInPorts ports(1);
    tagKXGPI_IN direct = input(0, 6);
    direct.ampId = amp1;
    direct.prm = gainRange(KXPrmType::UInt16, 0, 100);
    // Given as a float although the parameter is a UInt16, so reading has to convert it.
    direct.prm.vals[kxPrmValueSlot] = valueOf(KXPrmType::Float, 37.9);
    ports.insertRecord(0, direct);
    ports.ampNumbers.insert(0, 1);
    ports.prmData.insert(0, QStringLiteral("A label longer than the 23 bytes"));
    ASSERT_TRUE(GpiInFile(deviceKey(), &doc).write(ports, folder));

    const QByteArray file = readBytes(inPath());
    ASSERT_EQ(file.size(), 152 + 112);
    EXPECT_EQ(itemBytes(file, 0, 0, 2), "00 00");
    // The low byte of the second word is the amplifier's number, here 1.
    EXPECT_EQ(itemBytes(file, 0, 26, 4), "00 01 01 01");
    // The label field has 24 bytes, one of them for the terminator, which leaves 23 characters.
    EXPECT_EQ(file.mid(152 + 30, 24), QByteArray("A label longer than the") + '\0');
    EXPECT_EQ(itemBytes(file, 0, 56, 16), "00 00 00 03 00 00 00 00 00 07 00 00 00 00 00 05");
    // The limits are stored as floats, 0 and 100 (42 C8 00 00), followed by trigger type 2.
    EXPECT_EQ(itemBytes(file, 0, 72, 12), "00 00 00 00 42 C8 00 00 00 02 00 00");
    EXPECT_EQ(itemBytes(file, 0, 96, 12), "00 01 00 00 42 17 99 9A 00 00 00 00");

    GpiInPorts read(1);
    ASSERT_TRUE(GpiInFile(deviceKey(), &doc).read(folder, read));
    ASSERT_EQ(read.records.count(0), 1u);
    const tagKXGPI_IN& port = *read.records.at(0)->record();
    EXPECT_EQ(port.function, 6u);
    EXPECT_EQ(port.allAmps, 0u);
    EXPECT_EQ(port.ampId, amp1);
    EXPECT_EQ(comparePrmId(port.prm.id, kGain), 0);
    EXPECT_EQ(port.prm.vals[kxPrmMinSlot].type, KXPrmType::UInt16);
    EXPECT_EQ(port.prm.vals[kxPrmMinSlot].value.u16, 0);
    EXPECT_EQ(port.prm.vals[kxPrmMaxSlot].value.u16, 100);
    EXPECT_EQ(port.prm.vals[kxPrmValueSlot].type, KXPrmType::UInt16);
    // The conversion drops the fraction: 37.9 becomes 37, not 38.
    EXPECT_EQ(port.prm.vals[kxPrmValueSlot].value.u16, 37);
    // The step text and slot 7 are not in the file; they come from the document's answer to
    // request 136.
    EXPECT_EQ(wideToString(port.prm.vals[kxPrmStepSlot].value.str), QStringLiteral("dB"));
    EXPECT_EQ(port.prm.vals[7].value.i32, 7);
    EXPECT_EQ(port.prm.select, 136u);
    EXPECT_EQ(port.triggerType, 2u);
    EXPECT_EQ(read.ampNumbers.value(0), 1);
    const QString memory = ampPath(amp1) + "/1";
    // The first read gets the type that the stored floats are converted to, the second the full
    // record. The list covers the write as well, which therefore read no parameter.
    EXPECT_EQ(doc.parameterReads, (QStringList{memory + "|16", memory + "|136"}));
}

TEST_F(GpiFileTest, TargetsAreFoundByAmplifierNumber)
{
    GpiInPorts ports(6);
    tagKXGPI_IN allScenes = input(0, 1);
    // For all amplifiers no number is registered, and the file has FF FF in its place.
    allScenes.allAmps = 1;
    allScenes.sceneNo = 9;
    ports.insertRecord(0, allScenes);
    tagKXGPI_IN scene5 = input(1, 1);
    // Amplifier 1 has scenes 1, 2 and 5, so this port can be resolved and the copy with scene 7
    // cannot.
    scene5.sceneNo = 5;
    ports.insertRecord(1, scene5);
    ports.ampNumbers.insert(1, 1);
    tagKXGPI_IN scene7 = scene5;
    scene7.port = 2;
    scene7.sceneNo = 7;
    ports.insertRecord(2, scene7);
    ports.ampNumbers.insert(2, 1);
    ports.insertRecord(3, input(3, 2));
    ports.ampNumbers.insert(3, 3);
    ports.insertRecord(4, input(4, 3));
    ports.ampNumbers.insert(4, 2);
    ASSERT_TRUE(GpiInFile(deviceKey(), &doc).write(ports, folder));
    const QByteArray file = readBytes(inPath());
    ASSERT_EQ(file.size(), 152 + 5 * 112);
    // The item code differs from the function number: function 1 is stored as 2, function 2 as 4
    // and function 3 as 5.
    EXPECT_EQ(itemBytes(file, 0, 26, 2), "00 02");
    EXPECT_EQ(itemBytes(file, 0, 96, 4), "FF FF 00 09");
    EXPECT_EQ(itemBytes(file, 3, 26, 2), "00 04");
    EXPECT_EQ(itemBytes(file, 3, 96, 2), "00 03");
    EXPECT_EQ(itemBytes(file, 4, 26, 2), "00 05");

    // The all-amplifier recall asks for no scene list: none can be read here.
    doc.failingLists << ampPath(amp2);
    GpiInPorts read(6);
    // A leftover number that reading the all-amplifier port has to remove.
    read.ampNumbers.insert(0, 4);
    ASSERT_TRUE(GpiInFile(deviceKey(), &doc).read(folder, read));
    // Ports 0, 1 and 4 remain. A target that does not exist drops its port but does not fail the
    // read.
    ASSERT_EQ(read.records.size(), 3u);
    const tagKXGPI_IN& all = *read.records.at(0)->record();
    EXPECT_EQ(all.allAmps, 1u);
    EXPECT_EQ(all.ampId, GUID_NULL);
    EXPECT_EQ(all.sceneNo, 9u);
    EXPECT_FALSE(read.ampNumbers.contains(0));
    // Number 1 passes over the amplifier entry without a GUID.
    EXPECT_EQ(read.records.at(1)->record()->ampId, amp1);
    EXPECT_EQ(read.records.at(1)->record()->sceneNo, 5u);
    EXPECT_EQ(read.ampNumbers.value(1), 1);
    // Scene 7 is not amplifier 1's, and there is no amplifier 3.
    EXPECT_EQ(read.records.count(2), 0u);
    EXPECT_EQ(read.records.count(3), 0u);
    EXPECT_EQ(read.records.at(4)->record()->ampId, amp2);
    EXPECT_EQ(read.ampNumbers.value(4), 2);

    // A scene list that cannot be read at all ends the read; what came
    // before it stays.
    doc.failingLists << ampPath(amp1);
    // Port 1 is the first to need amplifier 1's scenes, so port 0 is all that has been stored by
    // then.
    GpiInPorts failed(6);
    EXPECT_FALSE(GpiInFile(deviceKey(), &doc).read(folder, failed));
    EXPECT_EQ(failed.records.size(), 1u);
    EXPECT_EQ(failed.records.count(0), 1u);
}

TEST_F(GpiFileTest, TypesWithoutAFloatFormAreRefused)
{
    for (DWORD type : {KXPrmType::Bits8, KXPrmType::Bits16, KXPrmType::Bits32, KXPrmType::Text}) {
        SCOPED_TRACE(type);
        GpiInPorts ports(1);
        tagKXGPI_IN range = input(0, 5);
        range.ampId = amp1;
        range.prm = gainRange(type, 0, 0);
        ports.insertRecord(0, range);
        ports.ampNumbers.insert(0, 1);
        ASSERT_TRUE(GpiInFile(deviceKey(), &doc).write(ports, folder));
        // The write succeeds but leaves the item out, so the file ends after its headers.
        EXPECT_EQ(readBytes(inPath()).size(), 152);

        // A file written for another type does not read back as this one.
        doc.parameterTypes.insert(ampPath(amp1) + "/1|3/0/0/7/0/5", KXPrmType::UInt16);
        // The same port now gets a type that can be written; the document goes back to the refused
        // type before the file is read.
        ports.records.at(0)->assign([&] {
            tagKXGPI_IN r = range;
            r.prm = gainRange(KXPrmType::UInt16, 1, 2);
            return r;
        }());
        ASSERT_TRUE(GpiInFile(deviceKey(), &doc).write(ports, folder));
        doc.parameterTypes.insert(ampPath(amp1) + "/1|3/0/0/7/0/5", type);
        GpiInPorts read(1);
        ASSERT_TRUE(GpiInFile(deviceKey(), &doc).read(folder, read));
        // The range cannot be converted to the parameter's present type, so the port is dropped
        // while the read itself succeeds.
        EXPECT_TRUE(read.records.empty());
    }
}

TEST_F(GpiFileTest, OutputsAreWrittenByIndexAndReadIntoKnownPortsOnly)
{
    // Only amplifier 2 is left with component 3, the one the gain belongs to.
    doc.amps[deviceKey()][1].components = {4};
    doc.amps[deviceKey()][2].components = {3};
    doc.parameterTypes.insert(ampPath(amp2) + "/1|3/0/0/7/0/5", KXPrmType::Int16);
    GpiOutPorts ports(3);
    // Output ports have a record each from the start, with function 6 and an Int16 threshold,
    // unlike the inputs, which start empty.
    EXPECT_EQ(ports.records.at(1)->record()->function, 6u);
    EXPECT_EQ(ports.records.at(1)->record()->threshold.type, KXPrmType::Int16);
    tagKXGPI_OUT none{};
    // Deliberately not the index it is assigned to: the file gets index 0, and that is what comes
    // back as the port.
    none.port = 7;
    none.outputType = 2;
    none.polarity = 1;
    ports.records.at(0)->assign(none);
    tagKXGPI_OUT edit{};
    edit.function = 4;
    edit.prm = gainRange(KXPrmType::Int16, -10, 10);
    edit.threshold = valueOf(KXPrmType::Int16, -3);
    edit.outputType = 3;
    ports.records.at(2)->assign(edit);
    // edit has no amplifier GUID; the number alone identifies the target, and reading turns it
    // into amp2.
    ports.ampNumbers.insert(2, 2);
    ASSERT_TRUE(GpiOutFile(deviceKey(), &doc).write(ports, folder));

    const QByteArray file = readBytes(outPath());
    ASSERT_EQ(file.size(), 152 + 3 * 112);
    EXPECT_EQ(file.left(19), QByteArray("_PLT_PLTTBL_GPI-OUT"));
    EXPECT_EQ(itemBytes(file, 0, 0, 2) + " " + itemBytes(file, 0, 26, 2), "00 00 00 00");
    EXPECT_EQ(itemBytes(file, 0, 80, 4), "00 02 00 01");
    // Function 6 has item code 7; in the next item the parameter function 4 has code 1.
    EXPECT_EQ(itemBytes(file, 1, 0, 2) + " " + itemBytes(file, 1, 26, 2), "00 01 00 07");
    EXPECT_EQ(itemBytes(file, 2, 26, 4), "00 01 01 02");
    // The limits -10 and 10 as floats, then output type 3 and polarity 0.
    EXPECT_EQ(itemBytes(file, 2, 72, 12), "C1 20 00 00 41 20 00 00 00 03 00 00");
    // The threshold -3 is the float C0 40 00 00 at byte 104.
    EXPECT_EQ(itemBytes(file, 2, 96, 2) + " " + itemBytes(file, 2, 104, 4), "00 00 C0 40 00 00");

    // With two ports the file's third item has no record to go into and is passed over without
    // failing the read.
    GpiOutPorts read(2);
    ASSERT_TRUE(GpiOutFile(deviceKey(), &doc).read(folder, read));
    ASSERT_EQ(read.records.size(), 2u);
    const tagKXGPI_OUT& first = *read.records.at(0)->record();
    EXPECT_EQ(first.function, 0u);
    EXPECT_EQ(first.port, 0u);
    EXPECT_EQ(first.outputType, 2);
    EXPECT_EQ(first.polarity, 1);
    EXPECT_EQ(read.records.at(1)->record()->function, 6u);

    GpiOutPorts all(3);
    ASSERT_TRUE(GpiOutFile(deviceKey(), &doc).read(folder, all));
    const tagKXGPI_OUT& param = *all.records.at(2)->record();
    EXPECT_EQ(param.function, 4u);
    EXPECT_EQ(param.ampId, amp2);
    EXPECT_EQ(param.prm.vals[kxPrmMinSlot].value.i16, -10);
    EXPECT_EQ(param.prm.vals[kxPrmMaxSlot].value.i16, 10);
    EXPECT_EQ(param.threshold.type, KXPrmType::Int16);
    // The threshold passed through a float and takes its integer type from the parameter again.
    EXPECT_EQ(param.threshold.value.i16, -3);
    EXPECT_EQ(all.ampNumbers.value(2), 2);
}

TEST(GpiValues, FloatsConvertByTypeCode)
{
    // Type 0 counts as the number 0. 1e300 is refused because it lies beyond the range of a float,
    // although its type is convertible.
    const struct {
        KXPRM_VAL value;
        bool converts;
        float number;
    } toFloat[] = {
        {valueOf(0, 0), true, 0},
        {valueOf(KXPrmType::Int8, -5), true, -5},
        {valueOf(KXPrmType::UInt32, 4000000), true, 4000000},
        {valueOf(KXPrmType::Float, 2.5), true, 2.5f},
        {valueOf(KXPrmType::Double, 0.25), true, 0.25f},
        {valueOf(KXPrmType::Double, 1e300), false, 0},
        {valueOf(KXPrmType::Bits32, 1), false, 0},
        {valueOf(KXPrmType::Text, 0), false, 0},
    };
    for (const auto& c : toFloat) {
        SCOPED_TRACE(c.value.type);
        float number = 99;
        EXPECT_EQ(valueToFloat(c.value, number), c.converts);
        // number is left unchecked after a refusal, so the test promises nothing about it.
        if (c.converts)
            EXPECT_EQ(number, c.number);
    }
    // Fractions are cut towards zero, so -2.7 gives -2. 3e9 fits an unsigned 32-bit integer but
    // exceeds the signed maximum of 2147483647, and NaN fits no integer.
    const struct {
        float number;
        DWORD type;
        bool converts;
        quint32 bits;
    } fromFloat[] = {
        {37.9f, KXPrmType::UInt16, true, 37},
        {-2.7f, KXPrmType::Int8, true, quint32(-2)},
        {3e9f, KXPrmType::UInt32, true, 3000000000u},
        {3e9f, KXPrmType::Int32, false, 0},
        {NAN, KXPrmType::Int32, false, 0},
        {1.0f, KXPrmType::Bits8, false, 0},
    };
    for (const auto& c : fromFloat) {
        SCOPED_TRACE(c.number);
        // A known type and value, so that a refused conversion can be seen to change neither.
        KXPRM_VAL value = valueOf(KXPrmType::Int32, 55);
        EXPECT_EQ(floatToValue(c.number, c.type, value), c.converts);
        // All 32 bits are compared, so an Int8 of -2 has to be sign-extended to FFFFFFFE, not
        // stored as a single byte.
        EXPECT_EQ(value.value.u32, c.converts ? c.bits : 55u);
        EXPECT_EQ(value.type, c.converts ? c.type : KXPrmType::Int32);
    }
    KXPRM_VAL wide{};
    ASSERT_TRUE(floatToValue(0.5f, KXPrmType::Double, wide));
    // 0.5 is exact in both float and double, so comparing for equality is sound.
    EXPECT_EQ(wide.value.d, 0.5);
}
