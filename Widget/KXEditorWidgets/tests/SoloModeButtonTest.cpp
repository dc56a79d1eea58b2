// The solo mode buttons against a window of lambdas: lighting by the
// window's solo reports, the confirmations through the question seam, and
// clicks only while online.

#include "ButtonFixtures.h"
#include "SoloModeButton.h"

#include <QMessageBox>

namespace {

const QByteArray kLast = "<property name=\"soloMode\"><number>1</number></property>";

// The window: it answers the confirmations, records the requests and, like
// the document's solo notification, reports each one back to every button.
struct SoloWindow {
    QStringList asked;
    int answer = QMessageBox::Yes;
    QList<QPair<bool, int>> requests;
    QList<KXESoloModeButton*> buttons;
    bool echo = true;

    SoloWindow()
    {
        KXESoloModeButton::setQuestionRunner([this](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            EXPECT_EQ(box->windowTitle(), "Tarnel");
            EXPECT_EQ(box->icon(), QMessageBox::Information);
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
            asked << box->text();
            return answer;
        });
    }
    ~SoloWindow() { KXESoloModeButton::setQuestionRunner({}); }
    void attach(KXESoloModeButton* b)
    {
        buttons << b;
        b->setOnline(KXESoloModeButton::kOnline);
        QObject::connect(b, &KXESoloModeButton::changeSoloStatus, [this](bool on, KXSOLO_TYPE type) {
            requests.append({on, int(type)});
            if (echo) {
                for (KXESoloModeButton* each : buttons)
                    each->setSoloStatus(on, type);
            }
        });
    }
};

} // namespace

// Solo off: Mix asks and switches on; the dark Last then switches types
// without asking; the lit Last asks and switches off.
TEST(SoloModeButton, MixAndLastSwitchAsTheWindowReports)
{
    ButtonForm form(oneButton("KXESoloModeButton", QSize(60, 20))
                    + formElement("KXESoloModeButton", "last", QRect(0, 30, 60, 20), kLast));
    auto* mix = form.button<KXESoloModeButton>();
    auto* last = form.button<KXESoloModeButton>("last");
    ASSERT_TRUE(mix && last);
    EXPECT_EQ(mix->offText(), "SOLO");
    SoloWindow window;
    window.attach(mix);
    window.attach(last);

    click(mix);
    EXPECT_EQ(window.asked, QStringList{"Solo Mode Enable?"});
    EXPECT_EQ(mix->buttonState(), 1);
    EXPECT_EQ(last->buttonState(), 0);
    click(last);
    EXPECT_EQ(window.asked.size(), 1) << "switching types asks nothing";
    EXPECT_EQ(mix->buttonState(), 0);
    EXPECT_EQ(last->buttonState(), 1);
    EXPECT_EQ(mix->activeSoloType(), 1);
    click(last);
    EXPECT_EQ(window.asked.last(), "Solo Mode Disable?");
    EXPECT_EQ(last->buttonState(), 0);
    EXPECT_EQ(mix->activeSoloType(), -1);
    EXPECT_EQ(window.requests, (QList<QPair<bool, int>>{{true, 0}, {true, 1}, {false, 1}}));

    // No leaves everything as it was.
    window.answer = QMessageBox::No;
    click(mix);
    EXPECT_EQ(window.requests.size(), 3);
    EXPECT_EQ(mix->buttonState(), 0);
}

TEST(SoloModeButton, ReportsSetTheActiveTypeAndLightOnlyTheirOwn)
{
    ButtonForm form(oneButton("KXESoloModeButton"));
    auto* mix = form.button<KXESoloModeButton>();
    SoloWindow window;
    window.echo = false;
    window.attach(mix);
    mix->setSoloStatus(true, KXSOLO_LAST);
    EXPECT_EQ(mix->buttonState(), 0);
    EXPECT_EQ(mix->activeSoloType(), 1);
    click(mix);
    EXPECT_TRUE(window.asked.isEmpty());
    EXPECT_EQ(window.requests, (QList<QPair<bool, int>>{{true, 0}}));

    mix->setSoloStatus(true, KXSOLO_MIX);
    EXPECT_EQ(mix->buttonState(), 1);
    mix->setSoloMode(KXSOLO_LAST);
    EXPECT_EQ(mix->buttonState(), 1) << "the type takes effect at the next report";
    mix->setSoloStatus(false, KXSOLO_LAST);
    EXPECT_EQ(mix->buttonState(), 0);
    EXPECT_EQ(mix->activeSoloType(), -1);

    // Lit by its value alone, with solo off, it still asks to switch off.
    mix->setValueStr(QStringLiteral("1"));
    click(mix);
    EXPECT_EQ(window.asked, QStringList{"Solo Mode Disable?"});
    EXPECT_EQ(window.requests.last(), (QPair<bool, int>{false, 1}));
}

// Offline, or with another mouse button, a click does nothing and the face
// is dimmed.
TEST(SoloModeButton, ClicksOnlyWhileOnline)
{
    ButtonForm form(oneButton("KXESoloModeButton"));
    auto* mix = form.button<KXESoloModeButton>();
    SoloWindow window;
    window.attach(mix);
    const QRgb online = bodyColour(mix);
    click(mix, Qt::RightButton);
    for (int state : {0, 2}) {
        mix->setOnline(state);
        EXPECT_FALSE(mix->isValid());
        click(mix);
    }
    EXPECT_TRUE(window.asked.isEmpty());
    EXPECT_TRUE(window.requests.isEmpty());
    EXPECT_NE(bodyColour(mix), online);
}

TEST(SoloModeButton, PropertyChangesReportTheirNames)
{
    ButtonForm form(oneButton("KXESoloModeButton"));
    auto* mix = form.button<KXESoloModeButton>();
    PropertyMap map = mix->fillPropertyMap();
    EXPECT_EQ(map.keys(), (QStringList{"font", "height", "offButtonColor", "offText", "onButtonColor", "onText",
                                       "soloMode", "width"}));
    map["soloMode"] = {1, true};
    map["onText"] = {QString("ON"), true};
    mix->applyPropertyMap(map);
    EXPECT_EQ(mix->soloMode(), 1);
    EXPECT_EQ(mix->onText(), "ON");
    ASSERT_EQ(form.host.propertyReports.size(), 1);
    EXPECT_EQ(form.host.propertyReports[0], (QStringList{"onText", "soloMode"}));
}
