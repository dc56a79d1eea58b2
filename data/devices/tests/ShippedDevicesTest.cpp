// The Devices folder the build ships: every description read by the suite's
// own readers against the registered databases, the folder as the description
// tables see it, and a device of every model inserted into the document.

#include "DeviceTestSupport.h"

#include "AlertDataSetFile.h"
#include "CMakeInterface.h"
#include "DevDesc.h"
#include "DescAttrMaps.h"
#include "DeviceGuids.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXCpt.h"
#include "MyAttrs.h"
#include "PrmValue.h"
#include "TestDatabases.h"
#include "TestPaths.h"
#include "UIDesc.h"
#include "VersionDesc.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

QString shippedAppDir()
{
    return QString::fromUtf8(TARNEL_SHIPPED_APPDIR);
}

QDir shippedDevices()
{
    return QDir(shippedAppDir() + "/Devices");
}

// The files beside the descriptions that the suite reads with other readers.
enum class FileKind { Description, UiDescription, VersionDescription, LockDescription, GpiOutTable, AlertList };

const QLatin1String gpiOutTableSuffix("_GPI-OUT.PLT");

FileKind kindOf(const QString& name)
{
    static const QRegularExpression ui(QStringLiteral("^UIType\\d+$"));
    static const QRegularExpression lock(QStringLiteral("^CptLock\\d+$"));
    if (ui.match(name).hasMatch())
        return FileKind::UiDescription;
    if (lock.match(name).hasMatch())
        return FileKind::LockDescription;
    if (name.endsWith(QStringLiteral("_VerDesc")))
        return FileKind::VersionDescription;
    if (name.endsWith(gpiOutTableSuffix))
        return FileKind::GpiOutTable;
    static const QRegularExpression alertList(QStringLiteral("^alert\\d+\\.LST$"));
    if (alertList.match(name).hasMatch())
        return FileKind::AlertList;
    return FileKind::Description;
}

QStringList shippedModels()
{
    QStringList models;
    for (const QString& name : shippedDevices().entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (kindOf(name) == FileKind::Description)
            models << name;
    return models;
}

QStringList memoryIdsOf(const DevDesc& desc)
{
    MyMemToAttrs mems;
    desc.getMemAttrs(mems);
    return mems.keys();
}

// Reads the same description as the generated folder, from the test's point of view.
struct LoadedDesc {
    explicit LoadedDesc(const QString& model) { desc.load(deviceFilePath(model)); }
    DevDesc desc;
};

class ShippedDevices : public DeviceFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        appDir = shippedAppDir();
        setenv("TARNEL_APPDIR", appDir.toLocal8Bit().constData(), 1);
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        registerServers(Servers::None);
        createDocument(Core::Ordinary);
    }

    // The lower-case component names the database registered under `key`
    // with the type `db` serves, asked once per database.
    const QStringList& componentsOf(const QString& key, const QString& db)
    {
        const QString cacheKey = key + "/" + db;
        auto found = m_components.find(cacheKey);
        if (found == m_components.end()) {
            found = m_components.emplace(cacheKey, CMakeInterface::databaseRecords(key, db.toLower()).keys()).first;
        }
        return found->second;
    }

private:
    std::map<QString, QStringList> m_components;
};

TEST(ShippedFolder, HoldsEverySeriesAndOnlyFilesTheSuiteReads)
{
    const QStringList models = shippedModels();
    for (const char* model :
         {"GR2x",    "GR6x",    "GR8x",    "H6y",     "H7y",   "H9y",  "LM2750Z", "LM2751Z", "LM5306Z", "LM6210Z",
          "LM6211Z", "LM8420Z", "LM8421Z", "LM9031Z", "QN500", "RLQ4", "RLQ4-D",  "RLQ8",    "RLQ8-D",  "WOP3"})
        EXPECT_TRUE(models.contains(QLatin1String(model))) << model;

    // Every plain file is read by one reader and means something to it: a
    // stray file would become a phantom model in the description tables.
    const QDir dir = shippedDevices();
    for (const QString& name : dir.entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        // The suite's readers tell the models from the rest by the same rule.
        EXPECT_EQ(isModelDescriptionName(name), kindOf(name) == FileKind::Description);
        switch (kindOf(name)) {
        case FileKind::Description: {
            DevDesc desc;
            desc.load(path);
            QString model;
            ASSERT_TRUE(desc.devAttribute(QStringLiteral("model"), model));
            EXPECT_EQ(model, name);
            break;
        }
        case FileKind::UiDescription: {
            QMap<QString, QString> entries;
            EXPECT_TRUE(UIDesc().load(path, entries));
            EXPECT_FALSE(entries.isEmpty());
            // The memory, then the parameter address, or the component and
            // the number of one of its meters (element, x and y -1).
            static const QRegularExpression meter(QStringLiteral("^\\d+/\\d+/-1/-1/-1/\\d+$"));
            for (const QString& address : std::as_const(entries)) {
                QString mem;
                QString prm;
                KXPRM_ID id{};
                EXPECT_TRUE(meter.match(address).hasMatch()
                            || (splitPath(1, address, mem, prm) && stringToPrmId(&id, prm)))
                    << address.toStdString();
            }
            break;
        }
        case FileKind::VersionDescription: {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QDomDocument document;
            ASSERT_TRUE(bool(document.setContent(&file)));
            EXPECT_EQ(document.documentElement().tagName(), "VersionFile");
            const QString model = document.documentElement().attribute("type");
            EXPECT_EQ(model + "_VerDesc", name);
            EXPECT_TRUE(models.contains(model));
            break;
        }
        case FileKind::GpiOutTable: {
            // The model's default output table: the container chunk over
            // the information table and one 112-byte item per output port.
            const QString model = name.chopped(gpiOutTableSuffix.size());
            ASSERT_TRUE(models.contains(model));
            DevDesc desc;
            desc.load(dir.filePath(model));
            unsigned int inputs = 0;
            unsigned int outputs = 0;
            ASSERT_TRUE(desc.getGpiPorts(inputs, outputs));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const auto word = [&bytes](int at) { return qFromBigEndian<quint32>(bytes.constData() + at); };
            ASSERT_EQ(bytes.size(), 40 + 72 + 40 + 112 * int(outputs));
            EXPECT_EQ(bytes.left(24), QByteArray("_PLT_PLTTBL_GPI-OUT").leftJustified(24, '\0'));
            EXPECT_EQ(word(36) + 40, quint32(bytes.size()));
            EXPECT_EQ(bytes.mid(112, 24), QByteArray("_PLT_ITMTBL_").leftJustified(24, '\0'));
            EXPECT_EQ(word(144), outputs);
            EXPECT_EQ(word(148), 112u);
            break;
        }
        case FileKind::LockDescription: {
            DevDesc desc;
            desc.load(path);
            QStringList addresses;
            getCptAddresses(desc, addresses);
            EXPECT_FALSE(addresses.isEmpty());
            break;
        }
        case FileKind::AlertList: {
            AlertDataSetRecords records;
            EXPECT_TRUE(readAlertDataSetFile(path, records));
            EXPECT_FALSE(records.isEmpty());
            break;
        }
        }
    }
}

TEST_F(ShippedDevices, EveryDescriptionNamesOnlyComponentsTheDatabasesServeUnderItsType)
{
    for (const QString& model : shippedModels()) {
        SCOPED_TRACE(model.toStdString());
        LoadedDesc loaded(model);
        const DevDesc& desc = loaded.desc;
        QString key;
        ASSERT_TRUE(desc.deviceKey(key));
        for (int field : {0, 1, 2, 4, 5})
            EXPECT_FALSE(pathPart(key, field).isEmpty()) << field;

        QMap<QString, MyCptToAttrs*> mems;
        desc.getMemCptAttrs(mems, false);
        EXPECT_FALSE(mems.isEmpty());
        for (auto mem = mems.cbegin(); mem != mems.cend(); ++mem) {
            EXPECT_FALSE(mem.value()->isEmpty()) << "memory " << mem.key().toStdString();
            for (const QString& cpt : std::as_const(*mem.value())) {
                // type/db/cpt/label/library/link/uid
                const QString type = pathPart(cpt, 0);
                ASSERT_TRUE(type == "built_in" || type == "card") << cpt.toStdString();
                const QString dbKey = QLatin1String(type == "card" ? kxCardsKey : kxComponentsKey);
                EXPECT_TRUE(componentsOf(dbKey, pathPart(cpt, 1)).contains(pathPart(cpt, 2).toLower()))
                    << cpt.toStdString();
            }
        }
        // A removable slot's card type names the key its memory's cards are
        // registered under: the card dialog offers what is registered there.
        MySlotToAttrs slotAttrs;
        desc.getSlotAttrs(slotAttrs);
        for (const QString& slot : std::as_const(slotAttrs)) {
            if (pathPart(slot, 0) != "removal")
                continue;
            const MyCptToAttrs* cards = mems.value(pathPart(slot, 1));
            ASSERT_NE(cards, nullptr) << slot.toStdString();
            for (const QString& cpt : *cards) {
                if (pathPart(cpt, 0) == "card")
                    EXPECT_TRUE(componentsOf(pathPart(slot, 3), pathPart(cpt, 1)).contains(pathPart(cpt, 2).toLower()))
                        << slot.toStdString() << " " << cpt.toStdString();
            }
        }
        qDeleteAll(mems);

        // A model's UI and component-lock descriptions are shipped with it.
        EXPECT_TRUE(QFile::exists(uiDescPath(model))) << uiDescPath(model).toStdString();
        QString lock;
        desc.devAttribute(QStringLiteral("cptlock"), lock);
        if (!lock.isEmpty() && lock != "0") {
            EXPECT_TRUE(QFile::exists(deviceFilePath("CptLock" + lock)));
        }
        EXPECT_TRUE(QFile::exists(deviceFilePath(model + "_VerDesc")));
        // A project without its own GPI output table starts from the model's.
        unsigned int inputs = 0;
        unsigned int outputs = 0;
        desc.getGpiPorts(inputs, outputs);
        EXPECT_EQ(QFile::exists(deviceFilePath(model + gpiOutTableSuffix)), outputs != 0);
    }
}

TEST_F(ShippedDevices, ParametersTheSequencesLookUpLeadToAComponentOfTheirMemory)
{
    struct Lookup {
        const char* id;
        bool amplifiers; // every amplifier model has it
    };
    static const Lookup lookups[] = {{"devSetupLabel", true},
                                     {"devSetupId", true},
                                     {"ampSetupLabel", true},
                                     {"ampSetupChLabel", true},
                                     {"devSetupNetworkDhcpOn", true},
                                     {"devSetupNetworkSubnetMask", true},
                                     {"devSetupNetworkExDevCtrlPort", true},
                                     {"devSetupLanguage", false},
                                     {"devSetupDioAutoScanMode", false},
                                     {"devSetupInputSelect", false},
                                     {"devSetupDantePref", false}};
    for (const QString& model : shippedModels()) {
        SCOPED_TRACE(model.toStdString());
        LoadedDesc loaded(model);
        QMap<QString, MyCptToAttrs*> mems;
        loaded.desc.getMemCptAttrs(mems, false);
        const bool amplifier = model != "WOP3";
        for (const Lookup& lookup : lookups) {
            SCOPED_TRACE(lookup.id);
            unsigned int mem = 0;
            QString address;
            const bool found = loaded.desc.getPrmAddress(QLatin1String(lookup.id), mem, address);
            if (lookup.amplifiers && amplifier) {
                EXPECT_TRUE(found);
            }
            if (!found)
                continue;
            KXPRM_ID id{};
            ASSERT_TRUE(stringToPrmId(&id, address));
            const MyCptToAttrs* cpts = mems.value(QString::number(mem));
            ASSERT_NE(cpts, nullptr);
            EXPECT_TRUE(cpts->contains(QString::number(id.cpt)));
        }
        // The channel labels give one default name per channel.
        QString labelMem, address, labels;
        if (loaded.desc.getAmpSetupChLabel(labelMem, address, labels) && amplifier) {
            QString ch;
            loaded.desc.devAttribute(QStringLiteral("ch"), ch);
            EXPECT_EQ(labels.split('/').size(), ch.toInt());
        }
        // WOP3 has parameters but no amplifier label: the suite counts it as a control unit.
        unsigned int mem = 0;
        QString ignored;
        EXPECT_EQ(loaded.desc.getPrmAddress(QStringLiteral("ampSetupLabel"), mem, ignored), amplifier);
        qDeleteAll(mems);
    }
}

TEST_F(ShippedDevices, ModelsNameNoMasterSoTheirIdRangesAreTheDefaults)
{
    for (const QString& model : shippedModels()) {
        SCOPED_TRACE(model.toStdString());
        LoadedDesc loaded(model);
        QStringList masters, slaves;
        EXPECT_TRUE(loaded.desc.getMasters(masters));
        EXPECT_TRUE(loaded.desc.getSlaves(slaves));
        EXPECT_TRUE(masters.isEmpty());
        EXPECT_TRUE(slaves.isEmpty());
        // The tree reads "Amp Control" from scene memories (any memory of the RLQ series).
        MyMemToAttrs mems;
        loaded.desc.getMemAttrs(mems);
        bool ampControl = false;
        for (const QString& attrs : std::as_const(mems))
            ampControl |= pathPart(attrs, 4) == "Amp Control"
                          && (pathPart(attrs, 0) == "scn" || model.contains(QLatin1String("RLQ")));
        EXPECT_EQ(ampControl, model != "WOP3");
    }
}

TEST_F(ShippedDevices, ThisReleaseAcceptsTheFirstFirmwareOfEveryModelAndItsUpdates)
{
    // The main program sets its version at start-up; the shipped version
    // descriptions are written for release 1.0.
    const QVariant saved = qApp->property("version");
    qApp->setProperty("version", QStringLiteral("V1.0.3"));
    VersionDesc versions;
    for (const QString& model : shippedModels()) {
        SCOPED_TRACE(model.toStdString());
        for (const char* firmware : {"V1.0", "V1.9", "v1.35"})
            EXPECT_TRUE(versions.isSupported(model, QLatin1String(firmware))) << firmware;
        EXPECT_FALSE(versions.isSupported(model, QStringLiteral("V2.0")));
    }
    qApp->setProperty("version", saved);
}

TEST_F(ShippedDevices, ADeviceOfEveryModelIsInsertedWithItsMemoriesScenesAndStartupScene)
{
    int n = 0;
    for (const QString& model : shippedModels()) {
        SCOPED_TRACE(model.toStdString());
        const QString device = deviceId(++n);
        const QString amp = device + "/" + kxNullGuidText;
        ASSERT_EQ(insertDevice(device, model), S_OK);
        EXPECT_EQ(ampIds(device), QStringList{kxNullGuidText});

        LoadedDesc loaded(model);
        QStringList expectedMems = memoryIdsOf(loaded.desc);
        QStringList mems = memoryIds(amp);
        expectedMems.sort();
        mems.sort();
        EXPECT_EQ(mems, expectedMems);

        unsigned int count = 0;
        QString startup;
        MyScnToAttrs scenes;
        loaded.desc.getScnAttrs(count, startup, scenes);
        QStringList expectedScenes;
        for (const QString& id : scenes.keys())
            expectedScenes << id.toUpper();
        EXPECT_EQ(sceneIds(amp), expectedScenes);
        EXPECT_EQ(count, unsigned(scenes.size()));
        if (!startup.isEmpty()) {
            // The preset recalls cleanly: the startup scene is current and unedited.
            KXScnInfo current;
            ASSERT_EQ(devs().Get(&DocGuid::CurrentState, amp.toLower(), current.record()), S_OK);
            EXPECT_EQ(guidToString(current.record()->id), startup.toUpper());
            EXPECT_EQ(firstWordOf(DocGuid::SceneEdited, amp), 0u);
        }
        // An amplifier of the model joins the device beside the common one.
        EXPECT_EQ(insertAmp(device, ampId(n), model), S_OK);
        EXPECT_EQ(ampIds(device).size(), 2);
    }
}

// The main program's dialogs take the memory and the parameter address of a
// name from the model's UI description, the editor the same entries below
// UIDesc/PrmTypes: each must be a parameter that a device of the model holds.
TEST_F(ShippedDevices, EveryNameOfAUiDescriptionIsAParameterOfEveryModelOfItsType)
{
    int n = 0;
    for (const QString& model : shippedModels()) {
        SCOPED_TRACE(model.toStdString());
        const QString device = deviceId(++n);
        ASSERT_EQ(insertDevice(device, model), S_OK);
        const QString file = uiDescPath(model);
        QMap<QString, QString> entries;
        UIDesc reader;
        ASSERT_TRUE(reader.load(file, entries));
        EXPECT_FALSE(entries.isEmpty());

        QFile raw(file);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        QDomDocument xml;
        ASSERT_TRUE(xml.setContent(&raw));
        const QDomElement types = xml.documentElement().firstChildElement("UIDesc").firstChildElement("PrmTypes");
        int editorEntries = 0;
        for (QDomElement e = types.firstChildElement("PrmType"); !e.isNull(); e = e.nextSiblingElement("PrmType"))
            ++editorEntries;
        EXPECT_EQ(editorEntries, entries.size());

        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            QString mem;
            QString address;
            ASSERT_TRUE(splitPath(1, it.value(), mem, address));
            // A meter's entry names a component of the model that reports it.
            if (address.contains(QLatin1String("/-1/-1/-1/"))) {
                KXCptInfo component;
                const QString path = device + "/" + kxNullGuidText + "/" + mem + "/" + firstPathPart(address);
                EXPECT_EQ(devs().Get(&DocGuid::Component, path.toLower(), component.record()), S_OK);
                continue;
            }
            KXPrmInfo prm;
            ASSERT_TRUE(stringToPrmId(&prm.record()->id, address));
            prm.record()->select = 0x10;
            EXPECT_EQ(devs().Get(&DocGuid::Parameter, QString(device + "/" + kxNullGuidText + "/" + mem).toLower(),
                                 prm.record()),
                      S_OK);
        }
    }
}

TEST_F(ShippedDevices, TheMasterSelectOfTheGRxSeriesStartsAt48kHz)
{
    ASSERT_EQ(insertDevice(deviceId(1), "GR8x"), S_OK);
    EXPECT_EQ(firstWordOf(DocGuid::SamplingFrequency, deviceId(1)), 48000u);
}

// The word clock dialog writes its source number into the master-select
// parameter: the four internal rates, then the eight channel pairs of the
// card in the removable slot. Every model's table must read each number as
// that same source, or the document takes a chosen source for another.
TEST_F(ShippedDevices, EveryMasterSelectTableReadsTheWordClockSourceNumbers)
{
    const unsigned internalRates[] = {44100, 48000, 88200, 96000};
    int models = 0;
    for (const QString& model : shippedModels()) {
        SCOPED_TRACE(model.toStdString());
        LoadedDesc loaded(model);
        QString id;
        if (!loaded.desc.getMasterSelectsId(id))
            continue;
        ++models;
        MySlotToAttrs slotTable;
        ASSERT_TRUE(loaded.desc.getSlotAttrs(slotTable));
        QString removable;
        for (const QString& attrs : std::as_const(slotTable)) {
            if (pathPart(attrs, 0) == "removal" && removable.isEmpty())
                removable = pathPart(attrs, 2);
        }
        ASSERT_FALSE(removable.isEmpty()) << "the dialog lists only models with a removable slot";
        QMap<QString, QString> table;
        ASSERT_TRUE(getMasterSelects(loaded.desc, table));
        QStringList numbers;
        for (int source = 0; source < 12; ++source)
            numbers << QString::number(source);
        QStringList keys = table.keys();
        std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        ASSERT_EQ(keys, numbers);
        for (int source = 0; source < 12; ++source) {
            SCOPED_TRACE(source);
            const QString entry = table.value(QString::number(source));
            if (source < 4) {
                EXPECT_EQ(pathPart(entry, 0), "Internal");
                EXPECT_EQ(pathPart(entry, 2).toUInt(), internalRates[source]);
            } else {
                EXPECT_EQ(pathPart(entry, 0), "Slot" + removable);
                EXPECT_TRUE(pathPart(entry, 2).isEmpty()) << "the card brings the rate";
            }
        }
        // The parameter takes every source number.
        const QString mem = pathPart(id, 0);
        KXPrmInfo prm;
        ASSERT_TRUE(stringToPrmId(&prm.record()->id, removeFirstPathPart(id)));
        prm.record()->select = 0x1FF;
        const QString device = deviceId(models);
        ASSERT_EQ(insertDevice(device, model), S_OK);
        ASSERT_EQ(
            devs().Get(&DocGuid::Parameter, QString(device + "/" + kxNullGuidText + "/" + mem).toLower(), prm.record()),
            S_OK);
        EXPECT_EQ(prm.record()->vals[kxPrmMinSlot].value.u16, 0);
        EXPECT_EQ(prm.record()->vals[kxPrmMaxSlot].value.u16, 11);
    }
    EXPECT_EQ(models, 3) << "GR8x, GR2x and GR6x";
}

} // namespace
