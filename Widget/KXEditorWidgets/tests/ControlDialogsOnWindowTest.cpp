// The knob, value graph, number boxes, pull-down menu, routing matrix and
// step button in a panel of a real editor window on the shipped document:
// each opens its own dialog, the test answers it as the user would through
// the dialog runner and colour chooser, the window hears what changed, marks
// it and writes it with the saved form. The controls are built by this
// process's own catalogue, so the runner answers their dialogs.

#include "PanelDialogsFixture.h"

#include "DialProperty.h"
#include "EditBoxProperty.h"
#include "MetaDataBase.h"
#include "PullDownMenuProperty.h"
#include "PushButtonPropertyDlg.h"
#include "RouterPropertyDlg.h"
#include "ValueGraphPropertyDlg.h"

#include <QSignalSpy>

#include <functional>

namespace {

// Both colour channels that matter rest on this value: the tests compare properties with it, and
// its red of 10 is the text they look for in the saved form.
const QColor kChosen(10, 200, 30);

// Every test here starts with the panel window open and the colour chooser answering at once, so a
// colour button can be clicked without a person at the screen.
class ControlDialogsOnWindow : public PanelDialogsFixture {
protected:
    void SetUp() override
    {
        // The qualified call runs that one SetUp, and the remaining steps are spelled out below it
        // in order, ending with the window the tests use.
        DocServerFixture::SetUp();
        prepare();
        startDocument();
        window = openPanel("RouterPanel.ui");
        // A fatal failure in SetUp makes googletest skip the test body, so the bodies can use
        // window without checking it.
        ASSERT_NE(window->formWidget(), nullptr);
        // The current colour and the parent are ignored, so each click on a colour button yields
        // kChosen whatever was shown before.
        setColorChooser([](const QColor&, QWidget*) { return kChosen; });
    }
};

} // namespace

// One dialog is played per control first and the results are read afterwards, so the saved form
// has to hold all six edits side by side.
TEST_F(ControlDialogsOnWindow, WhatEachDialogChangedReachesTheWindowAndTheSavedForm)
{
    QWidget* knob = add("KXEDial", "knob", QRect(0, 70, 40, 40));
    QWidget* graph = add("KXEValueGraph", "graph", QRect(40, 70, 20, 30));
    QWidget* box = add("KXENumberBox", "box", QRect(60, 70, 50, 16));
    QWidget* qual = add("KXEQualNumberBox", "qual", QRect(60, 86, 50, 16));
    // The form's own matrix comes from the plug-in, whose dialogs run apart.
    QWidget* router = add("KXERouter", "router", QRect(0, 120, 76, 76));
    QWidget* menu = add("KXEPullDownMenu", "menu", QRect(110, 70, 60, 20));
    ASSERT_TRUE(knob && graph && box && qual && router && menu);
    router->setProperty("cellNum", QPoint(4, 4));
    // The spy is attached after the knob was added, so it counts just what the dialog causes.
    QSignalSpy knobReports(knob, SIGNAL(propertiesChanged(QStringList)));

    EXPECT_TRUE(play<KXEDialProperty>(knob, [](KXEDialProperty& d) { d.pushButtonDialColor->click(); }));
    EXPECT_TRUE(
        play<KXEValueGraphPropertyDlg>(graph, [](KXEValueGraphPropertyDlg& d) { d.pushButtonSectionColor->click(); }));
    EXPECT_TRUE(play<KXEEditBoxProperty>(box, [](KXEEditBoxProperty& d) { d.pushButtonBoxColor->click(); }));
    // The same dialog class serves both number boxes; here only the width is edited, from 50 to
    // 70.
    EXPECT_TRUE(play<KXEEditBoxProperty>(qual, [](KXEEditBoxProperty& d) {
        EXPECT_FALSE(d.pushButtonParameter->isEnabled()) << "the qualified box is never rebound";
        d.spinBoxWidth->setValue(70);
    }));
    EXPECT_TRUE(play<KXEPullDownMenuProperty>(menu, [](KXEPullDownMenuProperty& d) {
        d.pushButtonTextColor->click();
        d.spinBoxHeight->setValue(24);
    }));
    EXPECT_TRUE(play<KXERouterPropertyDlg>(router, [](KXERouterPropertyDlg& d) {
        EXPECT_EQ(d.comboBoxScale->currentText(), "1.0");
        pick(d.comboBoxScale, d.comboBoxScale->findText("2.0"));
    }));

    // A fatal check, because the next line reads the first report. One accepted dialog gives one
    // report, listing only the property that was edited.
    ASSERT_EQ(knobReports.size(), 1);
    EXPECT_EQ(knobReports.at(0).at(0).toStringList(), QStringList{"knobColor"});
    EXPECT_EQ(knob->property("knobColor").value<QColor>(), kChosen);
    EXPECT_EQ(graph->property("sectionColor").value<QColor>(), kChosen);
    EXPECT_EQ(box->property("baseColor").value<QColor>(), kChosen);
    EXPECT_EQ(qual->width(), 70);
    EXPECT_EQ(menu->property("textColor").value<QColor>(), kChosen);
    EXPECT_EQ(menu->height(), 24);
    // The router was added at 76 by 76 with scale 1.0, so scale 2.0 gives 2 * 76 = 152 each way.
    EXPECT_EQ(router->size(), QSize(152, 152)) << "the matrix grows to its new scale";
    EXPECT_TRUE(window->isModified());
    EXPECT_TRUE(MetaDataBase::changedProperties(knob).contains("knobColor"));
    EXPECT_TRUE(MetaDataBase::changedProperties(graph).contains("sectionColor"));

    const QString form = savedForm();
    const QString chosen = QStringLiteral("<red>10</red>");
    for (const char* property : {"knobColor", "sectionColor", "baseColor", "textColor"}) {
        const int at = form.indexOf(QStringLiteral("<property name=\"%1\">").arg(QLatin1String(property)));
        EXPECT_GE(at, 0) << property;
        // The 120 characters from the property's opening tag keep the search near its own value,
        // so the chosen colour of another control elsewhere in the form cannot satisfy it.
        EXPECT_EQ(form.mid(at, 120).count(chosen), 1) << property;
    }
    // None of 152, 70 and 24 is a width or height passed to add, so these texts do not come from
    // the starting sizes.
    EXPECT_TRUE(form.contains("<width>152</width>") && form.contains("<height>152</height>"));
    EXPECT_TRUE(form.contains("<width>70</width>"));
    EXPECT_TRUE(form.contains("<height>24</height>"));
}

TEST_F(ControlDialogsOnWindow, CancelChangesNothingAndMarksNothing)
{
    QWidget* graph = add("KXEValueGraph", "graph", QRect(40, 70, 20, 30));
    ASSERT_NE(graph, nullptr);
    const QColor before = graph->property("fillColor").value<QColor>();
    int runs = 0;
    // The runner clicks a colour button before it rejects, so the dialog holds a pending edit that
    // has to be dropped, not merely an untouched map.
    setPropertyDialogRunner([&runs](QDialog* d) {
        ++runs;
        // For a dialog of another class the cast gives null and the click is skipped, while the
        // run is still counted.
        if (auto* dialog = qobject_cast<KXEValueGraphPropertyDlg*>(d))
            dialog->pushButtonBackgroundColor->click();
        return int(QDialog::Rejected);
    });
    // Setting this property to true is what opens the dialog; the count goes from 0 to 1 through
    // this line.
    graph->setProperty("propertyStatus", true);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(graph->property("fillColor").value<QColor>(), before);
    EXPECT_FALSE(window->isModified());
}

TEST_F(ControlDialogsOnWindow, AStepButtonOffersItsSizeAndColourOnly)
{
    QWidget* step = add("KXERelativeStepButton", "step", QRect(0, 70, 20, 20));
    ASSERT_NE(step, nullptr);
    QSignalSpy reports(step, SIGNAL(propertiesChanged(QStringList)));
    using D = KXEPushButtonPropertyDlg;
    // The button is passed explicitly because this dialog spells its member pushButtonOk.
    EXPECT_TRUE(play<D>(step, &D::pushButtonOk, [](D& d) {
        EXPECT_EQ(d.windowTitle(), "Push Button Properties");
        EXPECT_FALSE(d.lineEditText->isEnabled());
        EXPECT_FALSE(d.pushButtonFont->isEnabled());
        EXPECT_FALSE(d.radioButtonPicture->isEnabled());
        d.pushButtonColor->click();
        d.spinBoxWidth->setValue(32);
    }));

    ASSERT_EQ(reports.size(), 1);
    // The list is compared in order: size comes first although the colour was clicked before the
    // width was set, so the report does not follow the order of the edits.
    EXPECT_EQ(reports.at(0).at(0).toStringList(), QStringList({"size", "offButtonColor"}));
    EXPECT_EQ(step->property("offButtonColor").value<QColor>(), kChosen);
    EXPECT_EQ(step->size(), QSize(32, 20));
    EXPECT_TRUE(window->isModified());
    EXPECT_TRUE(MetaDataBase::changedProperties(step).contains("offButtonColor"));
    const QString form = savedForm();
    const int at = form.indexOf(QStringLiteral("<property name=\"offButtonColor\">"));
    // Stops here when the property is missing, since the next line cuts the text at this position.
    ASSERT_GE(at, 0);
    EXPECT_EQ(form.mid(at, 120).count(QStringLiteral("<red>10</red>")), 1);
    EXPECT_TRUE(form.contains("<width>32</width>"));
}
