// The record wrappers and the label search against the document itself (its
// device collection recorded and scripted), and the description lookups on
// description files of the test's own.

#include "DocumentAccess.h"
#include "TranslatorGuids.h"

#include <CoreGuids.h>
#include <DevDesc.h>
#include <DocTestSupport.h>
#include <GuidPath.h>
#include <KXInfo.h>

#include <QDir>
#include <QFile>

#include <cstring>
#include <functional>

namespace {

void fillDevices(void* out, const QStringList& labels)
{
    auto* list = static_cast<tagKXDEVS*>(out);
    list->count = ULONG(labels.size());
    list->items = static_cast<tagKXDEV*>(CoTaskMemAlloc(sizeof(tagKXDEV) * size_t(labels.size() + 1)));
    std::memset(list->items, 0, sizeof(tagKXDEV) * size_t(labels.size() + 1));
    for (qsizetype i = 0; i < labels.size(); ++i)
        list->items[i].label = toWideString(labels.at(i));
}

// A host that offers no interface at all.
class FakeUnknown final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

} // namespace

class DocAccessTest : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        createDocument(Core::Doubled, {DocCollection::Devs});
    }

    void TearDown() override
    {
        ::releaseDocument();
        DocFixture::TearDown();
    }

    // A write transaction of another client, open while f runs.
    template <class F>
    void whileAnotherWrites(F f)
    {
        ASSERT_EQ(list->BeginUpdate(1), S_OK);
        f();
        EXPECT_EQ(list->EndUpdate(), S_OK);
    }
};

TEST_F(DocAccessTest, WrappersNeedTheDocumentAndLeaveTheirOutputAlone)
{
    KXStrInfo path(QStringLiteral("{A0000000-0000-0000-0000-000000000000}"));
    KXRecordArea out;
    std::memset(out.bytes, 0xAB, sizeof out.bytes);
    EXPECT_FALSE(eventListGet(TransGuid::DeviceStatus, path.record(), out.bytes));
    EXPECT_EQ(out.bytes[0], 0xAB);
    EXPECT_EQ(getClientServices(), nullptr);
    EXPECT_EQ(uniqueDeviceLabel(QStringLiteral("Amp")), QStringLiteral("Amp"));

    // A host without the interfaces holds nothing.
    FakeUnknown none;
    EXPECT_FALSE(attachDocument(&none));
    EXPECT_EQ(getEventList(), nullptr);
}

TEST_F(DocAccessTest, EachCallIsOneTransactionAndOnlyWritesAnnounceItsEnd)
{
    ASSERT_TRUE(attachDocument(init.get()));
    EXPECT_NE(getClientServices(), nullptr);
    Answer status;
    status.fill = [](void* out) { *static_cast<quint32*>(out) = 3; };
    script->script(QStringLiteral("Devs"), QStringLiteral("Get"), TransGuid::DeviceStatus, status);
    KXStrInfo path(QStringLiteral("{A0000000-0000-0000-0000-000000000000}"));
    KXRecordArea out{};
    ASSERT_TRUE(eventListGet(TransGuid::DeviceStatus, path.record(), out.bytes));
    EXPECT_EQ(*reinterpret_cast<quint32*>(out.bytes), 3u);
    EXPECT_FALSE(sink1.events().contains(text(DocGuid::EndOfUpdate)));

    KXDevInfo device;
    EXPECT_TRUE(eventListSet(TransGuid::Device, path.record(), device.record()));
    EXPECT_EQ(sink1.events().count(text(DocGuid::EndOfUpdate)), 1);

    // A failed operation still closes its transaction.
    script->script(QStringLiteral("Devs"), QStringLiteral("Insert"), TransGuid::Device, Answer(E_FAIL));
    EXPECT_FALSE(eventListInsert(TransGuid::Device, path.record(), device.record(), nullptr));
    EXPECT_EQ(list->BeginUpdate(0), S_OK);
    EXPECT_EQ(list->EndUpdate(), S_OK);
}

// Refused while another client writes, and the other's transaction is left
// open: its own EndUpdate still succeeds.
TEST_F(DocAccessTest, RefusedTransactionIsNeverEnded)
{
    ASSERT_TRUE(attachDocument(init.get()));
    KXStrInfo path(QStringLiteral("{A0000000-0000-0000-0000-000000000000}"));
    KXDevInfo device;
    KXRecordArea out{};
    whileAnotherWrites([&] {
        EXPECT_FALSE(eventListSet(TransGuid::Device, path.record(), device.record()));
        EXPECT_FALSE(eventListGet(TransGuid::DeviceStatus, path.record(), out.bytes));
        EXPECT_EQ(uniqueDeviceLabel(QStringLiteral("Amp")), QStringLiteral("Amp"));
    });
    EXPECT_TRUE(script->callsOf(QStringLiteral("Devs")).isEmpty());
}

TEST_F(DocAccessTest, UniqueLabelTakesTheFirstFreeNumber)
{
    ASSERT_TRUE(attachDocument(init.get()));
    const struct {
        const char* name;
        QStringList labels;
        HRESULT hr;
        QString expected;
    } cases[] = {
        {"taken twice", {"Amp", "Amp #1", "Other"}, S_OK, QStringLiteral("Amp #2")},
        {"a gap", {"Amp", "Amp #2"}, S_OK, QStringLiteral("Amp #1")},
        {"free", {"Amplifier", "Amp #1"}, S_OK, QStringLiteral("Amp")},
        {"list unreadable", {"Amp"}, E_FAIL, QStringLiteral("Amp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer devices(c.hr);
        const QStringList labels = c.labels;
        if (SUCCEEDED(c.hr))
            devices.fill = [labels](void* out) { fillDevices(out, labels); };
        script->script(QStringLiteral("Devs"), QStringLiteral("GetList"), TransGuid::Device, devices);
        EXPECT_EQ(uniqueDeviceLabel(QStringLiteral("Amp")), c.expected);
    }
}

class DeviceDescriptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("TARNEL_APPDIR", dir.path().toLocal8Bit());
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Devices"))));
    }

    void write(const QString& name, const QByteArray& xml)
    {
        QFile file(dir.filePath(QStringLiteral("Devices/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }

    QTemporaryDir dir;
};

TEST_F(DeviceDescriptionTest, ParameterPositionsAndTheirAbsence)
{
    write(QStringLiteral("plain.xml"), "<Dev evtmax='40' evtexceptionmax='4'><GPI inputs='2' outputs='3'/></Dev>");
    write(QStringLiteral("prms.xml"), "<Dev><Prm id='gain' mem='2' address='1/2' x='4' y='5' box='6' label='Gain'/>"
                                      "<Prm id='mute' mem='x'/><MasterSelects id='m1'/></Dev>");
    int memory = -1;
    QString address = QStringLiteral("untouched");
    QString label;
    DevDescPosition position;
    position.reserved0 = 77;
    EXPECT_TRUE(queryDevDesc(QStringLiteral("plain.xml"), QStringLiteral("gain"), memory, address, position, label));
    EXPECT_EQ(memory, -1);
    EXPECT_EQ(address, QStringLiteral("untouched"));
    EXPECT_FALSE(queryDevDesc(QStringLiteral("prms.xml"), QStringLiteral("pan"), memory, address, position, label));
    ASSERT_TRUE(queryDevDesc(QStringLiteral("prms.xml"), QStringLiteral("gain"), memory, address, position, label));
    EXPECT_EQ(memory, 2);
    EXPECT_EQ(address, QStringLiteral("1/2"));
    EXPECT_EQ(position.x, 4);
    EXPECT_EQ(position.y, 5);
    EXPECT_EQ(position.box, 6u);
    EXPECT_EQ(position.reserved0, 77u);
    EXPECT_EQ(label, QStringLiteral("Gain"));
    ASSERT_TRUE(queryDevDesc(QStringLiteral("prms.xml"), QStringLiteral("mute"), memory, address, position, label));
    EXPECT_EQ(memory, 0);

    int inputs = -1;
    int outputs = -1;
    EXPECT_TRUE(getDevDescGpiPorts(QStringLiteral("plain.xml"), inputs, outputs));
    EXPECT_EQ(inputs, 2);
    EXPECT_EQ(outputs, 3);
    int events = -1;
    int exceptions = -1;
    EXPECT_TRUE(readDevDescEventLimits(QStringLiteral("plain.xml"), events, exceptions));
    EXPECT_EQ(events, 40);
    EXPECT_EQ(exceptions, 4);
    QString select;
    EXPECT_TRUE(readDevDescMasterSelect(QStringLiteral("prms.xml"), select));
    EXPECT_EQ(select, QStringLiteral("m1"));
}

// The address a setting's key is made of answers as the full query does, for
// each parameter, with and without a load scope (whose list of parameters it
// looks in); a description changed or removed between two scopes answers
// afresh in the next.
TEST_F(DeviceDescriptionTest, AParametersAddressAnswersAsTheFullQuery)
{
    write(QStringLiteral("plain.xml"), "<Dev/>");
    write(QStringLiteral("prms.xml"), "<Dev><Mem id='1'><Prm id='gain' mem='2' address='1/2'/></Mem>"
                                      "<Prm id='mute' mem='x'/><Prm id='gain' mem='9' address='9/9'/></Dev>");
    const auto compare = [](const char* file, const char* parameter) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(file), QLatin1String(parameter)).toStdString());
        int memory = -1;
        QString address = QStringLiteral("untouched");
        DevDescPosition position;
        QString label;
        const bool full = queryDevDesc(QLatin1String(file), QLatin1String(parameter), memory, address, position, label);
        int shortMemory = -1;
        QString shortAddress = QStringLiteral("untouched");
        EXPECT_EQ(readDevDescPrmAddress(QLatin1String(file), QLatin1String(parameter), shortMemory, shortAddress),
                  full);
        EXPECT_EQ(shortMemory, memory);
        EXPECT_EQ(shortAddress, address);
    };
    const std::pair<const char*, const char*> cases[] = {
        {"plain.xml", "gain"}, {"prms.xml", "gain"}, {"prms.xml", "mute"}, {"prms.xml", "pan"}, {"none.xml", "gain"}};
    for (const auto& [file, parameter] : cases)
        compare(file, parameter);
    for (int round = 0; round < 2; ++round) {
        const DevDescLoadScope scope;
        for (const auto& [file, parameter] : cases)
            compare(file, parameter);
    }

    int memory = 0;
    QString address;
    {
        const DevDescLoadScope scope;
        ASSERT_TRUE(readDevDescPrmAddress(QStringLiteral("prms.xml"), QStringLiteral("gain"), memory, address));
        EXPECT_EQ(address, QStringLiteral("1/2"));
    }
    write(QStringLiteral("prms.xml"), "<Dev><Prm id='gain' mem='3' address='3/4'/></Dev>");
    {
        const DevDescLoadScope scope;
        ASSERT_TRUE(readDevDescPrmAddress(QStringLiteral("prms.xml"), QStringLiteral("gain"), memory, address));
        EXPECT_EQ(memory, 3);
        EXPECT_EQ(address, QStringLiteral("3/4"));
    }
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("Devices/prms.xml"))));
    const DevDescLoadScope scope;
    EXPECT_FALSE(readDevDescPrmAddress(QStringLiteral("prms.xml"), QStringLiteral("gain"), memory, address));
}

// A description that is missing, broken, or named outside the description
// folder is no empty one: every lookup fails, so that no caller passes its
// device over as if it had nothing to read.
TEST_F(DeviceDescriptionTest, EveryLookupFailsWithoutADescription)
{
    write(QStringLiteral("broken.xml"), "<Dev><Mem id='1'");
    write(QStringLiteral("prms.xml"), "<Dev><Mem id='1' storage='scn'/><Scns num='2'/><MasterSelects id='m1'/></Dev>");
    const std::pair<const char*, std::function<bool(const QString&)>> lookups[] = {
        {"queryDevDesc",
         [](const QString& name) {
             int memory = 0;
             QString address;
             QString label;
             DevDescPosition position;
             return queryDevDesc(name, QStringLiteral("gain"), memory, address, position, label);
         }},
        {"readDevDescPrmAddress",
         [](const QString& name) {
             int memory = 0;
             QString address;
             return readDevDescPrmAddress(name, QStringLiteral("gain"), memory, address);
         }},
        {"readDevDescMemAttrs",
         [](const QString& name) {
             MyMemToAttrs attrs;
             return readDevDescMemAttrs(name, attrs);
         }},
        {"readDevDescElmToStore",
         [](const QString& name) {
             QMap<QString, MyElmToStore*> stores;
             const bool read = readDevDescElmToStore(name, stores);
             qDeleteAll(stores);
             return read;
         }},
        {"readDevDescGpiPorts",
         [](const QString& name) {
             int inputs = 0;
             int outputs = 0;
             return readDevDescGpiPorts(name, inputs, outputs);
         }},
        {"readDevDescEventLimits",
         [](const QString& name) {
             int events = 0;
             int exceptions = 0;
             return readDevDescEventLimits(name, events, exceptions);
         }},
        {"readDevDescMasterSelect",
         [](const QString& name) {
             QString id;
             return readDevDescMasterSelect(name, id);
         }},
        {"readDevDescScnAttrs",
         [](const QString& name) {
             int count = 0;
             QString startup;
             MyScnToAttrs scenes;
             return readDevDescScnAttrs(name, count, startup, scenes);
         }},
    };
    for (const auto& [lookup, read] : lookups) {
        SCOPED_TRACE(lookup);
        for (const char* name : {"missing.xml", "broken.xml", "../Devices/prms.xml"})
            EXPECT_FALSE(read(QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(lookups[1].second(QStringLiteral("prms.xml")));
    EXPECT_TRUE(lookups[6].second(QStringLiteral("prms.xml")));
}
