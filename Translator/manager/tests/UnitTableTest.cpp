// The unit table alone: the identify parser, the look-ups by key and index,
// the protocol's unit addresses, and who owns a unit as it is registered,
// rewritten, reassigned and removed.

#include "UnitTable.h"

#include <ParameterDatas.h>

#include <gtest/gtest.h>

namespace {

// Builds a parameter list holding one text block per string, in the order given. The order matters
// to the parser test, where a later item can overwrite what an earlier one set.
ParameterDatas identifyItems(std::initializer_list<const char*> items)
{
    ParameterDatas list;
    for (const char* item : items) {
        auto p = std::make_unique<ParameterData>();
        p->setString(QString::fromLatin1(item));
        list.append(std::move(p));
    }
    return list;
}

// Fills in the serial and leaves the rest at its defaults, so a test can tell by the serial alone
// which unit a look-up returned.
DevExistInfo unitWithSerial(const char* serial)
{
    DevExistInfo info;
    info.serial = QString::fromLatin1(serial);
    return info;
}

const QString kUnitA = QStringLiteral("{A0000000-0000-0000-0000-000000000000}");
const QString kUnitB = QStringLiteral("{B0000000-0000-0000-0000-000000000000}");
const QString kUnitC = QStringLiteral("{C0000000-0000-0000-0000-000000000000}");

} // namespace

TEST(UnitTable, IdentifyParserReadsEveryItem)
{
    DevExistInfo info;
    ParameterDatas items =
        identifyItems({"MAC=02:5A:00:00:00:01", "IP=C0.A8.00.0A", "DNAME=HY-400", "DLABEL=Left", "DEVID=12", "SERNO=S1",
                       "PVER=1.00", "BVER=2.00", "AMPNO=3", "AMPNAME=HY", "AMPLABEL=Amp", "RACKGRP=R", "CNAME07=NZ-DA4",
                       "DIPSW=5", "ROTSW=9", "NOEQUALS", "UNKNOWN=x"});
    // Only byte blocks count.
    items.append(std::make_unique<ParameterData>());
    // The number goes into the block just appended, the last in the list, and no expectation below
    // has a field for it.
    items.at(items.count() - 1)->setUInt32(7);
    UnitTable::parseIdentify(items, info);
    EXPECT_EQ(info.mac, QStringLiteral("02:5A:00:00:00:01"));
    // The address stays in the text form it came in: C0.A8.00.0A is not turned into 192.168.0.10.
    EXPECT_EQ(info.ip, QStringLiteral("C0.A8.00.0A"));
    EXPECT_EQ(info.model, QStringLiteral("HY-400"));
    EXPECT_EQ(info.label, QStringLiteral("Left"));
    EXPECT_EQ(info.deviceId, QStringLiteral("12"));
    EXPECT_EQ(info.serial, QStringLiteral("S1"));
    EXPECT_EQ(info.version, QStringLiteral("2.00")); // the later of PVER and BVER
    EXPECT_EQ(info.ampNo, QStringLiteral("3"));
    EXPECT_EQ(info.ampName, QStringLiteral("HY"));
    EXPECT_EQ(info.ampLabel, QStringLiteral("Amp"));
    EXPECT_EQ(info.rackGroup, QStringLiteral("R"));
    EXPECT_EQ(info.cardName, QStringLiteral("NZ-DA4"));
    // The slot comes from the digits in the item's name, the card name from the text after the
    // equals sign: CNAME07=NZ-DA4 gives slot 7.
    EXPECT_EQ(info.cardSlot, 7);
    EXPECT_EQ(info.dipSwitch, QStringLiteral("5"));
    EXPECT_EQ(info.rotarySwitch, QStringLiteral("9"));
}

TEST(UnitTable, ModelNamesAndCardSlotsAreCleaned)
{
    const struct {
        const char* item;
        // The ZUK-( ) wrapping is dropped wherever it occurs and the contents are joined, so FJ-12
        // and X become FJ-12X. Other brackets stay, as in DW(2).
        QString model;
        // A slot needs two digits: CNAME12 gives 12, while CNAME1 and CNAMEAB leave the default 0.
        quint16 slot;
    } cases[] = {
        {"DNAME=ZUK-(FJ-12)", QStringLiteral("FJ-12"), 0},
        {"DNAME=ZUK-(FJ-12)ZUK-(X)", QStringLiteral("FJ-12X"), 0},
        {"DNAME=DW(2)", QStringLiteral("DW(2)"), 0},
        {"CNAME1=NZ", QString(), 0},
        {"CNAME12=NZ", QString(), 12},
        {"CNAMEAB=NZ", QString(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        DevExistInfo info;
        UnitTable::parseIdentify(identifyItems({c.item}), info);
        EXPECT_EQ(info.model, c.model);
        EXPECT_EQ(info.cardSlot, c.slot);
    }
}

TEST(UnitTable, LookUpsByKeyAndIndex)
{
    UnitTable units;
    QString text;
    // With no main unit registered there is nothing to read, and the look-ups report that by
    // returning false.
    EXPECT_FALSE(units.serialNumber(text));
    EXPECT_FALSE(units.programVersion(text));
    EXPECT_FALSE(units.isRlq());

    // The other units carry the serials A and B, so reading back S9 further down shows that the
    // main unit answered.
    DevExistInfo main = unitWithSerial("S9");
    main.version = QStringLiteral("1.20");
    main.model = QStringLiteral("RLQ-8");
    units.registerUnit(0, UnitTable::kMainUnitKey, main);
    units.registerUnit(4, kUnitB, unitWithSerial("B"));
    // The same key now sits at indexes 4 and 2. The higher one is registered first, so finding 2
    // cannot be put down to order of registration.
    units.registerUnit(2, kUnitB, unitWithSerial("B"));
    units.registerUnit(3, kUnitA, unitWithSerial("A"));

    EXPECT_EQ(units.indexOfKey(kUnitB), 2); // the lower of two indexes
    EXPECT_EQ(units.indexOfKey(QStringLiteral("{x}")), -1);
    EXPECT_EQ(units.keyOfIndex(3), kUnitA);
    EXPECT_EQ(units.keyOfIndex(9), QString());
    EXPECT_EQ(units.unitOfIndex(9), nullptr);
    EXPECT_EQ(units.unitOfKey(QStringLiteral("{x}")), nullptr);
    ASSERT_NE(units.unitOfIndex(3), nullptr);
    EXPECT_EQ(units.unitOfIndex(3)->serial, QStringLiteral("A"));
    // The shared key is listed once although two indexes lead to it, and A comes before B although
    // B was registered first.
    EXPECT_EQ(units.unitKeys(), (QStringList{UnitTable::kMainUnitKey, kUnitA, kUnitB}));
    EXPECT_EQ(units.unitIndexes().keys(), (QList<int>{0, 2, 3, 4}));

    EXPECT_TRUE(units.serialNumber(text));
    EXPECT_EQ(text, QStringLiteral("S9"));
    EXPECT_TRUE(units.programVersion(text));
    EXPECT_EQ(text, QStringLiteral("1.20"));
    EXPECT_TRUE(units.isRlq());
}

TEST(UnitTable, UnitAddresses)
{
    UnitTable units;
    units.registerUnit(0, UnitTable::kMainUnitKey, {});
    units.registerUnit(3, kUnitA, {});
    // An index whose low byte is the unknown key's, and one past the byte.
    units.registerUnit(0xFF, kUnitB, {});
    // Cut to its low byte, 0x100 would be 0, which is the main unit's index.
    units.registerUnit(0x100, kUnitC, {});

    const struct {
        QString key;
        const char* number;
        // The number fills the high byte and the unit's index the low byte: index 3 with number 2
        // gives 0x0203. An unknown key takes 0xFF as its low byte, and 0xFFFF means there is no
        // address.
        quint16 address;
    } encoded[] = {
        {kUnitA, "2", 0x0203},
        {UnitTable::kMainUnitKey, "0", 0x0000},
        {UnitTable::kMainUnitKey, "255", 0xFF00},
        {QStringLiteral("{x}"), "1", 0x01FF},
        // Neither unit can be told from another by its address: no address.
        {kUnitB, "1", 0xFFFF},
        {kUnitC, "1", 0xFFFF},
        // A number past the high byte would name memory 0 or 1 instead.
        {kUnitA, "256", 0xFFFF},
        {kUnitA, "257", 0xFFFF},
        {kUnitA, "two", 0xFFFF},
        {kUnitA, "", 0xFFFF},
        {kUnitA, "-1", 0xFFFF},
        {QStringLiteral("{x}"), "x", 0xFFFF},
    };
    for (const auto& c : encoded) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.key, QLatin1String(c.number)).toStdString());
        EXPECT_EQ(units.unitAddress(c.key, QString::fromLatin1(c.number)), c.address);
    }

    // Splitting is not a strict inverse: 0xFFFF, which encoding uses for no address, still splits
    // into the unit at index 0xFF and 255. An index without a unit, as in 0x0107, gives an empty
    // key but keeps its number.
    const struct {
        quint16 address;
        QString key;
        const char* number;
    } split[] = {
        {0x0503, kUnitA, "5"},    {0x0000, UnitTable::kMainUnitKey, "0"},
        {0x00FF, kUnitB, "0"},    {0xFFFF, kUnitB, "255"},
        {0x0107, QString(), "1"},
    };
    for (const auto& c : split) {
        SCOPED_TRACE(c.address);
        // Both outputs start with leftover text, so a case fails if the split leaves either one
        // unwritten.
        QString key = QStringLiteral("stale");
        QString number = QStringLiteral("stale");
        units.splitUnitAddress(c.address, key, number);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(number, QString::fromLatin1(c.number));
    }
}

TEST(UnitTable, UnitsMoveAndGoWithTheirKeys)
{
    UnitTable units;
    units.registerUnit(0, UnitTable::kMainUnitKey, unitWithSerial("main"));
    units.registerUnit(3, kUnitA, unitWithSerial("A"));
    units.registerUnit(5, kUnitC, unitWithSerial("C"));
    // Kept to compare addresses later: equal pointers show that the table changed the unit in
    // place instead of making a new one.
    DevExistInfo* unitA = units.unitOfKey(kUnitA);
    ASSERT_NE(unitA, nullptr);

    // Registering a known key again rewrites the unit where it is.
    units.registerUnit(3, kUnitA, unitWithSerial("A2"));
    EXPECT_EQ(units.unitOfKey(kUnitA), unitA);
    EXPECT_EQ(unitA->serial, QStringLiteral("A2"));

    // A reassigned unit keeps its address, and the unit its new key held
    // goes.
    units.reassignUnit(3, kUnitC);
    EXPECT_EQ(units.unitOfKey(kUnitA), nullptr);
    EXPECT_EQ(units.unitOfKey(kUnitC), unitA);
    EXPECT_EQ(units.unitOfIndex(3), unitA);
    // Index 5 still names this key, so indexes 3 and 5 now lead to the same unit, and only that
    // one and the main unit remain.
    EXPECT_EQ(units.keyOfIndex(5), kUnitC);
    EXPECT_EQ(units.units().size(), 2u);
    // Index 9 holds no unit, so the call changes nothing and does not create an entry.
    units.reassignUnit(9, kUnitB);
    EXPECT_EQ(units.keyOfIndex(9), QString());

    // setUnit rewrites a known key, and a new key takes its index's place.
    EXPECT_EQ(units.setUnit(3, kUnitC, unitWithSerial("C2")), std::nullopt);
    EXPECT_EQ(unitA->serial, QStringLiteral("C2"));
    // The key pushed out of index 3 is returned, and its unit goes with it. From here the test
    // looks units up afresh and no longer reads unitA.
    EXPECT_EQ(units.setUnit(3, kUnitB, unitWithSerial("B")), std::optional<QString>(kUnitC));
    EXPECT_EQ(units.unitOfKey(kUnitC), nullptr);
    EXPECT_EQ(units.unitOfIndex(3)->serial, QStringLiteral("B"));
    // Index 7 was free, so no key is displaced and none is returned.
    EXPECT_EQ(units.setUnit(7, kUnitA, unitWithSerial("A")), std::nullopt);
    EXPECT_EQ(units.keyOfIndex(7), kUnitA);

    EXPECT_EQ(units.removeUnit(3), std::optional<QString>(kUnitB));
    // Removing from an index already emptied is harmless and returns no key.
    EXPECT_EQ(units.removeUnit(3), std::nullopt);
    EXPECT_EQ(units.unitOfKey(kUnitB), nullptr);

    // Hands back the keys of the units still held, then leaves both the units and the index map
    // empty.
    EXPECT_EQ(units.takeAll(), (QStringList{UnitTable::kMainUnitKey, kUnitA}));
    EXPECT_TRUE(units.units().empty());
    EXPECT_TRUE(units.unitIndexes().isEmpty());
}
