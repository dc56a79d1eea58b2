/*
 * Lets the user lay out devices in a grid and turns the result into a panel record plus a window
 * request. setup reads the document into m_records, one record per list row, and builds each
 * template once for its picture and object costs, stored under the key "type/model". Afterwards
 * the list and the grid fetch records and pictures through directly connected signals, and each
 * change in the grid leads back to updateDevList, which works out the rows and the Create button
 * afresh. Create checks the name and the free resources, inserts the record and then sends the
 * request.
 */
#include "KXPanelCreatorDlg.h"

#include "AppGuids.h"
#include "AppPreference.h"
#include "DocQueries.h"
#include "FolderFunctions.h"
#include "GuiResources.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "RecordRoutines.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUiLoader>

#include <algorithm>
#include <cstring>

namespace {

// Both the start of the suggested name and the mark by which setup recognises numbered names, so
// the two uses have to agree.
const QString kSystemViewPrefix = QStringLiteral("System View ");

// Room the window system needs beyond the templates' own objects.
constexpr DWORD gdiReserve = 2500;
constexpr DWORD userReserve = 1000;

QString templatesFolder()
{
    return applicationFolder() + QStringLiteral("/UI/AmpSimple");
}

// The amplifier control device: its amplifier rows are placed, not itself.
bool isAmpController(const QString& model)
{
    return model == QLatin1String("WOP3");
}

} // namespace

KXPanelCreatorDlg::KXPanelCreatorDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    // Comes first because the widgets sorted and connected below belong to the form.
    setUpForm(QSize(530, 430));
    listViewDevice->sortByColumn(1, Qt::AscendingOrder);
    listViewDevice->header()->setSortIndicatorShown(true);
    listViewDevice->setSortingEnabled(true);
    connect(lineEditName, &QLineEdit::textChanged, this, &KXPanelCreatorDlg::changePanelName);
    connect(spinBoxColumns, qOverload<int>(&QSpinBox::valueChanged), panelGrid, &KXPanelGrid::setColumn);
    connect(spinBoxRows, qOverload<int>(&QSpinBox::valueChanged), panelGrid, &KXPanelGrid::setRow);
    connect(comboBoxType, qOverload<int>(&QComboBox::activated), this, &KXPanelCreatorDlg::changeType);
    connect(pushButtonCreate, &QPushButton::clicked, this, &KXPanelCreatorDlg::clickOKButton);
    connect(pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // getDev and getImage hand their answer back through a reference parameter, so the slot must
    // have run by the time the emit returns; the direct connection guarantees that.
    connect(listViewDevice, &KXDevListView::getDev, this, &KXPanelCreatorDlg::getDev, Qt::DirectConnection);
    connect(panelGrid, &KXPanelGrid::requestUpdateDevList, this, &KXPanelCreatorDlg::updateDevList);
    connect(panelGrid, &KXPanelGrid::getImage, this, &KXPanelCreatorDlg::getImage, Qt::DirectConnection);
    m_gdiQuota = guiHandleQuota("GDIProcessHandleQuota", 10000);
    m_userQuota = guiHandleQuota("USERProcessHandleQuota", 10000);
    // Stays off until checkOKButton finds both a name and a placed device.
    pushButtonCreate->setEnabled(false);
}

KXPanelCreatorDlg::~KXPanelCreatorDlg()
{
    // The loader has no parent and is deleted here; it is null when no template was ever opened.
    delete m_loader;
    m_clientServices.reset();
    m_eventList.reset();
}

bool KXPanelCreatorDlg::setDocument(IUnknown* document, const QString&)
{
    return setup(document);
}

// The order matters: fillDevices needs the ID format and the area, and loadViewTypes builds
// templates for the models fillDevices recorded. A false return can leave the dialog partly
// filled.
bool KXPanelCreatorDlg::setup(IUnknown* host)
{
    if (!host)
        return false;
    KXComPtr<IUnknown> held(host);
    m_eventList = held.query<IKXEventList>();
    if (!m_eventList)
        return false;
    m_clientServices = held.query<IKXClientServices>();
    if (!m_clientServices)
        return false;
    KXInfoOf<tagKXPREFERENCE> preference;
    if (!readAppPreference(m_clientServices.get(), DocGuid::HexIdPreference, preference))
        return false;
    m_hexIds = preference.record()->value.value.u32 != 0;
    KXCurInfo current;
    if (!readCurrent(m_eventList.get(), CurrentPart::Area, *current.record()))
        return false;
    m_area = current.record()->area.id;
    // Made once per setup, so the inserted record, the request and its path name the same panel,
    // also when Create is tried again after a failed insert.
    CoCreateGuid(&m_panelId);
    fillDevices();
    loadViewTypes();

    m_panelNames.clear();
    KXCCPanelData panels;
    KXStrInfo areaPath(guidToString(m_area));
    if (FAILED(m_eventList->GetList(&DocGuid::CCPanel, areaPath.record(), panels.list())))
        return false;
    QSet<int> taken;
    // toInt alone would also accept a sign or surrounding blanks; the pattern admits digits only.
    // A number too large for int fails toInt and is ignored.
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    for (ULONG k = 0; k < panels.count(); ++k) {
        const QString name = wideToString(panels.items()[k].label);
        m_panelNames << name;
        if (!name.startsWith(kSystemViewPrefix))
            continue;
        const QString rest = name.mid(kSystemViewPrefix.size());
        bool ok = false;
        const int value = rest.toInt(&ok);
        if (number.match(rest).hasMatch() && ok)
            taken.insert(value);
    }
    // Takes the lowest free number: with "System View 1" and "System View 3" present, the
    // suggestion is "System View 2".
    int free = 1;
    while (taken.contains(free))
        ++free;
    lineEditName->setText(kSystemViewPrefix + QString::number(free));
    // Must follow loadViewTypes, since rows are enabled according to the pictures it stored.
    updateDevList();
    return true;
}

// When the device list cannot be read the list stays empty and setup goes on. A device whose
// amplifiers cannot be read keeps its own row.
void KXPanelCreatorDlg::fillDevices()
{
    KXDevData devices;
    KXStrInfo noPath{QString()};
    if (FAILED(m_eventList->GetList(&DocGuid::Device, noPath.record(), devices.list())))
        return;
    const auto idText = [this](unsigned value) { return m_hexIds ? toHexText(value) : QString::number(value); };
    for (ULONG d = 0; d < devices.count(); ++d) {
        const tagKXDEV& device = devices.items()[d];
        // The device list is requested with an empty path, so the restriction to the current area
        // happens here.
        if (device.area != m_area)
            continue;
        const QString deviceId = idText(device.no);
        const QString name = wideToString(device.label);
        const QString model = wideToString(device.desc);
        auto* item = new KXDevListViewItem(listViewDevice, name, deviceId);
        if (isAmpController(model)) {
            item->setDragEnabled(false);
            item->setSelectable(false);
        }
        // The all-zero amplifier identifier marks the record as the device itself; amplifier rows
        // carry both identifiers.
        m_records.insert(item, PANEL_DEV{device.id, GUID{}, LONG(device.no), model, name});

        KXAmpData amps;
        KXStrInfo devicePath(guidToString(device.id));
        if (FAILED(m_eventList->GetList(&DocGuid::Amplifier, devicePath.record(), amps.list())))
            continue;
        for (ULONG a = 0; a < amps.count(); ++a) {
            const tagKXAMP& amp = amps.items()[a];
            // An amplifier without an identifier could not be told from its device's own record.
            if (amp.id == GUID{})
                continue;
            // The number shown is one less than the stored one: in decimal, amplifier 1 labelled
            // "Left" reads "0:Left".
            const QString text = idText(unsigned(amp.no) - 1) + QLatin1Char(':') + wideToString(amp.label);
            auto* child = new KXDevListViewItem(item, text, deviceId);
            // The model here is the amplifier's own, so its template and picture are chosen by
            // amplifier, while the number stays the device's.
            m_records.insert(child, PANEL_DEV{device.id, amp.id, LONG(device.no), wideToString(amp.desc), text});
        }
    }
}

QWidget* KXPanelCreatorDlg::buildTemplate(const QString& file)
{
    QFile form(file);
    if (!form.open(QIODevice::ReadOnly))
        return nullptr;
    if (!m_loader) {
        m_loader = new QUiLoader;
        // The templates name the program's widget plug-ins, which the build
        // and the installation keep in "designer" beside the binaries.
        m_loader->addPluginPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../designer"));
    }
    // Built without a parent, so the caller owns the widget and has to delete it.
    return m_loader->load(&form, nullptr);
}

void KXPanelCreatorDlg::loadViewTypes()
{
    const QDir folder(templatesFolder());
    if (!folder.exists())
        return;
    QStringList types;
    for (const QString& entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        // A folder counts as a view type only if it directly holds at least one form file.
        if (!QDir(folder.filePath(entry)).entryList({QStringLiteral("*.ui")}, QDir::Files).isEmpty())
            types << entry;
    }
    comboBoxType->addItems(types);
    for (const PANEL_DEV& record : std::as_const(m_records)) {
        for (const QString& type : std::as_const(types)) {
            const QString key = QStringLiteral("%1/%2").arg(type, record.model);
            // Devices of the same model share one build. The cost map is checked too because it
            // also gets an entry when building fails, which keeps a missing template from being
            // tried again for every device.
            if (m_pictures.contains(key) || m_gdiCosts.contains(key))
                continue;
            const DWORD gdiBefore = guiResourceCount(GR_GDIOBJECTS);
            const DWORD userBefore = guiResourceCount(GR_USEROBJECTS);
            // Only a plain model name becomes a file name: a model is
            // project data.
            QWidget* widget = isPlainFileName(type) && isPlainFileName(record.model)
                                  ? buildTemplate(folder.filePath(key) + QStringLiteral(".ui"))
                                  : nullptr;
            // Measured while the widget is alive and before grab can take objects of its own: 1200
            // objects before and 1230 after give a cost of 30.
            m_gdiCosts.insert(key, LONG(guiResourceCount(GR_GDIOBJECTS) - gdiBefore));
            m_userCosts.insert(key, LONG(guiResourceCount(GR_USEROBJECTS) - userBefore));
            if (widget) {
                // Without a widget no picture is stored, and that absence is what makes
                // updateDevList disable the model for this type.
                m_pictures.insert(key, widget->grab().toImage());
                delete widget;
            }
        }
    }
}

QString KXPanelCreatorDlg::templateKey(const QString& model) const
{
    // The two-argument arg fills both places at once, so a "%1" inside a type or model name is
    // left as it is. The form must match the keys built in loadViewTypes and hasPicture.
    return QStringLiteral("%1/%2").arg(comboBoxType->currentText(), model);
}

bool KXPanelCreatorDlg::hasPicture(const QString& viewType, const QString& model) const
{
    return m_pictures.contains(QStringLiteral("%1/%2").arg(viewType, model));
}

const PANEL_DEV* KXPanelCreatorDlg::recordOf(const QTreeWidgetItem* item) const
{
    // The cast serves the lookup only and the item is not read, so a null or unknown item simply
    // gives null. The result points into m_records.
    const auto it = m_records.constFind(static_cast<const KXDevListViewItem*>(item));
    return it == m_records.constEnd() ? nullptr : &it.value();
}

// Recomputes every row from the grid's present cells, so a device taken out of the grid becomes
// available again without extra bookkeeping.
void KXPanelCreatorDlg::updateDevList()
{
    const QMap<QString, PANEL_DEV> placed = panelGrid->cells();
    for (auto it = m_records.constBegin(); it != m_records.constEnd(); ++it) {
        // The keys are const for lookups only; the rows themselves were created non-const in
        // fillDevices.
        auto* item = const_cast<KXDevListViewItem*>(it.key());
        bool enabled = true;
        if (std::find(placed.cbegin(), placed.cend(), it.value()) != placed.cend()) {
            enabled = false;
            // An amplifier controller needs no picture, as its own row cannot be dragged; it stays
            // enabled so that it does not look unavailable above its amplifier rows.
            if (item->isSelected())
                listViewDevice->clearFocus();
        } else if (!isAmpController(it.value().model) && !m_pictures.contains(templateKey(it.value().model))) {
            enabled = false;
        }
        item->setRowEnabled(enabled);
    }
    checkOKButton();
}

void KXPanelCreatorDlg::checkOKButton()
{
    // A name already in use does not disable the button; that is checked on the click.
    pushButtonCreate->setEnabled(!lineEditName->text().isEmpty() && panelGrid->hasDevice());
}

void KXPanelCreatorDlg::changePanelName(const QString&)
{
    checkOKButton();
}

void KXPanelCreatorDlg::getImage(const QString& model, QImage& picture)
{
    // A model without a template in the current type yields a null image.
    picture = m_pictures.value(templateKey(model));
}

void KXPanelCreatorDlg::getDev(const QTreeWidgetItem* item, PANEL_DEV& record)
{
    // A row without a record leaves the caller's record unchanged.
    if (const PANEL_DEV* found = recordOf(item))
        record = *found;
}

void KXPanelCreatorDlg::changeType(int)
{
    // The combo box already shows the new type when activated arrives, so templateKey picks up the
    // new pictures and the index is not needed.
    panelGrid->updateBox();
    updateDevList();
}

// Adds the cost of each occupied cell to the process's present counts, so a model placed twice
// counts twice. With 1200 GDI objects in use and four cells costing 50 each, 1200 + 200 + 2500 =
// 3900 is compared with the quota. Both kinds of object have to fit.
bool KXPanelCreatorDlg::resourcesSuffice() const
{
    quint64 gdi = guiResourceCount(GR_GDIOBJECTS);
    quint64 user = guiResourceCount(GR_USEROBJECTS);
    for (int r = 0; r < spinBoxRows->value(); ++r) {
        for (int c = 0; c < spinBoxColumns->value(); ++c) {
            const KXDevBox* box = panelGrid->cell(c, r);
            if (!box || !box->device())
                continue;
            const QString key = templateKey(box->device()->model);
            gdi += m_gdiCosts.value(key, 0);
            user += m_userCosts.value(key, 0);
        }
    }
    return gdi + gdiReserve <= m_gdiQuota && user + userReserve <= m_userQuota;
}

QString KXPanelCreatorDlg::systemViewDescription() const
{
    const int rows = spinBoxRows->value();
    const int columns = spinBoxColumns->value();
    QStringList parts{guidToString(m_area),
                      guidToString(m_panelId),
                      QString::number((checkBoxStandby->isChecked() ? 2 : 0) + (checkBoxMute->isChecked() ? 1 : 0)),
                      comboBoxType->currentText(),
                      QString::number(columns),
                      QString::number(rows)};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const KXDevBox* box = panelGrid->cell(c, r);
            const PANEL_DEV* device = box ? box->device() : nullptr;
            // Empty cells also add two all-zero identifiers, which keeps positions fixed: cell (c,
            // r) starts at part 6 + 2 * (r * columns + c). With 3 columns, cell (1, 2) starts at
            // part 20, counted from 0.
            parts << guidToString(device ? device->device : GUID{}) << guidToString(device ? device->amp : GUID{});
        }
    }
    // Upper case applies to the whole path, the view type's name included.
    return parts.join(QLatin1Char('/')).toUpper();
}

bool KXPanelCreatorDlg::insertPanel()
{
    KXCCPanelInfo panel;
    panel.record()->id = m_panelId;
    panel.setName(lineEditName->text());
    KXStrInfo path(appendPath(guidToString(m_area), guidToString(m_panelId)).toUpper());
    return insertDocRecord(m_eventList.get(), &DocGuid::CCPanel, path.record(), panel.record(), nullptr);
}

void KXPanelCreatorDlg::sendPanelRequest()
{
    tagKXOPENWND request{};
    request.kind = DocGuid::CCPanel;
    request.flags = 1;
    // The request carries its own copy of the label, freed after the call.
    KXCCPanelInfo panel;
    panel.record()->id = m_panelId;
    panel.setName(lineEditName->text());
    // Copies the record's bytes, not the text its label refers to, so panel has to stay alive
    // until Notify returns.
    std::memcpy(request.item.bytes, panel.record(), sizeof(tagKXCCPANEL));
    KXStrInfo path(systemViewDescription());
    m_clientServices->Notify(&DocGuid::WindowRequest, path.record(), int(kxOpenWndRecordSize), &request);
}

void KXPanelCreatorDlg::clickOKButton()
{
    // Compares exactly, including case, with the names read during setup.
    if (m_panelNames.contains(lineEditName->text())) {
        showWarning(tr("Name already exists.\nPlease type a new name."));
        return;
    }
    if (resourcesSuffice()) {
        // The record goes in before the request that refers to it, and a failed insert sends no
        // request.
        if (!insertPanel()) {
            // Closing would lose the layout without a word: the user may try
            // again once the project takes the panel.
            showWarning(tr("The System View could not be added to the project."));
            return;
        }
        sendPanelRequest();
        accept();
        return;
    }
    const QString closeAll = tr("Close All Editor Windows");
    // The button's own text is quoted in the advice.
    const QString text = tr("Failed creating System View: too many windows open.") + QLatin1Char('\n')
                         + tr("Please try again after clicking") + QStringLiteral(" \"%1\"").arg(closeAll);
    // Index 0 is the button that closes the editors. In either case the dialog stays open with its
    // layout, and the user clicks Create again to repeat the check.
    if (showWarning(text, closeAll, tr("Cancel")) == 0) {
        KXStrInfo noPath{QString()};
        m_clientServices->Notify(&DocGuid::CloseEditors, noPath.record(), 0, nullptr);
    }
}

int KXPanelCreatorDlg::showWarning(const QString& text, const QString& button0, const QString& button1)
{
    return warningBoxWithTexts(this, text, button0, button1);
}
