#include "ControlFixtures.h"
#include "DialogPlay.h"
#include "NumberBox.h"
#include "RelativeControlWidget.h"
#include "SelectFrameOverlay.h"
#include "ValueGraphPropertyDlg.h"
#include "WidgetHost.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>

namespace {

// A relative control of class W under a top-level widget, bound by a host
// to link 7 of the members "a", "b", "c" (as many as descriptions given).
template <class W>
struct RelativeSetup {
    QWidget top;
    W* widget;
    WidgetHost host;

    explicit RelativeSetup(const QList<QStringList>& descriptions, const char* name = "relative")
        : widget(new W(&top, name))
    {
        EXPECT_TRUE(host.attach(widget));
        QStringList members;
        for (int i = 0; i < descriptions.size(); ++i)
            members.append(QString(QChar('a' + i)));
        widget->setGroupID("group");
        widget->setLinkID(7);
        widget->setNamedAddressList(members);
        for (int i = 0; i < descriptions.size(); ++i)
            widget->setPrmInfoList(indexedInfo(i, descriptions[i]));
    }
};

QStringList typedInfo(int type, const QString& value, const QString& step = "1")
{
    return prmInfoList(type, "0", "1000", "0", step, value);
}

DWORD rawBits(const KXPRM_VAL& v)
{
    DWORD bits = 0;
    std::memcpy(&bits, &v.value, sizeof bits);
    return bits;
}

void click(QWidget* w, QPoint releaseAt, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonPress, button, {2, 2});
    sendMouse(w, QEvent::MouseButtonRelease, button, releaseAt);
}

} // namespace

TEST(RelativeControl, ValueTextShowsTheLowestOrHighestMember)
{
    RelativeSetup<KXEValueText> s({intInfo(0, 100, 10, "t10"), intInfo(0, 100, 40, "t40"), intInfo(0, 100, 25, "t25")});
    EXPECT_EQ(s.widget->namedAddress(), "a/b/c");
    EXPECT_EQ(s.widget->shownText(), "t10");

    s.widget->setViewType(1);
    EXPECT_EQ(s.widget->shownText(), "t10") << "shown at the next update";
    s.widget->setValueStr(valueStr("c", "26", "t26"));
    EXPECT_EQ(s.widget->shownText(), "t40");

    // Without a filled background only the text shows.
    s.widget->resize(60, 14);
    s.widget->setFillBackground(false);
    const QRegion textOnly = s.widget->mask();
    EXPECT_FALSE(textOnly.isEmpty());
    EXPECT_FALSE(textOnly.contains(QPoint(1, 1)));
    s.widget->setFillBackground(true);
    EXPECT_TRUE(s.widget->mask().isEmpty());
}

TEST(RelativeControl, InfinityBecomesOneMark)
{
    struct Case {
        const char* family;
        const char* text;
        QString shown;
    };
    const Case cases[] = {
        {"Sorvek PJN8 Expanded", "-INFINITY", QStringLiteral("-\u221E")},
        {"ZAL Dot Font 1", "-INFINITY", QStringLiteral("-\u20AC")},
        {"Sorvek PJN8 Expanded", "INFINITY/INFINITY", QStringLiteral("\u221E/INFINITY")},
        {"Sorvek PJN8 Expanded", "-12.5", QStringLiteral("-12.5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QWidget top;
        auto* text = new KXEValueText(&top);
        text->setFont(QFont(c.family, 8));
        text->setNamedAddressList({"a"});
        text->setPrmInfoList(indexedInfo(0, intInfo(0, 10, 5, c.text)));
        EXPECT_EQ(text->shownText(), c.shown);
    }
}

TEST(RelativeControl, StepsCarryOneOffsetInTheFirstMembersType)
{
    enum class Action { LineUp, LineDown, Button };
    struct Case {
        const char* what;
        int type;
        Action action;
        int stepValue;
        DWORD bits;
    };
    const float two = 2.0f;
    DWORD twoBits = 0;
    std::memcpy(&twoBits, &two, sizeof twoBits);
    const Case cases[] = {
        {"16-bit unsigned down", 5, Action::LineDown, 0, 0xFFFF},
        {"32-bit unsigned down", 6, Action::LineDown, 0, 0xFFFFFFFF},
        {"16-bit signed down", 2, Action::LineDown, 0, 0xFFFF},
        {"8-bit unsigned up", 4, Action::LineUp, 0, 1},
        {"button, 16-bit unsigned, -3", 5, Action::Button, -3, 0xFFFD},
        {"button, 32-bit signed, -3", 3, Action::Button, -3, static_cast<DWORD>(-3)},
        {"button, float, 2", 10, Action::Button, 2, twoBits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RelativeSetup<KXERelativeStepButton> s({typedInfo(c.type, "5"), typedInfo(c.type, "9")});
        s.widget->resize(20, 20);
        s.widget->setStepValue(c.stepValue);
        switch (c.action) {
        case Action::LineUp:
            s.widget->addLineValue();
            break;
        case Action::LineDown:
            s.widget->subtractLineValue();
            break;
        case Action::Button:
            click(s.widget, {3, 3});
            break;
        }
        ASSERT_EQ(s.host.relativeReports.size(), 1);
        const WidgetHost::RelativeReport& r = s.host.relativeReports.first();
        EXPECT_EQ(r.linkID, 7);
        EXPECT_EQ(r.value.type, static_cast<DWORD>(c.type));
        EXPECT_EQ(rawBits(r.value), c.bits);
        EXPECT_EQ(r.parameterType, 2);
        EXPECT_EQ(r.eventStatus, 0);
        EXPECT_TRUE(s.host.reports.isEmpty()) << "never an absolute value";
        EXPECT_EQ(s.widget->groupControl()->rangeControlAt(0)->valueString(), "5")
            << "members move only through the host";
    }
}

TEST(RelativeControl, StepButtonStepsOnlyOnAReleaseInsideIt)
{
    RelativeSetup<KXERelativeStepButton> s({intInfo(0, 100, 50)});
    s.widget->resize(20, 20);
    s.widget->setStepValue(1);

    click(s.widget, {25, 5});
    EXPECT_TRUE(s.host.relativeReports.isEmpty()) << "released outside";
    click(s.widget, {5, 5}, Qt::RightButton);
    EXPECT_TRUE(s.host.relativeReports.isEmpty()) << "not the left button";
    s.widget->blockSignals(true);
    click(s.widget, {5, 5});
    s.widget->blockSignals(false);
    EXPECT_TRUE(s.host.relativeReports.isEmpty());

    click(s.widget, {19, 19});
    EXPECT_EQ(s.host.relativeReports.size(), 1);
    EXPECT_EQ(s.widget->fixedStatus(), 0);

    RelativeSetup<KXERelativeStepButton> memberless({});
    memberless.widget->resize(20, 20);
    click(memberless.widget, {5, 5});
    EXPECT_TRUE(memberless.host.relativeReports.isEmpty());
}

TEST(RelativeControl, OnlyTheFirstMatchingNumberBoxIsTold)
{
    RelativeSetup<KXERelativeStepButton> s({prmInfoList(3, "0", "100", "0", "5", "20")});
    s.widget->resize(20, 20);
    s.widget->setStepValue(2);

    // The boxes show what the host makes of the offset they are told.
    WidgetHost boxHost;
    QList<KXPRM_VAL> received;
    boxHost.formatValue = [&received](const KXPRM_VAL& v) {
        received.append(v);
        return CustomRangeControl::prmValToStr(v);
    };
    auto* other = new KXERelativeNumberBox(&s.top);
    other->setNamedAddressList({"z"});
    auto* panel = new QWidget(&s.top);
    auto* first = new KXERelativeNumberBox(panel);
    first->setNamedAddressList({"a"});
    auto* second = new KXERelativeNumberBox(&s.top);
    second->setNamedAddressList({"a"});
    for (KXERelativeNumberBox* box : {other, first, second})
        boxHost.attach(box);

    click(s.widget, {5, 5});
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().type, KXPrmType::Int32);
    EXPECT_EQ(received.first().value.i32, 10) << "two steps of 5 in the parameter's unit";
    EXPECT_EQ(first->shownText(), "10");
    EXPECT_TRUE(second->shownText().isEmpty());
    EXPECT_TRUE(other->shownText().isEmpty());
    ASSERT_EQ(s.host.relativeReports.size(), 1);
    EXPECT_EQ(s.host.relativeReports.first().value.value.i32, 2) << "the signal counts steps";
}

TEST(RelativeControl, FlagsOfTheMembersDecideEnabledAndShown)
{
    struct Case {
        const char* what;
        unsigned firstFlags;
        unsigned secondFlags;
        unsigned secondExFlags;
        int editorType;
        bool editMode;
        const char* name;
        bool enabled;
        bool shown;
    };
    constexpr unsigned off = KXPrmFlag::Disabled;
    const Case cases[] = {
        {"one member enabled", off, 0, 0, 0, false, "relative", true, true},
        {"all disabled, fixed editor", off, off, 0, 0, false, "relative", false, false},
        {"all disabled, custom panel", off, off, 0, 6, false, "relative", false, true},
        {"all disabled, custom panel, edit mode", off, off, 0, 6, true, "relative", true, true},
        {"one member read only", 0, 0, kRole1ReadOnly, 6, false, "relative", false, true},
        {"one member hidden", 0, 0, kRole1Hidden, 6, false, "relative", true, false},
        {"dead widget in edit mode", 0, 0, 0, 6, true, "qt_dead_widget_7", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RelativeSetup<KXEValueGraph> s(
            {intInfo(0, 10, 5, QString(), c.firstFlags), intInfo(0, 10, 5, QString(), c.secondFlags, c.secondExFlags)},
            c.name);
        s.host.editorType = c.editorType;
        s.host.editMode = c.editMode;
        s.widget->setCurrentRoleID(1);
        s.widget->setValueStr(valueStr("b", "6", "6", c.secondFlags, c.secondExFlags));
        s.widget->setCurrentRoleID(0);
        EXPECT_EQ(s.widget->isEnabled(), c.enabled);
        EXPECT_EQ(!s.widget->isHidden(), c.shown);
    }
}

TEST(RelativeControl, UpdateParamBracketsUpdates)
{
    RelativeSetup<KXEValueText> s({intInfo(0, 10, 5)}, "qt_dead_widget_1");
    emit s.host.updateParam(0);
    EXPECT_FALSE(s.widget->updatesEnabled());
    emit s.host.updateParam(2);
    EXPECT_FALSE(s.widget->updatesEnabled());
    EXPECT_FALSE(s.widget->isHidden());
    emit s.host.updateParam(1);
    EXPECT_TRUE(s.widget->updatesEnabled());
    EXPECT_TRUE(s.widget->isHidden()) << "1 re-checks the flags";
}

TEST(RelativeControl, ValueGraphDrawsTheBandOfTheMembers)
{
    struct Case {
        const char* what;
        int min;
        int max;
        int lowest;
        int highest;
        int upperY;
        int lowerY;
    };
    // 10 by 40 pixels: H is 35, the scale runs from y 37 (minimum) up to y 2.
    const Case cases[] = {
        {"whole range", 0, 100, 0, 100, 2, 37},       {"middle", 0, 100, 20, 60, 16, 30},
        {"all at the minimum", 0, 100, 0, 0, 37, 37}, {"all at the maximum", 0, 100, 100, 100, 2, 2},
        {"empty range", 50, 50, 50, 50, 37, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RelativeSetup<KXEValueGraph> s({intInfo(c.min, c.max, c.highest), intInfo(c.min, c.max, c.lowest)});
        s.widget->resize(10, 40);
        const QImage image = s.widget->grab().toImage();
        if (c.upperY != c.lowerY) {
            EXPECT_EQ(image.pixelColor(4, c.upperY), s.widget->upperColor());
            EXPECT_EQ(image.pixelColor(4, (c.upperY + c.lowerY) / 2), s.widget->sectionColor());
        }
        EXPECT_EQ(image.pixelColor(4, c.lowerY), s.widget->lowerColor());
        EXPECT_EQ(image.pixelColor(4, c.lowerY == 2 ? 20 : 1), s.widget->fillColor());
    }
}

TEST(RelativeControl, PropertiesReadBackAsTheHostSetThem)
{
    RelativeSetup<KXERelativeStepButton> s({intInfo(0, 10, 5)});
    KXERelativeStepButton* b = s.widget;
    EXPECT_EQ(b->property("parameterType").toInt(), 2);
    EXPECT_EQ(b->property("templateNamedAddressList").toStringList(), QStringList({"a"}));
    EXPECT_EQ(b->property("linkID").toInt(), 7);
    EXPECT_EQ(b->property("groupID").toString(), "group");
    EXPECT_TRUE(b->property("prmInfoList").toStringList().isEmpty());
    EXPECT_EQ(b->offColor(), QColor(0x33, 0x33, 0x33));

    b->setPropertyStatus(false);
    EXPECT_TRUE(b->property("propertyStatus").toBool());
    EXPECT_TRUE(b->setProperty("widgetIndex", -4));
    EXPECT_EQ(b->widgetIndex(), -4);
    EXPECT_TRUE(b->setProperty("offButtonColor", QColor(Qt::red)));
    EXPECT_EQ(b->offColor(), QColor(Qt::red));

    KXEValueText text;
    EXPECT_EQ(text.parameterType(), 0);
    EXPECT_EQ(text.alignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(text.fillColor(), QColor(0x66, 0x66, 0x66));
}

namespace {
QList<QWidget*> g_overlayAttached;
QList<QWidget*> g_overlayDetached;
} // namespace

TEST(RelativeControl, SelectionFrameGoesToTheOverlayOnlyInCustomPanels)
{
    SelectFrameOverlay::setImplementation([](QWidget* w) { g_overlayAttached.append(w); },
                                          [](QWidget* w) { g_overlayDetached.append(w); });
    RelativeSetup<KXEValueGraph> panel({intInfo(0, 10, 5)});
    panel.host.editorType = 6;
    panel.widget->setShownSelectFrame(true);
    panel.widget->setShownPrmLinkFrame(true);
    panel.widget->setShownSelectFrame(false);
    EXPECT_EQ(g_overlayAttached, QList<QWidget*>({panel.widget, panel.widget}))
        << "every change of the frame word refreshes the registration";
    EXPECT_EQ(g_overlayDetached, QList<QWidget*>({panel.widget}));

    g_overlayAttached.clear();
    RelativeSetup<KXEValueGraph> fixed({intInfo(0, 10, 5)});
    fixed.widget->setShownSelectFrame(true);
    QWidget parent;
    BoundControl plain(&parent);
    WidgetHost host;
    host.editorType = 6;
    ASSERT_TRUE(host.attach(&plain));
    plain.setShownSelectFrame(true);
    EXPECT_TRUE(g_overlayAttached.isEmpty()) << "a fixed editor, and a control without the overlay frame";
    SelectFrameOverlay::setImplementation(nullptr, nullptr);
}

// The value graph opens its dialog with its size and four colours and, after
// OK only, applies and reports what the user changed.
TEST(RelativeControl, ValueGraphAppliesWhatItsDialogChanged)
{
    using D = KXEValueGraphPropertyDlg;
    using Play = DialogPlay<D>;
    const QColor blue(0, 0, 255);
    const MapDialogCase<D, KXEValueGraph> cases[] = {
        {"a new fill and a new height",
         [blue](D& d, Play& p) {
             p.nextColour = blue;
             d.pushButtonSectionColor->click();
             d.spinBoxHeight->setValue(90);
         },
         {"height", "sectionColor"},
         {"textLabelHeight", "textLabelSection"},
         {"size", "sectionColor"},
         {},
         [blue](KXEValueGraph& g) {
             EXPECT_EQ(g.sectionColor(), blue);
             EXPECT_EQ(g.fillColor(), QColor(4, 4, 4));
             EXPECT_EQ(g.size(), QSize(30, 90));
         }},
        {"a new background, cancelled",
         [blue](D& d, Play& p) {
             p.nextColour = blue;
             d.pushButtonBackgroundColor->click();
         },
         {"fillColor"},
         {"textLabelBackground"},
         {},
         {},
         [](KXEValueGraph& g) { EXPECT_EQ(g.fillColor(), QColor(4, 4, 4)); },
         QDialog::Rejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RelativeSetup<KXEValueGraph> s({intInfo(0, 10, 5)});
        s.widget->resize(30, 60);
        playMapDialogCase<D, KXEValueGraph>(c, *s.widget, s.host, [](D& d) {
            EXPECT_EQ(d.spinBoxHeight->value(), 60);
            EXPECT_EQ(d.objectName(), "relative");
        });
    }
}
