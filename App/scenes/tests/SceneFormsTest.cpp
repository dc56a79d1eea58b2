// The two forms as stock tools read them, the widths the widget keeps in the
// manager's settings, and pictures of both windows for a look by eye.
#include "SceneTestSupport.h"

#include "CustomCheckListItem.h"
#include "RecallSafeDlg.h"
#include "TestPaths.h"

#include <QDomDocument>
#include <QFile>
#include <QHeaderView>
#include <QUiLoader>

namespace {

// Reads the .ui files at run time with QUiLoader and compares them with the windows the program
// builds, by title, sizes, shortcuts and widget names. loadForm yields null when the file cannot
// be opened or parsed, so tests assert on it before use. The later tests leave the forms aside:
// one sends column widths through an XML element into a second widget, the other fills both
// windows with devices and draws them.
std::unique_ptr<QWidget> loadForm(const QString& name)
{
    QFile file(QString::fromUtf8(TARNEL_SCENE_FORMS) + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QUiLoader loader;
    return std::unique_ptr<QWidget>(loader.load(&file));
}

// Checks one direction: each named widget of the built window must exist in the loaded form. A
// widget that is in the form alone is not noticed.
void expectSameNamedWidgets(const QWidget& built, const QWidget& loaded)
{
    for (const QWidget* child : built.findChildren<QWidget*>()) {
        const QString name = child->objectName();
        // Unnamed widgets cannot be looked up, and the qt_ names belong to Qt's internal children,
        // such as a scroll area's viewport. Names ending in Editor are passed over too, so a form
        // control with such a name would go unchecked.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name.endsWith(QLatin1String("Editor")))
            continue;
        EXPECT_TRUE(loaded.findChild<QWidget*>(name)) << name.toStdString();
    }
}

class SceneForms : public SceneFixture {};

TEST_F(SceneForms, TheSceneLinkWidgetsFormLoadsWithItsControlsAndSizes)
{
    const std::unique_ptr<QWidget> loaded = loadForm(QStringLiteral("SceneLinkWidget.ui"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->windowTitle(), "Scene Link Widget");
    // Equal minimum and maximum widths make the widget's width fixed at 489; the drawing test
    // below relies on the same number.
    EXPECT_EQ(loaded->minimumWidth(), 489);
    EXPECT_EQ(loaded->maximumWidth(), 489);
    SceneLinkHost host;
    expectSameNamedWidgets(*host.widget, *loaded);
    auto* list = loaded->findChild<QTreeWidget*>(QStringLiteral("listViewScene"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->headerItem()->text(3), "Protect");
    EXPECT_EQ(host.widget->groupBoxSelectScene->minimumWidth(), 480);
    // Before any link is loaded the number box shows dashes in place of a number.
    EXPECT_EQ(host.widget->spinBoxSceneNo->text(), "---");
    EXPECT_TRUE(host.widget->checkBoxAllSelect->isChecked());
}

TEST_F(SceneForms, TheRecallSafeFormLoadsWithItsControlsAndFirstSize)
{
    const std::unique_ptr<QWidget> loaded = loadForm(QStringLiteral("RecallSafeDlg.ui"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->windowTitle(), "Recall Safe");
    RecallSafeDlg dialog;
    expectSameNamedWidgets(dialog, *loaded);
    // The minimum size hint depends on font and style. The form's size therefore counts as a lower
    // bound, and the expected size grows where the contents need more room.
    EXPECT_EQ(dialog.size(), QSize(401, 468).expandedTo(dialog.minimumSizeHint()));
    EXPECT_EQ(dialog.pushBtnSelectAll->shortcut(), QKeySequence(QStringLiteral("Alt+S")));
    EXPECT_FALSE(dialog.buttonOk->isEnabled());
}

TEST_F(SceneForms, TheSceneManagersFormLoadsWithItsControlsAndFirstSize)
{
    const std::unique_ptr<QWidget> loaded = loadForm(QStringLiteral("SceneMemoryManager.ui"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->windowTitle(), "Scene Manager");
    SceneMemoryManager window;
    expectSameNamedWidgets(window, *loaded);
    EXPECT_EQ(window.size(), QSize(412, 631).expandedTo(window.minimumSizeHint()));
    EXPECT_EQ(window.pushBtnRecallSafe->shortcut(), QKeySequence(QStringLiteral("Alt+A")));
    EXPECT_TRUE(window.pushBtnStore->isDefault());
    EXPECT_EQ(window.pushBtnRecallSafe->minimumWidth(), 95);
    EXPECT_EQ(window.listViewScene->headerItem()->text(2), "Protect");
    EXPECT_FALSE(window.pushBtnStore->isEnabled()) << "nothing shown yet";
}

TEST_F(SceneForms, TheWidthsSavedByTheWidgetComeBackAsItsPageZero)
{
    addDevice(SceneIds::rack, area, QStringLiteral("Rack"), QStringLiteral("ScnEight"), 1);
    SceneLinkWidget& widget = openWidget();
    // Four widths are set, but the comparisons below cover columns 0 to 2.
    const int widths[] = {170, 40, 130, 70};
    for (int column = 0; column < 4; ++column)
        widget.listViewScene->setColumnWidth(column, widths[column]);
    QDomDocument document;
    QDomElement settings = document.createElement(QStringLiteral("SceneLinkDlg"));
    document.appendChild(settings);
    // The widget adds its own SceneLinkWidget child to the element it is given. restoreSettings is
    // likewise handed the parent and looks up that child itself.
    widget.saveSettings(settings);
    EXPECT_FALSE(settings.firstChildElement(QStringLiteral("SceneLinkWidget")).isNull());

    SceneLinkHost other;
    // Makes sure the starting widths differ from the saved ones; otherwise the check after
    // restoring would pass even if nothing was restored. Column 0, for example, starts at 150 and
    // is saved as 170.
    for (int column = 0; column < 3; ++column)
        EXPECT_NE(other.widget->listViewScene->columnWidth(column), widths[column]);
    other.widget->restoreSettings(settings);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(other.widget->listViewScene->columnWidth(column), widths[column]) << column;
    // An element without the widget's child changes nothing.
    SceneLinkHost untouched;
    untouched.widget->restoreSettings(document.createElement(QStringLiteral("Empty")));
    EXPECT_EQ(untouched.widget->listViewScene->columnWidth(0), 150);
}

TEST_F(SceneForms, BothWindowsDrawOffscreenWithTheirRows)
{
    addDevice(SceneIds::rack, area, QStringLiteral("Rack"), QStringLiteral("ScnEight"), 1);
    addAmp(SceneIds::rack, SceneIds::ampA, QStringLiteral("Left"), QStringLiteral("ScnEight"), 1);
    addDevice(SceneIds::stage, area, QStringLiteral("Stage"), QStringLiteral("ScnFour"), 2, 3);
    const QString intro = addScene(path(SceneIds::rack), 0, QStringLiteral("Intro"), 1);
    SceneLinkWidget& widget = openWidget();
    // The map leads from a device's path to the guid text of the scene assigned to it, here the
    // one addScene returned.
    const SceneLinkItemMap items{{path(SceneIds::rack), intro}};
    // Must follow openWidget, since the items are matched to rows by their device path.
    widget.loadSceneLink(1, &items);
    widget.resize(489, 360);
    grab(&widget, QStringLiteral("SceneLinkWidget"));
    // The width still equals the fixed 489 after the resize, while the height was free to change.
    EXPECT_EQ(widget.width(), 489);

    RecallSafeDlg dialog;
    dialog.setRecallSafeMode(true);
    ASSERT_TRUE(dialog.initialize(gate.get(), path(SceneIds::rack), QStringLiteral("ScnEight")));
    grab(&dialog, QStringLiteral("RecallSafeDlg"));
    EXPECT_EQ(dialog.listView->topLevelItemCount(), 1);
}

} // namespace
