// The device information window's buttons: reboot, firmware update, utility,
// event log, close, and the CSV export of the list.
#include "DeviceInformationDlg.h"

#include "FolderFunctions.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "SaveFileDialog.h"
#include "SharedGuids.h"
#include "SortedCheckListItem.h"
#include "UpdateGuard.h"
#include "Windows1252.h"

#include <QDir>
#include <QHeaderView>
#include <QSaveFile>
#include <QTextStream>

#include <cstring>

namespace {

// Direction 0 of the online-direction request takes the listed devices off
// line (mode 1, the plain device).
const char* const takeOfflineKey = "1/0";
constexpr DWORD stateOffline = 1;

const char* const csvExtension = "csv";
const char* const csvLineEnd = "\r\n";

bool writeState(IKXEventList* list, const QString& path)
{
    KXStrInfo key(path);
    KXDwordInfo state;
    state.record()->value = stateOffline;
    return setDocRecord(list, &DocGuid::DeviceStatus, key.record(), state.record());
}

} // namespace

// ---- reboot and the other buttons ----------------------------------------------------------------

bool DeviceInformationDlg::getCheckedDevices(KXDevData& devices)
{
    QList<const tagKXDEV*> chosen;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (!it.key()->isOn())
            continue;
        for (ULONG i = 0; i < m_devices.count(); ++i) {
            const tagKXDEV& record = m_devices.items()[i];
            if (guidToString(record.id) == it.value() && isDeviceConnected(record.id))
                chosen.append(&record);
        }
    }
    if (chosen.isEmpty())
        return false;
    auto* items = static_cast<tagKXDEV*>(CoTaskMemAlloc(sizeof(tagKXDEV) * std::size_t(chosen.size())));
    if (!items)
        return false;
    std::memset(items, 0, sizeof(tagKXDEV) * std::size_t(chosen.size()));
    devices.list()->items = items;
    for (const tagKXDEV* record : std::as_const(chosen)) {
        if (!KXRecordOps<tagKXDEV>::copy(record, &items[devices.list()->count]))
            return false;
        ++devices.list()->count;
    }
    return true;
}

QStringList DeviceInformationDlg::getCheckedDeviceKeys()
{
    QStringList keys;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (it.key()->isOn())
            keys << it.value();
    }
    return keys;
}

void DeviceInformationDlg::pushButtonReboot_clicked()
{
    // The button may still show a right that a change of user took away.
    if (!mayOperate()) {
        updateRights();
        updateButtons();
        return;
    }
    if (questionBox(this, tr("Are you sure you want to reboot the device(s) you have selected?"), MyButton::Yes,
                    MyButton::No)
        != MyButton::Yes)
        return;
    if (!m_trans || !m_eventList)
        return;
    KXDevData connected;
    if (getCheckedDevices(connected)) {
        KXStrInfo key(QString::fromLatin1(takeOfflineKey));
        m_trans->Request(&DocGuid::OnlineDirection, key.record(), int(kxDevRecordSize), connected.list());
    }
    // The state writes notify the document's sinks, this window among them:
    // work from a copy of the keys, not the map.
    for (const QString& key : getCheckedDeviceKeys()) {
        GUID device{};
        if (!stringToGuid(key, device))
            continue;
        KXAmpData amps;
        loadAmps(device, amps);
        for (ULONG i = 0; i < amps.count(); ++i) {
            if (amps.items()[i].no != 0)
                writeState(m_eventList.get(), concatPath(key, guidToString(amps.items()[i].id)));
        }
        if (!writeState(m_eventList.get(), concatPath(key, QString::fromLatin1(kxNullGuidText))))
            continue;
        KXStrInfo deviceKey(key);
        m_trans->Request(&DocGuid::Reboot, deviceKey.record(), 0, nullptr);
    }
}

void DeviceInformationDlg::pushButtonFirmUpdate_clicked()
{
    if (!mayOperate()) {
        updateRights();
        updateButtons();
        return;
    }
    QStringList keys = getCheckedDeviceKeys();
    keys << QString();
    emit openFirmUpdateDialog(0, keys);
}

void DeviceInformationDlg::pushButtonUtility_clicked()
{
    QTreeWidgetItem* selected = listViewDevice->selectedItems().value(0);
    QString device = selected ? deviceOfItem(selected) : QString();
    if (device.isEmpty())
        device = QString::fromLatin1(kxNullGuidText);
    emit openUtilityDialog(concatPath(device, QString::fromLatin1(kxNullGuidText)));
}

void DeviceInformationDlg::pushButtonEventLog_clicked()
{
    emit openEventLogDialog(true);
}

void DeviceInformationDlg::pushButtonClose_clicked()
{
    accept();
}

// ---- the CSV export ------------------------------------------------------------------------------

QString DeviceInformationDlg::csvQuote(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString DeviceInformationDlg::csvFileName(const QString& chosen)
{
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : chosen.mid(dot + 1);
    if (extension == QLatin1String(csvExtension))
        return chosen;
    return chosen + QLatin1Char('.') + QLatin1String(csvExtension);
}

void DeviceInformationDlg::writeCsvRow(QTextStream& stream, QTreeWidgetItem* item)
{
    const QHeaderView* header = listViewDevice->header();
    QStringList fields;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column == Reboot)
            continue;
        // The status cell shows only a picture; its text is kept beside it.
        fields << csvQuote(item->text(column == NetworkStatus ? int(StateText) : column));
    }
    stream << fields.join(QLatin1Char(',')) << csvLineEnd;
}

QString DeviceInformationDlg::writeCsvFile(const QString& path)
{
    QString text;
    QTextStream stream(&text);
    const QHeaderView* header = listViewDevice->header();
    QStringList labels;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column != Reboot)
            labels << listViewDevice->headerItem()->text(column);
    }
    stream << labels.join(QLatin1Char(',')) << csvLineEnd;
    for (int i = 0; i < listViewDevice->topLevelItemCount(); ++i)
        writeCsvRow(stream, listViewDevice->topLevelItem(i));
    stream.flush();

    // Written beside the target and renamed over it only when every byte is
    // on disk, so that a full disk leaves the old file and is reported.
    // Unbuffered: a buffered flush takes a short write (a full disk, a
    // file-size limit) for success. Writing the rest after a short write
    // brings out the system's error.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const QByteArray bytes = encodeWindows1252(text);
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return file.errorString();
        done += written;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

void DeviceInformationDlg::pushButtonSave_clicked()
{
    if (m_savePath.isEmpty()) {
        m_savePath = personalDocumentsFolder();
        if (m_savePath.isEmpty())
            m_savePath = QDir::homePath();
    }
    const QString chosen = getSaveFileName(m_savePath, QStringLiteral("Device Information File (*.csv)"),
                                           QString::fromLatin1(csvExtension), this, QString(), nullptr);
    if (chosen.isEmpty())
        return;
    const QString path = csvFileName(chosen);
    const QString error = writeCsvFile(path);
    if (!error.isEmpty()) {
        warningBoxWithTexts(this, error);
        return;
    }
    m_savePath = path;
}
