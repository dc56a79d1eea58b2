// The blink buttons from forms against the stand-in host, in simulated
// time: the shared timer is ticked by hand. Blinking in step, the timer's
// life, the drawn states, the directions and the property exchange.

#include "BlinkButton.h"
#include "ButtonFixtures.h"
#include "PropertyMapDialog.h"
#include "PropertyScript.h"

#include <QTimerEvent>

namespace {

// The two parameters of one button. namedAddress joins them with a slash, and their order there is
// the index used in prmInfoList: 0 for the switch, 1 for the state.
const QString kBlinkSwitch = "_0_1_0_0_1_";
const QString kBlinkState = "_0_1_0_0_2_";
const QByteArray kBlinkBoth =
    "<property name=\"namedAddress\"><string>" + (kBlinkSwitch + "/" + kBlinkState).toUtf8() + "</string></property>";
// Expected body colours. The off colour also serves as the dark half of a blink, so a colour alone
// does not tell Off from BlinkDark; drawnState() does.
const QColor kBlinkOff(0x33, 0x33, 0x33);
const QColor kBlinkOn(2, 150, 2);
const QColor kBlinkLit(255, 204, 51);

// One tick of the shared timer, as its 500 ms timer would give it.
void blinkTick()
{
    // The instance exists only while a blink button does. A failed assertion here leaves just this
    // helper, and the calling test goes on.
    BlinkTimer* timer = BlinkTimer::instance();
    ASSERT_NE(timer, nullptr);
    // The event carries the timer's current id, which is 0 while nothing blinks. sendEvent
    // delivers it at once, so the buttons can be checked right after the call.
    QTimerEvent e(timer->timerID());
    QCoreApplication::sendEvent(timer, &e);
}

// Online or not, then the switch over 0..1 and the state over 0..2.
void bringBlink(KXEBlinkButton* b, int online, int power, int state)
{
    // The 5/3 entry is the same in every call, so a difference between online and offline can come
    // only from the entry for 0.
    b->setOnlineList({QStringLiteral("5/3"), QStringLiteral("0/%1").arg(online)});
    b->setProperty("prmInfoList", indexedInfo(0, intInfo(0, 1, power), "0"));
    b->setProperty("prmInfoList", indexedInfo(1, intInfo(0, 2, state), "0"));
}

void setBlinkState(KXEBlinkButton* b, int state)
{
    b->setValueStr(valueStr(kBlinkState, QString::number(state), QString::number(state)));
}

} // namespace

TEST(BlinkButton, ButtonsBlinkInStepOnOneTimerThatRunsWhileOneBlinks)
{
    // Holds only if no blink button from elsewhere is still alive, since all of them share this
    // one timer.
    ASSERT_EQ(BlinkTimer::instance(), nullptr);
    {
        // The inner block destroys the form and both its buttons before the last check on the
        // instance.
        ButtonForm form(oneButton("KXEBlinkButton", QSize(40, 16), kBlinkBoth)
                        + formElement("KXEBlinkButton", "other", QRect(0, 20, 40, 16), kBlinkBoth));
        auto* a = form.button<KXEBlinkButton>();
        auto* b = form.button<KXEBlinkButton>("other");
        ASSERT_TRUE(a && b);
        BlinkTimer* timer = BlinkTimer::instance();
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->timerID(), 0) << "registered, nothing blinks yet";

        bringBlink(a, 3, 1, 1);
        // State 2 blinks just as state 1 does; what matters is being above the bottom of the
        // range.
        bringBlink(b, 3, 1, 2);
        EXPECT_NE(timer->timerID(), 0);
        EXPECT_FALSE(timer->phase());
        // The phase starts as false, so the first tick turns it true and the sequence begins lit:
        // true, false, true.
        for (const QColor& colour : {kBlinkLit, kBlinkOff, kBlinkLit}) {
            blinkTick();
            EXPECT_EQ(bodyColour(a), colour.rgb());
            EXPECT_EQ(bodyColour(b), colour.rgb());
        }
        EXPECT_EQ(a->drawnState(), KXEBlinkButton::BlinkLit);

        // The switch is still on, so dropping the state to 0 leaves the button steadily on instead
        // of off.
        setBlinkState(a, 0);
        EXPECT_EQ(a->drawnState(), KXEBlinkButton::On);
        EXPECT_NE(timer->timerID(), 0) << "the other button still blinks";
        // The three ticks above ended on a lit phase, so this one is dark and the next lit, while
        // the first button takes no part.
        blinkTick();
        EXPECT_EQ(b->drawnState(), KXEBlinkButton::BlinkDark);
        blinkTick();
        EXPECT_EQ(b->drawnState(), KXEBlinkButton::BlinkLit);
        EXPECT_EQ(a->drawnState(), KXEBlinkButton::On);

        // The last blinking button stops the timer and also resets the phase, although the buttons
        // still exist.
        setBlinkState(b, 0);
        EXPECT_EQ(timer->timerID(), 0);
        EXPECT_FALSE(timer->phase());
        setBlinkState(b, 1);
        EXPECT_NE(timer->timerID(), 0);
        EXPECT_EQ(b->drawnState(), KXEBlinkButton::BlinkDark) << "a new start begins with phase false";
        blinkTick();
        EXPECT_TRUE(timer->phase());
    }
    EXPECT_EQ(BlinkTimer::instance(), nullptr) << "gone with the last button";
}

TEST(BlinkButton, DrawnStateFollowsSwitchStateAndDevice)
{
    // The runs vary one condition at a time around the blinking row. Offline outranks the state,
    // and the switch outranks it too: with the switch off, even state 2 draws Off.
    const struct {
        const char* name;
        int online;
        int power;
        int state;
        bool blinkEnabled;
        int drawn;
        QColor body;
    } cases[] = {
        {"blinking", 3, 1, 1, true, KXEBlinkButton::BlinkLit, kBlinkLit},
        {"offline is steady on", 0, 1, 1, true, KXEBlinkButton::On, kBlinkOn},
        {"switch off", 3, 0, 2, true, KXEBlinkButton::Off, kBlinkOff},
        {"state at the bottom", 3, 1, 0, true, KXEBlinkButton::On, kBlinkOn},
        {"blink disabled", 3, 1, 1, false, KXEBlinkButton::BlinkDark, kBlinkOff},
    };
    // A second button keeps the timer running in every case.
    ButtonForm runner(oneButton("KXEBlinkButton", QSize(40, 16), kBlinkBoth));
    bringBlink(runner.button<KXEBlinkButton>(), 3, 1, 1);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ButtonForm form(oneButton("KXEBlinkButton", QSize(40, 16), kBlinkBoth));
        auto* b = form.button<KXEBlinkButton>();
        ASSERT_NE(b, nullptr);
        bringBlink(b, k.online, k.power, k.state);
        // Disabled only after the values are in, so in the last row the button is already blinking
        // when this takes effect.
        b->setEnabledBlink(k.blinkEnabled);
        // The button hears a lit phase of the common timer.
        blinkTick();
        // The runner keeps the phase going from row to row, so one tick may land on dark. The
        // first row is lit after one tick; the second row goes dark first and needs another.
        if (!BlinkTimer::instance()->phase())
            blinkTick();
        EXPECT_EQ(b->drawnState(), k.drawn);
        EXPECT_EQ(bodyColour(b), k.body.rgb());
    }
}

TEST(BlinkButton, SwitchReportedOnWaitsForTheStateParameter)
{
    ButtonForm form(oneButton("KXEBlinkButton", QSize(40, 16), kBlinkBoth));
    auto* b = form.button<KXEBlinkButton>();
    ASSERT_NE(b, nullptr);
    bringBlink(b, 3, 0, 0);
    // The switch value alone does not change the drawing; the next state value brings both into
    // effect.
    b->setValueStr(valueStr(kBlinkSwitch, "1", "1"));
    EXPECT_EQ(b->drawnState(), KXEBlinkButton::Off);
    // This starts the timer afresh, so the button begins in the dark phase, not lit.
    setBlinkState(b, 2);
    EXPECT_EQ(b->drawnState(), KXEBlinkButton::BlinkDark);
    setBlinkState(b, 0);
    EXPECT_EQ(b->drawnState(), KXEBlinkButton::On);

    // Disabled while blinking: dark with the on text until the state drops.
    setBlinkState(b, 1);
    blinkTick();
    EXPECT_EQ(b->drawnState(), KXEBlinkButton::BlinkLit);
    b->setEnabledBlink(false);
    // It does not fall back to the steady on colour, although the switch is on and the state is
    // still 1.
    EXPECT_EQ(b->drawnState(), KXEBlinkButton::BlinkDark);
    EXPECT_EQ(BlinkTimer::instance()->timerID(), 0);
    b->setEnabledBlink(true);
    EXPECT_NE(BlinkTimer::instance()->timerID(), 0) << "enabled again while the state is up";
    // Online value 2 disables the widget itself, beyond any change in how it is drawn.
    b->setOnlineList({QStringLiteral("0/2")});
    EXPECT_FALSE(b->isEnabled());
}

TEST(BlinkButton, DirectionDecidesWhichClicksSwitch)
{
    // Direction 0 lets a click only switch off, 1 only switch on, and 2 both ways. What is sent is
    // the opposite of the current switch value: with direction 2 and the switch at 1, a click
    // sends 0.
    const struct {
        int direction;
        int power;
        QList<int> sent;
    } cases[] = {
        {0, 0, {}}, {0, 1, {0}}, {1, 0, {1}}, {1, 1, {}}, {2, 0, {1}}, {2, 1, {0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << k.direction << ", switch " << k.power);
        ButtonForm form(oneButton("KXEBlinkButton", QSize(40, 16),
                                  kBlinkBoth + "<property name=\"direction\"><number>" + QByteArray::number(k.direction)
                                      + "</number></property>"));
        auto* b = form.button<KXEBlinkButton>();
        ASSERT_NE(b, nullptr);
        bringBlink(b, 3, k.power, 0);
        click(b);
        EXPECT_EQ(form.host.reportedValues(), k.sent);
        for (const WidgetHost::Report& r : form.host.reports)
            EXPECT_EQ(r.address, kBlinkSwitch) << "the switch's own address";
    }
}

TEST(BlinkButton, PowerOnPropertiesOfferBlinkOnlyWithTwoAddresses)
{
    const struct {
        const char* name;
        QByteArray address;
        bool blinkEntries;
    } cases[] = {
        {"switch and state", kBlinkBoth, true},
        {"switch only", "<property name=\"namedAddress\"><string>" + kBlinkSwitch.toUtf8() + "</string></property>",
         false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ButtonForm form(oneButton("KXEBlinkButton", QSize(40, 16), k.address));
        auto* b = form.button<KXEBlinkButton>();
        ASSERT_NE(b, nullptr);
        QString caption;
        QStringList offered;
        // Stands in for the user: it edits the dialog's map and accepts without showing anything.
        setPropertyDialogRunner([&](QDialog* d) {
            caption = d->windowTitle();
            // A reference to the dialog's own map, so the entries written below are what the
            // button reads back; a copy would lose them.
            PropertyMap& map = *qobject_cast<PropertyMapDialog*>(d)->propertyMap();
            offered = map.keys();
            // Each entry pairs a value with a changed flag. Entries left alone are not reported.
            map["offText"] = {QStringLiteral("PWR"), true};
            if (map.contains("blink")) {
                map["blink"] = {false, true};
                map["blinkButtonColor"] = {QColor(Qt::red), true};
            }
            return int(QDialog::Accepted);
        });
        b->openProperty();
        // The runner captures locals by reference, so it must be removed before they go out of
        // scope.
        setPropertyDialogRunner({});
        EXPECT_EQ(caption, "Power On Properties");
        QStringList keys{"font", "height", "offButtonColor", "offText", "onButtonColor", "onText", "width"};
        QStringList reported{"offText"};
        if (k.blinkEntries) {
            keys << "blink"
                 << "blinkButtonColor";
            // The map entry is called blink, but the property reported for it is enabledBlink. The
            // order counts, as whole lists are compared.
            reported << "blinkButtonColor"
                     << "enabledBlink";
        }
        keys.sort();
        EXPECT_EQ(offered, keys);
        EXPECT_EQ(form.host.propertyReports, QList<QStringList>{reported});
        EXPECT_EQ(b->offText(), "PWR");
        // Only the button with two addresses had blinking turned off; the other keeps its default
        // of true.
        EXPECT_EQ(b->isEnabledBlink(), !k.blinkEntries);
    }
}
