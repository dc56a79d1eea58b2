// 4. View > Custom Control Panel and Tools > System View Creator.
#include "SecondJourney.h"

#include "CustomControlNewDlg.h"
#include "DevListView.h"
#include "KXSignalTypes.h"
#include "PanelDev.h"
#include "PanelGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QSet>

#include <cstdlib>

namespace {

const QString kDeskPanel = QStringLiteral("Front of House");

// The shown window of the custom control panel of this name.
QWidget* panelWindow(const QString& name)
{
    const QString caption = QLatin1String(kPanelCaptionPrefix) + name;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == caption)
            return top;
    }
    return nullptr;
}

// The fader of the panel at the same parameter as the device window's
// journey fader: in the panel's first cell, the top-left one.
QWidget* firstCellFader(QWidget* panel)
{
    QWidget* found = nullptr;
    const auto place = [panel](QWidget* w) {
        const QPoint at = w->mapTo(panel, QPoint());
        return std::pair(at.y(), at.x());
    };
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (qstrcmp(w->metaObject()->className(), "KXEFader") == 0 && w->isVisible()
            && w->objectName().startsWith(QLatin1String(kJourneyFader)) && (!found || place(w) < place(found)))
            found = w;
    }
    return found;
}

// The value text beside a fader on the panel: the text of the same parameter.
QLabel* valueTextOf(QWidget* fader)
{
    const QVariant address = fader->property("namedAddress");
    for (QLabel* label : fader->parentWidget()->findChildren<QLabel*>()) {
        if (qstrcmp(label->metaObject()->className(), "KXEVariableText") == 0
            && label->property("namedAddress") == address)
            return label;
    }
    return nullptr;
}

} // namespace

void SecondJourney::viewPanelEntry(const QString& entry)
{
    QMenuBar* bar = window->menuBar();
    // A window that shows while the menu is open, such as the notification
    // window with what the devices finished, closes the menu: the user then
    // opens it again.
    bool picked = false;
    for (int attempt = 0; attempt < 3 && !picked; ++attempt) {
        MenuPick pick({QStringLiteral("&Custom Control Panel"), entry});
        // The menu as the menu bar opens it, below its title.
        window->viewMenu->popup(bar->mapToGlobal(bar->actionGeometry(window->viewMenu->menuAction()).bottomLeft()));
        pump([&] {
            return pick.picked || (!window->viewMenu->isVisible() && !window->customControlPanelMenu->isVisible());
        });
        picked = pick.picked;
    }
    EXPECT_TRUE(picked) << qPrintable(entry);
}

QStringList SecondJourney::viewPanelNames()
{
    window->viewMenuAboutToShow();
    QStringList names;
    for (QAction* action : window->customControlPanelMenu->actions()) {
        if (!action->isSeparator() && action != window->actionCustomControlPanel
            && action != window->actionSystemViewCreator)
            names << action->text();
    }
    return names;
}

void SecondJourney::panels()
{
    // The first device's window, where the panel's control is followed:
    // shown from the tree when an earlier window put it away.
    if (!editor || !editor->isVisible()) {
        editor = openEditor(devices.first(), Opening::ShowMenu);
        fader = editor ? editor->findChild<QWidget*>(kJourneyFader) : nullptr;
    }
    ASSERT_TRUE(editor && fader && fader->isVisible());

    // View > Custom Control Panel > New Custom Control Panel...: a named
    // panel of the current area, which opens at once.
    {
        ModalScript script({expectDialog<CustomControlNewDlg>([](CustomControlNewDlg* dialog) {
            QTest::keyClicks(dialog->lineEditName, kDeskPanel);
            QTest::mouseClick(dialog->pushButtonOK, Qt::LeftButton);
        })});
        viewPanelEntry(QStringLiteral("&New Custom Control Panel..."));
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:New Custom Control")});
    }
    QWidget* desk = nullptr;
    ASSERT_TRUE(pump([&] { return (desk = panelWindow(kDeskPanel)) != nullptr; }, 10000));
    EXPECT_TRUE(qobject_cast<QScrollArea*>(desk)) << desk->metaObject()->className();
    desk->close();

    // Tools > System View Creator...: the area's two GRx devices side by
    // side, the system view made, opened by the editor server and kept in
    // the project.
    {
        ModalScript script({expectDialog<KXPanelCreatorDlg>([&](KXPanelCreatorDlg* dialog) {
            KXDevListView* list = dialog->listViewDevice;
            ASSERT_EQ(list->topLevelItemCount(), 2);
            dialog->spinBoxRows->setValue(1);
            dialog->spinBoxColumns->setValue(2);
            for (int n = 0; n < 2; ++n) {
                QTreeWidgetItem* device = list->topLevelItem(n);
                ASSERT_TRUE(device->flags() & Qt::ItemIsDragEnabled);
                KXDevBox* cell = dialog->panelGrid->cell(n, 0);
                ASSERT_TRUE(cell);
                dragIntoCell(list, device, cell);
                ASSERT_TRUE(cell->device());
            }
            systemView = dialog->lineEditName->text();
            QTest::mouseClick(dialog->pushButtonCreate, Qt::LeftButton);
        })});
        window->actionSystemViewCreator->trigger();
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:System View Creator")});
    }
    EXPECT_EQ(systemView, QStringLiteral("System View 1"));
    QWidget* view = nullptr;
    ASSERT_TRUE(pump([&] { return (view = panelWindow(systemView)) != nullptr; }, 10000));
    EXPECT_EQ(viewPanelNames(), (QStringList{kDeskPanel, systemView}));
    // Each cell names its device by the device's label, and its strips by
    // their channels, as built and as opened again.
    const auto names = [](QWidget* panel) {
        QStringList texts;
        for (QLabel* name : panel->findChildren<QLabel*>()) {
            if (name->inherits("KXEAmpName"))
                texts << name->text();
        }
        for (QGroupBox* frame : panel->findChildren<QGroupBox*>()) {
            if (frame->title().startsWith(QLatin1String("CH ")))
                texts << frame->title();
        }
        texts.sort();
        return texts;
    };
    const QStringList named{"CH 1", "CH 1", "CH 2", "CH 2", "Rack 1", "Rack 2"};
    EXPECT_EQ(names(view), named);
    // Closed, then opened again from the View menu as the user finds it.
    view->close();
    ASSERT_TRUE(pump([&] { return panelWindow(systemView) == nullptr; }));
    viewPanelEntry(systemView);
    ASSERT_TRUE(pump([&] { return (view = panelWindow(systemView)) != nullptr; }, 10000));
    EXPECT_EQ(names(view), named);

    // The first device's fader on the panel moves the device and the
    // device's own window.
    QWidget* panelFader = firstCellFader(view);
    ASSERT_TRUE(panelFader) << "the system view holds the device's fader";
    // Each device's view in its cell, bound to a parameter of its own.
    QSet<QString> bound;
    for (QWidget* w : view->findChildren<QWidget*>(QLatin1String(kJourneyFader)))
        bound << w->property("namedAddress").toString();
    EXPECT_EQ(bound.size(), 2) << qPrintable(QStringList(bound.cbegin(), bound.cend()).join(','));
    QLabel* shown = valueTextOf(panelFader);
    ASSERT_TRUE(shown);
    liftIntoShownValues(panelFader, shown);
    const QString address = moved.address;
    const QString before = simulator.values(0).value(address);
    const int editorKnob = knobLeftOf(fader);
    const QString shownBefore = shown->text();
    // By its knob, 30 pixels towards the end with room: an earlier step
    // may have left the fader near its left end.
    const int knob = knobLeftOf(panelFader);
    ASSERT_GE(knob, 0);
    const QPoint grip = faderPoint(panelFader, knob + 4);
    const QPoint to = faderPoint(panelFader, knob + 4 + (knob >= 30 ? -30 : 30));
    QTest::mousePress(panelFader, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(panelFader, to);
    QTest::mouseRelease(panelFader, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_TRUE(pump([&] { return simulator.values(0).value(address) != before; }));
    EXPECT_TRUE(pump([&] { return std::abs(knobLeftOf(fader) - editorKnob) > 10; })) << knobLeftOf(fader);
    EXPECT_TRUE(pump([&] { return shown->text() != shownBefore; })) << qPrintable(shownBefore);
    grab(view, "SecondJourneyPanels.png");
    checkDevices("the custom control panels");
    view->close();
}

// Both panels listed in the reopened project; the system view opens from the
// View menu with its fader bound to the device: its value is the one the
// device's own window shows.
void SecondJourney::panelsBack()
{
    EXPECT_EQ(viewPanelNames(), (QStringList{kDeskPanel, systemView}));
    QWidget* own = editorWindow();
    if (!own)
        own = openEditor(devices.first(), Opening::ShowMenu);
    ASSERT_TRUE(own);
    auto* ownValue = own->findChild<QLabel*>(QLatin1String(kJourneyFader) + "_value");
    ASSERT_TRUE(ownValue);
    viewPanelEntry(systemView);
    QWidget* view = nullptr;
    ASSERT_TRUE(pump([&] { return (view = panelWindow(systemView)) != nullptr; }, 10000));
    QWidget* panelFader = firstCellFader(view);
    ASSERT_TRUE(panelFader) << "the system view still holds the device's fader";
    QLabel* shown = valueTextOf(panelFader);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(pump([&] { return !shown->text().isEmpty() && shown->text() == ownValue->text(); }))
        << qPrintable(shown->text() + QLatin1Char('|') + ownValue->text());
    view->close();
}
