// The utility dialog's GPI tab: the four inputs' levels polled from the
// device while the tab is up, their calibration limits shown as arrows
// beside the level bars and stored from the present level by Min and Max.
#include "UtilityDlg.h"

#include "GuidPath.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"

#include <QTimer>

#include <algorithm>

namespace {

// The interval at which viewGpi starts gpiTimer, in milliseconds.
constexpr int gpiPollMs = 250;
constexpr int gpiTabIndex = 3;
// Limits and levels share the scale 0 to 1023; the bars show percent.
constexpr int fullScale = 1023;
// The least distance the Min and Max buttons leave between a port's two limits, unless an end of
// the scale cuts it short.
constexpr int limitGap = 256;
constexpr double rawPerLevel = 4.9;
constexpr double levelPerPercent = 10.23;
// The bars are 150 pixels tall.
constexpr double pixelsPerPercent = 1.5;
constexpr int barHeight = 150;

// Min and Max have the same values, 1 and 2, that notifyParams passes to receiveGPIItems for the
// lower and upper limit.
enum Kind { Reset, Min, Max };

QString limitId(bool upper, int port)
{
    return QStringLiteral("GPI/0/0/Calibration%1/%2").arg(QLatin1String(upper ? "Max" : "Min")).arg(port);
}

// Widget rows count downwards, so the offset from the bar's top shrinks as the value grows: 0
// gives 150, 512 gives 74.93, cut to 74, and 1023 gives 0.
int arrowOffset(DWORD value)
{
    return int(barHeight - value / levelPerPercent * pixelsPerPercent);
}

} // namespace

// Like the three lookups after it, this takes a port counted from 0 and does not check it; the
// callers keep it within 0 to 3.
QLabel* UtilityDlg::portLabel(int port) const
{
    QLabel* const labels[] = {textLabelP1, textLabelP2, textLabelP3, textLabelP4};
    return labels[port];
}

QCheckBox* UtilityDlg::portCheckBox(int port) const
{
    QCheckBox* const boxes[] = {checkBoxGPI1, checkBoxGPI2, checkBoxGPI3, checkBoxGPI4};
    return boxes[port];
}

QProgressBar* UtilityDlg::portBar(int port) const
{
    QProgressBar* const bars[] = {lengthProgressBar1, lengthProgressBar2, lengthProgressBar3, lengthProgressBar4};
    return bars[port];
}

QLabel* UtilityDlg::portArrow(int port, bool upper) const
{
    QLabel* const lower[] = {pixmapGPIMin1, pixmapGPIMin2, pixmapGPIMin3, pixmapGPIMin4};
    QLabel* const higher[] = {pixmapGPIMax1, pixmapGPIMax2, pixmapGPIMax3, pixmapGPIMax4};
    return upper ? higher[port] : lower[port];
}

bool UtilityDlg::viewGpi(QTreeWidgetItem* item, const bool& editable)
{
    bool readable = false;
    bool enabled = false;
    for (int port = 0; port < 4; ++port) {
        // The call stands left of the || so that one readable port does not keep the later ones
        // from being read and shown.
        readable = viewGpiPort(item, editable, port) || readable;
        enabled = enabled || portLabel(port)->isEnabled();
    }
    textLabelAllPorts->setEnabled(enabled);
    for (QWidget* control :
         std::initializer_list<QWidget*>{checkBoxGPIAll, pushButtonGPIReset, pushButtonGPIMax, pushButtonGPIMin})
        control->setEnabled(readable);
    // textLabelAllPorts must have its new state by now, because gpiTimeout returns at once while
    // it is disabled. The direct call spares the first request the 250 ms wait.
    if (enabled) {
        gpiTimeout();
        gpiTimer->start(gpiPollMs);
    }
    return true;
}

bool UtilityDlg::viewGpiPort(QTreeWidgetItem* item, const bool& editable, int port)
{
    KXPrmInfo lower;
    KXPrmInfo upper;
    // Both limits are needed for the port to be usable. Reading them with remember set also
    // registers them, so that writeParamU16 and notifyParams can find them later.
    if (!readItemParam(item, lower, limitId(false, port), true)
        || !readItemParam(item, upper, limitId(true, port), true)) {
        portLabel(port)->setEnabled(false);
        portCheckBox(port)->setEnabled(false);
        return false;
    }
    portLabel(port)->setEnabled(true);
    const KXPRM_VAL& low = lower.record()->vals[kxPrmValueSlot];
    const KXPRM_VAL& high = upper.record()->vals[kxPrmValueSlot];
    if (low.type == KXPrmType::UInt16 && high.type == KXPrmType::UInt16) {
        portCheckBox(port)->setEnabled(editable);
        viewGPIMinArrow(port, low.value.u16);
        viewGPIMaxArrow(port, high.value.u16);
    }
    // Returning editable keeps the check box for all ports and the three buttons disabled when the
    // limits may be seen but not changed.
    return editable;
}

void UtilityDlg::viewGPIMaxArrow(const int port, const DWORD value)
{
    // The port can be an index taken from a notification, by way of receiveGPIItems, so it is
    // checked before it reaches the lookup arrays.
    if (port < 0 || port >= 4)
        return;
    const QRect bar = portBar(port)->geometry();
    // The arrow's point stays inside the bar at full scale.
    const int y = bar.top() + arrowOffset(value) - (value == DWORD(fullScale) ? 3 : 0);
    // QRect::right() is the last column inside the bar, so adding 2 leaves one column free. Both
    // geometry() and move() are relative to the parent, so bar and arrow need a common one.
    portArrow(port, true)->move(bar.right() + 2, y);
}

void UtilityDlg::viewGPIMinArrow(const int port, const DWORD value)
{
    if (port < 0 || port >= 4)
        return;
    // Values this low would draw the arrow below the bar.
    const DWORD shown = value <= 18 ? 0 : value;
    const QRect bar = portBar(port)->geometry();
    // A value of 18 counts as 0: offset 150 less 4 gives row 146, which puts the middle of a 7-row
    // arrow on row 149, the bar's last.
    const int y = bar.top() + arrowOffset(shown) - (shown == 0 ? 4 : 0);
    portArrow(port, false)->move(bar.right() + 2, y);
}

void UtilityDlg::gpiTimeout()
{
    // A failed test skips this tick but leaves the timer running, so polling resumes by itself
    // once the tab is in front again.
    if (tabWidget->indexOf(TabPage_3) < 0 || tabWidget->currentIndex() != gpiTabIndex
        || !textLabelAllPorts->isEnabled())
        return;
    QTreeWidgetItem* item = listViewDevice->currentItem();
    if (!item || !m_trans)
        return;
    const QString status = item->text(StatusColumn);
    if (status != QLatin1String("2") && status != QLatin1String("3"))
        return;
    KXStrInfo path(item->text(DeviceGuidColumn));
    // A refused poll is asked again at the next tick.
    m_trans->Request(&DocGuid::GetCalibration, path.record(), 0, nullptr);
}

void UtilityDlg::receiveGpiCalibration(const QString& path, const tagKXDWORDS* levels)
{
    // An answer can arrive after the selection has moved on; its levels must not be shown for
    // another device.
    if (tabWidget->indexOf(TabPage_3) < 0 || !levels || !isSelectedDevicePath(path))
        return;
    for (ULONG port = 0; port < levels->count && port < 4 && levels->items; ++port) {
        if (!portLabel(int(port))->isEnabled())
            continue;
        // The level is kept in gpiValue because Min and Max store it later. A raw value of 2509
        // becomes level 512, and the bar shows 50 percent.
        gpiValue[port] = int(levels->items[port].value / rawPerLevel);
        portBar(int(port))->setValue(int(gpiValue[port] / levelPerPercent));
    }
}

void UtilityDlg::receiveGPIItems(const int kind, const tagKXPRM& record)
{
    const KXPRM_VAL& value = record.vals[kxPrmValueSlot];
    if (value.type != KXPrmType::UInt16)
        return;
    const int port = int(record.id.index);
    if (kind == 1)
        viewGPIMinArrow(port, value.value.u16);
    else if (kind == 2)
        viewGPIMaxArrow(port, value.value.u16);
}

void UtilityDlg::pushButtonGPIReset_clicked()
{
    pushButtonGPI_clicked(Reset);
}

void UtilityDlg::pushButtonGPIMin_clicked()
{
    pushButtonGPI_clicked(Min);
}

void UtilityDlg::pushButtonGPIMax_clicked()
{
    pushButtonGPI_clicked(Max);
}

void UtilityDlg::pushButtonGPI_clicked(const int kind)
{
    QTreeWidgetItem* item = listViewDevice->currentItem();
    if (!item)
        return;
    bool written = true;
    for (int port = 0; port < 4; ++port) {
        if (!portCheckBox(port)->isChecked())
            continue;
        if (kind == Reset) {
            // The write stands left of the && so that an earlier failure does not keep the
            // remaining limits from being written.
            written = writeParamU16(limitId(false, port), 0) && written;
            written = writeParamU16(limitId(true, port), WORD(fullScale)) && written;
            continue;
        }
        // The other limit as the document holds it now.
        const bool upper = kind == Max;
        KXPrmInfo other;
        // viewGpiPort has already registered this limit, so remember is false here. A port whose
        // other limit cannot be read is left as it is.
        if (!readItemParam(item, other, limitId(!upper, port), false)
            || other.record()->vals[kxPrmValueSlot].type != KXPrmType::UInt16)
            continue;
        const int bound = other.record()->vals[kxPrmValueSlot].value.u16;
        const int level = gpiValue[port];
        // With a lower limit of 300, Max stores level 700 as it is but raises 400 to 556; with a
        // lower limit of 900 it stores 1023. With an upper limit of 100, Min stores 0, the signed
        // int letting 100 - 256 go below zero before the clamp.
        const int limit = upper ? (level > bound + limitGap ? level : std::min(bound + limitGap, fullScale))
                                : (level < bound - limitGap ? level : std::max(bound - limitGap, 0));
        written = writeParamU16(limitId(upper, port), WORD(limit)) && written;
    }
    // A limit the device did not take is reported as the settings' are.
    if (!written)
        warningBoxWithTexts(this, tr("Internal Error ( 0008 )"));
}

void UtilityDlg::clearGpiView()
{
    for (int port = 0; port < 4; ++port) {
        // Without this, Min or Max could store a level measured on the device shown before.
        gpiValue[port] = 0;
        portBar(port)->setValue(0);
        viewGPIMinArrow(port, 0);
        viewGPIMaxArrow(port, DWORD(fullScale));
    }
}

bool UtilityDlg::isSelectedDevicePath(const QString& path) const
{
    // The path is brought to the device and card form that readItemParam builds, with the null
    // GUID as the card part.
    return isSelectedItemPath(appendPath(firstPathPart(path).toUpper(), QString::fromLatin1(kxNullGuidText)));
}
