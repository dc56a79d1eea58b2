#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPolygon>
#include <QUiLoader>
#include <QWidget>

// The stock loader finds the box and the line in the plug-in, sets their
// stored properties, and the line rebuilds its end marks beside itself.
TEST(WidgetPlugin, StockLoaderBuildsBoxesAndLinesWithTheirMarks)
{
    QFile form(QString::fromUtf8(TARNEL_WIDGET_FIXTURES) + "/BoxesAndLines.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();

    auto* box = top->findChild<QWidget*>("raisedPanel");
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->metaObject()->className(), "KXEColorBox");
    EXPECT_STREQ(box->metaObject()->superClass()->className(), "KXEColorFrame");
    EXPECT_EQ(box->geometry(), QRect(10, 10, 120, 80));
    EXPECT_EQ(box->property("boxStyle").toInt(), 1);
    EXPECT_TRUE(box->property("roundCorner").toBool());
    EXPECT_EQ(box->property("cornerCurve").toInt(), 2);
    EXPECT_EQ(box->property("insideColor").value<QColor>(), QColor(32, 64, 96));

    auto* line = top->findChild<QWidget*>("signalLine");
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->metaObject()->className(), "KXEColorLine");
    EXPECT_STREQ(line->metaObject()->superClass()->className(), "KXEColorBox");
    EXPECT_EQ(line->property("direction").toInt(), 1);
    EXPECT_EQ(line->property("lineType").toInt(), 1);
    EXPECT_EQ(line->property("markTypeList").toString(), "1,2,0,0,0,0,0,0");

    QList<QWidget*> marks;
    for (QWidget* child : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qstrcmp(child->metaObject()->className(), "KXETerminalMark") == 0)
            marks << child;
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks.at(0)->objectName(), "signalLine");
    EXPECT_EQ(marks.at(0)->geometry(), QRect(97, 120, 9, 9));
    EXPECT_EQ(marks.at(1)->geometry(), QRect(294, 120, 9, 9));
    top->show();
    EXPECT_TRUE(marks.at(1)->isVisible());
}

// The stock loader builds the router with its matrix from the form.
TEST(WidgetPlugin, StockLoaderBuildsTheRouterWithItsMatrix)
{
    QFile form(QString::fromUtf8(TARNEL_WIDGET_FIXTURES) + "/BoxesAndLines.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();
    auto* router = top->findChild<QWidget*>("inputRouter");
    ASSERT_NE(router, nullptr);
    EXPECT_STREQ(router->metaObject()->className(), "KXERouter");
    EXPECT_STREQ(router->metaObject()->superClass()->className(), "QWidget");
    EXPECT_EQ(router->property("cellNum").toPoint(), QPoint(5, 2));
    EXPECT_EQ(router->property("namedAddress").toString(), "_0_18_0_4_-1_");
    // The base size of 5 x 2 points is the least it takes: 90 x 46.
    EXPECT_EQ(router->minimumSize(), QSize(90, 46));
    EXPECT_EQ(router->geometry(), QRect(180, 10, 100, 60));
    EXPECT_TRUE(router->property("valueString").toStringList().isEmpty());
    // Its pictures come with the plug-in.
    top->show();
    const QImage image = router->grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 30), QColor(41, 41, 41));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(100, 100, 100));
}

// The stock loader builds the draggable box and line from the plug-in and
// takes the box's vertices from the form's string list.
TEST(WidgetPlugin, StockLoaderBuildsTheDraggableShapesWithTheirPoints)
{
    QFile form(QString::fromUtf8(TARNEL_WIDGET_FIXTURES) + "/DragShapes.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();

    auto* box = top->findChild<QWidget*>("pentagon");
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->metaObject()->className(), "KXEDragColorBox");
    EXPECT_STREQ(box->metaObject()->superClass()->className(), "KXEColorBox");
    EXPECT_EQ(box->property("polygonForm").toInt(), 5);
    const QPolygon points = box->property("polygonArray").value<QPolygon>();
    EXPECT_EQ(points, QPolygon({{65, 3}, {127, 44}, {96, 117}, {34, 117}, {3, 44}, {65, 3}}));
    // Set again from texts as a form holds them, the property gives the
    // points back.
    box->setProperty("polygonArray", QVariant(QStringList{"60,3", "117,117", "3,117", "60,3"}));
    EXPECT_EQ(box->property("polygonArray").value<QPolygon>(), QPolygon({{60, 3}, {117, 117}, {3, 117}, {60, 3}}));
    top->show();
    EXPECT_EQ(box->grab().toImage().pixelColor(65, 60), QColor(0, 128, 64));

    auto* line = top->findChild<QWidget*>("pointer");
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->metaObject()->className(), "KXEDragColorLine");
    EXPECT_STREQ(line->metaObject()->superClass()->className(), "KXEColorLine");
    EXPECT_EQ(line->property("leftPoint").toPoint(), QPoint(10, 100));
    EXPECT_EQ(line->property("rightPoint").toPoint(), QPoint(120, 15));
    EXPECT_EQ(line->property("rightEnd").toInt(), 1);
    EXPECT_TRUE(line->mask().contains(QPoint(120, 15)));
    EXPECT_FALSE(line->mask().contains(QPoint(10, 15)));
}

// The stock loader builds the user picture, with its placeholder for a file
// it cannot find and its link mark beside it, and the snapshot area at the
// size of its picture; an empty stored path opens no file chooser.
TEST(WidgetPlugin, StockLoaderBuildsThePictureAndTheSnapshotArea)
{
    QFile form(QString::fromUtf8(TARNEL_WIDGET_FIXTURES) + "/PicturesAndSnapshots.ui");
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    std::unique_ptr<QWidget> top(loader.load(&form));
    ASSERT_NE(top, nullptr) << loader.errorString().toStdString();

    auto* snap = top->findChild<QWidget*>("kXESnapArea1");
    ASSERT_NE(snap, nullptr);
    EXPECT_STREQ(snap->metaObject()->className(), "KXESnapArea");
    EXPECT_STREQ(snap->metaObject()->superClass()->className(), "QLabel");
    EXPECT_EQ(snap->geometry(), QRect(26, 8, 162, 26));
    EXPECT_EQ(snap->minimumSize(), QSize(162, 26));
    EXPECT_EQ(snap->property("snapNumber").toInt(), 0);

    auto* logo = top->findChild<QWidget*>("logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_STREQ(logo->metaObject()->className(), "KXEUserPicture");
    EXPECT_STREQ(logo->metaObject()->superClass()->className(), "QLabel");
    EXPECT_EQ(logo->geometry(), QRect(20, 60, 120, 80));
    EXPECT_EQ(logo->property("pixFilePath").toString(), "no/such/logo.png");
    EXPECT_EQ(logo->property("pixmap").value<QPixmap>().size(), QSize(32, 32)) << "the placeholder";
    EXPECT_FALSE(logo->property("scaledContents").toBool());
    EXPECT_EQ(top->findChild<QWidget*>("unset")->property("pixFilePath").toString(), "");

    QWidget* mark = nullptr;
    for (QWidget* child : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qstrcmp(child->metaObject()->className(), "KXELinkMarker") == 0)
            mark = child;
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->objectName(), "logo");
    EXPECT_EQ(mark->geometry(), QRect(131, 131, 9, 9));
    top->show();
    EXPECT_TRUE(mark->isVisible());
    // Its pictures come with the plug-in: A, the current snapshot, is lit.
    const QColor current = snap->grab().toImage().pixelColor(40, 20);
    EXPECT_GT(current.green(), current.red() + 40);
}
