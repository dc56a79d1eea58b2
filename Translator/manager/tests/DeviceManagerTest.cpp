// The device manager on its own: the identify parser, units and their
// protocol addresses, status announcements, dispatch without a sequencer.

#include "DeviceManager.h"
#include "DocumentAccess.h"
#include "FakeDocument.h"
#include "TranslatorGuids.h"

#include <DSDReceiveMsg.h>
#include <ProtocolTestUtil.h>

namespace {

ParameterDatas texts(std::initializer_list<const char *> items)
{
    ParameterDatas list;
    for (const char *item : items) {
        auto p = std::make_unique<ParameterData>();
        p->setString(QString::fromLatin1(item));
        list.append(std::move(p));
    }
    return list;
}

// A document attached for the test's length.
class AttachedDocument
{
public:
    AttachedDocument() { attachDocument(static_cast<IKXEventList *>(&doc)); }
    ~AttachedDocument() { releaseDocument(); }
    Q_DISABLE_COPY_MOVE(AttachedDocument)

    FakeDocument doc;
};

} // namespace

TEST(DeviceManager, IdentifyParserReadsEveryItem)
{
    DevExistInfo info;
    ParameterDatas items = texts({"MAC=02:5A:00:00:00:01", "IP=C0.A8.00.0A", "DNAME=HY-400", "DLABEL=Left",
                                  "DEVID=12", "SERNO=S1", "PVER=1.00", "BVER=2.00", "AMPNO=3", "AMPNAME=HY",
                                  "AMPLABEL=Amp", "RACKGRP=R", "CNAME07=NZ-DA4", "DIPSW=5", "ROTSW=9",
                                  "NOEQUALS", "UNKNOWN=x"});
    // Only byte blocks count.
    items.append(std::make_unique<ParameterData>());
    items.at(items.count() - 1)->setUInt32(7);
    DeviceManager::parseIdentify(items, info);
    EXPECT_EQ(info.mac, QStringLiteral("02:5A:00:00:00:01"));
    EXPECT_EQ(info.ip, QStringLiteral("C0.A8.00.0A"));
    EXPECT_EQ(info.model, QStringLiteral("HY-400"));
    EXPECT_EQ(info.label, QStringLiteral("Left"));
    EXPECT_EQ(info.deviceId, QStringLiteral("12"));
    EXPECT_EQ(info.serial, QStringLiteral("S1"));
    EXPECT_EQ(info.version, QStringLiteral("2.00"));  // the later of PVER and BVER
    EXPECT_EQ(info.ampNo, QStringLiteral("3"));
    EXPECT_EQ(info.ampName, QStringLiteral("HY"));
    EXPECT_EQ(info.ampLabel, QStringLiteral("Amp"));
    EXPECT_EQ(info.rackGroup, QStringLiteral("R"));
    EXPECT_EQ(info.cardName, QStringLiteral("NZ-DA4"));
    EXPECT_EQ(info.cardSlot, 7);
    EXPECT_EQ(info.dipSwitch, QStringLiteral("5"));
    EXPECT_EQ(info.rotarySwitch, QStringLiteral("9"));
}

TEST(DeviceManager, ModelNamesAndCardSlotsAreCleaned)
{
    const struct
    {
        const char *item;
        QString model;
        quint16 slot;
    } cases[] = {
        {"DNAME=ZUK-(FJ-12)", QStringLiteral("FJ-12"), 0},
        {"DNAME=ZUK-(FJ-12)ZUK-(X)", QStringLiteral("FJ-12X"), 0},
        {"DNAME=DW(2)", QStringLiteral("DW(2)"), 0},
        {"CNAME1=NZ", QString(), 0},
        {"CNAME12=NZ", QString(), 12},
        {"CNAMEAB=NZ", QString(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        DevExistInfo info;
        DeviceManager::parseIdentify(texts({c.item}), info);
        EXPECT_EQ(info.model, c.model);
        EXPECT_EQ(info.cardSlot, c.slot);
    }
}

TEST(DeviceManager, UnitsAndTheirProtocolAddresses)
{
    AttachedDocument attached;
    {
        DeviceManager manager(nullptr, QStringLiteral("021122334455"), 0x7F000002);
        EXPECT_EQ(manager.guidString().size(), 38);
        DevExistInfo info;
        info.serial = QStringLiteral("S9");
        const QString ampA = QStringLiteral("{A0000000-0000-0000-0000-000000000000}");
        const QString ampB = QStringLiteral("{B0000000-0000-0000-0000-000000000000}");
        manager.registerUnit(0, DeviceManager::kMainUnitKey, info);
        manager.registerUnit(4, ampB, info);
        manager.registerUnit(2, ampB, info);
        manager.registerUnit(3, ampA, info);

        EXPECT_EQ(manager.indexOfKey(ampB), 2);  // the lower of two indexes
        EXPECT_EQ(manager.indexOfKey(QStringLiteral("{x}")), -1);
        EXPECT_EQ(manager.keyOfIndex(3), ampA);
        EXPECT_EQ(manager.keyOfIndex(9), QString());
        EXPECT_EQ(manager.deviceOfIndex(9), nullptr);
        EXPECT_EQ(manager.unitAddress(ampA, QStringLiteral("2")), 0x0203);
        EXPECT_EQ(manager.unitAddress(QStringLiteral("{x}"), QStringLiteral("1")), 0x01FF);
        EXPECT_EQ(manager.unitAddress(ampA, QStringLiteral("two")), 0xFFFF);
        QString key;
        QString number;
        manager.splitUnitAddress(0x0503, key, number);
        EXPECT_EQ(key, ampA);
        EXPECT_EQ(number, QStringLiteral("5"));
        QString serial;
        EXPECT_TRUE(manager.serialNumber(serial));
        EXPECT_EQ(serial, QStringLiteral("S9"));

        manager.reassignUnit(3, QStringLiteral("{C0000000-0000-0000-0000-000000000000}"));
        EXPECT_EQ(manager.deviceOfKey(ampA), nullptr);
        EXPECT_NE(manager.deviceOfIndex(3), nullptr);
        EXPECT_TRUE(attached.doc.notes.isEmpty());

        // No sequencer yet: dispatch refuses and the data goes all the same.
        EXPECT_FALSE(manager.dispatch(0, 22, std::make_unique<DSDReceiveMsg>(), GUID{}));
        EXPECT_FALSE(manager.isConnected());
        quint32 address = 0;
        EXPECT_FALSE(manager.deviceAddress(address));
    }
    // Going, it announces every unit gone, in the order of the unit keys.
    QStringList gone;
    for (const FakeDocument::Note &n : attached.doc.notesOf(TransGuid::DeviceStatus)) {
        EXPECT_EQ(n.value, 0u);
        gone.append(n.path.section(QLatin1Char('/'), 1));
    }
    EXPECT_EQ(gone, (QStringList{"{00000000-0000-0000-0000-000000000000}", "{B0000000-0000-0000-0000-000000000000}",
                                 "{C0000000-0000-0000-0000-000000000000}"}));
}
