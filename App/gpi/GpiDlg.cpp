// The GPI setup dialog: the form, loading the area's devices and their GPI
// files, the tables, saving and closing.

#include "GpiDlg.h"

#include "AppGuids.h"
#include "AppPreference.h"
#include "DevDesc.h"
#include "DocQueries.h"
#include "EmbeddedImages.h"
#include "FolderFunctions.h"
#include "GpiFile.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "PopupSlider.h"
#include "SharedGuids.h"
#include "SliderLabel.h"
#include "UpdateGuard.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidget>

#include <cstring>

namespace {

// The right that covers GPI and the event scheduler.
constexpr AccessRights kGpiRight = 1;

const char* const kInFileName = "GPI-IN.PLT";
const char* const kOutFileName = "GPI-OUT.PLT";

// The function texts in the order of their codes.
const char* const kInFunctionTexts[] = {
    QT_TRANSLATE_NOOP("GpiDlg", "No Assign"),
    QT_TRANSLATE_NOOP("GpiDlg", "Scene Recall"),
    QT_TRANSLATE_NOOP("GpiDlg", "Mute"),
    QT_TRANSLATE_NOOP("GpiDlg", "Standby/On"),
    QT_TRANSLATE_NOOP("GpiDlg", "Emergency Scene Recall"),
    QT_TRANSLATE_NOOP("GpiDlg", "Parameter Value Edit"),
    QT_TRANSLATE_NOOP("GpiDlg", "Direct Parameter Value"),
};
const char* const kOutFunctionTexts[] = {
    QT_TRANSLATE_NOOP("GpiDlg", "No Assign"),
    QT_TRANSLATE_NOOP("GpiDlg", "Scene Recall"),
    QT_TRANSLATE_NOOP("GpiDlg", "Mute"),
    QT_TRANSLATE_NOOP("GpiDlg", "Standby/On"),
    QT_TRANSLATE_NOOP("GpiDlg", "Parameter Value Edit"),
    QT_TRANSLATE_NOOP("GpiDlg", "Direct Parameter Value"),
    QT_TRANSLATE_NOOP("GpiDlg", "Alert"),
};
constexpr int kFunctionCount = 7;
// The input combo lists emergency scene recall last.
constexpr DWORD kInComboCodes[kFunctionCount] = {0, 1, 2, 3, 5, 6, 4};

const char* const kTriggerImages[] = {"image/TerminalNormal.png", "image/TerminalReverse.png", "image/TerminalTL_H.png",
                                      "image/TerminalTH_L.png"};
const char* const kOutputTypeImages[] = {"image/TerminalTL_H.png", "image/TerminalTH_L.png",
                                         "image/TerminalPulse_LHL.png", "image/TerminalPulse_HLH.png"};
const char* const kPolarityImages[] = {"image/TerminalNormal.png", "image/TerminalReverse.png"};

const char* imageOf(const char* const* images, int count, int code)
{
    return code >= 0 && code < count ? images[code] : nullptr;
}

bool readDeviceState(IKXEventList* list, const QString& deviceKey, DWORD& state)
{
    KXStrInfo at(appendPath(deviceKey, QLatin1String(kxNullGuidText)));
    KXRecordArea record{};
    if (!list || !getDocRecord(list, &DocGuid::DeviceStatus, at.record(), record.bytes))
        return false;
    std::memcpy(&state, record.bytes, sizeof state);
    return true;
}

} // namespace

QString GpiDlg::inFunctionText(DWORD code)
{
    return code < kFunctionCount ? tr(kInFunctionTexts[code]) : QString();
}

QString GpiDlg::outFunctionText(DWORD code)
{
    return code < kFunctionCount ? tr(kOutFunctionTexts[code]) : QString();
}

const char* GpiDlg::triggerImage(int code)
{
    return imageOf(kTriggerImages, 4, code);
}

const char* GpiDlg::outputTypeImage(int code)
{
    return imageOf(kOutputTypeImages, 4, code);
}

const char* GpiDlg::polarityImage(int code)
{
    return imageOf(kPolarityImages, 2, code);
}

GpiDlg::GpiDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(916, 346));
    connect(pushButtonOK, &QPushButton::clicked, this, &GpiDlg::pushButtonOK_clicked);
    connect(pushButtonCancel, &QPushButton::clicked, this, &GpiDlg::pushButtonCancel_clicked);
    init();
}

GpiDlg::~GpiDlg()
{
    // The combo owns the rows; the port tables free their records.
    m_devItems.clear();
}

void GpiDlg::init()
{
    dspGrpComboDevice->setFocus();
    m_areaId = GUID_NULL;
    m_curDevice.clear();
    m_loading = true;
    buildEditors();
    connect(dspGrpComboDevice, qOverload<int>(&QComboBox::activated), this, &GpiDlg::dspGrpComboDevice_activated);
    adjustColumns();
    installEventFilter(this);
}

void GpiDlg::buildEditors()
{
    const auto makeCombo = [this](const char* objectName) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(objectName));
        combo->hide();
        return combo;
    };
    cmbInFunc = makeCombo("cmbInFunc");
    cmbInDev = makeCombo("cmbInDev");
    cmbInPrm = makeCombo("cmbInPrm");
    cmbInTerminal = makeCombo("cmbInTerminal");
    cmbOutFunc = makeCombo("cmbOutFunc");
    cmbOutDev = makeCombo("cmbOutDev");
    cmbOutPrm = makeCombo("cmbOutPrm");
    cmbOutTerminal = makeCombo("cmbOutTerminal");
    cmbOutPolarity = makeCombo("cmbOutPolarity");
    for (int code = 0; code < 4; ++code) {
        cmbInTerminal->addItem(QIcon(picture(triggerImage(code))), QString());
        cmbOutTerminal->addItem(QIcon(picture(outputTypeImage(code))), QString());
    }
    for (int code = 0; code < 2; ++code)
        cmbOutPolarity->addItem(QIcon(picture(polarityImage(code))), QString());
    popupInPrm = makeParameterPopup("popupInPrm", "listViewInPrm", listViewInPrm);
    popupOutPrm = makeParameterPopup("popupOutPrm", "listViewOutPrm", listViewOutPrm);
    popupSlider = new PopupSlider(this);
    popupSlider->setObjectName(QStringLiteral("popupSlider"));
    popupSlider->hide();
    connect(tableGpiIn, &QTableWidget::cellPressed, this, &GpiDlg::tableGpiIn_pressed);
    connect(tableGpiOut, &QTableWidget::cellPressed, this, &GpiDlg::tableGpiOut_pressed);
    connect(cmbInFunc, qOverload<int>(&QComboBox::activated), this, &GpiDlg::slotCmbInFuncSelChange);
    connect(cmbOutFunc, qOverload<int>(&QComboBox::activated), this, &GpiDlg::slotCmbOutFuncSelChange);
    for (QTreeWidget* list : {listViewInPrm, listViewOutPrm}) {
        const auto close = list == listViewInPrm ? &GpiDlg::slotClosePopupInPrm : &GpiDlg::slotClosePopupOutPrm;
        connect(list, &QTreeWidget::itemClicked, this, close);
        connect(list, &QTreeWidget::itemActivated, this, close);
    }
    connect(cmbInDev, qOverload<int>(&QComboBox::activated), this, &GpiDlg::slotCmbInDevSelChange);
    connect(cmbOutDev, qOverload<int>(&QComboBox::activated), this, &GpiDlg::slotCmbOutDevSelChange);
    connect(cmbInPrm, qOverload<int>(&QComboBox::activated), this, &GpiDlg::slotCmbInPrmSelChange);
    connect(cmbOutPrm, qOverload<int>(&QComboBox::activated), this, &GpiDlg::slotCmbOutPrmSelChange);
    connect(cmbInTerminal, qOverload<int>(&QComboBox::activated), this, &GpiDlg::slotCmbInTerminalSelChange);
    connect(cmbOutTerminal, qOverload<int>(&QComboBox::activated), this, &GpiDlg::slotCmbOutTerminalSelChange);
    connect(cmbOutPolarity, qOverload<int>(&QComboBox::activated), this, &GpiDlg::slotCmbOutPolaritySelChange);
}

void GpiDlg::adjustColumns()
{
    static constexpr int deltas[6] = {37, 0, 206, -28, -28, -8};
    for (QTableWidget* table : {tableGpiIn, tableGpiOut}) {
        table->setRowCount(0);
        for (int column = 0; column < 6; ++column)
            table->setColumnWidth(column, table->columnWidth(column) + deltas[column]);
    }
}

bool GpiDlg::setDocument(IUnknown* document, const QString&)
{
    return initialize(document);
}

bool GpiDlg::initialize(IUnknown* document)
{
    bool loaded = false;
    if (document) {
        KXComPtr<IUnknown> held(document);
        m_eventList = held.query<IKXEventList>();
        if (!m_eventList)
            return false;
        m_clientServices = held.query<IKXClientServices>();
        if (!m_clientServices)
            return false;
        KXInfoOf<tagKXPREFERENCE> hex;
        if (!readAppPreference(m_clientServices.get(), DocGuid::HexIdPreference, hex))
            return false;
        m_idHex = hex.record()->value.value.u32 != 0;
        m_doc = held;
        loaded = loadData();
    }
    if (!loaded) {
        setTablesEnabled(false);
        dspGrpComboDevice->setEnabled(false);
        pushButtonOK->setEnabled(false);
    }
    return true;
}

bool GpiDlg::loadData()
{
    if (!loadDevices())
        return false;
    dspGrpComboDevice->setInterfaces(m_eventList.get(), m_clientServices.get());
    const bool listed = dspGrpComboDevice->fillList(m_areaId);
    m_devItems = dspGrpComboDevice->rowList();
    dspGrpComboDevice->selectAt(0);
    if (!loadGpiFiles())
        return false;
    m_curDevice = dspGrpComboDevice->keyAt(0);
    passDeviceToSlider();
    showDevice();
    m_loading = false;
    if (m_curDevice.isEmpty())
        return false;
    if (!canEdit())
        setTablesEnabled(false);
    return listed;
}

bool GpiDlg::loadDevices()
{
    KXCurInfo current;
    if (!readCurrent(m_eventList.get(), CurrentPart::Area, *current.record()))
        return false;
    m_areaId = current.record()->area.id;
    KXDevData devices;
    KXStrInfo all;
    if (!getDocRecords(m_eventList.get(), &DocGuid::Device, all.record(), devices.list()))
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        if (device.area != m_areaId)
            continue;
        unsigned inputs = 0;
        unsigned outputs = 0;
        if (!getGpiPortCounts(wideToString(device.desc), inputs, outputs))
            continue;
        const QString key = guidToString(device.id);
        m_gpiIn[key] = std::make_unique<GpiInPorts>(int(inputs));
        m_gpiOut[key] = std::make_unique<GpiOutPorts>(int(outputs));
    }
    return !m_gpiIn.empty();
}

bool GpiDlg::getGpiPortCounts(const QString& model, unsigned& inputs, unsigned& outputs) const
{
    DevDesc description;
    return description.load(deviceFilePath(model)) && description.getGpiPorts(inputs, outputs);
}

bool GpiDlg::setupFolder(QString& folder) const
{
    KXStrInfo text;
    if (!m_clientServices
        || FAILED(m_clientServices->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), text.record())))
        return false;
    folder = wideToString(text.record()->str);
    return !folder.isEmpty();
}

QString GpiDlg::deviceFolder(const QString& setup, const QString& deviceKey) const
{
    // Only the part below the setup folder is the document's to number: the
    // folder itself is a path of this machine.
    const QString folder = setup + toNumberPath(m_eventList.get(), QStringLiteral("Devs/") + deviceKey);
    makeDirPath(folder);
    return folder;
}

bool GpiDlg::loadGpiFiles()
{
    QString setup;
    if (!setupFolder(setup))
        return false;
    for (const QTreeWidgetItem* item : std::as_const(m_devItems)) {
        const QString key = item->text(1);
        const QString folder = deviceFolder(setup, key);
        GpiInPorts* in = inPorts(key);
        GpiOutPorts* out = outPorts(key);
        if (!in || !out)
            continue;
        // A read fails alike for a missing and a damaged file; only the
        // damaged one must be kept from a write of defaults.
        const QString inPath = folder + QLatin1Char('/') + QLatin1String(kInFileName);
        const QString outPath = folder + QLatin1Char('/') + QLatin1String(kOutFileName);
        if (!GpiInFile(key, m_eventList.get()).read(folder, *in) && QFileInfo::exists(inPath))
            m_unreadable.insert(key);
        if (!GpiOutFile(key, m_eventList.get()).read(folder, *out) && QFileInfo::exists(outPath))
            m_unreadable.insert(key);
    }
    return true;
}

bool GpiDlg::saveGpiFiles()
{
    QString setup;
    if (!setupFolder(setup))
        return true;
    QStringList failed;
    for (const QTreeWidgetItem* item : std::as_const(m_devItems)) {
        const QString key = item->text(1);
        GpiInPorts* in = inPorts(key);
        GpiOutPorts* out = outPorts(key);
        // An untouched device keeps its files as they are, damaged ones too;
        // rights and state are asked again, as they may have changed.
        if (!in || !out || !m_edited.contains(key) || !canEditDevice(key))
            continue;
        const QString folder = deviceFolder(setup, key);
        const bool inWritten = GpiInFile(key, m_eventList.get()).write(*in, folder);
        const bool outWritten = GpiOutFile(key, m_eventList.get()).write(*out, folder);
        if (inWritten && outWritten) {
            m_edited.remove(key);
            m_unreadable.remove(key);
        } else {
            failed << item->text(0);
        }
    }
    if (failed.isEmpty())
        return true;
    reportWriteFailure(failed);
    return false;
}

void GpiDlg::reportWriteFailure(const QStringList& devices)
{
    criticalBoxWithTexts(
        this, tr("The GPI settings of these devices could not be saved:\n%1").arg(devices.join(QLatin1Char('\n'))));
}

bool GpiDlg::apply()
{
    return saveGpiFiles();
}

GpiInPorts* GpiDlg::inPorts(const QString& deviceKey) const
{
    const auto found = m_gpiIn.find(deviceKey);
    return found != m_gpiIn.end() ? found->second.get() : nullptr;
}

GpiOutPorts* GpiDlg::outPorts(const QString& deviceKey) const
{
    const auto found = m_gpiOut.find(deviceKey);
    return found != m_gpiOut.end() ? found->second.get() : nullptr;
}

bool GpiDlg::showDevice()
{
    fillFunctionCombos();
    GpiInPorts* in = inPorts(m_curDevice);
    GpiOutPorts* out = outPorts(m_curDevice);
    if (!in || !out)
        return false;
    tableGpiIn->setRowCount(0);
    tableGpiOut->setRowCount(0);
    tableGpiIn->setRowCount(in->count);
    tableGpiOut->setRowCount(out->count);
    fillInTable(*in);
    fillOutTable(*out);
    // Filling moved the current cell down each table, and a view keeps its
    // current cell in sight, once shown as well: the user starts at the
    // first port, so that is the current one.
    for (QTableWidget* table : {tableGpiIn, tableGpiOut}) {
        if (table->rowCount() > 0)
            table->setCurrentCell(0, ColFunction);
        table->scrollToTop();
    }
    return true;
}

void GpiDlg::fillFunctionCombos()
{
    cmbInFunc->clear();
    cmbOutFunc->clear();
    for (int index = 0; index < kFunctionCount; ++index) {
        cmbInFunc->addItem(inFunctionText(kInComboCodes[index]));
        cmbOutFunc->addItem(outFunctionText(DWORD(index)));
    }
}

void GpiDlg::fillInTable(const GpiInPorts& ports)
{
    if (ports.records.empty()) {
        for (int row = 0; row < ports.count; ++row)
            setCellText(tableGpiIn, row, ColFunction, inFunctionText(0));
        return;
    }
    for (int row = 0; row < ports.count; ++row) {
        const std::unique_ptr<KXGpiInInfo> info = ports.record(row);
        const tagKXGPI_IN& record = *info->record();
        const DWORD function = record.function;
        setCellText(tableGpiIn, row, ColFunction, inFunctionText(function));
        switch (function) {
        case 1:
        case 2:
        case 3:
        case 5:
        case 6: {
            fillAmpCombo(cmbInDev, function <= 3);
            const int index = ampIndexOf(record.ampId);
            cmbInDev->setCurrentIndex(index);
            tableGpiIn->setCurrentCell(row, ColFunction);
            slotCmbInDevSelChange(index);
            slotCmbInTerminalSelChange(int(record.triggerType));
            if (function != 1)
                break;
            if (record.ampId != GUID_NULL) {
                if (ampHasScenes(record.ampId))
                    slotCmbInPrmSelChange(sceneIndex(record.ampId, record.sceneNo));
                else
                    setCellText(tableGpiIn, row, ColParameter, QStringLiteral("---"));
            } else if (m_ampIds.size() == 1) {
                setCellText(tableGpiIn, row, ColParameter, QStringLiteral("---"));
            } else {
                slotCmbInPrmSelChange(int(record.sceneNo));
            }
            break;
        }
        case 4:
            setCellText(tableGpiIn, row, ColDevice, QStringLiteral("---"));
            tableGpiIn->setCurrentCell(row, ColFunction);
            slotCmbInTerminalSelChange(int(record.triggerType));
            break;
        default:
            break;
        }
    }
}

void GpiDlg::fillOutTable(const GpiOutPorts& ports)
{
    for (int row = 0; row < ports.count; ++row) {
        const std::unique_ptr<KXGpiOutInfo> info = ports.record(row);
        const tagKXGPI_OUT& record = *info->record();
        const DWORD function = record.function;
        setCellText(tableGpiOut, row, ColFunction, outFunctionText(function));
        tableGpiOut->setCurrentCell(row, ColFunction);
        switch (function) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5: {
            fillAmpCombo(cmbOutDev, function <= 3);
            const int index = ampIndexOf(record.ampId);
            cmbOutDev->setCurrentIndex(index);
            slotCmbOutDevSelChange(index);
            slotCmbOutTerminalSelChange(int(record.outputType));
            if (function != 1)
                break;
            if (record.ampId != GUID_NULL) {
                if (ampHasScenes(record.ampId))
                    slotCmbOutPrmSelChange(sceneIndex(record.ampId, record.sceneNo));
                else
                    setCellText(tableGpiOut, row, ColParameter, QStringLiteral("---"));
            } else if (m_ampIds.size() == 1) {
                setCellText(tableGpiOut, row, ColParameter, QStringLiteral("---"));
            } else {
                slotCmbOutPrmSelChange(int(record.sceneNo));
            }
            break;
        }
        case 6:
            setCellText(tableGpiOut, row, ColDevice, QStringLiteral("---"));
            slotCmbOutTerminalSelChange(int(record.outputType));
            break;
        default:
            slotCmbOutTerminalSelChange(int(record.outputType));
            break;
        }
    }
}

bool GpiDlg::canEdit() const
{
    return canEditDevice(m_curDevice);
}

bool GpiDlg::canEditDevice(const QString& deviceKey) const
{
    // hasAccessRight grants the right without a logged-on user only while the
    // project uses no access management.
    if (!hasAccessRight(m_eventList, kGpiRight))
        return false;
    DWORD state = 0;
    if (!readDeviceState(m_eventList.get(), deviceKey, state))
        return false;
    return state == 0 || state == 1;
}

void GpiDlg::setTablesEnabled(bool enabled)
{
    tableGpiIn->setEnabled(enabled);
    tableGpiOut->setEnabled(enabled);
}

void GpiDlg::pushButtonOK_clicked()
{
    if (saveGpiFiles())
        accept();
}

void GpiDlg::pushButtonCancel_clicked()
{
    reject();
}

bool GpiDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress)
        hideEditors();
    return FormDialog::eventFilter(watched, event);
}

void GpiDlg::dspGrpComboDevice_activated(int index)
{
    hideEditors();
    m_devItems = dspGrpComboDevice->rowList();
    m_curDevice = dspGrpComboDevice->keyAt(index);
    dspGrpComboDevice->selectAt(index);
    passDeviceToSlider();
    m_loading = true;
    showDevice();
    m_loading = false;
    setTablesEnabled(canEdit());
}

void GpiDlg::passDeviceToSlider()
{
    // The slider asks the document for value texts below this device.
    GUID device = GUID_NULL;
    stringToGuid(m_curDevice, device);
    popupSlider->slider()->pathKey1 = device;
}

QPixmap GpiDlg::picture(const char* relativePath)
{
    if (!relativePath)
        return QPixmap();
    const QString key = QLatin1String(relativePath);
    const auto cached = m_pictures.constFind(key);
    if (cached != m_pictures.cend())
        return cached.value();
    QPixmap pixmap(applicationFolder() + QLatin1Char('/') + key);
    // The program carries its own copy of every terminal picture.
    if (pixmap.isNull())
        pixmap = QPixmap::fromImage(embeddedImage(QFileInfo(key).fileName()));
    m_pictures.insert(key, pixmap);
    return pixmap;
}

void GpiDlg::setCellText(QTableWidget* table, int row, int column, const QString& text)
{
    auto* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    item->setText(text);
}

void GpiDlg::setCellPicture(QTableWidget* table, int row, int column, const char* relativePath)
{
    auto* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    item->setIcon(relativePath ? QIcon(picture(relativePath)) : QIcon());
    // Which picture a cell shows, for whoever reads the row back.
    item->setData(Qt::UserRole, relativePath ? QString::fromLatin1(relativePath) : QString());
}
