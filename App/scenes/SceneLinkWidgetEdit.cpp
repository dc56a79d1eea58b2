// The scene link widget's editing: the role gate, the cell editors, the
// assignment modes with the edited mark, loading a stored scene link,
// collecting the rows' scenes for storing and the saved column widths.
#include "SceneLinkWidget.h"

#include "CustomCheckListItem.h"
#include "GuidPath.h"
#include "KXData.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"
#include "WindowStateXml.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDomElement>
#include <QFont>
#include <QHeaderView>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Bit 0 of a role's security word: the role may edit scene link assignments.
constexpr DWORD editSceneLinks = 0x1;
// Tested against the flags word that each row keeps as decimal text in ColFlags. Being bit 0, its
// masked value is also the index of the matching entry in the protect editor: 0 for OFF, 1 for ON.
constexpr DWORD protectBit = 0x1;
// The part of the current-state record that holds a device's current scene.
constexpr DWORD currentScenePart = 0x10;

const QString noData = QStringLiteral("[No Data]");

// An empty scene numbered n that stands for a number holding no scene.
void makeNoDataScene(KXScnInfo& scene, DWORD number)
{
    scene.record()->no = number;
    scene.setName(noData);
}

// Searches by the number in the record, since a scene's position in the list need not equal its
// number. The result points into scenes and lives no longer than it, so callers copy the record if
// they keep it. Null means that no scene has the number.
const tagKXSCN* sceneNumbered(const KXScnData& scenes, DWORD number)
{
    for (ULONG i = 0; i < scenes.count(); ++i) {
        if (scenes.items()[i].no == number)
            return &scenes.items()[i];
    }
    return nullptr;
}

} // namespace

// The bold weight is state and not only looks: markRow writes it for an edited row, and
// collectSceneLinkItems reads it to tell a cleared row from an untouched one. A column without a
// stored weight counts as normal.
bool SceneLinkWidget::isBold(const CCustomCheckListItem* row, int column)
{
    return row && row->fontWeights.value(column, QFont::Normal) == QFont::Bold;
}

// Bold stands for an edit that is not stored yet. With protectOnly the scene column keeps its
// weight, so a row where only the protection was changed still does not count as one whose scene
// was chosen.
void SceneLinkWidget::markRow(CCustomCheckListItem* row, bool bold, bool protectOnly)
{
    const int weight = bold ? QFont::Bold : QFont::Normal;
    if (!protectOnly)
        row->fontWeights.insert(ColScene, weight);
    row->fontWeights.insert(ColProtect, weight);
    // Changing the stored weights does not repaint anything by itself, so the row's rectangle is
    // updated here.
    listViewScene->viewport()->update(listViewScene->visualItemRect(row));
}

// ---- role ---------------------------------------------------------------------------------

void SceneLinkWidget::applyRole(const tagKXROLE& role)
{
    m_role.assign(role);
    // Only bit 0 counts: a security word of 3 gives the right, a word of 2 does not.
    m_editRight = (role.security & editSceneLinks) != 0;
    checkBoxAllSelect->setEnabled(m_editRight);
    buttonGroupSceneAssign->setEnabled(m_editRight);
    // The editors' activated handlers do not look at m_editRight, so an editor left open would
    // still change its row after the right is gone.
    if (!m_editRight)
        hideEditors();
}

// ---- the list and its cell editors ------------------------------------------------------

void SceneLinkWidget::listViewScene_pressed(QTreeWidgetItem* item, int column)
{
    catchUp();
    hideEditors();
    auto* row = dynamic_cast<CCustomCheckListItem*>(item);
    if (!row)
        return;
    // The pressed row's check state is handed on before the tests below, so it spreads whatever
    // the role and also from rows without scene memory. Those tests only decide whether an editor
    // opens.
    for (CCustomCheckListItem* below : allRows(row))
        below->setOn(row->isOn());
    if (!rowHasSceneMemory(row) || !m_editRight)
        return;
    if (column == ColScene && fillSceneCombo(row))
        placeEditor(m_sceneEditor, row, ColScene);
    else if (column == ColProtect && fillProtectCombo(row))
        placeEditor(m_protectEditor, row, ColProtect);
}

void SceneLinkWidget::listViewScene_selectionChanged(QTreeWidgetItem*) {}

// placeEditor computes the position once, from the scrolled viewport. An editor left open while
// the list scrolls would end up over another row.
void SceneLinkWidget::listViewScene_verticalSliderPressed()
{
    hideEditors();
}

void SceneLinkWidget::listViewScene_horizontalSliderPressed()
{
    hideEditors();
}

// Entry 0 is "---" and entry n + 1 is scene number n, so scene 5 sits at index 6.
// cmbScene_activated undoes this by subtracting 1, so the two must change together. When the
// scenes cannot be read the result is false and the caller shows no editor.
bool SceneLinkWidget::fillSceneCombo(CCustomCheckListItem* row)
{
    m_sceneEditor->clear();
    const QString path = row->text(ColPath);
    const QString sceneGuid = row->text(ColSceneGuid);
    const int count = sceneCount(sceneModelOf(row));
    KXScnData scenes;
    if (!readScenes(path, scenes))
        return false;
    m_sceneEditor->addItem(QStringLiteral("---"));
    int selected = 0;
    for (int i = 0; i < count; ++i) {
        // A number without a scene still gets an entry; leaving it out would shift the later
        // entries and break the link between index and number.
        if (const tagKXSCN* scene = sceneNumbered(scenes, DWORD(i))) {
            if (guidToString(scene->id) == sceneGuid)
                selected = i + 1;
            m_sceneEditor->addItem(sceneText(*scene));
        } else {
            // A row may show a number that holds no scene and so has no GUID to match. Its own
            // number then gives the selection: 7 selects index 8.
            if (!row->text(ColSceneNumber).isEmpty())
                selected = row->text(ColSceneNumber).toInt() + 1;
            KXScnInfo empty;
            makeNoDataScene(empty, DWORD(i));
            m_sceneEditor->addItem(sceneText(*empty.record()));
        }
    }
    // The row's number can lie beyond the model's scenes. With 10 scenes the editor has 11
    // entries, so number 12 would ask for index 13 and falls back to "---".
    m_sceneEditor->setCurrentIndex(selected < m_sceneEditor->count() ? selected : 0);
    return true;
}

bool SceneLinkWidget::fillProtectCombo(CCustomCheckListItem* row)
{
    m_protectEditor->clear();
    // A row without a scene has nothing to protect. The false result keeps the caller from placing
    // the emptied editor.
    if (row->text(ColScene) == QLatin1String("---"))
        return false;
    m_protectEditor->addItem(QStringLiteral("OFF"));
    m_protectEditor->addItem(QStringLiteral("ON"));
    m_protectEditor->setCurrentIndex(int(row->text(ColFlags).toUInt() & protectBit));
    return true;
}

void SceneLinkWidget::placeEditor(QComboBox* editor, QTreeWidgetItem* row, int column)
{
    QHeaderView* header = listViewScene->header();
    const QRect rowRect = listViewScene->visualItemRect(row);
    const int frame = listViewScene->frameWidth();
    // Section and row positions are already those of the scrolled viewport.
    editor->move(header->sectionViewportPosition(column) + frame + 2, rowRect.top() + header->height() + frame + 2);
    // The larger of hint and cell wins in each direction, so the editor covers the cell without
    // being squeezed: a hint of 80 by 22 on a cell of 120 by 18 gives 120 by 22.
    QSize size = editor->sizeHint();
    size.setWidth(std::max(size.width(), listViewScene->columnWidth(column)));
    size.setHeight(std::max(size.height(), rowRect.height()));
    editor->resize(size);
    editor->show();
    editor->raise();
    editor->showPopup();
}

void SceneLinkWidget::cmbScene_activated(int index)
{
    m_sceneEditor->hide();
    auto* row = dynamic_cast<CCustomCheckListItem*>(listViewScene->currentItem());
    if (!row)
        return;
    const QString path = row->text(ColPath);
    // Choosing "---" clears the row. The row is still marked as edited below, which lets
    // collectSceneLinkItems report it as unassigned instead of giving it the link's number.
    if (index <= 0) {
        KXScnInfo empty;
        setRowScene(path, *empty.record());
    } else {
        const DWORD number = DWORD(index - 1);
        // The scenes are read again here, as the document may have changed since the editor was
        // filled. If that fails, the row keeps its scene and its mark.
        KXScnData scenes;
        if (!readScenes(path, scenes))
            return;
        KXScnInfo chosen;
        if (const tagKXSCN* scene = sceneNumbered(scenes, number))
            chosen.assign(*scene);
        else
            makeNoDataScene(chosen, number);
        setRowScene(path, *chosen.record());
    }
    markRow(row, true);
    emit setStoreButtonBold(true);
}

void SceneLinkWidget::cmbProtect_activated(int index)
{
    m_protectEditor->hide();
    auto* row = dynamic_cast<CCustomCheckListItem*>(listViewScene->currentItem());
    if (!row)
        return;
    // Only bit 0 changes and the other flags are kept: flags 6 become 7 with ON and 6 again with
    // OFF.
    DWORD flags = row->text(ColFlags).toUInt();
    if (index == 0)
        flags &= ~protectBit;
    else if (index == 1)
        flags |= protectBit;
    else
        return;
    row->setText(ColProtect, protectText(flags));
    row->setText(ColFlags, QString::number(flags));
    markRow(row, true, true);
    emit setStoreButtonBold(true);
}

// ---- assignment modes -------------------------------------------------------------------

void SceneLinkWidget::checkBoxAllSelect_toggled(bool on)
{
    catchUp();
    for (CCustomCheckListItem* row : allRows())
        row->setOn(on);
    // Applies the active mode again, now to the new set of checked rows. With no mode button
    // checked, checkedId() is -1 and nothing is assigned.
    buttonGroupSceneAssign_clicked(m_assignGroup->checkedId());
}

void SceneLinkWidget::buttonGroupSceneAssign_clicked(int id)
{
    catchUp();
    // Disabled first and enabled again only for SceneNumber, so that any other id, including none,
    // leaves the box off.
    spinBoxSceneNo->setEnabled(false);
    if (id == CurrentScene) {
        assignCurrentScenes();
    } else if (id == SceneNumber) {
        spinBoxSceneNo->setEnabled(true);
        assignSceneNumber(spinBoxSceneNo->value());
    }
}

void SceneLinkWidget::spinBoxSceneNo_valueChanged(int value)
{
    catchUp();
    // The value is also set from loadSceneLink, after the mode buttons are cleared. The test keeps
    // that from assigning scenes to the rows.
    if (m_assignGroup->checkedId() == SceneNumber)
        assignSceneNumber(value);
}

void SceneLinkWidget::assignCurrentScenes()
{
    for (CCustomCheckListItem* row : allRows()) {
        if (!row->isOn() || !rowHasSceneMemory(row))
            continue;
        KXCurInfo current;
        // The flags go in with the request and name the wanted part, so they are set before the
        // read.
        current.record()->flags = currentScenePart;
        KXStrInfo at(row->text(ColPath));
        // A row whose state cannot be read keeps its scene and mark, and the remaining rows are
        // still handled.
        if (!getDocRecord(m_eventList.get(), &DocGuid::CurrentState, at.record(), current.record()))
            continue;
        setRowScene(row->text(ColPath), current.record()->scn);
        markRow(row, true);
        emit setStoreButtonBold(true);
    }
}

void SceneLinkWidget::assignSceneNumber(int number)
{
    for (CCustomCheckListItem* row : allRows()) {
        if (!row->isOn() || !rowHasSceneMemory(row))
            continue;
        KXScnInfo chosen;
        // A negative number skips the lookup, so the row gets the empty scene. From 0 up, a number
        // that holds no scene is kept with the "[No Data]" name.
        if (number >= 0) {
            KXScnData scenes;
            if (!readScenes(row->text(ColPath), scenes))
                continue;
            if (const tagKXSCN* scene = sceneNumbered(scenes, DWORD(number)))
                chosen.assign(*scene);
            else
                makeNoDataScene(chosen, DWORD(number));
        }
        setRowScene(row->text(ColPath), *chosen.record());
        markRow(row, true);
        emit setStoreButtonBold(true);
    }
}

// ---- stored scene links -----------------------------------------------------------------

void SceneLinkWidget::loadSceneLink(int link, const SceneLinkItemMap* items)
{
    catchUp();
    hideEditors();
    {
        const QSignalBlocker blocker(checkBoxAllSelect);
        checkBoxAllSelect->setChecked(true);
    }
    // Called directly because the signal is blocked, and setChecked would not emit it anyway for a
    // box already checked. If a mode is still active it assigns scenes here, which the loop at the
    // end replaces with those of the link.
    checkBoxAllSelect_toggled(true);
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while both are cleared.
    m_assignGroup->setExclusive(false);
    radioButtonCurrentScene->setChecked(false);
    radioButtonSceneNo->setChecked(false);
    m_assignGroup->setExclusive(true);
    spinBoxSceneNo->setEnabled(false);
    // Must follow the clearing of the buttons: the change signal would otherwise assign this
    // number to the checked rows.
    spinBoxSceneNo->setValue(link);
    m_linkNumber = link;
    for (CCustomCheckListItem* row : allRows()) {
        if (!rowHasSceneMemory(row))
            continue;
        const QString path = row->text(ColPath);
        KXScnInfo scene;
        QString sceneGuid;
        // A row without an item in the link keeps the empty scene. The explicit reset covers an
        // item whose scene cannot be read, so that nothing left by the failed read is shown.
        if (items && lookupSLinkItem(*items, path, sceneGuid) && !readScene(path, sceneGuid, scene))
            scene.assign(tagKXSCN{});
        setRowScene(path, *scene.record());
        markRow(row, false);
        emit setStoreButtonBold(false);
    }
}

// Only what the rows show is renewed; their edited marks stay. A row with a GUID follows that
// scene even if its number changed, and a row without one takes the scene with the given number,
// or the empty scene if there is none.
void SceneLinkWidget::refreshSceneTexts(int number)
{
    catchUp();
    for (CCustomCheckListItem* row : allRows()) {
        if (!rowHasSceneMemory(row))
            continue;
        const QString path = row->text(ColPath);
        KXScnInfo scene;
        if (!row->text(ColSceneGuid).isEmpty()) {
            if (!readScene(path, row->text(ColSceneGuid), scene))
                return;
        } else {
            KXScnData scenes;
            if (!readScenes(path, scenes))
                return;
            if (const tagKXSCN* found = sceneNumbered(scenes, DWORD(number)))
                scene.assign(*found);
        }
        setRowScene(path, *scene.record());
    }
}

bool SceneLinkWidget::collectSceneLinkItems(int link, SceneLinkScenes& scenes, QStringList& unassigned,
                                            const QString& name, bool useName)
{
    catchUp();
    for (CCustomCheckListItem* row : allRows()) {
        if (!rowHasSceneMemory(row))
            continue;
        const QString path = row->text(ColPath);
        const QString sceneGuid = row->text(ColSceneGuid);
        QString number = row->text(ColSceneNumber);
        // A row the user left alone takes the link's own number, within the
        // model's scenes; a number the user chose stays as chosen.
        if (number.isEmpty() && !(isBold(row, ColScene) && isBold(row, ColProtect))) {
            // With 10 scenes, link 3 stays 3 and link 12 becomes 9. A model count of 0 leaves the
            // link number as it is.
            const int count = sceneCount(sceneModelOf(row));
            unsigned chosen = unsigned(link);
            if (count > 0 && unsigned(count - 1) < chosen)
                chosen = unsigned(count - 1);
            number = QString::number(chosen);
        }
        // After the step above, both can be empty only for a row bold in both columns, that is,
        // one the user set to no scene.
        if (sceneGuid.isEmpty() && number.isEmpty()) {
            unassigned << path;
            continue;
        }
        if (!sceneGuid.isEmpty()) {
            auto scene = std::make_unique<KXScnInfo>();
            if (!readScene(path, sceneGuid, *scene))
                continue;
            // The scene comes fresh from the document, so the protection shown in the row has to
            // be put on top of it.
            scene->record()->flags = row->text(ColFlags).toUInt();
            scenes[path] = std::move(scene);
            continue;
        }
        KXScnData list;
        if (!readScenes(path, list)) {
            // Half a link would be stored as if it were all of it.
            scenes.clear();
            unassigned.clear();
            return false;
        }
        const DWORD wanted = number.toUInt();
        auto scene = std::make_unique<KXScnInfo>();
        if (const tagKXSCN* found = sceneNumbered(list, wanted)) {
            scene->assign(*found);
        } else {
            // The number holds no scene yet, so a new one is made with its own GUID. Without
            // useName, number 3 is named "Scene 03".
            CoCreateGuid(&scene->record()->id);
            scene->setName(useName ? name : QString::asprintf("Scene %02u", unsigned(wanted)));
            scene->record()->no = wanted;
            scene->record()->flags = row->text(ColFlags).toUInt();
        }
        scenes[path] = std::move(scene);
    }
    return true;
}

// ---- saved settings ---------------------------------------------------------------------

void SceneLinkWidget::restoreSettings(const QDomElement& element)
{
    const QString tag = QStringLiteral("SceneLinkWidget");
    // Without a saved child element the present column widths stay as they are.
    if (element.firstChildElement(tag).isNull())
        return;
    QDomElement own = element;
    QRect geometry;
    if (!WindowStateXml::readGeometryElement(own, tag, geometry))
        return;
    WindowStateXml::ColumnWidthMap widths;
    WindowStateXml::readColumnWidthMap(own, widths);
    const QList<int> page = widths.value(0);
    // Bounded on both sides, so a saved list that is shorter or longer than the columns is
    // accepted; columns without a saved width keep theirs.
    for (int column = 0; column < page.size() && column < ColumnCount; ++column)
        listViewScene->setColumnWidth(column, page[column]);
}

void SceneLinkWidget::saveSettings(const QDomElement& element)
{
    // The manager keeps its own widths under the same element: the widget's
    // go inside its own child, where restoreSettings looks for them.
    QDomElement own = element;
    // QDomElement is a handle to a shared node, so writing through this copy changes the caller's
    // document.
    WindowStateXml::writeGeometryElement(own, QStringLiteral("SceneLinkWidget"), geometry());
    QList<int> page;
    for (int column = 0; column < 4; ++column)
        page << listViewScene->columnWidth(column);
    WindowStateXml::writeColumnWidthMap(own, {{0, page}}, 0);
}
