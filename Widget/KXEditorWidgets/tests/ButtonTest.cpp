// The base button and the simple buttons as a form gives them: the faces and
// their cached bodies, the derived state, the click, the property exchange
// and the exit and online buttons against the stand-in host.

#include "ButtonFixtures.h"
#include "DialogPlay.h"
#include "OnlineButtonPropertyDlg.h"
#include "PropertyScript.h"
#include "SimpleButtons.h"
#include "StepButtonPart.h"

#include <QFontDatabase>

namespace {

// The default off and on colours of the base button, as
// ConstructsWithTheButtonFontSizesAndDefaults checks; a changed default has to be changed here
// too.
const QColor kOff(0x33, 0x33, 0x33);
const QColor kOn(0xFF, 0x66, 0x66);

// A two-valued parameter at value, named name.
QStringList toggleInfo(int value, unsigned flags = 0, unsigned exFlags = 0, const QString& name = "Mute")
{
    QStringList info = intInfo(0, 1, value, QString(), flags, exFlags);
    // Entry 8 of the list is the parameter's name, which the property map returns as prmName. The
    // list must already have nine entries, since operator[] does not extend it.
    info[8] = name;
    return info;
}

// The address alone does not let a button send: the one named "unbound" below has it too, but gets
// no setPrmInfo and stays silent.
const QByteArray kBound = "<property name=\"namedAddress\"><string>_0_5_0_0_2_</string></property>";

} // namespace

// ---- faces ------------------------------------------------------------------------

TEST(ButtonFace, EqualButtonsShareOneBodyAndPressedTakesAnotherKey)
{
    // The cache is shared by the whole application, so bodies left by earlier tests would spoil
    // the checks for what is and is not cached.
    QPixmapCache::clear();
    // The two differ in name and position only, and neither is part of the key.
    ButtonForm form(formElement("KXEButton", "a", QRect(0, 0, 50, 20), kBound)
                    + formElement("KXEButton", "b", QRect(0, 30, 50, 20), kBound));
    auto* a = form.button("a");
    auto* b = form.button("b");
    ASSERT_TRUE(a && b);
    a->setPrmInfo(toggleInfo(0));
    b->setPrmInfo(toggleInfo(0));
    const QString up = ButtonFace::bodyKey("Button", QSize(50, 20), false, kOff);
    // The key is face name, width, height, pressed flag and the colour as a decimal number with
    // its alpha: 0xFF333333 is 4281545523.
    EXPECT_EQ(up, "Button/50/20/0/4281545523");
    // Grabbing paints the button, and painting is what puts the body in the cache.
    a->grab();
    QPixmap first;
    ASSERT_TRUE(QPixmapCache::find(up, &first));
    b->grab();
    QPixmap second;
    ASSERT_TRUE(QPixmapCache::find(up, &second));
    // Copies of a pixmap keep its cacheKey while a newly drawn one gets another, so equal keys
    // mean that b did not replace the entry.
    EXPECT_EQ(first.cacheKey(), second.cacheKey()) << "the second button drew the cached body";

    const QString down = ButtonFace::bodyKey("Button", QSize(50, 20), true, kOff);
    // Nothing has been painted pressed so far, so the pressed key must still be missing; otherwise
    // the find after the press would prove nothing.
    EXPECT_FALSE(QPixmapCache::find(down, &second));
    // No release follows, so the button is still pressed when it is grabbed.
    sendMouse(a, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
    a->grab();
    EXPECT_TRUE(QPixmapCache::find(down, &second));
    // The same size, state and colour under another face name: the name keeps the two faces'
    // bodies apart in the cache.
    GradationFace gradation;
    drawnBody(gradation, QSize(50, 20), false, kOff);
    EXPECT_TRUE(QPixmapCache::find(ButtonFace::bodyKey("Gradation", QSize(50, 20), false, kOff), &second));
}

// The bands are a tenth of the height, 1 to 5 pixels; pressed, the top and
// left ones are a pixel wider and the light and dark sides change places.
TEST(ButtonFace, BandsFollowTheHeightAndThePressedLook)
{
    const QColor c(0x40, 0x60, 0x80);
    // Height 5 gives a tenth of 0, raised to 1; 25 gives 2; 60 gives 6, held to 5. Pressed, the
    // top band goes from 1 to 2 and from 5 to 6, while the bottom one stays at 1 and 5.
    const struct {
        int height;
        bool pressed;
        int top;
        int bottom;
        QColor topColour;
        QColor bottomColour;
    } cases[] = {
        {5, false, 1, 1, c.lighter(150), c.darker(300)},  {60, false, 5, 5, c.lighter(150), c.darker(300)},
        {25, false, 2, 2, c.lighter(150), c.darker(300)}, {5, true, 2, 1, c.darker(300), c.lighter(120)},
        {60, true, 6, 5, c.darker(300), c.lighter(120)},
    };
    ButtonFace face;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.height << (k.pressed ? " pressed" : ""));
        const QImage image = drawnBody(face, QSize(40, k.height), k.pressed, c);
        // The middle column of the 40 pixels, away from the side bands and the corners where bands
        // meet.
        const int x = 20;
        int top = 0;
        // Counts the rows from the upper edge that have exactly the band's colour. The height is
        // tested first, so that a band filling the image cannot lead to a read outside it.
        while (top < k.height && image.pixel(x, top) == k.topColour.rgb())
            ++top;
        int bottom = 0;
        while (bottom < k.height && image.pixel(x, k.height - 1 - bottom) == k.bottomColour.rgb())
            ++bottom;
        EXPECT_EQ(top, k.top);
        EXPECT_EQ(bottom, k.bottom);
        int left = 0;
        // The middle row must lie below the top band, or the count would run along that band. At
        // height 5 pressed, the band takes rows 0 and 1 and the middle row is 2.
        while (image.pixel(left, k.height / 2) == k.topColour.rgb())
            ++left;
        EXPECT_EQ(left, k.top) << "the left band is as wide as the top one";
        // The first pixel under the top band must be the plain body colour. The condition leaves
        // this out where the two bands fill the height and no body remains.
        if (k.height > k.top + k.bottom)
            EXPECT_EQ(image.pixel(x, k.top), c.rgb());
    }
}

// Up to 11 pixels high the label sits on the bottom edge; from 12 it is
// centred. A large font tells the two apart.
TEST(ButtonFace, LabelIsBottomAlignedUpTo11PixelsAndCentredFrom12)
{
    ButtonFace face;
    QFont big = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // At 18 pixels the text is taller than both faces. Aligned to the bottom it overflows at the
    // top only, centred it overflows on both sides, so the two pictures differ.
    big.setPixelSize(18);
    const struct {
        int height;
        int align;
    } cases[] = {{11, int(Qt::AlignHCenter | Qt::AlignBottom)}, {12, int(Qt::AlignCenter)}};
    for (const auto& k : cases) {
        const int height = k.height;
        const int align = k.align;
        SCOPED_TRACE(height);
        // The three pictures start from the same black canvas and font, so they can differ only by
        // what draw does.
        auto render = [&](auto draw) {
            QImage image(60, height, QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter p(&image);
            p.setFont(big);
            draw(p);
            return image;
        };
        // The body colour passed here is black, which calls for the light label colour; the
        // references set the same 0xDD pen by hand.
        const QImage drawn =
            render([&](QPainter& p) { face.drawText(&p, QSize(60, height), false, "Hg", QColor(Qt::black)); });
        const QImage expected = render([&](QPainter& p) {
            p.setPen(QColor(0xDD, 0xDD, 0xDD));
            p.drawText(QRect(0, 0, 60, height), align, "Hg");
        });
        // Draws with the alignment that is wrong for this height: centred at 11, on the bottom
        // edge at 12.
        const QImage other = render([&](QPainter& p) {
            p.setPen(QColor(0xDD, 0xDD, 0xDD));
            p.drawText(QRect(0, 0, 60, height),
                       align == int(Qt::AlignCenter) ? int(Qt::AlignHCenter | Qt::AlignBottom) : int(Qt::AlignCenter),
                       "Hg");
        });
        EXPECT_EQ(drawn, expected);
        // Without this, a font that looks the same in both alignments would let the comparison
        // above pass for either one.
        EXPECT_NE(drawn, other) << "the font tells the alignments apart";
    }
}

TEST(ButtonFace, LabelColourFollowsTheGreyOfTheBody)
{
    // The plain greys fix the limit: 0x7F (127) still takes the light text, 0x80 (128) the dark
    // one. A disabled button makes the same choice and then darkens the result by 150, so 0xDD
    // (221) goes down to about 147.
    const struct {
        QColor body;
        bool enabled;
        QColor text;
    } cases[] = {
        {QColor(0x33, 0x33, 0x33), true, QColor(0xDD, 0xDD, 0xDD)},
        {QColor(0xFF, 0x66, 0x66), true, QColor(4, 4, 4)},
        {QColor(0xFF, 0xFF, 0x80), true, QColor(4, 4, 4)},
        {QColor(0x80, 0x80, 0x80), true, QColor(4, 4, 4)},
        {QColor(0x7F, 0x7F, 0x7F), true, QColor(0xDD, 0xDD, 0xDD)},
        {QColor(0xFF, 0xFF, 0x80), false, QColor(4, 4, 4).darker(150)},
        {QColor(0x33, 0x33, 0x33), false, QColor(0xDD, 0xDD, 0xDD).darker(150)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.body.name().toStdString());
        EXPECT_EQ(ButtonFace::textColor(k.body, k.enabled), k.text);
    }
}

// What the parameter's flags and the enabled state show, at the value's top.
TEST(ButtonFace, FlagsAndDisabledStateChooseTheBody)
{
    // The value is 1 in each row, so a button without flags is lit. The blank flag shows the off
    // colour in spite of that, and the not available flag a fixed dark grey. A disabled button
    // darkens its on colour, or its off colour if useOffStatus is set.
    const struct {
        const char* name;
        unsigned flags;
        unsigned exFlags;
        bool enabled;
        bool useOffStatus;
        QColor body;
    } cases[] = {
        {"on", 0, 0, true, false, kOn},
        {"not available", 0x1000000, 0, true, false, QColor(17, 17, 17)},
        {"blank", 0, 0x2000, true, false, kOff},
        {"disabled", 0, 0, false, false, kOn.darker(250)},
        {"disabled, off status", 0, 0, false, true, kOff.darker(250)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ButtonForm form(oneButton("KXEButton", QSize(60, 30), kBound));
        auto* b = form.button();
        ASSERT_NE(b, nullptr);
        // The enabled state is set last, because a flag check enables a button of parameter type 0
        // again and would undo it.
        b->setPrmInfo(toggleInfo(1, k.flags, k.exFlags));
        b->setUseOffStatus(k.useOffStatus);
        b->setEnabled(k.enabled);
        EXPECT_EQ(bodyColour(b), k.body.rgb());
        // Only a labelled face puts text in the middle.
        const bool labelled = k.flags == 0 && k.exFlags == 0;
        const QImage image = b->grab().toImage();
        bool text = false;
        // Row 15 is the middle of the 30 pixels. The side band is 30 / 10 = 3 wide, so column 5 is
        // plain body, and any pixel that differs from it belongs to the label.
        for (int x = 5; x < 55; ++x)
            text = text || image.pixelColor(x, 15) != image.pixelColor(5, 15);
        EXPECT_EQ(text, labelled);
    }
}

TEST(BaseButton, ConstructsWithTheButtonFontSizesAndDefaults)
{
    ButtonForm form(oneButton("KXEButton"));
    auto* b = form.button();
    ASSERT_NE(b, nullptr);
    // QFont returns the family that was asked for even where it is not installed, so this holds on
    // any machine. The boldness is part of the family name, and the weight itself stays normal.
    EXPECT_EQ(b->font().family(), "Sorvek PJN7 Bold");
    EXPECT_EQ(b->font().pointSize(), 7);
    EXPECT_EQ(b->font().weight(), QFont::Normal);
    EXPECT_FALSE(b->font().italic());
    EXPECT_EQ(b->minimumSize(), QSize(3, 3));
    EXPECT_EQ(b->maximumSize(), QSize(2000, 2000));
    EXPECT_EQ(b->offText(), "Off");
    EXPECT_EQ(b->onText(), "On");
    EXPECT_EQ(b->offColor(), kOff);
    EXPECT_EQ(b->onColor(), kOn);
    EXPECT_EQ(b->parameterType(), 0);
    EXPECT_FALSE(b->reverseStatus());
    // Neither an address nor parameter info has been given yet.
    EXPECT_FALSE(b->isValid());
}

// ---- state and click ----------------------------------------------------------------

// On at the top of the range, inverted by the reverse flag and again by
// reverseStatus; the face shows it.
TEST(BaseButton, StateIsDerivedWithBothInversions)
{
    // The two inversions cancel each other: value 1 with the flag 0x400000 gives 0, and
    // reverseStatus turns that back to 1.
    const struct {
        int value;
        unsigned flags;
        bool reverseStatus;
        int state;
    } cases[] = {
        {1, 0, false, 1}, {0, 0, false, 0},       {1, 0x400000, false, 0}, {0, 0x400000, false, 1},
        {1, 0, true, 0},  {1, 0x400000, true, 1}, {0, 0x400000, true, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.value << " " << k.flags << " " << k.reverseStatus);
        ButtonForm form(oneButton("KXEButton", QSize(60, 30), kBound));
        auto* b = form.button();
        b->setPrmInfo(toggleInfo(k.value, k.flags));
        // Set after the value has arrived, so the state has to follow the setter as well and not
        // only new parameter info.
        b->setReverseStatus(k.reverseStatus);
        EXPECT_EQ(b->buttonState(), k.state);
        EXPECT_EQ(bodyColour(b), (k.state ? kOn : kOff).rgb());
    }
}

// A click asks for the other end and changes nothing itself; the host's
// echo lights the button.
TEST(BaseButton, ClickAsksForTheOtherEndOfTheRange)
{
    // Only a value at the maximum asks for the minimum; anything below it asks for the maximum. So
    // 2 in 0..4 asks for 4, not for 0, and 5 in -3..5 asks for -3.
    const struct {
        int minimum, maximum, value;
        int asked;
    } cases[] = {{0, 1, 1, 0}, {0, 1, 0, 1}, {0, 4, 2, 4}, {-3, 5, 5, -3}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.value << " of " << k.minimum << ".." << k.maximum);
        ButtonForm form(oneButton("KXEButton", QSize(60, 20), kBound));
        auto* b = form.button();
        b->setPrmInfo(intInfo(k.minimum, k.maximum, k.value));
        click(b);
        // Exactly one report for each click: a second one, say from the press as well as the
        // release, would make the list longer.
        EXPECT_EQ(form.host.reportedValues(), QList<int>{k.asked});
        EXPECT_EQ(form.host.pressStates(), QList<int>{0}) << "the press ends before the report";
        EXPECT_EQ(b->valueString(), QString::number(k.value)) << "the button keeps its value";
    }
    ButtonForm form(oneButton("KXEButton", QSize(60, 20), kBound));
    auto* b = form.button();
    b->setPrmInfo(toggleInfo(0));
    // From here the host sends the reported value back. The second click starts from the echoed 1
    // and so asks for 0; without the echo it would ask for 1 again.
    form.host.echo = true;
    click(b);
    EXPECT_EQ(b->buttonState(), 1);
    click(b);
    EXPECT_EQ(form.host.reportedValues(), (QList<int>{1, 0}));
    EXPECT_EQ(b->buttonState(), 0);
}

TEST(BaseButton, OtherButtonsReleasesOutsideAndInvalidButtonsSendNothing)
{
    // The second button has the address but is never given parameter info, so it is not valid and
    // its click must not send.
    ButtonForm form(oneButton("KXEButton", QSize(60, 20), kBound)
                    + formElement("KXEButton", "unbound", QRect(0, 30, 60, 20), kBound));
    auto* b = form.button();
    b->setPrmInfo(toggleInfo(0));
    click(b, Qt::RightButton);
    sendMouse(b, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
    // The button is 60 wide, so x 70 is outside and the release ends the press without a report.
    sendMouse(b, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(70, 5));
    // A right press while the left is held ends the pressed look.
    sendMouse(b, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
    EXPECT_EQ(b->fixedStatus(), 1);
    // The right press has to clear the fixed status at once, without waiting for a release, and
    // the right release that follows must not count as a click.
    sendMouse(b, QEvent::MouseButtonPress, Qt::RightButton, QPoint(5, 5));
    EXPECT_EQ(b->fixedStatus(), 0);
    sendMouse(b, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(5, 5));
    click(form.button("unbound"));
    EXPECT_TRUE(form.host.reports.isEmpty());
}

TEST(BaseButton, SoloItemKeepsItsEnabledStateAtFlagChecks)
{
    ButtonForm form(oneButton("KXEButton", QSize(60, 20), kBound));
    auto* b = form.button();
    b->setPrmInfo(toggleInfo(0));
    // Type 1 marks the solo item. It stays disabled through the next setPrmInfo, whereas after the
    // return to type 0 checkFlags enables the button with no call of setEnabled(true).
    b->setParameterType(1);
    b->setEnabled(false);
    b->setPrmInfo(toggleInfo(0));
    EXPECT_FALSE(b->isEnabled()) << "the window enables solo items";
    b->setParameterType(0);
    b->checkFlags();
    EXPECT_TRUE(b->isEnabled());
}

// ---- property exchange ----------------------------------------------------------------

TEST(BaseButton, ApplyReportsWhatChangedOnce)
{
    ButtonForm form(oneButton("KXEButton", QSize(60, 20), kBound));
    auto* b = form.button();
    b->setPrmInfo(toggleInfo(0));
    // The map is a snapshot of the button's present properties, and applying it unedited must be
    // silent.
    PropertyMap map = b->fillPropertyMap();
    b->applyPropertyMap(map);
    EXPECT_TRUE(form.host.propertyReports.isEmpty()) << "no change reports nothing";

    edit(map, "width", 80);
    b->applyPropertyMap(map);
    EXPECT_EQ(b->size(), QSize(80, 20));
    // Width and height are two entries in the map but are reported together as "size".
    EXPECT_EQ(form.host.propertyReports, QList<QStringList>{{"size"}});

    // Filled again after each apply, so that the edits start from the present values, here the
    // width of 80.
    map = b->fillPropertyMap();
    // The entry is edited, but to the height the button already has. What counts is the difference
    // from the button, so the number of reports stays at 1.
    edit(map, "height", 20);
    b->applyPropertyMap(map);
    EXPECT_EQ(form.host.propertyReports.size(), 1) << "the same size is no change";

    map = b->fillPropertyMap();
    edit(map, "onButtonColor", QColor(Qt::green));
    edit(map, "offText", "Mute");
    edit(map, "font", QFont("Sorvek PJN8 Expanded", 8));
    edit(map, "namedAddress", "1/2/3/4/5/6/7/8/9");
    b->applyPropertyMap(map);
    // One report names the four changes in the button's own order, not in the order of the edits,
    // where the colour came first.
    EXPECT_EQ(form.host.propertyReports.last(), (QStringList{"offText", "font", "onButtonColor", "namedAddress"}));
    // A new address goes to the host as an assignment, split after its fourth part: nine parts
    // become 1/2/3/4 and 5/6/7/8/9.
    EXPECT_EQ(form.host.assignments, QList<QStringList>{(QStringList{"1/2/3/4", "5/6/7/8/9"})});
    EXPECT_EQ(b->offText(), "Mute");
    EXPECT_EQ(b->onColor(), QColor(Qt::green));
    EXPECT_EQ(b->font().family(), "Sorvek PJN8 Expanded");
}

// Only a plain toggle button may be bound to another parameter, and not to
// one of the host's own ("_" names).
TEST(BaseButton, ParameterEntriesOnlyForAToggleButtonWithALetterName)
{
    const struct {
        const char* className;
        const char* prmName;
        bool offered;
    } cases[] = {
        {"KXEButton", "Mute", true},
        {"KXEButton", "_Solo", false},
        {"KXEViewPEQButton", "Mute", false},
        {"KXEOnlineButton", "Mute", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.className + std::string(" ") + k.prmName);
        ButtonForm form(oneButton(k.className, QSize(60, 20), kBound));
        auto* b = form.button();
        ASSERT_NE(b, nullptr);
        // The qualified call goes past the overrides of the subclasses; a view button ignores
        // setPrmInfo otherwise. This way each class holds the same kind of parameter, and only the
        // class and the name decide what is offered.
        b->KXERangeControlWidget::setPrmInfo(toggleInfo(0, 0, 0, k.prmName));
        const PropertyMap map = b->fillPropertyMap();
        QStringList keys{"width", "height", "offText", "onText", "font", "offButtonColor", "onButtonColor"};
        if (k.offered)
            keys << "namedAddress"
                 << "prmName";
        // The map returns its keys in sorted order, so the expected list has to be sorted too.
        keys.sort();
        EXPECT_EQ(map.keys(), keys);
        if (k.offered)
            EXPECT_EQ(map.value("prmName").value.toString(), k.prmName);
        PropertyMap chosen = map;
        // Edited even where the entry was not offered: a button that may not be bound must ignore
        // an address that turns up in the map anyway.
        edit(chosen, "namedAddress", "1/2/3/4/5/6/7/8/9");
        b->applyPropertyMap(chosen);
        EXPECT_EQ(form.host.assignments.size(), k.offered ? 1 : 0);
    }
}

TEST(BaseButton, OpeningRunsTheToggleDialogAndAppliesOnlyWhenAccepted)
{
    ButtonForm form(oneButton("KXEButton", QSize(60, 20), kBound));
    auto* b = form.button();
    b->setPrmInfo(toggleInfo(0));
    // The script captures this by reference, so the change further down turns the second run from
    // cancelled to accepted.
    int answer = QDialog::Rejected;
    PropertyScript script("KXEButtonPropertyDlg", [&](PropertyMap& map) {
        EXPECT_EQ(form.host.prepareCount, script.runs) << "prepareProperty comes before the run";
        edit(map, "onText", "Muted");
        return answer;
    });
    // Writing the property acts as a command: false does nothing, true opens the dialog. Reading
    // it gives true even after false was written, so it is no stored flag.
    b->setProperty("propertyStatus", false);
    EXPECT_EQ(script.runs, 0);
    EXPECT_TRUE(b->property("propertyStatus").toBool());
    b->setProperty("propertyStatus", true);
    EXPECT_EQ(script.runs, 1);
    EXPECT_TRUE(script.parentOk);
    EXPECT_EQ(b->onText(), "On") << "cancelled";
    EXPECT_TRUE(form.host.propertyReports.isEmpty());
    answer = QDialog::Accepted;
    // The direct call takes the same path as writing true to the property.
    b->openProperty();
    EXPECT_EQ(b->onText(), "Muted");
    EXPECT_EQ(form.host.propertyReports, QList<QStringList>{{"onText"}});
}

TEST(BaseButton, WidgetCategoryAnswersForTheSameClassOnly)
{
    ButtonForm form(oneButton("KXEButton") + formElement("KXEButton", "twin", QRect(0, 30, 60, 20))
                    + formElement("KXEExitButton", "exit", QRect(0, 60, 60, 20)));
    auto* b = form.button();
    const struct {
        const char* name;
        QWidget* other;
        bool same;
    } cases[] = {
        {"none", nullptr, false},
        {"another class", form.button("exit"), false},
        {"a plain widget", form.top.get(), false},
        {"the same class", form.button("twin"), true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Starts as the opposite of the expected answer, so that a call that leaves the result
        // unwritten fails.
        bool same = !k.same;
        b->widgetCategory(k.other, 1, &same);
        EXPECT_EQ(same, k.same);
    }
    // There is no result to check: the call only has to cope with a null result pointer.
    b->widgetCategory(form.button("twin"), 1, nullptr);
}

// ---- exit and online buttons ------------------------------------------------------------

TEST(ExitButton, ShowsExitAndAsksToCloseOnEveryClick)
{
    ButtonForm form(oneButton("KXEExitButton", QSize(60, 20)));
    auto* b = form.button();
    // Valid without an address or parameter info, unlike a plain KXEButton; the click needs
    // neither.
    ASSERT_TRUE(b->isValid());
    EXPECT_EQ(b->offText(), "EXIT");
    EXPECT_EQ(b->onText(), "EXIT");
    EXPECT_EQ(bodyColour(b), kOff.rgb());
    click(b);
    click(b, Qt::RightButton);
    form.host.editMode = true;
    click(b);
    EXPECT_EQ(form.host.requests, (QStringList{"exitApp()", "exitApp()"}));
    EXPECT_TRUE(form.host.reports.isEmpty());
}

TEST(ExitButton, DialogEditsTheOffTextAndColourOnly)
{
    ButtonForm form(oneButton("KXEExitButton", QSize(60, 20)));
    auto* b = form.button();
    QString caption;
    PropertyScript script("KXEPushButtonPropertyDlg", [&](PropertyMap& map) {
        // Read inside the script because the dialog exists only during the run. It is found as a
        // child of the button, so the button must stay its parent.
        caption = qobject_cast<QWidget*>(b->findChild<QDialog*>())->windowTitle();
        edit(map, "text", "QUIT");
        edit(map, "color", QColor(0x66, 0, 0));
        return int(QDialog::Accepted);
    });
    b->openProperty();
    EXPECT_EQ(caption, "Exit Button Properties");
    QStringList offered{"width", "height", "text", "font", "color"};
    offered.sort();
    EXPECT_EQ(script.offered, offered) << "no type, so no picture choice";
    // The one text and the one colour entry are applied to the off side. Here the text is reported
    // before the colour.
    EXPECT_EQ(form.host.propertyReports, QList<QStringList>{(QStringList{"offText", "offButtonColor"})});
    EXPECT_EQ(b->offText(), "QUIT");
    EXPECT_EQ(b->onText(), "EXIT");
    EXPECT_EQ(bodyColour(b), qRgb(0x66, 0, 0));
}

TEST(OnlineButton, ShowsTheWindowsOnlineStateAndAsksForTheOther)
{
    ButtonForm form(oneButton("KXEOnlineButton", QSize(60, 20),
                              "<property name=\"devID\"><string>{D1}</string></property>"
                              "<property name=\"ampID\"><string>{A1}</string></property>"));
    auto* b = form.button<KXEOnlineButton>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->devID(), "{D1}");
    EXPECT_EQ(b->ampID(), "{A1}");
    EXPECT_EQ(b->offText(), "ONLINE");
    // Only state 3 is shown as on. State 2 is off and leaves the button disabled after the flag
    // check; the 0 after it checks that the button is enabled again, and the second 3 that it
    // lights up once more.
    const struct {
        int state;
        int shown;
        bool enabledAfterCheck;
    } cases[] = {{3, 1, true}, {2, 0, false}, {0, 0, true}, {3, 1, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.state);
        b->setOnline(k.state);
        EXPECT_EQ(b->buttonState(), k.shown);
        // The enabled state is settled by the flag check and not read before it, so this call has
        // to come between setOnline and the checks.
        b->checkFlags();
        EXPECT_EQ(b->isEnabled(), k.enabledAfterCheck);
        // A disabled button shows its body darkened by 250, so the expected colour depends on both
        // columns of the table.
        const QColor body = k.shown ? kOn : kOff;
        EXPECT_EQ(bodyColour(b), (k.enabledAfterCheck ? body : body.darker(250)).rgb());
    }

    // The click only asks: the face waits for the window's answer.
    click(b);
    EXPECT_EQ(bodyColour(b), kOn.rgb());
    // The table ended at state 3, so the click above asked for false. Only this answer from the
    // window turns the state, and the next click asks for true.
    b->setOnline(0);
    click(b);
    EXPECT_EQ(bodyColour(b), kOff.rgb());
    click(b, Qt::RightButton);
    EXPECT_EQ(form.host.requests, (QStringList{"online(false)", "online(true)"}));
    EXPECT_TRUE(form.host.reports.isEmpty()) << "the online state is no parameter";
}

// The plug-in's own online dialog, as the user works it: filled from the
// button, and what the user changed is applied and reported on OK only.
TEST(OnlineButton, RunsThePluginsOnlineDialog)
{
    ButtonForm form(oneButton("KXEOnlineButton", QSize(60, 20)));
    auto* b = form.button();
    int answer = QDialog::Rejected;
    // The function runs in each of the two openings. Its checks of the starting values therefore
    // also show, the second time, that nothing of the cancelled run was kept.
    DialogPlay<KXEOnlineButtonPropertyDlg> play([&](KXEOnlineButtonPropertyDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Online Button Properties");
        EXPECT_EQ(d.parentWidget(), b);
        EXPECT_EQ(d.objectName(), "button");
        EXPECT_TRUE(d.isModal());
        EXPECT_EQ(d.spinBoxWidth->value(), 60);
        EXPECT_EQ(d.lineEditOffText->text(), "ONLINE");
        EXPECT_EQ(d.lineEditOnText->text(), "ONLINE");
        d.lineEditOnText->setText("LIVE");
        // One step from the form's height of 20, which gives the 60 x 21 checked at the end and
        // the "size" in the report.
        d.spinBoxHeight->stepUp();
        d.pushButtonOffColor->click();
        return answer;
    });
    // Has to be set before the dialog opens: it is the colour that the click on the colour button
    // brings back.
    play.nextColour = QColor(0, 0, 0x66);
    b->openProperty();
    // The cancelled run had changed the text, height and colour in the dialog, and none of it may
    // reach the button.
    EXPECT_EQ(b->onText(), "ONLINE") << "cancelled";
    EXPECT_TRUE(form.host.propertyReports.isEmpty());
    answer = QDialog::Accepted;
    b->openProperty();
    EXPECT_EQ(play.runs, 2);
    EXPECT_EQ(form.host.prepareCount, 2);
    EXPECT_EQ(b->onText(), "LIVE");
    EXPECT_EQ(b->offColor(), QColor(0, 0, 0x66));
    EXPECT_EQ(b->size(), QSize(60, 21));
    EXPECT_EQ(form.host.propertyReports, QList<QStringList>{(QStringList{"size", "onText", "offButtonColor"})});
    EXPECT_TRUE(b->findChildren<QDialog*>().isEmpty()) << "the dialog goes after each run";
}

TEST(OnlineButton, OpensTheOnlineDialogWithTheBaseEntries)
{
    ButtonForm form(oneButton("KXEOnlineButton", QSize(60, 20)));
    auto* b = form.button();
    PropertyScript script("KXEOnlineButtonPropertyDlg", [&](PropertyMap& map) {
        edit(map, "onText", "LIVE");
        edit(map, "offButtonColor", QColor(0, 0, 0x66));
        return int(QDialog::Accepted);
    });
    b->openProperty();
    EXPECT_EQ(script.runs, 1);
    // The seven base entries without namedAddress and prmName, since an online button cannot be
    // bound to a parameter.
    QStringList offered{"width", "height", "offText", "onText", "font", "offButtonColor", "onButtonColor"};
    offered.sort();
    EXPECT_EQ(script.offered, offered);
    EXPECT_EQ(form.host.propertyReports, QList<QStringList>{(QStringList{"onText", "offButtonColor"})});
}

// The step face's marks point the way they step: more of a down mark lies
// in the upper half of the face, more of an up mark in the lower half.
TEST(ButtonFace, StepMarksPointTheirWay)
{
    const struct {
        int markType;
        int wider; // 1 upper half, -1 lower half, 0 no mark
    } cases[] = {{StepButtonPart::kStepDown, 1}, {StepButtonPart::kStepUp, -1}, {4, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.markType);
        StepButtonPart face;
        face.setMarkType(k.markType);
        QImage image(20, 20, QImage::Format_RGB32);
        {
            // The inner block ends the painter before the image is read below.
            QPainter p(&image);
            face.draw(&p, image.size(), false);
        }
        // The mark is drawn in the label colour that belongs to the face's off colour, so the
        // pixels can be told from the body by an exact match.
        const QRgb mark = ButtonFace::textColor(face.offColor(), true).rgb();
        int upper = 0;
        int lower = 0;
        // Rows 0 to 9 count as the upper half and 10 to 19 as the lower, ten rows each, so a mark
        // that is the same above and below gives equal counts.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (image.pixel(x, y) == mark)
                    ++(y < 10 ? upper : lower);
        // Reduces the two counts to the sign used in the table. Mark type 4 draws no mark, so
        // neither half may outweigh the other.
        EXPECT_EQ(upper > lower ? 1 : upper < lower ? -1 : 0, k.wider) << upper << " above, " << lower << " below";
    }
}
