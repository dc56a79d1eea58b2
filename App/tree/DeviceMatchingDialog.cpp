#include "DeviceMatchingDialog.h"

#include "AppGuids.h"
#include "AppPreference.h"
#include "DocQueries.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "SortedListViewItem.h"
#include "TreeIconManager.h"
#include "UpdateGuard.h"

#include <QHeaderView>

namespace {

const QSize deviceMatchingDialogFormSize(325, 360);
constexpr int idColumn = 1;
constexpr DWORD matchRight = 0x1;

QString statePathOf(const GUID& device)
{
    return appendPath(guidToString(device), QLatin1String(kxNullGuidText));
}

} // namespace

CDeviceMatchingDialog::CDeviceMatchingDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(deviceMatchingDialogFormSize);
    modelPicture = QPixmap(68, 16);
    modelPicture.fill(Qt::transparent);
    init();
}

CDeviceMatchingDialog::~CDeviceMatchingDialog()
{
    clearCandidateMap();
}

void CDeviceMatchingDialog::init()
{
    txtDevName->clear();
    txtDevID->clear();
    txtDevAreaName->clear();
    textLabelMode->setPixmap(modelPicture);
    devListView->clear();
    devListView->header()->setSortIndicatorShown(true);
    devListView->setSortingEnabled(true);
    devListView->sortByColumn(idColumn, Qt::AscendingOrder);
    textLabel3_2->hide();
    txtDevAreaName->hide();
}

void CDeviceMatchingDialog::clearCandidateMap()
{
    qDeleteAll(candidates);
    candidates.clear();
}

bool CDeviceMatchingDialog::setup(IUnknown* document, const QString& deviceGuid, CTreeIconManager* iconCache)
{
    host.reset();
    eventList.reset();
    clientServices.reset();
    if (!document)
        return false;
    document->AddRef();
    host = KXComPtr<IUnknown>::adopt(document);
    if (FAILED(document->QueryInterface(kxIidOf<IKXEventList>(), eventList.putVoid()))
        || FAILED(document->QueryInterface(kxIidOf<IKXClientServices>(), clientServices.putVoid())))
        return false;
    KXPrefInfo preference;
    if (!readAppPreference(clientServices.get(), DocGuid::HexIdPreference, preference))
        return false;
    hexIds = preference.record()->value.value.u32 != 0;
    icons = iconCache;
    return loadSource(deviceGuid);
}

bool CDeviceMatchingDialog::loadSource(const QString& deviceGuid)
{
    KXCurInfo current;
    bool result = readCurrent(eventList.get(), CurrentPart::User, *current.record());
    if (result) {
        user.assign(current.record()->user);
        result = showSourceDevice(deviceGuid) && fillCandidates();
    }
    if (!result) {
        devListView->setEnabled(false);
        pushButtonOnOK->setEnabled(false);
    }
    return result;
}

bool CDeviceMatchingDialog::areaPermitted(const GUID& area)
{
    // The null GUID is nobody logged on as well as the built-in
    // administrator: every area is open only without access management.
    if (user.record()->id == GUID_NULL)
        return !usesAccessManagement(eventList.get());
    DWORD rights = 0;
    return getUserRights(eventList, user.record()->id, area, rights) && (rights & matchRight) != 0;
}

QString CDeviceMatchingDialog::numberText(WORD number) const
{
    return hexIds ? toHexText(number) : QString::number(number);
}

bool CDeviceMatchingDialog::showSourceDevice(const QString& deviceGuid)
{
    GUID id{};
    if (!stringToGuid(deviceGuid, id) || id == GUID_NULL)
        return false;
    KXStrInfo path(deviceGuid);
    KXDevInfo record;
    if (!getDocRecord(eventList.get(), &DocGuid::Device, path.record(), record.record()))
        return false;
    source.assign(*record.record());
    // A source without an area could be matched by anyone: allow it only
    // where nobody logs on with a role.
    bool permitted = !usesAccessManagement(eventList.get());
    tagKXDEV& dev = *source.record();
    if (dev.area != GUID_NULL) {
        KXStrInfo areaPath(guidToString(dev.area));
        KXAreaInfo area;
        if (getDocRecord(eventList.get(), &DocGuid::Area, areaPath.record(), area.record())) {
            permitted = areaPermitted(dev.area);
            txtDevAreaName->setText(wideToString(area.record()->name));
        } else {
            dev.area = GUID_NULL;
            txtDevAreaName->clear();
        }
    }
    const QPixmap image = stateIcon(statePathOf(dev.id), wideToString(dev.desc));
    if (!image.isNull())
        textLabelMode->setPixmap(image);
    txtDevName->setText(wideToString(dev.label));
    txtDevID->setText(numberText(dev.no));
    return permitted;
}

QPixmap CDeviceMatchingDialog::stateIcon(const QString& statePath, const QString& model)
{
    DWORD state = 0;
    if (!readDeviceState(statePath, state) || !icons)
        return QPixmap();
    return icons->ampPixmap(model, int(state), true);
}

bool CDeviceMatchingDialog::readDeviceState(const QString& statePath, DWORD& state)
{
    KXStrInfo path(statePath);
    KXRecordArea record{};
    if (!getDocRecord(eventList.get(), &DocGuid::DeviceStatus, path.record(), record.bytes))
        return false;
    std::memcpy(&state, record.bytes, sizeof state);
    return true;
}

bool CDeviceMatchingDialog::readDeviceStateInUpdate(const QString& statePath, DWORD& state)
{
    KXStrInfo path(statePath);
    KXRecordArea record{};
    if (!eventList || FAILED(eventList->Get(&DocGuid::DeviceStatus, path.record(), record.bytes)))
        return false;
    std::memcpy(&state, record.bytes, sizeof state);
    return true;
}

bool CDeviceMatchingDialog::isFreeForMatching(const QString& statePath)
{
    DWORD state = 0;
    return readDeviceState(statePath, state) && state != 2 && state != 3;
}

bool CDeviceMatchingDialog::isConnected(const QString& statePath)
{
    DWORD state = 0;
    return readDeviceState(statePath, state) && state >= 1 && state <= 3;
}

bool CDeviceMatchingDialog::isConnectedInUpdate(const QString& statePath)
{
    DWORD state = 0;
    return readDeviceStateInUpdate(statePath, state) && state >= 1 && state <= 3;
}

bool CDeviceMatchingDialog::fillCandidates()
{
    QMap<QString, QTreeWidgetItem*> areaRows;
    KXStrInfo all{QString()};
    KXAreaData areas;
    if (getDocRecords(eventList.get(), &DocGuid::Area, all.record(), areas.list())) {
        for (ULONG i = 0; i < areas.count(); ++i) {
            const tagKXAREA& area = areas.items()[i];
            if (!areaPermitted(area.id))
                continue;
            auto* row = new SortedListViewItem(devListView, wideToString(area.name));
            row->setExpanded(true);
            // Not selectable rather than disabled: a disabled row would
            // disable its device rows with it.
            row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
            areaRows.insert(guidToString(area.id), row);
        }
    }
    if (areaRows.isEmpty())
        return true;
    KXDevData devices;
    if (!getDocRecords(eventList.get(), &DocGuid::Device, all.record(), devices.list()))
        return false;
    const tagKXDEV& src = *source.record();
    const QString sourceModel = wideToString(src.desc);
    const bool sourceInArea = src.area != GUID_NULL;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& dev = devices.items()[i];
        QTreeWidgetItem* areaRow = areaRows.value(guidToString(dev.area));
        if (dev.id == src.id || wideToString(dev.desc) != sourceModel || !areaRow)
            continue;
        const QString statePath = statePathOf(dev.id);
        if (sourceInArea ? !isFreeForMatching(statePath) : isConnected(statePath))
            continue;
        auto* row = new SortedListViewItem(areaRow, wideToString(dev.label), numberText(dev.no));
        row->setIcon(0, QIcon(stateIcon(statePath, wideToString(dev.desc))));
        candidates.insert(row, new KXDevInfo(dev));
    }
    return true;
}

bool CDeviceMatchingDialog::matchSelected()
{
    matched = QString();
    QTreeWidgetItem* row = devListView->currentItem();
    if (row && !row->isSelected())
        row = nullptr;
    KXDevInfo* selected = row ? candidates.value(row) : nullptr;
    if (!selected) {
        warningBoxWithTexts(this, tr("Please select a device to match."));
        return false;
    }
    if (questionBox(this, tr("Are you sure you want to start Device Matching process?"), MyButton::Ok, MyButton::Cancel)
        != MyButton::Ok)
        return false;
    if (!applyMatch(*selected->record())) {
        warningBoxWithTexts(this, tr("Matching error."));
        return false;
    }
    matched = guidToString(selected->record()->id);
    return true;
}

void CDeviceMatchingDialog::pushButtonOnOK_clicked()
{
    if (!matchSelected())
        return;
    infoBoxWithTexts(this, tr("Device Matching complete."));
    accept();
}

void CDeviceMatchingDialog::pushButtonOnCancel_clicked()
{
    reject();
}

bool CDeviceMatchingDialog::applyMatch(const tagKXDEV& selected)
{
    if (!eventList)
        return false;
    UpdateGuard update(eventList.get(), UpdateMode::Write);
    if (!update.isOpen())
        return false;
    if (source.record()->area != GUID_NULL)
        return swapMac(selected);
    return takeOverMac(selected) && removeSource();
}

bool CDeviceMatchingDialog::writeDevice(const tagKXDEV& record)
{
    KXStrInfo path(guidToString(record.id));
    return SUCCEEDED(eventList->Set(&DocGuid::Device, path.record(), &record));
}

bool CDeviceMatchingDialog::swapMac(const tagKXDEV& selected)
{
    const QString sourceMac = wideToString(source.record()->mac);
    const QString selectedMac = wideToString(selected.mac);
    KXDevInfo first(*source.record());
    first.setMac(selectedMac);
    KXDevInfo second(selected);
    second.setMac(sourceMac);
    if (!writeDevice(*first.record()))
        return false;
    if (writeDevice(*second.record()))
        return true;
    // Leave no two devices with the same MAC text: the source gets its own
    // back (the area and label written are the ones it had).
    writeDevice(*source.record());
    return false;
}

bool CDeviceMatchingDialog::takeOverMac(const tagKXDEV& selected)
{
    KXDevInfo copy(selected);
    copy.setMac(wideToString(source.record()->mac));
    return writeDevice(*copy.record());
}

bool CDeviceMatchingDialog::removeSource()
{
    KXStrInfo path(guidToString(source.record()->id));
    return SUCCEEDED(eventList->Remove(&DocGuid::Device, path.record(), source.record()));
}
