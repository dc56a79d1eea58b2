// The generated custom control panel: the layout its path carries, the grid
// arithmetic, and a panel filled with the simple views of two amplifiers on
// the shipped document.

#include "EditorEvents.h"
#include "PanelBuilder.h"
#include "WidgetMngFactory.h"
#include "WindowDocFixture.h"
#include "WindowPlacement.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace {

PanelCell sizedCell(int width, int height)
{
    PanelCell cell;
    cell.width = width;
    cell.height = height;
    cell.device = QStringLiteral("D");
    return cell;
}

TEST(PanelLayoutTest, OnlyAPathWithAGridIsALayout)
{
    const struct {
        const char* path;
        bool layout;
        int columns;
    } cases[] = {
        {"A/P/0/Set/2/2", false, 0},     {"A/P/0/Set/2/2/D", false, 0},  {"A/P/0/Set/2/2/D/M", true, 2},
        {"A/P/0/Set//2/D/M", false, 0},  {"A/P/0/Set/2//D/M", false, 0}, {"A/P/0/Set/0/2/D/M", false, 0},
        {"A/P/0/Set/x/2/D/M", false, 0}, {"A/P/0/../2/2/D/M", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        PanelLayout layout;
        EXPECT_EQ(readPanelLayout(QString::fromLatin1(c.path), layout), c.layout);
        if (c.layout)
            EXPECT_EQ(layout.columns, c.columns);
    }
}

TEST(PanelLayoutTest, TwoByTwoGridArithmetic)
{
    PanelGrid grid;
    grid.put(0, 0, sizedCell(100, 40));
    grid.put(1, 0, sizedCell(80, 60));
    grid.put(0, 1, sizedCell(120, 30));
    // An empty cell takes its place and adds no size.
    grid.put(1, 1, PanelCell());
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.columnWidth(0), 120);
    EXPECT_EQ(grid.columnWidth(1), 80);
    EXPECT_EQ(grid.rowHeight(0), 60);
    EXPECT_EQ(grid.rowHeight(1), 30);
    const QPoint spacing(6, 6);
    EXPECT_EQ(grid.cellRect(1, 1, QPoint(0, 50), spacing), QRect(QPoint(132, 122), QPoint(211, 151)));
    EXPECT_EQ(grid.totalSize(QPoint(0, 50), spacing), QSize(120 + 80 + 18, 50 + 60 + 30 + 18));

    // A pair beyond the grid's rows enlarges it; a column without a sized
    // cell takes the smallest width.
    grid.put(2, 0, PanelCell());
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.columnWidth(2), 80);
    PanelCell read;
    EXPECT_TRUE(grid.get(1, 1, read));
    EXPECT_FALSE(read.sized());
    EXPECT_FALSE(grid.get(3, 3, read));
}

const char* const kSimpleView = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Simple</class>
 <comment>0=1/1</comment>
 <widget class="QWidget" name="Simple">
  <property name="geometry"><rect><x>0</x><y>0</y><width>100</width><height>50</height></rect></property>
  <widget class="QLabel" name="name">
   <property name="geometry"><rect><x>4</x><y>4</y><width>60</width><height>16</height></rect></property>
   <property name="text"><string>Amp</string></property>
  </widget>
  <widget class="KXEValueText" name="gainText">
   <property name="geometry"><rect><x>4</x><y>24</y><width>60</width><height>16</height></rect></property>
   <property name="namedAddress"><string>_0_5_0_0_1_</string></property>
  </widget>
 </widget>
</ui>
)";

const char* const kPanelTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>CCPanel</class>
 <widget class="QWidget" name="CCPanel">
  <property name="geometry"><rect><x>0</x><y>0</y><width>40</width><height>30</height></rect></property>
  <widget class="QLabel" name="title">
   <property name="geometry"><rect><x>0</x><y>0</y><width>40</width><height>20</height></rect></property>
   <property name="text"><string>Desk</string></property>
  </widget>
 </widget>
</ui>
)";

class GeneratedPanel : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        CWidgetMngFactory::install();
        prepare();
        writeFile(dir.filePath("app") + "/UI/AmpSimple/Set/TestAmp.ui", kSimpleView);
        // The template of a path whose third item offers the all-channel
        // switches (its top option here) and of one that does not.
        for (const char* name : {"CCPanelSimple", "CCPanelSimpleAll1"})
            writeFile(dir.filePath("app") + "/UI/CCPanel/" + name + ".ui", kPanelTemplate);
        startDocument();
        for (const QString& device : {kFormDev1, kFormDev2})
            ASSERT_EQ(insertDevice(device), S_OK);
    }
    CWidgetMng* build(const QString& path)
    {
        tagKXCCPANEL panel{};
        stringToGuid(kDocPanel, panel.id);
        QCoreApplication::postEvent(mng, new OpenCustomControlPanelEvent(path, panel));
        QCoreApplication::sendPostedEvents(mng, 0);
        return mng->windows().isEmpty() ? nullptr : dynamic_cast<CWidgetMng*>(mng->windows().last());
    }
};

TEST_F(GeneratedPanel, TheAmplifiersSimpleViewsArePastedIntoTheirCells)
{
    const QString none = kxNullGuidText;
    // Two columns: device 1, an empty cell, then device 2 in the second row.
    const QString path =
        QStringList{kDocArea, kDocPanel, "1", "Set", "2", "2", kFormDev1, none, none, none, kFormDev2, none}.join('/');
    CWidgetMng* panel = build(path);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isWindowVisible());
    EXPECT_FALSE(mng->editMode()) << "edit mode is back as it was";
    const QList<QLabel*> names = panel->formWidget()->findChildren<QLabel*>();
    QList<QPoint> places;
    for (QLabel* label : names) {
        if (label->text() == QLatin1String("Amp"))
            places << label->pos();
    }
    std::sort(places.begin(), places.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
    // Below the panel's own controls (top option 1, their bottom edge 19):
    // cells at y 19 + 6 and 19 + 6 + 50 + 6, x 6; each label 4 pixels in.
    ASSERT_EQ(places.size(), 2);
    EXPECT_EQ(places[0], QPoint(10, 29));
    EXPECT_EQ(places[1], QPoint(10, 85));
    EXPECT_EQ(panel->formWidget()->size(), QSize(6 + 100 + 6 + 100 + 6, 19 + 6 + 50 + 6 + 50 + 6));
    QDir().mkpath(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR));
    panel->window()->grab().save(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR) + "/generated-panel.png");
}

// The built panel is the project's own form: closed, it is written, and
// opened again without a layout it shows the views it was built with.
TEST_F(GeneratedPanel, ABuiltPanelIsWrittenAsItClosesAndOpensAgainAsBuilt)
{
    const QString none = kxNullGuidText;
    CWidgetMng* panel = build(QStringList{kDocArea, kDocPanel, "1", "Set", "1", "1", kFormDev1, none}.join('/'));
    ASSERT_NE(panel, nullptr);
    panel->closeWindow();
    EXPECT_TRUE(QFileInfo::exists(mng->dataFolder() + "/UI/CCPanel/" + kDocPanel + ".ui"));
    CWidgetMng* again = build(kDocArea + "/" + kDocPanel);
    ASSERT_NE(again, nullptr);
    int views = 0;
    for (QLabel* label : again->formWidget()->findChildren<QLabel*>())
        views += label->text() == QLatin1String("Amp") ? 1 : 0;
    EXPECT_EQ(views, 1);
}

// The system view creator writes the whole description in upper case, the
// form set's name included; the folder keeps its own case.
TEST_F(GeneratedPanel, AnUpperCaseDescriptionFindsItsFormSet)
{
    const QString none = kxNullGuidText;
    const QString path =
        QStringList{kDocArea, kDocPanel, "1", "SET", "1", "1", kFormDev1.toUpper(), none}.join('/').toUpper();
    CWidgetMng* panel = build(path);
    ASSERT_NE(panel, nullptr);
    int views = 0;
    for (QLabel* label : panel->formWidget()->findChildren<QLabel*>())
        views += label->text() == QLatin1String("Amp") ? 1 : 0;
    EXPECT_EQ(views, 1);
}

// A built panel taller than the screen opens within it, below the main
// window's strip, as wide as its form and its vertical scroll bar.
TEST_F(GeneratedPanel, APanelTallerThanTheScreenOpensWithinItBelowTheStrip)
{
    QWidget strip;
    strip.setFixedSize(668, 65);
    WindowPlacement::markAsStrip(&strip);
    const QRect area = strip.screen()->availableGeometry();
    strip.move(area.topLeft());
    strip.show();
    const QString none = kxNullGuidText;
    // Two columns (wider than a window's least width) of rows 56 pixels
    // apart, more of them than the screen holds.
    const int rows = area.height() / 56 + 2;
    QStringList path{kDocArea, kDocPanel, "1", "Set", "2", QString::number(rows)};
    for (int row = 0; row < rows; ++row)
        path << kFormDev1 << none << kFormDev2 << none;
    CWidgetMng* panel = build(path.join('/'));
    ASSERT_NE(panel, nullptr);
    QScrollArea* view = panel->window();
    ASSERT_TRUE(view && view->isVisible());
    QApplication::processEvents();
    const QSize form = panel->formWidget()->size();
    ASSERT_GT(form.height(), area.height());
    const QRect frame = view->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.width() << "x" << frame.height();
    EXPECT_GT(frame.top(), strip.frameGeometry().bottom());
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    EXPECT_EQ(view->width(), form.width() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

TEST_F(GeneratedPanel, AColumnCountOfZeroGivesAPlainPanel)
{
    const QString none = kxNullGuidText;
    CWidgetMng* panel = build(QStringList{kDocArea, kDocPanel, "0", "Set", "0", "2", kFormDev1, none}.join('/'));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isWindowVisible());
    int views = 0;
    for (QLabel* label : panel->formWidget()->findChildren<QLabel*>())
        views += label->text() == QLatin1String("Amp") ? 1 : 0;
    EXPECT_EQ(views, 0);
}

} // namespace
