// The context menu of an editor window: built anew for each right click from
// the editor mode, the window's kind, the user's rights and the control under
// the pointer; the chosen entry is acted on once the menu has closed, and
// every submenu made for the request goes with it.

#include "WidgetMng.h"

#include "FormSelection.h"
#include "WindowParameterLinks.h"

#include "CptLinkMng.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXEditorMngCore.h"
#include "MenuEntry.h"
#include "MyMessageBox.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>

#include <memory>

namespace {

namespace Item {
// Ids up to 20 name one command each. GlobalLinks, LocalLinks and Convert are bases to which the
// position of a list entry is added, and showContextMenu tests the bases from the highest down. A
// new base must keep clear of these ranges and of the two in CCptLinkMng, which are tested between
// Convert and LocalLinks.
constexpr int DesignMode = 0;
constexpr int TabOrder = 2;
constexpr int PanelSetting = 3;
constexpr int Properties = 4;
constexpr int PeakHoldOn = 6;
constexpr int PeakHoldReset = 7;
constexpr int LevelMeter = 8;
constexpr int OpenLinks = 10;
constexpr int CloseAll = 13;
constexpr int OrderTop = 15;
constexpr int OrderBottom = 16;
constexpr int OrderFront = 17;
constexpr int OrderBack = 18;
constexpr int OpenComponent = 19;
constexpr int DeviceProperties = 20;
constexpr int GlobalLinks = 0x1000;
constexpr int LocalLinks = 0x2000;
constexpr int Convert = 0x10000;
} // namespace Item

// The check mark only displays a state. Whoever handles the id reads the state again and flips it,
// and does not ask the action whether it is checked.
QAction* addCheck(QMenu* menu, const QString& text, int id, bool checked)
{
    QAction* action = addMenuEntry(menu, text, id);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

// The submenus live only as long as the request.
struct OwnedMenus {
    // Copying is deleted because two copies would delete the same menus twice.
    QList<QMenu*> menus;
    OwnedMenus() = default;
    OwnedMenus(const OwnedMenus&) = delete;
    OwnedMenus& operator=(const OwnedMenus&) = delete;
    ~OwnedMenus() { qDeleteAll(menus); }
    QMenu* make(const QString& title)
    {
        // The menu has no parent, and QMenu::addMenu does not take ownership of a submenu, so this
        // list is what deletes it.
        auto* menu = new QMenu(title);
        menus << menu;
        return menu;
    }
};

// The entry n of a part whose base is `base`: 0 a new link, else the
// identifier of list element n - 1 (-1 when there is none).
int linkOf(int id, int base, const QList<int>& list)
{
    // With base 0x1000 and the list {7, 9}, id 0x1002 gives n = 2 and so 9, while id 0x1003 runs
    // past the end and gives -1, which the callers skip.
    const int n = id - base;
    return n == 0 ? 0 : list.value(n - 1, -1);
}

} // namespace

// Returns false only when there is no core. A menu that was dismissed still counts as handled and
// returns true.
bool CWidgetMng::showContextMenu(QContextMenuEvent* event, QObject* target)
{
    if (!m_core)
        return false;
    const QPointer<CWidgetMng> self(this);
    const bool editing = m_core->editMode();
    QObject* o = target;
    const bool onForm = o && o == m_formWidget.data();
    // Declared before the menu, so it is destroyed after it: the submenus outlive the menu that
    // shows them.
    OwnedMenus owned;
    QMenu menu;

    addCheck(&menu, tr("Design Mode"), Item::DesignMode, editing)
        ->setEnabled(m_core->mayDesign() && !m_core->hasFullScreenEditor());
    // Peak hold and level meter entries are offered only while the panels are in use, not while
    // they are edited.
    if (!editing) {
        QMenu* peak = owned.make(tr("Peak Hold"));
        addCheck(peak, tr("On"), Item::PeakHoldOn, m_core->prefFlag2());
        addMenuEntry(peak, tr("Reset"), Item::PeakHoldReset)->setEnabled(isItemOnline(m_core->onlineList(m_areaKey)));
        menu.addMenu(peak);
        addCheck(&menu, tr("Level Meter Enable"), Item::LevelMeter, m_core->prefFlag1());
    }

    // The control's parameter for parameter links.
    auto* widget = qobject_cast<QWidget*>(o);
    // buildLinkMenu fills both lists, and linkOf reads them after the menu has closed to turn the
    // chosen id back into a link.
    QList<int> globalLinks;
    QList<int> localLinks;
    if (widget && !onForm && m_parameterLinks->canLinkParameter(widget)) {
        const int flags = m_parameterLinks->linkBlockFlags(widget);
        tagKXPRM head{};
        QString path;
        const bool prepared = m_parameterLinks->prepareLinkParameter(widget, &head, &path);
        // A parameter that could not be prepared, or a user without the design right, does not
        // skip the submenu; buildLinkMenu is told to build it disabled.
        const bool disabled = !prepared || !m_core->hasDesignRight();
        if (QMenu* links = m_parameterLinks->buildLinkMenu(owned.menus, globalLinks, localLinks, path, &head, disabled, flags)) {
            links->setTitle(tr("Add Parameter to Parameter Link"));
            menu.addMenu(links);
        }
    }

    // The component a control of a signal path or component editor stands
    // for.
    QString cptPath;
    // These keep the control's own values for OpenComponent, because cptPath below is a rewritten
    // path and may also come from the window.
    QString linkComponent;
    QString subId;
    if ((m_editorType == EDITOR_AMP_SGPR || m_editorType == EDITOR_CPT) && o
        && o->property("linkComponentID").isValid()) {
        linkComponent = o->property("linkComponentID").toString();
        subId = o->property("subID").toString();
        QString text = tr("Open Component Editor");
        bool enabled = true;
        if (!linkComponent.isEmpty()) {
            // The first two parts of the stored path are replaced by this window's own path, so a
            // form made for one device works for another: in window 5/2, the stored 1/0/7/4
            // becomes 5/2/7/4.
            cptPath = appendPath(m_path, removeFirstPathPart(removeFirstPathPart(linkComponent)));
            if (WindowParameterLinks::isMemory17(cptPath)) {
                // Common-memory components open only a form of their own.
                text.clear();
                // The text was cleared first, so a component that cannot be read or has no form
                // name gets no entry at all. One that has a name but no form gets a disabled
                // entry.
                KXCptInfo cpt;
                if (m_core->getCpt(cptPath, cpt)) {
                    const QString form = wideToString(cpt.record()->name);
                    if (!form.isEmpty())
                        text = tr("Open %1 Editor").arg(form);
                    enabled = m_core->hasCptForm(*cpt.record());
                }
            }
        } else if (m_editorType == EDITOR_CPT) {
            // In a component editor, a control with an empty linkComponentID stands for the
            // window's own component. In a signal path window it leaves cptPath empty, and no
            // component entry is made.
            cptPath = m_path;
        }
        if (!cptPath.isEmpty() && !text.isEmpty())
            addMenuEntry(&menu, text, Item::OpenComponent)->setEnabled(enabled);
    }
    // Made even when cptPath is empty, because addToLink is called on it after the menu has
    // closed. Without buildMenu no id of its ranges is in the menu, so it then stays idle.
    CCptLinkMng cptLinks(this, m_core, m_areaKey, cptPath, m_core->hasDesignRight());
    QList<int> cptLocal;
    QList<int> cptGlobal;
    // Common-memory components can be opened but are not offered for component links.
    if (!cptPath.isEmpty() && !WindowParameterLinks::isMemory17(cptPath)) {
        if (QMenu* links = cptLinks.buildMenu(owned.menus, cptLocal, cptGlobal, componentLinkFlags(cptPath))) {
            links->setTitle(tr("Add Component to Component Link"));
            menu.addMenu(links);
        }
    }

    addMenuEntry(&menu, tr("Open Parameter Link"), Item::OpenLinks);
    addMenuEntry(&menu, tr("Close All Editor Windows"), Item::CloseAll);
    if (m_editorType == EDITOR_AMP_DETAIL || m_editorType == EDITOR_AMP_CH || m_editorType == EDITOR_CPT
        || m_editorType == EDITOR_AMP_SGPR)
        addMenuEntry(&menu, tr("Device Properties..."), Item::DeviceProperties);

    // A panel being edited: stacking, tab order, settings, conversion and
    // the control's own dialog, each for the selection the click makes.
    QStringList conversions;
    // A right click on a selected control keeps the whole selection, so the command applies to the
    // group. A click on an unselected one replaces the selection.
    const auto selectClicked = [this](QWidget* clicked) {
        if (!isSelected(clicked))
            clearSelection();
        addToSelection(clicked);
    };
    if (m_editorType == EDITOR_CCPANEL && editing) {
        if (!onForm) {
            // Only a control of a KXE class whose name does not carry the dead-widget prefix can
            // be restacked; anything else gets no Display Order submenu.
            const bool live = widget && !widget->objectName().startsWith(QLatin1String("qt_dead_widget_"))
                              && QLatin1String(widget->metaObject()->className()).startsWith(QLatin1String("KXE"));
            if (live) {
                selectClicked(widget);
                QMenu* order = owned.make(tr("Display Order"));
                addMenuEntry(order, tr("Top"), Item::OrderTop);
                addMenuEntry(order, tr("Front"), Item::OrderFront);
                addMenuEntry(order, tr("Back"), Item::OrderBack);
                addMenuEntry(order, tr("Bottom"), Item::OrderBottom);
                menu.addMenu(order);
            }
        } else {
            addCheck(&menu, tr("Tab Order"), Item::TabOrder, tabOrderMode() != 0);
            addMenuEntry(&menu, tr("Custom Control Panel Setting..."), Item::PanelSetting);
            // The event reached the form itself, yet a control may lie under the pointer. It is
            // looked up by position, and from here on widget means that control, or null over bare
            // form, which skips Convert and Properties.
            o = m_formWidget ? m_formSelection->widgetAt(m_formWidget->mapFromGlobal(event->globalPos())) : nullptr;
            if (o == m_formWidget.data())
                o = nullptr;
            widget = qobject_cast<QWidget*>(o);
        }
        if (widget && QLatin1String(widget->metaObject()->className()) != QLatin1String("KXESignalPathPictureButton")) {
            const QVariant list = widget->property("convertWidgetList");
            conversions = list.toStringList();
            if (list.isValid() && !conversions.isEmpty()) {
                selectClicked(widget);
                QMenu* convert = owned.make(tr("Convert"));
                // The second comma-separated field is the label shown: "a,b" appears as "b". The
                // id carries the index, so that the full entry can be handed to convertWidgets
                // later.
                for (int i = 0; i < conversions.size(); ++i)
                    addMenuEntry(convert, conversions[i].section(QLatin1Char(','), 1, 1), Item::Convert + i);
                menu.addMenu(convert);
            }
            if (widget->property("propertyStatus").isValid()) {
                selectClicked(widget);
                const QLatin1String kind(widget->metaObject()->className());
                // The dialog is meant for controls of one class, so selected controls of another
                // class than the clicked one are dropped from the selection.
                for (QWidget* selected : selectedWidgets()) {
                    if (selected != widget && QLatin1String(selected->metaObject()->className()) != kind)
                        deselectWidget(selected);
                }
                menu.addSeparator();
                addMenuEntry(&menu, tr("Properties..."), Item::Properties);
            }
        }
    }

    // A runner, when set, replaces the menu's own loop. Either way null means that nothing was
    // chosen.
    QAction* chosen = m_menuRunner ? m_menuRunner(&menu, event->globalPos()) : menu.exec(event->globalPos());
    // The menu's loop may have closed the window.
    if (!self || !chosen || !chosen->data().isValid())
        return true;
    const int id = chosen->data().toInt();
    const QPointer<QWidget> clicked = widget;
    // The order of these tests matters: each one checks only its lower bound, so a smaller base
    // tested earlier would swallow the ids of the larger ones.
    if (id >= Item::Convert) {
        if (clicked)
            convertWidgets(clicked, conversions.value(id - Item::Convert));
    } else if (id >= CCptLinkMng::globalBase) {
        const int link = linkOf(id, CCptLinkMng::globalBase, cptGlobal);
        if (link >= 0)
            cptLinks.addToLink(link, false);
    } else if (id >= CCptLinkMng::localBase) {
        const int link = linkOf(id, CCptLinkMng::localBase, cptLocal);
        if (link >= 0)
            cptLinks.addToLink(link, true);
    } else if (id >= Item::LocalLinks) {
        // joinLink takes true for a global link, whereas addToLink above takes true for a local
        // one.
        const int link = linkOf(id, Item::LocalLinks, localLinks);
        if (link >= 0 && clicked)
            m_parameterLinks->joinLink(link, clicked, false);
    } else if (id >= Item::GlobalLinks) {
        const int link = linkOf(id, Item::GlobalLinks, globalLinks);
        if (link >= 0 && clicked)
            m_parameterLinks->joinLink(link, clicked, true);
    } else {
        switch (id) {
        case Item::DesignMode:
            // The rights may have changed while the menu was open; leaving
            // edit mode is always allowed.
            if (editing || m_core->mayDesign())
                m_core->setEditMode(!m_core->editMode());
            break;
        case Item::PanelSetting:
            openBackgroundDialog();
            break;
        case Item::Properties:
            // Writing 1 to the property is what asks the control to show its dialog.
            if (clicked)
                clicked->setProperty("propertyStatus", 1);
            break;
        case Item::TabOrder:
            // The mode is a number, and any value other than 0 counts as on and goes back to 0.
            setTabOrderMode(tabOrderMode() ? 0 : 1);
            break;
        case Item::OrderTop:
        case Item::OrderBottom:
        case Item::OrderFront:
        case Item::OrderBack: {
            // The step is posted, not carried out here, so it runs from the event loop after this
            // handler has returned. The event queue owns the event and deletes it.
            const QString step = id == Item::OrderTop      ? tr("Top")
                                 : id == Item::OrderBottom ? tr("Bottom")
                                 : id == Item::OrderFront  ? tr("Front")
                                                           : tr("Back");
            // The command's name is made of the step the user chose.
            QCoreApplication::postEvent(this, new DisplayOrderEvent(clicked, id, tr("Move ") + step));
            break;
        }
        case Item::OpenComponent:
            openLinkEditor(linkComponent, subId);
            break;
        case Item::OpenLinks:
            m_core->openEditor(QStringLiteral("PrmLinkList"), QString(), 0, 0);
            break;
        case Item::CloseAll:
            m_core->closeEditors();
            break;
        case Item::PeakHoldOn:
            m_core->setPrefFlag2(!m_core->prefFlag2());
            break;
        case Item::PeakHoldReset:
            m_core->resetPeakHold();
            break;
        case Item::LevelMeter:
            m_core->setPrefFlag1(!m_core->prefFlag1());
            break;
        case Item::DeviceProperties:
            m_core->openEditor(QStringLiteral("AmpProp"), m_path, 0, 0);
            break;
        default:
            break;
        }
    }
    return true;
}

void CWidgetMng::showWarning(const QString& text)
{
    // Ok is the only button and also the default one, so there is no answer to hand back.
    GuardedRun<MyMessageBox> run(
        new MyMessageBox(m_window, text, QMessageBox::Warning, MyButton::Ok | MyButton::Default, 0, 0));
    run.exec(m_modalRunner);
}
