// The simulator playing the shipped models: every model of the build's
// Devices folder answers the suite's discovery with an identity the suite's
// parser takes in and its version and card databases accept; what is no
// shipped model is refused with a message, by the library and the program.

#include <DeviceSimulator.h>
#include <SimCurrentFile.h>
#include <SimModel.h>

#include <ComRuntime.h>
#include <DevDesc.h>
#include <SafeXml.h>
#include <GuidPath.h>
#include <TestDatabases.h>
#include <TestPaths.h>
#include <TransportTestSupport.h>
#include <TxCommandData.h>
#include <TxPacketData.h>
#include <UdpTrafficHandler.h>
#include <UnitTable.h>
#include <VersionDesc.h>

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

constexpr int kSuiteAddress = 6;
constexpr int kFirstModelDevice = 10;

QString shippedAppDir()
{
    return QString::fromUtf8(TARNEL_SHIPPED_APPDIR);
}

// The model descriptions of the shipped folder.
QStringList shippedModels()
{
    QStringList models;
    for (const QString& name : QDir(shippedAppDir() + QStringLiteral("/Devices")).entryList(QDir::Files)) {
        if (isModelDescriptionName(name))
            models << name;
    }
    return models;
}

// The card database that serves the component in the description's first
// slot, by module name; empty for a model without a card slot.
QString slotCardDatabase(const QString& model)
{
    DevDesc desc;
    desc.load(deviceFilePath(model));
    MySlotToAttrs slotAttrs;
    if (!desc.getSlotAttrs(slotAttrs))
        return {};
    QMap<QString, MyCptToAttrs*> mems;
    desc.getMemCptAttrs(mems, false);
    const QString slot = slotAttrs.first();
    const MyCptToAttrs* cpts = mems.value(pathPart(slot, 1));
    const QString db = cpts ? pathPart(cpts->value(pathPart(slot, 2)), 1) : QString();
    qDeleteAll(mems);
    return db;
}

// The card databases the build makes, by the type their records carry (the
// suite finds a card's database by that type, whatever its case).
QString cardModuleOfType(const QString& type)
{
    for (const TestDatabase& db : kTestDatabases) {
        if (QLatin1String(db.key) == QLatin1String("Cards")
            && type.compare(QLatin1String(db.type), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(db.library);
    }
    return {};
}

// Stands in for the Translator manager behind the suite's receive queue and
// reads each identify answer with the device manager's own parser.
class IdentityReader : public UdpTrafficHandler {
public:
    void keepAliveReceived(const QString&) override {}
    [[nodiscard]] bool isIgnoredAddress(quint32) const override { return false; }
    void identifyReplyReceived(const QString& key, quint32 address, const ParameterDatas& parameters) override
    {
        DevExistInfo info;
        UnitTable::parseIdentify(parameters, info);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.push_back({key, address, info});
    }
    void meterReplyReceived(const QString&, const ParameterDatas&) override {}

    struct Answer {
        QString key;
        quint32 address = 0;
        DevExistInfo info;
    };
    [[nodiscard]] std::vector<Answer> answers() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_answers;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Answer> m_answers;
};

class SimModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setAppDir(shippedAppDir());
        // The program builds each new device's current state with the
        // memory engine from the databases.
        ASSERT_EQ(setenv("TARNEL_REGISTRY", dir.filePath(QStringLiteral("registry.json")).toLocal8Bit().constData(), 1),
                  0);
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
    }

    static void setAppDir(const QString& folder)
    {
        ASSERT_EQ(setenv("TARNEL_APPDIR", folder.toLocal8Bit().constData(), 1), 0);
    }

    QTemporaryDir dir;
};

TEST_F(SimModelTest, EveryShippedModelAnswersDiscoveryWithAnIdentityTheSuiteAccepts)
{
    const QStringList models = shippedModels();
    ASSERT_FALSE(models.isEmpty());
    DeviceSimulator sim;
    for (int n = 0; n < models.size(); ++n) {
        SimModel model;
        QString error;
        ASSERT_TRUE(SimModel::load(models.at(n), model, error)) << error.toStdString();
        sim.addDevice(model.profile(n, loopback(kFirstModelDevice + n)));
    }
    ASSERT_TRUE(sim.start());

    // The suite's own discovery broadcast and receive queue.
    UdpReceiveQueue queue;
    IdentityReader reader;
    ASSERT_TRUE(queue.startServer(loopback(kSuiteAddress), 0));
    queue.setManager(&reader);
    ProByteArray block;
    ASSERT_TRUE(ParameterDatas().serialize(block));
    TxCommandData record;
    ASSERT_TRUE(record.build(0, 1, 0x8010, 0x00F0, 0x0002, 1, block));
    const quint8 everyone[kMacLength] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const quint8 suite[kMacLength] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x06};
    TxPacketDatas frames;
    ASSERT_TRUE(buildFragments(record.record(), everyone, suite, 0, frames));
    const ProByteArray& bytes = frames.at(0)->bytes();
    ASSERT_TRUE(queue.sendTo(0x7FFFFFFF, sim.port(), bytes.data(), int(bytes.length())));
    ASSERT_TRUE(waitFor([&] { return queue.queuedCount() == models.size(); }))
        << queue.queuedCount() << " of " << models.size() << " answers";
    queue.drainReceiveQueue();
    queue.setManager(nullptr);
    queue.stopServer();
    sim.stop();
    EXPECT_EQ(sim.deviations(), QStringList());

    // The main program sets its version at start-up; the shipped version
    // descriptions are written for release 1.0.
    qApp->setProperty("version", QStringLiteral("V1.0.3"));
    VersionDesc versions;
    std::map<quint32, IdentityReader::Answer> byAddress;
    for (const IdentityReader::Answer& answer : reader.answers())
        byAddress.emplace(answer.address, answer);
    ASSERT_EQ(byAddress.size(), size_t(models.size()));
    for (int n = 0; n < models.size(); ++n) {
        const QString& model = models.at(n);
        SCOPED_TRACE(model.toStdString());
        const auto found = byAddress.find(loopback(kFirstModelDevice + n));
        ASSERT_NE(found, byAddress.end());
        const DevExistInfo& info = found->second.info;
        EXPECT_EQ(found->second.key, frameKey(sim.profile(n).mac));
        EXPECT_EQ(info.mac, sim.profile(n).mac);
        const QString lastByte = QStringLiteral("%1").arg(kFirstModelDevice + n, 2, 16, QLatin1Char('0'));
        EXPECT_EQ(info.ip, QStringLiteral("7F.00.00.") + lastByte.toUpper());
        // The model names the description the suite reads for the device.
        EXPECT_EQ(info.model, model);
        EXPECT_EQ(info.deviceId, QString::number(n + 1));
        EXPECT_EQ(info.ampNo, QStringLiteral("0"));
        EXPECT_TRUE(versions.isSupported(model, info.version)) << info.version.toStdString();
        // The card the device reports selects the database of its slot's
        // component; a model without a slot reports none.
        const QString slotDatabase = slotCardDatabase(model);
        if (slotDatabase.isEmpty()) {
            EXPECT_TRUE(info.cardName.isEmpty()) << info.cardName.toStdString();
        } else {
            EXPECT_EQ(info.cardSlot, 1);
            EXPECT_EQ(cardModuleOfType(info.cardName), slotDatabase) << info.cardName.toStdString();
        }
    }
}

TEST_F(SimModelTest, WhatIsNoModelOfTheFolderIsRefusedWithTheReason)
{
    // A folder of the test's own: one broken description beside a copy of a
    // shipped one.
    const QString appDir = dir.filePath(QStringLiteral("app"));
    ASSERT_TRUE(QDir().mkpath(appDir + QStringLiteral("/Devices")));
    ASSERT_TRUE(QFile::copy(deviceFilePath(QStringLiteral("GR8x")), appDir + QStringLiteral("/Devices/GR8x")));
    QFile broken(appDir + QStringLiteral("/Devices/Broken"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<Device><Dev model=\"Broken\" ver");
    broken.close();
    setAppDir(appDir);

    struct Case {
        const char* model;
        const char* reason;
    };
    static const Case cases[] = {
        {"GR9x", "no description of model \"GR9x\""},
        {"../Devices/GR8x", "\"../Devices/GR8x\" is not a model name"},
        {"", "\"\" is not a model name"},
        {"Broken", "is no device description"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        SimModel model;
        QString error;
        EXPECT_FALSE(SimModel::load(QString::fromUtf8(c.model), model, error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
    SimModel model;
    QString error;
    EXPECT_TRUE(SimModel::load(QStringLiteral("GR8x"), model, error)) << error.toStdString();

    // The files beside the descriptions are no models.
    setAppDir(shippedAppDir());
    for (const char* name : {"UIType1", "CptLock1", "GR8x_VerDesc"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SimModel::load(QString::fromUtf8(name), model, error));
        EXPECT_TRUE(error.contains(QStringLiteral("is no device description"))) << error.toStdString();
    }

    setAppDir(dir.filePath(QStringLiteral("nowhere")));
    EXPECT_FALSE(SimModel::load(QStringLiteral("GR8x"), model, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("no Devices folder at "))) << error.toStdString();
}

TEST_F(SimModelTest, TheProgramPlaysAShippedModelFromItsOwnFolder)
{
    // Without TARNEL_APPDIR the program reads the Devices folder beside it,
    // where the build wrote the shipped models.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("TARNEL_APPDIR"));
    const auto run = [&](const QStringList& arguments, QProcess& process) {
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(TARNEL_DEVSIM), arguments);
        return process.waitForStarted();
    };
    const QStringList common{QStringLiteral("--port"),     QStringLiteral("0"),       QStringLiteral("--first-address"),
                             QStringLiteral("127.0.0.90"), QStringLiteral("--count"), QStringLiteral("2")};

    // Devices of two series in one run; asked, it has found nothing wrong yet.
    QProcess playing;
    ASSERT_TRUE(run(common
                        + QStringList{QStringLiteral("--model"), QStringLiteral("GR8x"), QStringLiteral("--model"),
                                      QStringLiteral("RLQ4")},
                    playing));
    ASSERT_TRUE(playing.waitForReadyRead(10000)) << playing.readAllStandardError().toStdString();
    EXPECT_TRUE(playing.readLine().startsWith("ready "));
    playing.write("deviations\n");
    while (!playing.canReadLine())
        ASSERT_TRUE(playing.waitForReadyRead(10000));
    EXPECT_EQ(playing.readLine(), "deviations end\n");
    // Asked, a device lists the files it holds, a new one its preset scenes;
    // a device it does not play lists none.
    const auto filesOf = [&](const QByteArray& device) {
        QList<QByteArray> lines;
        playing.write("files " + device + '\n');
        for (;;) {
            while (!playing.canReadLine()) {
                if (!playing.waitForReadyRead(10000))
                    return lines << "no answer";
            }
            const QByteArray line = playing.readLine().trimmed();
            if (line == "files end")
                return lines;
            lines << line;
        }
    };
    const QList<QByteArray> held = filesOf("0");
    ASSERT_FALSE(held.isEmpty());
    QList<QByteArray> currentFiles;
    for (const QByteArray& line : held) {
        const QList<QByteArray> words = line.split(' ');
        bool sized = false;
        EXPECT_TRUE(words.size() == 3 && words.at(0) == "file" && words.at(1).toLongLong(&sized) > 0 && sized
                    && (words.at(2).startsWith("g:\\") || words.at(2).startsWith("CURRENT:\\")))
            << line.toStdString();
        if (words.size() == 3 && words.at(2).endsWith("\\CURRENT.PST"))
            currentFiles << words.at(2);
    }
    // A new device holds the current state of its scene memories 1 and 3
    // from the start, and lists every value of it.
    EXPECT_TRUE(currentFiles.contains("CURRENT:\\0100\\CURRENT.PST")) << currentFiles.join(' ').toStdString();
    EXPECT_TRUE(currentFiles.contains("CURRENT:\\0300\\CURRENT.PST")) << currentFiles.join(' ').toStdString();
    playing.write("values 0\n");
    QList<QByteArray> values;
    for (;;) {
        while (!playing.canReadLine())
            ASSERT_TRUE(playing.waitForReadyRead(10000));
        const QByteArray line = playing.readLine().trimmed();
        if (line == "values end")
            break;
        values << line;
    }
    EXPECT_GT(values.size(), 100) << "every parameter of the device's memories";
    EXPECT_TRUE(
        std::any_of(values.cbegin(), values.cend(), [](const QByteArray& v) { return v.startsWith("value 01"); }));
    EXPECT_TRUE(
        std::any_of(values.cbegin(), values.cend(), [](const QByteArray& v) { return v.startsWith("value 03"); }));
    EXPECT_EQ(filesOf("7"), QList<QByteArray>());
    // Meter lines: a thermal meter of the status memory held and freed;
    // what names no meter of the device, or leaves its range, is skipped
    // with the reason.
    playing.write("meter 0 2 1 0 50\nmeter 0 2 1 99 0\nmeter 0 2 9 0 0\nmeter 9 2 1 0 0\nmeter 0 2 1 0 500\n"
                  "meter 0 2 1 0 loud\nmeter 0 2 1 0 free\n");
    playing.closeWriteChannel();
    ASSERT_TRUE(playing.waitForFinished(10000));
    const QByteArray said = playing.readAllStandardError();
    EXPECT_EQ(playing.exitCode(), 0) << said.toStdString();
    const QByteArray skipped = "devsim: meter line skipped: ";
    QList<QByteArray> reasons;
    for (const QByteArray& line : said.split('\n')) {
        if (line.startsWith(skipped))
            reasons << line.mid(skipped.size());
    }
    EXPECT_EQ(reasons, (QList<QByteArray>{"component 1 has meters 0 to 13", "memory 2 has no meters in component 9",
                                          "no such device", "the meter's range is 0 to 100",
                                          "expected: meter <device> <memory> <component> <meter> <value>|free, "
                                          "in decimal"}));

    struct Case {
        const char* model;
        const char* appDir; // null: the program's own folder
        const char* message;
    };
    const QByteArray nowhere = dir.filePath(QStringLiteral("nowhere")).toLocal8Bit();
    const Case cases[] = {
        {"GR9x", nullptr, "devsim: no description of model \"GR9x\" in "},
        {"GR8x RLQ9", nullptr, "devsim: no description of model \"RLQ9\" in "},
        {"GR8x", nowhere.constData(), "devsim: no Devices folder at "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        if (c.appDir)
            environment.insert(QStringLiteral("TARNEL_APPDIR"), QString::fromLocal8Bit(c.appDir));
        QProcess refused;
        QStringList models;
        for (const QString& name : QString::fromUtf8(c.model).split(QLatin1Char(' ')))
            models << QStringLiteral("--model") << name;
        ASSERT_TRUE(run(common + models, refused));
        ASSERT_TRUE(refused.waitForFinished(10000));
        EXPECT_EQ(refused.exitCode(), 2);
        EXPECT_TRUE(refused.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(refused.readAllStandardError().startsWith(c.message));
    }
}

// A model's meters are those its catalogue gives its memories, numbered as
// the forms bind them: the status memory of a GR8x reports its thermal, fan,
// line voltage and level meters, which move with the device's clock; one
// held at a value reports that value.
TEST_F(SimModelTest, AModelReportsTheMetersOfItsCatalogue)
{
    // The memory engine and the databases are COM servers.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    struct Uninitialize {
        ~Uninitialize() { CoUninitialize(); }
    } uninitialize;
    SimModel model;
    QString error;
    ASSERT_TRUE(SimModel::load(QStringLiteral("GR8x"), model, error)) << qPrintable(error);
    ASSERT_TRUE(model.loadCurrentState(error)) << qPrintable(error);
    constexpr quint16 kStatusUnit = 0x0200;
    constexpr quint32 kStatusComponent = 1;
    // The amplifier memory's detected levels are no meters.
    EXPECT_EQ(model.meters().blocks(), (QList<QPair<quint16, quint32>>{{kStatusUnit, kStatusComponent}}));
    const QList<SimMeter> meters = model.meters().meters(kStatusUnit, kStatusComponent);
    struct Expected {
        SimMeterKind kind;
        quint16 channel;
        qint32 minimum;
        qint32 maximum;
    };
    // The two thermal meters, the fan speed, the line voltage, then each
    // channel's input level, gain reduction and output level, output power
    // and load impedance.
    const Expected expected[] = {
        {SimMeterKind::Thermal, 0, 0, 100},        {SimMeterKind::Thermal, 1, 0, 100},
        {SimMeterKind::Other, 0, 0, 100},          {SimMeterKind::Other, 0, 70, 270},
        {SimMeterKind::Level, 0, 0, 4095},         {SimMeterKind::Level, 1, 0, 4095},
        {SimMeterKind::GainReduction, 0, 0, 4095}, {SimMeterKind::GainReduction, 1, 0, 4095},
        {SimMeterKind::Level, 0, 0, 4095},         {SimMeterKind::Level, 1, 0, 4095},
        {SimMeterKind::Other, 0, 0, 8400},         {SimMeterKind::Other, 1, 0, 8400},
        {SimMeterKind::Other, 0, 0, 2500},         {SimMeterKind::Other, 1, 0, 2500},
    };
    ASSERT_EQ(meters.size(), qsizetype(std::size(expected)));
    for (qsizetype m = 0; m < meters.size(); ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(meters.at(m).kind, expected[m].kind);
        EXPECT_EQ(meters.at(m).channel, expected[m].channel);
        EXPECT_EQ(meters.at(m).minimum, expected[m].minimum);
        EXPECT_EQ(meters.at(m).maximum, expected[m].maximum);
    }

    DeviceSimulator sim;
    sim.addDevice(model.profile(0, 0x7F00000A));
    model.makeNew(sim, 0);
    constexpr int kInputLevel = 4;
    ASSERT_TRUE(sim.holdMeter(0, 2, kStatusComponent, kInputLevel, 1234, error)) << qPrintable(error);
    QList<QList<QPair<quint16, quint16>>> reports;
    sim.editDevice(0, [&](SimDevice& d) {
        SimRecord request;
        request.command = 0x8010;
        request.commandClass = 0x03;
        request.blocks = {{SimParam::u32(259200000), SimParam::u32(200), SimParam::u16(kStatusUnit),
                           SimParam::u32(kStatusComponent)}};
        QStringList deviations;
        d.handle(request, SimTransport::Tcp, 0, deviations);
        EXPECT_EQ(deviations, QStringList());
        for (const qint64 now : {0, 3000}) {
            const QList<SimRecord> due = d.dueMeterRecords(now);
            ASSERT_EQ(due.size(), 1);
            const QByteArray bytes = due.first().blocks.at(0).at(2).value;
            QList<QPair<quint16, quint16>> pairs;
            const auto word = [&](int at) { return quint16((quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1))); };
            ASSERT_EQ(bytes.size(), 2 + 4 * word(0));
            for (int i = 0; i < word(0); ++i)
                pairs.append({word(2 + 4 * i), word(4 + 4 * i)});
            reports << pairs;
        }
    });
    ASSERT_EQ(reports.size(), 2);
    ASSERT_EQ(reports.at(0).size(), meters.size());
    for (const auto& report : std::as_const(reports))
        EXPECT_EQ(report.at(kInputLevel), (QPair<quint16, quint16>(quint16(1234), quint16(1234))));
    EXPECT_NE(reports.at(0).at(kInputLevel + 1), reports.at(1).at(kInputLevel + 1)) << "the other levels move";
    EXPECT_NE(reports.at(0).at(0), reports.at(1).at(0)) << "and so does the heat";
    EXPECT_EQ(sim.deviations(), QStringList());
}

// A new device's setup memory holds the label and the ID it was started with
// (1, 2, ...), in its current file as in its answers to single reads: the
// synchronisation from the devices reads the whole file, and a device
// answers its own ID.
TEST_F(SimModelTest, ANewDevicesSetupMemoryHoldsItsLabelAndItsId)
{
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    struct Uninitialize {
        ~Uninitialize() { CoUninitialize(); }
    } uninitialize;
    for (const char* name : {"GR8x", "RLQ8"}) {
        SCOPED_TRACE(name);
        SimModel model;
        QString error;
        ASSERT_TRUE(SimModel::load(QString::fromLatin1(name), model, error)) << qPrintable(error);
        ASSERT_TRUE(model.loadCurrentState(error)) << qPrintable(error);
        DeviceSimulator sim;
        for (int n = 0; n < 2; ++n) {
            sim.addDevice(model.profile(n, 0x7F00000A + quint32(n)));
            model.makeNew(sim, n);
            sim.editDevice(n, [n](SimDevice& d) {
                constexpr quint16 kUnsigned16Word = 0x0102;
                const QByteArray id = QByteArray(1, '\0') + char(n + 1);
                const QByteArray label = QStringLiteral("Rack %1").arg(n + 1).toLatin1() + '\0';
                bool idHeld = false;
                bool labelHeld = false;
                const auto& values = d.parameterValues();
                for (auto it = values.cbegin(); it != values.cend(); ++it) {
                    const bool isId = it.value() == QPair<quint16, QByteArray>(kUnsigned16Word, id);
                    const bool isLabel = it.value().second == label;
                    if (!isId && !isLabel)
                        continue;
                    idHeld = idHeld || isId;
                    labelHeld = labelHeld || isLabel;
                    QMap<QByteArray, QPair<quint16, QByteArray>> inFile;
                    const quint16 unit = quint16((quint8(it.key().at(0)) << 8) | quint8(it.key().at(1)));
                    ASSERT_TRUE(simCurrentValues(d.file(simCurrentFilePath(it.key())), unit, inFile));
                    EXPECT_EQ(inFile.value(it.key()), it.value()) << "the current file holds what a read answers";
                }
                EXPECT_TRUE(idHeld);
                EXPECT_TRUE(labelHeld);
            });
        }
    }
}

// A new device holds what its components' logic makes of their defaults:
// the 8-channel unit patches channel i to source i + 1.
TEST_F(SimModelTest, ANewDeviceHoldsItsComponentsInitialValues)
{
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    struct Uninitialize {
        ~Uninitialize() { CoUninitialize(); }
    } uninitialize;
    SimModel model;
    QString error;
    ASSERT_TRUE(SimModel::load(QStringLiteral("RLQ8"), model, error)) << qPrintable(error);
    ASSERT_TRUE(model.loadCurrentState(error)) << qPrintable(error);
    DeviceSimulator sim;
    sim.addDevice(model.profile(0, 0x7F00000A));
    model.makeNew(sim, 0);
    sim.editDevice(0, [](SimDevice& d) {
        // Memory 2, component 1, "KOBLPatch" (element 3) "_SourceCh" (parameter 1).
        constexpr quint16 kUnit = 0x0200;
        QMap<QByteArray, QPair<quint16, QByteArray>> held;
        const auto key = [](quint16 patch) {
            QByteArray k;
            const auto put = [&k](quint32 value, int bytes) {
                for (int i = bytes - 1; i >= 0; --i)
                    k.append(char((value >> (8 * i)) & 0xFF));
            };
            put(kUnit, 2);
            put(1, 4);
            for (const quint32 word : {3u, quint32(patch), 0u, 1u})
                put(word, 2);
            put(0, 4);
            return k;
        };
        ASSERT_TRUE(simCurrentValues(d.file(simCurrentFilePath(key(0))), kUnit, held));
        for (quint16 patch = 0; patch < 16; ++patch) {
            const QPair<quint16, QByteArray> value = held.value(key(patch));
            ASSERT_EQ(value.second.size(), 2) << patch;
            EXPECT_EQ(quint8(value.second.at(1)), patch < 8 ? patch + 1 : 0) << patch;
        }
    });
}

// The simulator's meters are the ones the shipped forms bind: for every
// shipped model with an amplifier view, each meter control's address names a
// meter of that block in the simulator's list, of the kind the control shows.
TEST_F(SimModelTest, EveryMeterOfTheShippedAmplifierViewsIsOneTheSimulatorReports)
{
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    struct Uninitialize {
        ~Uninitialize() { CoUninitialize(); }
    } uninitialize;
    const QMap<QString, SimMeterKind> kinds = {
        {QStringLiteral("KXEWideLevelMeter"), SimMeterKind::Level},
        {QStringLiteral("KXEGainReductionMeter"), SimMeterKind::GainReduction},
        {QStringLiteral("KXEThermalMeter"), SimMeterKind::Thermal},
        {QStringLiteral("KXEFanSpeedMeter"), SimMeterKind::Other},
        {QStringLiteral("KXELineVoltMeter"), SimMeterKind::Other},
        {QStringLiteral("KXEPowerMeter"), SimMeterKind::Other},
        {QStringLiteral("KXEImpedanceMeter"), SimMeterKind::Other},
    };
    // "_<key>_-1_-1_-1_<meter>_", the first of a drawn meter's addresses.
    const QRegularExpression meterAddress(QStringLiteral("^_(\\d+)_-1_-1_-1_(\\d+)_(/|$)"));
    int checked = 0;
    for (const QString& model : shippedModels()) {
        const QString form = shippedAppDir() + QStringLiteral("/UI/Amp/") + model + QStringLiteral(".ui");
        if (!QFileInfo::exists(form))
            continue;
        SCOPED_TRACE(qPrintable(model));
        QDomDocument ui;
        QString error;
        ASSERT_TRUE(readXmlFile(form, ui, &error)) << qPrintable(error);
        // The window's address list: "<key>=<memory>/<component>" a line.
        QMap<QString, QPair<quint16, quint32>> blocks;
        for (const QString& line :
             ui.documentElement().firstChildElement(QStringLiteral("comment")).text().split(QLatin1Char('\n'))) {
            const QStringList sides = line.split(QLatin1Char('='));
            const QStringList path = sides.value(1).split(QLatin1Char('/'));
            if (sides.size() == 2 && path.size() == 2)
                blocks.insert(sides[0], {quint16(path[0].toUInt() << 8), path[1].toUInt()});
        }
        SimModel sim;
        ASSERT_TRUE(SimModel::load(model, sim, error)) << qPrintable(error);
        ASSERT_TRUE(sim.loadCurrentState(error)) << qPrintable(error);
        const QDomNodeList widgets = ui.elementsByTagName(QStringLiteral("widget"));
        for (int w = 0; w < widgets.size(); ++w) {
            const QDomElement widget = widgets.at(w).toElement();
            const auto kind = kinds.constFind(widget.attribute(QStringLiteral("class")));
            if (kind == kinds.cend())
                continue;
            QString address;
            for (QDomElement p = widget.firstChildElement(QStringLiteral("property")); !p.isNull();
                 p = p.nextSiblingElement(QStringLiteral("property"))) {
                if (p.attribute(QStringLiteral("name")) == QLatin1String("namedAddress"))
                    address = p.text().trimmed();
            }
            SCOPED_TRACE(qPrintable(widget.attribute(QStringLiteral("name")) + QLatin1Char(' ') + address));
            const QRegularExpressionMatch match = meterAddress.match(address);
            ASSERT_TRUE(match.hasMatch());
            ASSERT_TRUE(blocks.contains(match.captured(1)));
            const auto [unit, block] = blocks.value(match.captured(1));
            const QList<SimMeter> meters = sim.meters().meters(unit, block);
            const int m = match.captured(2).toInt();
            ASSERT_LT(m, meters.size()) << "memory " << (unit >> 8) << " component " << block;
            EXPECT_EQ(int(meters.at(m).kind), int(*kind)) << "the kind of meter " << m;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "the shipped amplifier views have meters";
}

// The group views bind a member's meters through its ui type's table, one
// table for every model of the type: for every shipped model, each channel's
// meter there is one the simulator reports for that model, of that element's
// kind and on that channel, whatever the model's channel count (the RLQ
// series' 4 and 8 channel models share a table). A ui type that names
// channel parameters names meters for them too.
TEST_F(SimModelTest, EveryGroupMeterOfTheShippedUiTypesIsTheChannelsMeterOfEveryModel)
{
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    struct Uninitialize {
        ~Uninitialize() { CoUninitialize(); }
    } uninitialize;
    const QString devices = shippedAppDir() + QStringLiteral("/Devices/");
    QStringList rlqChecked;
    for (const QString& model : shippedModels()) {
        SCOPED_TRACE(qPrintable(model));
        QDomDocument description;
        QString error;
        ASSERT_TRUE(readXmlFile(devices + model, description, &error)) << qPrintable(error);
        const QString uiType =
            description.documentElement().firstChildElement(QStringLiteral("Dev")).attribute(QStringLiteral("ui_type"));
        QDomDocument table;
        if (uiType.isEmpty() || !QFileInfo::exists(devices + QStringLiteral("UIType") + uiType))
            continue;
        ASSERT_TRUE(readXmlFile(devices + QStringLiteral("UIType") + uiType, table, &error)) << qPrintable(error);
        SimModel sim;
        ASSERT_TRUE(SimModel::load(model, sim, error)) << qPrintable(error);
        ASSERT_TRUE(sim.loadCurrentState(error)) << qPrintable(error);
        // The amplifier view's output level meter of each channel, by its
        // number: the level meters are all of one kind to the simulator, so
        // that the input's and the output's are told apart here.
        QMap<int, int> outputMeters;
        QDomDocument view;
        const QString form = shippedAppDir() + QStringLiteral("/UI/Amp/") + model + QStringLiteral(".ui");
        if (QFileInfo::exists(form)) {
            ASSERT_TRUE(readXmlFile(form, view, &error)) << qPrintable(error);
            const QRegularExpression strip(QStringLiteral("^ch(\\d+)_out$"));
            const QRegularExpression meterAddress(QStringLiteral("^_\\d+_-1_-1_-1_(\\d+)_"));
            const QDomNodeList widgets = view.elementsByTagName(QStringLiteral("widget"));
            for (int w = 0; w < widgets.size(); ++w) {
                const QDomElement widget = widgets.at(w).toElement();
                const QRegularExpressionMatch name = strip.match(widget.attribute(QStringLiteral("name")));
                if (!name.hasMatch())
                    continue;
                for (QDomElement p = widget.firstChildElement(QStringLiteral("property")); !p.isNull();
                     p = p.nextSiblingElement(QStringLiteral("property"))) {
                    const QRegularExpressionMatch number = meterAddress.match(p.text().trimmed());
                    if (p.attribute(QStringLiteral("name")) == QLatin1String("namedAddress") && number.hasMatch())
                        outputMeters.insert(name.captured(1).toInt(), number.captured(1).toInt());
                }
            }
        }
        bool channelParameters = false;
        int meters = 0;
        const QDomNodeList entries = table.elementsByTagName(QStringLiteral("PrmType"));
        for (int i = 0; i < entries.size(); ++i) {
            const QDomElement entry = entries.at(i).toElement();
            const QString channel = entry.attribute(QStringLiteral("ch"));
            if (channel.isEmpty())
                continue;
            // "<memory>/<component>/-1/-1/-1/<meter>" for a meter.
            const QStringList address = entry.attribute(QStringLiteral("address")).split(QLatin1Char('/'));
            if (address.value(2) != QLatin1String("-1")) {
                channelParameters = true;
                continue;
            }
            const QString id = entry.attribute(QStringLiteral("id"));
            SCOPED_TRACE(qPrintable(id + QLatin1Char(' ') + address.join(QLatin1Char('/'))));
            ASSERT_EQ(address.size(), 6);
            SimMeterKind kind = SimMeterKind::Other;
            ASSERT_TRUE(simMeterKind(id.section(QLatin1Char('/'), 0, 0), QStringLiteral("_Meter"), kind));
            const QList<SimMeter> reported =
                sim.meters().meters(quint16(address[0].toUInt() << 8), address[1].toUInt());
            const int m = address[5].toInt();
            ASSERT_LT(m, reported.size()) << "memory " << address[0].toStdString();
            EXPECT_EQ(int(reported.at(m).kind), int(kind)) << "the kind of meter " << m;
            EXPECT_EQ(int(reported.at(m).channel), channel.toInt() - 1) << "the channel of meter " << m;
            if (id.startsWith(QLatin1String("OutputLevelMeter/")) && outputMeters.contains(channel.toInt()))
                EXPECT_EQ(m, outputMeters.value(channel.toInt())) << "the amplifier view's output meter";
            ++meters;
        }
        if (channelParameters)
            EXPECT_GT(meters, 0) << "ui type " << uiType.toStdString() << " names no meter";
        if (model == QLatin1String("RLQ4") || model == QLatin1String("RLQ8"))
            rlqChecked << QStringLiteral("%1:%2").arg(model).arg(meters);
    }
    EXPECT_EQ(rlqChecked, (QStringList{QStringLiteral("RLQ4:4"), QStringLiteral("RLQ8:4")}))
        << "each RLQ model's four named channels";
}

// Started by hand in a build, the program asks the databases that build
// registered, whatever the user's own registry holds; given a registry
// without them, it refuses to start and names the memory it could not build.
TEST_F(SimModelTest, TheProgramFindsTheDatabasesOfItsBuild)
{
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QString bare = dir.filePath(QStringLiteral("bare-registry.json"));
    struct Case {
        const char* name;
        bool ownRegistry;
        int exitCode;
        QByteArray start;
    };
    const Case cases[] = {
        {"the build's registry", false, 0, "ready "},
        {"a registry without the databases", true, 2, "devsim: the component databases give no values for memory "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("TARNEL_APPDIR"));
        environment.remove(QStringLiteral("TARNEL_REGISTRY"));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
        if (c.ownRegistry)
            environment.insert(QStringLiteral("TARNEL_REGISTRY"), bare);
        QProcess playing;
        playing.setProcessEnvironment(environment);
        playing.start(QString::fromUtf8(TARNEL_DEVSIM),
                      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--first-address"),
                       QStringLiteral("127.0.0.95"), QStringLiteral("--model"), QStringLiteral("GR8x")});
        ASSERT_TRUE(playing.waitForStarted());
        playing.closeWriteChannel();
        ASSERT_TRUE(playing.waitForFinished(10000));
        EXPECT_EQ(playing.exitCode(), c.exitCode);
        const QByteArray said = c.exitCode == 0 ? playing.readAllStandardOutput() : playing.readAllStandardError();
        EXPECT_TRUE(said.startsWith(c.start)) << said.toStdString();
    }
}

} // namespace
