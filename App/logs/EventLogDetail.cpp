/*
 * Fills itself once through setupDetail and afterwards only switches rows on and off. The set-up
 * obtains the document's interfaces, reads how IDs are displayed, fills the device fields and then
 * loads the logs. Logs of the chosen ID become rows at once, while those of the other IDs wait in
 * m_otherLogs until the button is toggled on. The hidden Marker column tells the two kinds apart
 * when the button is toggled off again.
 */
#include "EventLogDetail.h"

#include "AppDocAccess.h"
#include "AppPreference.h"
#include "DevDesc.h"
#include "EventLogDlg.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "SortedListViewItem.h"
#include "UpdateGuard.h"

#include <QHeaderView>

#include <cstring>
#include <iterator>

namespace {

// Indexed by the network status, so the order is fixed; statusPicturePath takes its upper bound
// from the length of this table.
const char* const statusSuffixes[] = {"_dis.png", "_on.png", "_moni.png", "_syn.png"};

} // namespace

EventLogDetail::EventLogDetail(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(585, 438));
    connect(pushButton2, &QPushButton::toggled, this, &EventLogDetail::pushButton2_toggled);

    textLabelDeviceArea->clear();
    textLabelDeviceLabel->clear();
    textLabelMode->clear();
    txtDevIPAddr->clear();
    listViewLog->clear();
    listViewLog->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    listViewLog->setColumnHidden(Marker, true);
    listViewLog->setAllColumnsShowFocus(true);
    listViewLog->header()->setSortIndicatorShown(true);
    listViewLog->setSortingEnabled(true);
    listViewLog->sortByColumn(LogId, Qt::AscendingOrder);
    // Moves the log ID from the first visual place to the fifth, after the received time. Logical
    // column numbers do not change, so the Column values still address the right cells.
    listViewLog->header()->moveSection(listViewLog->header()->visualIndex(LogId), Received);
    textLabel1_2->hide();
    textLabelDeviceArea->hide();
}

EventLogDetail::~EventLogDetail()
{
    // The interfaces obtained from the document are released before the document itself.
    m_otherLogs.clear();
    m_services.reset();
    m_eventList.reset();
    m_document.reset();
}

bool EventLogDetail::setupDetail(IUnknown* document, const QString& key, DWORD logID, const CFromDeviceInfo* entry,
                                 const QMap<QString, QString>& areaNames, const QPixmap* severityPictures,
                                 const QPixmap& resolvedPicture)
{
    if (!document || !entry || !severityPictures)
        return false;
    if (document != m_document.get())
        m_document = KXComPtr<IUnknown>(document);
    // Read only while the set-up runs; a later toggle works from m_otherLogs and the copied icons.
    m_entry = entry;
    m_areaNames = areaNames;
    for (int i = 0; i < 4; ++i)
        m_icons[i] = QIcon(severityPictures[i]);
    m_resolved = QIcon(resolvedPicture);
    m_eventList = m_document.query<IKXEventList>();
    m_services = m_document.query<IKXClientServices>();
    if (!m_eventList || !m_services)
        return false;
    KXPrefInfo preference;
    if (!readAppPreference(m_services.get(), DocGuid::HexIdPreference, preference))
        return false;
    // Must be known before fillDevice, which formats the device ID by it.
    m_hex = preference.record()->value.value.u32 != 0;
    fillDevice(key);
    const bool loaded = loadLogs(logID);
    // With log ID 0, the logs of all other ID groups are in m_otherLogs by now. Checking the
    // button emits toggled, which adds them as rows, so this has to follow loadLogs; disabling it
    // keeps them shown.
    if (logID == 0) {
        pushButton2->setChecked(true);
        pushButton2->setEnabled(false);
    }
    return loaded;
}

void EventLogDetail::fillDevice(const QString& key)
{
    // By position: 0 is the area's key, 1 the label, 2 names the description file and 3 is the ID
    // in decimal. QStringList::value gives an empty text for a missing position.
    const QStringList strings = m_entry->displayStrings();
    textLabelDeviceArea->setText(m_areaNames.value(strings.value(0)));
    const QString id = m_hex ? toHexText(strings.value(3).toUInt()) : strings.value(3);
    textLabelDeviceLabel->setText(id + QLatin1Char(':') + strings.value(1));
    showStatus(key);
    showAddress(pathPart(key, 0));
}

QString EventLogDetail::statusPicturePath(const QString& series, LONG status)
{
    // The series comes from a description file the user may have edited: it
    // names a picture only as one plain file-name component.
    if (status < 0 || status >= LONG(std::size(statusSuffixes)) || !isPlainFileName(series))
        return {};
    // Series "ABC" with status 1 gives "image/abc_on.png" below the application folder. One arg
    // call with three texts fills all places at once, so a percent sign in the folder is not taken
    // for a place marker.
    return QStringLiteral("%1/%2/%3")
        .arg(applicationFolder(), QStringLiteral("image"), series.toLower() + QLatin1String(statusSuffixes[status]));
}

void EventLogDetail::showStatus(const QString& key)
{
    KXRecordArea record{};
    KXStrInfo path(key);
    // A failure here or below leaves the picture label as it was and does not fail the set-up.
    if (!getDocRecord(m_eventList.get(), &DocGuid::DeviceStatus, path.record(), record.bytes))
        return;
    LONG status = 0;
    std::memcpy(&status, record.bytes, sizeof status);
    DevDesc description;
    QString deviceKey;
    if (!description.load(deviceFilePath(m_entry->displayStrings().value(2))) || !description.deviceKey(deviceKey))
        return;
    m_statusPicture = statusPicturePath(pathPart(deviceKey, 5), status);
    if (!m_statusPicture.isEmpty())
        textLabelMode->setPixmap(QPixmap(m_statusPicture));
}

QString EventLogDetail::addressText(DWORD address)
{
    return QString::asprintf("%03d.%03d.%03d.%03d", int(address >> 24 & 0xFF), int(address >> 16 & 0xFF),
                             int(address >> 8 & 0xFF), int(address & 0xFF));
}

void EventLogDetail::showAddress(const QString& deviceId)
{
    KXComPtr<IKXTrans> translator;
    if (documentTranslator(m_services.get(), translator) < 0 || !translator)
        return;
    KXIpInfo address;
    KXStrInfo path(deviceId);
    if (FAILED(translator->Configure(&DocGuid::DeviceAddress, path.record(), int(sizeof(DWORD)), address.record())))
        return;
    txtDevIPAddr->setText(addressText(address.record()->ip));
}

bool EventLogDetail::loadLogs(DWORD logID)
{
    for (const QString& id : m_entry->logIds(0xFFFFFFFF)) {
        const DWORD group = id.toUInt();
        if (group == logID) {
            // Rows of the chosen ID carry it as their marker, which is never empty, so toggling
            // the button off leaves them in place.
            QList<tagLOGITEMS> selected;
            if (!m_entry->copyLogs(group, selected))
                return false;
            addRows(selected, QString::number(logID));
        } else if (!m_entry->copyLogs(group, m_otherLogs)) {
            return false;
        }
    }
    return true;
}

void EventLogDetail::addRows(const QList<tagLOGITEMS>& logs, const QString& marker)
{
    for (const tagLOGITEMS& log : logs) {
        auto* row = new SortedListViewItem(listViewLog);
        // Log number 12 with sub-number 3 reads "12(3)".
        row->setText(LogId, QStringLiteral("%1(%2)").arg(log.logNo).arg(log.subNo));
        row->setText(AlertText, log.alertText);
        // A resolved log shows the resolved picture whatever its severity; an occurred one without
        // a known severity bit gets no icon.
        if (!log.occurred) {
            row->setIcon(AlertText, m_resolved);
        } else if (const int index = EventLogDlg::severityIndex(log.severity); index >= 0) {
            row->setIcon(AlertText, m_icons[index]);
        }
        row->setText(Status, log.occurred ? QStringLiteral("Occurred") : QStringLiteral("Resolved"));
        row->setText(DeviceTime, EventLogDlg::timeText(log.deviceDate, log.deviceTime));
        row->setText(Received, EventLogDlg::timeText(log.receivedDate, log.receivedTime));
        row->setText(Marker, marker);
    }
}

void EventLogDetail::pushButton2_toggled(bool on)
{
    if (on) {
        addRows(m_otherLogs, QString());
        return;
    }
    // Runs backwards because taking a row shifts the indexes of those after it. takeTopLevelItem
    // hands the row over to the caller, hence the delete.
    for (int i = listViewLog->topLevelItemCount() - 1; i >= 0; --i) {
        if (listViewLog->topLevelItem(i)->text(Marker).isEmpty())
            delete listViewLog->takeTopLevelItem(i);
    }
}
