// The label and ID write against a simulated device: what it writes, how a
// refused write is read back into the identity and the document, and how a
// write refused twice puts the old identity back.

#include "SetupFixture.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DevSeqSetDevAmp.h>

namespace devamp {

using namespace setup;

const QString kAmpKey = QStringLiteral("{3F6A0C1E-5B2D-4E8F-9A7C-1D2E3F4A5B6C}");
constexpr quint16 kAmpUnit = 0x0201; // memory 2 of unit index 1

const QByteArray kIdAddress = simParameterAddress(kMainUnit, 10, 1, 0, 0, 1, 0);
const QByteArray kLabelAddress = simParameterAddress(kMainUnit, 10, 1, 0, 0, 2, 0);
const QByteArray kAmpLabelAddress = simParameterAddress(kAmpUnit, 20, 1, 0, 0, 1, 0);

class SetDevAmpTest : public SetupFixture {
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        use<DevSeqSetDevAmp>(51);
        setStatus(3);
        DevExistInfo amp;
        amp.ampNo = QStringLiteral("1");
        amp.ampName = kModel;
        amp.ampLabel = QStringLiteral("Old");
        device->registerUnit(1, kAmpKey, amp);
        doc.statuses.insert(ampPath(), 3);
        doc.amps.insert(ampPath(), FakeDocument::Amp{1, QStringLiteral("New"), kModel});
        ASSERT_FALSE(doc.devices.isEmpty());
    }

    [[nodiscard]] QString ampPath() const { return device->guidString() + QLatin1Char('/') + kAmpKey; }
    [[nodiscard]] DevExistInfo& main() const { return *device->deviceOfKey(DeviceManager::kMainUnitKey); }
    [[nodiscard]] DevExistInfo& amp() const { return *device->deviceOfKey(kAmpKey); }

    // As the manager does on a changed device record: the identity takes the
    // new values, the request carries the old ones; the document holds the
    // user's values.
    void changeDevice(const QString& id, const QString& label)
    {
        auto data = std::make_unique<DSDSetDevAmp>();
        data->previous = main();
        data->requestGuid = guidToString(CommandGuid::DeviceChanged);
        data->unitPath = unitPath();
        main().deviceId = id;
        main().label = label;
        doc.devices[0].no = id.toUShort();
        doc.devices[0].label = label;
        doc.notes.clear();
        request(51, std::move(data));
        ASSERT_TRUE(settle());
    }

    void changeAmp(const QString& label)
    {
        auto data = std::make_unique<DSDSetDevAmp>();
        data->previous = amp();
        data->requestGuid = guidToString(CommandGuid::AmpChanged);
        data->unitPath = ampPath();
        amp().ampLabel = label;
        doc.amps[ampPath()].label = label;
        doc.notes.clear();
        request(51, std::move(data));
        ASSERT_TRUE(settle());
    }

    [[nodiscard]] QList<QStringList> writes() const
    {
        QList<QStringList> out;
        for (const SimBlock& b : blocksOf(0x01, 0x00, 0x8000))
            out << wireOf(b).mid(7);
        return out;
    }

    void holds(const QByteArray& address, quint16 word, const QByteArray& value)
    {
        sim.editDevice(0, [&](SimDevice& d) { d.setParameterValue(address, word, value); });
    }
};

// Both changed and taken: ID first, label after it, one result.
TEST_F(SetDevAmpTest, IdAndLabelAreWrittenInOrder)
{
    changeDevice(QStringLiteral("7"), QStringLiteral("Stage"));
    EXPECT_EQ(writes(),
              (QList<QStringList>{{"02:0102", "80:0007"}, {"02:0301", "80:" + QByteArray("Stage\0", 6).toHex()}}));
    EXPECT_EQ(wireOf(blocksOf(0x01, 0x00, 0x8000).value(0)).mid(0, 7),
              addressWire(kMainUnit, 10, 1, 1, 0, 0x0102).mid(0, 7));
    ASSERT_EQ(results().size(), 1);
    EXPECT_EQ(results().at(0).result, 0u);
    EXPECT_EQ(results().at(0).guid, CommandGuid::DeviceChanged);
    EXPECT_EQ(results().at(0).path, unitPath());
    EXPECT_EQ(blocksOf(0x01, 0x00, 0x8010).size(), 0);
}

// What goes out for an ID that is no number and for an empty label.
TEST_F(SetDevAmpTest, OddValuesAreWrittenAsTheDeviceTakesThem)
{
    changeDevice(QStringLiteral("abc"), QStringLiteral(""));
    EXPECT_EQ(writes(), (QList<QStringList>{{"02:0102", "80:0000"}, {"02:0301", "80:00"}}));
}

// A refused ID is read back: the device's own ID goes into the identity and
// the document's record, then the label is written and decides the result.
// Refused twice, the old ID is put back into both.
TEST_F(SetDevAmpTest, RefusedIdIsReadBackOrRestored)
{
    const struct {
        const char* name;
        bool readRefused;
        QString label;
        quint16 documentId;
        QString storedId;
        std::vector<quint32> results;
    } cases[] = {
        {"read back, label follows", false, QStringLiteral("Stage"), 5, QStringLiteral("5"), {0}},
        {"read back alone", false, QStringLiteral("Rack 1"), 5, QStringLiteral("5"), {0}},
        {"refused twice", true, QStringLiteral("Rack 1"), 1, QStringLiteral("1"), {0x80000000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main().deviceId = QStringLiteral("1");
        main().label = QStringLiteral("Rack 1");
        holds(kIdAddress, 0x0102, QByteArray("\x00\x05", 2));
        refuse(kIdAddress, true, c.readRefused);
        changeDevice(QStringLiteral("7"), c.label);
        EXPECT_EQ(doc.devices[0].no, c.documentId);
        EXPECT_EQ(main().deviceId, c.storedId);
        EXPECT_EQ(resultCodes(), c.results);
        EXPECT_EQ(doc.devices[0].label, c.label);
    }
}

// A refused label is read back into the identity and the document; refused
// twice, the old label is put back.
TEST_F(SetDevAmpTest, RefusedLabelIsReadBackOrRestored)
{
    holds(kLabelAddress, 0x0301, QByteArray("Dev\0", 4));
    refuse(kLabelAddress, true, false);
    changeDevice(QStringLiteral("1"), QStringLiteral("Stage"));
    EXPECT_EQ(resultCodes(), std::vector<quint32>{0});
    EXPECT_EQ(main().label, QStringLiteral("Dev"));
    EXPECT_EQ(doc.devices[0].label, QStringLiteral("Dev"));

    refuse(kLabelAddress, true, true);
    changeDevice(QStringLiteral("1"), QStringLiteral("Hall"));
    EXPECT_EQ(resultCodes(), std::vector<quint32>{0x80000000});
    EXPECT_EQ(main().label, QStringLiteral("Dev"));
    EXPECT_EQ(doc.devices[0].label, QStringLiteral("Dev"));
}

TEST_F(SetDevAmpTest, AmplifierLabelIsWrittenReadBackOrRestored)
{
    changeAmp(QStringLiteral("New"));
    EXPECT_EQ(wireOf(blocksOf(0x01, 0x00, 0x8000).last()), QStringList(addressWire(kAmpUnit, 20, 1, 1, 0, 0x0301))
                                                               << "80:" + QByteArray("New\0", 4).toHex());
    EXPECT_EQ(resultCodes(), std::vector<quint32>{0});
    EXPECT_EQ(results().at(0).guid, CommandGuid::AmpChanged);
    EXPECT_EQ(results().at(0).path, ampPath());

    holds(kAmpLabelAddress, 0x0301, QByteArray("Dev\0", 4));
    refuse(kAmpLabelAddress, true, false);
    changeAmp(QStringLiteral("Mine"));
    EXPECT_EQ(resultCodes(), std::vector<quint32>{0});
    EXPECT_EQ(amp().ampLabel, QStringLiteral("Dev"));
    EXPECT_EQ(doc.amps.value(ampPath()).label, QStringLiteral("Dev"));

    refuse(kAmpLabelAddress, true, true);
    changeAmp(QStringLiteral("Other"));
    EXPECT_EQ(resultCodes(), std::vector<quint32>{0x80000000});
    EXPECT_EQ(amp().ampLabel, QStringLiteral("Dev"));
    EXPECT_EQ(doc.amps.value(ampPath()).label, QStringLiteral("Dev"));
}

// Nothing is written to an offline device or for an unchanged record; a
// description that does not give the parameter fails the step instead of
// writing to address 0/0/0/0/0/0.
TEST_F(SetDevAmpTest, WritesThatDoNotHappen)
{
    setStatus(1);
    changeDevice(QStringLiteral("7"), QStringLiteral("Stage"));
    EXPECT_TRUE(results().isEmpty());
    setStatus(3);
    changeDevice(QStringLiteral("7"), QStringLiteral("Stage"));
    const int sent = writes().size();
    changeDevice(QStringLiteral("7"), QStringLiteral("Stage"));
    EXPECT_TRUE(results().isEmpty());
    EXPECT_EQ(writes().size(), sent);

    int id = 8;
    for (const QString& description :
         {QStringLiteral("<Desc/>"),
          QStringLiteral("<Desc><Prm id=\"devSetupLabel\" mem=\"1\" address=\"1/1/0/0/2/0\"/></Desc>")}) {
        SCOPED_TRACE(description.toStdString());
        writeDescription(description);
        changeDevice(QString::number(++id), QStringLiteral("Stage"));
        EXPECT_EQ(resultCodes(), std::vector<quint32>{0x80000000});
        EXPECT_EQ(writes().size(), sent);
    }
}

} // namespace devamp
