// The boxes of the power-on sequence dialog: the questions before moving,
// removing and closing, the reports of failed transfers and the numeric
// entry of a delay.
#include "PowerSequenceSetupDlg.h"

#include "CustomListViewItem.h"
#include "DialogFlags.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "MyMessageBox.h"
#include "SpinBoxDlg.h"

#include <algorithm>

namespace {

const QString receiveFailed = QStringLiteral("Failed to receive Power Sequence data from device.");
const QString sendFailed = QStringLiteral("Failed to send Power Sequence data to device.");
// Ends in a line break because it is put in front of one of the two failure texts.
const QString timedOut = QStringLiteral("Communication timed out:\n");

} // namespace

// Only Yes counts as consent; each other result of the box returns false.
bool PowerSequenceSetupDlg::askWithTwoColumns(const QString& heading, const QString& left, const QString& right)
{
    GuardedRun<MyMessageBoxWithDblLabels> box(new MyMessageBoxWithDblLabels(
        this, heading, left, right, QMessageBox::Question, MyButton::Yes, MyButton::No, 0));
    return box.exec() == MyButton::Yes;
}

// A path is a device id and an amplifier id. With the null id as second part the entry is the
// device itself and reads "3: Rack"; an amplifier takes number and name from its parent item and
// reads "3: Rack - 0:Left". The label is left alone when the path is not in the device list.
bool PowerSequenceSetupDlg::entryLabel(const QString& path, const QString& separator, QString& label) const
{
    const QTreeWidgetItem* item = findItem(listViewDevice, path);
    if (!item)
        return false;
    if (pathPart(path, 1) == QLatin1String(kxNullGuidText)) {
        label = item->text(DevId) + separator + item->text(DevName);
        return true;
    }
    const QTreeWidgetItem* device = item->parent();
    label = device ? device->text(DevId) + separator + device->text(DevName) : QString();
    label += QStringLiteral(" - ") + item->text(DevName);
    return true;
}

// Each value in moves is compared with target: an entry equal to it would not change its line and
// gets no row. If no row is left, the move counts as confirmed without a question.
bool PowerSequenceSetupDlg::confirmMove(const QMap<QString, unsigned>& moves, unsigned target,
                                        const QString& targetText)
{
    if (moves.isEmpty())
        return true;
    // The rows sort by their left texts in the lists' own order.
    QTreeWidget sorter;
    // The tree is never shown. It owns the rows created with it as parent, so they go away with it
    // on return.
    sorter.setColumnCount(2);
    for (auto it = moves.cbegin(); it != moves.cend(); ++it) {
        if (it.value() == target)
            continue;
        const QTreeWidgetItem* item = findItem(listViewDevice, it.key());
        QString label;
        if (!item || !entryLabel(it.key(), QStringLiteral(": "), label))
            continue;
        if (pathPart(it.key(), 1) == QLatin1String(kxNullGuidText))
            label += QLatin1Char(' ');
        auto* row = new CCustomListViewItem(&sorter);
        row->setText(0, label);
        // Both texts go into one arg() call, so a "%2" typed into a line's name is not replaced in
        // a second pass.
        row->setText(1, QStringLiteral(" / from \"%1\" to \"%2\"").arg(item->text(DevLine), targetText));
    }
    if (sorter.topLevelItemCount() == 0)
        return true;
    // The columns are read only after the sort and row by row, so the nth line on the left still
    // belongs to the nth on the right.
    sorter.sortItems(0, Qt::AscendingOrder);
    QString left;
    QString right;
    for (int i = 0; i < sorter.topLevelItemCount(); ++i) {
        left += sorter.topLevelItem(i)->text(0) + QLatin1Char('\n');
        right += sorter.topLevelItem(i)->text(1) + QLatin1Char('\n');
    }
    // Both sides get the same number of line breaks, which keeps the two labels level.
    left += QLatin1Char('\n');
    right += QLatin1Char('\n');
    return askWithTwoColumns(tr("Are you sure you want to change Power Line as follows?") + QStringLiteral("\n\n"),
                             left, right);
}

// An empty list needs no question and counts as confirmed. Paths that are not in the device list
// are left out of the text.
bool PowerSequenceSetupDlg::confirmRemove(const QStringList& paths)
{
    if (paths.isEmpty())
        return true;
    QString left;
    for (const QString& path : paths) {
        QString label;
        if (entryLabel(path, QStringLiteral(": "), label))
            left += label + QLatin1Char('\n');
    }
    left += QLatin1Char('\n');
    const QString heading = tr("Are you sure you want to remove the device(s) from ") + QLatin1Char('"')
                            + comboBoxLine->currentText() + QStringLiteral("\"?\n\n");
    return askWithTwoColumns(heading, left, QString());
}

bool PowerSequenceSetupDlg::confirmDiscard()
{
    return questionBox(this,
                       tr("Power Sequence setup has been modified.\nAre you sure you want to close this window?\n"
                          "Changes you have made will be lost."),
                       MyButton::Yes, MyButton::No)
           == MyButton::Yes;
}

bool PowerSequenceSetupDlg::confirmReceive()
{
    return questionBox(this,
                       tr("Power Sequence setup has been modified.\nAre you sure you want to receive data from "
                          "device?\nChanges you have made will be lost."),
                       MyButton::Yes, MyButton::No)
           == MyButton::Yes;
}

void PowerSequenceSetupDlg::reportDone(bool reading)
{
    infoBox(this,
            reading ? tr("Power Sequence data has been received from device.")
                    : tr("Power Sequence data has been sent to device."),
            MyButton::Ok | MyButton::Default);
}

// An empty list shows nothing, so callers may pass their list without a check of their own.
void PowerSequenceSetupDlg::report(const QString& heading, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    QString left;
    QString right;
    for (const QString& path : paths) {
        QString label;
        if (!entryLabel(path, QStringLiteral(":"), label))
            continue;
        const bool amplifier = pathPart(path, 1) != QLatin1String(kxNullGuidText);
        QString address;
        // An amplifier is looked up under the id of its device, the first part of its path. A
        // failed look-up leaves an empty line on the right, so that the addresses below it still
        // stand beside their names.
        if (!ipAddressText(amplifier ? firstPathPart(path) : path, address))
            address.clear();
        left += label + QLatin1Char('\n');
        right += address + QLatin1Char('\n');
    }
    left += QLatin1Char('\n');
    right += QLatin1Char('\n');
    GuardedRun<MyMessageBoxWithDblLabels> box(
        new MyMessageBoxWithDblLabels(this, heading, left, right, QMessageBox::Critical, MyButton::Ok, 0, 0));
    box.exec();
}

void PowerSequenceSetupDlg::reportReceiveFailure(const QStringList& paths)
{
    report(receiveFailed, paths);
}

void PowerSequenceSetupDlg::reportReceiveTimeout(const QStringList& paths)
{
    report(timedOut + receiveFailed, paths);
}

void PowerSequenceSetupDlg::reportSendFailure(const QStringList& paths)
{
    report(sendFailed, paths);
}

void PowerSequenceSetupDlg::reportSendTimeout(const QStringList& paths)
{
    report(timedOut + sendFailed, paths);
}

bool PowerSequenceSetupDlg::editDelay(unsigned& delay)
{
    // A title and a system menu only: no minimise, maximise or help buttons.
    GuardedRun<SpinBoxDlg> dialog(new SpinBoxDlg(this, nullptr, false, kDialogFrameFlags));
    // The opening value is capped at 240: a delay of 300 opens as 240, and accepting that stores
    // 240. The cap is taken on the unsigned value, before the cast, so a very large delay cannot
    // turn negative.
    dialog->setup(tr("Power On Delay"), tr("Power On Delay :"), tr("(sec)"), 240, 0,
                  int(std::min<unsigned>(delay, 240)));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Written only after acceptance; a cancelled dialog leaves the caller's delay as it was.
    delay = unsigned(dialog->value());
    return true;
}
