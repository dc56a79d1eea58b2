/*
 * Builds the starting state of a simulated device from its model's description and component
 * databases. load() comes first and takes the name, version, cards, scenes, mirrors and setup
 * addresses from the description. loadCurrentState() needs the name load() stored and adds each
 * memory's current file and the meters found in it. profile() then gives the identity and mirrors,
 * and makeNew() writes files, meters, scenes, label and ID into a device of the simulator. The
 * wire addresses built here are those of unit index 0.
 */
#include "SimModel.h"

#include "DeviceSimulator.h"
#include "SimCurrentFile.h"

#include <CMakeInterface.h>
#include <DeviceGuids.h>
#include <KXMemEngine.h>
#include <RecordRoutines.h>

#include <DevDesc.h>
#include <FolderFunctions.h>
#include <GuidPath.h>
#include <MyAttrs.h>
#include <ParameterMirror.h>
#include <PrmValue.h>
#include <RangeValue.h>
#include <Windows1252.h>
#include <KXRecords.h>

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

// A card database serves one component, named "<maker> Card  <card>"; the
// part after the doubled blank is the card's type, which the device reports
// and by which the suite finds the card's database.
QString cardName(const QString& component)
{
    // The last doubled blank counts: "Some Card  X12" gives "X12". A name without one is returned
    // whole.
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
    // The map's values are owned here and deleted at the end; cpts in the loop points at them, so
    // that must wait until the loop is done.
    QMap<QString, MyCptToAttrs*> mems;
    desc.getMemCptAttrs(mems, false);
    // Counts every slot, with or without a card, so cards in the first and third slots are
    // numbered 1 and 3.
    int number = 0;
    for (const QString& slot : std::as_const(slotAttrs)) {
        ++number;
        // type/mem/uid/reg of the slot; type/db/cpt/label/library/link/uid of
        // the component.
        const MyCptToAttrs* cpts = mems.value(pathPart(slot, 1));
        // A slot may name a memory that mems does not have; cpts is then null and the component
        // stays empty.
        const QString cpt = cpts ? cpts->value(pathPart(slot, 2)) : QString();
        if (pathPart(cpt, 0) == QLatin1String("card"))
            cards.append({number, cardName(pathPart(cpt, 2))});
    }
    qDeleteAll(mems);
    return cards;
}

// A parameter's wire address on the main unit (index 0): the memory number
// in the unit word's high byte, then the identifiers.
QByteArray mainUnitAddress(unsigned int memory, const KXPRM_ID& id)
{
    // The order of these words is the one addMeters() reads back: element, x, y, parameter. Memory
    // 2 gives the unit word 0x0200.
    const quint16 words[4] = {id.elm, id.x, id.y, id.prm};
    return simWireAddress(quint16(memory << 8), id.cpt, words, id.index);
}

// That of the description's parameter of the setting; empty without one.
QByteArray mainUnitAddress(const DevDesc& desc, const QString& setting)
{
    unsigned int memory = 0;
    QString address;
    KXPRM_ID id{};
    // A memory above 0xFF would not fit the high byte of the unit word. makeNew() takes the empty
    // result as a setting the model does not have.
    if (!desc.getPrmAddress(setting, memory, address) || memory > 0xFF || !stringToPrmId(&id, address))
        return {};
    return mainUnitAddress(memory, id);
}

// The caller must keep at + width within bytes, and width at most 4. The cast to quint8 keeps a
// byte of 0x80 or more from being sign-extended: 01 80 gives 0x0180, 384.
quint32 bigEndianAt(const QByteArray& bytes, int at, int width)
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// The meters among the values of a memory's current state, by the names the
// catalogue gives their parameters and elements, on the main unit.
void addMeters(IKXMemEngine& engine, quint8 memory, const QByteArray& file, SimMeters& meters)
{
    const quint16 unit = quint16(memory << 8);
    QMap<QByteArray, QPair<quint16, QByteArray>> values;
    // A file whose values cannot be read adds no meters and raises no error.
    if (!simCurrentValues(file, unit, values))
        return;
    // Remembers each element's name, so that the engine is asked once for all parameters of an
    // element. A failed query is kept too, as an empty name, which simMeterKind() counts as Other.
    QMap<QPair<quint32, quint16>, QString> elementNames;
    const auto elementName = [&](quint32 component, quint16 element) {
        const auto known = elementNames.constFind({component, element});
        if (known != elementNames.cend())
            return *known;
        // The element record is written over the key.
        DWORD area[54] = {component, element};
        QString name;
        if (SUCCEEDED(engine.get(&KXMEM_ELEMENT, area))) {
            // The answer is copied out of the raw words into a record of its own type, and its
            // name is taken before the record is freed.
            tagKXELM record{};
            std::memcpy(&record, area, sizeof record);
            name = wideToString(record.name);
            freeElmRecord(&record);
        }
        elementNames.insert({component, element}, name);
        return name;
    };
    // The wire address: unit word, component (32 bits), element, x, y,
    // parameter (16 bits each) and index (32 bits).
    constexpr qsizetype kAddressSize = 18;
    // The map is sorted by address bytes, and big-endian fields of fixed width sort like their
    // numbers. addMeter() appends, so this order gives the meters their numbers within a
    // component.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QByteArray& address = it.key();
        // One meter per element instance: an array's further entries are none.
        if (address.size() != kAddressSize || bigEndianAt(address, 14, 4) != 0)
            continue;
        // The fields start at bytes 2 (component), 6 (element), 8 (x), 10 (y), 12 (parameter) and
        // 14 (index), after the two bytes of the unit word.
        const quint32 component = bigEndianAt(address, 2, 4);
        tagKXPRM prm{};
        prm.id.cpt = WORD(component);
        prm.id.elm = WORD(bigEndianAt(address, 6, 2));
        prm.id.x = WORD(bigEndianAt(address, 8, 2));
        prm.id.y = WORD(bigEndianAt(address, 10, 2));
        prm.id.prm = WORD(bigEndianAt(address, 12, 2));
        prm.id.index = bigEndianAt(address, 14, 4);
        constexpr DWORD kMinimum = 1, kMaximum = 2, kName = 64;
        // Asks for the three values read from prm.vals below; reading another one there needs its
        // bit here.
        prm.select = kMinimum | kMaximum | kName;
        if (FAILED(engine.get(&KXMEM_PARAMETER, &prm))) {
            freePrmRecord(&prm);
            continue;
        }
        // The string pointer is valid to read only when the value's type is text; any other type
        // gives an empty name, which is no meter.
        const KXPRM_VAL& name = prm.vals[kxPrmNameSlot];
        const QString parameter = name.type == KXPrmType::Text ? wideToString(name.value.str) : QString();
        SimMeter meter;
        meter.channel = prm.id.x;
        meter.minimum = KXWidgets::intOf(prm.vals[kxPrmMinSlot]);
        meter.maximum = KXWidgets::intOf(prm.vals[kxPrmMaxSlot]);
        // Whatever the meter needs has been copied by now, as the record's contents must not be
        // used after this call.
        freePrmRecord(&prm);
        // simMeterKind() also fills in meter.kind, so it has to run before addMeter(). A parameter
        // with its limits reversed is left out and takes no meter number.
        if (simMeterKind(elementName(component, WORD(bigEndianAt(address, 6, 2))), parameter, meter.kind)
            && meter.minimum <= meter.maximum)
            meters.addMeter(unit, component, meter);
    }
}

} // namespace

bool SimModel::load(const QString& model, SimModel& out, QString& error)
{
    const QString folder = devicesDirPath();
    // The checks go from the folder to the file's contents, so the error names the outermost thing
    // that is missing. They all come before the first write to out, so a failure leaves out
    // unchanged.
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
    // A file counts as a device description when it gives a version.
    if (!desc.devAttribute(QStringLiteral("version"), version)) {
        error = QStringLiteral("%1 is no device description").arg(QDir::toNativeSeparators(path));
        return false;
    }
    out.m_name = model;
    out.m_version = version;
    out.m_cards = slotCards(desc);
    out.m_labelAddress = mainUnitAddress(desc, QStringLiteral("devSetupLabel"));
    out.m_idAddress = mainUnitAddress(desc, QStringLiteral("devSetupId"));
    // out may hold an earlier model; without this its mirrors would stay beside the new ones.
    out.m_mirrors.clear();
    for (const ParameterMirror& mirror : parameterMirrors(desc))
        out.m_mirrors.append(
            {mainUnitAddress(mirror.memory, mirror.source), mainUnitAddress(mirror.toMemory, mirror.follower)});
    unsigned int count = 0;
    QString startup;
    MyScnToAttrs scenes;
    // Reset before the description is asked, so a model without scenes ends with no presets and
    // startup scene 0.
    out.m_presets = SimSceneState{};
    out.m_startupScene = 0;
    if (desc.getScnAttrs(count, startup, scenes)) {
        // type/label/number of each scene.
        for (auto it = scenes.cbegin(); it != scenes.cend(); ++it) {
            const quint16 number = quint16(pathPart(it.value(), 2).toUInt());
            out.m_presets.scenes.insert({0, number}, {pathPart(it.value(), 1).toLatin1(), false});
            // startup names a scene by its key in the map, so its number is picked up when that
            // key comes by.
            if (it.key() == startup)
                out.m_startupScene = number;
        }
    }
    return true;
}

SimDeviceProfile SimModel::profile(int n, quint32 address) const
{
    SimDeviceProfile profile = SimDeviceProfile::numbered(n, address);
    // Collected in a second list because the loop reads profile.identity. The entries keep their
    // order, with the name and version replaced and the numbered card names dropped.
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
    // The model's own cards take the place of those dropped; a card in slot 3 becomes "CNAME03".
    for (const auto& [slot, card] : m_cards)
        identity.append({QStringLiteral("CNAME%1").arg(slot, 2, 10, QLatin1Char('0')), card});
    profile.identity = identity;
    profile.mirrors = m_mirrors;
    return profile;
}

bool SimModel::loadCurrentState(QString& error)
{
    // Cleared first, so that a second call does not add the same meters again. After a false
    // return they hold at most the memories read before the failure.
    m_currentFiles.clear();
    m_meters = SimMeters();
    DevDesc desc;
    QMap<QString, MyCptToAttrs*> mems;
    const bool read = desc.load(deviceFilePath(m_name)) && desc.getMemCptAttrs(mems, true);
    // The ids are all that is needed, so the attribute maps are deleted here, ahead of the early
    // return below.
    const QStringList ids = mems.keys();
    qDeleteAll(mems);
    if (!read) {
        error = QStringLiteral("the memories of model \"%1\" cannot be read").arg(m_name);
        return false;
    }
    // The databases are asked once for all the model's memories.
    CMakeInterface databases;
    for (const QString& id : ids) {
        bool numbered = false;
        const uint memory = id.toUInt(&numbered);
        // An id that is no number, or does not fit the one byte of a memory number, is passed over
        // without an error.
        if (!numbered || memory > 0xFF)
            continue;
        // Kept in a variable so that the pointer from c_str() stays valid during the call.
        const std::u16string path = (m_name + QLatin1Char('/') + id).toStdU16String();
        IKXMemEngine* built = nullptr;
        if (FAILED(databases.createMemoryEngine(path.c_str(), int(sizeof built), &built)) || !built) {
            error =
                QStringLiteral("the component databases give no values for memory %1 of model \"%2\"").arg(id, m_name);
            return false;
        }
        const auto engine = KXComPtr<IKXMemEngine>::adopt(built);
        tagKXPRESET preset{};
        const HRESULT got = engine->get(&DocGuid::EngineCurrentGet, &preset);
        // The constructor copies the bytes, so the record can be freed right after, before the
        // result is checked and on either outcome. The record starts zeroed, so its size is 0
        // unless the engine sets one.
        const QByteArray file(reinterpret_cast<const char*>(preset.data), qsizetype(preset.size));
        freePresetRecord(&preset);
        if (FAILED(got)) {
            error = QStringLiteral("memory %1 of model \"%2\" gives no current state").arg(id, m_name);
            return false;
        }
        addMeters(*engine.get(), quint8(memory), file, m_meters);
        m_currentFiles.append({quint8(memory), file});
    }
    return true;
}

void SimModel::makeNew(DeviceSimulator& simulator, int device) const
{
    // The unit word: the memory number, then the device index (0, the
    // device's own amplifier).
    simulator.editDevice(device, [this](SimDevice& d) {
        // The file's path is built from the two bytes of the unit word: memory 1 gives 01 00.
        for (const auto& [memory, file] : m_currentFiles)
            d.putFile(simCurrentFilePath(QByteArray(1, char(memory)) + '\0'), file);
        // Replaces the whole set, so a value held on one of the device's meters before is released
        // too.
        d.meters() = m_meters;
    });
    simulator.setScenes(device, m_presets);
    simulator.setTextFlag(device, "CURSCNNO[0]", QByteArray(1, char(m_startupScene)));
    // The setup memory holds the label and the ID the device answers with.
    QString label;
    // Taken from the simulator's own profile of this device, not from profile(), so the setup
    // memory agrees with what the device answers.
    QString id;
    for (const auto& [name, value] : simulator.profile(device).identity) {
        if (name == QLatin1String("DLABEL"))
            label = value;
        else if (name == QLatin1String("DEVID"))
            id = value;
    }
    if (!m_labelAddress.isEmpty()) {
        constexpr quint16 kTextWord = 0x0301;
        // The text goes out in Windows-1252 with a closing zero byte.
        simulator.setParameterValue(device, m_labelAddress, kTextWord, encodeWindows1252(label) + '\0');
    }
    bool numbered = false;
    const uint number = id.toUInt(&numbered);
    // An ID that is not a decimal number up to 65535 is not written, as the parameter holds 16
    // bits.
    if (!m_idAddress.isEmpty() && numbered && number <= 0xFFFF) {
        constexpr quint16 kUnsigned16Word = 0x0102;
        QByteArray bigEndian;
        // High byte first: ID 300 is 0x012C and goes out as 01 2C.
        bigEndian.append(char(number >> 8)).append(char(number & 0xFF));
        simulator.setParameterValue(device, m_idAddress, kUnsigned16Word, bigEndian);
    }
}
