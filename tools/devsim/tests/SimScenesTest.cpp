// A simulated device's scene memory, unit commands and role files: the
// requests it takes, and those a device would refuse, each a deviation.

#include <SimDevice.h>

#include <SceneListFile.h>

#include <QCryptographicHash>
#include <QUuid>

#include <gtest/gtest.h>

namespace simscenes {

SimRecord request(quint16 commandClass, quint16 subClass, const SimBlock& parameters, quint16 code = 0x8000)
{
    SimRecord r;
    r.sequence = 3;
    r.command = code;
    r.commandClass = commandClass;
    r.subClass = subClass;
    r.blocks = {parameters};
    return r;
}

SimBlock sceneWords(quint16 action, quint16 number)
{
    return {SimParam::u16(action), SimParam::u8(1), SimParam::u16(number)};
}

SimRecord writeFile(const QString& path, const QByteArray& content)
{
    return request(0x02, 0x01, {SimParam::text(path), SimParam::blob(content)});
}

// A device with its control connection and extended access open.
struct SceneDevice {
    SceneDevice() : device(SimDeviceProfile::numbered(0, 0x7F00000A))
    {
        run(request(0x00, 0x00, {SimParam::u8(1), SimParam::blob("Administrator"), SimParam::blob({})}));
        run(request(0x00, 0x02, {SimParam::u8(1)}));
    }

    // The answer's parameters.
    SimBlock run(const SimRecord& r)
    {
        const SimDevice::Outcome out = device.handle(r, SimTransport::Tcp, 0, deviations);
        return out.replies.isEmpty() ? SimBlock() : out.replies.at(0).blocks.value(0);
    }

    SimDevice device;
    QStringList deviations;
};

const QString kControl = QStringLiteral("g:\\AMP01\\SCENE\\AMPCTRL\\ROLE_PRM.PST");

// Stored, renamed, recalled and deleted; a protected scene can be neither
// overwritten nor deleted, a missing one not recalled. Each answer echoes the
// three words.
TEST(SimScenesTest, SceneMemory)
{
    SceneDevice d;
    const auto status = [](const SimBlock& answer) { return answer.value(0).toU32(); };
    SimBlock answer =
        d.run(request(0x00, 0x06, sceneWords(1, 5) << SimParam::blob("NAME=A") << SimParam::blob("PROTECT=ON")));
    EXPECT_EQ(status(answer), kSimOk);
    ASSERT_EQ(answer.size(), 4);
    EXPECT_EQ(answer.at(1).toU32(), 1u);
    EXPECT_EQ(answer.at(2).toU32(), 1u);
    EXPECT_EQ(answer.at(3).toU32(), 5u);
    EXPECT_EQ(d.device.scenes().scenes.value({1, 5}).name, QByteArray("A"));

    EXPECT_EQ(status(d.run(
                  request(0x00, 0x06, sceneWords(1, 5) << SimParam::blob("NAME=B") << SimParam::blob("PROTECT=OFF")))),
              kSimRefused);
    EXPECT_EQ(status(d.run(request(0x00, 0x06, sceneWords(2, 5)))), kSimRefused);
    EXPECT_EQ(status(d.run(
                  request(0x00, 0x06, sceneWords(3, 5) << SimParam::blob("NAME=B") << SimParam::blob("PROTECT=OFF")))),
              kSimOk);
    EXPECT_EQ(status(d.run(request(0x00, 0x06, sceneWords(0, 5)))), kSimOk);
    EXPECT_EQ(status(d.run(request(0x00, 0x06, sceneWords(0, 6)))), kSimRefused);
    EXPECT_EQ(status(d.run(request(0x00, 0x06, sceneWords(2, 5)))), kSimOk);
    EXPECT_TRUE(d.device.scenes().scenes.isEmpty());
    EXPECT_EQ(d.device.scenes().recalls, (QList<QPair<quint8, quint16>>{{1, 5}}));
    EXPECT_EQ(d.deviations, QStringList());
}

// A stored scene keeps the held values of the unit's scene memories; its
// recall takes them back and announces each one it changes after the answer,
// a value first set since the store going back to its zero, then reports the
// recall with the scene's texts and preset file. Another unit's values stay,
// and so does the unit's setup memory (its label set after the store).
TEST(SimScenesTest, RecallTakesBackAndAnnouncesTheStoredValues)
{
    SceneDevice d;
    // Parameter 5 and 6 of unit 1's memory 1, parameter 5 of unit 2, and
    // parameter 5 of unit 1's setup memory (17).
    const auto address = [](quint16 unitWord, quint16 parameter) {
        return SimBlock{SimParam::u16(unitWord), SimParam::u32(1),         SimParam::u16(2), SimParam::u16(3),
                        SimParam::u16(4),        SimParam::u16(parameter), SimParam::u32(6)};
    };
    const auto wire = [&](quint16 unitWord, quint16 parameter) {
        QByteArray key;
        for (const SimParam& p : address(unitWord, parameter))
            key += p.value;
        return key;
    };
    const auto change = [&](quint16 unitWord, quint16 parameter, const char* hex) {
        d.run(
            request(0x01, 0x00,
                    address(unitWord, parameter) << SimParam::u16(0x0102) << SimParam::blob(QByteArray::fromHex(hex))));
    };
    const auto scene = [](quint16 action, quint16 number) {
        SimBlock words = sceneWords(action, number);
        if (action == 1)
            words << SimParam::blob("NAME=S") << SimParam::blob("PROTECT=OFF");
        return request(0x00, 0x06, words);
    };
    change(0x0101, 5, "0010");
    change(0x0102, 5, "0030");
    d.run(scene(1, 1));
    change(0x0101, 5, "0020");
    change(0x0101, 6, "0040");
    change(0x0102, 5, "0050");
    change(0x1101, 5, "0060");
    d.run(scene(1, 2));

    const SimDevice::Outcome recalled = d.device.handle(scene(0, 1), SimTransport::Tcp, 0, d.deviations);
    ASSERT_EQ(recalled.replies.size(), 4);
    EXPECT_TRUE(recalled.replies.at(0).isReply());
    EXPECT_EQ(recalled.replies.at(0).blocks.value(0).value(0).toU32(), kSimOk);
    QMap<QByteArray, QByteArray> announced;
    for (const SimRecord& message : recalled.replies.mid(1, 2)) {
        EXPECT_FALSE(message.isReply());
        EXPECT_EQ(message.commandClass, 0x01);
        ASSERT_EQ(message.blocks.size(), 1);
        const SimBlock& block = message.blocks.at(0);
        ASSERT_EQ(block.size(), 9);
        QByteArray key;
        for (int i = 0; i < 7; ++i)
            key += block.at(i).value;
        EXPECT_EQ(block.at(7).toU32(), 0x0102u);
        announced.insert(key, block.at(8).value);
    }
    const QMap<QByteArray, QByteArray> expected{{wire(0x0101, 5), QByteArray::fromHex("0010")},
                                                {wire(0x0101, 6), QByteArray::fromHex("0000")}};
    EXPECT_EQ(announced, expected);
    const SimRecord& report = recalled.replies.at(3);
    EXPECT_FALSE(report.isReply());
    EXPECT_EQ(report.commandClass, 0x00);
    EXPECT_EQ(report.subClass, 0x06);
    ASSERT_EQ(report.blocks.size(), 1);
    QStringList words;
    for (const SimParam& p : report.blocks.at(0))
        words << (p.type == kSimBlob ? QString::fromLatin1(p.value) : QString::number(p.toU32()));
    QList<SceneListRecord> list;
    const QByteArray listFile = d.device.file(QStringLiteral("g:\\AMP01\\SCENE\\SCN_LST.DAT"));
    ASSERT_TRUE(readSceneList(listFile.constData(), listFile.size(), list));
    ASSERT_GT(list.size(), 1);
    EXPECT_EQ(words, QStringList({"0", "1", "1", "0", "NAME=S", "PROTECT=OFF", "CTRLPST=" + list.at(1).file1}));
    EXPECT_EQ(d.device.parameterValue(wire(0x0101, 5)).second, QByteArray::fromHex("0010"));
    EXPECT_EQ(d.device.parameterValue(wire(0x0102, 5)).second, QByteArray::fromHex("0050"));
    EXPECT_EQ(d.device.parameterValue(wire(0x1101, 5)).second, QByteArray::fromHex("0060"));

    // Back to scene 2: the values it was stored with, announced again.
    const SimDevice::Outcome back = d.device.handle(scene(0, 2), SimTransport::Tcp, 0, d.deviations);
    EXPECT_EQ(back.replies.size(), 4);
    EXPECT_EQ(d.device.parameterValue(wire(0x0101, 6)).second, QByteArray::fromHex("0040"));
    // The same scene again changes nothing: the answer and the report.
    EXPECT_EQ(d.device.handle(scene(0, 2), SimTransport::Tcp, 0, d.deviations).replies.size(), 2);
    // A deleted scene takes its values with it.
    d.run(scene(2, 1));
    d.run(scene(1, 1));
    EXPECT_EQ(d.device.handle(scene(0, 1), SimTransport::Tcp, 0, d.deviations).replies.size(), 2);
    EXPECT_EQ(d.deviations, QStringList());
}

// The scene memory is the unit's files: a store writes the unit's current
// state as the scene's presets and names them in the scene list, which the
// suite's reader takes; a recall brings the presets back and, like the
// store, makes the scene the unit's current one; a deletion removes the
// presets and empties the scene's record.
TEST(SimScenesTest, SceneMemoryIsTheUnitsFiles)
{
    SceneDevice d;
    const QString list = QStringLiteral("g:\\AMP01\\SCENE\\SCN_LST.DAT");
    const QString control = QStringLiteral("CURRENT:\\0101\\CURRENT.PST");
    const QString group = QStringLiteral("CURRENT:\\0301\\CURRENT.PST");
    d.run(writeFile(control, "ctrl state"));
    d.run(writeFile(group, "group state"));
    const auto records = [&d, &list] {
        const QByteArray bytes = d.device.file(list);
        QList<SceneListRecord> read;
        EXPECT_TRUE(readSceneList(bytes.constData(), bytes.size(), read));
        return read;
    };
    const auto presetOf = [&d](const char* folder, const QString& file) {
        return d.device.file(QStringLiteral("g:\\AMP01\\SCENE\\%1\\%2").arg(QLatin1String(folder), file));
    };

    d.run(request(0x00, 0x06, sceneWords(1, 2) << SimParam::blob("NAME=Evening") << SimParam::blob("PROTECT=OFF")));
    QList<SceneListRecord> stored = records();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_FALSE(stored.at(0).stored);
    const SceneListRecord scene = stored.at(2);
    EXPECT_TRUE(scene.stored);
    EXPECT_EQ(scene.slot, 2);
    EXPECT_EQ(scene.name, QStringLiteral("Evening"));
    EXPECT_EQ(scene.flag168, 0);
    EXPECT_FALSE(QUuid::fromString(scene.file1.chopped(4)).isNull()) << scene.file1.toStdString();
    EXPECT_TRUE(scene.file1.endsWith(QLatin1String(".PST")));
    EXPECT_EQ(presetOf("AMPCTRL", scene.file1), QByteArray("ctrl state"));
    EXPECT_EQ(scene.digest1, QCryptographicHash::hash("ctrl state", QCryptographicHash::Md5));
    EXPECT_EQ(presetOf("AMPSGPR", scene.file3), QByteArray("group state"));
    EXPECT_EQ(scene.digest3, QCryptographicHash::hash("group state", QCryptographicHash::Md5));
    EXPECT_EQ(d.device.textFlags().value("CURSCNNO[1]"), QByteArray(1, '\x02'));

    d.run(writeFile(control, "changed"));
    d.run(request(0x00, 0x06, sceneWords(1, 0) << SimParam::blob("NAME=Other") << SimParam::blob("PROTECT=OFF")));
    EXPECT_EQ(d.device.textFlags().value("CURSCNNO[1]"), QByteArray(1, '\x00'));
    d.run(request(0x00, 0x06, sceneWords(0, 2)));
    EXPECT_EQ(d.device.file(control), QByteArray("ctrl state"));
    EXPECT_EQ(d.device.textFlags().value("CURSCNNO[1]"), QByteArray(1, '\x02'));

    d.run(request(0x00, 0x06, sceneWords(2, 2)));
    stored = records();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_FALSE(stored.at(2).stored);
    EXPECT_TRUE(stored.at(2).file1.isEmpty());
    EXPECT_TRUE(stored.at(0).stored);
    EXPECT_FALSE(d.device.scenes().scenes.contains({1, 2}));
    EXPECT_TRUE(presetOf("AMPCTRL", scene.file1).isEmpty());
    EXPECT_TRUE(presetOf("AMPSGPR", scene.file3).isEmpty());
    EXPECT_EQ(d.deviations, QStringList());
}

// What a device would refuse is reported.
TEST(SimScenesTest, RequestsADeviceRefuses)
{
    const struct {
        const char* name;
        QList<SimRecord> requests;
        bool open; // with extended access
    } cases[] = {
        {"a read code", {request(0x00, 0x06, sceneWords(0, 1), 0x8010)}, true},
        {"a store without its texts", {request(0x00, 0x06, sceneWords(1, 1))}, true},
        {"a recall with texts",
         {request(0x00, 0x06, sceneWords(0, 1) << SimParam::blob("NAME=") << SimParam::blob("PROTECT=ON"))},
         true},
        {"sub-command 4", {request(0x00, 0x06, sceneWords(4, 1))}, true},
        {"a name without NAME=",
         {request(0x00, 0x06, sceneWords(1, 1) << SimParam::blob("A") << SimParam::blob("PROTECT=ON"))},
         true},
        {"protection neither ON nor OFF",
         {request(0x00, 0x06, sceneWords(1, 1) << SimParam::blob("NAME=A") << SimParam::blob("PROTECT=YES"))},
         true},
        {"a scene command without extended access", {request(0x00, 0x06, sceneWords(0, 1))}, false},
        {"a unit command of value 5", {request(0x00, 0x05, {SimParam::u8(1), SimParam::u16(5)})}, true},
        {"roles taken without files", {request(0x00, 0x05, {SimParam::u8(1), SimParam::u16(7)})}, true},
        {"a role file before the role list", {writeFile(kControl, "x")}, true},
        {"a role list of 153 bytes", {writeFile(QStringLiteral("g:\\ROLE_LST.DAT"), QByteArray(153, 'r'))}, true},
        {"a role file under another folder",
         {writeFile(QStringLiteral("g:\\ROLE_LST.DAT"), QByteArray(152, 'r')),
          writeFile(QStringLiteral("g:\\AMP01\\AMPCTRL\\ROLE_PRM.PST"), "x")},
         true},
        {"an empty role file",
         {writeFile(QStringLiteral("g:\\ROLE_LST.DAT"), QByteArray(152, 'r')), writeFile(kControl, {})},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDevice d;
        if (!c.open)
            d.run(request(0x00, 0x02, {SimParam::u8(0)}));
        for (const SimRecord& r : c.requests)
            d.run(r);
        EXPECT_EQ(d.deviations.size(), 1) << d.deviations.join(QLatin1Char('\n')).toStdString();
    }

    // In order, the same role data is taken without a deviation; value 0
    // marks the unit's files synchronised.
    SceneDevice d;
    d.run(writeFile(QStringLiteral("g:\\ROLE_LST.DAT"), QByteArray(152 + 28, 'r')));
    d.run(writeFile(kControl, "x"));
    const SimBlock answer = d.run(request(0x00, 0x05, {SimParam::u8(1), SimParam::u16(7)}));
    d.run(request(0x00, 0x05, {SimParam::u8(2), SimParam::u16(0)}));
    EXPECT_EQ(answer.value(0).toU32(), kSimOk);
    EXPECT_EQ(answer.value(1).toU32(), 1u);
    EXPECT_EQ(answer.value(2).toU32(), 7u);
    EXPECT_EQ(d.device.scenes().unitCommands, (QList<QPair<quint8, quint16>>{{1, 7}, {2, 0}}));
    EXPECT_EQ(d.deviations, QStringList());
}

} // namespace simscenes
