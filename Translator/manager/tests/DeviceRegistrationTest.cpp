// The device's entry in the document without a connection: where an
// identified device belongs, its record written and rebound, its units'
// statuses.

#include "DeviceRegistration.h"
#include "FakeDocument.h"
#include "ManagerFixture.h"
#include "UnitTable.h"

#include <GuidPath.h>
#include <KXInfo.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

GUID registrationGuid(const char* text)
{
    GUID guid{};
    stringToGuid(QString::fromLatin1(text), guid);
    return guid;
}

DevExistInfo identifiedAs(const char* model, const char* mac, const char* number)
{
    DevExistInfo info;
    info.model = QString::fromLatin1(model);
    info.mac = QString::fromLatin1(mac);
    info.deviceId = QString::fromLatin1(number);
    return info;
}

class DeviceRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(useTestFolders(dir));
        ASSERT_TRUE(addTestModel(dir, QStringLiteral("HY-400")));
        attached.doc.areas = {kFirstArea, registrationGuid("{A2000000-0000-0000-0000-000000000000}")};
    }

    const GUID kFirstArea = registrationGuid("{A1000000-0000-0000-0000-000000000000}");
    QTemporaryDir dir;
    AttachedDocument attached;
};

} // namespace

TEST_F(DeviceRegistrationTest, PlaceOfAnIdentifiedDevice)
{
    const GUID byMac = registrationGuid("{D1000000-0000-0000-0000-000000000000}");
    const GUID byNumber = registrationGuid("{D2000000-0000-0000-0000-000000000000}");
    attached.doc.devices = {
        {kFirstArea, byMac, {}, QStringLiteral("HY-400"), QStringLiteral("02:00:00:00:00:01"), 5, {}, 0},
        {kFirstArea, byNumber, {}, QStringLiteral("HY-400"), QString(), 7, {}, 0},
        {kFirstArea,
         registrationGuid("{D3000000-0000-0000-0000-000000000000}"),
         {},
         QStringLiteral("DW-2"),
         QString(),
         9,
         {},
         0},
    };
    using Kind = DeviceRegistration::Place::Kind;
    const struct {
        const char* name;
        DevExistInfo info;
        Kind kind;
        GUID where; // the record's GUID when Known, the area when New
    } cases[] = {
        {"the address wins over the number", identifiedAs("HY-400", "02:00:00:00:00:01", "7"), Kind::Known, byMac},
        {"the number of a device without address", identifiedAs("HY-400", "02:00:00:00:00:02", "7"), Kind::Known,
         byNumber},
        {"a number another model holds", identifiedAs("HY-400", "02:00:00:00:00:02", "9"), Kind::New, GUID{}},
        {"a number a device with an address holds", identifiedAs("HY-400", "02:00:00:00:00:02", "5"), Kind::New,
         GUID{}},
        {"a free number", identifiedAs("HY-400", "02:00:00:00:00:02", "11"), Kind::New, kFirstArea},
        {"a model without description", identifiedAs("QN-1", "02:00:00:00:00:01", "5"), Kind::None, GUID{}},
        {"a model that names a path", identifiedAs("../HY-400", "02:00:00:00:00:01", "5"), Kind::None, GUID{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DeviceRegistration::Place place = DeviceRegistration::placeOf(c.info);
        EXPECT_EQ(place.kind, c.kind);
        EXPECT_EQ(place.record != nullptr, c.kind == Kind::Known);
        const GUID where = c.kind == Kind::Known && place.record ? place.record->record()->id : place.area;
        EXPECT_EQ(guidToString(where), guidToString(c.where));
    }

    // Without the lists or an area there is no place at all.
    const DevExistInfo free = identifiedAs("HY-400", "02:00:00:00:00:02", "11");
    attached.doc.listsFail = true;
    EXPECT_EQ(DeviceRegistration::placeOf(free).kind, Kind::None);
    attached.doc.listsFail = false;
    attached.doc.areas.clear();
    EXPECT_EQ(DeviceRegistration::placeOf(free).kind, Kind::None);
}

TEST_F(DeviceRegistrationTest, RecordAndStatusesLieUnderItsGuid)
{
    UnitTable units;
    DeviceRegistration registration(units);
    EXPECT_NE(registration.guidString(), QString::fromLatin1(kxNullGuidText));
    DevExistInfo info = identifiedAs("HY-400", "02:00:00:00:00:03", "12");
    info.label = QStringLiteral("Stage left");
    info.version = QStringLiteral("1.20");
    info.dipSwitch = QStringLiteral("6");
    ASSERT_TRUE(registration.insertDevice(info, kFirstArea));
    ASSERT_EQ(attached.doc.devices.size(), 1);
    const FakeDocument::Device inserted = attached.doc.devices.at(0);
    EXPECT_EQ(guidToString(inserted.id), registration.guidString());
    EXPECT_EQ(guidToString(inserted.area), guidToString(kFirstArea));
    EXPECT_EQ(inserted.label, info.label);
    EXPECT_EQ(inserted.model, info.model);
    EXPECT_EQ(inserted.mac, info.mac);
    EXPECT_EQ(inserted.no, 12);
    EXPECT_EQ(inserted.version, info.version);
    EXPECT_EQ(inserted.dip, 6u);

    // Rebinding writes the main unit's address, else the reply's, and the
    // reply's switches.
    KXDevInfo record;
    record.record()->id = inserted.id;
    info.dipSwitch = QStringLiteral("9");
    ASSERT_TRUE(registration.rebindDevice(*record.record(), info));
    EXPECT_EQ(attached.doc.devices.at(0).mac, info.mac);
    EXPECT_EQ(attached.doc.devices.at(0).dip, 9u);
    DevExistInfo main = info;
    main.mac = QStringLiteral("02:00:00:00:00:04");
    units.registerUnit(0, UnitTable::kMainUnitKey, main);
    ASSERT_TRUE(registration.rebindDevice(*record.record(), info));
    EXPECT_EQ(attached.doc.devices.at(0).mac, main.mac);
    EXPECT_EQ(attached.doc.reboundWrites, 2);
    record.record()->id = registrationGuid("{E0000000-0000-0000-0000-000000000000}");
    EXPECT_FALSE(registration.rebindDevice(*record.record(), info));

    const QString unit = QStringLiteral("{B0000000-0000-0000-0000-000000000000}");
    attached.doc.statuses.insert(appendPath(registration.guidString(), unit), 3);
    EXPECT_EQ(registration.devStatus(unit), 3u);
    EXPECT_EQ(registration.devStatus(UnitTable::kMainUnitKey), 0u);
    registration.setGuid(registrationGuid("{F0000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(registration.devStatus(unit), 0u);
    EXPECT_EQ(registration.componentPath(QStringLiteral("1/2")),
              QStringLiteral("{F0000000-0000-0000-0000-000000000000}/") + UnitTable::kMainUnitKey
                  + QStringLiteral("/1/2"));
}
