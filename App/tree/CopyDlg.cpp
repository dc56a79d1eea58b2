/*
 * Lets the user tick memories, component presets and scenes of one amplifier and fills the copy
 * buffer with them. setup takes two interfaces from the host and loadSource then builds the tree
 * and the scene range; both copy routes rely on the sourcePath, modelKey and series it leaves
 * behind. A hidden tree column carries the path that each tickable row stands for. copySelected
 * and copyAll share one order: empty the buffer, create the manager, which makes the folder again,
 * write the description, then copy the data.
 */
#include "CopyDlg.h"

#include "CopyCtrManager.h"
#include "CustomCheckListItem.h"
#include "DevDesc.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QButtonGroup>
#include <QDir>

#include <memory>

namespace {

const QSize copyDlgFormSize(251, 452);
constexpr int copyIdColumn = 1;
// Index of the series within the device key, counted from 0, so the key's sixth part.
constexpr int seriesPart = 5;

bool loadDescription(const QString& model, DevDesc& desc)
{
    const QString file = deviceFilePath(model);
    return !file.isEmpty() && desc.load(file);
}

} // namespace

CopyDlg::CopyDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(copyDlgFormSize);
    sceneButtons = new QButtonGroup(this);
    sceneButtons->addButton(radioButtonAllScene, 0);
    sceneButtons->addButton(radioButtonSelectedScene, 1);
    // Hidden from the user but in use: the rows are sorted by this column, and tickedIds reads the
    // paths to copy from it.
    listViewParameter->hideColumn(copyIdColumn);
    init();
}

CopyDlg::~CopyDlg() = default;

void CopyDlg::init()
{
    resetControls();
}

void CopyDlg::resetControls()
{
    listViewParameter->clear();
    listViewParameter->setAllColumnsShowFocus(true);
    listViewParameter->setHeaderHidden(true);
    listViewParameter->setSortingEnabled(true);
    listViewParameter->sortByColumn(copyIdColumn, Qt::AscendingOrder);
    radioButtonAllScene->setChecked(true);
    buttonGroupScene->setChecked(false);
    enableSceneRange(false);
}

bool CopyDlg::setup(IUnknown* host, const QString& path)
{
    eventList.reset();
    clientServices.reset();
    if (!host || FAILED(host->QueryInterface(kxIidOf<IKXEventList>(), eventList.putVoid()))
        || FAILED(host->QueryInterface(kxIidOf<IKXClientServices>(), clientServices.putVoid())))
        return false;
    return loadSource(path);
}

// Accepts a device path or a device and amplifier path. The copy tree follows the amplifier's
// model if there is one, the scene range always the device's model. The members used for copying
// are set only after every lookup has succeeded.
bool CopyDlg::loadSource(const QString& path)
{
    const QString device = pathPart(path, 0);
    QString amp = pathPart(path, 1);
    KXStrInfo devicePath(device);
    KXDevInfo deviceRecord;
    if (!getDocRecord(eventList.get(), &DocGuid::Device, devicePath.record(), deviceRecord.record()))
        return false;
    const QString deviceModel = wideToString(deviceRecord.record()->desc);
    QString unitModel = deviceModel;
    if (!amp.isEmpty()) {
        KXStrInfo ampPath(appendPath(device, amp));
        KXAmpInfo ampRecord;
        if (!getDocRecord(eventList.get(), &DocGuid::Amplifier, ampPath.record(), ampRecord.record()))
            return false;
        unitModel = wideToString(ampRecord.record()->desc);
    } else {
        // Without an amplifier part the null GUID text stands in for it, so the status request and
        // sourcePath have two parts in either case.
        amp = QLatin1String(kxNullGuidText);
    }
    const QString unitPath = appendPath(device, amp);
    KXStrInfo statePath(unitPath);
    KXRecordArea state{};
    if (!getDocRecord(eventList.get(), &DocGuid::DeviceStatus, statePath.record(), state.bytes))
        return false;
    DWORD stateValue = 0;
    // The status record arrives as raw bytes; its first DWORD is the state. Copying it out avoids
    // reading the byte area through a pointer of another type.
    std::memcpy(&stateValue, state.bytes, sizeof stateValue);
    if (!buildCopyTree(unitModel) || !setupSceneRange(stateValue, deviceModel))
        return false;
    sourcePath = unitPath;
    modelKey = unitModel;
    readSeries(modelKey, series);
    return true;
}

// Searches every level of the tree by exact, case-sensitive text in the visible column and takes
// the first hit.
QTreeWidgetItem* CopyDlg::findRow(const QString& text)
{
    const QList<QTreeWidgetItem*> found =
        listViewParameter->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.first();
}

// Each value is a leaf name followed by an optional tree path, and its key becomes the row's id.
// "Leaf" alone gives a row Leaf under the root. "Leaf/Group" gives one row Group, whose id is that
// of the first entry met. "Leaf/Group/Sub/Item" gives Item below Sub below Group, and Leaf is not
// shown.
bool CopyDlg::buildCopyTree(const QString& model)
{
    DevDesc desc;
    MyCopyToAttrs copies;
    if (!loadDescription(model, desc) || !desc.getCopyCptAttrs(copies))
        return false;
    QTreeWidgetItem* root = nullptr;
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        // The root row is made on the first entry only, so a model with nothing to copy leaves the
        // tree empty and still succeeds.
        if (!root)
            root = addCopyItem(nullptr, tr("Current parameter"), QString());
        const QString& value = it.value();
        const QString leaf = pathPart(value, 0);
        const QString tree = removeFirstPathPart(value);
        const int parts = pathPartCount(tree);
        if (tree.isEmpty()) {
            addCopyItem(root, leaf, it.key());
        } else if (parts == 1) {
            if (!findRow(tree))
                addCopyItem(root, tree, it.key());
        } else {
            QTreeWidgetItem* node = findRow(pathPart(tree, 0));
            if (!node)
                node = addCopyItem(root, pathPart(tree, 0), QString());
            for (int n = 1; n < parts - 1; ++n)
                node = addCopyItem(node, pathPart(tree, uint(n)), QString());
            addCopyItem(node, pathPart(tree, uint(parts - 1)), it.key());
        }
    }
    return true;
}

// An empty id makes a controller row, a heading for the rows below it; a row with an id is a plain
// check box that can be copied. tickedIds depends on headings having no id.
CCustomCheckListItem* CopyDlg::addCopyItem(QTreeWidgetItem* parent, const QString& text, const QString& id)
{
    CCustomCheckListItem* item = nullptr;
    if (!parent)
        item = new CCustomCheckListItem(listViewParameter, text, CCustomCheckListItem::CheckBoxController);
    else
        item = new CCustomCheckListItem(
            parent, text, id.isEmpty() ? CCustomCheckListItem::CheckBoxController : CCustomCheckListItem::CheckBox);
    item->setText(copyIdColumn, id);
    item->setExpanded(true);
    return item;
}

bool CopyDlg::setupSceneRange(DWORD state, const QString& deviceModel)
{
    DevDesc desc;
    unsigned int count = 0;
    QString startup;
    MyScnToAttrs scenes;
    if (!loadDescription(deviceModel, desc) || !desc.getScnAttrs(count, startup, scenes))
        return false;
    if (count > 0) {
        // Scene numbers start at 0, so 100 scenes give 0 to 99. The range is set before the values
        // because a spin box clamps a value to its current range.
        for (QSpinBox* box : {spinBoxFromScene, spinBoxToScene})
            box->setRange(0, int(count) - 1);
        spinBoxFromScene->setValue(0);
        spinBoxToScene->setValue(int(count) - 1);
        const bool online = state == 2 || state == 3;
        buttonGroupScene->setEnabled(!online);
        // Disabling the group is not enough: copySelected looks at whether it is checked, so the
        // tick is removed as well.
        if (online)
            buttonGroupScene->setChecked(false);
    } else {
        buttonGroupScene->setEnabled(false);
    }
    return true;
}

bool CopyDlg::readSeries(const QString& model, QString& seriesText)
{
    DevDesc desc;
    QString key;
    if (!loadDescription(model, desc) || !desc.deviceKey(key))
        return false;
    seriesText = pathPart(key, seriesPart);
    return true;
}

void CopyDlg::enableSceneRange(bool enable)
{
    for (QWidget* widget : {static_cast<QWidget*>(textLabelFromScene), static_cast<QWidget*>(spinBoxFromScene),
                            static_cast<QWidget*>(textLabelToScene), static_cast<QWidget*>(spinBoxToScene)})
        widget->setEnabled(enable);
}

// The argument is ignored here and in the slot below. In an exclusive Qt group the button losing
// its tick signals before the one gaining it, so the newly ticked button's setting is the one that
// stands.
void CopyDlg::radioButtonAllScene_toggled(bool)
{
    enableSceneRange(false);
}

void CopyDlg::radioButtonSelectedScene_toggled(bool)
{
    enableSceneRange(true);
}

void CopyDlg::spinBoxFromScene_valueChanged(int value)
{
    // Keeps the range in order by dragging the other end along: raising From to 5 while To is 3
    // sets To to 5. The slot this triggers for the other box finds the ends in order and does
    // nothing, so the two do not call each other endlessly.
    if (spinBoxToScene->value() < spinBoxFromScene->value())
        spinBoxToScene->setValue(value);
}

void CopyDlg::spinBoxToScene_valueChanged(int value)
{
    if (spinBoxToScene->value() < spinBoxFromScene->value())
        spinBoxFromScene->setValue(value);
}

// Null stands for the tree itself. Children come before their parent in the result.
QList<QTreeWidgetItem*> CopyDlg::allItems(QTreeWidgetItem* item)
{
    QList<QTreeWidgetItem*> items;
    const int count = item ? item->childCount() : listViewParameter->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* child = item ? item->child(i) : listViewParameter->topLevelItem(i);
        items += allItems(child);
        items.append(child);
    }
    return items;
}

void CopyDlg::tickedIds(QStringList& ids, bool components)
{
    for (QTreeWidgetItem* item : allItems(nullptr)) {
        const QString id = item->text(copyIdColumn);
        if (id.isEmpty() || item->checkState(0) != Qt::Checked)
            continue;
        // The second path part tells the two kinds apart. For "17" it is empty, so the row is
        // taken when memories are asked for; for "17/5" it is not, so the row is taken when
        // components are asked for.
        if (pathPart(id, 1).isEmpty() != components)
            ids.append(id);
    }
}

void CopyDlg::tickedComponentIds(QStringList& ids)
{
    tickedIds(ids, true);
}

void CopyDlg::tickedMemoryIds(QStringList& ids)
{
    tickedIds(ids, false);
}

// The returned path may name a folder that no longer exists; it is created again by the next
// CCopyCtrManager.
QString CopyDlg::clearBuffer()
{
    const QString folder = copyBufferPath(clientServices.get(), false);
    if (!folder.isEmpty() && QDir(folder).exists())
        removeDirTree(folder);
    return folder;
}

bool CopyDlg::copySelected()
{
    const QString folder = clearBuffer();
    QStringList components;
    QStringList memories;
    tickedComponentIds(components);
    tickedMemoryIds(memories);
    const bool sceneCopy = buttonGroupScene->isChecked();
    // Nothing ticked counts as success, and by then the earlier content of the buffer is already
    // gone.
    if (components.isEmpty() && memories.isEmpty() && !sceneCopy)
        return true;
    // Must come before writeCopyType: clearBuffer has removed the folder, and the manager's
    // constructor creates it again.
    CCopyCtrManager manager(eventList.get(), clientServices.get());
    const QString buffer = copyBufferPath(clientServices.get(), false);
    if (buffer.isEmpty() || !writeCopyType(buffer, modelKey, series, sceneCopy, memories, components, 1))
        return false;
    if (!components.isEmpty() && !manager.copyComponentPresets(sourcePath, components))
        return false;
    if (!memories.isEmpty() && !manager.executeCopy(sourcePath, memories, true))
        return false;
    if (sceneCopy) {
        const bool all = radioButtonAllScene->isChecked();
        // For all scenes the bounds are only placeholders, since copyScenes ignores them when all
        // is set.
        const uint first = all ? 0 : uint(spinBoxFromScene->value());
        const uint last = all ? 0 : uint(spinBoxToScene->value());
        if (!manager.copyScenes(modelKey, series, sourcePath, all, first, last))
            return false;
    }
    return true;
}

void CopyDlg::pushButtonOK_clicked()
{
    if (copySelected()) {
        accept();
        return;
    }
    // The description is written before the data, so a copy that failed halfway would look
    // complete to a paste. Emptying the buffer prevents that, and the dialog stays open for
    // another try.
    clearBuffer();
    criticalBoxWithTexts(this, tr("Copy failed.\nNothing was copied."));
}

void CopyDlg::pushButtonCancel_clicked()
{
    reject();
}

// Copies whole memories without regard to the ticks, and neither component presets nor scenes. It
// needs the modelKey and sourcePath of a successful setup.
bool CopyDlg::copyAll()
{
    clearBuffer();
    DevDesc desc;
    if (!loadDescription(modelKey, desc))
        return false;
    QStringList list;
    if (modelKey.contains(QLatin1String("RLQ"))) {
        MyCopyToAttrs copies;
        if (!desc.getCopyCptAttrs(copies))
            return false;
        // The keys here may be component paths, and only their memory part is wanted: "17/5" adds
        // "17". Several components of one memory add it several times.
        for (auto it = copies.cbegin(); it != copies.cend(); ++it)
            list.append(pathPart(it.key(), 0));
    } else {
        MyMemToAttrs mems;
        if (!desc.getMemAttrs(mems))
            return false;
        for (auto it = mems.cbegin(); it != mems.cend(); ++it) {
            if (isScenePath(it.value()))
                list.append(it.key());
        }
    }
    // A model with no memory to copy succeeds with an emptied buffer and no description in it.
    if (list.isEmpty())
        return true;
    CCopyCtrManager manager(eventList.get(), clientServices.get());
    const QString buffer = copyBufferPath(clientServices.get(), false);
    if (buffer.isEmpty() || !writeCopyType(buffer, modelKey, series, false, list, QStringList(), 0))
        return false;
    if (manager.executeCopy(sourcePath, list, true))
        return true;
    clearBuffer();
    return false;
}
