// The device manager without a connection: what it announces as units go,
// and dispatch without a sequencer.

#include "DeviceManager.h"
#include "FakeDocument.h"
#include "TranslatorGuids.h"

#include <DSDReceiveMsg.h>
#include <ProtocolTestUtil.h>

TEST(DeviceManager, AnnouncesTheUnitsItRemoves)
{
    AttachedDocument attached;
    QString guid;
    {
        DeviceManager manager(nullptr, QStringLiteral("021122334455"), 0x7F000002);
        guid = manager.guidString();
        EXPECT_EQ(guid.size(), 38);
        const QString ampA = QStringLiteral("{A0000000-0000-0000-0000-000000000000}");
        const QString ampB = QStringLiteral("{B0000000-0000-0000-0000-000000000000}");
        manager.registerUnit(0, DeviceManager::kMainUnitKey, DevExistInfo());
        manager.registerUnit(2, ampB, DevExistInfo());
        manager.registerUnit(3, ampA, DevExistInfo());
        manager.reassignUnit(3, QStringLiteral("{C0000000-0000-0000-0000-000000000000}"));
        EXPECT_TRUE(attached.doc.notes.isEmpty());

        manager.removeUnit(2);
        manager.removeUnit(2);
        manager.removeUnit(9);
        ASSERT_EQ(attached.doc.notes.size(), 1);
        EXPECT_EQ(attached.doc.notes.at(0).path, guid + QLatin1Char('/') + ampB);
        attached.doc.notes.clear();

        // No sequencer yet: dispatch refuses and the data goes all the same.
        EXPECT_FALSE(manager.dispatch(0, 22, std::make_unique<DSDReceiveMsg>(), GUID{}));
        EXPECT_FALSE(manager.isConnected());
        quint32 address = 0;
        EXPECT_FALSE(manager.deviceAddress(address));
    }
    // Going, it announces every unit gone, in the order of the unit keys.
    QStringList gone;
    for (const FakeDocument::Note& n : attached.doc.notesOf(TransGuid::DeviceStatus)) {
        EXPECT_EQ(n.value, 0u);
        EXPECT_EQ(n.path.section(QLatin1Char('/'), 0, 0), guid);
        gone.append(n.path.section(QLatin1Char('/'), 1));
    }
    EXPECT_EQ(gone, (QStringList{"{00000000-0000-0000-0000-000000000000}", "{C0000000-0000-0000-0000-000000000000}"}));
}
