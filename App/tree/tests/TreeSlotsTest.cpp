// The slot state of a device: the cards in its removable slots against the
// cards the Translator reports.
#include "TreeModelTestSupport.h"

#include "GuidPath.h"
#include "KXInfo.h"
#include "SlotFunc.h"

namespace {

// The name comes first, then the text. CardComparison expects the name of the inserted card to
// equal the first string exactly, so its double space has to stay.
const QPair<QString, QString> vffCard{QStringLiteral("VORNU Card  NZ40-VFF"), QStringLiteral("NZ40-VFF")};

} // namespace

// Each side of the comparison is set separately: insertCard fills the project's slot,
// translator.cards holds what the device reports for a slot path.
class TreeSlots : public TreeModelFixture {};

TEST_F(TreeSlots, StateFollowsProjectCardsAndReportedCards)
{
    ASSERT_TRUE(attachModel());
    discard();
    // The report is in place before the device is added, so the first state the model works out
    // already sees the mismatch.
    translator.cards.insert(slotPath(deviceId(1), QStringLiteral("30/1")), vffCard);
    addDevice(deviceId(1), areaGuid(1), QStringLiteral("Rack"), TreeModels::carded);
    deliver();
    const CTreeDevice* device = model->findDevice(deviceId(1));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->iconState(), 0) << "the device reports a card the project lacks";
    QString text = QStringLiteral("untouched");
    // A failed read also empties the caller's string, which is why it starts with a text of its
    // own.
    EXPECT_FALSE(device->attribute(QStringLiteral("30/1"), text));
    EXPECT_EQ(text, QString());

    // Now slot 30/1 holds the same card on both sides, and the state turns from 0 to 1 with the
    // card's own notification.
    insertCard(deviceId(1), QStringLiteral("30"), 1);
    EXPECT_TRUE(deliver().contains(std::pair<int, bool>{1031, true}));
    EXPECT_EQ(device->iconState(), 1);
    EXPECT_TRUE(device->attribute(QStringLiteral("30/1"), text));
    EXPECT_EQ(text, QStringLiteral("NZ40-VFF"));

    // The device now reports a different card in the other slot: the next
    // status notification finds the mismatch.
    translator.cards.insert(slotPath(deviceId(1), QStringLiteral("30/2")),
                            {QStringLiteral("VORNU Card  NZ40-RU"), QStringLiteral("NZ40-RU")});
    // Changing translator.cards notifies nobody, so the state would stay at 1 without this. Slot
    // 30/1 still matches, yet one differing slot is enough for 0.
    setStatus(deviceId(1), 3);
    deliver();
    EXPECT_EQ(device->iconState(), 0);
}

TEST_F(TreeSlots, ComponentNotificationsStoreTextsUnderMemoryAndUid)
{
    ASSERT_TRUE(attachModel());
    addDevice(deviceId(1), areaGuid(1), QStringLiteral("Rack"), TreeModels::carded);
    deliver();
    const CTreeDevice* device = model->findDevice(deviceId(1));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->iconState(), 1) << "no card on either side";

    const QString path = slotPath(deviceId(1), QStringLiteral("17/5"));
    KXCptInfo cpt(5, QStringLiteral("Setup"), QStringLiteral("Setup"), QStringLiteral("SetupAmp"),
                  QStringLiteral("SETUP"), 0, 0, 0, 0, 0);
    const NotifyData set(10, path, cpt.area());
    // The events go straight to the model here, with no change to the document, so the text can
    // only come from the notification's own data.
    EXPECT_TRUE(model->dispatch(TreeEvent::ComponentSet, &set));
    QString text;
    EXPECT_TRUE(device->attribute(QStringLiteral("17/5"), text));
    // The stored text is the last of the component's four strings, "SETUP", not the name "Setup".
    EXPECT_EQ(text, QStringLiteral("SETUP"));
    const NotifyData cleared(10, path);
    EXPECT_TRUE(model->dispatch(TreeEvent::ComponentCleared, &cleared));
    EXPECT_FALSE(device->attribute(QStringLiteral("17/5"), text));
    EXPECT_TRUE(device->lastTextEmpty());
    // A text for a device the model does not hold is refused.
    EXPECT_FALSE(model->setComponentText(slotPath(deviceId(9), QStringLiteral("17/5")), QStringLiteral("X")));
}

// No model is attached: CSlotFunc reads the project's card from the document and the reported one
// from the translator at each call.
TEST_F(TreeSlots, CardComparison)
{
    addDevice(deviceId(1), areaGuid(1), QStringLiteral("Rack"), TreeModels::carded);
    insertCard(deviceId(1), QStringLiteral("30"), 1);
    const QString base = appendPath(deviceId(1), QString::fromLatin1(kxNullGuidText));
    const QString slot = QStringLiteral("30/1");
    const CSlotFunc slotFunc;

    tagKXCPT read{};
    ASSERT_TRUE(slotFunc.getComponent(list.get(), base, slot, read));
    EXPECT_EQ(wideToString(read.name), vffCard.first);
    // The caller releases a filled record, and does so before reusing it: the failing read below
    // leaves the name null, and the old pointer would be lost.
    freeCptRecord(&read);
    EXPECT_FALSE(slotFunc.getComponent(list.get(), base, QStringLiteral("30/2"), read));
    EXPECT_EQ(read.name, nullptr);

    struct Case {
        const char* what;
        bool reported;
        QString name;
        QString text;
        bool matches;
    };
    // The text decides whenever the report has one: "Renamed" with the same text matches, the same
    // name with another text does not. The name counts only when the text is empty, and then its
    // case matters.
    const Case cases[] = {
        {"nothing reported", false, {}, {}, false},
        {"same text", true, QStringLiteral("Renamed"), vffCard.second, true},
        {"other text", true, vffCard.first, QStringLiteral("NZ40-RU"), false},
        {"no text, same name", true, vffCard.first, {}, true},
        {"no text, other name", true, QStringLiteral("Other"), {}, false},
        {"name differs in case", true, vffCard.first.toLower(), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the card of the previous case would still be reported.
        translator.cards.clear();
        if (c.reported)
            translator.cards.insert(appendPath(base, slot), {c.name, c.text});
        EXPECT_EQ(slotFunc.componentMatches(list.get(), &translator, base, slot), c.matches);
    }
    // An empty slot matches only a report without a card.
    translator.cards.clear();
    EXPECT_TRUE(slotFunc.componentMatches(list.get(), &translator, base, QStringLiteral("30/2")));
    translator.cards.insert(appendPath(base, QStringLiteral("30/2")), vffCard);
    EXPECT_FALSE(slotFunc.componentMatches(list.get(), &translator, base, QStringLiteral("30/2")));
    // The card inserted above is still in translator.cards, but a null translator counts as no
    // report, so the empty slot matches.
    EXPECT_TRUE(slotFunc.componentMatches(list.get(), nullptr, base, QStringLiteral("30/2")));
}
