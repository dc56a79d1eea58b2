/*
 * Runs the property dialogs of the colour frame and the colour ellipse against shapes loaded from
 * a small form. Setting propertyStatus on a shape opens its dialog; a DialogScript plays the user
 * inside it, and the result it returns ends the dialog. ShapeHost then shows which property names
 * were reported, and the shape itself shows what was really applied. One table of cases covers
 * both dialogs through a set of accessor functions per class, and the later tests cover what is
 * particular to one dialog or to how it opens.
 */
#include "ColorEllipseProperty.h"
#include "ColorFrameProperty.h"
#include "ShapeFixtures.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// A shape of 100 x 50 loaded from a form, selected in edit mode.
struct PropertyForm {
    // Members are destroyed in reverse order, so the host goes before the form, and the shape it
    // was attached to is still alive then. The raw shape pointer is owned by the form.
    std::unique_ptr<QWidget> form;
    QWidget* shape = nullptr;
    ShapeHost host;

    // Leaves shape null, and the host unattached, when the form does not load or has no child
    // named "shape"; tests assert on shape before they use it.
    explicit PropertyForm(const char* className, const QByteArray& properties = {})
    {
        form = loadShapeForm(formElement(className, "shape", QRect(10, 10, 100, 50), properties));
        shape = form ? form->findChild<QWidget*>("shape") : nullptr;
        if (shape)
            host.attach(shape);
    }
    // The dialog runs inside this call: when it returns, the script has played and the host holds
    // the reports. It needs a non-null shape.
    void open() const { shape->setProperty("propertyStatus", true); }
};

struct ProtocolCase {
    const char* name;
    // What the user does in the dialog; its result ends the dialog.
    std::function<int(QDialog*, DialogScript&)> act;
    // The reported names; empty: no propertiesChanged at all.
    QStringList reported;
};

// Both forms run the same table: the frame's map form and the ellipse's
// record form, each with its own controls for the same settings.
struct ShapeControls {
    // Names the class to load and also the test instance, so it has to stay a valid test name:
    // letters, digits and underscores.
    const char* className;
    std::function<QSpinBox*(QDialog*)> width;
    std::function<QSpinBox*(QDialog*)> height;
    std::function<QSpinBox*(QDialog*)> thickness;
    std::function<QLabel*(QDialog*)> thicknessLabel;
    std::function<QPushButton*(QDialog*)> lineColour;
    std::function<QGroupBox*(QDialog*)> filling;
    std::function<QPushButton*(QDialog*)> fillColour;
    // The name expected in the report when the thickness control is touched.
    const char* thicknessProperty;
};

// The casts are unchecked, so these accessors may only be given the dialog that a KXEColorFrame
// opens. Of the frame's four thicknesses the shared cases use the top one.
const ShapeControls kFrameControls = {
    "KXEColorFrame",
    [](QDialog* d) { return static_cast<KXEColorFrameProperty*>(d)->spinBoxWidth; },
    [](QDialog* d) { return static_cast<KXEColorFrameProperty*>(d)->spinBoxHeight; },
    [](QDialog* d) { return static_cast<KXEColorFrameProperty*>(d)->spinBoxTopWidth; },
    [](QDialog* d) { return static_cast<KXEColorFrameProperty*>(d)->textLabelTopWidth; },
    [](QDialog* d) { return static_cast<KXEColorFrameProperty*>(d)->pushButtonFrameColor; },
    [](QDialog* d) { return static_cast<KXEColorFrameProperty*>(d)->groupBoxFilling; },
    [](QDialog* d) { return static_cast<KXEColorFrameProperty*>(d)->pushButtonFillColor; },
    "topLineWidth",
};

const ShapeControls kEllipseControls = {
    "KXEColorEllipse",
    [](QDialog* d) { return static_cast<KXEColorEllipseProperty*>(d)->widthVal; },
    [](QDialog* d) { return static_cast<KXEColorEllipseProperty*>(d)->heightVal; },
    [](QDialog* d) { return static_cast<KXEColorEllipseProperty*>(d)->lineWidth; },
    [](QDialog* d) { return static_cast<KXEColorEllipseProperty*>(d)->labelLineSize; },
    [](QDialog* d) { return static_cast<KXEColorEllipseProperty*>(d)->button_SelectColor; },
    [](QDialog* d) { return static_cast<KXEColorEllipseProperty*>(d)->fillingColorOn; },
    [](QDialog* d) { return static_cast<KXEColorEllipseProperty*>(d)->button_fillingColor; },
    "topLineWidth",
};

// The parameter is a pointer to one of the two constant tables, which live as long as the program,
// so nothing is copied per test.
class ShapeProtocol : public ::testing::TestWithParam<const ShapeControls*> {};

} // namespace

TEST_P(ShapeProtocol, AppliesExactlyWhatTheUserChanged)
{
    const ShapeControls& c = *GetParam();
    const ProtocolCase cases[] = {
        {"filling the dialog marks nothing",
         [&c](QDialog* d, DialogScript&) {
             // Width and height come from the form's 100 x 50 rectangle. The thickness of 3 and
             // the unchecked filling are the shape's own defaults, as the form sets no properties
             // here.
             EXPECT_EQ(c.width(d)->value(), 100);
             EXPECT_EQ(c.height(d)->value(), 50);
             EXPECT_EQ(c.thickness(d)->value(), 3);
             EXPECT_FALSE(c.filling(d)->isChecked());
             // Bold is the dialog's mark for a changed setting. Going through all child widgets
             // catches a control whose change handler ran merely because the dialog was being
             // filled.
             for (QWidget* w : d->findChildren<QWidget*>())
                 EXPECT_FALSE(isBold(w)) << w->objectName().toStdString();
             return int(QDialog::Accepted);
         },
         {}},
        {"a change and its change back stay flagged",
         [&c](QDialog* d, DialogScript&) {
             // A thickness is flagged when it is touched, not by comparing values at the end: 3 to
             // 5 and back to 3 still reports the name, although the shape keeps its 3.
             c.thickness(d)->setValue(5);
             c.thickness(d)->setValue(3);
             EXPECT_TRUE(isBold(c.thicknessLabel(d)));
             return int(QDialog::Accepted);
         },
         {c.thicknessProperty}},
        {"choosing the same colour marks nothing",
         [&c](QDialog* d, DialogScript& script) {
             // White is already the line colour, so this choice is no change. nextColour has to be
             // set before the click, because the click is what asks for a colour.
             script.nextColour = QColor(255, 255, 255);
             c.lineColour(d)->click();
             EXPECT_FALSE(isBold(c.lineColour(d)));
             return int(QDialog::Accepted);
         },
         {}},
        {"a size changed back reports no size",
         [&c](QDialog* d, DialogScript&) {
             // Unlike the thickness, the size is judged by its final value: 100 to 120 and back to
             // 100 leaves nothing to report.
             c.width(d)->setValue(120);
             c.width(d)->setValue(100);
             return int(QDialog::Accepted);
         },
         {}},
        {"cancel applies nothing",
         [&c](QDialog* d, DialogScript& script) {
             // Three kinds of edit are made before the rejection. The bold button proves that the
             // dialog did take the colour, so the unchanged shape checked below is due to the
             // cancel.
             c.height(d)->setValue(70);
             c.thickness(d)->setValue(7);
             script.nextColour = QColor(1, 2, 3);
             c.lineColour(d)->click();
             EXPECT_TRUE(isBold(c.lineColour(d)));
             return int(QDialog::Rejected);
         },
         {}},
        {"a height change alone reports size",
         [&c](QDialog* d, DialogScript&) {
             // One changed dimension is reported under the single name "size"; the position (10,
             // 10) and the width of 100 have to survive.
             c.height(d)->setValue(70);
             return int(QDialog::Accepted);
         },
         {"size"}},
        {"a fill change reports the filling, then its colour",
         [&c](QDialog* d, DialogScript& script) {
             // The colour button works only inside a checked group.
             c.filling(d)->setChecked(true);
             // Checking the group marks only the group. The colour button gets its own mark once a
             // different colour is chosen, which is why two names are expected, filling first.
             EXPECT_TRUE(isBold(c.filling(d)));
             EXPECT_FALSE(isBold(c.fillColour(d)));
             script.nextColour = QColor(0, 0, 255);
             c.fillColour(d)->click();
             EXPECT_TRUE(isBold(c.fillColour(d)));
             return int(QDialog::Accepted);
         },
         {"insideDense", "insideColor"}},
    };
    for (const ProtocolCase& pc : cases) {
        // A fresh form and host per case keep reports and counts from running over into the next
        // one; the trace names the case in a failure.
        SCOPED_TRACE(pc.name);
        PropertyForm f(c.className);
        ASSERT_NE(f.shape, nullptr);
        // The start value of -1 can't be mistaken for a count from the host. The number is taken
        // while the dialog is up, so 1 means that the host was asked to prepare once before the
        // user could act.
        int preparesSeen = -1;
        // The lambda refers to the script it is being passed to. That works because it is called
        // only when a dialog runs, after construction has finished.
        DialogScript script([&](QDialog* d) {
            preparesSeen = f.host.prepares;
            EXPECT_EQ(d->parentWidget(), f.shape);
            EXPECT_EQ(d->objectName(), "shape");
            EXPECT_TRUE(d->isModal());
            return pc.act(d, script);
        });
        f.open();
        EXPECT_EQ(script.runs, 1);
        EXPECT_EQ(preparesSeen, 1);
        // An unchanged shape must send no report at all; a report with an empty list would fail
        // here too.
        if (pc.reported.isEmpty()) {
            EXPECT_TRUE(f.host.changes.isEmpty()) << f.host.changes.value(0).join(' ').toStdString();
        } else {
            // All names arrive together in one report, and their order counts.
            ASSERT_EQ(f.host.changes.size(), 1);
            EXPECT_EQ(f.host.changes.at(0), pc.reported);
        }
        // Nothing reported, nothing changed.
        if (!pc.reported.contains("size"))
            EXPECT_EQ(f.shape->size(), QSize(100, 50));
        else
            EXPECT_EQ(f.shape->geometry(), QRect(10, 10, 100, 70));
        if (pc.reported.contains("insideDense")) {
            EXPECT_TRUE(f.shape->property("insideDense").toBool());
            EXPECT_EQ(f.shape->property("insideColor").value<QColor>(), QColor(0, 0, 255));
        } else {
            // Runs for every case without a filling change, so the cancelled colour and thickness,
            // and the thickness put back to 3, are checked here as well.
            EXPECT_FALSE(f.shape->property("insideDense").toBool());
            EXPECT_EQ(f.shape->property("frameColor").value<QColor>(), QColor(255, 255, 255));
            EXPECT_EQ(f.shape->property("topLineWidth").toUInt(), 3u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, ShapeProtocol, ::testing::Values(&kFrameControls, &kEllipseControls),
                         [](const auto& info) { return std::string(info.param->className); });

TEST(ShapeProperty, DoubleClickOpensOnlyASelectedShapeInEditMode)
{
    for (const char* className : {"KXEColorFrame", "KXEColorEllipse"}) {
        SCOPED_TRACE(className);
        PropertyForm f(className);
        ASSERT_NE(f.shape, nullptr);
        // Each double click below has one more condition met: first the shape is not selected,
        // then it is selected but outside edit mode, and only the third has both.
        f.host.editorType = 0;
        DialogScript script([](QDialog*) { return int(QDialog::Rejected); });
        const auto doubleClick = [&f] {
            QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(f.shape, &e);
        };
        doubleClick();
        EXPECT_EQ(script.runs, 0);
        f.shape->setProperty("drawSelectFrame", true);
        f.host.editMode = false;
        doubleClick();
        EXPECT_EQ(script.runs, 0);
        f.host.editMode = true;
        doubleClick();
        EXPECT_EQ(script.runs, 1);
        // The status property opens without asking and always reads true.
        f.shape->setProperty("propertyStatus", false);
        // Writing false opens nothing, so the count stays at 1, and the value written is not kept.
        EXPECT_EQ(script.runs, 1);
        EXPECT_TRUE(f.shape->property("propertyStatus").toBool());
    }
}

TEST(ShapeProperty, FrameOkNeedsOneThicknessAboveZero)
{
    // All four sides start at zero, a state that the dialog itself does not let the user accept
    // after touching a thickness.
    PropertyForm f("KXEColorFrame", QByteArray("<property name=\"topLineWidth\"><number>0</number></property>"
                                               "<property name=\"leftLineWidth\"><number>0</number></property>"
                                               "<property name=\"rightLineWidth\"><number>0</number></property>"
                                               "<property name=\"bottomLineWidth\"><number>0</number></property>"));
    ASSERT_NE(f.shape, nullptr);
    DialogScript script([](QDialog* d) {
        auto* dialog = static_cast<KXEColorFrameProperty*>(d);
        // Filled at four zeros, OK is still on; touching a thickness checks.
        EXPECT_TRUE(dialog->pushButtonOK->isEnabled());
        dialog->spinBoxLeftWidth->setValue(2);
        EXPECT_TRUE(dialog->pushButtonOK->isEnabled());
        // Left goes from 2 back to 0, so all four are zero again and OK goes off; a single side at
        // 1 is enough to bring it back.
        dialog->spinBoxLeftWidth->setValue(0);
        EXPECT_FALSE(dialog->pushButtonOK->isEnabled());
        dialog->spinBoxBottomWidth->setValue(1);
        EXPECT_TRUE(dialog->pushButtonOK->isEnabled());
        return int(QDialog::Accepted);
    });
    f.open();
    ASSERT_EQ(f.host.changes.size(), 1);
    // The left side is reported although it ended at its old 0, because it was touched. It comes
    // before the bottom one, so the names are not sorted alphabetically.
    EXPECT_EQ(f.host.changes.at(0), (QStringList{"leftLineWidth", "bottomLineWidth"}));
    EXPECT_EQ(f.shape->property("bottomLineWidth").toUInt(), 1u);
}

TEST(ShapeProperty, FillingMarksItsTitleButNotTheColourButton)
{
    PropertyForm f("KXEColorFrame");
    ASSERT_NE(f.shape, nullptr);
    DialogScript script([](QDialog* d) {
        auto* dialog = static_cast<KXEColorFrameProperty*>(d);
        dialog->groupBoxFilling->setChecked(true);
        EXPECT_TRUE(isBold(dialog->groupBoxFilling));
        EXPECT_FALSE(isBold(dialog->pushButtonFillColor));
        return int(QDialog::Rejected);
    });
    f.open();
    PropertyForm e("KXEColorEllipse");
    // Created while the first script is still alive; the newer one has to receive the ellipse's
    // dialog, which its run count confirms.
    DialogScript ellipseScript([](QDialog* d) {
        auto* dialog = static_cast<KXEColorEllipseProperty*>(d);
        dialog->fillingColorOn->setChecked(true);
        EXPECT_TRUE(isBold(dialog->fillingColorOn));
        EXPECT_FALSE(isBold(dialog->button_fillingColor));
        return int(QDialog::Rejected);
    });
    e.open();
    EXPECT_EQ(ellipseScript.runs, 1);
}

TEST(ShapeProperty, EllipseDialogKeepsTheThicknessAtOneOrMore)
{
    PropertyForm f("KXEColorEllipse", "<property name=\"topLineWidth\"><number>0</number></property>");
    ASSERT_NE(f.shape, nullptr);
    DialogScript script([](QDialog* d) {
        auto* dialog = static_cast<KXEColorEllipseProperty*>(d);
        // The stored 0 lies below the spin box's minimum, so filling shows 1. Setting 0 again is
        // clamped to 1, the value does not change, and the label is not marked.
        EXPECT_EQ(dialog->lineWidth->minimum(), 1);
        EXPECT_EQ(dialog->lineWidth->value(), 1);
        dialog->lineWidth->setValue(0);
        EXPECT_EQ(dialog->lineWidth->value(), 1);
        EXPECT_FALSE(isBold(dialog->labelLineSize));
        return int(QDialog::Accepted);
    });
    f.open();
    // Nothing was compared after the spin box moved to 1 at filling: the
    // ellipse keeps its 0.
    EXPECT_TRUE(f.host.changes.isEmpty());
    EXPECT_EQ(f.shape->property("topLineWidth").toUInt(), 0u);
}

TEST(ShapeProperty, EllipseLineStylesHaveTheirPictures)
{
    const struct {
        int type;
        // Each string has 22 characters, one per column. Type 1, for example, is 6 black, 2 white,
        // 6 black, 2 white, 6 black.
        const char* bar; // columns 1 to 22 of row 5, '#' black
    } cases[] = {
        {0, "######################"}, {1, "######  ######  ######"}, {2, "###  ###  ###  ###  ##"},
        {3, "######### ### ########"}, {4, "####### ### ### ######"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const QImage picture = KXEColorEllipseProperty::lineStylePicture(c.type);
        ASSERT_EQ(picture.size(), QSize(24, 11));
        // The line is three pixels thick, and all three rows must show the same pattern.
        for (int y : {4, 5, 6}) {
            QString row;
            for (int x = 1; x <= 22; ++x)
                row += picture.pixelColor(x, y) == Qt::black ? '#' : ' ';
            EXPECT_EQ(row.toStdString(), c.bar);
        }
        // The rows right above and below the line and the outermost rows have to stay white, as do
        // the first and last columns.
        for (int y : {0, 3, 7, 10})
            for (int x = 0; x < 24; ++x)
                EXPECT_EQ(picture.pixelColor(x, y), Qt::white);
        EXPECT_EQ(picture.pixelColor(0, 5), Qt::white);
        EXPECT_EQ(picture.pixelColor(23, 5), Qt::white);
    }
    KXEColorEllipseProperty dialog;
    // Five entries match the five styles above.
    ASSERT_EQ(dialog.lineType->count(), 5);
    EXPECT_EQ(dialog.lineType->itemText(3), "DashDot");
    EXPECT_FALSE(dialog.lineType->itemIcon(3).isNull());
}
