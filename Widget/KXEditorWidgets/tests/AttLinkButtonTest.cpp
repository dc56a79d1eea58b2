// The multi-address buttons from forms, through the attenuation link button
// (the multi-address base has no key): the per-address binding, validity,
// visibility and the update bracket, then the link button's clicks, menu
// and repaints against the stand-in host.

#include "AttLinkButton.h"
#include "ButtonFixtures.h"

namespace {

// The position in the bound list decides the part an address plays: the link switch is first, then
// attenuator A, then B.
const QString kLinkSwitch = "_0_5_0_0_1_";
const QString kAttA = "_0_5_0_0_2_";
const QString kAttB = "_0_5_0_0_3_";

// The address goes into the form's XML unescaped, which works because these addresses hold only
// digits, underscores and slashes.
QByteArray linkBoundTo(const QString& address)
{
    return "<property name=\"namedAddress\"><string>" + address.toUtf8() + "</string></property>";
}

// Built from the constants above at start-up. Within one source file they are initialised in order
// of definition, so this line must stay below them.
const QByteArray kLinkThree = linkBoundTo(kLinkSwitch + "/" + kAttA + "/" + kAttB);

// The host's descriptions, one address at a time, each a value in 0..max.
void describeEach(KXEBaseButton* b, const QList<QStringList>& infos)
{
    // The index tells the button which address a description belongs to. The trailing "0" marks it
    // as part of a full set; "1" marks a single update.
    for (int i = 0; i < infos.size(); ++i)
        b->setProperty("prmInfoList", indexedInfo(i, infos.at(i), "0"));
}

// Link, A and B at their values, over 0..1 for the link and 0..20 for the
// attenuators.
void describeLink(KXEBaseButton* b, int link, int a, int c)
{
    describeEach(b, {intInfo(0, 1, link), intInfo(0, 20, a), intInfo(0, 20, c)});
}

struct LinkSent {
    QString address;
    int value;
    // QList compares element by element with this operator, which lets a whole sequence of sent
    // values be checked at once, order included.
    bool operator==(const LinkSent& o) const { return address == o.address && value == o.value; }
};

QList<LinkSent> linkSent(const WidgetHost& host)
{
    QList<LinkSent> out;
    // Keeps the order of the reports, as the tests depend on alignment being sent before the link.
    // Only the 32-bit integer member of the value is read, so this suits integer parameters alone.
    for (const WidgetHost::Report& r : host.reports)
        out.append({r.address, int(r.value.value.i32)});
    return out;
}

} // namespace

TEST(MultiAddrButton, EachAddressHasItsControlInOrderAndALaterAddressReplacesThem)
{
    ButtonForm form(oneButton("KXEAttLinkButton", QSize(40, 16), kLinkThree));
    auto* b = form.button<KXEAttLinkButton>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->namedAddress(), kLinkSwitch + "/" + kAttA + "/" + kAttB);
    EXPECT_EQ(b->multiControl().addressList(), (QStringList{kLinkSwitch, kAttA, kAttB}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b->addressControl(i)->namedAddress(), b->multiControl().addressList().at(i));
    EXPECT_TRUE(b->property("prmInfoList").toStringList().isEmpty());

    // Two of three addresses are described. The button becomes valid only with the third.
    describeEach(b, {intInfo(0, 1, 0), intInfo(0, 20, 3)});
    EXPECT_FALSE(b->isValid()) << "B has no description yet";
    b->setProperty("prmInfoList", indexedInfo(2, intInfo(0, 20, 4), "0"));
    EXPECT_TRUE(b->isValid());
    EXPECT_TRUE(b->isInitialised());
    // A full set again without the single-update mark asks for every
    // address anew.
    b->setProperty("prmInfoList", indexedInfo(0, intInfo(0, 1, 0), "0"));
    EXPECT_FALSE(b->isValid());
    // Index 0 with mark "0" has started a new round. This single update for A does not end it, as
    // B has not been described again.
    b->setProperty("prmInfoList", indexedInfo(1, intInfo(0, 20, 5), "1"));
    EXPECT_FALSE(b->isValid());

    b->setNamedAddress(kAttA);
    EXPECT_EQ(b->multiControl().count(), 1);
    EXPECT_EQ(b->addressControl(0)->namedAddress(), kAttA);
    // The new address replaces all three controls, and an index past the end gives null.
    EXPECT_EQ(b->addressControl(1), nullptr);
}

TEST(MultiAddrButton, UnknownAddressesAndBadIndexesChangeNothing)
{
    ButtonForm form(oneButton("KXEAttLinkButton", QSize(40, 16), kLinkThree));
    auto* b = form.button<KXEAttLinkButton>();
    ASSERT_NE(b, nullptr);
    describeLink(b, 0, 3, 4);
    ASSERT_TRUE(b->isValid());
    // One past the last index, a negative one and two that are not numbers. QString::toInt returns
    // 0 for the last two, which is the link switch's index, so a failed conversion taken at face
    // value would overwrite the switch.
    for (const char* index : {"3", "-1", "x", ""}) {
        SCOPED_TRACE(index);
        QStringList list = indexedInfo(0, intInfo(0, 1, 1), "0");
        // Everything but the index is a good description with the value 1, so a switch still at 0
        // shows that the whole list was dropped.
        list[0] = QLatin1String(index);
        b->setProperty("prmInfoList", list);
        EXPECT_TRUE(b->isValid());
        EXPECT_EQ(b->addressControl(0)->value(), 0);
    }
    b->setValueStr(valueStr("_0_5_0_0_9_", "1", "1"));
    // Two known addresses joined by a slash are not an address of their own; neither the switch
    // nor A changes.
    b->setValueStr(valueStr(kLinkSwitch + "/" + kAttA, "1", "1"));
    EXPECT_EQ(b->addressControl(0)->value(), 0);
    EXPECT_EQ(b->addressControl(1)->value(), 3);
    b->setValueStr(valueStr(kAttB, "7", "7"));
    EXPECT_EQ(b->addressControl(2)->value(), 7) << "a known address takes its value";
}

// The first address's disabled flag and the role's access over all
// addresses decide; edit mode enables whatever disabled.
TEST(MultiAddrButton, StateFollowsEveryAddress)
{
    // One address hidden for the role hides the whole button, and one read-only address disables
    // it. The plain disabled flag counts for the first address only. Edit mode lifts both kinds of
    // disabling but never the hiding.
    const struct {
        const char* name;
        unsigned firstFlags;
        unsigned secondFlags;
        unsigned thirdExFlags;
        bool editMode;
        bool enabled;
        bool shown;
    } cases[] = {
        {"all usable", 0, 0, 0, false, true, true},
        {"third hidden for the role", 0, 0, kRole1Hidden, false, true, false},
        {"third read only for the role", 0, 0, kRole1ReadOnly, false, false, true},
        {"first not available", KXPrmFlag::Disabled, 0, 0, false, false, true},
        {"only the second not available", 0, KXPrmFlag::Disabled, 0, false, true, true},
        {"edit mode", KXPrmFlag::Disabled, 0, kRole1ReadOnly, true, true, true},
        {"edit mode keeps hidden", 0, 0, kRole1Hidden, true, true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ButtonForm form(oneButton("KXEAttLinkButton", QSize(40, 16), kLinkThree));
        auto* b = form.button<KXEAttLinkButton>();
        ASSERT_NE(b, nullptr);
        form.host.editMode = k.editMode;
        // The role is set before the descriptions arrive, since the extended flags in the table
        // apply to role 1.
        emit form.host.setCurrentRoleID(1);
        describeEach(b, {intInfo(0, 1, 0, QString(), k.firstFlags), intInfo(0, 20, 0, QString(), k.secondFlags),
                         intInfo(0, 20, 0, QString(), 0, k.thirdExFlags)});
        emit form.host.updateParam(1);
        EXPECT_EQ(b->isEnabled(), k.enabled);
        EXPECT_EQ(b->isVisible(), k.shown);
        // Puts the role back to 0, so the next case starts from the same state.
        emit form.host.setCurrentRoleID(0);
    }
}

TEST(MultiAddrButton, UpdateBracketRepaintsOnceAfterTheBatch)
{
    ButtonForm form(oneButton("KXEAttLinkButton", QSize(40, 16), kLinkThree));
    auto* b = form.button<KXEAttLinkButton>();
    ASSERT_NE(b, nullptr);
    describeLink(b, 0, 3, 4);
    PaintCounter counter(b);
    emit form.host.updateParam(0);
    // Starting from 0, each value differs from the one before, so each would cause a repaint of
    // its own outside the bracket.
    for (const char* v : {"1", "0", "1"}) {
        b->setValueStr(valueStr(kLinkSwitch, v, v));
        EXPECT_EQ(counter.paints(), 0);
    }
    emit form.host.updateParam(1);
    EXPECT_EQ(counter.paints(), 1);
    // Only 0 and 1 open and close the bracket; another number does nothing.
    emit form.host.updateParam(7);
    EXPECT_EQ(counter.paints(), 1);
    EXPECT_EQ(bodyColour(b), QColor(0x66, 0xCC, 0x99).rgb()) << "lit by the batch's last value";
}

// A dark button's menu aligns first and links second; a lit button unlinks
// at once; leaving the menu sends nothing.
TEST(AttLinkButton, ClicksAlignThenLinkOrUnlink)
{
    // With A at 12 and B at 5, "Align to A" first sends 12 to B and then switches the link on, so
    // the two are equal when the link starts. "Align to B" sends 5 to A. The relative link leaves
    // the difference and sends the switch alone.
    const struct {
        const char* name;
        int link;
        const char* choice;
        QList<LinkSent> expected;
    } cases[] = {
        {"align to A", 0, "Absolute Link (Align to A)", {{kAttB, 12}, {kLinkSwitch, 1}}},
        {"align to B", 0, "Absolute Link (Align to B)", {{kAttA, 5}, {kLinkSwitch, 1}}},
        {"relative", 0, "Relative Link", {{kLinkSwitch, 1}}},
        {"menu left", 0, nullptr, {}},
        {"lit", 1, nullptr, {{kLinkSwitch, 0}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ButtonForm form(oneButton("KXEAttLinkButton", QSize(40, 16), kLinkThree));
        auto* b = form.button<KXEAttLinkButton>();
        ASSERT_NE(b, nullptr);
        describeLink(b, k.link, 12, 5);
        EXPECT_EQ(bodyColour(b), (k.link ? QColor(0x66, 0xCC, 0x99) : QColor(0x33, 0x33, 0x33)).rgb());
        click(b);
        if (k.link) {
            EXPECT_EQ(b->linkMenu(), nullptr);
        } else {
            ASSERT_NE(b->linkMenu(), nullptr);
            EXPECT_TRUE(b->linkMenu()->isVisible());
            // The menu opens under the button's left edge, two pixels below it.
            EXPECT_EQ(b->linkMenu()->pos(), b->mapToGlobal(QPoint(0, b->height() + 2)));
            if (k.choice) {
                QAction* item = menuItem(b->linkMenu(), k.choice);
                ASSERT_NE(item, nullptr);
                item->trigger();
            }
            // Triggering an action from code does not close the menu, so it is hidden here. With
            // no choice made, this is the case of leaving the menu.
            b->linkMenu()->hide();
        }
        EXPECT_EQ(linkSent(form.host), k.expected);
        // Every report carries press state 0, so the expected list is as many zeros as there are
        // values sent.
        EXPECT_EQ(form.host.pressStates(), QList<int>(k.expected.size(), 0));
    }
}

TEST(AttLinkButton, FewerThanThreeAddressesOrAnOtherClickSendNothing)
{
    ButtonForm form(oneButton("KXEAttLinkButton", QSize(40, 16), linkBoundTo(kLinkSwitch + "/" + kAttA))
                    + formElement("KXEAttLinkButton", "unbound", QRect(0, 20, 40, 16)));
    auto* b = form.button<KXEAttLinkButton>();
    auto* unbound = form.button<KXEAttLinkButton>("unbound");
    ASSERT_TRUE(b && unbound);
    describeEach(b, {intInfo(0, 1, 0), intInfo(0, 20, 3)});
    click(b);
    ASSERT_NE(b->linkMenu(), nullptr);
    // The menu still opens with two addresses, but without B none of its entries may send
    // anything, not even the switch.
    for (QAction* item : b->linkMenu()->actions())
        item->trigger();
    b->linkMenu()->hide();
    click(b, Qt::RightButton);
    sendMouse(b, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
    // The button is 40 pixels wide, so x = 50 releases outside it and the press does not become a
    // click.
    sendMouse(b, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(50, 5));
    click(unbound);
    EXPECT_EQ(unbound->linkMenu(), nullptr);
    EXPECT_TRUE(form.host.reports.isEmpty());
}

TEST(AttLinkButton, OnlyTheLinkSwitchRepaints)
{
    ButtonForm form(oneButton("KXEAttLinkButton", QSize(40, 16), kLinkThree));
    auto* b = form.button<KXEAttLinkButton>();
    ASSERT_NE(b, nullptr);
    describeLink(b, 0, 3, 4);
    PaintCounter counter(b);
    // The colour shows only the switch, so a new value for A changes nothing visible. No update
    // bracket is open here, so the switch's own change below repaints at once.
    b->setValueStr(valueStr(kAttA, "9", "9"));
    EXPECT_EQ(counter.paints(), 0);
    b->setValueStr(valueStr(kLinkSwitch, "1", "1"));
    EXPECT_EQ(counter.paints(), 1);
}
