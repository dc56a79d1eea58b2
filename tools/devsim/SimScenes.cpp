// The scene memory (0x00, 0x06), the unit commands (0x00, 0x05) and the
// role files among the file writes: what a device accepts of each, and the
// state it keeps.
//
// A scene command is a sub-command word (0 recall, 1 store, 2 delete, 3 set),
// the device index and the scene number; store and set add the texts
// "NAME=<name>" and "PROTECT=ON" or "PROTECT=OFF". The answer echoes the three
// words after the status. Refusals a device may give (no such scene, a
// protected scene) are answers, not deviations.

#include "SimDevice.h"
#include "SimAlertSetup.h"

#include <RoleParameterFile.h>
#include <SceneListFile.h>
#include <Windows1252.h>

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUuid>

namespace {

// An unasked message: the device wants no answer.
constexpr quint16 kUnasked = 0x0000;
constexpr quint16 kRecall = 0;
constexpr quint16 kStore = 1;
constexpr quint16 kSceneDelete = 2;
constexpr quint16 kSet = 3;
// The device index of a unit the suite does not know.
constexpr quint8 kUnknownUnit = 0xFF;

constexpr quint16 kSynchronised = 0;
constexpr quint16 kTakeRoles = 7;
// File refreshes: take up a written event schedule or library file.
constexpr quint16 kTakeSchedule = 3;
constexpr quint16 kTakeLibrary = 6;

// The role list is a 152-byte list with 28 bytes per role.
constexpr int kRoleListFixed = 152;
constexpr int kRoleRecord = 28;

const QByteArray kName = QByteArrayLiteral("NAME=");

const QRegularExpression& roleFilePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^g:\\\\AMP([0-9]{2})\\\\SCENE\\\\(AMPCTRL|AMPSGPR)\\\\ROLE_PRM\\.PST$"));
    return pattern;
}

} // namespace

QList<SimBlock> SimDevice::sceneCommand(const SimRecord& request, SimTransport transport, QStringList& deviations)
{
    if (request.blocks.size() != 1 || request.blocks.at(0).isEmpty()) {
        deviations.append(describe(request, transport) + QStringLiteral(": one parameter block per request"));
        return {{SimParam::u32(kSimRefused)}};
    }
    const SimBlock& p = request.blocks.at(0);
    const quint16 action = quint16(p.at(0).toU32());
    const bool texts = action == kStore || action == kSet;
    const QByteArray wanted = texts ? simTypes({kU16, kU8, kU16, kSimBlob, kSimBlob}) : simTypes({kU16, kU8, kU16});
    if (action > kSet) {
        deviations.append(describe(request, transport) + QStringLiteral(": scene sub-command %1").arg(action));
        return {{SimParam::u32(kSimRefused)}};
    }
    if (!expect(request, transport, kSimChange, wanted, deviations))
        return {{SimParam::u32(kSimRefused)}};
    if (!m_extendedOpen)
        deviations.append(describe(request, transport) + QStringLiteral(": scene command without extended access"));
    const quint8 unit = quint8(p.at(1).toU32());
    const quint16 number = quint16(p.at(2).toU32());
    const SimBlock echo{SimParam::u16(action), SimParam::u8(unit), SimParam::u16(number)};
    const auto answer = [&echo](quint32 status) { return QList<SimBlock>{SimBlock{SimParam::u32(status)} + echo}; };

    SimSceneState::Scene scene;
    if (texts) {
        const QByteArray name = p.at(3).value;
        const QByteArray protect = p.at(4).value;
        if (!name.startsWith(kName) || (protect != "PROTECT=ON" && protect != "PROTECT=OFF")) {
            deviations.append(describe(request, transport)
                              + QStringLiteral(": scene texts \"%1\" and \"%2\"")
                                    .arg(QString::fromLatin1(name), QString::fromLatin1(protect)));
            return answer(kSimRefused);
        }
        scene.name = name.mid(kName.size());
        scene.protect = protect == "PROTECT=ON";
    }
    if (unit == kUnknownUnit)
        return answer(kSimRefused);
    const quint32 status = action == kStore ? storeScene(unit, number, scene.name, scene.protect)
                                            : changeScene(action, unit, number, scene.name, scene.protect);
    if (status == kSimOk)
        reportScene(action, unit, number);
    return answer(status);
}

namespace {

// A preset of memory 1 is named after the scene's identifier, which the
// suite takes as the scene's; one of memory 3 keeps the name it was given.
constexpr int kControlMemory = 1;
constexpr int kGroupMemory = 3;

QString unitText(quint8 unit)
{
    return QStringLiteral("%1").arg(unit, 2, 10, QLatin1Char('0'));
}

QString sceneListPath(quint8 unit)
{
    return QStringLiteral("g:\\AMP%1\\SCENE\\SCN_LST.DAT").arg(unitText(unit));
}

QString presetPath(quint8 unit, int memory, const QString& file)
{
    return QStringLiteral("g:\\AMP%1\\SCENE\\%2\\%3")
        .arg(unitText(unit), memory == kControlMemory ? QStringLiteral("AMPCTRL") : QStringLiteral("AMPSGPR"), file);
}

// The memory's current state, "CURRENT:\<unit address>\CURRENT.PST".
QString currentPath(int memory, quint8 unit)
{
    return QStringLiteral("CURRENT:\\%1\\CURRENT.PST")
        .arg(QString::number((memory << 8) | unit, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

QByteArray currentSceneFlag(quint8 unit)
{
    return QByteArrayLiteral("CURSCNNO[") + QByteArray::number(unit) + ']';
}

// The unit's scene list; a unit that never stored a scene has an empty one.
bool readScenes(const SimFiles& fs, quint8 unit, QList<SceneListRecord>& records)
{
    records.clear();
    const QString path = sceneListPath(unit);
    if (!fs.contains(path))
        return true;
    const QByteArray bytes = fs.file(path);
    return readSceneList(bytes.constData(), bytes.size(), records);
}

// The record of the scene number; a new one when the list has none.
SceneListRecord& sceneRecord(QList<SceneListRecord>& records, quint16 number)
{
    for (SceneListRecord& record : records) {
        if (record.slot == number)
            return record;
    }
    // A device's list holds every number below its last one.
    while (records.size() < number) {
        SceneListRecord empty;
        empty.slot = quint16(records.size());
        records.append(empty);
    }
    SceneListRecord added;
    added.slot = number;
    records.append(added);
    return records.last();
}

using HeldValues = QMap<QByteArray, QPair<quint16, QByteArray>>;

// The held values a scene of the unit keeps: those of the memories its
// presets hold. Their unit words carry the memory in the high byte and the
// unit in the low one. The unit's other memories, such as the device's setup
// with its label and ID, are no part of a scene: a recall leaves them alone.
HeldValues presetMemoryValues(const HeldValues& all, quint8 unit)
{
    HeldValues mine;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (it.key().size() < 2 || quint8(it.key().at(1)) != unit)
            continue;
        const int memory = quint8(it.key().at(0));
        if (memory == kControlMemory || memory == kGroupMemory)
            mine.insert(it.key(), it.value());
    }
    return mine;
}

QByteArray sceneDigest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

} // namespace

quint32 SimDevice::storeScene(quint8 unit, quint16 number, const QByteArray& name, bool protect)
{
    QList<SceneListRecord> records;
    if (!readScenes(m_fs, unit, records))
        return kSimRefused;
    SceneListRecord& record = sceneRecord(records, number);
    if (record.stored && record.flag168 != 0)
        return kSimRefused;
    // The unit's current state becomes the scene's presets; memory 3 only
    // where the unit keeps one.
    if (record.file1.isEmpty())
        record.file1 = QUuid::createUuid().toString(QUuid::WithBraces).toUpper() + QStringLiteral(".PST");
    const QByteArray control = m_fs.file(currentPath(kControlMemory, unit));
    m_fs.put(presetPath(unit, kControlMemory, record.file1), control);
    record.digest1 = sceneDigest(control);
    if (m_fs.contains(currentPath(kGroupMemory, unit))) {
        if (record.file3.isEmpty())
            record.file3 = record.file1;
        const QByteArray group = m_fs.file(currentPath(kGroupMemory, unit));
        m_fs.put(presetPath(unit, kGroupMemory, record.file3), group);
        record.digest3 = sceneDigest(group);
    }
    record.stored = true;
    record.name = decodeWindows1252(reinterpret_cast<const quint8*>(name.constData()), name.size());
    record.flag164 = 0;
    record.flag168 = protect ? 1 : 0;
    m_fs.put(sceneListPath(unit), writeSceneList(m_profile.identity.value(0).second, records));
    m_sceneValues.insert({unit, number}, presetMemoryValues(m_parameters, unit));
    // What the unit holds now is the scene just stored.
    m_textFlags.setValue(currentSceneFlag(unit), QByteArray(1, char(number & 0xFF)));
    return kSimOk;
}

quint32 SimDevice::changeScene(quint16 action, quint8 unit, quint16 number, const QByteArray& name, bool protect)
{
    QList<SceneListRecord> records;
    if (!readScenes(m_fs, unit, records))
        return kSimRefused;
    SceneListRecord& record = sceneRecord(records, number);
    if (!record.stored || (action == kSceneDelete && record.flag168 != 0))
        return kSimRefused;
    switch (action) {
    case kRecall:
        m_scenes.recalls.append({unit, number});
        if (!record.file1.isEmpty())
            m_fs.put(currentPath(kControlMemory, unit), m_fs.file(presetPath(unit, kControlMemory, record.file1)));
        if (!record.file3.isEmpty())
            m_fs.put(currentPath(kGroupMemory, unit), m_fs.file(presetPath(unit, kGroupMemory, record.file3)));
        m_textFlags.setValue(currentSceneFlag(unit), QByteArray(1, char(number & 0xFF)));
        // A scene the device was given as files, not stored here, brings
        // back what its presets hold and nothing more.
        if (m_sceneValues.contains({unit, number}))
            recallValues(unit, m_sceneValues.value({unit, number}));
        return kSimOk;
    case kSceneDelete:
        m_sceneValues.remove({unit, number});
        if (!record.file1.isEmpty())
            m_fs.erase(presetPath(unit, kControlMemory, record.file1));
        if (!record.file3.isEmpty())
            m_fs.erase(presetPath(unit, kGroupMemory, record.file3));
        record = SceneListRecord();
        record.slot = number;
        break;
    default:
        record.name = decodeWindows1252(reinterpret_cast<const quint8*>(name.constData()), name.size());
        record.flag168 = protect ? 1 : 0;
        break;
    }
    m_fs.put(sceneListPath(unit), writeSceneList(m_profile.identity.value(0).second, records));
    return kSimOk;
}

void SimDevice::recallValues(quint8 unit, const HeldValues& stored)
{
    const HeldValues now = presetMemoryValues(m_parameters, unit);
    // A value first set after the store held before what the recalled
    // current state holds, or the zero of its kind when it holds none.
    HeldValues wanted = stored;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        QPair<quint16, QByteArray> before;
        if (wanted.contains(it.key()))
            continue;
        if (!valueInCurrentFile(it.key(), before))
            before = {it.value().first, QByteArray(it.value().second.size(), '\0')};
        wanted.insert(it.key(), before);
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        if (now.value(it.key()) == it.value())
            continue;
        m_parameters.insert(it.key(), it.value());
        m_sceneMessages.append(changeMessage(it.key(), it.value().first, it.value().second));
    }
}

void SimDevice::reportScene(quint16 action, quint8 unit, quint16 number)
{
    SimBlock report{SimParam::u16(action), SimParam::u8(unit), SimParam::u16(number), SimParam::u32(kSimOk)};
    QList<SceneListRecord> records;
    if (action != kSceneDelete && readScenes(m_fs, unit, records)) {
        const SceneListRecord& record = sceneRecord(records, number);
        report << SimParam::blob(kName + encodeWindows1252(record.name))
               << SimParam::blob(record.flag168 != 0 ? "PROTECT=ON" : "PROTECT=OFF");
        if (!record.file1.isEmpty())
            report << SimParam::blob("CTRLPST=" + record.file1.toLatin1());
        if (!record.file3.isEmpty())
            report << SimParam::blob("SGPRPST=" + record.file3.toLatin1());
    }
    m_sceneMessages.append(makeMessage(kUnasked, 0x00, 0x06, {report}));
}

SimSceneState SimDevice::scenes() const
{
    SimSceneState state = m_scenes;
    static const QRegularExpression list(QStringLiteral("^g:\\\\AMP([0-9]{2})\\\\SCENE\\\\SCN_LST\\.DAT$"));
    for (const QString& path : m_fs.paths()) {
        const QRegularExpressionMatch match = list.match(path);
        QList<SceneListRecord> records;
        if (!match.hasMatch() || !readScenes(m_fs, quint8(match.captured(1).toUInt()), records))
            continue;
        for (const SceneListRecord& record : std::as_const(records)) {
            if (record.stored)
                state.scenes.insert({quint8(match.captured(1).toUInt()), record.slot},
                                    {encodeWindows1252(record.name), record.flag168 != 0});
        }
    }
    return state;
}

void SimDevice::setScenes(const SimSceneState& state)
{
    for (auto it = state.scenes.cbegin(); it != state.scenes.cend(); ++it)
        (void)storeScene(it.key().first, it.key().second, it.value().name, it.value().protect);
    m_scenes = state;
    m_scenes.scenes.clear();
}

QList<SimBlock> SimDevice::unitCommand(const SimRecord& request, SimTransport transport, QStringList& deviations)
{
    const SimBlock refused{SimParam::u32(kSimRefused), SimParam::u8(0), SimParam::u16(0)};
    if (request.blocks.size() != 1) {
        deviations.append(describe(request, transport) + QStringLiteral(": one parameter block per request"));
        return {refused};
    }
    if (!expect(request, transport, kSimChange, simTypes({kU8, kU16}), deviations))
        return {refused};
    const SimBlock& p = request.blocks.at(0);
    const quint8 unit = quint8(p.at(0).toU32());
    const quint16 value = quint16(p.at(1).toU32());
    if (value != kSynchronised && value != kTakeRoles && value != kTakeSchedule && value != kTakeLibrary
        && value != kSimTakeAlertSetup) {
        deviations.append(describe(request, transport) + QStringLiteral(": unit command value %1").arg(value));
        return {refused};
    }
    if (value == kTakeRoles) {
        const bool given = m_fs.contains(roleParameterFileName(unit, 1)) || m_fs.contains(roleParameterFileName(unit, 3));
        if (!m_scenes.roleList || !given)
            deviations.append(describe(request, transport)
                              + QStringLiteral(": unit %1 takes role data it was not given").arg(unit));
    }
    if (value == kSimTakeAlertSetup)
        simCheckAlertSetupRefresh(m_fs, unit, describe(request, transport), deviations);
    m_scenes.unitCommands.append({unit, value});
    return {{SimParam::u32(kSimOk), SimParam::u8(unit), SimParam::u16(value)}};
}

void SimDevice::checkRoleFile(const SimRecord& request, SimTransport transport, QStringList& deviations)
{
    for (const SimBlock& block : request.blocks) {
        const QString path = block.at(0).toText();
        const QByteArray& content = block.at(1).value;
        if (path == QStringLiteral("g:\\ROLE_LST.DAT")) {
            if (content.size() < kRoleListFixed || (content.size() - kRoleListFixed) % kRoleRecord != 0)
                deviations.append(describe(request, transport)
                                  + QStringLiteral(": role list of %1 bytes").arg(content.size()));
            m_scenes.roleList = true;
        } else if (path.endsWith(QStringLiteral("ROLE_PRM.PST"))) {
            if (!roleFilePattern().match(path).hasMatch() || content.isEmpty())
                deviations.append(describe(request, transport)
                                  + QStringLiteral(": role file %1 of %2 bytes").arg(path).arg(content.size()));
            if (!m_scenes.roleList)
                deviations.append(describe(request, transport) + QStringLiteral(": role file before the role list"));
        }
    }
}
