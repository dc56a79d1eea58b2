/*
 * Runs a dialog that shows a device's recall-safe memories as a tree of check boxes and writes the
 * ticks back to the document. initialize() obtains the document's interfaces, settles whether
 * editing is allowed, then builds the tree from the device description file and the document's
 * records. Component rows carry their document path in a hidden column, and that text drives bulk
 * ticking, inverting and storing. What a tick means depends on m_safeMode, so loading, switching
 * modes and storing must all apply the same rule. Nothing reaches the document until accept().
 */
#include "RecallSafeDlg.h"

#include "AppGuids.h"
#include "DevDesc.h"
#include "DocQueries.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QFileInfo>
#include <QHeaderView>

#include <cstring>

namespace {

// Rights bits 0 and 1 together allow changing recall-safe settings.
constexpr AccessRights recallSafeRights = 0x3;
// Device states in which its settings are the device's own.
constexpr DWORD monitoredState = 2;
constexpr DWORD onlineState = 3;

constexpr GUID safeType = DocGuid::PresetCatalogue;

// Whether the memory attribute text (storage/role/alert/linkmax/label/safe)
// is that of a recall-safe memory.
bool isRecallSafeMemory(const QString& attributes)
{
    // Parts count from 0, so "scn/a/b/c/Name/1" passes: part 0 is "scn" and part 5 is "1". Part 4,
    // "Name", later labels the row.
    return pathPart(attributes, 0) == QLatin1String("scn") && pathPart(attributes, 5) == QLatin1String("1");
}

void setItemEnabled(QTreeWidgetItem* item, bool on)
{
    item->setFlags(on ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
}

} // namespace

// setUpForm() has to come first, since the lines after it use the form's widgets. init() comes
// last and leaves everything locked until initialize() finds that editing is allowed.
RecallSafeDlg::RecallSafeDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(401, 468));
    listView->header()->setStretchLastSection(true);
    listView->setColumnCount(2);
    listView->setColumnHidden(PathColumn, true);
    listView->sortByColumn(0, Qt::AscendingOrder);
    QPalette palette = listView->palette();
    palette.setColor(QPalette::Text, Qt::black);
    listView->setPalette(palette);
    // One change of mode can toggle both buttons. The slot ignores its argument and compares
    // radioButtonSafe with m_safeMode, so the second call finds them equal and does not invert the
    // ticks back.
    connect(radioButtonSafe, &QRadioButton::toggled, this,
            [this](bool on) { radioButtonSafe_stateChanged(on ? Qt::Checked : Qt::Unchecked); });
    connect(radioButtonSelect, &QRadioButton::toggled, this,
            [this](bool on) { radioButtonSafe_stateChanged(on ? Qt::Checked : Qt::Unchecked); });
    connect(pushBtnSelectAll, &QPushButton::clicked, this, &RecallSafeDlg::pushBtnSelectAll_clicked);
    connect(pushBtnClearAll, &QPushButton::clicked, this, &RecallSafeDlg::pushBtnClearAll_clicked);
    connect(buttonOk, &QPushButton::clicked, this, &RecallSafeDlg::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &RecallSafeDlg::reject);
    init();
}

RecallSafeDlg::~RecallSafeDlg()
{
    destroy();
}

// This is the locked state. checkEditRights() only ever unlocks, so a refused right simply leaves
// what is set here.
void RecallSafeDlg::init()
{
    m_editable = false;
    listView->clear();
    pushBtnSelectAll->setEnabled(false);
    pushBtnClearAll->setEnabled(false);
    buttonOk->setEnabled(false);
    buttonGroup1->hide();
}

void RecallSafeDlg::destroy() {}

// Ticks already in the tree are not changed here, so choose the mode before initialize(), which
// reads it back from the radio button.
void RecallSafeDlg::setRecallSafeMode(bool safe)
{
    m_safeMode = safe;
    // The flag is set first: the buttons' toggles then find nothing to invert.
    radioButtonSafe->setChecked(safe);
    // Qt does not let the checked button of an exclusive group be unchecked directly. When going
    // to select mode it is then this call that makes the switch.
    radioButtonSelect->setChecked(!safe);
}

// Returns false when an argument, an interface or the description file is missing. A device
// without recall-safe memories still gives true, with an empty tree and OK disabled.
bool RecallSafeDlg::initialize(IUnknown* document, const QString& devicePath, const QString& description)
{
    if (!document || devicePath.isEmpty())
        return false;
    m_document = KXComPtr<IUnknown>(document);
    m_devicePath = devicePath;
    m_eventList = m_document.query<IKXEventList>();
    if (!m_eventList)
        return false;
    m_clientServices = m_document.query<IKXClientServices>();
    if (!m_clientServices)
        return false;
    // Must run before loadMemories(): rows take their enabled state from m_editable at the moment
    // they are created.
    checkEditRights();
    return loadMemories(description);
}

// ---- rights -------------------------------------------------------------------------------

bool RecallSafeDlg::mayEdit() const
{
    KXCurInfo current;
    if (!readCurrent(m_eventList.get(), CurrentPart::Area | CurrentPart::User, *current.record())
        || current.record()->area.id == GUID_NULL)
        return false;
    // A state that cannot be read refuses editing, just as the monitored and online states do.
    KXDwordInfo state;
    KXStrInfo at(m_devicePath);
    if (!getDocRecord(m_eventList.get(), &DocGuid::DeviceStatus, at.record(), state.record())
        || state.record()->value == monitoredState || state.record()->value == onlineState)
        return false;
    // Without a logged-on user the rights are granted only in a project
    // without access management; a role that cannot be read grants nothing.
    return hasAccessRight(m_eventList, recallSafeRights);
}

void RecallSafeDlg::checkEditRights()
{
    if (!mayEdit())
        return;
    m_editable = true;
    pushBtnSelectAll->setEnabled(true);
    pushBtnClearAll->setEnabled(true);
    buttonOk->setEnabled(true);
}

// ---- loading ------------------------------------------------------------------------------

bool RecallSafeDlg::loadMemories(const QString& description)
{
    if (description.isEmpty())
        return false;
    // Taken from the button before any row is made, because checkRule() turns stored values into
    // ticks by this flag.
    m_safeMode = radioButtonSafe->isChecked();
    const QString file = deviceFilePath(description);
    if (file.isEmpty() || !QFileInfo(file).isReadable())
        return false;
    DevDesc desc;
    desc.load(file);
    if (desc.documentElement().isNull())
        return false;
    MyMemToAttrs mems;
    desc.getMemAttrs(mems);
    QMap<QString, MyElmToStore*> stores;
    desc.getElmStores(stores);
    for (auto it = mems.cbegin(); it != mems.cend(); ++it) {
        if (!isRecallSafeMemory(it.value()))
            continue;
        QMap<QString, QStringList> selective;
        // A memory without an entry in stores yields a null pointer here, which leaves the
        // selective map empty, so none of its components is filtered out by it.
        rebuildSelectiveStoreMap(stores.value(it.key()), selective);
        addMemoryComponents(it.key(), it.value(), selective);
    }
    // Overrides the enabling done by checkEditRights(), as there is nothing to store.
    if (listView->topLevelItemCount() == 0)
        buttonOk->setEnabled(false);
    // The map holds plain pointers that this method must delete. The loop above has no early
    // return, so this line is reached once the map has been filled.
    qDeleteAll(stores);
    return true;
}

// Groups "component/element" keys by component: "5/2" and "5/3" become "5" with the list 2, 3.
// Keys with fewer than two parts are skipped.
void RecallSafeDlg::rebuildSelectiveStoreMap(const MyElmToStore* entries, QMap<QString, QStringList>& map)
{
    if (!entries || entries->isEmpty())
        return;
    for (auto it = entries->cbegin(); it != entries->cend(); ++it) {
        if (pathPartCount(it.key()) < 2)
            continue;
        map[pathPart(it.key(), 0)].append(pathPart(it.key(), 1));
    }
}

// Both record lists are read before a row is created, so a memory that fails to load, or has no
// safe records, leaves no empty row behind. The caller ignores the result and goes on with the
// next memory.
bool RecallSafeDlg::addMemoryComponents(const QString& memory, const QString& attributes,
                                        const QMap<QString, QStringList>& selective)
{
    const QString memoryPath = appendPath(m_devicePath, memory);
    KXStrInfo at(memoryPath);
    KXCptData components;
    if (!getDocRecords(m_eventList.get(), &DocGuid::Component, at.record(), components.list()))
        return false;
    KXSafeData safes;
    if (!getDocRecords(m_eventList.get(), &safeType, at.record(), safes.list()) || safes.count() == 0)
        return false;
    auto* memoryItem = new QTreeWidgetItem(listView);
    const QString label = pathPart(attributes, 4);
    memoryItem->setText(0, label.isEmpty() ? memory : label);
    // With auto-tristate, Qt derives the memory's box from its children, and ticking it passes the
    // state on to them.
    memoryItem->setFlags(memoryItem->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    memoryItem->setCheckState(0, Qt::Unchecked);
    setItemEnabled(memoryItem, m_editable);
    for (ULONG i = 0; i < safes.count(); ++i) {
        const tagKXSAFE& safe = safes.items()[i];
        if (isSelectivelyStored(memoryPath, safe, selective))
            continue;
        QString componentLabel;
        for (ULONG j = 0; j < components.count(); ++j) {
            if (components.items()[j].number == safe.word0) {
                componentLabel = wideToString(components.items()[j].label);
                break;
            }
        }
        // Reached with an empty label when no component has the number in word0, or when the
        // component has no name; neither gets a row.
        if (componentLabel.isEmpty())
            continue;
        const QString componentPath = appendPath(memoryPath, QString::number(safe.word0));
        if (!hasVisibleParameters(componentPath))
            continue;
        auto* item = new QTreeWidgetItem(memoryItem);
        item->setText(0, componentLabel);
        // Memory rows leave this column empty, which is how the later passes tell them from
        // components. storeSafeSettings() also takes the component number back from the last part
        // of this path.
        item->setText(PathColumn, componentPath);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, checkRule(safe.word1) ? Qt::Checked : Qt::Unchecked);
        setItemEnabled(item, m_editable);
    }
    memoryItem->setExpanded(true);
    return true;
}

// A stored 1 is ticked in safe mode and unticked in select mode; a stored 0 is the reverse. Any
// value other than 0 counts as safe.
bool RecallSafeDlg::checkRule(DWORD safe) const
{
    return m_safeMode ? safe != 0 : safe == 0;
}

// True only if the map lists every element of the component, and the component then gets no row.
// With 1 and 2 listed, a component of elements 1 and 2 is left out, while one of 1, 2 and 3 is
// shown. If the elements cannot be read the component stays eligible; an empty element list counts
// as fully listed.
bool RecallSafeDlg::isSelectivelyStored(const QString& memoryPath, const tagKXSAFE& safe,
                                        const QMap<QString, QStringList>& selective)
{
    const auto listed = selective.constFind(QString::number(safe.word0));
    if (listed == selective.cend())
        return false;
    KXElmData elements;
    KXStrInfo at(appendPath(memoryPath, QString::number(safe.word0)));
    if (!getDocRecords(m_eventList.get(), &DocGuid::Element, at.record(), elements.list()))
        return false;
    for (ULONG i = 0; i < elements.count(); ++i) {
        if (!listed->contains(QString::number(elements.items()[i].elm)))
            return false;
    }
    return true;
}

// One visible parameter is enough. An element is passed over if its name starts with an
// underscore, but a parameter is hidden by an underscore anywhere in its name.
bool RecallSafeDlg::hasVisibleParameters(const QString& componentPath)
{
    KXElmExData elements;
    KXStrInfo at(componentPath);
    if (FAILED(m_eventList->GetList(&DocGuid::ElementExtension, at.record(), elements.list())))
        return false;
    for (ULONG i = 0; i < elements.count(); ++i) {
        const tagKXELM_EX& element = elements.items()[i];
        if (wideToString(element.elm.name).startsWith(QLatin1Char('_')) || !element.lists)
            continue;
        // lists holds one parameter group per cell, so an element of 2 rows and 3 columns has 6
        // groups to search.
        const int groups = int(element.elm.rows) * int(element.elm.cols);
        for (int g = 0; g < groups; ++g) {
            const tagKXPRMS& group = element.lists[g];
            for (ULONG p = 0; p < group.count && group.items; ++p) {
                const KXPRM_VAL& name = group.items[p].vals[kxPrmNameSlot];
                if (!wideToString(name.value.str).contains(QLatin1Char('_')))
                    return true;
            }
        }
    }
    return false;
}

// ---- the check boxes ----------------------------------------------------------------------

QList<QTreeWidgetItem*> RecallSafeDlg::itemsFrom(QTreeWidgetItem* item)
{
    // Collects the item, its later siblings and all their descendants, parents before children.
    // Starting at the first top-level item therefore gives the whole tree, and the null item of an
    // empty tree gives an empty list.
    QList<QTreeWidgetItem*> items;
    if (!item)
        return items;
    QTreeWidgetItem* parent = item->parent();
    QTreeWidget* tree = item->treeWidget();
    const int first = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = first; i < count; ++i) {
        QTreeWidgetItem* sibling = parent ? parent->child(i) : tree->topLevelItem(i);
        items << sibling;
        // Passing the first child is enough, as the recursion walks on through its siblings.
        if (sibling->childCount() > 0)
            items << itemsFrom(sibling->child(0));
    }
    return items;
}

void RecallSafeDlg::radioButtonSafe_stateChanged(int)
{
    const bool safe = radioButtonSafe->isChecked();
    if (safe == m_safeMode)
        return;
    m_safeMode = safe;
    // Inverting keeps the pending settings while the meaning of a tick flips: a component ticked
    // in safe mode would store 1, and unticked in select mode it still stores 1.
    invertAllChecked(listView->topLevelItem(0));
}

void RecallSafeDlg::setAllChecked(QTreeWidgetItem* item, bool on)
{
    for (QTreeWidgetItem* each : itemsFrom(item)) {
        if (!each->text(PathColumn).isEmpty())
            each->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
}

// Memory rows must be skipped: setting their box would pass the state to the children, which would
// then be inverted from the wrong value.
void RecallSafeDlg::invertAllChecked(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* each : itemsFrom(item)) {
        if (!each->text(PathColumn).isEmpty())
            each->setCheckState(0, each->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void RecallSafeDlg::pushBtnSelectAll_clicked()
{
    setAllChecked(listView->topLevelItem(0), true);
}

void RecallSafeDlg::pushBtnClearAll_clicked()
{
    setAllChecked(listView->topLevelItem(0), false);
}

// ---- OK -----------------------------------------------------------------------------------

bool RecallSafeDlg::storeSafeSettings(QTreeWidgetItem* item)
{
    // Writes all component rows, changed or not, and stops at the first record that is refused.
    for (QTreeWidgetItem* each : itemsFrom(item)) {
        const QString path = each->text(PathColumn);
        if (path.isEmpty())
            continue;
        const bool checked = each->checkState(0) == Qt::Checked;
        KXSafeInfo safe;
        safe.record()->word0 = lastPathPart(path).toUInt();
        // The reverse of checkRule(): ticked gives 1 in safe mode and 0 in select mode. Change
        // both together, or settings would come back inverted after a reload.
        safe.record()->word1 = (m_safeMode ? checked : !checked) ? 1 : 0;
        KXStrInfo at(path);
        if (!setDocRecord(m_eventList.get(), &safeType, at.record(), safe.record()))
            return false;
    }
    return true;
}

void RecallSafeDlg::accept()
{
    // The rights and the device's state may have changed while the dialog
    // was open: they are asked again before anything is written.
    if (m_editable && mayEdit() && storeSafeSettings(listView->topLevelItem(0))) {
        QDialog::accept();
        return;
    }
    // Missing rights, a changed device state and a failed write all end here, and the dialog stays
    // open.
    warningBoxWithTexts(this, tr("Internal Error ( 0001 )"));
}
