#include "SimModel.h"

#include "DeviceSimulator.h"

#include <DevDesc.h>
#include <FolderFunctions.h>
#include <GuidPath.h>
#include <MyAttrs.h>
#include <PrmValue.h>
#include <Windows1252.h>
#include <KXRecords.h>

#include <QDir>
#include <QFileInfo>

namespace {

// A card database serves one component, named "<maker> Card  <card>"; the
// part after the doubled blank is the card's type, which the device reports
// and by which the suite finds the card's database.
QString cardName(const QString& component)
{
    const qsizetype gap = component.lastIndexOf(QLatin1String("  "));
    return gap < 0 ? component : component.mid(gap + 2);
}

// The card of every slot whose component is a card, in slot label order.
QList<QPair<int, QString>> slotCards(const DevDesc& desc)
{
    QList<QPair<int, QString>> cards;
    MySlotToAttrs slotAttrs;
    if (!desc.getSlotAttrs(slotAttrs))
        return cards;
    QMap<QString, MyCptToAttrs*> mems;
    desc.getMemCptAttrs(mems, false);
    int number = 0;
    for (const QString& slot : std::as_const(slotAttrs)) {
        ++number;
        // type/mem/uid/reg of the slot; type/db/cpt/label/library/link/uid of
        // the component.
        const MyCptToAttrs* cpts = mems.value(pathPart(slot, 1));
        const QString cpt = cpts ? cpts->value(pathPart(slot, 2)) : QString();
        if (pathPart(cpt, 0) == QLatin1String("card"))
            cards.append({number, cardName(pathPart(cpt, 2))});
    }
    qDeleteAll(mems);
    return cards;
}

// The parameter's wire address on the main unit (index 0): the memory
// number in the unit word's high byte, then the description's identifiers.
QByteArray mainUnitAddress(const DevDesc& desc, const QString& setting)
{
    unsigned int memory = 0;
    QString address;
    KXPRM_ID id{};
    if (!desc.getPrmAddress(setting, memory, address) || memory > 0xFF || !stringToPrmId(&id, address))
        return {};
    QByteArray out;
    const auto put = [&out](quint32 value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            out.append(char((value >> (8 * i)) & 0xFF));
    };
    put(memory << 8, 2);
    put(id.cpt, 4);
    for (const quint32 word : {quint32(id.elm), quint32(id.x), quint32(id.y), quint32(id.prm)})
        put(word, 2);
    put(id.index, 4);
    return out;
}

} // namespace

bool SimModel::load(const QString& model, SimModel& out, QString& error)
{
    const QString folder = devicesDirPath();
    if (!QFileInfo(folder).isDir()) {
        error = QStringLiteral("no Devices folder at %1 (TARNEL_APPDIR names the folder that holds it)")
                    .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QString path = deviceFilePath(model);
    if (path.isEmpty()) {
        error = QStringLiteral("\"%1\" is not a model name").arg(model);
        return false;
    }
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("no description of model \"%1\" in %2").arg(model, QDir::toNativeSeparators(folder));
        return false;
    }
    DevDesc desc;
    desc.load(path);
    QString version;
    if (!desc.devAttribute(QStringLiteral("version"), version)) {
        error = QStringLiteral("%1 is no device description").arg(QDir::toNativeSeparators(path));
        return false;
    }
    out.m_name = model;
    out.m_version = version;
    out.m_cards = slotCards(desc);
    out.m_labelAddress = mainUnitAddress(desc, QStringLiteral("devSetupLabel"));
    unsigned int count = 0;
    QString startup;
    MyScnToAttrs scenes;
    out.m_presets = SimSceneState{};
    out.m_startupScene = 0;
    if (desc.getScnAttrs(count, startup, scenes)) {
        // type/label/number of each scene.
        for (auto it = scenes.cbegin(); it != scenes.cend(); ++it) {
            const quint16 number = quint16(pathPart(it.value(), 2).toUInt());
            out.m_presets.scenes.insert({0, number}, {pathPart(it.value(), 1).toLatin1(), false});
            if (it.key() == startup)
                out.m_startupScene = number;
        }
    }
    return true;
}

SimDeviceProfile SimModel::profile(int n, quint32 address) const
{
    SimDeviceProfile profile = SimDeviceProfile::numbered(n, address);
    QList<QPair<QString, QString>> identity;
    for (const auto& item : std::as_const(profile.identity)) {
        const QString& name = item.first;
        if (name == QLatin1String("DNAME"))
            identity.append({name, m_name});
        else if (name == QLatin1String("PVER"))
            identity.append({name, m_version});
        else if (!name.startsWith(QLatin1String("CNAME")))
            identity.append(item);
    }
    for (const auto& [slot, card] : m_cards)
        identity.append({QStringLiteral("CNAME%1").arg(slot, 2, 10, QLatin1Char('0')), card});
    profile.identity = identity;
    return profile;
}

void SimModel::makeNew(DeviceSimulator& simulator, int device) const
{
    simulator.setScenes(device, m_presets);
    simulator.setTextFlag(device, "CURSCNNO[0]", QByteArray(1, char(m_startupScene)));
    if (!m_labelAddress.isEmpty()) {
        QString label;
        for (const auto& [name, value] : simulator.profile(device).identity) {
            if (name == QLatin1String("DLABEL"))
                label = value;
        }
        constexpr quint16 kTextWord = 0x0301;
        simulator.setParameterValue(device, m_labelAddress, kTextWord, encodeWindows1252(label) + '\0');
    }
}
