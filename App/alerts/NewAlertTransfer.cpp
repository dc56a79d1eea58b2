// The alert setup window's transfers: receiving a page from one amplifier,
// sending it to the selected ones and changing their alert setup password,
// each followed by its results and a time-out.

#include "NewAlertSetup.h"

#include "AlertPassDlg.h"
#include "AlertSetupFile.h"
#include "DialogFlags.h"
#include "DocQueries.h"
#include "DialogTimer.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "MyAlertCheckItem.h"
#include "MyMessageBox.h"
#include "MyProgressDialog.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QDialog>
#include <QFile>
#include <QInputDialog>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstring>
#include <utility>

namespace {

// These GUIDs go out with a request and come back in its result record, where notify() compares
// them to tell which kind of transfer has answered.
constexpr const GUID& kSendCommand = DocGuid::SetAlert;
constexpr const GUID& kPasswordCommand = DocGuid::SetAlertPassword;
constexpr int kResultKind = 37;
// The devices keep an alert setup password of at most 8 bytes.
constexpr int kPasswordBytes = 8;

// The percent sign is escaped first. "a/b%" becomes "a/b%25" and then "a%2Fb%25"; in the other
// order the "%" of each new "%2F" would be escaped again and give "%252F".
QString escapePassword(const QString& password)
{
    QString text = password;
    text.replace(QLatin1Char('%'), QStringLiteral("%25"));
    text.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    return text;
}

} // namespace

// Both parts are escaped, so the text holds exactly one bare slash, the one between the current
// and the next password: "a/b" and "c" give "a%2Fb/c". An empty password leaves its side of the
// slash empty.
QString AlertTransfer::passwordChangeText(const QString& current, const QString& next)
{
    return escapePassword(current) + QLatin1Char('/') + escapePassword(next);
}

// ---- requests and results ---------------------------------------------------------------------

HRESULT NewAlertSetup::request(const GUID& command, const QString& keyText, const QStringList& ampKeys)
{
    // Callers test the return value with FAILED() or SUCCEEDED(), so a window without a translator
    // takes the same path as a refused request.
    if (!m_translator)
        return E_FAIL;
    // The meaning of keyText depends on the command. For GetAlert it is the key of the one
    // amplifier and ampKeys is not used; for the other two commands it is the password text, and
    // the amplifiers go into the key list.
    KXStrInfo key(keyText);
    if (command == DocGuid::GetAlert)
        return m_translator->Request(&command, key.record(), 0, nullptr);
    KXStrData keys;
    for (const QString& ampKey : ampKeys) {
        if (!appendStringCopy(keys, ampKey))
            return E_OUTOFMEMORY;
    }
    // Success here means that the request was accepted. Whether an amplifier did what was asked
    // arrives later through notify(), one amplifier key at a time.
    return m_translator->Request(&command, key.record(), int(kxStrRecordSize), keys.list());
}

// Turns a result into a posted event, which customEvent() hands to the matching handler. Records
// of another size, other events and results of other commands are ignored, and the return value is
// 0 in every case.
int NewAlertSetup::notify(const GUID* event, tagKXSTR* path, int size, const void* record)
{
    if (!event || *event != DocGuid::RequestResult || size != int(kxResultRecordSize) || !record)
        return 0;
    const auto& result = *static_cast<const KXRESULT*>(record);
    int code = 0;
    if (result.guid == DocGuid::GetAlert)
        code = AlertTransfer::kReceiveEvent;
    else if (result.guid == kSendCommand)
        code = AlertTransfer::kSendEvent;
    else if (result.guid == kPasswordCommand)
        code = AlertTransfer::kPasswordEvent;
    else
        return 0;
    KXRecordArea area{};
    // The record is copied into the event's own area, so the handler that runs later does not
    // depend on the caller's memory.
    std::memcpy(area.bytes, record, kxResultRecordSize);
    postNotifyData(this, code, new NotifyData(kResultKind, wideToString(path ? path->str : nullptr), area));
    return 0;
}

// Events without notification data, or with a code that is none of the three transfers, go on to
// QDialog. Each of the three handlers checks m_pending itself, so a result can be passed on here
// without knowing whether it is still awaited.
void NewAlertSetup::customEvent(QEvent* event)
{
    auto* notification = dynamic_cast<NotifyEvent*>(event);
    if (!notification || !notification->data()) {
        QDialog::customEvent(event);
        return;
    }
    const NotifyData& data = *notification->data();
    const DWORD result = firstWordOf(data);
    switch (notification->code()) {
    case AlertTransfer::kReceiveEvent:
        onReceiveResult(data.path(), result);
        break;
    case AlertTransfer::kSendEvent:
        onSendResult(data.path(), result);
        break;
    case AlertTransfer::kPasswordEvent:
        onPasswordResult(data.path(), result);
        break;
    default:
        QDialog::customEvent(event);
    }
}

// ---- progress ---------------------------------------------------------------------------------

void NewAlertSetup::startProgress(const QString& label, int n)
{
    hideEditors();
    m_progress->reset();
    m_progress->setLabelText(label);
    // The bar has one step more than there are amplifiers and starts at 1, which is what
    // updateProgress() gives while all are pending. With 3 amplifiers the maximum is 4, and the
    // value goes from 4 - 3 = 1 up to 4.
    m_progress->setMaximum(n + 1);
    m_progress->setValue(1);
    m_progress->show();
    // What an earlier transfer left is dropped. A late result of it finds no entry in m_pending
    // and is ignored, and m_report at -1 means no end report unless the caller sets a kind.
    m_timer->stop();
    m_pending.clear();
    m_report = -1;
    m_notDone.clear();
}

void NewAlertSetup::updateProgress()
{
    m_progress->setValue(m_progress->maximum() - int(m_pending.size()));
}

void NewAlertSetup::finishProgress()
{
    m_timer->stop();
    m_progress->setValue(m_progress->maximum());
}

// Call this after the requests have been made and m_pending is filled. When nothing is pending, as
// when each receive request was refused at once, no result can come, so the progress ends without
// starting the timer.
void NewAlertSetup::startWait(const QString& timeOutMessage)
{
    if (m_pending.isEmpty()) {
        finishProgress();
        return;
    }
    m_timeOutMessage = timeOutMessage;
    // One time-out covers the whole transfer. A result that arrives does not restart it; only the
    // return from a password prompt does.
    m_timer->start(AlertTransfer::kTimeOutMsec);
    updateProgress();
}

// Each amplifier leaves the transfer through here, whatever its result. The last one stops the
// timer, fills the bar and triggers the end report.
void NewAlertSetup::doneWith(const QString& ampKey)
{
    m_pending.remove(ampKey);
    if (!m_pending.isEmpty()) {
        updateProgress();
        return;
    }
    finishProgress();
    // The kind is taken out before the report opens its box, so the same transfer cannot be
    // reported twice. A password change leaves m_report at -1 and so ends without a report.
    const int kind = std::exchange(m_report, -1);
    if (kind >= 0)
        reportEnd(kind);
}

void NewAlertSetup::reportEnd(int kind)
{
    // A transfer ends with its result, as a synchronisation does: the
    // amplifiers a failure message named already, and those that ended
    // otherwise without the setup, are named once more together.
    const QStringList failed = std::exchange(m_notDone, {});
    const bool send = kind == AlertTransfer::Send;
    if (failed.isEmpty()) {
        runModal(new MyMessageBox(this,
                                  send ? tr("Alert Setup data has been sent to device.")
                                       : tr("Alert Setup data has been received from device."),
                                  QMessageBox::Information, MyButton::Ok | MyButton::Default, 0, 0));
        return;
    }
    showWarning((send ? tr("Failed to send Alert Setup data to device.")
                      : tr("Failed to receive Alert Setup data from device."))
                + QLatin1Char('\n') + failed.join(QLatin1Char('\n')));
}

void NewAlertSetup::slotTimeOut()
{
    // The state is emptied before the warning opens: results that come in while it is shown are
    // then ignored, and no end report is added to the time-out message. finishProgress() also
    // stops the timer, so it cannot fire again behind the box.
    m_pending.clear();
    m_report = -1;
    m_notDone.clear();
    finishProgress();
    showWarning(m_timeOutMessage);
}

void NewAlertSetup::showDeviceError(const QString& ampKey, const QString& message)
{
    QString label;
    (void)resolveKey(ampKey, &label);
    runModal(new MyMessageLabelTextBox(this, label, message, QMessageBox::Warning, {tr("OK")}, QString(), true,
                                       kDialogFrameFlags));
}

void NewAlertSetup::showWarning(const QString& text)
{
    runModal(new MyMessageBox(this, text, QMessageBox::Warning, MyButton::Ok | MyButton::Default, 0, 0));
}

// ---- passwords --------------------------------------------------------------------------------

bool NewAlertSetup::passwordFits(const QString& password)
{
    // Latin-1 takes one byte for each QChar, so 8 characters pass and 9 do not. The comparison
    // with constData() stops at the first zero byte, so a password with an embedded null character
    // is refused as well.
    if (password.toLatin1().size() <= kPasswordBytes && password.toLatin1() == password.toLatin1().constData())
        return true;
    showWarning(tr("Password (Max 8 characters)"));
    return false;
}

// False means either that the prompt was cancelled or that the text was too long. A cancelled
// prompt leaves the password argument untouched, while one that is too long has already been
// written to it, so callers must not use it after false.
bool NewAlertSetup::askPassword(const QString& prompt, QString& password)
{
    auto* input = new QInputDialog(this, kDialogFrameFlags);
    input->setWindowTitle(tr("Enter Alert Setup Password"));
    input->setLabelText(prompt);
    input->setTextEchoMode(QLineEdit::Password);
    input->setTextValue(QString());
    GuardedRun<QInputDialog> run(input);
    bool accepted = false;
    run.exec(
        [&](QInputDialog& shown, int result) {
            accepted = result == QDialog::Accepted;
            if (accepted)
                password = shown.textValue();
            // The typed text is taken out of the input field whether or not it was accepted.
            shown.setTextValue(QString());
        },
        m_runner);
    return accepted && passwordFits(password);
}

// Asks once for all amplifiers whose password is pending and stores the one answer for each of
// them. An amplifier with a different password refuses it later and is then asked for on its own
// by resendWithPassword(). False stops the caller before any progress is shown.
bool NewAlertSetup::askMissingPasswords(const QString& group, const QStringList& keys)
{
    QStringList missing;
    for (const QString& key : keys) {
        if (m_core.items().passwordPending(group, key))
            missing.append(key);
    }
    if (missing.isEmpty())
        return true;
    QString password;
    if (!askPassword(tr("Please enter current alert setup password."), password))
        return false;
    for (const QString& key : std::as_const(missing))
        m_core.items().setPassword(group, key, password);
    return true;
}

// The new password is kept in a member because it is needed after the requests have gone out: a
// resend builds its text from it, and a finished change stores it for the amplifier.
bool NewAlertSetup::askNewPassword()
{
    GuardedRun<AlertPassDlg> run(new AlertPassDlg(this, "AlertPassDlg", true, kDialogFrameFlags));
    bool accepted = false;
    run.exec(
        [&](AlertPassDlg& shown, int result) {
            accepted = result == QDialog::Accepted;
            if (accepted)
                m_newPassword = shown.getNewPassword();
        },
        m_runner);
    return accepted;
}

// A request carries one password, so amplifiers that share one go out together. With A and C on
// "x" and B on "y", the result is x: A, C and y: B, which makes two requests. Each key placed in a
// group is also marked pending here, before its request is made; a key without a stored password
// gets neither.
QMap<QString, QStringList> NewAlertSetup::groupByPassword(const QString& group, int kind, const QStringList& keys)
{
    QMap<QString, QStringList> byPassword;
    for (const QString& key : keys) {
        QString password;
        if (!m_core.items().password(group, key, password))
            continue;
        m_pending.insert(key, kind);
        byPassword[password].append(key);
    }
    return byPassword;
}

// ---- receive ----------------------------------------------------------------------------------

void NewAlertSetup::pushButtonDownloadList_clicked()
{
    const QStringList keys = selectedKeys();
    QTreeWidget* page = currentAlertList();
    if (keys.isEmpty() || !page)
        return;
    // Received data replaces what the page shows, so unsent changes need the user's consent first.
    // Any answer but Ok leaves the page and the progress state as they were.
    if (AlertSetupCore::hasModified(page)) {
        auto* box = new MyMessageBox(this,
                                     tr("Alert Setup has been modified.\nAre you sure you want to receive data from "
                                        "device?\nChanges you have made will be lost."),
                                     QMessageBox::Question, MyButton::Ok | MyButton::Default, MyButton::Cancel, 0);
        if ((runModal(box) & MyButton::CodeMask) != MyButton::Ok)
            return;
    }
    startProgress(tr("Receiving Now..."), int(keys.size()));
    // Each amplifier has its own request, so a refused one is shown at once and the loop goes on
    // with the next. A send, in contrast, stops at its first refused request.
    for (const QString& key : keys) {
        if (FAILED(request(DocGuid::GetAlert, key, {})))
            showDeviceError(key, tr("Failed to receive Alert Setup data from device."));
        else
            m_pending.insert(key, AlertTransfer::Receive);
    }
    // Set after the loop, so that a result handled while one of the error boxes above is open
    // cannot bring up the end report before all requests have been made.
    m_report = AlertTransfer::Receive;
    startWait(tr("Communication timed out: \nfailed to receive Alert Setup data from device."));
}

void NewAlertSetup::onReceiveResult(const QString& ampKey, DWORD result)
{
    // A key that is not pending reads as -1, which matches no kind. This drops repeated results,
    // results after a time-out and those of another kind of transfer.
    if (m_pending.value(ampKey, -1) != AlertTransfer::Receive)
        return;
    // The setup is taken before the end is reported, so that the report
    // counts this amplifier too.
    if (result == AlertTransfer::kDone) {
        storeReceivedSetup(ampKey);
    } else {
        if (result == AlertTransfer::kFailed)
            showDeviceError(ampKey, tr("Failed to receive Alert Setup data from device."));
        notDone(ampKey);
    }
    doneWith(ampKey);
}

// The label is stored instead of the key, since reportEnd() joins the entries into its message as
// they are.
void NewAlertSetup::notDone(const QString& ampKey)
{
    QString label;
    (void)resolveKey(ampKey, &label);
    m_notDone.append(label);
}

void NewAlertSetup::storeReceivedSetup(const QString& ampKey)
{
    const QString group = resolveKey(ampKey);
    // Pages are numbered one above the index of their group: the group at index 2 has page 3. The
    // same index is compared with the combo box below, without the offset.
    const int index = m_groups.key(group, -1);
    QTreeWidget* page = group.isEmpty() ? nullptr : m_pages.value(index + 1);
    const QString folder = m_core.alertFolder(ampKey);
    const bool loaded = page && m_core.loadSetupFile(folder, page);
    // The file is removed whether or not it could be loaded, so a later receive cannot pick up
    // this one's data.
    QFile::remove(folder + QStringLiteral("/ALRT_SETUP.DAT"));
    if (!loaded) {
        showDeviceError(ampKey, tr("Failed to receive Alert Setup data from device."));
        notDone(ampKey);
        return;
    }
    // Amplifiers of one group share a page. When several are received, each result is loaded into
    // the same page and the loaded key names the latest.
    m_core.items().setLoadedKey(group, ampKey);
    if (index == comboBoxDevType->currentIndex())
        markLoadedRow(group);
    clearModifiedOfKey(ampKey);
}

// The marks belong to the page of the amplifier's group, so they are cleared for the whole page,
// not for this amplifier alone.
void NewAlertSetup::clearModifiedOfKey(const QString& ampKey)
{
    const QString group = resolveKey(ampKey);
    if (QTreeWidget* page = m_pages.value(m_groups.key(group, -1) + 1))
        AlertSetupCore::clearModified(page);
}

// ---- send -------------------------------------------------------------------------------------

void NewAlertSetup::pushButtonUploadList_clicked()
{
    const QStringList keys = selectedKeys();
    if (keys.isEmpty())
        return;
    const QString group = currentGroup();
    QTreeWidget* page = currentAlertList();
    bool ok = !group.isEmpty() && page;
    if (ok) {
        // Passwords are asked for before the progress starts and before any file or switch is
        // written, so cancelling here changes nothing on the amplifiers.
        if (!askMissingPasswords(group, keys))
            return;
        startProgress(tr("Sending Now..."), int(keys.size()));
        ok = writeSetupFiles(group, page, keys);
    }
    if (ok) {
        const QMap<QString, QStringList> byPassword = groupByPassword(group, AlertTransfer::Send, keys);
        for (auto it = byPassword.cbegin(); it != byPassword.cend(); ++it) {
            // The first refused request ends the sending. Its keys leave m_pending, and m_report
            // stays at -1, so the warning below is not followed by an end report.
            if (FAILED(request(kSendCommand, it.key(), it.value()))) {
                ok = false;
                for (const QString& key : it.value())
                    m_pending.remove(key);
                break;
            }
        }
    }
    if (ok) {
        m_report = AlertTransfer::Send;
        startWait(tr("Communication timed out: \nfailed to send Alert Setup data to device."));
        return;
    }
    finishProgress();
    showWarning(tr("Failed to send Alert Setup data to device."));
}

bool NewAlertSetup::writeSetupFiles(const QString& group, QTreeWidget* page, const QStringList& keys)
{
    QStringList memoryIds;
    // The first amplifier's memories serve to collect the rules for all. The switches collected
    // along with them are not used; each amplifier's own are collected in the loop.
    if (keys.isEmpty() || !m_core.items().memoryIds(group, keys.first(), memoryIds))
        return false;
    // The rules are the same for every amplifier of the group.
    QMap<QString, bool> firstEnables;
    AlertRuleRecords rules;
    m_core.collectRules(page->topLevelItem(0), memoryIds, firstEnables, rules);
    AlertSetupFile file;
    file.build(rules);
    for (const QString& key : keys) {
        const QString folder = m_core.alertFolder(key);
        ensureFolder(folder);
        // A failed save stops the loop. Amplifiers earlier in the list have their file and their
        // switches by then, although no send request has been made yet.
        if (!file.save(folder))
            return false;
        // The models of a group may raise their alerts from other memories:
        // each amplifier's switches go to its own alert memories only, so
        // that no other memory's flag words are touched.
        QStringList ownIds;
        if (!m_core.items().memoryIds(group, key, ownIds))
            continue;
        QMap<QString, bool> ownEnables;
        AlertRuleRecords ignored;
        m_core.collectRules(page->topLevelItem(0), ownIds, ownEnables, ignored);
        writeChannelEnables(key, ownEnables);
    }
    return true;
}

// The first part of each path names the place below the amplifier's key, and parts 1 to 5 fill the
// parameter's id in the order cpt, elm, x, y, prm. A part that is not a number becomes 0 through
// toUInt().
void NewAlertSetup::writeChannelEnables(const QString& ampKey, const QMap<QString, bool>& enableMap)
{
    for (auto it = enableMap.cbegin(); it != enableMap.cend(); ++it) {
        const QString& path = it.key();
        KXStrInfo where(ampKey + QLatin1Char('/') + firstPathPart(path));
        KXPrmInfo parameter;
        tagKXPRM& record = *parameter.record();
        record.id.cpt = WORD(pathPart(path, 1).toUInt());
        record.id.elm = WORD(pathPart(path, 2).toUInt());
        record.id.x = WORD(pathPart(path, 3).toUInt());
        record.id.y = WORD(pathPart(path, 4).toUInt());
        record.id.prm = WORD(pathPart(path, 5).toUInt());
        record.id.index = 0;
        record.select = 256;
        // The record is read first so that just one bit of its flag word changes and the rest is
        // written back as it was. A parameter that cannot be read is left out.
        if (!getDocRecord(m_list.get(), &DocGuid::Parameter, where.record(), &record))
            continue;
        // Bit 15 of the flag word switches the channel's alert off.
        if (it.value())
            record.flags &= 0x7FFF;
        else
            record.flags |= 0x8000;
        record.select = 256;
        (void)setDocRecord(m_list.get(), &DocGuid::Parameter, where.record(), &record);
    }
    // Written once for each amplifier after its channels, even when there were no switches to
    // write. The value fills the start of the area and the rest stays zero.
    KXRecordArea state{};
    const DWORD currentSettings = 4;
    std::memcpy(state.bytes, &currentSettings, sizeof currentSettings);
    KXStrInfo where(ampKey);
    (void)setDocRecord(m_list.get(), &DocGuid::AmpState, where.record(), state.bytes);
}

void NewAlertSetup::onSendResult(const QString& ampKey, DWORD result)
{
    if (m_pending.value(ampKey, -1) != AlertTransfer::Send)
        return;
    const QString group = resolveKey(ampKey);
    switch (result) {
    case AlertTransfer::kPasswordRefused:
        // The timer is stopped while the user types; otherwise the time-out could end the whole
        // transfer behind the prompt. Afterwards it starts again with its full time if this
        // amplifier or others are still pending.
        m_timer->stop();
        resendWithPassword(ampKey, AlertTransfer::Send);
        if (!m_pending.isEmpty())
            m_timer->start(AlertTransfer::kTimeOutMsec);
        // doneWith() is not called here: either the request went out again and the key stays
        // pending, or resendWithPassword() has ended this amplifier itself.
        return;
    case AlertTransfer::kDone:
        m_core.items().clearPasswordPending(group, ampKey);
        clearModifiedOfKey(ampKey);
        break;
    case AlertTransfer::kFailed:
        showDeviceError(ampKey, tr("Failed to send Alert Setup data to device."));
        [[fallthrough]];
    default:
        notDone(ampKey);
        break;
    }
    doneWith(ampKey);
}

// Asks for one amplifier's password and repeats its request alone. The key stays in m_pending, so
// the new result comes back to the same handler, and another refusal prompts again.
void NewAlertSetup::resendWithPassword(const QString& ampKey, int kind)
{
    QString label;
    const QString group = resolveKey(ampKey, &label);
    QString password;
    const bool typed = askPassword(
        tr("%1 has different Alert Setup password.\nPlease enter Alert Setup password for this device.").arg(label),
        password);
    // Results of other amplifiers may have been handled meanwhile, the
    // time-out among them.
    if (m_pending.value(ampKey, -1) != kind)
        return;
    bool sent = false;
    if (typed) {
        if (kind == AlertTransfer::Send) {
            // The password is stored once the repeated send has been accepted. A password change
            // does not store it, because the new password takes its place when the change is done.
            sent = SUCCEEDED(request(kSendCommand, password, {ampKey}));
            if (sent)
                m_core.items().setPassword(group, ampKey, password);
        } else {
            sent = SUCCEEDED(
                request(kPasswordCommand, AlertTransfer::passwordChangeText(password, m_newPassword), {ampKey}));
        }
    }
    password.fill(QChar(u'\0'));
    if (sent)
        return;
    // Reached when the prompt was cancelled, the password was too long or the request was refused.
    // A send names the amplifier in its end report; a password change has none to add to.
    if (kind == AlertTransfer::Send)
        m_notDone.append(label);
    doneWith(ampKey);
}

// ---- password change --------------------------------------------------------------------------

void NewAlertSetup::pushButtonSendPass_clicked()
{
    const QStringList keys = selectedKeys();
    if (keys.isEmpty())
        return;
    const QString group = currentGroup();
    bool ok = !group.isEmpty() && currentAlertList();
    if (ok) {
        // The current passwords come first, since each request must carry both the old and the new
        // one. Cancelling either prompt ends the action before anything is sent.
        if (!askMissingPasswords(group, keys) || !askNewPassword())
            return;
        startProgress(tr("Sending Now..."), int(keys.size()));
        const QMap<QString, QStringList> byPassword = groupByPassword(group, AlertTransfer::ChangePassword, keys);
        for (auto it = byPassword.cbegin(); it != byPassword.cend(); ++it) {
            if (FAILED(request(kPasswordCommand, AlertTransfer::passwordChangeText(it.key(), m_newPassword),
                               it.value()))) {
                ok = false;
                for (const QString& key : it.value())
                    m_pending.remove(key);
                break;
            }
        }
    }
    if (ok) {
        startWait(tr("Communication timed out: \nfailed to send Alert Setup Password to device."));
        return;
    }
    finishProgress();
    // The request covers a group of amplifiers: no one label to name.
    showWarning(tr("Failed to send Alert Setup Password to device."));
}

void NewAlertSetup::onPasswordResult(const QString& ampKey, DWORD result)
{
    if (m_pending.value(ampKey, -1) != AlertTransfer::ChangePassword)
        return;
    switch (result) {
    case AlertTransfer::kPasswordRefused:
        m_timer->stop();
        resendWithPassword(ampKey, AlertTransfer::ChangePassword);
        if (!m_pending.isEmpty())
            m_timer->start(AlertTransfer::kTimeOutMsec);
        return;
    case AlertTransfer::kDone: {
        const QString group = resolveKey(ampKey);
        // The amplifier now expects the new password, so the stored one is replaced; with the old
        // one, its next send would be refused.
        m_core.items().setPassword(group, ampKey, m_newPassword);
        m_core.items().clearPasswordPending(group, ampKey);
        break;
    }
    case AlertTransfer::kFailed: {
        QString label;
        (void)resolveKey(ampKey, &label);
        showDeviceError(ampKey, tr("%1\nFailed to send Alert Setup Password to device.").arg(label));
        break;
    }
    default:
        break;
    }
    doneWith(ampKey);
}
