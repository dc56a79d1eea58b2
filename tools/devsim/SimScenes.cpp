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

#include <QRegularExpression>

namespace {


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

QByteArray types(std::initializer_list<quint8> list)
{
    QByteArray out;
    for (quint8 t : list)
        out.append(char(t));
    return out;
}

const QRegularExpression &roleFilePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^g:\\\\AMP([0-9]{2})\\\\SCENE\\\\(AMPCTRL|AMPSGPR)\\\\ROLE_PRM\\.PST$"));
    return pattern;
}

} // namespace

QList<SimBlock> SimDevice::sceneCommand(const SimRecord &request, SimTransport transport, QStringList &deviations)
{
    if (request.blocks.size() != 1 || request.blocks.at(0).isEmpty()) {
        deviations.append(describe(request, transport) + QStringLiteral(": one parameter block per request"));
        return {{SimParam::u32(kSimRefused)}};
    }
    const SimBlock &p = request.blocks.at(0);
    const quint16 action = quint16(p.at(0).toU32());
    const bool texts = action == kStore || action == kSet;
    const QByteArray wanted = texts ? types({kU16, kU8, kU16, kSimBlob, kSimBlob}) : types({kU16, kU8, kU16});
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
    const QPair<quint8, quint16> at{unit, number};
    auto &scenes = m_scenes.scenes;
    const auto held = scenes.find(at);
    const bool exists = held != scenes.end();
    if (unit == kUnknownUnit)
        return answer(kSimRefused);
    switch (action) {
    case kRecall:
        if (!exists)
            return answer(kSimRefused);
        m_scenes.recalls.append(at);
        break;
    case kStore:
        if (exists && held->protect)
            return answer(kSimRefused);
        scenes.insert(at, scene);
        break;
    case kSceneDelete:
        if (!exists || held->protect)
            return answer(kSimRefused);
        scenes.erase(held);
        break;
    default:
        if (!exists)
            return answer(kSimRefused);
        *held = scene;
        break;
    }
    return answer(kSimOk);
}

QList<SimBlock> SimDevice::unitCommand(const SimRecord &request, SimTransport transport, QStringList &deviations)
{
    const SimBlock refused{SimParam::u32(kSimRefused), SimParam::u8(0), SimParam::u16(0)};
    if (request.blocks.size() != 1) {
        deviations.append(describe(request, transport) + QStringLiteral(": one parameter block per request"));
        return {refused};
    }
    if (!expect(request, transport, kSimChange, types({kU8, kU16}), deviations))
        return {refused};
    const SimBlock &p = request.blocks.at(0);
    const quint8 unit = quint8(p.at(0).toU32());
    const quint16 value = quint16(p.at(1).toU32());
    if (value != kSynchronised && value != kTakeRoles && value != kTakeSchedule && value != kTakeLibrary
        && value != kSimTakeAlertSetup) {
        deviations.append(describe(request, transport) + QStringLiteral(": unit command value %1").arg(value));
        return {refused};
    }
    if (value == kTakeRoles) {
        const QString folder = QStringLiteral("g:\\AMP%1\\SCENE\\").arg(unit, 2, 10, QLatin1Char('0'));
        const bool given = m_fs.contains(folder + QStringLiteral("AMPCTRL\\ROLE_PRM.PST"))
                           || m_fs.contains(folder + QStringLiteral("AMPSGPR\\ROLE_PRM.PST"));
        if (!m_scenes.roleList || !given)
            deviations.append(describe(request, transport)
                              + QStringLiteral(": unit %1 takes role data it was not given").arg(unit));
    }
    if (value == kSimTakeAlertSetup)
        simCheckAlertSetupRefresh(m_fs, unit, describe(request, transport), deviations);
    m_scenes.unitCommands.append({unit, value});
    return {{SimParam::u32(kSimOk), SimParam::u8(unit), SimParam::u16(value)}};
}

void SimDevice::checkRoleFile(const SimRecord &request, SimTransport transport, QStringList &deviations)
{
    for (const SimBlock &block : request.blocks) {
        const QString path = block.at(0).toText();
        const QByteArray &content = block.at(1).value;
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
