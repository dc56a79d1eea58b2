// The GPI setup dialog's cell presses and the choice of a row's function:
// which editor a cell opens for the row's function, and what a new function
// resets and takes first.

#include "GpiDlg.h"

#include "GuidPath.h"

#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QHeaderView>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// The input combo's positions of the function codes 4 to 6 differ.
DWORD inCodeOfIndex(int index)
{
    // Turns a combo position into a function code: 4 gives 5, 5 gives 6, 6 gives 4, and 0 to 3
    // stay. GpiDlg::inFuncToIndex is the inverse, so a change to one needs the same change in the
    // other. The range 0 to 6 is checked in setGpiInFunction before the code is used.
    switch (index) {
    case 4:
        return 5;
    case 5:
        return 6;
    case 6:
        return 4;
    default:
        return DWORD(index);
    }
}

} // namespace

// The corner is in the dialog's coordinates, two pixels inside the cell, and follows the table's
// scrolling because it starts from viewport positions. placeEditor moves a combo to it as it is,
// while showSlider first maps it to the screen.
QPoint GpiDlg::cellCorner(const QTableWidget* table, int row, int column) const
{
    const QPoint inView(table->columnViewportPosition(column) + 2, table->rowViewportPosition(row) + 2);
    return table->viewport()->mapTo(this, inView);
}

// Column 0 is left alone, and columns is one past the last cleared one: 6 clears columns 1 to 5,
// and 5 spares column 5. The items stay in the table; their text, icon and user data are emptied.
void GpiDlg::clearRowCells(QTableWidget* table, int row, int columns)
{
    for (int column = 1; column < columns; ++column) {
        QTableWidgetItem* item = table->item(row, column);
        if (!item)
            continue;
        item->setText(QString());
        item->setIcon(QIcon());
        item->setData(Qt::UserRole, QString());
    }
}

void GpiDlg::openSceneEditor(QTableWidget* table, QComboBox* combo, int row, const GUID& amp, DWORD sceneNumber,
                             const QPoint& corner)
{
    if (amp == GUID_NULL) {
        // Every amplifier recalls the same position; the list is as long as
        // the longest amplifier's.
        fillSceneNumberCombo(combo, maxSceneCount());
        combo->setCurrentIndex(0);
    } else if (ampHasScenes(amp)) {
        fillSceneCombo(combo, amp);
        // The combo needs a position, not a scene number: with scenes 0, 3 and 7, scene 7 is at
        // position 2. A number the amplifier doesn't have leaves the first entry selected.
        int index = 0;
        for (const auto& [position, scene] : m_scenes)
            if (scene->record()->no == sceneNumber) {
                index = position;
                break;
            }
        combo->setCurrentIndex(index);
    } else {
        // An amplifier without scenes has nothing to choose, so the cell says so and no editor
        // opens.
        setCellText(table, row, ColParameter, QStringLiteral("---"));
        return;
    }
    placeEditor(combo, corner, ColParameter, row);
}

void GpiDlg::tableGpiIn_pressed(int row, int col)
{
    hideEditors();
    GpiInPorts* ports = inPorts(m_curDevice);
    if (!ports || row < 0)
        return;
    // The slots behind the editors, and fillParameterTree, take the row from currentRow(), so the
    // pressed cell must be current before an editor opens.
    tableGpiIn->setCurrentCell(row, col);
    // The record reference points into info, which therefore has to live to the end of the method.
    const std::unique_ptr<KXGpiInInfo> info = ports->record(row);
    const tagKXGPI_IN& record = *info->record();
    const DWORD function = record.function;
    const QPoint corner = cellCorner(tableGpiIn, row, col);
    if (col == ColFunction) {
        cmbInFunc->setCurrentIndex(inFuncToIndex(function));
        placeEditor(cmbInFunc, corner, col, row);
        return;
    }
    // With fewer than two amplifiers, an input row lets the user change its function and nothing
    // else. The output table decides this cell by cell instead.
    if (!hasSeveralAmps())
        return;
    switch (col) {
    case ColDevice:
        if (deviceHasGpi() && isAmplifierFunction(true, function)) {
            // Codes 1 to 3 may address all amplifiers, so their list starts with that entry; a
            // parameter function needs one particular amplifier. The combo is filled first because
            // ampIndexOf searches the map that fillAmpCombo builds.
            fillAmpCombo(cmbInDev, function >= 1 && function <= 3);
            cmbInDev->setCurrentIndex(ampIndexOf(record.ampId));
            placeEditor(cmbInDev, corner, col, row);
        }
        break;
    case ColParameter:
        if (function == 1)
            openSceneEditor(tableGpiIn, cmbInPrm, row, record.ampId, ports->sceneNumber(row), corner);
        else if (isParameterFunction(true, function))
            openParameterPopup(tableGpiIn, listViewInPrm, popupInPrm, record.ampId);
        break;
    case ColMin:
    case ColMax:
        // Code 5 has a range, with a slider for both cells. Code 6 has a single value, which is
        // kept in the Max cell, so its Min cell opens nothing.
        if (function == 5 || (col == ColMax && function == 6)) {
            // The tree is filled although its popup stays closed: setupInSlider looks up the
            // parameter's limits, step and unit among the listed items.
            fillParameterTree(tableGpiIn, listViewInPrm, record.ampId);
            if (setupInSlider(record))
                showSlider(true, corner);
        }
        break;
    case ColTerminal:
        // Codes 4 and 6 are missing here because slotCmbInFuncSelChange gives them trigger type 2
        // when they are chosen.
        if ((function >= 1 && function <= 3) || function == 5) {
            cmbInTerminal->setCurrentIndex(int(record.triggerType));
            placeEditor(cmbInTerminal, corner, col, row);
        }
        break;
    default:
        break;
    }
}

void GpiDlg::tableGpiOut_pressed(int row, int col)
{
    hideEditors();
    GpiOutPorts* ports = outPorts(m_curDevice);
    if (!ports || row < 0)
        return;
    tableGpiOut->setCurrentCell(row, col);
    const std::unique_ptr<KXGpiOutInfo> info = ports->record(row);
    const tagKXGPI_OUT& record = *info->record();
    const DWORD function = record.function;
    const QPoint corner = cellCorner(tableGpiOut, row, col);
    // Asked once for the whole press, since each call reads the amplifier list from the document
    // again.
    const bool several = hasSeveralAmps();
    switch (col) {
    case ColFunction:
        cmbOutFunc->setCurrentIndex(outFuncToIndex(function));
        placeEditor(cmbOutFunc, corner, col, row);
        break;
    case ColDevice:
        if (several && deviceHasGpi() && isAmplifierFunction(false, function)) {
            fillAmpCombo(cmbOutDev, function >= 1 && function <= 3);
            cmbOutDev->setCurrentIndex(ampIndexOf(record.ampId));
            placeEditor(cmbOutDev, corner, col, row);
        }
        break;
    case ColParameter:
        if (several && function == 1)
            openSceneEditor(tableGpiOut, cmbOutPrm, row, record.ampId, ports->sceneNumber(row), corner);
        else if (several && isParameterFunction(false, function))
            openParameterPopup(tableGpiOut, listViewOutPrm, popupOutPrm, record.ampId);
        break;
    case ColThreshold:
        if (several && isParameterFunction(false, function)) {
            fillParameterTree(tableGpiOut, listViewOutPrm, record.ampId);
            // A threshold made a float for a one-step range is fixed.
            if (setupThresholdSlider(record) && record.threshold.type != KXPrmType::Float)
                showSlider(false, corner);
        }
        break;
    case ColPolarity: {
        // Output types 2 and 3 have a polarity; for 0 and 1 slotCmbOutTerminalSelChange empties
        // the polarity cell.
        const bool pulse = record.outputType == 2 || record.outputType == 3;
        // With several amplifiers the scene function 1 is the exception; otherwise function 0 is
        // the one that qualifies. So function 4 with output type 2 opens the editor on a device
        // with two amplifiers, but not on a device with one.
        if (pulse && (several ? function != 1 : function == 0)) {
            cmbOutPolarity->setCurrentIndex(int(record.polarity));
            placeEditor(cmbOutPolarity, corner, col, row);
        }
        break;
    }
    case ColTerminal:
        if (several ? isAmplifierFunction(false, function) : function == 0) {
            cmbOutTerminal->setCurrentIndex(int(record.outputType));
            placeEditor(cmbOutTerminal, corner, col, row);
        }
        break;
    default:
        break;
    }
}

bool GpiDlg::setGpiInFunction(int index)
{
    GpiInPorts* ports = inPorts(m_curDevice);
    const int row = tableGpiIn->currentRow();
    if (!ports || index < 0 || index >= 7 || row < 0 || row >= ports->count)
        return false;
    // A row may have no record yet, as choosing position 0 removes it. It then gets a zeroed one
    // before the function is written.
    if (!ports->hasRecord(row))
        ports->insertRecord(row, tagKXGPI_IN{});
    const DWORD code = inCodeOfIndex(index);
    if (!ports->setFunction(row, code))
        return false;
    noteEdit();
    setCellText(tableGpiIn, row, ColFunction, inFunctionText(code));
    return true;
}

bool GpiDlg::setGpiOutFunction(int index)
{
    GpiOutPorts* ports = outPorts(m_curDevice);
    const int row = tableGpiOut->currentRow();
    // The output combo's positions are the function codes themselves, so nothing is converted here
    // as it is for inputs.
    if (!ports || index < 0 || index >= 7 || !ports->setFunction(row, DWORD(index)))
        return false;
    noteEdit();
    setCellText(tableGpiOut, row, ColFunction, outFunctionText(DWORD(index)));
    return true;
}

void GpiDlg::takeFirstAmplifier(QTableWidget* table, QComboBox* combo, bool input)
{
    const int row = table->currentRow();
    // The first amplifier of the list replaces this when there is one.
    if (!hasSeveralAmps())
        setCellText(table, row, ColDevice, QStringLiteral("---"));
    // The list is filled without the entry for all amplifiers, so position 0 is the first real one
    // in natural order. It must be filled before the slot runs, because amplifierChosen finds the
    // amplifier for a position in the map made here.
    fillAmpCombo(combo, false);
    input ? slotCmbInDevSelChange(0) : slotCmbOutDevSelChange(0);
}

void GpiDlg::slotCmbInFuncSelChange(int index)
{
    GpiInPorts* ports = inPorts(m_curDevice);
    if (!ports)
        return;
    const int row = tableGpiIn->currentRow();
    if (index == 0) {
        // Function 0 on an input means no record at all, whereas an output row keeps its record
        // with function 0.
        if (ports->removeRecord(row))
            noteEdit();
        setCellText(tableGpiIn, row, ColFunction, inFunctionText(0));
        clearRowCells(tableGpiIn, row, 6);
    } else if (setGpiInFunction(index)) {
        // The old cells go before the calls below, which write the new amplifier, scene and
        // terminal into the same row.
        clearRowCells(tableGpiIn, row, 6);
        const DWORD code = inCodeOfIndex(index);
        if (code == 4) {
            setCellText(tableGpiIn, row, ColDevice, QStringLiteral("---"));
            slotCmbInTerminalSelChange(2);
        } else {
            takeFirstAmplifier(tableGpiIn, cmbInDev, true);
            if (code == 1) {
                // The record is fetched anew, because takeFirstAmplifier may just have changed its
                // amplifier.
                if (ampHasScenes(ports->record(row)->record()->ampId))
                    slotCmbInPrmSelChange(0);
                else
                    setCellText(tableGpiIn, row, ColParameter, QStringLiteral("---"));
            }
            // A direct value acts on a rising edge only.
            slotCmbInTerminalSelChange(code == 6 ? 2 : int(ports->triggerTypeOf(row)));
        }
    }
    // The combo closes even when the function was refused.
    cmbInFunc->hide();
}

void GpiDlg::slotCmbOutFuncSelChange(int index)
{
    GpiOutPorts* ports = outPorts(m_curDevice);
    if (!ports)
        return;
    const int row = tableGpiOut->currentRow();
    if (setGpiOutFunction(index)) {
        switch (index) {
        case 0:
            clearRowCells(tableGpiOut, row, 6);
            break;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            // The output type stays for the functions that have a scene or
            // a parameter.
            clearRowCells(tableGpiOut, row, index == 2 || index == 3 ? 6 : 5);
            takeFirstAmplifier(tableGpiOut, cmbOutDev, false);
            if (index == 1) {
                if (ampHasScenes(ports->record(row)->record()->ampId))
                    slotCmbOutPrmSelChange(0);
                else
                    setCellText(tableGpiOut, row, ColParameter, QStringLiteral("---"));
            }
            // Sending the stored type through the slot redraws the terminal and polarity cells
            // that were cleared above.
            slotCmbOutTerminalSelChange(int(ports->outputTypeOf(row)));
            break;
        // This is reached by function 6 alone, as setGpiOutFunction refuses larger positions. It
        // works on no amplifier, so the device cell gets the dashes.
        default:
            clearRowCells(tableGpiOut, row, 5);
            setCellText(tableGpiOut, row, ColDevice, QStringLiteral("---"));
            slotCmbOutTerminalSelChange(int(ports->outputTypeOf(row)));
            break;
        }
    }
    cmbOutFunc->hide();
}
