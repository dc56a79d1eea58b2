// A device keeps each memory's current state in its current file, the one it
// started with or the suite sent it: a value changed afterwards, by a
// parameter change, a scene recall or at the device itself, is changed in
// that file too, so that what a synchronisation reads back is what the
// device holds; a read of a value never changed answers from the file.

#include <SimCurrentFile.h>
#include <SimDevice.h>

#include <MemFile.h>

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Unit 0x0100 (memory 1 of the device itself), component 1, element 2,
// x 3, y 4, parameter 5 (a number) or 9 (a text), index 6: as sent.
QByteArray wireAddress(quint16 parameter, quint32 component = 1)
{
    QByteArray out;
    const auto put = [&out](quint32 value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            out.append(char((value >> (8 * i)) & 0xFF));
    };
    put(0x0100, 2);
    put(component, 4);
    for (quint16 word : {quint16(2), quint16(3), quint16(4), parameter})
        put(word, 2);
    put(6, 4);
    return out;
}

template <typename T>
void appendLittle(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof bytes);
}

void appendValueHead(QByteArray& out, quint16 parameter, quint8 code)
{
    for (quint16 word : {quint16(2), quint16(3), quint16(4), parameter})
        appendLittle(out, word);
    appendLittle(out, quint32(6));
    out.append(char(code));
}

void appendNumber(QByteArray& out, double number)
{
    quint64 bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    appendLittle(out, bits);
}

// The memory engine's current-values file: component 1 "Amp" with the
// number and the text, a component 9 with the same element words, and a
// presets section that a change leaves as it is.
QByteArray currentFile(double number, const QString& text)
{
    QByteArray values;
    appendLittle(values, quint32(1));
    appendLittle(values, quint16(3));
    values.append("Amp");
    appendLittle(values, quint32(2));
    appendValueHead(values, 5, 5);
    appendNumber(values, number);
    appendValueHead(values, 9, 11);
    const QByteArray utf8 = text.toUtf8();
    appendLittle(values, quint16(utf8.size()));
    values.append(utf8);
    appendLittle(values, quint32(9));
    appendLittle(values, quint16(0));
    appendLittle(values, quint32(1));
    appendValueHead(values, 5, 5);
    appendNumber(values, -1);
    return MemFile::wrapSections(MemFile::Kind::CurrentValues,
                                 {{quint16(MemFile::Section::Values), values},
                                  {quint16(MemFile::Section::Presets), QByteArray("kept as it is")}});
}

const QString kOld = QStringLiteral("Old");

} // namespace

TEST(SimCurrentFile, TakesEachValueTypeADeviceTakesAndRefusesTheRest)
{
    float oneAndAHalf = 1.5f;
    quint32 floatBits = 0;
    std::memcpy(&floatBits, &oneAndAHalf, sizeof floatBits);
    QByteArray floatBytes(4, '\0');
    qToBigEndian(floatBits, floatBytes.data());

    struct Case {
        const char* name;
        QByteArray address;
        quint16 typeWord;
        QByteArray value;
        // The file afterwards; empty: refused, the file as it was.
        QByteArray expected;
    };
    const Case cases[] = {
        {"unsigned 16", wireAddress(5), 0x0102, QByteArray::fromHex("1234"), currentFile(0x1234, kOld)},
        {"signed 16", wireAddress(5), 0x0002, QByteArray::fromHex("fffb"), currentFile(-5, kOld)},
        {"bits 8", wireAddress(5), 0x0201, QByteArray::fromHex("ff"), currentFile(255, kOld)},
        {"float", wireAddress(5), 0x0404, floatBytes, currentFile(1.5, kOld)},
        {"text in Windows-1252", wireAddress(9), 0x0301, QByteArray("Neu\xe9\0", 5),
         currentFile(7, QStringLiteral("Neu\u00e9"))},
        {"a text for a number", wireAddress(5), 0x0301, QByteArray("9\0", 2), {}},
        {"a number for a text", wireAddress(9), 0x0102, QByteArray::fromHex("0001"), {}},
        {"a value the file lacks", wireAddress(7), 0x0102, QByteArray::fromHex("0001"), {}},
        {"another component's value", wireAddress(5, 4), 0x0102, QByteArray::fromHex("0001"), {}},
        {"a short value", wireAddress(5), 0x0104, QByteArray::fromHex("0001"), {}},
        {"a short address", wireAddress(5).left(17), 0x0102, QByteArray::fromHex("0001"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray file = currentFile(7, kOld);
        EXPECT_EQ(simSetCurrentValue(file, c.address, c.typeWord, c.value), !c.expected.isEmpty());
        EXPECT_EQ(file, c.expected.isEmpty() ? currentFile(7, kOld) : c.expected);
    }

    // A file that is no current-values buffer, or a damaged one, stays as it is.
    QByteArray damaged = currentFile(7, kOld);
    damaged[damaged.size() - 1] = 'X';
    for (QByteArray file : {damaged, QByteArray("plain bytes"),
                            MemFile::wrapSections(MemFile::Kind::RecallSafe, {{1, QByteArray(8, '\0')}})}) {
        const QByteArray before = file;
        EXPECT_FALSE(simSetCurrentValue(file, wireAddress(5), 0x0102, QByteArray::fromHex("0001")));
        EXPECT_EQ(file, before);
    }
    EXPECT_EQ(simCurrentFilePath(wireAddress(5)), QStringLiteral("CURRENT:\\0100\\CURRENT.PST"));
}

TEST(SimCurrentFile, AChangeBySuiteOrAtTheDeviceReachesTheFile)
{
    SimDeviceProfile profile = SimDeviceProfile::numbered(0, 0x7F00000A);
    profile.files.insert(QStringLiteral("CURRENT:\\0100\\CURRENT.PST"), currentFile(7, kOld));
    SimDevice device(profile);
    QStringList deviations;

    SimBlock change;
    const QByteArray address = wireAddress(5);
    change.append(SimParam::u16(0x0100));
    change.append(SimParam::u32(1));
    for (quint16 word : {quint16(2), quint16(3), quint16(4), quint16(5)})
        change.append(SimParam::u16(word));
    change.append(SimParam::u32(6));
    change.append(SimParam::u16(0x0102));
    change.append(SimParam::blob(QByteArray::fromHex("0010")));
    SimRecord request;
    request.sequence = 3;
    request.command = 0x8000;
    request.commandClass = 0x01;
    request.blocks = {change};
    EXPECT_EQ(device.handle(request, SimTransport::Tcp, 0, deviations).replies.size(), 1);
    EXPECT_EQ(device.file(QStringLiteral("CURRENT:\\0100\\CURRENT.PST")), currentFile(16, kOld));

    // At the device: held, in the file, and announced with the change's
    // own parameters, which the suite takes as the device's change.
    SimRecord message;
    QString error;
    ASSERT_TRUE(device.changeAtDevice(address, 0x0102, QByteArray::fromHex("0020"), message, error))
        << error.toStdString();
    EXPECT_EQ(device.parameterValue(address), qMakePair(quint16(0x0102), QByteArray::fromHex("0020")));
    EXPECT_EQ(device.file(QStringLiteral("CURRENT:\\0100\\CURRENT.PST")), currentFile(32, kOld));
    EXPECT_EQ(message.command, 0x0000);
    EXPECT_EQ(message.commandClass, 0x01);
    EXPECT_EQ(message.subClass, 0x00);
    ASSERT_EQ(message.blocks.size(), 1);
    SimBlock expected = change;
    expected.last() = SimParam::blob(QByteArray::fromHex("0020"));
    ASSERT_EQ(message.blocks.at(0).size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(message.blocks.at(0).at(i).type, expected.at(i).type) << i;
        EXPECT_EQ(message.blocks.at(0).at(i).value, expected.at(i).value) << i;
    }

    // What a parameter change could not carry is refused with the reason.
    EXPECT_FALSE(device.changeAtDevice(address.left(10), 0x0102, QByteArray::fromHex("0020"), message, error));
    EXPECT_TRUE(error.contains(QStringLiteral("18 bytes"))) << error.toStdString();
    EXPECT_FALSE(device.changeAtDevice(address, 0x0102, QByteArray::fromHex("00"), message, error));
    EXPECT_TRUE(error.contains(QStringLiteral("value type 0102"))) << error.toStdString();
    EXPECT_EQ(deviations, QStringList());
}

TEST(SimCurrentFile, AReadTheListAndARecallAgreeWithTheFile)
{
    const QString path = QStringLiteral("CURRENT:\\0100\\CURRENT.PST");
    SimDeviceProfile profile = SimDeviceProfile::numbered(0, 0x7F00000A);
    profile.files.insert(path, currentFile(7, kOld));
    SimDevice device(profile);
    QStringList deviations;
    const auto run = [&](quint16 command, quint16 commandClass, quint16 subClass, const SimBlock& parameters) {
        SimRecord r;
        r.sequence = 3;
        r.command = command;
        r.commandClass = commandClass;
        r.subClass = subClass;
        r.blocks = {parameters};
        const SimDevice::Outcome out = device.handle(r, SimTransport::Tcp, 0, deviations);
        return out.replies.isEmpty() ? SimBlock() : out.replies.at(0).blocks.value(0);
    };
    const auto addressOf = [](quint16 parameter) {
        SimBlock block{SimParam::u16(0x0100), SimParam::u32(1)};
        for (quint16 word : {quint16(2), quint16(3), quint16(4), parameter})
            block.append(SimParam::u16(word));
        block.append(SimParam::u32(6));
        return block;
    };
    // The type word and value a read answers.
    const auto read = [&](quint16 parameter) {
        const SimBlock answer = run(kSimRead, 0x01, 0x00, addressOf(parameter) << SimParam::u16(0x0102));
        return answer.size() == 10 ? qMakePair(quint16(answer.at(8).toU32()), answer.at(9).value)
                                   : qMakePair(quint16(0), QByteArray("no answer"));
    };
    const auto change = [&](const char* hex) {
        run(0x8000, 0x01, 0x00, addressOf(5) << SimParam::u16(0x0102) << SimParam::blob(QByteArray::fromHex(hex)));
    };

    // Never changed: the file's value; one the file lacks reads zero.
    EXPECT_EQ(read(5), qMakePair(quint16(0x0102), QByteArray::fromHex("0007")));
    EXPECT_EQ(read(9), qMakePair(quint16(0x0301), QByteArray("Old", 4)));
    EXPECT_EQ(read(7), qMakePair(quint16(0x0102), QByteArray::fromHex("0000")));
    // The list holds every value of the file, a change over it.
    change("0010");
    const QMap<QByteArray, QPair<quint16, QByteArray>> held = device.heldValues();
    EXPECT_EQ(held.size(), 3);
    EXPECT_EQ(held.value(wireAddress(5)), qMakePair(quint16(0x0102), QByteArray::fromHex("0010")));
    EXPECT_EQ(held.value(wireAddress(9)), qMakePair(quint16(0x0301), QByteArray("Old", 4)));
    EXPECT_EQ(held.value(wireAddress(5, 9)), qMakePair(quint16(0x0102), QByteArray::fromHex("ffff")));

    // A scene recall brings back the current state stored with the scene,
    // also a value first changed after the store.
    run(0x8000, 0x00, 0x00, {SimParam::u8(1), SimParam::blob("Administrator"), SimParam::blob({})});
    run(0x8000, 0x00, 0x02, {SimParam::u8(1)});
    const auto scene = [&](quint16 action, SimBlock extra = {}) {
        return run(0x8000, 0x00, 0x06, SimBlock{SimParam::u16(action), SimParam::u8(0), SimParam::u16(1)} << extra);
    };
    EXPECT_EQ(scene(1, {SimParam::blob("NAME=S"), SimParam::blob("PROTECT=OFF")}).value(0).toU32(), kSimOk);
    change("0020");
    run(0x8000, 0x01, 0x00, addressOf(9) << SimParam::u16(0x0301) << SimParam::blob(QByteArray("New", 4)));
    EXPECT_EQ(device.file(path), currentFile(32, QStringLiteral("New")));
    EXPECT_EQ(scene(0).value(0).toU32(), kSimOk);
    EXPECT_EQ(device.file(path), currentFile(16, kOld));
    EXPECT_EQ(read(5), qMakePair(quint16(0x0102), QByteArray::fromHex("0010")));
    EXPECT_EQ(read(9), qMakePair(quint16(0x0301), QByteArray("Old", 4)));
    EXPECT_EQ(deviations, QStringList());
}

TEST(SimCurrentFile, AComponentPresetSetsTheValuesTheComponentHolds)
{
    const QString path = QStringLiteral("CURRENT:\\0100\\CURRENT.PST");
    // Component "Amp"'s preset "Stage": the number, the text, and a value
    // the component does not hold.
    QByteArray payload;
    appendLittle(payload, quint16(3));
    payload.append("Amp");
    appendLittle(payload, quint16(5));
    payload.append("Stage");
    appendLittle(payload, quint32(0));
    appendLittle(payload, quint32(3));
    appendValueHead(payload, 5, 5);
    appendNumber(payload, 42);
    appendValueHead(payload, 9, 11);
    appendLittle(payload, quint16(3));
    payload.append("Neu");
    appendValueHead(payload, 7, 5);
    appendNumber(payload, 1);
    const QByteArray preset = MemFile::wrap(MemFile::Kind::ComponentPreset, payload);
    QByteArray damaged = preset;
    damaged[damaged.size() - 1] = 'X';

    const struct {
        const char* what;
        QByteArray preset;
        QByteArray file;
    } cases[] = {
        {"a preset", preset, currentFile(42, QStringLiteral("Neu"))},
        {"a damaged preset", damaged, currentFile(7, kOld)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimDeviceProfile profile = SimDeviceProfile::numbered(0, 0x7F00000A);
        profile.files.insert(path, currentFile(7, kOld));
        SimDevice device(profile);
        QStringList deviations;
        SimRecord request;
        request.sequence = 3;
        request.command = 0x8000;
        request.commandClass = 0x01;
        request.subClass = 0x20;
        request.blocks = {{SimParam::u16(0x0100), SimParam::u32(1), SimParam::blob(c.preset)}};
        EXPECT_EQ(device.handle(request, SimTransport::Tcp, 0, deviations).replies.size(), 1);
        EXPECT_EQ(device.file(path), c.file);
        const QMap<QByteArray, QPair<quint16, QByteArray>> held = device.heldValues();
        EXPECT_FALSE(held.contains(wireAddress(7))) << "a value the component lacks stays away";
        EXPECT_EQ(held.value(wireAddress(5)).second,
                  c.file == currentFile(7, kOld) ? QByteArray::fromHex("0007") : QByteArray::fromHex("002a"));
        EXPECT_EQ(deviations, QStringList());
    }
}
