// Switching the devices of the shown line to standby or on: the line buttons
// and the picture columns of the sequence list write the power switch into
// the document, and the devices' parameter notifications alone move the
// power states and pictures, blinking while a device runs its power-on
// sequence.
#include "PowerSequenceSetupDlg.h"

#include "DialogTimer.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "NotifyData.h"

namespace {

// These names serve twice: the switch name addresses the write in setPowerSwitch, and both,
// prefixed with the device description, are keys into prmIdCache in onParamsChanged.
const QString switchName = QStringLiteral("Power/0/0/PowerSwitch/0");
const QString runningName = QStringLiteral("PowerSequencer/0/0/Execution/0");
const char* const standbyDark = "image/Button_PowerSwitch_Standby_Off.png";
const char* const powerOnDark = "image/Button_PowerSwitch_PowerOn_Off.png";

// The numbers are also the index into the picture tables and the text kept in the DevPower column,
// where waitTimeOut compares with "1". They cannot be renumbered on their own.
enum PowerState { Standby = 0, Switching = 1, On = 2 };

} // namespace

// ---- the buttons and the picture columns --------------------------------------------------

void PowerSequenceSetupDlg::pushButtonStandby_clicked()
{
    // The paths are collected before the question, so the answer applies to the entries listed
    // when the button was pressed. An empty line asks nothing.
    const QStringList paths = itemPaths(listViewSeq);
    if (paths.isEmpty() || !confirmLineStandby(comboBoxLine->currentText()))
        return;
    switchPower(paths, false);
}

void PowerSequenceSetupDlg::pushButtonPowerOn_clicked()
{
    const QStringList paths = itemPaths(listViewSeq);
    if (paths.isEmpty() || !confirmLinePowerOn(comboBoxLine->currentText()))
        return;
    switchPower(paths, true);
}

void PowerSequenceSetupDlg::listViewSeq_pressed(QTreeWidgetItem* item, int column)
{
    if (!item)
        return;
    const QString path = item->text(SeqPath);
    int connection = 0;
    int power = 0;
    // A click counts only for connection state 2 or 3 with a known power state. Below, the column
    // must also ask for the opposite of the present state, so a device that is Switching reacts to
    // neither column.
    if (!connectionState(path, connection) || (connection != 2 && connection != 3) || !powerState(path, power))
        return;
    if (column == SeqStandby && power == On) {
        if (confirmStandby({path}, comboBoxLine->currentText()))
            setPowerSwitch(path, false);
    } else if (column == SeqPowerOn && power == Standby) {
        if (confirmPowerOn({path}, comboBoxLine->currentText()))
            setPowerSwitch(path, true);
    }
}

// Writes the switches one after the other in list order; the delays of the line play no part here.
void PowerSequenceSetupDlg::switchPower(const QStringList& paths, bool on)
{
    for (const QString& path : paths)
        setPowerSwitch(path, on);
}

// Changes neither the DevPower column nor the pictures; these follow when onParamsChanged receives
// the parameter. A path without a description is skipped without a message.
void PowerSequenceSetupDlg::setPowerSwitch(const QString& path, bool on)
{
    QString description;
    if (!descriptionOf(path, description))
        return;
    KXPrmInfo record;
    record.record()->vals[kxPrmValueSlot].type = KXPrmType::Int16;
    record.record()->vals[kxPrmValueSlot].value.u16 = on ? 1 : 0;
    writePrm(path, description, switchName, record);
}

// ---- confirmations ------------------------------------------------------------------------

bool PowerSequenceSetupDlg::confirmLineStandby(const QString& lineText)
{
    return questionBox(this,
                       tr("Are you sure you want to make all devices in ") + QLatin1Char('"') + lineText
                           + QStringLiteral("\" ") + tr("STANDBY?"),
                       MyButton::Yes, MyButton::No)
           == MyButton::Yes;
}

bool PowerSequenceSetupDlg::confirmLinePowerOn(const QString& lineText)
{
    return questionBox(this,
                       tr("Are you sure you want to TURN ON all devices in ") + QLatin1Char('"') + lineText
                           + QStringLiteral("\"?"),
                       MyButton::Yes, MyButton::No)
           == MyButton::Yes;
}

// Builds two texts whose rows belong together, the entry's label on the left and the line on the
// right. An entry without a label is skipped in both, which keeps the rows level. An empty list is
// accepted without a question.
bool PowerSequenceSetupDlg::askAboutEntries(const QString& heading, const QStringList& paths, const QString& lineText)
{
    if (paths.isEmpty())
        return true;
    QString left;
    QString right;
    for (const QString& path : paths) {
        QString label;
        if (!entryLabel(path, QStringLiteral(": "), label))
            continue;
        left += label + QLatin1Char('\n');
        right += QStringLiteral("/  ") + lineText + QLatin1Char('\n');
    }
    return askWithTwoColumns(heading, left + QLatin1Char('\n'), right + QLatin1Char('\n'));
}

bool PowerSequenceSetupDlg::confirmStandby(const QStringList& paths, const QString& lineText)
{
    return askAboutEntries(tr("Are you sure you want to make the following device ") + tr("STANDBY?"), paths, lineText);
}

bool PowerSequenceSetupDlg::confirmPowerOn(const QStringList& paths, const QString& lineText)
{
    return askAboutEntries(tr("Are you sure you want to TURN ON the following device?"), paths, lineText);
}

// ---- the devices' notifications -----------------------------------------------------------

void PowerSequenceSetupDlg::onParamsChanged(const NotifyData& data)
{
    const QString path = entryPathOf(data.path());
    QTreeWidgetItem* item = findItem(listViewDevice, path);
    if (!item)
        return;
    const QString description = item->text(DevDescription);
    const auto switchId = prmIdCache.constFind(description + QLatin1Char('/') + switchName);
    const auto runningId = prmIdCache.constFind(description + QLatin1Char('/') + runningName);
    // Both parameter ids must be in the cache for this device description, otherwise the
    // notification is dropped and the power state stays as it was.
    if (switchId == prmIdCache.cend() || runningId == prmIdCache.cend())
        return;
    const bool connected =
        item->text(DevConnection) == QLatin1String("2") || item->text(DevConnection) == QLatin1String("3");
    const QString component = pathPart(data.path(), 2);
    const KXRawList& list = data.list();
    // One notification can carry several records, handled in order, so a later one can replace the
    // state set by an earlier one. A null array ends the loop at once.
    const auto* records = static_cast<const tagKXPRM*>(list.items);
    for (ULONG i = 0; records && i < list.count; ++i) {
        const tagKXPRM& record = records[i];
        // The same address in another memory is another parameter.
        const QString id = appendPath(component, prmIdToString(record.id));
        const WORD value = record.vals[kxPrmValueSlot].value.u16;
        int state = 0;
        bool showPictures = false;
        if (id == switchId.value()) {
            // Switch value 0 means Standby even for a device that is not connected, but the
            // pictures are changed only for a connected one.
            if (value == 0) {
                state = Standby;
                showPictures = connected;
            } else if (!connected) {
                state = On;
            } else if (QTreeWidgetItem* entry = findItem(listViewSeq, path)) {
                // The switch being on does not yet make a connected device On. Both pictures go
                // dark here, and the running parameter decides: 1 or 2 keeps it Switching, 0 makes
                // it On.
                state = Switching;
                entry->setIcon(SeqStandby, QIcon(cachedPixmap(QLatin1String(standbyDark))));
                entry->setIcon(SeqPowerOn, QIcon(cachedPixmap(QLatin1String(powerOnDark))));
            } else {
                // A connected device outside the shown line keeps its stored state at this point;
                // its running parameter can still change it.
                continue;
            }
        } else if (id == runningId.value()) {
            if (!connected)
                continue;
            if (value == 0) {
                state = On;
                showPictures = true;
            } else if (value == 1 || value == 2) {
                state = Switching;
                // Restarting an active timer would push the next tick back with each notification
                // and hold up the blinking.
                if (!waitTimer->isActive()) {
                    waitTimer->start(waitTickMs);
                    pushButtonStandby->setEnabled(false);
                    pushButtonPowerOn->setEnabled(false);
                }
            } else {
                continue;
            }
        } else {
            continue;
        }
        item->setText(DevPower, QString::number(state));
        if (showPictures)
            setPowerPictures(path, state);
    }
}

// Each tick alternates the rows still marked "1" between the preparing picture and the dark one.
// The state comes from the device list, which onParamsChanged updates, so a row drops out of the
// blinking as soon as its device reports On or Standby.
void PowerSequenceSetupDlg::waitTimeOut()
{
    int running = 0;
    for (QTreeWidgetItem* entry : allItems(listViewSeq)) {
        const QString path = entry->text(SeqPath);
        QString power;
        if (!deviceColumn(path, DevPower, power) || power != QLatin1String("1"))
            continue;
        if (!blinkPhase)
            setPowerPictures(path, Switching);
        else
            entry->setIcon(SeqPowerOn, QIcon(cachedPixmap(QLatin1String(powerOnDark))));
        ++running;
    }
    blinkPhase = !blinkPhase;
    if (running > 0) {
        waitTimer->start(waitTickMs);
        // Repeated on each tick, because updateButtons can run in between, for example after a
        // click in one of the lists.
        pushButtonStandby->setEnabled(false);
        pushButtonPowerOn->setEnabled(false);
        return;
    }
    waitTimer->stop();
    // The next power-on then starts with the preparing picture again. updateButtons follows to
    // settle the buttons that were disabled during the wait.
    blinkPhase = false;
    updateButtons();
}
