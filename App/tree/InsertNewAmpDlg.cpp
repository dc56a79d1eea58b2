#include "InsertNewAmpDlg.h"

#include "AppPreference.h"
#include "DevDesc.h"
#include "DialogFlags.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "MyProgressDialog.h"
#include "SharedGuids.h"
#include "SortedListViewItem.h"
#include "TreeModel.h"
#include "UpdateGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

const QSize insertNewAmpDlgFormSize(478, 514);
const QColor listBackground(204, 204, 204);

// The free IDs an area keeps back from Add and Add Range.
constexpr int areaReserve = 3;

const QString seriesKind = QStringLiteral("0");
const QString deviceKind = QStringLiteral("1");

QString seriesText(const QString& series)
{
    return series + QStringLiteral(" Series");
}

QTreeWidgetItem* findTopRow(const QTreeWidget* list, const QString& text)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == text)
            return list->topLevelItem(i);
    return nullptr;
}

void paintGrey(QTreeWidget* list)
{
    QPalette colours = list->palette();
    colours.setColor(QPalette::Base, listBackground);
    list->setPalette(colours);
}

// The label number of a row label: the text after "#", 0 for the bare key.
ulong labelNumber(const QString& label)
{
    const int hash = int(label.lastIndexOf(QLatin1Char('#')));
    return hash < 0 ? 0ul : label.mid(hash + 1).toULong();
}

} // namespace

CInsertNewAmpDlg::CInsertNewAmpDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(insertNewAmpDlgFormSize);

    for (QTreeWidget* list : {m_ampListView, selectedList}) {
        paintGrey(list);
        list->header()->setSortIndicatorShown(true);
        list->header()->setStretchLastSection(true);
        list->installEventFilter(this);
        list->setSortingEnabled(true);
    }
    m_ampListView->hideColumn(kindColumn);
    for (int column : {rowKindColumn, idColumn, keyColumn})
        selectedList->hideColumn(column);
    // Labels run to the model key and a number: the label column widens to
    // them, as list columns did on their own, and the ID column takes the rest.
    // The hidden columns come last, so the ID column is stretched by name.
    selectedList->header()->setStretchLastSection(false);
    selectedList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    selectedList->header()->setSectionResizeMode(idTextColumn, QHeaderView::Stretch);
    m_ampListView->sortByColumn(0, Qt::AscendingOrder);
    selectedList->sortByColumn(idColumn, Qt::AscendingOrder);

    m_idEditor = new QComboBox(selectedList->viewport());
    m_idEditor->hide();
    connect(m_idEditor, &QComboBox::textActivated, this, &CInsertNewAmpDlg::cmbID_actived);

    connect(m_ampListView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { ampListView_selectionChanged(current); });
    connect(m_ampListView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int column) { m_ampListView_doubleClicked(item, QCursor::pos(), column); });
    connect(m_ampListView, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* item, int) { m_ampListView_pressed(item); });
    connect(selectedList, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item, int column) {
        selectedList_mouseButtonPressed(int(QApplication::mouseButtons()), item, QCursor::pos(), column);
    });
    // The editor floats over the list: anything that moves the rows or the
    // columns closes it.
    for (QTreeWidget* list : {m_ampListView, selectedList}) {
        for (QScrollBar* bar : {list->horizontalScrollBar(), list->verticalScrollBar()}) {
            connect(bar, &QScrollBar::sliderPressed, this, &CInsertNewAmpDlg::slotComboClosePopup);
            connect(bar, &QScrollBar::valueChanged, this, &CInsertNewAmpDlg::slotComboClosePopup);
        }
    }
    connect(selectedList->header(), &QHeaderView::sectionPressed, this, &CInsertNewAmpDlg::slotComboClosePopup);
}

CInsertNewAmpDlg::~CInsertNewAmpDlg()
{
    delete m_idEditor;
    m_idEditor = nullptr;
    m_clientServices.reset();
    m_eventList.reset();
}

bool CInsertNewAmpDlg::isAreaMode() const
{
    return m_parentType == DocGuid::Area;
}

bool CInsertNewAmpDlg::init(IUnknown* document, CTreeModel* model, const GUID& parentType, const QString& parentKey)
{
    if (!document || !model)
        return false;
    if (FAILED(document->QueryInterface(kxIidOf<IKXEventList>(), m_eventList.putVoid()))
        || FAILED(document->QueryInterface(kxIidOf<IKXClientServices>(), m_clientServices.putVoid())))
        return false;
    KXPrefInfo preference;
    if (!readAppPreference(m_clientServices.get(), DocGuid::HexIdPreference, preference))
        return false;
    m_hexIds = preference.record()->value.value.u32 != 0;
    m_parentKey = parentKey;
    m_parentType = parentType;
    m_model = model;
    if (isAreaMode()) {
        collectModels(true);
        if (!readAreaName(parentKey))
            return false;
        textLabelDevice->hide();
        lineEditPlace->hide();
    } else if (parentType == DocGuid::Device) {
        collectModels(false);
        if (!checkDeviceParent(parentKey))
            return false;
        showDeviceInPlace(parentKey);
    } else {
        return false;
    }
    const bool ok = fillModelList();
    checkTreeState();
    return ok;
}

bool CInsertNewAmpDlg::collectModels(bool masters)
{
    for (const QString& key : m_model->descriptionTable()) {
        DevDesc desc;
        desc.load(devicesDirPath() + QLatin1Char('/') + key);
        if (masters ? !desc.isMaster() : !desc.isSlave())
            continue;
        QString range;
        if (!m_model->lookupText(key, range))
            return false;
        const long first = range.section(QLatin1Char('/'), 0, 0).toLong();
        const long last = range.section(QLatin1Char('/'), -1).toLong();
        const long lo = masters ? first : first - 1;
        const long hi = masters ? last + 1 : last;
        if (!computeFreeIds(m_model, m_parentKey, m_parentType, key,
                            QString::number(lo) + QLatin1Char('/') + QString::number(hi), m_freeIds, m_freeNames))
            return false;
    }
    return true;
}

bool CInsertNewAmpDlg::readAreaName(const QString& key)
{
    KXStrInfo path(key);
    KXAreaInfo area;
    return getDocRecord(m_eventList.get(), &DocGuid::Area, path.record(), area.record());
}

bool CInsertNewAmpDlg::checkDeviceParent(const QString& key)
{
    KXStrInfo path(key);
    KXDevInfo device;
    if (!getDocRecord(m_eventList.get(), &DocGuid::Device, path.record(), device.record()))
        return false;
    return readAreaName(guidToString(device.record()->area));
}

bool CInsertNewAmpDlg::showDeviceInPlace(const QString& key)
{
    const CTreeDevice* device = m_model->findDevice(key);
    if (!device || !device->info())
        return false;
    const tagKXDEV* record = device->info()->record();
    lineEditPlace->setText(QString::number(record->no) + QLatin1Char(':') + wideToString(record->label));
    return true;
}

bool CInsertNewAmpDlg::fillModelList()
{
    for (auto it = m_freeIds.cbegin(); it != m_freeIds.cend(); ++it) {
        QString series;
        if (!m_model->lookupString(it.key(), series))
            return false;
        QTreeWidgetItem* seriesRow = findTopRow(m_ampListView, seriesText(series));
        if (!seriesRow)
            seriesRow = new SortedListViewItem(m_ampListView, seriesText(series), seriesKind);
        new SortedListViewItem(seriesRow, it.key(), deviceKind);
        seriesRow->setExpanded(true);
    }
    return true;
}

bool CInsertNewAmpDlg::isExhausted(const QString& modelKey) const
{
    return usableIdCount(modelKey) == 0;
}

int CInsertNewAmpDlg::usableIdCount(const QString& modelKey) const
{
    const int count = int(m_freeIds.value(modelKey).size());
    if (isAreaMode() && count <= areaReserve)
        return 0;
    return count;
}

QTreeWidgetItem* CInsertNewAmpDlg::modelRow(const QString& modelKey) const
{
    for (int i = 0; i < m_ampListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* series = m_ampListView->topLevelItem(i);
        for (int j = 0; j < series->childCount(); ++j)
            if (series->child(j)->text(0) == modelKey)
                return series->child(j);
    }
    return nullptr;
}

void CInsertNewAmpDlg::setModelRowEnabled(QTreeWidgetItem* row, bool enabled)
{
    QTreeWidgetItem* series = row ? row->parent() : nullptr;
    if (!series)
        return;
    // A disabled row disables its children: the series row stays enabled
    // while one of its models is, and the models keep their own state.
    row->setData(0, Qt::UserRole, !enabled);
    bool anyEnabled = false;
    for (int i = 0; i < series->childCount(); ++i)
        anyEnabled = anyEnabled || !series->child(i)->data(0, Qt::UserRole).toBool();
    series->setDisabled(!anyEnabled);
    for (int i = 0; i < series->childCount(); ++i)
        series->child(i)->setDisabled(series->child(i)->data(0, Qt::UserRole).toBool());
}

void CInsertNewAmpDlg::checkTreeState()
{
    for (auto it = m_freeIds.cbegin(); it != m_freeIds.cend(); ++it)
        if (isExhausted(it.key()))
            setModelRowEnabled(modelRow(it.key()), false);
}

QTreeWidgetItem* CInsertNewAmpDlg::selectedModelRow() const
{
    QTreeWidgetItem* row = m_ampListView->currentItem();
    if (!row || !row->isSelected() || row->text(kindColumn) != deviceKind || row->isDisabled())
        return nullptr;
    return row;
}

void CInsertNewAmpDlg::ampListView_selectionChanged(QTreeWidgetItem* item)
{
    const int n = item && item->text(kindColumn) == deviceKind ? usableIdCount(item->text(0)) : 0;
    pushBtnAdd->setEnabled(n >= 1);
    pushButtonAddMulti->setEnabled(n >= 2);
}

QString CInsertNewAmpDlg::idText(ulong id) const
{
    return m_hexIds ? toHexText(unsigned(id)) : QString::number(id);
}

void CInsertNewAmpDlg::afterAdding()
{
    QTreeWidgetItem* current = selectedList->currentItem();
    if (current && current->isSelected())
        pushBtnDel->setEnabled(true);
    pushBtnOK->setEnabled(true);
}

void CInsertNewAmpDlg::pushBtnAdd_clicked()
{
    QTreeWidgetItem* row = selectedModelRow();
    if (!row)
        return;
    const QString key = row->text(0);
    if (m_freeIds.value(key).isEmpty())
        return;
    addDevice(m_freeIds.value(key).first(), key);
    afterAdding();
}

void CInsertNewAmpDlg::m_ampListView_doubleClicked(QTreeWidgetItem* item, const QPoint&, int)
{
    if (item && item->text(kindColumn) == deviceKind && pushBtnAdd->isEnabled())
        pushBtnAdd_clicked();
}

void CInsertNewAmpDlg::m_ampListView_pressed(QTreeWidgetItem*)
{
    slotComboClosePopup();
}

bool CInsertNewAmpDlg::addDevice(ulong id, const QString& key)
{
    TreeIdList& names = m_freeNames[key];
    if (names.isEmpty())
        return false;
    const ulong n = names.first();
    const QString label = n == 0 ? key : key + QStringLiteral(" #") + QString::number(n);
    QString series;
    if (!m_model->lookupString(key, series))
        return false;
    QTreeWidgetItem* seriesRow = findTopRow(selectedList, seriesText(series));
    if (!seriesRow) {
        seriesRow =
            new SortedListViewItem(selectedList, seriesText(series), QString(), seriesKind, QString(), QString());
        seriesRow->setFlags(seriesRow->flags() & ~Qt::ItemIsSelectable);
    }
    new SortedListViewItem(seriesRow, label, idText(id), deviceKind, QString::number(id), key);
    seriesRow->setExpanded(true);
    takeId(id);
    names.removeAll(n);
    ampListView_selectionChanged(m_ampListView->currentItem());
    return true;
}

void CInsertNewAmpDlg::takeId(ulong id)
{
    for (auto it = m_freeIds.begin(); it != m_freeIds.end(); ++it) {
        it.value().removeAll(id);
        if (isExhausted(it.key()))
            setModelRowEnabled(modelRow(it.key()), false);
    }
}

bool CInsertNewAmpDlg::idRange(const QString& modelKey, long& first, long& last) const
{
    QString range;
    if (!m_model->lookupText(modelKey, range))
        return false;
    first = range.section(QLatin1Char('/'), 0, 0).toLong();
    last = range.section(QLatin1Char('/'), -1).toLong();
    if (!isAreaMode()) {
        --first;
        --last;
    }
    return true;
}

bool CInsertNewAmpDlg::releaseId(ulong id)
{
    for (auto it = m_freeIds.begin(); it != m_freeIds.end(); ++it) {
        long first = 0;
        long last = 0;
        if (!idRange(it.key(), first, last))
            return false;
        if (long(id) < first || long(id) > last)
            continue;
        if (!it.value().contains(id)) {
            it.value().append(id);
            std::sort(it.value().begin(), it.value().end());
        }
        if (!isExhausted(it.key()))
            setModelRowEnabled(modelRow(it.key()), true);
    }
    return true;
}

void CInsertNewAmpDlg::pushButtonAddMulti_clicked()
{
    QTreeWidgetItem* row = selectedModelRow();
    if (!row)
        return;
    const QString key = row->text(0);
    int n = int(m_freeIds.value(key).size());
    if (n == 0)
        return;
    if (isAreaMode()) {
        if (n <= areaReserve)
            return;
        n -= areaReserve;
    }
    long first = 0;
    long last = 0;
    if (!idRange(key, first, last))
        return;
    long start = 0;
    for (long id = last; id >= 0; --id) {
        const bool free = isAreaMode() ? isIdFreeInArea(int(id)) : isIdFreeInDevice(int(id));
        if (!free || !isIdUnusedInList(int(id)))
            break;
        start = id;
    }
    KXPrefInfo preference;
    const bool hex = readAppPreference(m_clientServices.get(), DocGuid::HexIdPreference, preference)
                     && preference.record()->value.type == KXPrmType::UInt32
                     && preference.record()->value.value.u32 != 0;
    TreeIdList chosen;
    if (!runAddRangeDialog(this, unsigned(n), QString::number(first) + QLatin1Char('/') + QString::number(last),
                           m_freeIds.value(key), chosen, int(start), hex))
        return;
    for (ulong id : std::as_const(chosen))
        addDevice(id, key);
    afterAdding();
}

void CInsertNewAmpDlg::pushBtnDel_clicked()
{
    slotComboClosePopup();
    QList<QTreeWidgetItem*> rows;
    for (QTreeWidgetItem* item : selectedList->selectedItems())
        if (item->parent())
            rows.append(item);
    for (QTreeWidgetItem* row : std::as_const(rows)) {
        releaseId(row->text(idColumn).toULong());
        TreeIdList& names = m_freeNames[row->text(keyColumn)];
        const ulong number = labelNumber(row->text(0));
        if (!names.contains(number)) {
            names.append(number);
            std::sort(names.begin(), names.end());
        }
        QTreeWidgetItem* series = row->parent();
        delete row;
        if (series->childCount() == 0)
            delete series;
    }
    pushBtnOK->setEnabled(selectedList->topLevelItemCount() > 0);
    ampListView_selectionChanged(m_ampListView->currentItem());
    pushBtnDel->setEnabled(isDeviceRowSelected());
}

bool CInsertNewAmpDlg::isDeviceRowSelected() const
{
    const QList<QTreeWidgetItem*> selected = selectedList->selectedItems();
    return std::any_of(selected.cbegin(), selected.cend(), [](const QTreeWidgetItem* item) { return item->parent(); });
}

void CInsertNewAmpDlg::selectedList_selectionChanged()
{
    pushBtnDel->setEnabled(isDeviceRowSelected());
}

void CInsertNewAmpDlg::setListSelectionMode(QAbstractItemView::SelectionMode mode)
{
    // Single selection keeps only the current row selected.
    if (mode == QAbstractItemView::SingleSelection) {
        QTreeWidgetItem* current = selectedList->currentItem();
        const bool keep = current && current->isSelected();
        selectedList->clearSelection();
        if (keep)
            current->setSelected(true);
    }
    selectedList->setSelectionMode(mode);
}

void CInsertNewAmpDlg::selectedList_mouseButtonPressed(int, QTreeWidgetItem* item, const QPoint&, int column)
{
    if (m_idEditor->isVisible()) {
        m_idEditor->hide();
        setListSelectionMode(QAbstractItemView::SingleSelection);
        setListSelectionMode(QAbstractItemView::MultiSelection);
    }
    if (!item || !item->parent() || column != idTextColumn)
        return;
    setListSelectionMode(QAbstractItemView::SingleSelection);
    placeIdEditor(item, column);
    fillIdEditor(item);
    m_idEditor->show();
    m_idEditor->showPopup();
    setListSelectionMode(QAbstractItemView::MultiSelection);
}

void CInsertNewAmpDlg::placeIdEditor(QTreeWidgetItem* item, int column)
{
    const QRect row = selectedList->visualItemRect(item);
    m_idEditor->adjustSize();
    const int x = selectedList->header()->sectionViewportPosition(column);
    m_idEditor->setGeometry(x, row.top(), selectedList->columnWidth(column),
                            std::max(m_idEditor->height(), row.height()));
}

void CInsertNewAmpDlg::fillIdEditor(QTreeWidgetItem* item)
{
    m_idEditor->clear();
    m_idEditor->addItem(item->text(idTextColumn));
    for (ulong id : m_freeIds.value(item->text(keyColumn)))
        m_idEditor->addItem(idText(id));
    m_idEditor->setCurrentText(item->text(idTextColumn));
}

void CInsertNewAmpDlg::cmbID_actived(const QString& text)
{
    m_idEditor->hide();
    QTreeWidgetItem* row = selectedList->currentItem();
    if (!row || !row->parent())
        return;
    const QString decimal = m_hexIds ? QString::number(fromHexText(text)) : text;
    if (decimal == row->text(idColumn))
        return;
    const ulong old = row->text(idColumn).toULong();
    const ulong chosen = decimal.toULong();
    takeId(chosen);
    releaseId(old);
    row->setText(idTextColumn, idText(chosen));
    row->setText(idColumn, QString::number(chosen));
}

void CInsertNewAmpDlg::slotComboClosePopup()
{
    if (m_idEditor && m_idEditor->isVisible()) {
        m_idEditor->hidePopup();
        m_idEditor->hide();
    }
}

bool CInsertNewAmpDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == m_ampListView && key == Qt::Key_Insert && pushBtnAdd->isEnabled())
            pushBtnAdd_clicked();
        else if (watched == selectedList && key == Qt::Key_Delete && pushBtnDel->isEnabled())
            pushBtnDel_clicked();
    }
    return QDialog::eventFilter(watched, event);
}

void CInsertNewAmpDlg::pushBtnOK_clicked()
{
    for (QWidget* control : std::initializer_list<QWidget*>{pushBtnAdd, pushButtonAddMulti, pushBtnDel, m_ampListView,
                                                            selectedList, pushBtnOK, pushBtnCancel})
        control->setEnabled(false);
    MyProgressDialog progress(tr("Adding devices to workspace..."), QString(), 100, this, QStringLiteral("progress"),
                              true, kDialogFrameFlags);
    progress.setCancelButton(nullptr);
    progress.setWindowTitle(tr("Add Devices"));
    progress.enableCloseButton(false);
    progress.setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    insertToDoc(progress);
    setFocus();
    accept();
}

bool CInsertNewAmpDlg::countDeviceRows(int& count) const
{
    count = 0;
    for (int i = 0; i < selectedList->topLevelItemCount(); ++i)
        count += selectedList->topLevelItem(i)->childCount();
    return true;
}

void CInsertNewAmpDlg::insertToDoc(QProgressDialog& progress)
{
    int count = 0;
    countDeviceRows(count);
    const double step = count > 0 ? 100.0 / count : 0.0;
    double position = 0.0;
    m_failures.clear();
    for (int i = 0; i < selectedList->topLevelItemCount(); ++i)
        insertRows(selectedList->topLevelItem(i), progress, position, step);
    QApplication::restoreOverrideCursor();
    if (m_failures.isEmpty()) {
        progress.setValue(100);
        progress.close();
        return;
    }
    progress.close();
    QString text = tr("Insert Failed \n");
    for (const QString& label : std::as_const(m_failures))
        text += QStringLiteral(" %1\n").arg(label);
    criticalBoxWithTexts(this, text);
}

bool CInsertNewAmpDlg::insertRows(QTreeWidgetItem* seriesRow, QProgressDialog& progress, double& position, double step)
{
    const bool devices = isAreaMode();
    for (int i = 0; i < seriesRow->childCount(); ++i) {
        const QTreeWidgetItem* row = seriesRow->child(i);
        position += step;
        const int id = row->text(idColumn).toInt();
        const QString label = row->text(0);
        if (!(devices ? isIdFreeInArea(id) : isIdFreeInDevice(id))) {
            m_failures.append(label);
            continue;
        }
        GUID guid{};
        if (FAILED(CoCreateGuid(&guid)))
            return false;
        progress.setLabelText(
            tr("Adding %1%2%3 to workspace...").arg(QStringLiteral("\""), label, QStringLiteral("\"")));
        bool inserted = false;
        if (devices) {
            KXDevInfo record;
            stringToGuid(m_parentKey, record.record()->area);
            record.record()->id = guid;
            record.setLabel(label);
            record.record()->desc = toWideString(row->text(keyColumn));
            record.record()->no = WORD(id);
            KXStrInfo path(guidToString(guid));
            inserted = insertDocRecord(m_eventList.get(), &DocGuid::Device, path.record(), record.record(), nullptr);
        } else {
            KXAmpInfo record;
            record.record()->id = guid;
            record.record()->no = WORD(id + 1);
            record.setName(label);
            record.record()->desc = toWideString(row->text(keyColumn));
            KXStrInfo path(appendPath(m_parentKey, guidToString(guid)));
            inserted = insertDocRecord(m_eventList.get(), &DocGuid::Amplifier, path.record(), record.record(), nullptr);
        }
        if (inserted) {
            progress.setValue(int(position));
            QApplication::processEvents();
        } else {
            m_failures.append(label);
        }
    }
    return true;
}

bool CInsertNewAmpDlg::isIdFreeInArea(int id) const
{
    const CTreeArea* area = m_model->findArea(m_parentKey);
    if (!area)
        return false;
    for (const QString& key : area->deviceList()) {
        const CTreeDevice* device = m_model->findDevice(key);
        if (!device || !device->info() || int(device->info()->record()->no) == id)
            return false;
    }
    return true;
}

bool CInsertNewAmpDlg::isIdFreeInDevice(int id) const
{
    const CTreeDevice* device = m_model->findDevice(m_parentKey);
    if (!device)
        return false;
    for (const CTreeAmp* amp : device->amps()) {
        if (!amp || !amp->info())
            return false;
        const WORD number = amp->info()->record()->no;
        if (number != 0 && int(number) - 1 == id)
            return false;
    }
    return true;
}

bool CInsertNewAmpDlg::isIdUnusedInList(int id) const
{
    for (int i = 0; i < selectedList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* series = selectedList->topLevelItem(i);
        for (int j = 0; j < series->childCount(); ++j)
            if (series->child(j)->text(idColumn).toInt() == id)
                return false;
    }
    return true;
}
