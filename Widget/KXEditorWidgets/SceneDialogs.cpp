/*
 * Lets the user pick a scene, either from one list for recall or, for storing, from a device and
 * amplifier combo with a table of scene numbers below it. The store part relies on one numbering:
 * a combo index is the position among the entries isShown accepts, not the index in the list, and
 * the two lookup functions convert both ways. Choosing in the combo's own popup sets the index and
 * emits activated, which makes the dialog rebuild the table. The dialogs and the combo keep
 * pointers to the caller's lists, so a store list has to stay alive and unchanged while it is in
 * use.
 */
#include "SceneDialogs.h"

#include "AssignDialog.h"
#include "SceneLists.h"
#include "WidgetsLog.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTreeWidget>

namespace {

bool isShown(const SCENE_STORE_INFO& e)
{
    // An entry without an amplifier is listed when its count is 0 and skipped otherwise. The
    // combo's rows and both lookups must use this same test, or an index would lead to the wrong
    // entry.
    return e.amp != GUID_NULL || e.count == 0;
}

QString sceneNumberText(uint number)
{
    // Pads to three digits: 7 gives "007", 42 gives "042" and 1000 stays as it is. Up to 999 the
    // order of the texts is therefore the order of the numbers, which sorting the table needs.
    const QString digits = QString::number(number);
    if (digits.size() == 1)
        return QLatin1String("00") + digits;
    if (digits.size() == 2)
        return QLatin1Char('0') + digits;
    return digits;
}

void setSelectSceneTexts(QDialog* dialog, const char* context, QPushButton* ok, QPushButton* cancel)
{
    // A free function has no tr() of its own, so the caller names the translation context, which
    // is its class name.
    dialog->setWindowTitle(QCoreApplication::translate(context, "Select Scene"));
    ok->setText(QCoreApplication::translate(context, "OK"));
    cancel->setText(QCoreApplication::translate(context, "Cancel"));
}

} // namespace

const SCENE_STORE_INFO* shownSceneStoreEntry(const SCENE_STORE_LIST* list, int position)
{
    if (!list || position < 0)
        return nullptr;
    for (const SCENE_STORE_INFO& e : *list) {
        // position goes down for shown entries alone, because the second test is skipped for the
        // others. With shown A, hidden B and shown C, position 1 gives C. The result points into
        // the list.
        if (isShown(e) && position-- == 0)
            return &e;
    }
    return nullptr;
}

int shownSceneStorePosition(const SCENE_STORE_LIST* list, const SCENE_STORE_INFO& info)
{
    int position = 0;
    if (!list)
        return position;
    for (const SCENE_STORE_INFO& e : *list) {
        if (!isShown(e))
            continue;
        // The scene number is not compared, as an entry stands for a whole amplifier.
        if (e.amp == info.amp && e.device == info.device)
            return position;
        ++position;
    }
    // Without a match this is the number of shown entries, one past the last position. Callers
    // therefore compare the result with count() before they use it: with two rows, 2 selects
    // nothing.
    return position;
}

KXESceneRecallDialog::KXESceneRecallDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : CodeLayoutDialog(name, "KXESceneRecallDialog", modal, parent, flags)
{
    m_pDlgLayout = new QGridLayout(this);
    m_pListViewScene = new KXERecallSceneList(this, "m_pListViewScene");
    m_pDlgLayout->addWidget(m_pListViewScene, 0, 0, 1, 3);
    setUpSelectDialog(this, m_pDlgLayout, 1, m_pButtonOK, m_pButtonCancel);
    finishLayout(kSelectDialogSize);
}

void KXESceneRecallDialog::languageChange()
{
    // Uses both buttons, so it must not run before setUpSelectDialog has created them.
    setSelectSceneTexts(this, "KXESceneRecallDialog", m_pButtonOK, m_pButtonCancel);
}

void KXESceneRecallDialog::setSceneRecallList(const SCENE_RECALL_LIST* list)
{
    // The pointer is kept, not a copy. A null list leaves the view empty.
    m_pSceneRecallList = list;
    m_pListViewScene->clear();
    if (list)
        m_pListViewScene->setSceneRecallList(*list);
}

void KXESceneRecallDialog::setCurrentItem(const SCENE_RECALL_INFO& info)
{
    m_pListViewScene->setCurrentItem(info);
}

bool KXESceneRecallDialog::getSceneRecallInfo(SCENE_RECALL_INFO& info) const
{
    return m_pListViewScene->getSceneRecallInfo(info);
}

KXESceneStoreComboBox::KXESceneStoreComboBox(QWidget* parent, const char* name) : QComboBox(parent)
{
    if (name)
        setObjectName(QLatin1String(name));
    setEditable(false);
}

void KXESceneStoreComboBox::setSceneStoreList(const SCENE_STORE_LIST* list)
{
    // The popup is built on the first call and used again afterwards. As a child of the combo it
    // is deleted together with it.
    if (!m_pFrame) {
        m_pFrame = new QFrame(this, Qt::Popup);
        m_pFrame->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
        m_pFrame->resize(250, 350);
        m_pFrame->hide();
        m_pSceneList = new KXEStoreSceneList(m_pFrame, "m_pSceneList");
        // Leaves two pixels on each side for the frame: 250 - 4 = 246 and 350 - 4 = 346.
        m_pSceneList->setGeometry(2, 2, 246, 346);
        m_pSceneList->setColumnWidth(0, 242);
        // Qt calls slots in the order of their connection, so the popup is hidden before
        // itemSelected emits activated.
        connect(m_pSceneList, qOverload<>(&KXEStoreSceneList::selectionItem), m_pFrame, &QWidget::hide);
        connect(m_pSceneList, qOverload<>(&KXEStoreSceneList::selectionItem), this,
                &KXESceneStoreComboBox::itemSelected);
    }
    if (list)
        m_pSceneList->setSceneStoreList(*list);
    m_pSceneStoreList = list;
}

void KXESceneStoreComboBox::showPopup()
{
    // Replaces the usual combo popup. Until a list has been set there is no frame, and a click
    // opens nothing.
    if (!m_pFrame)
        return;
    // A popup is a window of its own and is placed in screen coordinates. In a combo 22 high
    // bottomLeft() has y = 21, so the added 1 puts the frame directly below it.
    m_pFrame->move(mapToGlobal(rect().bottomLeft() + QPoint(0, 1)));
    m_pFrame->show();
}

void KXESceneStoreComboBox::setCurrentItem(const SCENE_STORE_INFO& info)
{
    const int position = shownSceneStorePosition(m_pSceneStoreList, info);
    // An entry that is not found leaves the current index as it was.
    if (position < count())
        setCurrentIndex(position);
    if (m_pSceneList)
        m_pSceneList->setCurrentItem(info);
}

void KXESceneStoreComboBox::itemSelected()
{
    SCENE_STORE_INFO info;
    if (!m_pSceneList || !m_pSceneList->getSceneStoreInfo(info))
        return;
    const int position = shownSceneStorePosition(m_pSceneStoreList, info);
    if (position < count()) {
        // The index is set first, so that a receiver of activated already reads the new one.
        // setCurrentIndex does not emit activated itself, hence the explicit signal.
        setCurrentIndex(position);
        emit activated(position);
    }
}

KXESceneStoreDialog::KXESceneStoreDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : CodeLayoutDialog(name, "KXESceneStoreDialog", modal, parent, flags)
{
    m_pDlgLayout = new QGridLayout(this);
    m_pLayout3 = new QHBoxLayout;
    m_pLayout3->setContentsMargins(0, 0, 0, 0);
    m_pLayout3->setSpacing(6);
    m_pLabelDevAmp = new QLabel(this);
    m_pLabelDevAmp->setObjectName(QStringLiteral("m_pLabelDevAmp"));
    m_pComboBoxDevAmp = new KXESceneStoreComboBox(this, "m_pComboBoxDevAmp");
    m_pComboBoxDevAmp->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pLayout3->addWidget(m_pLabelDevAmp);
    // The box takes the width the label leaves.
    m_pLayout3->addWidget(m_pComboBoxDevAmp, 1);
    m_pDlgLayout->addLayout(m_pLayout3, 0, 0, 1, 3);

    m_pListViewScene = new QTreeWidget(this);
    m_pListViewScene->setObjectName(QStringLiteral("m_pListViewScene"));
    m_pListViewScene->setColumnCount(3);
    m_pListViewScene->setRootIsDecorated(false);
    m_pListViewScene->setAllColumnsShowFocus(true);
    m_pListViewScene->setSelectionMode(QAbstractItemView::SingleSelection);
    // The last section would otherwise stretch too; the spare width is to go to the name column
    // alone.
    m_pListViewScene->header()->setStretchLastSection(false);
    m_pListViewScene->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_pDlgLayout->addWidget(m_pListViewScene, 1, 0, 1, 3);

    setUpSelectDialog(this, m_pDlgLayout, 2, m_pButtonOK, m_pButtonCancel);
    connect(m_pComboBoxDevAmp, &QComboBox::activated, this, &KXESceneStoreDialog::changeItem);
    finishLayout(kSelectDialogSize);
}

void KXESceneStoreDialog::languageChange()
{
    setSelectSceneTexts(this, "KXESceneStoreDialog", m_pButtonOK, m_pButtonCancel);
    m_pLabelDevAmp->setText(tr("Device / Amp"));
    m_pListViewScene->setHeaderLabels({tr("Scene No."), tr("Name"), tr("Protect")});
}

void KXESceneStoreDialog::setSceneStoreList(const SCENE_STORE_LIST* list)
{
    m_pSceneStoreList = list;
    // The combo is refilled in list order with the isShown test, which keeps its indexes equal to
    // the positions of shownSceneStoreEntry.
    m_pComboBoxDevAmp->clear();
    if (list) {
        for (const SCENE_STORE_INFO& e : *list) {
            if (!isShown(e))
                continue;
            m_pComboBoxDevAmp->addItem(e.count == 0 ? e.deviceLabel
                                                    : QStringLiteral("%1/%2").arg(e.deviceLabel, e.ampLabel));
        }
    }
    // Filling the combo does not emit activated, so the table for the first entry is requested by
    // hand.
    changeItem(0);
    m_pComboBoxDevAmp->setSceneStoreList(list);
}

void KXESceneStoreDialog::changeItem(int index)
{
    if (!m_pSceneStoreList || m_pSceneStoreList->isEmpty())
        return;
    // An index this high is logged and not stopped here. The lookup below then finds no entry, as
    // there are never more shown entries than entries, and the table stays unchanged.
    if (index >= m_pSceneStoreList->count())
        qCWarning(lcWidgets, "ASSERT failure: index < m_pSceneStoreList->count(): index %d of %d", index,
                  int(m_pSceneStoreList->count()));
    const SCENE_STORE_INFO* entry = shownSceneStoreEntry(m_pSceneStoreList, index);
    if (!entry)
        return;
    struct StoredScene {
        uint flags;
        QString name;
    };
    // Each text is number, flags and name, divided by slashes. "5/1/Hall/Stage" gives number 5,
    // flags 1 and the name "Hall/Stage", since the last section runs to the end. If a number
    // occurs twice, the later text wins.
    QMap<uint, StoredScene> stored;
    for (const QString& scene : entry->scenes)
        stored.insert(scene.section(QLatin1Char('/'), 0, 0).toUInt(),
                      {scene.section(QLatin1Char('/'), 1, 1).toUInt(), scene.section(QLatin1Char('/'), 2)});
    m_pListViewScene->clear();
    // Runs over the scene numbers, not the stored texts, so unused numbers get a row as well. A
    // stored number of sceneCount or more is not shown.
    for (int k = 0; k < entry->sceneCount; ++k) {
        QString name = QStringLiteral("[No Data]");
        QString protection = QStringLiteral("-");
        const auto it = stored.constFind(uint(k));
        if (it != stored.constEnd()) {
            // A scene with this bit gets no row at all, so row positions and scene numbers can
            // differ.
            if (it->flags & 0x10000)
                continue;
            name = it->name;
            // Bit 0 is the protection: flags 1 give "ON" and flags 0 give "OFF".
            protection = (it->flags & 1) ? QStringLiteral("ON") : QStringLiteral("OFF");
        }
        new QTreeWidgetItem(m_pListViewScene, {sceneNumberText(uint(k)), name, protection});
    }
    // The old list view sorted itself by its first column.
    m_pListViewScene->sortItems(0, Qt::AscendingOrder);
}

void KXESceneStoreDialog::setCurrentItem(const SCENE_STORE_INFO& info)
{
    const int position = shownSceneStorePosition(m_pSceneStoreList, info);
    if (position < m_pComboBoxDevAmp->count()) {
        m_pComboBoxDevAmp->setCurrentItem(info);
        // Setting the combo's index from code emits no activated, so the table is rebuilt here.
        // This has to happen before the search below, which looks through the rows of the chosen
        // amplifier.
        changeItem(position);
    }
    for (int i = 0; i < m_pListViewScene->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_pListViewScene->topLevelItem(i);
        // The number is read from the text, "007" as 7, because a left-out scene shifts the rows:
        // without scene 3, row 3 holds "004".
        if (row->text(0).toUInt() == info.sceneNo) {
            m_pListViewScene->scrollToItem(row);
            m_pListViewScene->setCurrentItem(row);
            row->setSelected(true);
            break;
        }
    }
}

bool KXESceneStoreDialog::getSceneStoreInfo(SCENE_STORE_INFO& info) const
{
    const QList<QTreeWidgetItem*> selected = m_pListViewScene->selectedItems();
    // A selected row and a listed amplifier are both required; if either is missing, info stays
    // untouched.
    if (selected.isEmpty())
        return false;
    // The combo says which amplifier and the table which scene, so this is right as long as the
    // table was built for the combo's current index.
    const SCENE_STORE_INFO* entry = shownSceneStoreEntry(m_pSceneStoreList, m_pComboBoxDevAmp->currentIndex());
    if (!entry)
        return false;
    info.device = entry->device;
    info.amp = entry->amp;
    info.deviceLabel = entry->deviceLabel;
    info.ampLabel = entry->ampLabel;
    info.count = entry->count;
    info.scenes = entry->scenes;
    // Replaced by the number of the selected row, whatever scene number the list entry itself
    // carries.
    info.sceneNo = selected.first()->text(0).toUInt();
    return true;
}
