/*
 * Drives parameter and variable text labels the way a form and a host would, and checks what they
 * store, draw, report and let through to the pointer. A label questions its host through signals
 * that carry references, so a test answers by connecting a lambda that writes the reply. The
 * drawing tests compare the label's mask with its rendered pixels, and rely on an empty mask
 * meaning the whole rectangle. The later tests feed value and descriptor lists into variable texts
 * and read the text that results.
 */
#include "ControlFixtures.h"
#include "LinkMarker.h"
#include "ParameterText.h"
#include "PropertyScript.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

// A label whose host answers the edit-mode question with editMode.
struct LabelSetup {
    // Owns the label once a test has called setParent, so the label is deleted along with top and
    // nothing here deletes it.
    QWidget top;
    KXEParameterText* label;
    // Read again at each question, so a test can switch modes between two clicks without
    // connecting anew.
    bool editMode = false;

    // The label arrives without a parent, and each test must put it under top. The lambda keeps
    // this, so a setup has to stay where it was built and must not be copied.
    explicit LabelSetup(KXEParameterText* made) : label(made)
    {
        top.resize(300, 200);
        // The answer travels back through the reference, which works because the slot runs
        // directly inside the emit.
        QObject::connect(label, &KXEParameterText::isEditMode, label, [this](bool& mode) { mode = editMode; });
        QObject::connect(label, qOverload<int&>(&KXEParameterText::getEditorType), label, [](int& type) { type = 0; });
    }
};

} // namespace

// Angles are stored above -180 and up to 180, so one direction has one stored value. 270 - 360
// gives -90, 540 - 360 gives 180, and -180 becomes 180 because the half turn is kept positive.
TEST(ParameterText, TextDegreesAreReducedIntoHalfTurnsEitherWay)
{
    KXEParameterText label;
    const struct {
        int given;
        int stored;
    } cases[] = {{270, -90}, {-270, 90}, {540, 180}, {90, 90}, {-90, -90}, {360, 0}, {-180, 180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        label.setTextDegree(c.given);
        EXPECT_EQ(label.textDegree(), c.stored);
    }
}

// The text a form sets goes through the label's own setter, so the label is
// shaped to it at once rather than to the empty text it started with.
TEST(ParameterText, AFormsTextIsStrippedAndShapesTheLabel)
{
    LabelSetup s(new KXEParameterText(nullptr, "label"));
    s.label->setParent(&s.top);
    s.label->setGeometry(10, 10, 120, 40);
    s.label->setFont(QFont(s.label->font().family(), 12));
    // Setting by property name takes the route of a form loader. Each line is trimmed by itself
    // and the blank line stays, so the paragraphs keep their distance.
    s.label->setProperty("text", QString("  Output \n\n   Mute  "));
    EXPECT_EQ(s.label->text(), "Output\n\nMute");
    const QRegion shape = s.label->mask();
    // Must come before the size check: an empty region has a bounding rectangle of no area, which
    // would pass as smaller than 120 by 40.
    EXPECT_FALSE(shape.isEmpty());
    EXPECT_LT(shape.boundingRect().width() * shape.boundingRect().height(), 120 * 40)
        << "an unfilled label covers only its glyphs";

    s.label->setFillBackground(true);
    EXPECT_TRUE(s.label->mask().isEmpty()) << "a filled label takes its whole rectangle";
    s.label->setFillBackground(false);
    // Switching the fill off works the mask out again from the same text and font, so it must
    // equal the first one exactly.
    EXPECT_EQ(s.label->mask(), shape);
}

// Renders a label turned by -90 degrees into an image and measures the box of its painted pixels,
// as the layout can't be read from the label directly.
TEST(ParameterText, ARotatedTextLiesAlongTheEdgeItIsAlignedTo)
{
    LabelSetup s(new KXEParameterText(QString("Attenuation"), nullptr, "label"));
    s.label->setParent(&s.top);
    s.label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    s.label->setFillBackground(true);
    // With the fill on there is no mask, and with a transparent colour the fill leaves no pixels.
    // What has alpha in the image is therefore text.
    s.label->setFillColor(Qt::transparent);
    s.label->setGeometry(0, 0, 40, 120);
    s.label->setTextDegree(-90);
    QImage image(s.label->size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before its alpha can be trusted to
    // show the drawing.
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the window's background out of the image,
    // which would otherwise count as painted everywhere.
    s.label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QRect drawn;
    // Uniting a 1 by 1 rectangle for every painted pixel grows drawn into the bounding box of the
    // text. It starts null, and uniting with a null rectangle gives the other one.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                drawn |= QRect(x, y, 1, 1);
    ASSERT_FALSE(drawn.isEmpty());
    // 20 is half of the label's width of 40, so text that was centred or set to the right would
    // cross it.
    EXPECT_LT(drawn.right(), 20) << "the text runs up the left edge";
    EXPECT_GT(drawn.height(), drawn.width()) << "upright, not across";
    EXPECT_LE(drawn.top(), 2) << "it ends at the top edge";
    EXPECT_LT(drawn.bottom(), 100) << "and starts well above the bottom";
}

// The editor opens when the link is on, the component ID is not empty and the host is not in edit
// mode. The last three cases each break one of these conditions.
TEST(ParameterText, ALinkedLabelAsksForItsEditorOnlyOutsideEditMode)
{
    LabelSetup s(new KXEParameterText(QString("Delay"), nullptr, "label"));
    s.label->setParent(&s.top);
    s.label->setGeometry(0, 0, 80, 20);
    s.label->setFillBackground(true);
    QSignalSpy opened(s.label, &KXEParameterText::openLinkEditor);
    const struct {
        bool link;
        const char* id;
        bool editMode;
        int opens;
    } cases[] = {{true, "cpt-1", false, 1}, {true, "cpt-1", true, 0}, {true, "", false, 0}, {false, "cpt-1", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.link << " " << c.id << " " << c.editMode);
        // Label and spy are shared by the cases, so the count of the case before has to go first.
        opened.clear();
        s.label->setLinkComponentEditor(c.link);
        s.label->setLinkComponentID(QString::fromLatin1(c.id));
        s.editMode = c.editMode;
        QTest::mouseClick(s.label, Qt::LeftButton, {}, QPoint(10, 10));
        // Fatal on a mismatch, because the lines below read the first recorded signal, which must
        // exist.
        ASSERT_EQ(opened.count(), c.opens);
        if (c.opens) {
            EXPECT_EQ(opened.at(0).at(0).toString(), "cpt-1");
            EXPECT_TRUE(opened.at(0).at(1).toString().isNull());
        }
    }
}

// Unfilled, only the glyphs take the pointer: a press between them goes to
// the widget below.
TEST(ParameterText, AnUnfilledLabelLetThePointerThroughBetweenItsGlyphs)
{
    LabelSetup s(new KXEParameterText(QString("I I"), nullptr, "label"));
    // Created under top before the label is, so the label lies above it and childAt finds this
    // widget only where the label's mask has a hole.
    auto* below = new QWidget(&s.top);
    below->setGeometry(0, 0, 200, 100);
    s.label->setParent(&s.top);
    s.label->setFont(QFont(s.label->font().family(), 20));
    s.label->setGeometry(10, 10, 120, 40);
    // childAt passes over hidden widgets, so the window has to be shown before the lookups.
    s.top.show();
    const QRegion shape = s.label->mask();
    ASSERT_FALSE(shape.isEmpty());
    // A null point stands for not found yet. The scan goes along the middle row of the shape and
    // stops at the first pixel outside the mask, such as the space between the two letters.
    QPoint gap;
    for (int x = shape.boundingRect().left(); x <= shape.boundingRect().right() && gap.isNull(); ++x)
        if (!shape.contains(QPoint(x, shape.boundingRect().center().y())))
            gap = QPoint(x, shape.boundingRect().center().y());
    ASSERT_FALSE(gap.isNull()) << "a gap between the glyphs";
    // A region is made of rectangles, so the centre of its first one is sure to lie inside the
    // mask.
    const QPoint glyph = shape.begin()->center();
    EXPECT_EQ(s.top.childAt(s.label->mapToParent(gap)), below);
    EXPECT_EQ(s.top.childAt(s.label->mapToParent(glyph)), s.label);

    // The very point that fell through before now hits the label, as filling takes the mask away.
    s.label->setFillBackground(true);
    EXPECT_EQ(s.top.childAt(s.label->mapToParent(gap)), s.label);
}

// The shape and the painted glyphs are the same pixels: no letter shows cut
// where its smoothed edge would leave the shape.
TEST(ParameterText, AnUnfilledLabelPaintsOnlyInsideItsShape)
{
    LabelSetup s(new KXEParameterText(QString("Front Left of"), nullptr, "label"));
    s.label->setParent(&s.top);
    s.label->setFont(QFont(s.label->font().family(), 15));
    s.label->setGeometry(0, 0, 160, 30);
    s.top.show();
    const QRegion shape = s.label->mask();
    QImage image(s.label->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // IgnoreMask is what gives this test its force: with the mask applied, stray pixels would be
    // clipped away and the count outside would be zero whatever the label painted.
    s.label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
    int painted = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) {
                ++painted;
                outside += shape.contains(QPoint(x, y)) ? 0 : 1;
            }
    // Guards against an empty drawing, which would also have no pixels outside the shape.
    EXPECT_GT(painted, 50);
    EXPECT_EQ(outside, 0);
}

// The link mark is a sibling over the label's lower right corner: it
// follows the label, shows and hides with it, opens the link on a click,
// and goes when the link does.
TEST(ParameterText, ALinkedLabelCarriesItsMarkInTheCorner)
{
    LabelSetup s(new KXEParameterText(QString("Delay"), nullptr, "label"));
    s.label->setParent(&s.top);
    s.label->setGeometry(20, 30, 80, 20);
    // isVisible is true only when the ancestors are shown too, so the window is shown before the
    // mark is checked.
    s.top.show();
    QSignalSpy opened(s.label, &KXEParameterText::openLinkEditor);
    s.label->setLinkComponentID("cpt-9");
    s.label->setLinkComponentEditor(true);
    // A QPointer turns null when its object is deleted, which lets the test see the mark go
    // without touching freed memory.
    QPointer<KXELinkMarker> mark = s.label->linkMarker();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->parentWidget(), &s.top);
    EXPECT_EQ(mark->objectName(), "label");
    // The mark is 9 by 9 and ends flush with the label: 20 + 80 - 9 gives x 91, and 30 + 20 - 9
    // gives y 41.
    EXPECT_EQ(mark->geometry(), QRect(91, 41, 9, 9));
    EXPECT_TRUE(mark->isVisible());

    s.label->setGeometry(40, 10, 120, 50);
    // Moving and resizing in one step is followed at once: 40 + 120 - 9 is 151, and 10 + 50 - 9 is
    // 51.
    EXPECT_EQ(mark->geometry(), QRect(151, 51, 9, 9));
    s.label->hide();
    EXPECT_FALSE(mark->isVisible());
    s.label->show();
    EXPECT_TRUE(mark->isVisible());
    s.label->setShowLinkMarker(false);
    EXPECT_FALSE(mark->isVisible());
    s.label->setShowLinkMarker(true);
    EXPECT_TRUE(mark->isVisible());

    QTest::mouseClick(mark, Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), "cpt-9");
    s.editMode = true;
    QTest::mouseClick(mark, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(opened.count(), 1) << "nothing in edit mode";

    s.label->setLinkComponentEditor(false);
    // The mark is gone as soon as the setter returns. No event loop runs in between, so a deferred
    // deletion would fail here.
    EXPECT_TRUE(mark.isNull());
    EXPECT_EQ(s.label->linkMarker(), nullptr);
    s.label->setLinkComponentEditor(true);
    mark = s.label->linkMarker();
    ASSERT_NE(mark, nullptr);
    // Deleting a child takes it off its parent's list, so top does not delete it again. The mark
    // is a child of top, which lives on, so it goes only because the label takes it along.
    delete s.label;
    EXPECT_TRUE(mark.isNull()) << "the mark goes with the label";
}

// Every change the dialog hands back is applied and named; a new text, font
// or angle also names useText.
TEST(ParameterText, PropertyDialogReportsWhatChanged)
{
    // Each row changes one key of the dialog's map and lists the names expected back. A null text
    // counts as no change, and a changed width is reported as size.
    const struct {
        const char* key;
        QVariant value;
        QStringList reported;
    } cases[] = {
        {"font", QFont("Serif", 14), {"font", "useText"}},
        {"rotate", 90, {"textDegree", "useText"}},
        {"text", QString(" Gain "), {"text", "useText"}},
        {"text", QString(), {}},
        {"alignH", int(Qt::AlignRight), {"alignment"}},
        {"lineWidth", 3, {"lineWidth"}},
        {"width", 90, {"size"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A fresh label for each row, so that no change from an earlier row can be reported or
        // leave its mark on useText.
        KXEVariableText label;
        label.setText("Level");
        label.setGeometry(0, 0, 60, 20);
        QSignalSpy reports(&label, &KXEParameterText::propertiesChanged);
        PropertyScript script("KXEParameterTextProperty", [&](PropertyMap& map) {
            edit(map, c.key, c.value);
            return int(QDialog::Accepted);
        });
        // Runs the scripted dialog before it returns, which is why the run count and the report
        // can be checked right after it.
        label.setPropertyStatus(true);
        ASSERT_EQ(script.runs, 1);
        // All the names come in a single signal, and no signal is sent when nothing changed.
        ASSERT_EQ(reports.count(), c.reported.isEmpty() ? 0 : 1);
        if (!c.reported.isEmpty())
            EXPECT_EQ(reports.at(0).at(0).toStringList(), c.reported);
        // Only a typed text becomes the user's; the others name useText
        // for the host to store with them.
        EXPECT_EQ(label.useText(), c.reported.contains("text"));
    }
}

TEST(VariableText, ShowsTheHostsDisplayTextBetweenItsAffixes)
{
    KXEVariableText text;
    EXPECT_FALSE(text.useText()) << "a fed text starts without the user's mark";
    text.setPreposition("ATT ");
    text.setPostposition(" !");
    // The rows build on each other, as one text object takes them in turn. The display text wins
    // over the raw -805, the raw -200 is shown when there is no display text, and a feed with both
    // empty leaves -200 standing.
    const struct {
        QStringList feed;
        const char* shown;
    } cases[] = {
        {valueStr("_0_1_0_0_2_", "-805", "-80.5dB"), "ATT -80.5dB !"},
        {valueStr("_0_1_0_0_2_", "-200", ""), "ATT -200 !"},
        {valueStr("_0_1_0_0_2_", "", ""), "ATT -200 !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feed.join('|').toStdString());
        text.setValueStr(c.feed);
        EXPECT_EQ(text.text(), c.shown);
    }
}

// The window hands every bound text the parameter's descriptor when it
// loads: a number shows its display text (entry 6), a text parameter its
// value (entry 5).
TEST(VariableText, TakesItsFirstTextFromTheDescriptor)
{
    KXEVariableText number;
    number.setPrmInfo(intInfo(-2000, 0, -805, "-80.5dB"));
    EXPECT_EQ(number.text(), "-80.5dB");

    KXEVariableText name;
    name.setPrmInfo({"11", "", "", "", "", "Stage left", "ignored", "", "", "0", "0"});
    EXPECT_EQ(name.text(), "Stage left");
}

// With useText set, neither a value nor a descriptor may replace the typed text. The second half
// checks that a descriptor can also hide the widget through the role's access bits.
TEST(VariableText, AUsersTextAndAHiddenRoleKeepTheFeedsOut)
{
    KXEVariableText typed;
    typed.setText("Main");
    typed.setUseText(true);
    typed.setValueStr(valueStr("_0_1_0_0_2_", "-805", "-80.5dB"));
    typed.setPrmInfo(intInfo(-2000, 0, -805, "-80.5dB"));
    EXPECT_EQ(typed.text(), "Main");

    QWidget top;
    auto* hidden = new KXEVariableText(&top);
    top.show();
    // The role is set before the descriptor arrives, because the access bits are read for the role
    // in force. 0x20 sets bit 5 alone, so bits 4 and 5 together read as 2.
    hidden->setCurrentRoleID(2);
    // Role 2 reads its access mode from bits 4 and 5: 2 hides.
    hidden->setPrmInfo(intInfo(-2000, 0, -805, "-80.5dB", 0, 0x20));
    EXPECT_TRUE(hidden->isHidden());
    hidden->setCurrentRoleID(0);
}

TEST(VariableText, AnInfiniteValueShowsTheInfinitySignWhenAsked)
{
    KXEVariableText text;
    // Switched on before the feed, so the value is shown with the sign from the start. The minus
    // of -INFINITY is kept and only the word is replaced.
    text.setRepInf(true);
    text.setValueStr(valueStr("_0_1_0_0_2_", "-32768", "-INFINITY"));
    EXPECT_EQ(text.text(), QString("-") + QChar(0x221E));
}
