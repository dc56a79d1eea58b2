/*
 * Copies document notifications into events posted to the window itself, and turns them into label
 * updates, message lines and popups when they arrive in customEvent. setDocument comes first,
 * because preferences and labels are read through the interfaces it obtains. addMessage writes a
 * line and then tracks its operation in m_running or m_pending. That tracking decides whether
 * Close is enabled, and the state of Close in turn decides whether the window is modal. Closing by
 * button, frame or preference goes through CancelButton_clicked, which empties the text and the
 * tracking.
 */
#include "NotifyMessageDlg.h"

#include "AppDocAccess.h"
#include "AppPreference.h"
#include "CalibrationMessageDlg.h"
#include "DeviceLostDlg.h"
#include "FolderFunctions.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "NotifyEvent.h"
#include "PopupGeometry.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QStyle>
#include <QMutexLocker>
#include <QScrollBar>
#include <QTextCursor>

#include <cstring>

namespace {

// A result other than these three neither starts nor ends an operation in addMessage.
constexpr DWORD resultStarted = 1;
constexpr DWORD resultFinished = 0;
constexpr DWORD resultFailed = 0x80000000;
constexpr DWORD kindTracked = 1;
// Such a message is shown with Close enabled even while other operations run, and it never closes
// the window by itself.
constexpr DWORD kindFinal = 2;

// NotifyData kinds of the records the window posts.
constexpr int ampKind = 1;
constexpr int deviceKind = 17;
constexpr int resultKind = 37;

// A notification whose record is passed on whole. It is posted only when the size matches exactly,
// so the copy never reads past the record or takes half of one.
struct PostRow {
    GUID event;
    int size; // 0: no record needed
    int kind;
    int code;
};

const PostRow postRows[] = {
    {DocGuid::DeviceInserted, int(kxDevRecordSize), deviceKind, NotifyMessageDlg::DeviceInserted},
    {DocGuid::DeviceRemoved, int(kxDevRecordSize), deviceKind, NotifyMessageDlg::DeviceRemoved},
    {DocGuid::DeviceChanged, int(kxDevRecordSize), deviceKind, NotifyMessageDlg::DeviceChanged},
    {DocGuid::AmpInserted, int(kxAmpRecordSize), ampKind, NotifyMessageDlg::AmpInserted},
    {DocGuid::AmpRemoved, int(kxAmpRecordSize), ampKind, NotifyMessageDlg::AmpRemoved},
    {DocGuid::AmpChanged, int(kxAmpRecordSize), ampKind, NotifyMessageDlg::AmpChanged},
};

// The event a message goes to, by its command.
struct MessageRow {
    GUID command;
    int code;
};

// A command not listed here is posted as Message. The last two codes have no case in customEvent,
// so their messages end there without a line or a popup.
const MessageRow messageRows[] = {
    {DocGuid::DeviceLost, NotifyMessageDlg::DeviceLost},
    {DocGuid::CalibrationOther, NotifyMessageDlg::CalibrationOther},
    {DocGuid::CalibrationZero, NotifyMessageDlg::CalibrationZero},
    {kxGuid("{F54857CE-341D-4784-A59D-1A84B98C4CA6}"), NotifyMessageDlg::DroppedFirst},
    {kxGuid("{5AB06178-2D53-4D65-8350-8E98C8CDFBD6}"), NotifyMessageDlg::DroppedSecond},
};

// The preference that closes the window when an operation of the command
// ends with nothing else running.
struct AutoCloseRow {
    GUID command;
    GUID preference;
};

// After a command without a row the window stays open until the user closes it.
const AutoCloseRow autoCloseRows[] = {
    {DocGuid::SceneRecall, DocGuid::CloseAfterRecall},
    {DocGuid::SceneStore, DocGuid::CloseAfterSceneEdit},
    {DocGuid::SceneDeleted, DocGuid::CloseAfterSceneEdit},
    {DocGuid::SceneSet, DocGuid::CloseAfterSceneEdit},
};

const QString connectHeader = QStringLiteral("TCP connection failed.\nA device may have a different network address "
                                             "than the PC.\nPlease check the IP addresses of devices.\n\n");
const QString timedOutText = QStringLiteral("Communication timed out: Aborted.");
const QString indent = QStringLiteral("&nbsp;&nbsp;");

// Everything before the last "." bold, the last number not.
QString boldNetworkPart(const QString& address)
{
    // For "a.b.c.d" the part "a.b.c" becomes bold and ".d" stays plain. Each part is escaped by
    // itself, because escaping the joined string would turn the bold markup into visible text.
    const qsizetype dot = address.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return address.toHtmlEscaped();
    return QStringLiteral("<b>") + address.left(dot).toHtmlEscaped() + QStringLiteral("</b>")
           + address.mid(dot).toHtmlEscaped();
}

// Line ends inside a paragraph survive as breaks, which rich text would
// fold; the one that ends it is the paragraph's own end.
QString withBreaks(const QString& html)
{
    QString out = html;
    // Only one line end is taken off: a text ending in two keeps one as a break and so shows an
    // empty line after it. Callers escape first, since the breaks added here are markup.
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return out;
}

KXRecordArea recordArea(const void* record, int size)
{
    // The caller must have checked size against a known record size, as nothing here limits the
    // copy. Bytes beyond it stay zero. Pointers inside the record are copied as they are, so the
    // NotifyData has to be built while the notification is still running.
    KXRecordArea area{};
    std::memcpy(area.bytes, record, std::size_t(size));
    return area;
}

} // namespace

NotifyMessageDlg::NotifyMessageDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(414, 227));
    connect(NotifyCloseButton, &QPushButton::clicked, this, &NotifyMessageDlg::CancelButton_clicked);
    connect(NotifyDetailsButton, &QPushButton::clicked, this, &NotifyMessageDlg::NotifyDetailsButton_clicked);
    NotifyMessageText->setReadOnly(true);
    NotifyDetailsButton->hide();
}

NotifyMessageDlg::~NotifyMessageDlg()
{
    m_pending.clear();
    NotifyMessageText->clear();
    m_running = 0;
    if (m_deviceLost) {
        // Disconnected first, so that no signal sent while the popup is destroyed calls back into
        // this half-destroyed window.
        m_deviceLost->disconnect(this);
        delete m_deviceLost.data();
    }
    // The interfaces obtained from the document are released before the reference to the document
    // itself.
    m_trans.reset();
    m_services.reset();
    m_eventList.reset();
    m_document.reset();
}

void NotifyMessageDlg::languageChange()
{
    // The base class runs first, so that the caption set below is the one that remains.
    FormDialog::languageChange();
    // The caption is the program's name, which every message window shows.
    setWindowTitle(QLatin1String(kAppCaption));
}

void NotifyMessageDlg::progressIntervalTimeout() {}

bool NotifyMessageDlg::setDocument(IUnknown* document, const QString&)
{
    if (!document)
        return false;
    // The same document keeps its reference, but its interfaces are queried again below in either
    // case.
    if (document != m_document.get())
        m_document = KXComPtr<IUnknown>(document);
    m_eventList.reset();
    m_services.reset();
    m_eventList = m_document.query<IKXEventList>();
    m_services = m_document.query<IKXClientServices>();
    if (!m_eventList || !m_services)
        return false;
    if (documentTranslator(m_services.get(), m_trans) < 0 || !m_trans)
        return false;
    if (!readPreference(DocGuid::HexIdPreference, m_hex))
        return false;
    buildLabelCache();
    return true;
}

bool NotifyMessageDlg::readPreference(const GUID& kind, bool& on) const
{
    KXPrefInfo preference;
    // On failure the caller's value is untouched, which lets a caller preset what should hold when
    // the preference cannot be read.
    if (!readAppPreference(m_services.get(), kind, preference))
        return false;
    on = preference.record()->value.value.u32 != 0;
    return true;
}

void NotifyMessageDlg::cacheDevice(const tagKXDEV& device)
{
    // The number is kept in decimal and converted by idText only when a line is composed, so a
    // change of the ID display needs no new cache.
    m_deviceLabels.insert(guidToString(device.id), {wideToString(device.label), QString::number(device.no)});
}

void NotifyMessageDlg::cacheAmp(const QString& deviceKey, const tagKXAMP& amp)
{
    // Amplifiers are keyed by device and amplifier together, the same form composeLine looks up.
    // The stored number is one above the shown one, so no 1 is cached as "0".
    m_ampLabels.insert(concatPath(deviceKey, guidToString(amp.id)),
                       {wideToString(amp.label), QString::number(int(amp.no) - 1)});
}

void NotifyMessageDlg::buildLabelCache()
{
    // The empty path asks for the devices of the project; each device's key then serves as the
    // path for its amplifiers.
    KXStrInfo root(QString{});
    KXDevData devices;
    if (!getDocRecords(m_eventList.get(), &DocGuid::Device, root.record(), devices.list()))
        return;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        const QString deviceKey = guidToString(device.id);
        KXStrInfo path(deviceKey);
        KXAmpData amps;
        // A device whose amplifiers cannot be read keeps its own label; the
        // devices after it are cached all the same.
        if (getDocRecords(m_eventList.get(), &DocGuid::Amplifier, path.record(), amps.list())) {
            for (ULONG a = 0; a < amps.count(); ++a)
                cacheAmp(deviceKey, amps.items()[a]);
        }
        cacheDevice(device);
    }
}

QString NotifyMessageDlg::deviceLabel(const QString& deviceKey) const
{
    const auto found = m_deviceLabels.constFind(deviceKey);
    return found == m_deviceLabels.cend() ? QString() : concatPath(found->text, found->number);
}

QString NotifyMessageDlg::ampLabel(const QString& ampKey) const
{
    const auto found = m_ampLabels.constFind(ampKey);
    return found == m_ampLabels.cend() ? QString() : concatPath(found->text, found->number);
}

void NotifyMessageDlg::post(int event, NotifyData* data)
{
    postNotifyData(this, event, data);
}

void NotifyMessageDlg::documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    onDocumentNotify(event, path ? path->str : nullptr, size, data);
}

int NotifyMessageDlg::onDocumentNotify(const GUID* event, LPCWSTR path, int size, const void* record)
{
    if (!event)
        return 0;
    const QString itemPath = wideToString(path);
    for (const PostRow& row : postRows) {
        if (row.event != *event)
            continue;
        // A record of the wrong size is dropped, but the notification still counts as handled and
        // is not tried against the cases below.
        if (size == row.size && record)
            post(row.code, new NotifyData(row.kind, itemPath, recordArea(record, size)));
        return 0;
    }
    if (*event == DocGuid::DeviceStatus) {
        // With nothing pending the state is not even read, so a device that goes away while idle
        // adds no timeout line.
        if (!m_pending.isEmpty() && size == int(kxDwordRecordSize) && record) {
            DWORD state = 0;
            std::memcpy(&state, record, sizeof state);
            if (state == 0)
                deviceTimedOut(itemPath);
        }
        return 0;
    }
    if (*event == DocGuid::Message) {
        // Unlike the rows above, a message with an unexpected size is still posted, with a zeroed
        // record and a null command.
        const bool whole = size == int(kxResultRecordSize) && record;
        KXRecordArea area = whole ? recordArea(record, size) : KXRecordArea{};
        auto* data = new NotifyData(resultKind, itemPath, area);
        GUID command = GUID_NULL;
        // Copied out by offset instead of through a typed pointer, because the untyped record
        // promises no alignment.
        if (whole)
            std::memcpy(&command, static_cast<const BYTE*>(record) + offsetof(KXRESULT, guid), sizeof command);
        int code = Message;
        for (const MessageRow& row : messageRows) {
            if (row.command == command)
                code = row.code;
        }
        post(code, data);
        return 0;
    }
    if (*event == DocGuid::AppPreferences)
        post(PreferencesChanged, nullptr);
    return 0;
}

void NotifyMessageDlg::customEvent(QEvent* event)
{
    // Custom events of other types are left alone.
    auto* notify = dynamic_cast<NotifyEvent*>(event);
    if (!notify)
        return;
    NotifyData* data = notify->data();
    const int code = notify->code();
    switch (code) {
    case DeviceInserted:
    case DeviceChanged:
    case DeviceRemoved: {
        if (!data)
            break;
        KXDevInfo device;
        data->copyRecord(data->record(), device.record());
        const QString key = guidToString(device.record()->id);
        // All three events drop the old label; insertion and change then store the new one, so a
        // change for a device not yet cached works like an insertion.
        m_deviceLabels.remove(key);
        if (code != DeviceRemoved)
            cacheDevice(*device.record());
        break;
    }
    case AmpInserted:
    case AmpChanged:
    case AmpRemoved: {
        if (!data)
            break;
        KXAmpInfo amp;
        data->copyRecord(data->record(), amp.record());
        // The amplifier record alone does not give the key used here; the device part comes from
        // the notification's path.
        const QString device = firstPathPart(data->path());
        m_ampLabels.remove(concatPath(device, guidToString(amp.record()->id)));
        if (code != AmpRemoved)
            cacheAmp(device, *amp.record());
        break;
    }
    case Message:
        addMessage(data);
        break;
    case DeviceLost:
        showDeviceLost(data);
        break;
    case CalibrationOther:
        showCalibrationStatus(data, 1);
        break;
    case CalibrationZero:
        showCalibrationStatus(data, 0);
        break;
    case PreferencesChanged:
        refreshIdDisplay();
        break;
    default:
        break;
    }
}

void NotifyMessageDlg::refreshIdDisplay()
{
    // Starts from the present setting, so a failed read changes nothing. Lines already written
    // keep the form their IDs had.
    bool on = m_hex;
    if (readPreference(DocGuid::HexIdPreference, on))
        m_hex = on;
}

void NotifyMessageDlg::addMessage(NotifyData* data)
{
    if (!data)
        return;
    KXResultInfo result;
    data->copyRecord(data->record(), result.record());
    const KXRESULT& record = *result.record();
    const QString text = wideToString(record.message);
    // The first part is "Insert", "Connect" or a device key, and it decides both how the line is
    // composed and how the operation is tracked.
    const QString head = pathPart(text, 0);
    // Written before the tracking, because the automatic closing below clears the text and must
    // take this line with it.
    appendMessage(text);
    const bool ended = record.result == resultFinished || record.result == resultFailed;
    if (record.progress == kindTracked) {
        // These two are only counted, not told apart: two starts and one end leave 1, and Close
        // stays greyed until the second end.
        if (head == QLatin1String("Insert") || head == QLatin1String("Connect")) {
            if (record.result == resultStarted)
                ++m_running;
            else if (ended)
                --m_running;
        } else {
            const QString key = concatPath(head, pathPart(text, 1));
            if (record.result == resultStarted)
                m_pending << key;
            else if (ended)
                m_pending.removeAll(key);
        }
    }
    // While a key is pending, a tracked message greys Close and a final one enables it. With
    // nothing pending, a final message also leaves here, so the preferences below are not
    // consulted for it.
    if (!m_pending.isEmpty() || m_running != 0 || record.progress == kindFinal) {
        setCloseEnabled(record.progress == kindFinal);
        showMessage();
        return;
    }
    setCloseEnabled(true);
    showMessage();
    for (const AutoCloseRow& row : autoCloseRows) {
        if (row.command != record.guid)
            continue;
        bool close = false;
        // The window closes only when the preference was read and is on; a failed read leaves the
        // message standing.
        if (readPreference(row.preference, close) && close)
            CancelButton_clicked();
        return;
    }
}

void NotifyMessageDlg::appendMessage(const QString& text)
{
    if (text.isEmpty())
        return;
    // Three forms arrive here: "Insert" with a text, "Connect" with the PC's address and the
    // device's, and otherwise device key, amplifier key and text.
    const QString head = pathPart(text, 0);
    QString line;
    if (head == QLatin1String("Insert")) {
        line = pathPart(text, 1).toHtmlEscaped();
    } else if (head == QLatin1String("Connect")) {
        // The header's own text marks that the block has been started, so further failed
        // connections add just their device address. Once closing has cleared the text, the next
        // failure writes the header again.
        if (!NotifyMessageText->toPlainText().contains(connectHeader)) {
            appendParagraph(connectHeader.toHtmlEscaped());
            appendParagraph(QStringLiteral("PC : "));
            appendParagraph(indent + boldNetworkPart(pathPart(text, 1)) + QStringLiteral("\n\n"));
            appendParagraph(QStringLiteral("Failed devices : "));
        }
        line = indent + boldNetworkPart(pathPart(text, 2));
    } else {
        line = composeLine(pathPart(text, 0), pathPart(text, 1), pathPart(text, 2)).toHtmlEscaped();
    }
    // The line end added here is the one withBreaks takes off; those already inside the line
    // become breaks.
    appendParagraph(line + QLatin1Char('\n'));
}

void NotifyMessageDlg::appendParagraph(const QString& html)
{
    // A cursor of its own, so that text the user has selected or clicked in the view does not
    // affect where the line goes.
    QTextCursor cursor(NotifyMessageText->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block; inserting another would leave a blank line at the
    // top.
    if (!NotifyMessageText->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertHtml(withBreaks(html));
    QScrollBar* bar = NotifyMessageText->verticalScrollBar();
    bar->setValue(bar->maximum());
    NotifyMessageText->setReadOnly(true);
}

QString NotifyMessageDlg::idText(const QString& number) const
{
    // An empty number belongs to a device or amplifier not cached. It is returned as it is,
    // because toUInt would make it 0 and show an ID that nothing has.
    if (!m_hex || number.isEmpty())
        return number;
    return toHexText(number.toUInt());
}

QString NotifyMessageDlg::composeLine(const QString& device, const QString& amp, const QString& text) const
{
    // With ID 5 labelled "Hall" and decimal display, a null amplifier key gives "5:Hall : text";
    // amplifier 0 labelled "Sub" gives "5:Hall - 0:Sub : text". A key not cached yields empty
    // parts, so the text itself is still shown.
    const Label deviceLabel = m_deviceLabels.value(device);
    const QString id = idText(deviceLabel.number);
    if (amp == QLatin1String(kxNullGuidText))
        return id + QLatin1Char(':') + deviceLabel.text + QStringLiteral(" : ") + text;
    const Label ampLabel = m_ampLabels.value(concatPath(device, amp));
    return id + QLatin1Char(':') + deviceLabel.text + QStringLiteral(" - ") + idText(ampLabel.number) + QLatin1Char(':')
           + ampLabel.text + QStringLiteral(" : ") + text;
}

void NotifyMessageDlg::deviceTimedOut(const QString& key)
{
    // Works only if the path has the device and amplifier form under which addMessage listed the
    // operation.
    m_pending.removeAll(key);
    if (m_pending.isEmpty())
        setCloseEnabled(true);
    appendParagraph(composeLine(pathPart(key, 0), pathPart(key, 1), timedOutText).toHtmlEscaped() + QLatin1Char('\n'));
}

void NotifyMessageDlg::setCloseEnabled(bool enable)
{
    // The button has to be set before holdWhileRunning is called, which reads its state. The flag
    // set next is the one closeEvent tests, so button and window frame must change together.
    NotifyCloseButton->setEnabled(enable);
    enableCloseButton(enable);
    // A shown window lets the program go as soon as nothing runs.
    if (enable && isVisible())
        holdWhileRunning();
}

void NotifyMessageDlg::showMessage()
{
    // Showing can lead back into this method. The nested call has to leave before the lock, since
    // a QMutex locked twice by the same thread would block forever.
    if (m_busy)
        return;
    m_busy = true;
    QMutexLocker lock(&m_mutex);
    holdWhileRunning();
    show();
    m_busy = false;
}

void NotifyMessageDlg::holdWhileRunning()
{
    // The window holds the program only while an operation it reports still
    // runs (its Close greyed); a result that is all there is to read, such
    // as a completed save, waits beside the other windows without blocking
    // them until the user closes it.
    const Qt::WindowModality wanted = NotifyCloseButton->isEnabled() ? Qt::NonModal : Qt::ApplicationModal;
    // Without this a visible window would be hidden and shown again at every message, even when
    // nothing changes.
    if (windowModality() == wanted)
        return;
    // The window system takes a new modality only as the window is shown.
    const bool shown = isVisible();
    if (shown)
        hide();
    setWindowModality(wanted);
    if (shown)
        show();
}

void NotifyMessageDlg::showDeviceLost(NotifyData* data)
{
    if (!data)
        return;
    KXResultInfo result;
    data->copyRecord(data->record(), result.record());
    const QString text = wideToString(result.record()->message);
    // One popup serves all lost devices: it is created on first need, and a further message
    // replaces what it displays.
    if (!m_deviceLost) {
        m_deviceLost = new DeviceLostDlg(this, "Device Lost", false, kDialogFrameFlags);
        connect(m_deviceLost, &DeviceLostDlg::selectTreeView, this, &NotifyMessageDlg::broadcastToTree);
        connect(m_deviceLost, &DeviceLostDlg::closeDeviceLostAlert, this, &NotifyMessageDlg::closeDeviceLostAlert);
    }
    m_deviceLost->setDisplay(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(40, 40),
                             concatPath(pathPart(text, 0), pathPart(text, 1)), pathPart(text, 2), this);
    if (m_deviceLost->isHidden())
        m_deviceLost->show();
}

void NotifyMessageDlg::showCalibrationStatus(NotifyData* data, int type)
{
    if (!data)
        return;
    KXResultInfo result;
    data->copyRecord(data->record(), result.record());
    const QString text = wideToString(result.record()->message);
    if (text.isEmpty())
        return;
    const QString device = pathPart(text, 0);
    const QString amp = pathPart(text, 1);
    const QString line = composeLine(device, amp, pathPart(text, 2));
    if (!m_calibration) {
        m_calibration =
            new CCalibrationMessageDlg(this, QStringLiteral("Calibration Status"), false, kDialogFrameFlags);
        connect(m_calibration, &CCalibrationMessageDlg::stopCalibration, this, &NotifyMessageDlg::stopCalibration);
    }
    if (m_calibration->isHidden()) {
        // Old lines go only when the window is reopened with no calibration running. If it was
        // merely hidden during one, the earlier lines remain. This has to precede the append
        // below, or the new line would be lost.
        if (m_calibration->runningCount() == 0)
            m_calibration->clearMessages();
        m_calibration->show();
    }
    m_calibration->appendMessage(line);
    // Any result other than started counts as ended, a failure included.
    m_calibration->setResult(concatPath(device, amp), result.record()->result != resultStarted, type);
}

void NotifyMessageDlg::stopCalibration(const QString& id, int type)
{
    if (!m_trans)
        return;
    KXStrInfo path(id);
    DWORD value = DWORD(type);
    // The id is the path of the request and the type its value; value is a local, so its address
    // is good only until this method returns.
    m_trans->Request(&DocGuid::StopCalibration, path.record(), int(sizeof value), &value);
}

void NotifyMessageDlg::broadcastToTree(const QString& key)
{
    if (!m_services)
        return;
    KXResultInfo result;
    result.record()->result = 0;
    result.record()->progress = kindTracked;
    // The key travels twice, as the message of the record and as the path of the notification.
    result.record()->message = toWideString(key);
    result.record()->guid = DocGuid::ShowDevice;
    KXStrInfo path(key);
    m_services->Notify(&DocGuid::ShowDevice, path.record(), int(kxResultRecordSize), result.record());
}

void NotifyMessageDlg::closeDeviceLostAlert()
{
    if (!m_deviceLost)
        return;
    // Cut off at once, because the popup lives on until the event loop deletes it.
    m_deviceLost->disconnect(this);
    // The call comes from inside the popup's own close handling.
    m_deviceLost->deleteLater();
    // The QPointer would clear itself only at the actual deletion. Clearing it now makes a message
    // that arrives before then create a new popup instead of reusing the dying one.
    m_deviceLost = nullptr;
}

void NotifyMessageDlg::CancelButton_clicked()
{
    // The tracking is reset with the text, so that the next message starts with nothing pending
    // and an empty window.
    m_pending.clear();
    m_running = 0;
    NotifyMessageText->clear();
    reject();
}

void NotifyMessageDlg::closeEvent(QCloseEvent* e)
{
    // Closing by the frame or keyboard is refused while Close is greyed, as the button alone would
    // not prevent it.
    if (!isCloseButtonEnabled()) {
        e->ignore();
        return;
    }
    CancelButton_clicked();
    e->accept();
}

void NotifyMessageDlg::NotifyDetailsButton_clicked()
{
    NotifyDetailsButton->setText(NotifyDetailsButton->isChecked() ? tr("&Details <<") : tr("&Details >>"));
}

void NotifyMessageDlg::setNotifyMessageDlgPos(QRect& rect)
{
    WindowPlacement::setStoredGeometry(this, rect);
}

void NotifyMessageDlg::saveGeometry(QDomElement& element) const
{
    savePopupGeometry(*this, element, QStringLiteral("NotifyMessage"));
}

void NotifyMessageDlg::loadGeometry(QDomElement& element)
{
    // The name must be the one saveGeometry writes, or the stored geometry is not found.
    loadPopupGeometry(*this, element, QStringLiteral("NotifyMessage"));
}
