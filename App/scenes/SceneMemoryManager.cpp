// The scene manager's form, its binding to the document, the building of the
// list, the button rules, the keys it forwards and its saved layout.
#include "SceneMemoryManager.h"

#include "AppDocAccess.h"
#include "AppGuids.h"
#include "AppPreference.h"
#include "DevDesc.h"
#include "DocQueries.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "RowNameDelegate.h"
#include "ScnViewItem.h"
#include "AccelKeyRecord.h"
#include "SceneEvents.h"
#include "SceneLog.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"
#include "WindowPlacement.h"
#include "WindowStateXml.h"

#include <QComboBox>
#include <QDomElement>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>
#include <QScrollBar>

#include <iterator>

namespace {

const char* const sceneManagerGeometryTag = "SceneManagerDlg";
// Indexed by the device state, so the order matters: state 2, MonitorState, takes "_moni.png".
// updateNetworkStatus bounds its lookup by the size of this array, so a state past the end shows
// no icon.
const char* const sceneMemoryStateSuffixes[] = {"_dis.png", "_on.png", "_moni.png", "_syn.png"};
constexpr int columnCount = 3;
constexpr int nameColumn = 1;
constexpr int protectColumn = 2;

} // namespace

SceneMemoryManager::SceneMemoryManager(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(412, 631));
    connect(listViewScene, &QTreeWidget::itemSelectionChanged, this,
            &SceneMemoryManager::listViewScene_selectionChanged);
    connect(listViewScene, &QTreeWidget::itemPressed, this, &SceneMemoryManager::listViewScene_pressed);
    connect(pushBtnStore, &QPushButton::clicked, this, &SceneMemoryManager::pushBtnStore_clicked);
    connect(pushBtnRecall, &QPushButton::clicked, this, &SceneMemoryManager::pushBtnRecall_clicked);
    connect(pushBtnClear, &QPushButton::clicked, this, &SceneMemoryManager::pushBtnClear_clicked);
    connect(pushBtnCut, &QPushButton::clicked, this, &SceneMemoryManager::pushBtnCut_clicked);
    connect(pushBtnCopy, &QPushButton::clicked, this, &SceneMemoryManager::pushBtnCopy_clicked);
    connect(pushBtnPaste, &QPushButton::clicked, this, &SceneMemoryManager::pushBtnPaste_clicked);
    connect(pushBtnInsert, &QPushButton::clicked, this, &SceneMemoryManager::pushBtnInsert_clicked);
    connect(pushButtonSceneLink, &QPushButton::clicked, this, &SceneMemoryManager::pushButtonSceneLink_clicked);
    connect(pushBtnRecallSafe, &QPushButton::clicked, this, &SceneMemoryManager::pushBtnRecallSafe_clicked);
    // init() is virtual, but a call from the constructor reaches this class's version, never an
    // override in a derived class. It runs after setUpForm because it works on the form's
    // controls.
    init();
}

SceneMemoryManager::~SceneMemoryManager()
{
    m_sceneByRow.clear();
    m_rowByNumber.clear();
}

void SceneMemoryManager::init()
{
    // Key presses go to the control that has the focus, so the filter sits on each of these
    // controls. eventFilter can then offer the key as an accelerator before the control uses it.
    for (QObject* control : std::initializer_list<QObject*>{listViewScene, pushBtnStore, pushBtnRecall, pushBtnCut,
                                                            pushBtnCopy, pushBtnPaste, pushBtnInsert, pushBtnClear,
                                                            pushBtnRecallSafe, pushButtonSceneLink, CmbboxAmpList})
        control->installEventFilter(this);
    listViewScene->setColumnCount(columnCount);
    listViewScene->setItemDelegate(new RowNameDelegate(
        listViewScene,
        [this](int row, int column) {
            // loadScenes makes the rows as ScnViewItem, which the cast relies on. It also makes
            // the whole row editable, so this test is what limits editing to the name column of
            // rows marked renamable.
            const auto* item = static_cast<const ScnViewItem*>(listViewScene->topLevelItem(row));
            return column == nameColumn && item && item->renamable;
        },
        [this](int row, int column, const QString& text) {
            listViewScene_itemRenamed(listViewScene->topLevelItem(row), column, text);
        }));
    m_recallSafeMode = true;
    m_protectEditor = new QComboBox(this);
    m_protectEditor->setObjectName(QStringLiteral("protectEditor"));
    m_protectEditor->addItems({QStringLiteral("OFF"), QStringLiteral("ON")});
    m_protectEditor->hide();
    connect(m_protectEditor, &QComboBox::activated, this, &SceneMemoryManager::slotCmbProtectSelChg);
    connect(CmbboxAmpList, &QComboBox::textActivated, this, &SceneMemoryManager::CmbboxAmpList_activated);
    connect(listViewScene->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &SceneMemoryManager::listViewScene_Scroll);
    connect(listViewScene->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &SceneMemoryManager::listViewScene_Scroll);
    clearView();
}

// ---- binding ------------------------------------------------------------------------------

bool SceneMemoryManager::initialize(IUnknown* host)
{
    // Notifications kept from before belong to the picker they came for.
    catchUp();
    if (!host)
        return false;
    m_host = KXComPtr<IUnknown>(host);
    m_eventList = m_host.query<IKXEventList>();
    m_clientServices = m_host.query<IKXClientServices>();
    if (!m_eventList || !m_clientServices)
        return false;
    // Without the Translator the window still shows the project's scenes;
    // only the addresses stay empty.
    const bool translator = SUCCEEDED(documentTranslator(m_clientServices.get(), m_trans)) && m_trans;
    if (!readHexIdPreference(m_hexIds))
        return false;
    if (!readUserAndRole())
        return false;
    // Set only once the interfaces, the preference, the user and the role have been read. Until
    // then eventFilter forwards no key.
    m_initialized = true;
    CmbboxAmpList->eventList = m_eventList;
    CmbboxAmpList->hexIds = m_hexIds;
    // fillList stands first so that it runs even when the Translator is missing; with the operands
    // swapped, the short circuit would leave the picker empty in that case.
    return CmbboxAmpList->fillList(QString()) && translator;
}

bool SceneMemoryManager::readHexIdPreference(bool& hex) const
{
    KXPrefInfo preference;
    if (!readAppPreference(m_clientServices.get(), DocGuid::HexIdPreference, preference))
        return false;
    hex = preference.record()->value.value.u32 != 0;
    return true;
}

bool SceneMemoryManager::confirmSceneStore() const
{
    KXPrefInfo preference;
    if (!readAppPreference(m_clientServices.get(), DocGuid::ConfirmSceneStore, preference))
        return false;
    // Only the value 1 asks for confirmation, whereas the ID preference above takes any nonzero
    // value as true. A stored 2 would mean false here and true there.
    return preference.record()->value.value.u32 == 1;
}

bool SceneMemoryManager::readUserAndRole()
{
    KXCurInfo user;
    if (!readCurrent(m_eventList.get(), CurrentPart::User, *user.record()))
        return false;
    m_user.setRecord(user.record()->user);
    // The role is zeroed before the read, so if that fails no rights of an earlier role remain and
    // hasRights refuses every editing operation.
    m_role.assign(tagKXROLE{});
    KXCurInfo role;
    if (!readCurrent(m_eventList.get(), SceneCurrentPart::rolePart, *role.record())) {
        clearView();
        return false;
    }
    m_role.assign(role.record()->role);
    return true;
}

// ---- the list -----------------------------------------------------------------------------

void SceneMemoryManager::hideProtectEditor()
{
    if (m_protectEditor) {
        m_protectEditor->hidePopup();
        m_protectEditor->hide();
    }
}

void SceneMemoryManager::clearView()
{
    hideProtectEditor();
    // This pointer and the maps below refer to rows that clear() deletes, so they are dropped in
    // the same call. A key left behind could match a new row allocated at the same address and
    // give it the wrong scene.
    m_lastSelected = nullptr;
    listViewScene->clear();
    textLabelMode->clear();
    m_iconFile.clear();
    txtDevIPAddr->clear();
    txtDevCurScn->clear();
    for (QPushButton* button : {pushBtnStore, pushBtnRecall, pushBtnCut, pushBtnCopy, pushBtnPaste, pushBtnInsert,
                                pushBtnClear, pushBtnRecallSafe})
        button->setEnabled(false);
    m_sceneByRow.clear();
    m_unconfirmed.clear();
    m_rowByNumber.clear();
    // The blocking state is the default: no row becomes renamable and no editing button is enabled
    // until updateNetworkStatus has read the real state.
    m_deviceState = MonitorState;
}

QString SceneMemoryManager::scenePath(const GUID& scene) const
{
    return appendPath(m_shownPath, guidToString(scene));
}

bool SceneMemoryManager::readSceneCount(unsigned& count)
{
    KXDevInfo device;
    // The path is {device}/{amplifier}; the description belongs to the device, so only the first
    // part is used to find the record.
    KXStrInfo at(firstPathPart(m_shownPath));
    if (!getDocRecord(m_eventList.get(), &DocGuid::Device, at.record(), device.record()))
        return false;
    const QString model = wideToString(device.record()->desc);
    auto cached = m_sceneCountCache.constFind(model);
    if (cached == m_sceneCountCache.cend()) {
        DevDesc desc;
        const QString file = deviceFilePath(model);
        // A description that cannot be loaded is not cached, so the next call for the same model
        // tries the file again.
        if (file.isEmpty() || !desc.load(file))
            return false;
        unsigned scenes = 0;
        QString startup;
        MyScnToAttrs definitions;
        MyMemToAttrs memories;
        if (!desc.getScnAttrs(scenes, startup, definitions) || !desc.getMemAttrs(memories))
            return false;
        bool safe = false;
        // One matching memory is enough: its first part must be "scn" and its sixth part "1". Once
        // safe is true it stays true for the remaining entries.
        for (const QString& attributes : std::as_const(memories))
            safe = safe || (pathPart(attributes, 0) == QLatin1String("scn") && pathPart(attributes, 5) == "1");
        // Both results share one text per model. With 32 scenes and recall safe available the
        // entry is "32/1", which the lines below split again into the count and the flag.
        cached = m_sceneCountCache.insert(model, QStringLiteral("%1/%2").arg(scenes).arg(safe ? 1 : 0));
    }
    count = pathPart(cached.value(), 0).toUInt();
    m_recallSafeAvailable = pathPart(cached.value(), 1).toUInt() != 0;
    return true;
}

// Reads the scenes of one amplifier and makes a row for each number from 0 to count - 1. It adds
// rows without removing old ones, so clearView has to run first. When the count or the scenes
// cannot be read it returns without rows, although m_shownPath already holds the new path.
void SceneMemoryManager::loadScenes(const QString& path)
{
    hideProtectEditor();
    m_currentScene = GUID_NULL;
    m_shownPath = path;
    if (path.isEmpty())
        return;
    unsigned count = 0;
    if (!readSceneCount(count))
        return;
    KXScnData scenes;
    KXStrInfo at(path);
    if (!getDocRecords(m_eventList.get(), &DocGuid::Scene, at.record(), scenes.list()))
        return;
    KXCurInfo current;
    // The flag is set before the read to name the part of the current state that is wanted. If the
    // read fails, m_currentScene stays GUID_NULL, no row counts as current and the first row is
    // selected instead.
    current.record()->flags = SceneCurrentPart::scenePart;
    if (getDocRecord(m_eventList.get(), &DocGuid::CurrentState, at.record(), current.record()))
        m_currentScene = current.record()->scn.id;

    ScnViewItem* remembered = nullptr;
    for (unsigned n = 0; n < count; ++n) {
        auto* item = new ScnViewItem(listViewScene);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        m_rowByNumber.insert(n, item);
        const tagKXSCN* found = nullptr;
        // The first record with the number wins, and a scene numbered count or higher gets no row.
        // With count 3 and scenes 0 and 2 stored, rows 00 and 02 show scenes and row 01 shows "[No
        // Data]".
        for (ULONG i = 0; i < scenes.count() && !found; ++i) {
            if (scenes.items()[i].no == n)
                found = &scenes.items()[i];
        }
        if (!found) {
            setRowEmpty(item, n);
            continue;
        }
        setRowScene(item, *found);
        if (found->id == m_currentScene) {
            remembered = item;
            viewCurSceneName(*found);
        }
    }
    QTreeWidgetItem* shown = remembered ? remembered : listViewScene->topLevelItem(0);
    if (shown) {
        listViewScene->scrollToItem(shown);
        listViewScene->setCurrentItem(shown);
        shown->setSelected(true);
    }
    // Selecting the row above went through listViewScene_selectionChanged, which may have noted it
    // as chosen by the mouse. Clearing the note lets the user's first press on this row open the
    // protect editor.
    m_lastSelected = nullptr;
    // The order counts: updateNetworkStatus picks the icon by the model read here, and
    // applyButtonRules needs both the models and the device state. The rows were filled while the
    // state was still the one clearView set, so updateNetworkStatus also works out again which may
    // be renamed.
    readModels();
    updateNetworkStatus();
    applyButtonRules();
}

void SceneMemoryManager::setRowScene(ScnViewItem* item, const tagKXSCN& scene)
{
    m_sceneByRow[item] = std::make_unique<KXScnInfo>(scene);
    m_unconfirmed.erase(guidToString(scene.id));
    setSceneRow(true, item, scene.no, wideToString(scene.label), scene.flags);
}

void SceneMemoryManager::setRowEmpty(ScnViewItem* item, DWORD number)
{
    // The id must be read before the erase below, because scene points into the map entry that the
    // erase destroys.
    if (const tagKXSCN* scene = sceneOf(item))
        m_unconfirmed.erase(guidToString(scene->id));
    m_sceneByRow.erase(item);
    setSceneRow(false, item, number, QString(), 0);
}

void SceneMemoryManager::setSceneRow(bool stored, ScnViewItem* item, DWORD number, const QString& name, DWORD flags)
{
    item->setText(0, QString::asprintf("%02u", unsigned(number)));
    if (!stored) {
        // Texts of a row without a scene, computed per row.
        item->setText(nameColumn, QStringLiteral("[No Data]"));
        item->setText(protectColumn, QStringLiteral("-"));
        item->renamable = false;
        return;
    }
    item->setText(nameColumn, name);
    // The combined case is tested first because the protect test alone would match it too. Flags
    // 0x10001 show "Read Only", flags 0x1 show "ON".
    if ((flags & ReadOnlyFlag) && (flags & ProtectFlag)) {
        item->setText(protectColumn, QStringLiteral("Read Only"));
        item->renamable = false;
    } else if (flags & ProtectFlag) {
        item->setText(protectColumn, QStringLiteral("ON"));
        item->renamable = false;
    } else {
        item->setText(protectColumn, QStringLiteral("OFF"));
        // Holds for the device state at this moment only; updateNetworkStatus sets renamable again
        // for every row when the state is read anew.
        item->renamable = hasRights(OperateRight | EditRight) && m_deviceState != MonitorState;
    }
}

const tagKXSCN* SceneMemoryManager::sceneOf(const QTreeWidgetItem* item) const
{
    const auto it = m_sceneByRow.find(item);
    return it == m_sceneByRow.end() ? nullptr : it->second->record();
}

const tagKXSCN* SceneMemoryManager::writtenOrShown(const QTreeWidgetItem* item) const
{
    const tagKXSCN* shown = sceneOf(item);
    if (!shown)
        return nullptr;
    const auto it = m_unconfirmed.find(guidToString(shown->id));
    return it == m_unconfirmed.end() ? shown : it->second->record();
}

ScnViewItem* SceneMemoryManager::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = listViewScene->selectedItems();
    return selected.isEmpty() ? nullptr : static_cast<ScnViewItem*>(selected.first());
}

void SceneMemoryManager::readModels()
{
    KXAmpInfo amp;
    KXStrInfo at(m_shownPath);
    if (!getDocRecord(m_eventList.get(), &DocGuid::Amplifier, at.record(), amp.record()))
        return;
    m_currentModel = wideToString(amp.record()->desc);
    KXStrInfo model;
    KXStrInfo root(QString{});
    // No readable clipboard model gives an empty text, which applyButtonRules treats as fitting
    // every amplifier, except that it then bars pasting over the current scene.
    m_copyModel = getDocRecord(m_eventList.get(), &DocGuid::ClipboardModel, root.record(), model.record())
                      ? wideToString(model.record()->str)
                      : QString();
}

// Returns the icon path without its state suffix: series "abc" gives ".../image/abc", to which
// state 1 adds "_on.png". An empty base for an unusable series is cached as well, so its warning
// appears once per model, while a description that fails to load is tried again.
QString SceneMemoryManager::iconBase(const QString& model)
{
    auto cached = m_imageCache.constFind(model);
    if (cached != m_imageCache.cend())
        return cached.value();
    DevDesc desc;
    const QString file = deviceFilePath(model);
    if (file.isEmpty() || !desc.load(file))
        return QString();
    QString key;
    desc.deviceKey(key);
    const QString series = pathPart(key, 5).toLower();
    // The series names a picture of the image folder: anything but one plain
    // file name would reach outside it.
    QString base;
    if (isPlainFileName(series))
        base = applicationFolder() + QStringLiteral("/image/") + series;
    else
        qCWarning(lcScenes) << "device model" << model << "names no plain series; it shows no icon";
    m_imageCache.insert(model, base);
    return base;
}

void SceneMemoryManager::updateNetworkStatus()
{
    KXDwordInfo state;
    KXStrInfo at(m_shownPath);
    if (!getDocRecord(m_eventList.get(), &DocGuid::DeviceStatus, at.record(), state.record())) {
        m_deviceState = MonitorState;
        return;
    }
    m_deviceState = state.record()->value;
    QString address;
    DWORD ip = 0;
    KXStrInfo key(firstPathPart(m_shownPath));
    // The address is asked for only in states 1 to 3 and with a Translator; otherwise the text
    // stays empty and the field is blanked. The highest byte comes first and each byte takes three
    // digits, so 7 shows as 007.
    if (m_deviceState >= 1 && m_deviceState <= 3 && m_trans
        && SUCCEEDED(m_trans->Configure(&DocGuid::DeviceAddress, key.record(), int(sizeof ip), &ip)))
        address =
            QString::asprintf("%03u.%03u.%03u.%03u", (ip >> 24) & 0xFF, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
    txtDevIPAddr->setText(address);
    m_iconFile.clear();
    textLabelMode->clear();
    const QString base = iconBase(m_currentModel);
    if (!base.isEmpty() && m_deviceState < std::size(sceneMemoryStateSuffixes)) {
        m_iconFile = base + QLatin1String(sceneMemoryStateSuffixes[m_deviceState]);
        textLabelMode->setPixmap(QPixmap(m_iconFile));
    }
    for (ScnViewItem* item : std::as_const(m_rowByNumber)) {
        const tagKXSCN* scene = sceneOf(item);
        // hasRights wants all the bits passed to it. Operate and edit together are 0x5, so a role
        // of 0x3, operate and recall, does not allow a rename.
        item->renamable = m_deviceState != MonitorState && scene && !(scene->flags & (ProtectFlag | ReadOnlyFlag))
                          && hasRights(OperateRight | EditRight);
    }
}

void SceneMemoryManager::viewCurSceneName(const tagKXSCN& scene)
{
    // Scene 5 labelled "Jazz" shows as "05 : Jazz". Both texts go into one arg() call, which fills
    // the places in a single pass, so a "%1" inside a label is left as it is.
    txtDevCurScn->setText(
        QStringLiteral("%1 : %2").arg(QString::asprintf("%02u", unsigned(scene.no)), wideToString(scene.label)));
}

bool SceneMemoryManager::isCurrentScene(const tagKXSCN& scene) const
{
    // GUID_NULL stands for an unknown current scene, so without the first test a record with a
    // null id would pass as current.
    return m_currentScene != GUID_NULL && scene.id == m_currentScene;
}

bool SceneMemoryManager::staysInPlace(DWORD flags)
{
    // Either bit pins a scene to its number. canCutAt and canInsertAt pass over such scenes, since
    // the others move around them.
    return (flags & (FixedFlag | KeepNumberFlag)) != 0;
}

// ---- choosing the amplifier ---------------------------------------------------------------

void SceneMemoryManager::CmbboxAmpList_activated(const QString& text)
{
    if (text == CmbboxAmpList->currentText() && CmbboxAmpList->selectCurrent()) {
        CmbboxAmpList->setFocus();
        return;
    }
    // Choosing the amplifier already shown keeps the rows, the selection and the scroll position
    // instead of building the list again.
    if (text == m_shownPath)
        return;
    clearView();
    loadScenes(text);
}

void SceneMemoryManager::setCurrentDeviceChange(const QString& path)
{
    // Held notifications may change the picker's entries, so they are handled before the path is
    // looked up.
    catchUp();
    CmbboxAmpList->selectByKey(path);
}

// ---- the button rules ---------------------------------------------------------------------

bool SceneMemoryManager::canCutAt(unsigned number) const
{
    for (const auto& [item, scene] : m_sceneByRow) {
        const tagKXSCN& record = *scene->record();
        // Only scenes behind the row would move up, so the row itself is not tested. For a cut at
        // 3, a protected scene at 7 forbids it; the same scene with KeepNumberFlag does not, as it
        // stays at 7.
        if (record.no > number && (record.flags & (ProtectFlag | ReadOnlyFlag)) && !staysInPlace(record.flags))
            return false;
    }
    return true;
}

bool SceneMemoryManager::canInsertAt(unsigned number) const
{
    if (!canCutAt(number) || m_rowByNumber.isEmpty())
        return false;
    // Walks from the last row back to the insert row, looking for an empty one to take up the
    // shift. With ten rows and an insert at 4, an empty row 9 allows it, and so does a pinned row
    // 9 with an empty row 8. An ordinary scene in row 9 forbids it, since it would be pushed off
    // the end.
    for (unsigned n = unsigned(m_rowByNumber.size()); n-- > number;) {
        const tagKXSCN* scene = sceneOf(m_rowByNumber.value(n));
        if (!scene)
            return true;
        if (!staysInPlace(scene->flags) || n == number)
            return false;
    }
    // Reached only when number lies past the last row, because the loop returns at the latest when
    // n equals number.
    return false;
}

void SceneMemoryManager::listViewScene_selectionChanged()
{
    // eventFilter sets the flag on a key press in the list and the selection change uses it up.
    // m_lastSelected then keeps its old value, so the first press on a row reached by key is not
    // taken for the press that selected it.
    if (m_keyNavigation)
        m_keyNavigation = false;
    else
        m_lastSelected = selectedRow();
    applyButtonRules();
}

void SceneMemoryManager::applyButtonRules()
{
    hideProtectEditor();
    ScnViewItem* item = selectedRow();
    if (!item) {
        for (QPushButton* button :
             {pushBtnClear, pushBtnRecall, pushBtnPaste, pushBtnStore, pushBtnCut, pushBtnInsert, pushBtnCopy})
            button->setEnabled(false);
        return;
    }
    // The rights and the device state first give the most that could be allowed; the branches on
    // the selected row's scene only take away from it. A new rule should keep that direction, so
    // that no scene can enable what the role forbids.
    const DWORD r = rights();
    const DWORD s = m_deviceState;
    const bool fits = m_copyModel.isEmpty() || m_copyModel == m_currentModel;
    bool store = false, clear = false, cutAllowed = false, recall = false, move = false, copy = false, paste = false;
    if ((r & OperateRight) && s != MonitorState) {
        store = clear = cutAllowed = (r & EditRight) != 0;
        recall = (r & RecallRight) != 0;
        // Cut, copy, paste and insert need state 0 or 1. In state 3, for instance, store, clear
        // and recall may still be enabled while these four are off.
        if (s == 0 || s == 1) {
            move = true;
            copy = (r & EditRight) != 0;
            paste = (r & EditRight) && fits;
        }
    }
    pushBtnRecallSafe->setEnabled(m_recallSafeAvailable);
    const tagKXSCN* scene = sceneOf(item);
    if (!scene) {
        pushBtnClear->setEnabled(false);
        pushBtnRecall->setEnabled(false);
        pushBtnPaste->setEnabled(paste);
        pushBtnStore->setEnabled(store);
    } else if (scene->flags & (ReadOnlyFlag | ProtectFlag)) {
        // Turns off cut and insert through the test at the end. Recall and copy stay possible, as
        // neither changes the protected scene.
        move = false;
        pushBtnClear->setEnabled(false);
        pushBtnStore->setEnabled(false);
        pushBtnPaste->setEnabled(false);
        pushBtnRecall->setEnabled(recall);
    } else {
        if (staysInPlace(scene->flags))
            move = false;
        // The current scene can be neither cleared nor cut, while a fixed one that is not current
        // loses clear here and cut through staysInPlace.
        if ((scene->flags & FixedFlag) || isCurrentScene(*scene))
            clear = false;
        if (isCurrentScene(*scene)) {
            cutAllowed = false;
            if (m_copyModel.isEmpty())
                paste = false;
        }
        pushBtnClear->setEnabled(clear);
        pushBtnStore->setEnabled(store);
        pushBtnPaste->setEnabled(paste);
        pushBtnRecall->setEnabled(recall);
    }
    pushBtnCopy->setEnabled(copy);
    // store also stands for the edit right here: it is true only with the operate and edit rights
    // outside MonitorState. Insert has no rights test of its own and depends on this one.
    if (!store || !move) {
        pushBtnCut->setEnabled(false);
        pushBtnInsert->setEnabled(false);
    } else {
        pushBtnCut->setEnabled(cutAllowed && canCutAt(item->number()));
        pushBtnInsert->setEnabled(fits && canInsertAt(item->number()));
    }
}

void SceneMemoryManager::listViewScene_Scroll(int)
{
    hideProtectEditor();
}

// ---- keys, visibility and layout ----------------------------------------------------------

bool SceneMemoryManager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_initialized) {
        if (watched == listViewScene)
            m_keyNavigation = true;
        // A key that a receiver takes ends here, so the control does not act on it as well. Any
        // other key goes on to the base class and then to the control.
        if (forwardAccelKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return FormDialog::eventFilter(watched, event);
}

bool SceneMemoryManager::forwardAccelKey(QKeyEvent* event)
{
    // taken refers to a variable of the running call, so a receiver must set it before emit
    // returns; a queued one would answer too late.
    return offerAccelKey(*event, [this](const tagKXACCELKEY* key, bool& taken) { emit accelKeyPressed(key, taken); });
}

void SceneMemoryManager::setVisible(bool visible)
{
    // Read before the base call changes it, so that shownChanged(false) goes out only when a
    // visible window is hidden and not when a hidden one is hidden again.
    const bool wasVisible = isVisible();
    if (!visible)
        hideProtectEditor();
    QDialog::setVisible(visible);
    if (wasVisible && !visible)
        emit shownChanged(false);
}

void SceneMemoryManager::writeDlgState(QDomElement& element)
{
    // Copies of a QDomElement refer to the same node, so what is written through this copy, and
    // through map below, ends up in the caller's element.
    QDomElement geometry = element;
    WindowStateXml::writeGeometryElement(geometry, QString::fromLatin1(sceneManagerGeometryTag),
                                         WindowPlacement::storedGeometry(this));
    QList<int> widths;
    for (int column = 0; column < columnCount; ++column)
        widths << listViewScene->columnWidth(column);
    QDomElement map = element;
    WindowStateXml::writeColumnWidthMap(map, {{0, widths}}, 0);
}

void SceneMemoryManager::readDlgState(const QDomElement& element)
{
    // Without a saved geometry the whole layout stays as it is, column widths included.
    if (element.firstChildElement(QString::fromLatin1(sceneManagerGeometryTag)).isNull())
        return;
    QRect rect = WindowPlacement::storedGeometry(this);
    QDomElement geometry = element;
    if (!WindowStateXml::readGeometryElement(geometry, QString::fromLatin1(sceneManagerGeometryTag), rect))
        return;
    WindowPlacement::setStoredGeometry(this, rect);
    WindowStateXml::ColumnWidthMap map;
    WindowStateXml::readColumnWidthMap(element, map);
    const QList<int> widths = map.value(0);
    // Bounded on both sides: two saved widths set columns 0 and 1 and leave the third alone, and
    // of five the last two are ignored. A missing page 0 gives an empty list and changes nothing.
    for (int column = 0; column < int(widths.size()) && column < columnCount; ++column)
        listViewScene->setColumnWidth(column, widths.at(column));
}
