// The scene link widget's form, its binding to the document, the building of
// the list and the texts of the rows.
#include "SceneLinkWidget.h"

#include "AppGuids.h"
#include "AppPreference.h"
#include "CustomCheckListItem.h"
#include "DevDesc.h"
#include "DocQueries.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "SceneLog.h"
#include "SharedGuids.h"
#include "SortedRows.h"
#include "UpdateGuard.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <iterator>

namespace {

// The parts of the current-state record the widget reads when it starts.
constexpr DWORD areaAndRole = 0x41;

// The place in this table is the device state: state 1 gives "_on.png". iconPath gives no icon for
// a state beyond the last entry.
const char* const stateSuffixes[] = {"_dis.png", "_on.png", "_moni.png", "_syn.png"};

} // namespace

// The path must have the same text form as the map's keys. When there is no such member the
// caller's scene text is left as it was.
bool lookupSLinkItem(const SceneLinkItemMap& items, const QString& path, QString& scene)
{
    const auto it = items.constFind(path);
    if (it == items.cend())
        return false;
    scene = it.value();
    return true;
}

SceneLinkWidget::SceneLinkWidget(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : FormDialog(parent, name, flags)
{
    setUpForm(QSize(489, 420), [this] {
        // The mode buttons' ids; Designer's forms keep no ids of their own.
        m_assignGroup = new QButtonGroup(buttonGroupSceneAssign);
        // These ids are what idClicked later hands to buttonGroupSceneAssign_clicked, so they have
        // to be the mode values.
        m_assignGroup->addButton(radioButtonCurrentScene, CurrentScene);
        m_assignGroup->addButton(radioButtonSceneNo, SceneNumber);
    });
    connect(listViewScene, &QTreeWidget::itemPressed, this, &SceneLinkWidget::listViewScene_pressed);
    connect(listViewScene->verticalScrollBar(), &QScrollBar::sliderPressed, this,
            &SceneLinkWidget::listViewScene_verticalSliderPressed);
    connect(listViewScene->horizontalScrollBar(), &QScrollBar::sliderPressed, this,
            &SceneLinkWidget::listViewScene_horizontalSliderPressed);
    connect(listViewScene, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { listViewScene_selectionChanged(item); });
    connect(checkBoxAllSelect, &QCheckBox::toggled, this, &SceneLinkWidget::checkBoxAllSelect_toggled);
    connect(m_assignGroup, &QButtonGroup::idClicked, this, &SceneLinkWidget::buttonGroupSceneAssign_clicked);
    connect(spinBoxSceneNo, &QSpinBox::valueChanged, this, &SceneLinkWidget::spinBoxSceneNo_valueChanged);
    // The index by path follows every row the list gains or loses, however
    // it goes (a row whose ID changes leaves the list and comes back at its
    // place).
    QAbstractItemModel* rows = listViewScene->model();
    // This signal comes after the rows have joined the list, when their items can be found by
    // index. For a branch it names only the top row; listRow takes in the children.
    connect(rows, &QAbstractItemModel::rowsInserted, this,
            [this, rows](const QModelIndex& parent, int first, int last) {
                for (int row = first; row <= last; ++row)
                    listRow(listViewScene->itemFromIndex(rows->index(row, 0, parent)));
            });
    // Here the signal before the removal is needed: afterwards the items could no longer be found
    // by index and their paths not read.
    connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, rows](const QModelIndex& parent, int first, int last) {
                for (int row = first; row <= last; ++row)
                    unlistRow(listViewScene->itemFromIndex(rows->index(row, 0, parent)));
            });
    // Clearing the list resets the model and does not announce each row's removal, so the whole
    // index is emptied at once.
    connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_rowsByPath.clear(); });
    init();
}

SceneLinkWidget::~SceneLinkWidget()
{
    destroy();
}

void SceneLinkWidget::init()
{
    // The editors have to exist before connectEditors connects them, so this order matters.
    createEditors();
    setupColumns();
    connectEditors();
}

void SceneLinkWidget::destroy()
{
    // The list outlives this object's own part: its last reset must not
    // reach the index.
    disconnect(listViewScene->model(), nullptr, this, nullptr);
    delete m_sceneEditor;
    // hideEditors skips a null editor, so it can still be called after this.
    m_sceneEditor = nullptr;
    delete m_protectEditor;
    m_protectEditor = nullptr;
}

void SceneLinkWidget::createEditors()
{
    // Both editors are children of the list and stay hidden until a cell is edited.
    m_sceneEditor = new QComboBox(listViewScene);
    m_sceneEditor->setObjectName(QStringLiteral("sceneEditor"));
    m_sceneEditor->setEditable(false);
    m_sceneEditor->hide();
    m_protectEditor = new QComboBox(listViewScene);
    m_protectEditor->setObjectName(QStringLiteral("protectEditor"));
    m_protectEditor->setEditable(false);
    m_protectEditor->hide();
    m_document.reset();
    m_eventList.reset();
    m_clientServices.reset();
    m_linkNumber = 0;
    listViewScene->clear();
    // No row, no highest scene number: this value is reset wherever the list is cleared.
    m_sceneNoTop = -1;
    // The toggled signal is already connected, so the slot runs here if the box was not checked
    // before.
    checkBoxAllSelect->setChecked(true);
    installEventFilter(this);
}

void SceneLinkWidget::setupColumns()
{
    listViewScene->setColumnCount(ColumnCount);
    const int widths[] = {150, 50, 120, 60};
    for (int column = 0; column < 4; ++column)
        listViewScene->setColumnWidth(column, widths[column]);
    // The columns from ColPath on are not for the user. Rows keep values there as text that
    // methods read back, such as the path for findRow and the model for setRowState.
    for (int column = ColPath; column < ColumnCount; ++column)
        listViewScene->setColumnHidden(column, true);
    listViewScene->header()->setStretchLastSection(true);
    // Sorted as by the list's own sorting, which would sort all rows again
    // for every device a search adds.
    SortedRows::keepListSorted(listViewScene);
    listViewScene->sortByColumn(ColId, Qt::AscendingOrder);
}

void SceneLinkWidget::connectEditors()
{
    connect(m_sceneEditor, &QComboBox::activated, this, &SceneLinkWidget::cmbScene_activated);
    connect(m_protectEditor, &QComboBox::activated, this, &SceneLinkWidget::cmbProtect_activated);
}

bool SceneLinkWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the widget's own surface closes an open editor. The event is not consumed and
    // goes on as usual.
    if (watched == this && event->type() == QEvent::MouseButtonPress)
        hideEditors();
    return QWidget::eventFilter(watched, event);
}

void SceneLinkWidget::hideEditors()
{
    for (QComboBox* editor : {m_sceneEditor, m_protectEditor}) {
        if (editor) {
            // The popup is a window of its own, so it is closed before the box itself is hidden.
            editor->hidePopup();
            editor->hide();
        }
    }
}

// ---- binding ------------------------------------------------------------------------------

bool SceneLinkWidget::initialize(IUnknown* document)
{
    // Notifications kept from before belong to the rows they came for.
    catchUp();
    if (!document)
        return false;
    // The bindings are taken one after another, and a failure further down leaves those already
    // taken in place, so false means the widget is not ready for use.
    m_document = KXComPtr<IUnknown>(document);
    m_eventList = m_document.query<IKXEventList>();
    if (!m_eventList)
        return false;
    m_clientServices = m_document.query<IKXClientServices>();
    if (!m_clientServices)
        return false;
    // This has to come before loadCurrent, which builds the rows: their number texts depend on it.
    if (!readHexIdPreference(m_hexIds))
        return false;
    return loadCurrent();
}

// The caller's value is changed only when the preference could be read.
bool SceneLinkWidget::readHexIdPreference(bool& hex) const
{
    KXPrefInfo preference;
    if (!readAppPreference(m_clientServices.get(), DocGuid::HexIdPreference, preference))
        return false;
    hex = preference.record()->value.value.u32 != 0;
    return true;
}

bool SceneLinkWidget::loadCurrent()
{
    KXCurInfo current;
    if (!readCurrent(m_eventList.get(), areaAndRole, *current.record()))
        return false;
    // The rows are built first and the role is applied to the finished list.
    if (!setArea(current.record()->area))
        return false;
    applyRole(current.record()->role);
    return true;
}

bool SceneLinkWidget::setArea(const tagKXAREA& area)
{
    // The editors lie over rows that the next line deletes.
    hideEditors();
    listViewScene->clear();
    m_sceneNoTop = -1;
    m_area.assign(area);
    KXDevData devices;
    KXStrInfo root(QString{});
    if (!getDocRecords(m_eventList.get(), &DocGuid::Device, root.record(), devices.list()))
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        // The devices read are not limited to the area shown, so those of other areas are skipped
        // here.
        if (device.area != m_area.record()->id)
            continue;
        // One device that cannot be read ends the loading; the rows added before it stay in the
        // list.
        if (!addDeviceRows(device))
            return false;
    }
    // An area without devices leaves the spin box as it was.
    if (listViewScene->topLevelItemCount() > 0)
        updateSceneNoMaximum();
    return true;
}

bool SceneLinkWidget::addDeviceRows(const tagKXDEV& device)
{
    const QString deviceGuid = guidToString(device.id);
    KXAmpData amps;
    KXStrInfo path(deviceGuid);
    if (!getDocRecords(m_eventList.get(), &DocGuid::Amplifier, path.record(), amps.list()))
        return false;
    // The amplifier with the null GUID stands for the device itself and yields the device row. It
    // has to come before the others: an amplifier met while this is still null gets no row.
    CCustomCheckListItem* deviceRow = nullptr;
    for (ULONG i = 0; i < amps.count(); ++i) {
        const tagKXAMP& amp = amps.items()[i];
        DWORD state = 0;
        // The state is read with the same "device/amplifier" path that identifies the row later.
        if (!readState(appendPath(deviceGuid, guidToString(amp.id)), state))
            return false;
        if (amp.id == GUID_NULL)
            deviceRow = addDeviceRow(device, state);
        else
            addAmpRow(deviceRow, amp, state);
    }
    return true;
}

bool SceneLinkWidget::readState(const QString& path, DWORD& state) const
{
    KXDwordInfo value;
    KXStrInfo at(path);
    // A status that cannot be read is a failure and not state 0, which has an icon of its own.
    if (!getDocRecord(m_eventList.get(), &DocGuid::DeviceStatus, at.record(), value.record()))
        return false;
    state = value.record()->value;
    return true;
}

bool SceneLinkWidget::readScenes(const QString& path, KXScnData& scenes) const
{
    KXStrInfo at(path);
    return getDocRecords(m_eventList.get(), &DocGuid::Scene, at.record(), scenes.list());
}

bool SceneLinkWidget::readScene(const QString& path, const QString& sceneGuid, KXScnInfo& scene) const
{
    KXStrInfo at(appendPath(path, sceneGuid));
    return getDocRecord(m_eventList.get(), &DocGuid::Scene, at.record(), scene.record());
}

// ---- rows ---------------------------------------------------------------------------------

QString SceneLinkWidget::idText(unsigned number) const
{
    // This is for display only. The hidden ColNumber column keeps the number as decimal text
    // whatever the preference says.
    return m_hexIds ? toHexText(number) : QString::number(number);
}

void SceneLinkWidget::setRowIcon(CCustomCheckListItem* row, const QString& model, DWORD state)
{
    // The comparison below works because rowIcon hands out the same kept icon as long as the file
    // is unchanged; a newly built icon would have another cache key each time.
    const QIcon icon = rowIcon(iconPath(model, state));
    // The same icon again changes nothing the row shows, yet every setIcon
    // is a change the list repaints and measures for.
    if (row->icon(ColName).cacheKey() != icon.cacheKey())
        row->setIcon(ColName, icon);
}

QIcon SceneLinkWidget::rowIcon(const QString& file)
{
    if (file.isEmpty())
        return QIcon();
    // A search lists hundreds of rows of a few series, and each row and
    // state notification made a new icon of the file (through a file info's
    // look at it), which the list takes for a change of the row. The icon is
    // kept while the file stays the same one; a missing file is looked for
    // again every time.
    FileStamp stamp;
    if (!stamp.read(file, true)) {
        // The kept icon is dropped with its file, so that a file put back later is read again.
        m_rowIcons.remove(file);
        return QIcon();
    }
    const auto kept = m_rowIcons.constFind(file);
    if (kept != m_rowIcons.cend() && kept->stamp == stamp)
        return kept->icon;
    // Stamped before it is read: a write meanwhile changes the stamp the
    // next row finds.
    const QPixmap picture(file);
    // A file that holds no readable picture is kept as an empty icon, and is not read again until
    // its stamp changes.
    const QIcon icon = picture.isNull() ? QIcon() : QIcon(picture);
    m_rowIcons.insert(file, KeptIcon{stamp, icon});
    return icon;
}

CCustomCheckListItem* SceneLinkWidget::addDeviceRow(const tagKXDEV& device, DWORD state)
{
    const QString model = wideToString(device.desc);
    // The RLQ series keeps its scenes in a way scene links do not reach.
    if (model.contains(QLatin1String("RLQ")))
        return nullptr;
    // Filled before it joins the list, which puts it at its place once.
    auto* row = new CCustomCheckListItem(static_cast<QTreeWidget*>(nullptr), QString(), CCustomCheckListItem::CheckBox);
    row->setText(ColName, wideToString(device.label));
    // Dashes mean that no scene is chosen yet; a model without scene memory has the two cells
    // empty.
    const QString none = hasSceneMemory(model) ? QStringLiteral("---") : QString();
    row->setText(ColScene, none);
    row->setText(ColProtect, none);
    setRowIcon(row, model, state);
    row->setText(ColId, idText(device.no));
    // The null amplifier GUID gives the device row a path of the same two parts as its amplifiers'
    // rows. It must be set before the row joins the list, because listRow reads it at that moment
    // to index the row.
    row->setText(ColPath, appendPath(guidToString(device.id), QLatin1String(kxNullGuidText)));
    row->setText(ColNumber, QString::number(device.no));
    row->setText(ColModel, model);
    SortedRows::insertSorted(listViewScene->invisibleRootItem(), row);
    // An item can be expanded only once it belongs to a tree, so this follows the insertion.
    row->setExpanded(true);
    row->setOn(true);
    // The spin box offers every scene number of the listed models: the
    // highest top of all rows, not the last device's.
    const int top = sceneCount(model) - 1;
    // Scene numbers start at 0, so a model with 51 scenes has 50 as its highest. The value only
    // rises here; updateSceneNoMaximum counts afresh when a row is removed.
    m_sceneNoTop = std::max(m_sceneNoTop, top);
    // The maximum is raised and never lowered here, so adding a device cannot cut the number the
    // user has set.
    if (top > spinBoxSceneNo->maximum())
        spinBoxSceneNo->setMaximum(top);
    return row;
}

CCustomCheckListItem* SceneLinkWidget::addAmpRow(CCustomCheckListItem* deviceRow, const tagKXAMP& amp, DWORD state)
{
    // A device without a row, such as one of the RLQ series, gets no rows for its amplifiers
    // either.
    if (!deviceRow)
        return nullptr;
    const QString model = wideToString(amp.desc);
    auto* row = new CCustomCheckListItem(static_cast<QTreeWidget*>(nullptr), QString(), CCustomCheckListItem::CheckBox);
    // Amplifiers are shown counted from 0: number 1 becomes 0. A number of 0 stays 0, where the
    // subtraction would wrap to a huge value.
    const unsigned number = amp.no > 0 ? amp.no - 1u : 0u;
    row->setText(ColName, idText(number) + QLatin1Char(':') + wideToString(amp.label));
    const QString none = hasSceneMemory(model) ? QStringLiteral("---") : QString();
    row->setText(ColScene, none);
    row->setText(ColProtect, none);
    // The device part comes from the parent row's path. As with the device row, the path has to be
    // there before the insertion, which puts the row into the index.
    row->setText(ColPath, appendPath(pathPart(deviceRow->text(ColPath), 0), guidToString(amp.id)));
    row->setText(ColNumber, QString::number(number));
    row->setText(ColModel, model);
    SortedRows::insertSorted(deviceRow, row);
    setRowIcon(row, model, state);
    row->setOn(true);
    return row;
}

CCustomCheckListItem* SceneLinkWidget::updateDeviceRow(const QString& path, const tagKXDEV& device)
{
    CCustomCheckListItem* row = findRow(path);
    if (!row)
        return nullptr;
    row->setText(ColName, wideToString(device.label));
    // A changed ID may move the row to another place, which takes it out of the index and back in.
    // Its path stays the same, so the row is still found by it.
    row->setText(ColId, idText(device.no));
    row->setText(ColNumber, QString::number(device.no));
    return row;
}

CCustomCheckListItem* SceneLinkWidget::updateAmpRow(const QString& path, const tagKXAMP& amp)
{
    CCustomCheckListItem* row = findRow(path);
    if (!row)
        return nullptr;
    // The number follows the same rule as in addAmpRow, and so does the name text below, which has
    // to keep the look it had when the row was made.
    const unsigned number = amp.no > 0 ? amp.no - 1u : 0u;
    row->setText(ColName, idText(number) + QLatin1Char(':') + wideToString(amp.label));
    row->setText(ColNumber, QString::number(number));
    return row;
}

void SceneLinkWidget::removeRow(const QString& path)
{
    CCustomCheckListItem* row = findRow(path);
    if (!row)
        return;
    // An editor may be open over the row that is about to go.
    hideEditors();
    // Deleting the item takes it out of the list together with its children, and the removal
    // signal clears them all from the index.
    delete row;
    // The removed device may have been the one with the most scenes, so the highest number is
    // counted again.
    updateSceneNoMaximum();
}

void SceneLinkWidget::updateSceneNoMaximum()
{
    int top = -1;
    // Only the device rows count, as an amplifier's scenes go by its device's model. Models with
    // 51 and 101 scenes give 100.
    for (int i = 0; i < listViewScene->topLevelItemCount(); ++i)
        top = std::max(top, sceneCount(listViewScene->topLevelItem(i)->text(ColModel)) - 1);
    m_sceneNoTop = top;
    spinBoxSceneNo->setMaximum(top);
}

void SceneLinkWidget::showSceneNoTop()
{
    // A search adds hundreds of devices one notification at a time: reading
    // every row's model again for each of them made the search quadratic.
    spinBoxSceneNo->setMaximum(m_sceneNoTop);
}

CCustomCheckListItem* SceneLinkWidget::setRowScene(const QString& path, const tagKXSCN& scene)
{
    CCustomCheckListItem* row = findRow(path);
    if (!row)
        return nullptr;
    const bool noData = wideToString(scene.label) == QLatin1String("[No Data]");
    // A scene without a GUID is normally no choice at all and shows dashes. The one labelled "[No
    // Data]" is the exception: it is shown like a real scene.
    if (scene.id != GUID_NULL || noData) {
        row->setText(ColScene, sceneText(scene));
        row->setText(ColProtect, protectText(scene));
        row->setText(ColSceneGuid, scene.id != GUID_NULL ? guidToString(scene.id) : QString());
        row->setText(ColFlags, QString::number(scene.flags));
        // Exactly one of GUID and number is kept. Scene 12 without data shows "12 : [No Data]",
        // with the GUID column empty and 12 in this column; a scene with a GUID leaves this column
        // empty.
        row->setText(ColSceneNumber, scene.id != GUID_NULL ? QString() : QString::number(scene.no));
    } else {
        row->setText(ColScene, QStringLiteral("---"));
        row->setText(ColProtect, QStringLiteral("---"));
        row->setText(ColSceneGuid, QString());
        row->setText(ColFlags, QString());
        row->setText(ColSceneNumber, QString());
    }
    return row;
}

CCustomCheckListItem* SceneLinkWidget::setRowState(const QString& path, DWORD state)
{
    CCustomCheckListItem* row = findRow(path);
    if (!row)
        return nullptr;
    // The model comes from the row itself, where it was put when the row was made, so no request
    // is needed.
    setRowIcon(row, row->text(ColModel), state);
    return row;
}

CCustomCheckListItem* SceneLinkWidget::findRow(const QString& path) const
{
    // Each notification of a device's state looks its row up, also for
    // devices not listed (a search notifies a device before its row is made,
    // and RLQ devices get none): the index by path finds it without a walk
    // of every row.
    const auto listed = m_rowsByPath.constFind(path);
    if (listed == m_rowsByPath.cend())
        return nullptr;
    // A null value in the index means that more than one row was listed with this path. The rows
    // are then walked, and the first match is taken.
    if (listed.value())
        return listed.value();
    for (CCustomCheckListItem* row : allRows()) {
        if (row->text(ColPath) == path)
            return row;
    }
    return nullptr;
}

void SceneLinkWidget::listRow(QTreeWidgetItem* row)
{
    // Rows of another class are not indexed, and neither are their children.
    auto* checkRow = dynamic_cast<CCustomCheckListItem*>(row);
    if (!checkRow)
        return;
    // The first row with a path is listed itself; a second one turns the entry to null, which
    // sends findRow to its walk through the rows.
    const auto listed = m_rowsByPath.find(row->text(ColPath));
    if (listed == m_rowsByPath.end())
        m_rowsByPath.insert(row->text(ColPath), checkRow);
    else
        listed.value() = nullptr;
    // A row that is moved in the list comes back with its children, for which no signal of their
    // own arrives.
    for (int i = 0; i < row->childCount(); ++i)
        listRow(row->child(i));
}

void SceneLinkWidget::unlistRow(QTreeWidgetItem* row)
{
    if (!row)
        return;
    const auto listed = m_rowsByPath.find(row->text(ColPath));
    // The entry is erased only if it names this very row. A null entry stays even when the
    // duplicates are gone: findRow then walks the rows, which is slower but finds the right one.
    if (listed != m_rowsByPath.end() && listed.value() == row)
        m_rowsByPath.erase(listed);
    // The children leave with their parent and are not announced one by one.
    for (int i = 0; i < row->childCount(); ++i)
        unlistRow(row->child(i));
}

QList<CCustomCheckListItem*> SceneLinkWidget::allRows(QTreeWidgetItem* row) const
{
    QList<CCustomCheckListItem*> rows;
    // The lambda gets itself as an argument in order to recurse, and its return type is written
    // out because it could not be deduced inside its own call.
    const auto below = [&rows](QTreeWidgetItem* parent, const auto& self) -> void {
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem* child = parent->child(i);
            // Children are listed before their parent, so a device row follows its amplifiers.
            self(child, self);
            if (auto* checkRow = dynamic_cast<CCustomCheckListItem*>(child))
                rows << checkRow;
        }
    };
    // The row given as the start is not part of the result, only what lies below it; without one
    // the whole list is walked.
    below(row ? row : listViewScene->invisibleRootItem(), below);
    return rows;
}

QString SceneLinkWidget::sceneText(const tagKXSCN& scene)
{
    // Scene 7 with the label Main reads "07 : Main".
    return QString::asprintf("%02u : ", unsigned(scene.no)) + wideToString(scene.label);
}

QString SceneLinkWidget::protectText(const tagKXSCN& scene)
{
    return protectText(scene.flags);
}

QString SceneLinkWidget::protectText(DWORD flags)
{
    constexpr DWORD protect = 0x1;
    constexpr DWORD readOnly = 0x10000;
    // Read-only is shown only when both bits are set: 0x10001 gives "Read Only", 0x1 gives "ON",
    // and 0x10000 alone gives "OFF".
    if ((flags & protect) && (flags & readOnly))
        return QStringLiteral("Read Only");
    return (flags & protect) ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// ---- descriptions -------------------------------------------------------------------------

bool SceneLinkWidget::hasSceneMemory(const QString& name)
{
    // The answer is kept by model name, since asking means loading the model's description file
    // and rows of the same model ask again and again.
    const auto cached = m_sceneMemoryCache.constFind(name);
    if (cached != m_sceneMemoryCache.cend())
        return cached.value();
    const QString file = deviceFilePath(name);
    // A missing file is not remembered as a no, so a description that turns up later is still
    // found.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return false;
    DevDesc desc;
    desc.load(file);
    MyMemToAttrs mems;
    if (!desc.getMemAttrs(mems))
        return false;
    bool found = false;
    // One memory entry with a scene path is enough, and the search stops there.
    for (auto it = mems.cbegin(); it != mems.cend() && !found; ++it)
        found = isScenePath(it.value());
    m_sceneMemoryCache.insert(name, found);
    return found;
}

int SceneLinkWidget::sceneCount(const QString& name)
{
    const auto cached = m_sceneCountCache.constFind(name);
    if (cached != m_sceneCountCache.cend())
        return cached.value();
    const QString file = deviceFilePath(name);
    // A count of 0 makes the highest number -1 in the callers, which any model with scenes
    // exceeds. As above, this failure is not kept.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return 0;
    DevDesc desc;
    desc.load(file);
    unsigned count = 0;
    QString startup;
    MyScnToAttrs scenes;
    if (!desc.getScnAttrs(count, startup, scenes))
        return 0;
    // Only a count that was read from the description is kept.
    m_sceneCountCache.insert(name, int(count));
    return int(count);
}

QString SceneLinkWidget::iconPath(const QString& name, DWORD state)
{
    auto cached = m_iconCache.constFind(name);
    // The path is kept without the state's suffix, so one entry serves all states of a model.
    if (cached == m_iconCache.cend()) {
        DevDesc desc;
        desc.load(deviceFilePath(name));
        QString key;
        desc.deviceKey(key);
        const QString series = pathPart(key, 5).toLower();
        // The series names a picture file of the image folder: anything but
        // one plain file name would reach outside it.
        QString base;
        if (series.isEmpty() || isPlainFileName(series)) {
            base = applicationFolder() + QStringLiteral("/image/") + series;
        } else {
            qCWarning(lcScenes) << "device model" << name << "names no plain series; its rows get no icon";
        }
        // An empty base is kept too, so the warning above is logged once for a model and not for
        // each of its rows.
        cached = m_iconCache.insert(name, base);
    }
    // An unknown state gives no icon, as does a model without a usable series; rowIcon turns the
    // empty path into an empty icon.
    if (cached.value().isEmpty() || state >= std::size(stateSuffixes))
        return QString();
    return cached.value() + QLatin1String(stateSuffixes[state]);
}

QString SceneLinkWidget::sceneModelOf(const QTreeWidgetItem* row)
{
    // An amplifier's row answers with the model of the device above it, a device's row with its
    // own.
    const QTreeWidgetItem* device = row->parent() ? row->parent() : row;
    return device->text(ColModel);
}

bool SceneLinkWidget::rowHasSceneMemory(const QTreeWidgetItem* row)
{
    // Unlike sceneModelOf, this goes by the model of the row itself, also for an amplifier.
    return hasSceneMemory(row->text(ColModel));
}

QString SceneLinkWidget::canonicalPath(const QString& path, int first, int count)
{
    // Paths are compared as text elsewhere, so each GUID is rewritten in the one form guidToString
    // gives; a part that is no GUID, such as a link number, is kept as it is. From
    // "area/7/device/amplifier", first 2 and count 2 give "device/amplifier".
    QStringList parts;
    for (int i = first; i < first + count; ++i) {
        const QString part = pathPart(path, unsigned(i));
        GUID id{};
        parts << (stringToGuid(part, id) ? guidToString(id) : part);
    }
    return parts.join(QLatin1Char('/'));
}
