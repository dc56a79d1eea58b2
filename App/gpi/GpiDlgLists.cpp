// The GPI setup dialog's amplifier and scene lists, its questions about the
// shown device, the cell editors' placing, and the slots that write a row's
// amplifier, scene and terminal cells into the port record.

#include "GpiDlg.h"

#include "DevDesc.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyAttrs.h"
#include "NaturalOrder.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QComboBox>
#include <QTableWidget>

#include <algorithm>
#include <vector>

namespace {

// The scenes of a list by number; of equal numbers the later record stays.
std::vector<const tagKXSCN*> scenesByNumber(const KXScnData& scenes)
{
    // The map both sorts and drops duplicates: numbers 5, 2, 5 give two entries, 2 and then the
    // second 5. The returned pointers refer to the records inside scenes, so the caller must keep
    // scenes alive while using them.
    std::map<DWORD, const tagKXSCN*> byNumber;
    for (ULONG i = 0; i < scenes.count(); ++i)
        byNumber[scenes.items()[i].no] = &scenes.items()[i];
    std::vector<const tagKXSCN*> ordered;
    for (const auto& entry : byNumber)
        ordered.push_back(entry.second);
    return ordered;
}

bool readScenes(IKXEventList* list, const QString& deviceKey, const GUID& amp, KXScnData& scenes)
{
    // Scenes are stored under the device and the amplifier. True means that the list could be
    // read, and it may still be empty, so ampHasScenes also checks the count.
    KXStrInfo at(appendPath(deviceKey, guidToString(amp)));
    return list && getDocRecords(list, &DocGuid::Scene, at.record(), scenes.list());
}

bool readAmps(IKXEventList* list, const QString& deviceKey, KXAmpData& amps)
{
    KXStrInfo at(deviceKey);
    return list && !deviceKey.isEmpty() && getDocRecords(list, &DocGuid::Amplifier, at.record(), amps.list());
}

} // namespace

// The two tables number their functions differently: 4 is a parameter function for an output but
// not for an input, and 6 the other way round. The input flag must therefore match the table the
// code came from.
bool GpiDlg::isParameterFunction(bool input, DWORD function)
{
    return input ? function == 5 || function == 6 : function == 4 || function == 5;
}

// Codes 1 to 3 are common to both tables. Left out are 0, the input's 4 and the output's 6, which
// work without an amplifier.
bool GpiDlg::isAmplifierFunction(bool input, DWORD function)
{
    return (function >= 1 && function <= 3) || isParameterFunction(input, function);
}

// The inverse of inCodeOfIndex: code 4 is shown at position 6, and position 6 gives code 4 again.
// An unknown code falls back to position 0.
int GpiDlg::inFuncToIndex(DWORD code)
{
    switch (code) {
    case 1:
    case 2:
    case 3:
        return int(code);
    case 4:
        return 6;
    case 5:
        return 4;
    case 6:
        return 5;
    default:
        return 0;
    }
}

int GpiDlg::outFuncToIndex(DWORD code)
{
    return code >= 1 && code <= 6 ? int(code) : 0;
}

// The parameter popups need no entry here, since a Qt::Popup window closes by itself on a press
// outside it.
void GpiDlg::hideEditors()
{
    for (QComboBox* combo : {cmbInFunc, cmbInDev, cmbInPrm, cmbInTerminal, cmbOutFunc, cmbOutDev, cmbOutPrm,
                             cmbOutTerminal, cmbOutPolarity})
        combo->hide();
}

bool GpiDlg::deviceHasGpi() const
{
    KXDevData devices;
    KXStrInfo all;
    if (!m_eventList || !getDocRecords(m_eventList.get(), &DocGuid::Device, all.record(), devices.list()))
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        // The current device is kept as GUID text, so the identifiers are compared as text. The
        // first match decides the answer.
        if (guidToString(devices.items()[i].id) != m_curDevice)
            continue;
        unsigned inputs = 0;
        unsigned outputs = 0;
        // Both directions are required: a device with inputs but no outputs counts as having no
        // GPI.
        return getGpiPortCounts(wideToString(devices.items()[i].desc), inputs, outputs) && inputs > 0 && outputs > 0;
    }
    return false;
}

bool GpiDlg::hasSeveralAmps() const
{
    KXAmpData amps;
    if (!readAmps(m_eventList.get(), m_curDevice, amps))
        return false;
    // The device's own record (the null GUID) is no amplifier.
    int count = 0;
    // The null record next to two amplifiers gives 2 and so true; next to a single amplifier it
    // gives 1 and so false.
    for (ULONG i = 0; i < amps.count(); ++i)
        count += amps.items()[i].id != GUID_NULL ? 1 : 0;
    return count > 1;
}

bool GpiDlg::ampHasScenes(const GUID& amp) const
{
    KXScnData scenes;
    return readScenes(m_eventList.get(), m_curDevice, amp, scenes) && scenes.count() > 0;
}

bool GpiDlg::ampHasGpiParameters(const GUID& amp) const
{
    // This is the same place that fillParameterTree reads, so the answer here fits the list that
    // the popup would show.
    const QString memory = appendPath(appendPath(m_curDevice, guidToString(amp)), QStringLiteral("1"));
    KXCptData components;
    KXStrInfo memoryPath(memory);
    if (!m_eventList || !getDocRecords(m_eventList.get(), &DocGuid::Component, memoryPath.record(), components.list()))
        return false;
    bool found = false;
    // The loop goes on after a find, because a later component whose list can't be read still
    // turns the answer into no. The inner loop may stop early.
    for (ULONG c = 0; c < components.count(); ++c) {
        KXElmExData elements;
        KXStrInfo at(appendPath(memory, QString::number(components.items()[c].number)));
        // One unreadable list makes the answer unknown, and unknown is no.
        if (!getDocRecords(m_eventList.get(), &DocGuid::ElementExtension, at.record(), elements.list()))
            return false;
        for (ULONG e = 0; e < elements.count() && !found; ++e) {
            const tagKXELM_EX& element = elements.items()[e];
            // The product of rows and columns is tested before lists[0] is touched, as an element
            // without instances has no first list. Later instances don't count for the answer.
            found = element.lists && element.elm.rows * element.elm.cols > 0 && element.lists[0].count > 0;
        }
    }
    return found;
}

// Gives the scene's position in the order that fillSceneCombo uses. 0 stands for the first scene,
// but also for an unknown number or an unreadable list, so it can't serve as a test for existence.
int GpiDlg::sceneIndex(const GUID& amp, DWORD sceneNumber) const
{
    KXScnData scenes;
    if (!readScenes(m_eventList.get(), m_curDevice, amp, scenes))
        return 0;
    const std::vector<const tagKXSCN*> ordered = scenesByNumber(scenes);
    for (size_t k = 0; k < ordered.size(); ++k)
        if (ordered[k]->no == sceneNumber)
            return int(k);
    return 0;
}

// The count comes from the amplifiers' description files and not from the stored scenes.
// Descriptions that don't load are skipped; if none loads the result is 0, and the scene combo
// stays empty.
int GpiDlg::maxSceneCount() const
{
    KXAmpData amps;
    if (!readAmps(m_eventList.get(), m_curDevice, amps))
        return 0;
    unsigned largest = 0;
    for (ULONG i = 0; i < amps.count(); ++i) {
        DevDesc description;
        if (!description.load(deviceFilePath(wideToString(amps.items()[i].desc))))
            continue;
        unsigned number = 0;
        QString startup;
        MyScnToAttrs scenes;
        if (description.getScnAttrs(number, startup, scenes))
            largest = std::max(largest, number);
    }
    return int(largest);
}

QString GpiDlg::ampText(const tagKXAMP& amp) const
{
    // Stored numbers are one higher than shown: number 1 appears as 00 and number 11 as 10 in the
    // decimal format.
    const int shown = int(amp.no) - 1;
    // The amplifier's number as the user counts it, in the ID format the
    // preferences chose.
    const QString id = m_idHex ? toHexText(unsigned(shown)) : QString::asprintf("%02d", shown);
    return id + QLatin1Char(':') + wideToString(amp.label);
}

void GpiDlg::fillAmpCombo(QComboBox* combo, bool withAll)
{
    combo->clear();
    // One map serves the input and the output combo, so it describes whichever was filled last. It
    // is cleared before the read, so a failure leaves both the combo and the map empty.
    m_ampIds.clear();
    KXAmpData amps;
    if (!readAmps(m_eventList.get(), m_curDevice, amps))
        return;
    QList<QPair<QString, QString>> items;
    for (ULONG i = 0; i < amps.count(); ++i) {
        const tagKXAMP& amp = amps.items()[i];
        if (amp.id != GUID_NULL)
            items.append({ampText(amp), guidToString(amp.id)});
    }
    // Natural order compares digit groups as numbers, and the stable sort keeps amplifiers with
    // equal texts in document order.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return naturalCompare(a.first, b.first) < 0; });
    // The entry for all amplifiers takes position 0 and moves the real ones to 1 and up. Without
    // it they start at 0.
    if (withAll) {
        combo->addItem(tr("All"));
        m_ampIds.insert(0, QLatin1String(kxNullGuidText));
    }
    for (const auto& item : std::as_const(items)) {
        // The count is taken before addItem, so it is the position that the new entry is about to
        // get. Swapping the two lines would shift every amplifier by one.
        m_ampIds.insert(combo->count(), item.second);
        combo->addItem(item.first);
    }
}

void GpiDlg::fillSceneCombo(QComboBox* combo, const GUID& amp)
{
    combo->clear();
    m_scenes.clear();
    KXScnData scenes;
    if (!readScenes(m_eventList.get(), m_curDevice, amp, scenes))
        return;
    const std::vector<const tagKXSCN*> ordered = scenesByNumber(scenes);
    for (size_t k = 0; k < ordered.size(); ++k) {
        combo->addItem(QString::asprintf("%02u:", unsigned(ordered[k]->no)) + wideToString(ordered[k]->label));
        // The key is the combo position, while the scene number stays in the record: scenes 2 and
        // 5 are found under 0 and 1.
        m_scenes[int(k)] = std::make_unique<KXScnInfo>(*ordered[k]);
    }
}

void GpiDlg::fillSceneNumberCombo(QComboBox* combo, int count)
{
    combo->clear();
    m_scenes.clear();
    // Position and scene number are the same here: a count of 3 gives numbers 0 to 2. sceneChosen
    // relies on this when it stores the position as the scene of a row without a single amplifier.
    for (int k = 0; k < count; ++k) {
        combo->addItem(QString::asprintf("%02d:", k) + tr("Scene %1").arg(k, 2, 10, QLatin1Char('0')));
        tagKXSCN scene{};
        scene.no = DWORD(k);
        m_scenes[k] = std::make_unique<KXScnInfo>(scene);
    }
}

void GpiDlg::placeEditor(QComboBox* combo, const QPoint& point, int column, int row)
{
    combo->move(point);
    // The combo first takes the size its entries need and then grows to the cell if that is
    // larger, so long names aren't cut off. Its list opens at once, which saves the user a second
    // press.
    combo->adjustSize();
    const int width = std::max(combo->width(), tableGpiIn->columnWidth(column));
    const int height = std::max(combo->height(), tableGpiIn->rowHeight(row));
    combo->resize(width, height);
    combo->show();
    combo->raise();
    combo->showPopup();
}

// The reverse search in the map made by the last fillAmpCombo call, which must therefore come
// first. An amplifier that isn't listed selects position 0.
int GpiDlg::ampIndexOf(const GUID& amp) const
{
    const QString text = guidToString(amp);
    for (auto it = m_ampIds.cbegin(); it != m_ampIds.cend(); ++it)
        if (it.value() == text)
            return it.key();
    return 0;
}

void GpiDlg::noteEdit()
{
    // While the dialog loads, the same slots fill the rows, and that must not mark the device as
    // edited.
    if (!m_loading)
        m_edited.insert(m_curDevice);
}

void GpiDlg::amplifierChosen(QTableWidget* table, QComboBox* combo, int index, bool input)
{
    KXAmpData amps;
    if (!readAmps(m_eventList.get(), m_curDevice, amps))
        return;
    GpiInPorts* in = inPorts(m_curDevice);
    GpiOutPorts* out = outPorts(m_curDevice);
    const int row = table->currentRow();
    if (row < 0 || (input ? !in : !out))
        return;
    const auto entry = m_ampIds.constFind(index);
    // With no entry at this position, or with nothing but the one for all amplifiers, the cell
    // gets dashes and the record stays as it was.
    if (entry == m_ampIds.cend() || (entry.value() == QLatin1String(kxNullGuidText) && m_ampIds.size() == 1)) {
        setCellText(table, row, ColDevice, QStringLiteral("---"));
        return;
    }
    // Points into amps, which has to outlive it. The choice of all amplifiers is matched by the
    // device's own null record; if the document lacks one, no record is changed and the combo just
    // closes.
    const tagKXAMP* amp = nullptr;
    for (ULONG i = 0; i < amps.count() && !amp; ++i)
        if (guidToString(amps.items()[i].id) == entry.value())
            amp = &amps.items()[i];
    if (amp) {
        const DWORD function = input ? in->record(row)->record()->function : out->record(row)->record()->function;
        noteEdit();
        if (amp->id != GUID_NULL) {
            // The record is written before the parameter or scene is chosen below, because
            // sceneChosen reads the amplifier back from it.
            input ? in->setAmplifier(row, amp->id, amp->no) : out->setAmplifier(row, amp->id, amp->no);
            if (isParameterFunction(input, function)) {
                if (ampHasGpiParameters(amp->id)) {
                    fillParameterTree(table, input ? listViewInPrm : listViewOutPrm, amp->id);
                    const KXPrmInfo current = input ? in->parameter(row) : out->parameter(row);
                    // A new amplifier keeps the row's parameter if it offers one at the same
                    // address; otherwise the first listed one is taken. The tree must already hold
                    // the new amplifier's parameters for this search.
                    QTreeWidgetItem* item = findPrmItem(current.record()->id);
                    if (!item)
                        item = m_firstPrmItem;
                    // This is the slot that a choice in the popup uses, so the parameter, its
                    // values and the cells are written in one place. With an empty tree the item
                    // is null, and the slot returns without a change.
                    input ? slotClosePopupInPrm(item) : slotClosePopupOutPrm(item);
                } else {
                    // The old parameter would belong to the former amplifier, so it leaves the
                    // record as well as the cells.
                    input ? in->clearParameter(row) : out->clearParameter(row);
                    setCellText(table, row, ColParameter, QStringLiteral("---"));
                    for (int column : input ? QList<int>{ColMin, ColMax} : QList<int>{ColThreshold})
                        setCellText(table, row, column, QStringLiteral("---"));
                }
            } else if (function == 1) {
                if (ampHasScenes(amp->id))
                    input ? slotCmbInPrmSelChange(0) : slotCmbOutPrmSelChange(0);
                else
                    setCellText(table, row, ColParameter, QStringLiteral("---"));
            }
        } else {
            input ? in->setAllAmplifiers(row, 1) : out->setAllAmplifiers(row, 1);
            // A port on every amplifier names none in the file.
            input ? in->removeAmpNumber(row) : out->removeAmpNumber(row);
            if (function == 1)
                input ? slotCmbInPrmSelChange(0) : slotCmbOutPrmSelChange(0);
        }
        setCellText(table, row, ColDevice, amp->id == GUID_NULL ? tr("All") : ampText(*amp));
    }
    combo->setCurrentIndex(index);
    combo->hide();
}

void GpiDlg::sceneChosen(QTableWidget* table, QComboBox* combo, int index, bool input)
{
    GpiInPorts* in = inPorts(m_curDevice);
    GpiOutPorts* out = outPorts(m_curDevice);
    const int row = table->currentRow();
    if (row < 0 || (input ? !in : !out))
        return;
    // A copy and not a reference, because the record fetched here is gone at the end of the
    // statement.
    const GUID amp = input ? in->record(row)->record()->ampId : out->record(row)->record()->ampId;
    QString text;
    if (amp != GUID_NULL) {
        KXScnData scenes;
        if (!readScenes(m_eventList.get(), m_curDevice, amp, scenes))
            return;
        // The scenes are read again instead of taken from m_scenes, since a new function calls
        // this with position 0 without having filled the scene combo.
        const std::vector<const tagKXSCN*> ordered = scenesByNumber(scenes);
        if (index >= 0 && size_t(index) < ordered.size()) {
            // The scene's own number is stored: with scenes 2 and 5, position 1 stores 5.
            input ? in->setScene(row, ordered[size_t(index)]->no) : out->setScene(row, ordered[size_t(index)]->no);
            text = QString::asprintf("%02u:", unsigned(ordered[size_t(index)]->no))
                   + wideToString(ordered[size_t(index)]->label);
        }
    } else {
        input ? in->setScene(row, DWORD(index)) : out->setScene(row, DWORD(index));
        text = QString::asprintf("%02d:", index) + tr("Scene %1").arg(index, 2, 10, QLatin1Char('0'));
    }
    noteEdit();
    setCellText(table, row, ColParameter, text);
    combo->setCurrentIndex(index);
    combo->hide();
}

// Besides the combo, takeFirstAmplifier runs this with position 0, so the work depends on the
// table's current row and the amplifier map, not on an open editor.
void GpiDlg::slotCmbInDevSelChange(int index)
{
    amplifierChosen(tableGpiIn, cmbInDev, index, true);
}

void GpiDlg::slotCmbOutDevSelChange(int index)
{
    amplifierChosen(tableGpiOut, cmbOutDev, index, false);
}

void GpiDlg::slotCmbInPrmSelChange(int index)
{
    sceneChosen(tableGpiIn, cmbInPrm, index, true);
}

void GpiDlg::slotCmbOutPrmSelChange(int index)
{
    sceneChosen(tableGpiOut, cmbOutPrm, index, false);
}

void GpiDlg::slotCmbInTerminalSelChange(int index)
{
    GpiInPorts* ports = inPorts(m_curDevice);
    if (!ports)
        return;
    const int row = tableGpiIn->currentRow();
    // The edit is noted when the port reports success, but the picture is drawn in either case, as
    // the cell may have been cleared just before.
    if (ports->setTriggerType(row, DWORD(index)))
        noteEdit();
    setCellPicture(tableGpiIn, row, ColTerminal, triggerImage(index));
    cmbInTerminal->setCurrentIndex(index);
    cmbInTerminal->hide();
}

void GpiDlg::slotCmbOutTerminalSelChange(int index)
{
    GpiOutPorts* ports = outPorts(m_curDevice);
    if (!ports)
        return;
    const int row = tableGpiOut->currentRow();
    if (ports->setOutputType(row, LONG(index)))
        noteEdit();
    setCellPicture(tableGpiOut, row, ColTerminal, outputTypeImage(index));
    // Fetched after the type was set, so the polarity drawn below is the record's present one.
    const std::unique_ptr<KXGpiOutInfo> info = ports->record(row);
    const tagKXGPI_OUT& record = *info->record();
    // Types 0 and 1 have no polarity to show. For the others it is drawn unless the row recalls a
    // scene, whose polarity cell is left untouched, in line with tableGpiOut_pressed, which opens
    // no polarity editor for function 1.
    if (index == 0 || index == 1)
        setCellPicture(tableGpiOut, row, ColPolarity, nullptr);
    else if (record.function != 1)
        setCellPicture(tableGpiOut, row, ColPolarity, polarityImage(int(record.polarity)));
    cmbOutTerminal->setCurrentIndex(index);
    cmbOutTerminal->hide();
}

void GpiDlg::slotCmbOutPolaritySelChange(int index)
{
    GpiOutPorts* ports = outPorts(m_curDevice);
    if (!ports)
        return;
    const int row = tableGpiOut->currentRow();
    if (ports->setPolarity(row, LONG(index)))
        noteEdit();
    setCellPicture(tableGpiOut, row, ColPolarity, polarityImage(index));
    cmbOutPolarity->setCurrentIndex(index);
    cmbOutPolarity->hide();
}
