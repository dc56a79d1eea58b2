// The draggable line and box in a panel of a real editor window on the
// shipped document. The window builds them through the widget plug-in, whose
// own copy of the dialogs, their modal run and the colour dialog run here:
// the test answers them as the user would, from the dialog's event loop, by
// the controls' names, and reads the shapes back through their properties.
// What the dialogs answer changes the shapes, and the shapes report it;
// after Cancel nothing changes.

#include "window/WindowDocFixture.h"

#include "ModalAnswer.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QPolygon>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

#include <functional>

namespace {

class DragShapesOnWindow : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        startDocument();
        window = openPanel("ShapesPanel.ui");
        ASSERT_NE(window->formWidget(), nullptr);
        line = control<QWidget>(window, "line");
        box = control<QWidget>(window, "box");
        ASSERT_NE(line, nullptr);
        ASSERT_NE(box, nullptr);
        ASSERT_STREQ(line->metaObject()->className(), "KXEDragColorLine");
        ASSERT_STREQ(box->metaObject()->className(), "KXEDragColorBox");
        // A box lays out its new corners only while it is shown.
        window->window()->show();
        QCoreApplication::processEvents();
    }
    // Opens shape's dialog as the editor's property command does.
    static void open(QWidget* shape) { shape->setProperty("propertyStatus", true); }

    CWidgetMng* window = nullptr;
    QWidget* line = nullptr;
    QWidget* box = nullptr;
};

} // namespace

TEST_F(DragShapesOnWindow, TheBoxTakesTheDialogsShapeFillAndColour)
{
    QSignalSpy reports(box, SIGNAL(propertiesChanged(QStringList)));
    QString caption;
    answerNextModal(
        [&caption](QDialog& d) {
            caption = d.windowTitle();
            EXPECT_EQ(part<QComboBox>(d, "polygonForm")->currentText(), "Triangle");
            pick(d, "polygonForm", 3);
            pick(d, "paintStyle", 1);
            chooseColour(d, "button_SelectStartGradColor", QColor(10, 200, 30));
            setSpin(d, "width", 150);
        },
        "pushButton1");
    open(box);
    EXPECT_EQ(caption, "Box Properties");
    EXPECT_EQ(box->property("polygonForm").toInt(), 6);
    EXPECT_EQ(box->property("polygonArray").value<QPolygon>().size(), 7); // closed: the first corner again
    EXPECT_EQ(box->property("paintStyle").toInt(), 1);
    EXPECT_EQ(box->property("startGradColor").value<QColor>(), QColor(10, 200, 30));
    EXPECT_EQ(box->width(), 150);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.at(0).at(0).toStringList(), (QStringList{"size", "polygonForm", "paintStyle", "startGradColor"}));
}

TEST_F(DragShapesOnWindow, TheLineTakesTheDialogsStyleAndEndMarks)
{
    QSignalSpy reports(line, SIGNAL(propertiesChanged(QStringList)));
    QString caption;
    answerNextModal(
        [&caption](QDialog& d) {
            caption = d.windowTitle();
            pick(d, "lineType", 2);
            pick(d, "topLeftMark", 1);
            setSpin(d, "lineSize", 5);
        },
        "pushButton1");
    open(line);
    EXPECT_EQ(caption, "Line Properties");
    EXPECT_EQ(line->property("lineType").toInt(), 2);
    EXPECT_EQ(line->property("leftEnd").toInt(), 1);
    EXPECT_EQ(line->property("topLineWidth").toUInt(), 5u);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.at(0).at(0).toStringList(), (QStringList{"lineType", "topLineWidth", "leftEnd"}));
}

TEST_F(DragShapesOnWindow, CancelChangesNeitherShape)
{
    QSignalSpy boxReports(box, SIGNAL(propertiesChanged(QStringList)));
    QSignalSpy lineReports(line, SIGNAL(propertiesChanged(QStringList)));
    const QPolygon corners = box->property("polygonArray").value<QPolygon>();
    const QRect boxGeometry = box->geometry();
    const int boxLineType = box->property("lineType").toInt();
    const QRect lineGeometry = line->geometry();
    int runs = 0;
    answerNextModal(
        [&runs](QDialog& d) {
            ++runs;
            pick(d, "polygonForm", 5);
            chooseColour(d, "button_SelectLineColor", QColor(1, 2, 3));
            pick(d, "lineType", 0);
            setSpin(d, "height", 90);
        },
        "pushButton2");
    open(box);
    answerNextModal(
        [&runs](QDialog& d) {
            ++runs;
            setSpin(d, "width", 60);
            pick(d, "bottomRightMark", 2);
            chooseColour(d, "button_SelectLineColor", QColor(1, 2, 3));
        },
        "pushButton2");
    open(line);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(box->property("polygonArray").value<QPolygon>(), corners);
    EXPECT_EQ(box->geometry(), boxGeometry);
    EXPECT_EQ(box->property("lineType").toInt(), boxLineType);
    EXPECT_NE(box->property("frameColor").value<QColor>(), QColor(1, 2, 3));
    EXPECT_EQ(line->geometry(), lineGeometry);
    EXPECT_EQ(line->property("rightEnd").toInt(), 0);
    EXPECT_NE(line->property("frameColor").value<QColor>(), QColor(1, 2, 3));
    EXPECT_TRUE(boxReports.isEmpty());
    EXPECT_TRUE(lineReports.isEmpty());
}
