// The draggable line's and box's property dialogs as their openers run
// them: made by the registry for an owner, given the map, answered by the
// test's runner and colour chooser. Each case plays the user and compares
// the map handed back, the bold labels and the greyed-out widgets.

#include "ColorEllipseProperty.h"
#include "DragColorBoxPropertyDlg.h"
#include "DragColorLinePropertyDlg.h"
#include "MapDialogCases.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <initializer_list>
#include <utility>

TEST(DragLineDialog, ShowsMarksAndGreysAsTheUserAndTheMapSay)
{
    using D = KXEDragColorLinePropertyDlg;
    runCases<D>(
        "KXEDragColorLinePropertyDlg", &D::pushButton1,
        {
            {"an empty map shows the form's values and no slot changes it",
             {},
             [](D& d, DialogScript& script) {
                 EXPECT_EQ(d.width->value(), 1);
                 EXPECT_EQ(d.height->value(), 1);
                 EXPECT_EQ(d.lineType->currentText(), "Solid");
                 EXPECT_EQ(d.lineSize->value(), 1);
                 EXPECT_TRUE(d.button_SelectLineColor->icon().isNull());
                 EXPECT_EQ(d.topLeftMark->currentText(), "None");
                 EXPECT_EQ(d.bottomRightMark->currentText(), "None");
                 script.nextColour = kBlue;
                 d.button_SelectLineColor->click();
                 d.width->stepUp();
                 d.height->stepUp();
                 d.lineSize->stepUp();
                 pick(d.lineType, 2);
                 pick(d.topLeftMark, 1);
                 pick(d.bottomRightMark, 2);
                 EXPECT_TRUE(d.button_SelectLineColor->icon().isNull());
             },
             "",
             "",
             ""},
            {"values outside the controls show clamped and are kept",
             entries({{"width", 5000}, {"height", 0}, {"lineType", 7}, {"leftEnd", 3}, {"rightEnd", -1}}),
             [](D& d, DialogScript&) {
                 EXPECT_EQ(d.width->value(), 2000);
                 EXPECT_EQ(d.height->value(), 1);
                 EXPECT_EQ(d.lineType->currentIndex(), 0);
                 EXPECT_EQ(d.topLeftMark->currentIndex(), 0);
                 EXPECT_EQ(d.bottomRightMark->currentIndex(), 0);
             },
             "height=0 leftEnd=3 lineType=7 rightEnd=-1 width=5000", "", ""},
            {"picking the shown item marks it", entries({{"lineType", 2}, {"leftEnd", 1}, {"rightEnd", 0}}),
             [](D& d, DialogScript&) {
                 EXPECT_EQ(d.lineType->currentText(), "Dot");
                 pick(d.lineType, 2);
                 pick(d.topLeftMark, 1);
                 pick(d.bottomRightMark, 2);
             },
             "leftEnd=1* lineType=2* rightEnd=2*", "labelBottomRightArrow labelLineType labelTopLeftArrow", ""},
            {"a spin step up and back stays marked with the first value",
             entries({{"width", 120}, {"height", 80}, {"topLineWidth", 3}}),
             [](D& d, DialogScript&) {
                 d.width->stepUp();
                 d.width->stepDown();
                 d.lineSize->stepDown();
                 d.lineSize->stepUp();
             },
             "height=80 topLineWidth=3* width=120*", "labelLineSize textLabelWidth", ""},
            {"the same colour or a cancelled chooser marks nothing", entries({{"frameColor", kRed}}),
             [](D& d, DialogScript& script) {
                 setColorButtonIcon(d.button_SelectLineColor, Qt::green);
                 script.nextColour = kRed;
                 d.button_SelectLineColor->click();
                 script.nextColour = QColor();
                 d.button_SelectLineColor->click();
                 EXPECT_EQ(swatchOf(d.button_SelectLineColor), QColor(Qt::green));
             },
             "frameColor=#ff0000", "", ""},
            {"a new colour goes on the swatch and marks the label", entries({{"frameColor", kRed}}),
             [](D& d, DialogScript& script) {
                 EXPECT_EQ(swatchOf(d.button_SelectLineColor), kRed);
                 script.nextColour = kBlue;
                 d.button_SelectLineColor->click();
                 EXPECT_EQ(swatchOf(d.button_SelectLineColor), kBlue);
             },
             "frameColor=#0000ff*", "labelLineColor", ""},
            {"a gradient line greys out its colour row and keeps its flag",
             entries({{"gradation", true}, {"frameColor", kRed}}), [](D& d, DialogScript&) { pick(d.lineType, 1); },
             "frameColor=#ff0000 gradation=true", "", "button_SelectLineColor labelLineColor"},
            {"a plain line keeps its colour row", entries({{"gradation", false}, {"frameColor", kRed}}),
             [](D&, DialogScript&) {}, "frameColor=#ff0000 gradation=false", "", ""},
        });
}

namespace {

// The Paint rows that each fill greys out, and the outline rows of "None".
const char* const kNoFill = "button_SelectEndGradColor button_SelectStartGradColor gradateDirection "
                            "labelGradColorEnd labelGradColorStart labelGradMode";
const char* const kOneColourFill = "button_SelectEndGradColor gradateDirection labelGradColorEnd labelGradMode";
const char* const kNoOutline =
    "button_SelectLineColor cornerStyle labelCornerStyle labelLineColor labelLineSize lineSize";

} // namespace

TEST(DragBoxDialog, ShowsMarksAndGreysAsTheUserAndTheMapSay)
{
    using D = KXEDragColorBoxPropertyDlg;
    runCases<D>(
        "KXEDragColorBoxPropertyDlg", &D::pushButton1,
        {
            {"an empty map shows the form's values, all enabled, and no slot changes it",
             {},
             [](D& d, DialogScript& script) {
                 EXPECT_EQ(d.polygonForm->currentText(), "Triangle");
                 EXPECT_EQ(d.width->value(), 100);
                 EXPECT_EQ(d.height->value(), 100);
                 EXPECT_EQ(d.lineType->currentText(), "Solid");
                 EXPECT_EQ(d.lineSize->value(), 1);
                 EXPECT_EQ(d.cornerStyle->currentText(), "MiterJoin");
                 EXPECT_EQ(d.paintStyle->currentText(), "EmptyBrush");
                 EXPECT_EQ(d.gradateDirection->currentText(), "Vertical");
                 for (QPushButton* b :
                      {d.button_SelectLineColor, d.button_SelectStartGradColor, d.button_SelectEndGradColor})
                     EXPECT_TRUE(b->icon().isNull()) << b->objectName().toStdString();
                 script.nextColour = kBlue;
                 for (QPushButton* b :
                      {d.button_SelectLineColor, d.button_SelectStartGradColor, d.button_SelectEndGradColor})
                     b->click();
                 d.width->stepUp();
                 d.height->stepUp();
                 d.lineSize->stepUp();
                 pick(d.polygonForm, 2);
                 pick(d.lineType, 0);
                 pick(d.cornerStyle, 1);
                 pick(d.paintStyle, 0);
                 pick(d.gradateDirection, 1);
             },
             "",
             "",
             ""},
            {"values outside the controls show clamped and are kept",
             entries({{"width", 20}, {"height", 2500}, {"polygonForm", 9}, {"lineType", 6}, {"cornerStyle", -2}}),
             [](D& d, DialogScript&) {
                 EXPECT_EQ(d.lineType->currentText(), "Solid");
                 EXPECT_EQ(d.width->value(), 50);
                 EXPECT_EQ(d.height->value(), 2000);
                 EXPECT_EQ(d.polygonForm->currentIndex(), 0);
                 EXPECT_EQ(d.cornerStyle->currentIndex(), 0);
             },
             "cornerStyle=-2 height=2500 lineType=6 polygonForm=9 width=20", "", ""},
            {"no outline greys out its rows until Solid is picked", entries({{"lineType", 0}, {"topLineWidth", 2}}),
             [](D& d, DialogScript&) {
                 EXPECT_EQ(d.lineType->currentText(), "None");
                 EXPECT_EQ(disabledOf(d), kNoOutline);
                 pick(d.lineType, 1);
             },
             "lineType=1* topLineWidth=2", "labelLineType", ""},
            {"picking None greys out the outline rows", entries({{"lineType", 3}}),
             [](D& d, DialogScript&) { pick(d.lineType, 0); }, "lineType=0*", "labelLineType", kNoOutline},
            {"a one-colour fill leaves only its start colour row", entries({{"paintStyle", 1}}),
             [](D&, DialogScript&) {}, "paintStyle=1", "", kOneColourFill},
            {"no fill greys out all but the fill style", entries({{"paintStyle", 0}}), [](D&, DialogScript&) {},
             "paintStyle=0", "", kNoFill},
            {"picking a gradient enables every Paint row", entries({{"paintStyle", 0}}),
             [](D& d, DialogScript&) { pick(d.paintStyle, 2); }, "paintStyle=2*", "labelPaintStyle", ""},
            {"an unknown fill shows EmptyBrush, enables all and is kept", entries({{"paintStyle", 7}}),
             [](D& d, DialogScript&) { EXPECT_EQ(d.paintStyle->currentText(), "EmptyBrush"); }, "paintStyle=7", "", ""},
            {"re-picking the shown fill marks it and applies its rule", entries({{"paintStyle", 7}}),
             [](D& d, DialogScript&) { pick(d.paintStyle, 0); }, "paintStyle=0*", "labelPaintStyle", kNoFill},
            {"shape, corner and direction store their item indexes",
             entries({{"polygonForm", 0}, {"cornerStyle", 0}, {"gradateDirection", 0}, {"paintStyle", 2}}),
             [](D& d, DialogScript&) {
                 pick(d.polygonForm, 3);
                 pick(d.cornerStyle, 2);
                 pick(d.gradateDirection, 1);
             },
             "cornerStyle=2* gradateDirection=1* paintStyle=2 polygonForm=3*",
             "labelCornerStyle labelGradMode labelPolygonForm", ""},
            {"a spin step up and back stays marked with the first value",
             entries({{"height", 60}, {"topLineWidth", 4}}),
             [](D& d, DialogScript&) {
                 d.height->stepDown();
                 d.height->stepUp();
                 d.lineSize->stepUp();
                 d.lineSize->stepDown();
             },
             "height=60* topLineWidth=4*", "labelLineSize textLabelHeight", ""},
            {"only a new colour marks its row",
             entries({{"frameColor", kBlue}, {"startGradColor", kRed}, {"endGradColor", kRed}, {"paintStyle", 2}}),
             [](D& d, DialogScript& script) {
                 script.nextColour = kRed;
                 d.button_SelectStartGradColor->click();
                 d.button_SelectLineColor->click();
                 script.nextColour = QColor();
                 d.button_SelectEndGradColor->click();
                 EXPECT_EQ(swatchOf(d.button_SelectLineColor), kRed);
                 EXPECT_EQ(swatchOf(d.button_SelectEndGradColor), kRed);
             },
             "endGradColor=#ff0000 frameColor=#ff0000* paintStyle=2 startGradColor=#ff0000", "labelLineColor", ""},
            {"the gradient colours mark their own labels",
             entries({{"startGradColor", kRed}, {"endGradColor", kRed}, {"paintStyle", 2}}),
             [](D& d, DialogScript& script) {
                 script.nextColour = kBlue;
                 d.button_SelectStartGradColor->click();
                 d.button_SelectEndGradColor->click();
             },
             "endGradColor=#0000ff* paintStyle=2 startGradColor=#0000ff*", "labelGradColorEnd labelGradColorStart", ""},
        });
}

// The style items carry the shared line-style pictures; the box's "None"
// carries none.
TEST(DragDialogs, StyleItemsCarryTheLineStylePictures)
{
    KXEDragColorLinePropertyDlg line;
    KXEDragColorBoxPropertyDlg box;
    const struct {
        const char* name;
        QComboBox* styles;
        int firstStyle;
    } dialogs[] = {{"line", line.lineType, 0}, {"box", box.lineType, 1}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        ASSERT_EQ(d.styles->count(), d.firstStyle + 5);
        EXPECT_EQ(d.styles->iconSize(), QSize(24, 11));
        if (d.firstStyle == 1)
            EXPECT_TRUE(d.styles->itemIcon(0).isNull());
        for (int style = 0; style < 5; ++style) {
            SCOPED_TRACE(style);
            const QImage shown = d.styles->itemIcon(d.firstStyle + style)
                                     .pixmap(QSize(24, 11))
                                     .toImage()
                                     .convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(shown, KXEColorEllipseProperty::lineStylePicture(style).convertToFormat(QImage::Format_RGB32));
        }
    }
}
