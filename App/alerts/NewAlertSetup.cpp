#include "NewAlertSetup.h"

#include "AppDocAccess.h"
#include "AppPreference.h"
#include "DevDesc.h"
#include "DeviceVersionCheck.h"
#include "DialogFlags.h"
#include "DialogTimer.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "MyAlertCheckItem.h"
#include "MyMessageBox.h"
#include "MyProgressDialog.h"
#include "PushButton.h"
#include "SharedGuids.h"
#include "SortedListViewItem.h"
#include "UpdateGuard.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPixmap>
#include <QStyle>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kKeyColumn = 4;
constexpr int kLoadedColumn = 3;

const QString kNullGuidText = QString::fromLatin1(kxNullGuidText);
// The form has no picture for the transfer buttons' arrows: they are drawn.
const QColor transferArrowColor(0x20, 0x40, 0x90);

} // namespace

NewAlertSetup::NewAlertSetup(QWidget* parent, const DialogName& name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(938, 594));
    init();
}

NewAlertSetup::NewAlertSetup(QWidget* mainWindow, const char* className)
    : NewAlertSetup(mainWindow, DialogName(className), true, kDialogFrameFlags)
{
}

NewAlertSetup::~NewAlertSetup()
{
    if (m_timer)
        m_timer->stop();
    forgetPasswords();
    deleteEditors();
}

void NewAlertSetup::init()
{
    comboBoxDevType->clear();
    pushButtonImport->setEnabled(false);
    pushButtonExport->setEnabled(false);
    listViewDevice->setColumnHidden(kKeyColumn, true);
    listViewDevice->header()->setSortIndicatorShown(true);
    listViewDevice->header()->setStretchLastSection(true);
    listViewDevice->setColumnWidth(0, 100);
    listViewDevice->setColumnWidth(1, 40);
    // An address shows as four three-digit groups: the column takes the
    // widest such text the font makes, so that no address is cut off.
    const int textMargins =
        2 * (listViewDevice->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, listViewDevice) + 1);
    int addressWidth = 0;
    for (const QChar digit : QStringLiteral("0123456789"))
        addressWidth = qMax(addressWidth, listViewDevice->fontMetrics().horizontalAdvance(
                                              QStringList(4, QString(3, digit)).join(QLatin1Char('.'))));
    const int addressColumn = qMax(95, addressWidth + textMargins + 4);
    listViewDevice->setColumnWidth(2, addressColumn);
    // The device list and the window grow by as much, so that the list's
    // last column still shows.
    const int growth = addressColumn - 95;
    buttonGroupDevs->setMinimumWidth(buttonGroupDevs->minimumWidth() + growth);
    resize(width() + growth, height());
    listViewDevice->sortItems(1, Qt::AscendingOrder);
    widgetStackAlert->setCurrentIndex(0);
    AlertSetupCore::initAlertList(listViewDefAlert);
    clearDeviceList();
    pushButtonDownloadList->setIcon(transferArrowIcon(true, transferArrowColor));
    pushButtonUploadList->setIcon(transferArrowIcon(false, transferArrowColor));

    m_progress =
        new MyProgressDialog(this, QStringLiteral("progress"), true,
                             Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    m_progress->enableCloseButton(false);
    m_progress->setCancelButton(nullptr);
    m_progress->setAutoReset(true);
    m_progress->setAutoClose(true);
    m_progress->reset();
    m_progress->hide();
    setTimer(new QtDialogTimer);

    connect(comboBoxDevType, qOverload<int>(&QComboBox::activated), this, &NewAlertSetup::comboBoxDevType_activated);
    connect(listViewDevice, &QTreeWidget::itemSelectionChanged, this, &NewAlertSetup::listViewDevice_selectionChanged);
    connect(pushButtonSendPass, &QPushButton::clicked, this, &NewAlertSetup::pushButtonSendPass_clicked);
    connect(pushButtonImport, &QPushButton::clicked, this, &NewAlertSetup::pushButtonImport_clicked);
    connect(pushButtonExport, &QPushButton::clicked, this, &NewAlertSetup::pushButtonExport_clicked);
    connect(pushButtonDownloadList, &QPushButton::clicked, this, &NewAlertSetup::pushButtonDownloadList_clicked);
    connect(pushButtonUploadList, &QPushButton::clicked, this, &NewAlertSetup::pushButtonUploadList_clicked);
    connect(pushButtonClose, &QPushButton::clicked, this, &NewAlertSetup::reject);
}

void NewAlertSetup::setTimer(DialogTimer* timer)
{
    delete m_timer.data();
    m_timer = timer;
    timer->setParent(this);
    connect(timer, &DialogTimer::timeout, this, &NewAlertSetup::slotTimeOut);
}

bool NewAlertSetup::setDocument(IUnknown* document, const QString& ampKey)
{
    if (!document)
        return false;
    m_document = KXComPtr<IUnknown>(document);
    m_list = m_document.query<IKXEventList>();
    m_services = m_document.query<IKXClientServices>();
    if (!m_list || !m_services)
        return false;
    m_translator.reset();
    if (FAILED(documentTranslator(m_services.get(), m_translator)) || !m_translator)
        return false;
    KXPrefInfo hexIds;
    if (!readAppPreference(m_services.get(), DocGuid::HexIdPreference, hexIds))
        return false;
    m_hexIds = hexIds.record()->value.value.u32 != 0;
    return loadSetup(ampKey);
}

bool NewAlertSetup::loadSetup(const QString& ampKey)
{
    if (!m_core.setDocument(m_document.get()))
        return false;
    if (!initDeviceList())
        return false;
    const QString wanted = resolveKey(ampKey);
    int wantedIndex = 0;
    const bool filled = initAlertTypes(wanted, wantedIndex);
    if (m_groups.isEmpty())
        return filled;
    if (!ampKey.isEmpty() && !wanted.isEmpty())
        m_selections[wantedIndex] = QStringList{ampKey};
    pushButtonImport->setEnabled(true);
    pushButtonExport->setEnabled(true);
    comboBoxDevType->setCurrentIndex(wantedIndex);
    comboBoxDevType_activated(wantedIndex);
    return filled;
}

bool NewAlertSetup::initDeviceList()
{
    KXDevData devices;
    if (FAILED(getDeviceList(this, m_document.get(), QString(), *devices.list(), true))) {
        qDebug("[NewAlertSetup]error:initDeviceList()\n");
        return false;
    }
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        const QString deviceKey = guidToString(device.id);
        m_devices.insert(deviceKey, std::make_shared<KXDevInfo>(device));
        KXStrInfo devicePath(deviceKey);
        KXAmpData amps;
        if (!getDocRecords(m_list.get(), &DocGuid::Amplifier, devicePath.record(), amps.list()))
            continue;
        for (ULONG a = 0; a < amps.count(); ++a) {
            const tagKXAMP& amp = amps.items()[a];
            const QString ampKey = deviceKey + QLatin1Char('/') + guidToString(amp.id);
            KXStrInfo ampPath(ampKey);
            KXRecordArea status{};
            DWORD state = 0;
            if (getDocRecord(m_list.get(), &DocGuid::DeviceStatus, ampPath.record(), status.bytes))
                std::memcpy(&state, status.bytes, sizeof state);
            else
                qDebug("[NewSyncDialog]error:getSyncAmpList()\n");
            if (state == 0)
                continue;
            QString group, series;
            QStringList memoryIds;
            if (!readModelAlertInfo(wideToString(amp.desc), group, memoryIds, series))
                continue;
            // Group 4 is no alert group of its own; 14, 24 or 40 are.
            if (group == QLatin1String("4"))
                continue;
            m_core.items().add(group, ampKey, amp, series, memoryIds);
            m_core.items().setMaxGpiOutputs(group, gpiOutputCount(wideToString(device.desc)));
        }
    }
    return true;
}

bool NewAlertSetup::readModelAlertInfo(const QString& model, QString& group, QStringList& memoryIds, QString& series)
{
    auto found = m_models.find(model);
    if (found == m_models.end()) {
        ModelInfo info;
        DevDesc description;
        QString extension;
        unsigned inputs = 0;
        info.ok = description.load(deviceFilePath(model))
                  && description.devAttribute(QStringLiteral("alert"), info.group)
                  && description.devAttribute(QStringLiteral("series"), info.series)
                  && description.getGpiPorts(inputs, info.gpiOutputs) && description.getAlertMemIds(info.memoryIds);
        info.gpiRead = info.ok;
        if (info.ok && description.devAttribute(QStringLiteral("alertext"), extension))
            m_core.setExportExtension(info.group, extension);
        found = m_models.insert(model, info);
    }
    if (!found->ok)
        return false;
    group = found->group;
    series = found->series;
    memoryIds = found->memoryIds;
    return true;
}

unsigned NewAlertSetup::gpiOutputCount(const QString& deviceModel)
{
    const auto found = m_models.constFind(deviceModel);
    if (found != m_models.cend() && found->gpiRead)
        return found->gpiOutputs;
    DevDesc description;
    unsigned inputs = 0, outputs = 0;
    if (!description.load(deviceFilePath(deviceModel)) || !description.getGpiPorts(inputs, outputs))
        return 0;
    return outputs;
}

bool NewAlertSetup::initAlertTypes(const QString& wantedGroup, int& wantedIndex)
{
    QStringList texts;
    m_core.items().keys(QString(), texts);
    QList<uint> numbers;
    for (const QString& text : std::as_const(texts)) {
        bool ok = false;
        const uint n = text.toUInt(&ok);
        if (ok)
            numbers.append(n);
    }
    std::sort(numbers.begin(), numbers.end());
    for (int i = 0; i < numbers.size(); ++i) {
        const QString group = QString::number(numbers.at(i));
        auto* page = new QWidget(widgetStackAlert);
        page->setObjectName(QStringLiteral("newWidget") + group);
        auto* layout = new QGridLayout(page);
        layout->setObjectName(QStringLiteral("newLayout") + group);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(0);
        auto* list = new QTreeWidget(page);
        list->setObjectName(QStringLiteral("newAlertList") + group);
        AlertSetupCore::initAlertList(list);
        // "Information" fits the type column whole.
        list->setColumnWidth(AlertColumn::Type, 85);
        list->setEnabled(false);
        layout->addWidget(list, 0, 0);
        widgetStackAlert->addWidget(page);
        m_pages.insert(i + 1, list);
        connect(list, &QTreeWidget::itemPressed, this, &NewAlertSetup::listViewAlert_pressed);
        if (!m_core.fillAlertList(group, list))
            return false;
        list->setEnabled(true);
        comboBoxDevType->addItem(alertTypeTitle(group));
        m_groups.insert(i, group);
        m_selections.insert(i, QStringList{kNullGuidText});
        if (group == wantedGroup)
            wantedIndex = i;
    }
    return true;
}

QString NewAlertSetup::alertTypeTitle(const QString& group) const
{
    QStringList keys, series;
    m_core.items().keys(group, keys);
    for (const QString& key : std::as_const(keys)) {
        const QString text = m_core.items().series(group, key);
        if (!text.isEmpty() && !series.contains(text))
            series.append(text);
    }
    if (series.isEmpty())
        return QStringLiteral("alert") + group;
    series.sort();
    return series.join(QStringLiteral(" / "));
}

void NewAlertSetup::clearDeviceList()
{
    listViewDevice->clear();
    pushButtonDownloadList->setEnabled(false);
    pushButtonUploadList->setEnabled(false);
    pushButtonSendPass->setEnabled(false);
}

QString NewAlertSetup::deviceIpText(const QString& deviceKey) const
{
    KXStrInfo key(deviceKey);
    DWORD address = 0;
    if (!m_translator
        || FAILED(m_translator->Configure(&DocGuid::DeviceAddress, key.record(), int(sizeof address), &address)))
        return QString();
    return QString::asprintf("%03u.%03u.%03u.%03u", address >> 24 & 0xFF, address >> 16 & 0xFF, address >> 8 & 0xFF,
                             address & 0xFF);
}

QTreeWidgetItem* NewAlertSetup::addDeviceItem(const tagKXDEV& device, const QString& ampKey)
{
    const QString id = m_hexIds ? toHexText(device.no) : QString::number(device.no);
    auto* row =
        new SortedListViewItem(listViewDevice, wideToString(device.label), id, deviceIpText(guidToString(device.id)));
    row->setText(kKeyColumn, ampKey);
    // A device with amplifiers only heads their rows. The toolkit disables
    // the children of a disabled row, so the heading is just not
    // selectable.
    if (ampKey.isEmpty())
        row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
    row->setExpanded(true);
    return row;
}

void NewAlertSetup::addAmpItem(QTreeWidgetItem* deviceRow, const tagKXAMP& amp, const QString& ampKey)
{
    const unsigned number = amp.no > 0 ? amp.no - 1u : 0u;
    const QString shown = m_hexIds ? toHexText(number) : QString::number(number);
    auto* row = new SortedListViewItem(deviceRow, QStringLiteral("%1:%2").arg(shown, wideToString(amp.label)));
    row->setText(kKeyColumn, ampKey);
    row->setExpanded(true);
}

QTreeWidgetItem* NewAlertSetup::rowOfKey(const QString& ampKey) const
{
    for (QTreeWidgetItemIterator it(listViewDevice); *it; ++it) {
        if (!ampKey.isEmpty() && (*it)->text(kKeyColumn) == ampKey)
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem* NewAlertSetup::firstEnabledItem() const
{
    for (QTreeWidgetItemIterator it(listViewDevice); *it; ++it) {
        if ((*it)->flags() & Qt::ItemIsSelectable && !(*it)->text(kKeyColumn).isEmpty())
            return *it;
    }
    return nullptr;
}

void NewAlertSetup::comboBoxDevType_activated(int index)
{
    hideEditors();
    const QSignalBlocker quiet(listViewDevice);
    clearDeviceList();
    const auto found = m_groups.constFind(index);
    if (found == m_groups.cend())
        return;
    const QString group = *found;
    QStringList keys;
    m_core.items().keys(group, keys);
    QMap<QString, QTreeWidgetItem*> deviceRows;
    listViewDevice->setSortingEnabled(false);
    for (const QString& key : std::as_const(keys)) {
        const QString deviceKey = firstPathPart(key);
        const QString ampPart = removeFirstPathPart(key);
        const auto device = m_devices.value(deviceKey);
        KXAmpInfo amp;
        if (!device || !m_core.items().ampInfo(group, key, amp))
            continue;
        if (ampPart == kNullGuidText) {
            addDeviceItem(*device->record(), key);
            continue;
        }
        QTreeWidgetItem*& deviceRow = deviceRows[deviceKey];
        if (!deviceRow)
            deviceRow = addDeviceItem(*device->record(), QString());
        addAmpItem(deviceRow, *amp.record(), key);
    }
    listViewDevice->setSortingEnabled(true);
    listViewDevice->sortItems(1, Qt::AscendingOrder);
    listViewDevice->expandAll();

    const QStringList remembered = m_selections.value(index);
    if (remembered == QStringList{kNullGuidText}) {
        if (QTreeWidgetItem* first = firstEnabledItem()) {
            first->setSelected(true);
            listViewDevice->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
        }
    } else {
        for (const QString& key : remembered) {
            if (QTreeWidgetItem* row = rowOfKey(key)) {
                row->setSelected(true);
                listViewDevice->scrollToItem(row);
                listViewDevice->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
            }
        }
    }
    markLoadedRow(group);
    if (QTreeWidget* page = m_pages.value(index + 1)) {
        widgetStackAlert->setCurrentWidget(page->parentWidget());
        createEditors(page, m_core.items().maxGpiOutputs(group));
    } else {
        widgetStackAlert->setCurrentIndex(0);
    }
    // The signals were held back while the rows were built: the buttons and
    // the remembered selection follow what is selected now.
    listViewDevice_selectionChanged();
}

void NewAlertSetup::markLoadedRow(const QString& group)
{
    const QString loaded = m_core.items().loadedKey(group);
    for (QTreeWidgetItemIterator it(listViewDevice); *it; ++it)
        (*it)->setText(kLoadedColumn, QString());
    if (QTreeWidgetItem* row = rowOfKey(loaded))
        row->setText(kLoadedColumn, QStringLiteral("*"));
}

QStringList NewAlertSetup::selectedKeys() const
{
    QStringList keys;
    for (QTreeWidgetItemIterator it(listViewDevice, QTreeWidgetItemIterator::Selected); *it; ++it) {
        const QString key = (*it)->text(kKeyColumn);
        if (!key.isEmpty())
            keys.append(key);
    }
    return keys;
}

void NewAlertSetup::listViewDevice_selectionChanged()
{
    hideEditors();
    const QStringList keys = selectedKeys();
    if (m_groups.contains(comboBoxDevType->currentIndex()))
        m_selections[comboBoxDevType->currentIndex()] = keys;
    pushButtonDownloadList->setEnabled(keys.size() == 1);
    pushButtonUploadList->setEnabled(!keys.isEmpty());
    pushButtonSendPass->setEnabled(!keys.isEmpty());
}

QTreeWidget* NewAlertSetup::currentAlertList() const
{
    if (!m_groups.contains(comboBoxDevType->currentIndex()))
        return nullptr;
    return m_pages.value(comboBoxDevType->currentIndex() + 1);
}

QString NewAlertSetup::resolveKey(const QString& ampKey, QString* label) const
{
    if (ampKey.isEmpty())
        return QString();
    QStringList groups;
    m_core.items().keys(QString(), groups);
    for (const QString& group : std::as_const(groups)) {
        KXAmpInfo amp;
        if (!m_core.items().ampInfo(group, ampKey, amp))
            continue;
        if (label) {
            const auto device = m_devices.value(firstPathPart(ampKey));
            *label = device
                         ? QStringLiteral("%1:%2").arg(device->record()->no).arg(wideToString(device->record()->label))
                         : QString();
            if (amp.record()->id != GUID_NULL)
                *label += QStringLiteral("/%1:%2")
                              .arg(amp.record()->no > 0 ? amp.record()->no - 1 : 0)
                              .arg(wideToString(amp.record()->label));
        }
        return group;
    }
    return QString();
}

// ---- cell editors -----------------------------------------------------------------------------

void NewAlertSetup::createEditors(QTreeWidget* list, unsigned gpiOutputs)
{
    deleteEditors();
    auto make = [this, list](const QStringList& entries, int column) {
        auto* editor = new QComboBox(list->viewport());
        editor->setEditable(false);
        editor->addItems(entries);
        editor->hide();
        connect(editor, &QComboBox::textActivated, this,
                [this, column](const QString& text) { chooseInEditor(column, text); });
        return editor;
    };
    m_typeEditor = make(
        {QStringLiteral("Fault"), QStringLiteral("Error"), QStringLiteral("Warning"), QStringLiteral("Information")},
        AlertColumn::Type);
    m_faultEditor = make({QStringLiteral("Off"), QStringLiteral("On")}, AlertColumn::FaultOut);
    QStringList outputs;
    for (unsigned n = 1; n <= gpiOutputs; ++n)
        outputs.append(QStringLiteral("CH %1").arg(n));
    if (gpiOutputs > 0)
        outputs.append(QStringLiteral("---"));
    m_gpiEditor = make(outputs, AlertColumn::GpiOut);
}

void NewAlertSetup::deleteEditors()
{
    delete m_typeEditor;
    delete m_faultEditor;
    delete m_gpiEditor;
    m_typeEditor = m_faultEditor = m_gpiEditor = nullptr;
}

void NewAlertSetup::hideEditors()
{
    for (QComboBox* editor : {m_typeEditor, m_faultEditor, m_gpiEditor}) {
        if (editor)
            editor->hide();
    }
}

void NewAlertSetup::listViewAlert_pressed(QTreeWidgetItem* item, int column)
{
    hideEditors();
    if (!item || item->childCount() > 0)
        return;
    QComboBox* editor = nullptr;
    if (column == AlertColumn::Type)
        editor = m_typeEditor;
    else if (column == AlertColumn::GpiOut && m_gpiEditor && m_gpiEditor->count() > 0)
        editor = m_gpiEditor;
    else if (column == AlertColumn::FaultOut)
        editor = m_faultEditor;
    if (!editor)
        return;
    placeEditor(editor, item->treeWidget(), item, column);
    editor->setCurrentText(item->text(column));
    editor->show();
    editor->showPopup();
}

void NewAlertSetup::placeEditor(QComboBox* editor, QTreeWidget* list, QTreeWidgetItem* item, int column)
{
    // The editor lives in the list's viewport, whose coordinates already
    // leave out the header and follow the scrolling.
    const QRect cell = list->visualItemRect(item);
    const int x = list->header()->sectionViewportPosition(column);
    editor->setGeometry(x, cell.top(), list->columnWidth(column), qMax(editor->sizeHint().height(), cell.height()));
}

void NewAlertSetup::chooseInEditor(int column, const QString& text)
{
    hideEditors();
    QTreeWidget* list = currentAlertList();
    QTreeWidgetItem* item = list ? list->currentItem() : nullptr;
    if (item && item->text(column) != text)
        item->setText(column, text);
}

// ---- closing ----------------------------------------------------------------------------------

void NewAlertSetup::reject()
{
    for (QTreeWidget* page : std::as_const(m_pages)) {
        if (!AlertSetupCore::hasModified(page))
            continue;
        auto* box = new MyMessageBox(this,
                                     tr("Alert Setup has been modified.\nAre you sure you want to close this window? "
                                        "\nChanges you have made will be lost."),
                                     QMessageBox::Question, MyButton::Ok | MyButton::Default, MyButton::Cancel, 0);
        if ((runModal(box) & MyButton::CodeMask) != MyButton::Ok)
            return;
        break;
    }
    if (m_timer)
        m_timer->stop();
    forgetPasswords();
    QDialog::reject();
}

void NewAlertSetup::forgetPasswords()
{
    m_newPassword.fill(QChar(u'\0'));
    m_newPassword.clear();
    QStringList groups;
    m_core.items().keys(QString(), groups);
    for (const QString& group : std::as_const(groups)) {
        QStringList keys;
        m_core.items().keys(group, keys);
        for (const QString& key : std::as_const(keys))
            m_core.items().setPassword(group, key, QString());
    }
}

int NewAlertSetup::runModal(QDialog* dialog)
{
    GuardedRun<QDialog> run(dialog);
    return run.exec(m_runner);
}

void NewAlertSetup::pushButtonImport_clicked()
{
    hideEditors();
    QTreeWidget* page = currentAlertList();
    const QString group = currentGroup();
    if (!page || !m_core.importFromFile(group, page, this))
        return;
    // The page no longer shows what any amplifier holds.
    m_core.items().setLoadedKey(group, QString());
    markLoadedRow(group);
}

void NewAlertSetup::pushButtonExport_clicked()
{
    hideEditors();
    if (QTreeWidget* page = currentAlertList())
        m_core.exportToFile(currentGroup(), page, this);
}
