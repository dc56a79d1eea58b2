// The parameter road of an editor window: a control's change goes to the
// window's writes (ParameterWrites), and the document's report of a changed
// parameter becomes the control's new value.

#include "WidgetMng.h"

#include "ParameterWrites.h"

#include "CustomRangeControl.h"
#include "EditorLog.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "NamedAddress.h"
#include "PrmLogicFlags.h"
#include "PrmValue.h"
#include "SnapMng.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QCursor>

#include <cstring>

namespace {

QString valueText(const KXPRM_VAL& value)
{
    return CustomRangeControl::prmValToStr(value);
}

// The "prmInfo" list of a record, with the index first when there is one.
QStringList descriptorList(const tagKXPRM& record, int index)
{
    // The list has 11 entries without an index and 12 with one: the value's type, slots 0 to 5,
    // slot 7 before slot 6, the select bits and the shown access flags. The entries carry no
    // names, so whatever reads the property depends on this order.
    QStringList list;
    if (index != -1)
        list.append(QString::number(index));
    list.append(QString::number(record.vals[kxPrmValueSlot].type));
    for (int slot : {0, 1, 2, 3, 4, 5, 7, 6})
        list.append(valueText(record.vals[slot]));
    list.append(QString::number(record.select));
    list.append(QString::number(shownAccessFlags(record.flags)));
    return list;
}

} // namespace

// ---- addresses to records ---------------------------------------------------------------------------

bool CWidgetMng::resolveAddress(const QString& address, ResolvedAddress* resolved) const
{
    // An address is a row of numbers between underscores: _12_3_0_1_5_ counts as five because the
    // empty parts at the ends are skipped. A sixth number is the index. Fewer than five are
    // refused.
    resolved->numberCount = int(address.split(QLatin1Char('_'), Qt::SkipEmptyParts).size());
    if (resolved->numberCount < 5)
        return false;
    // Filled from 1 to 6 so that positions agree with those addressNumber takes; entry 0 is not
    // set here.
    int* n = resolved->number;
    for (int i = 1; i <= 6; ++i)
        n[i] = addressNumber(address, i);
    // The map key and the element must both be given, and at least one of the two cell numbers. An
    // unindexed address passes without them, but its first number must still be found in the
    // address map.
    if ((n[1] == -1 || n[2] == -1 || (n[3] == -1 && n[4] == -1)) && !isUnindexedAddress(address))
        return false;
    const auto entry = m_addressMap.constFind(QString::number(n[1]));
    if (entry == m_addressMap.constEnd())
        return false;
    resolved->path = entry.value();
    resolved->parts = resolved->path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The parts are device, amp, memory and component, in that order. Callers use parts[3] without
    // a check of their own and rely on this test.
    return resolved->parts.size() >= 4;
}

// Builds the head of a record from an address, with the component taken from the mapped path and
// the other numbers from the address itself. The record is wiped as raw bytes, so hand in one that
// owns no strings yet. On failure neither record nor path is touched, which lets callers preset a
// default path.
bool CWidgetMng::addressToPrm(const QString& address, tagKXPRM* record, QString* path) const
{
    ResolvedAddress a;
    if (!resolveAddress(address, &a))
        return false;
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    record->id.cpt = WORD(a.parts[3].toInt());
    record->id.elm = WORD(a.number[2]);
    record->id.x = WORD(a.number[3]);
    record->id.y = WORD(a.number[4]);
    record->id.prm = WORD(a.number[5]);
    // An index of -1 becomes 0, so _12_3_0_1_5_ and _12_3_0_1_5_0_ lead to the same record.
    record->id.index = a.number[6] == -1 ? 0 : DWORD(a.number[6]);
    record->id = appliedCopy(a.path, record->id);
    *path = a.path;
    return true;
}

bool CWidgetMng::addressToBatchItem(const QString& address, tagKXSOLO_ITEM* item) const
{
    // Follows the same address rules as addressToPrm, but also needs the first two path parts to
    // parse as GUIDs. The item may already be partly filled when this returns false, for instance
    // with the device when the amp does not parse, so use it on true alone.
    ResolvedAddress a;
    if (!resolveAddress(address, &a) || !stringToGuid(a.parts[0], item->device) || !stringToGuid(a.parts[1], item->amp))
        return false;
    item->mem = DWORD(a.parts[2].toInt());
    item->prm.cpt = WORD(a.parts[3].toInt());
    item->prm.elm = WORD(a.number[2]);
    item->prm.x = WORD(a.number[3]);
    item->prm.y = WORD(a.number[4]);
    item->prm.prm = WORD(a.number[5]);
    // Here a literal -1 stays -1.
    item->prm.index = a.numberCount >= 6 ? DWORD(a.number[6]) : 0;
    item->prm = appliedCopy(a.path, item->prm);
    return true;
}

KXPRM_ID CWidgetMng::appliedCopy(const QString& path, const KXPRM_ID& id) const
{
    // Copies are looked up by the first three path parts, that is device, amp and memory; the
    // component travels in the id. Without a manager or a copy table the id comes back unchanged.
    return m_core && m_copies ? m_copies->applied(pathHead(3, path), id) : id;
}

bool CWidgetMng::readParameter(const QString& address, tagKXPRM* record, QString* path) const
{
    *path = m_path;
    // True means that the address resolved and the document delivered the record. When the address
    // does not resolve, path holds the window's own path, not what the caller had in it before.
    if (!m_core || !addressToPrm(address, record, path))
        return false;
    record->select = ParameterFlag::ReadAll;
    return m_core->getPrm(*path, record);
}

// ---- change road --------------------------------------------------------------------------------------

void CWidgetMng::valueChanged(QString address, KXPRM_VAL value, int valueStatus)
{
    // sender() is valid only while Qt delivers a signal to this slot, so the control is determined
    // here and handed on. The overloads without a mouse status pass 0 for it.
    m_writes->changeSingle(sender(), address, value, valueStatus, 0, isParameterTypeWidget(sender()));
}

void CWidgetMng::valueChanged(QString address, KXPRM_VAL value, int valueStatus, int mouseStatus)
{
    m_writes->changeSingle(sender(), address, value, valueStatus, mouseStatus, isParameterTypeWidget(sender()));
}

void CWidgetMng::valueChanged(QString address, QStringList, KXPRM_VAL value, int valueStatus)
{
    m_writes->changeSingle(sender(), address, value, valueStatus, 0, isParameterTypeWidget(sender()));
}

void CWidgetMng::valueChanged(QString address, QStringList, KXPRM_VAL value, int valueStatus, int mouseStatus)
{
    m_writes->changeSingle(sender(), address, value, valueStatus, mouseStatus, isParameterTypeWidget(sender()));
}

void CWidgetMng::valueChanged(int index, KXPRM_VAL offset, int)
{
    // A group control reports an index and an offset instead of an address, so there is nothing to
    // resolve here. The unnamed third argument is dropped.
    m_writes->changeGroupOffset(sender(), index, offset, 0);
}

void CWidgetMng::valueChanged(int index, KXPRM_VAL offset, int, int mouseStatus)
{
    m_writes->changeGroupOffset(sender(), index, offset, mouseStatus);
}

void CWidgetMng::valueChanged(QStringList, KXPRM_VAL) {}

void CWidgetMng::valueChanged(QString cptPath, QString tail, QString value)
{
    m_writes->writeParameterText(cptPath, tail, value);
}

bool CWidgetMng::mayWrite(const QString& path, const tagKXPRM& head) const
{
    return m_writes->mayWrite(path, head);
}

void CWidgetMng::valueChanged(QString names, QString value)
{
    m_writes->writeByTypeNames(names, value);
}

// Gets the display text of a value the caller holds: the value is placed in a record for the
// address, the document is asked for text, and the answer is taken from slot 5. If there is no
// manager, the address does not resolve or the request fails, text keeps what the caller put in
// it.
void CWidgetMng::valueToStr(QString address, KXPRM_VAL value, QString& text)
{
    if (!m_core)
        return;
    KXPrmInfo record;
    QString path = m_path;
    if (!addressToPrm(address, record.record(), &path))
        return;
    std::memcpy(&record.record()->vals[kxPrmValueSlot], &value, sizeof value);
    // The value is the caller's: the record must not free what it points to.
    if (value.type == KXPrmType::Text)
        record.record()->vals[kxPrmValueSlot].value.str = duplicateWideString(value.value.str);
    record.record()->select = ParameterFlag::WantText;
    if (m_core->getPrm(path, record.record()))
        text = wideToString(record.record()->vals[5].value.str);
}

void CWidgetMng::operationType(GUID key, int& value)
{
    if (!m_core)
        return;
    // An unknown key leaves value as it was, so the caller's preset acts as the default.
    if (key == kKnobOperationType)
        value = int(m_core->operationType1());
    else if (key == kFaderOperationType)
        value = int(m_core->operationType2());
}

// ---- return road ---------------------------------------------------------------------------------------

void CWidgetMng::updateFromPrm(const QString& path, const tagKXPRM& record)
{
    if (m_closing)
        return;
    // A report names device, amp and memory in the path and the component in the id, whereas the
    // address map holds all four joined. Both sides are lowered because the GUID parts may differ
    // in case. The key found is the first number of the addresses the form uses; without one, the
    // form shows nothing of this component.
    const QString component = concatPath(path.toLower(), QString::number(record.id.cpt));
    QString key;
    bool found = false;
    for (auto it = m_addressMap.begin(); it != m_addressMap.end(); ++it) {
        if (it.value().toLower() == component) {
            key = it.key();
            found = true;
        }
    }
    if (!found)
        return;
    // Such a report is not shown from its own record. It leads to a later read and leaves before
    // the snapshot compare is started.
    if (record.select & KXPrmLogic::LookAgain) {
        lookAgain(key, path, record.id);
        return;
    }
    if (m_snapMng)
        m_snapMng->startCompare();
    // A report of the copy of an element that applies reaches the controls
    // bound to the element of the same name that the form names.
    const QList<KXPRM_ID> named = m_copies ? m_copies->namedFor(pathHead(3, path), record.id) : QList{record.id};
    for (const KXPRM_ID& id : named)
        showReported(key, id, record);
}

void CWidgetMng::showReported(const QString& key, const KXPRM_ID& id, const tagKXPRM& record)
{
    const int fromDevice = (record.select & ParameterFlag::FromDevice) ? 1 : 0;
    const QString five = QStringLiteral("_%1_%2_%3_%4_%5_").arg(key).arg(id.elm).arg(id.x).arg(id.y).arg(id.prm);
    QString current = QStringLiteral("%1%2_").arg(five).arg(id.index);
    QList<QWidget*> widgets = widgetsAt(current);
    // Controls may be registered with or without the index. For key 12, element 3, cell 0/1,
    // parameter 5 and index 0, _12_3_0_1_5_0_ is tried first and _12_3_0_1_5_ if nobody is there.
    // The address that matched is passed on, since the control receives it along with the value.
    if (widgets.isEmpty()) {
        current = five;
        widgets = widgetsAt(current);
    }
    for (QWidget* widget : widgets)
        updateWidget(widget, current, record.vals[kxPrmValueSlot], record.vals[5], fromDevice, record.select,
                     record.flags);
    // Controls bound to a whole cell, with -1 as parameter number, are told as well, whether or
    // not an exact address matched. They get the address with -1 in it, not the parameter's own
    // number.
    const QString wildcard = QStringLiteral("_%1_%2_%3_%4_-1_").arg(key).arg(id.elm).arg(id.x).arg(id.y);
    for (QWidget* widget : widgetsAt(wildcard))
        updateWidget(widget, wildcard, record.vals[kxPrmValueSlot], record.vals[5], fromDevice, record.select,
                     record.flags);
}

void CWidgetMng::lookAgain(const QString& key, const QString& path, const KXPRM_ID& id)
{
    // The flags, the range or the copy that applies changed. The document
    // reads nothing while it reports, so every address of the parameter, in
    // this element or one of the same name, is read again once the report is
    // over, and which element an address reaches is found again then.
    const QList<WORD> elements = m_copies ? m_copies->family(pathHead(3, path), WORD(id.cpt), id.elm) : QList{id.elm};
    // The sixth number is not compared, so all indexes of the parameter are collected, and so are
    // addresses with -1 as parameter number. Being a set, m_lookAgain keeps an address once
    // however many reports name it.
    const int number = key.toInt();
    for (auto it = m_addressRegistry.constBegin(); it != m_addressRegistry.constEnd(); ++it) {
        const QString& address = it.key();
        if (addressNumber(address, 1) == number && elements.contains(WORD(addressNumber(address, 2)))
            && addressNumber(address, 3) == int(id.x) && addressNumber(address, 4) == int(id.y)
            && (addressNumber(address, 5) == int(id.prm) || addressNumber(address, 5) == -1))
            m_lookAgain.insert(address);
    }
    // One queued call serves all reports that arrive before it runs; later ones just add to the
    // set.
    if (m_lookAgain.isEmpty() || m_lookAgainPosted)
        return;
    m_lookAgainPosted = true;
    QMetaObject::invokeMethod(this, &CWidgetMng::readAgain, Qt::QueuedConnection);
}

void CWidgetMng::readAgain()
{
    // The flag is cleared and the set emptied before any reading, so a report that comes in during
    // the loop collects into a fresh set and posts a new call instead of being lost.
    m_lookAgainPosted = false;
    const QSet<QString> addresses = std::exchange(m_lookAgain, {});
    if (m_closing)
        return;
    // This has to come before the reloads: they resolve addresses through appliedCopy, which would
    // otherwise work from the remembered choice of copy.
    if (m_copies)
        m_copies->forget();
    emit updateParam(0);
    // A control of several addresses keeps the descriptions of the others.
    for (const QString& address : addresses)
        reloadAddress(address, 1);
    emit updateParam(1);
}

void CWidgetMng::updateWidget(QWidget* widget, const QString& address, const KXPRM_VAL& value, const KXPRM_VAL& text,
                              int, DWORD flags, DWORD exFlags)
{
    exFlags = shownAccessFlags(exFlags);
    // The properties are tested first because setProperty on an undeclared name would quietly
    // create a dynamic property. A control with valueString gets address, value, text and both
    // flag words in one list.
    if (widget->property("valueString").isValid()) {
        widget->setProperty("valueString", QStringList{address, valueText(value), valueText(text),
                                                       QString::number(flags), QString::number(exFlags)});
    } else if (widget->property("value").isValid()) {
        // The low 16 bits are read as signed: 65535 arrives as -1.
        widget->setProperty("value", int(SHORT(value.value.u16)));
    }
}

void CWidgetMng::updateSoloRecord(const QString& path, const tagKXSOLO& record)
{
    // The record describes one device, and the comparison is exact, including case.
    if (path != m_deviceKey)
        return;
    m_soloInfo = record;
    applySoloState();
}

void CWidgetMng::applySoloState()
{
    // Parameter type controls can be used in edit mode or while the solo state is not 0. The
    // signal below reports the solo state alone, so it can say off while edit mode keeps the
    // controls enabled.
    const bool on = (m_core && m_core->editMode()) || m_soloInfo.state != 0;
    for (const QPointer<QWidget>& widget : m_parameterTypeWidgets) {
        // The list holds guarded pointers, which turn null when a control is deleted.
        if (widget)
            widget->setEnabled(on);
    }
    emit setSoloStatus(m_soloInfo.state != 0, KXSOLO_TYPE(m_soloInfo.mode));
}

// ---- reading ------------------------------------------------------------------------------------------------

void CWidgetMng::applyPrmRecord(QWidget* widget, const QString& path, const tagKXPRM& record, int index, int flag)
{
    QStringList list = descriptorList(record, index);
    // Index -1 means a control with a single address, described through prmInfo. Other controls
    // take prmInfoList, one call per address, with the position as first entry and the keep-others
    // flag as last, which makes 13 entries.
    if (index == -1 && widget->property("prmInfo").isValid()) {
        widget->setProperty("prmInfo", list);
    } else if (widget->property("prmInfoList").isValid()) {
        list.append(QString::number(flag ? 1 : 0));
        widget->setProperty("prmInfoList", list);
    }
    // The fs value is fetched by the first path part, the device, and stays as it was if the
    // manager cannot supply it.
    if (index == -1 && widget->property("fs").isValid() && m_core) {
        DWORD fs = 0;
        if (m_core->getFs(firstPathPart(path), &fs))
            widget->setProperty("fs", int(fs));
    }
}

bool CWidgetMng::bindElementAddresses(const QString& address, QWidget* widget, const QString& path)
{
    KXElmExData list;
    // False is returned only when the element list cannot be had. An element that is not found
    // still returns true, which tells readWidgetParameters that the address has been dealt with.
    if (!m_core || !m_core->getElmExList(path, list.list()))
        return false;
    const int f = addressNumber(address, 1);
    const int e = addressNumber(address, 2);
    // The address names the element by its number, as every parameter address
    // does; an element, cell or record the list does not hold binds nothing.
    // The records are those of the copy of a doubled element that the
    // amplifier mode selects, under the addresses the form names.
    const KXPRM_ID first{WORD(lastPathPart(path).toInt()), WORD(e), 0, 0, 1, 0, 0};
    // The id is a probe: just the element number of the result is used, to find the copy's entry
    // in the list. Numbers of 0 or less are not looked up, and the loop below then finds nothing.
    const int listed = e > 0 ? int(appliedCopy(path, first).elm) : e;
    const tagKXELM_EX* found = nullptr;
    for (ULONG n = 0; e > 0 && list.items() && n < list.count() && !found; ++n) {
        if (list.items()[n].elm.elm == listed)
            found = &list.items()[n];
    }
    if (!found || !found->lists)
        return true;
    // This refers into list, so it must not be kept beyond this call.
    const tagKXELM_EX& entry = *found;
    const int rows = entry.elm.rows;
    const int columns = entry.elm.cols;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            // Cells are stored column after column. With 2 rows and 3 columns, row 1 of column 2
            // is at 2 * 2 + 1 = 5.
            const tagKXPRMS& cell = entry.lists[rows * j + i];
            // The element's and the cell's own count may differ; the smaller one keeps k inside
            // both.
            const int count = qMin(int(entry.elm.prmCount), int(cell.count));
            for (int k = 0; cell.items && k < count; ++k) {
                const tagKXPRM& record = cell.items[k];
                // Each record under its own parameter number (counted from
                // 1, internal parameters left out of the list), the address
                // the controls write it under: a routing matrix column is
                // parameter 1 of its cell.
                const QString element = QStringLiteral("_%1").arg(f)
                                        + QStringLiteral("_%1_%2_%3_%4_").arg(e).arg(i).arg(j).arg(record.id.prm);
                updateWidget(widget, element, record.vals[kxPrmValueSlot], record.vals[5], 0, record.select,
                             record.flags);
            }
        }
    }
    return true;
}

void CWidgetMng::readWidgetParameters(QWidget* widget)
{
    const QString address = namedAddressOf(widget);
    if (address.isEmpty())
        return;
    const QStringList list = address.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = m_path;
    for (int i = 0; i < list.size(); ++i) {
        KXPrmInfo record;
        // An address that cannot be read is skipped without shifting the others, because the index
        // is the position in the control's list and not a count of successful reads.
        if (!readParameter(list[i], record.record(), &path))
            continue;
        // A template control gets a position even when it has one address; any other control with
        // one address gets -1 and so the plain prmInfo form.
        const int index = hasTemplateNamedID(widget) ? i : (list.size() == 1 ? -1 : i);
        applyPrmRecord(widget, path, *record.record(), index, 0);
    }
    if (isRangeAddress(address)) {
        tagKXPRM head{};
        QString component = m_path;
        // If the element list cannot be had, reading goes on with the expanded addresses below.
        if (addressToPrm(address, &head, &component) && bindElementAddresses(address, widget, component))
            return;
    }
    QStringList expanded;
    if (expandAddressList(widget, &expanded)) {
        for (int j = 0; j < expanded.size(); ++j) {
            // Addresses the control names itself were read above. The position passed on is that
            // in the expanded list, not in the control's own.
            if (list.contains(expanded[j]))
                continue;
            KXPrmInfo record;
            if (readParameter(expanded[j], record.record(), &path))
                applyPrmRecord(widget, path, *record.record(), j, 0);
        }
    }
}

void CWidgetMng::reloadParameters(const QString& device)
{
    emit updateParam(0);
    CWaitCursor wait;
    for (auto it = m_addressRegistry.begin(); it != m_addressRegistry.end(); ++it) {
        const QString& address = it.key();
        // An empty device reloads everything. Otherwise it is compared with the first three path
        // parts, so it must hold device, amp and memory; an address whose key is not in the map
        // yields an empty path and is skipped.
        if (!device.isEmpty()) {
            const int key = addressNumber(address, 1);
            if (key == -1 || pathHead(3, m_addressMap.value(QString::number(key))) != device)
                continue;
        }
        reloadAddress(address);
    }
    emit updateParam(1);
    updateLibraryNames(QString(), QString(), false);
    refreshSceneWidgets();
    if (m_editorType == EDITOR_CCPANEL && !(m_core && m_core->editMode()))
        emit updateGraph();
}

void CWidgetMng::reloadAddress(const QString& address, int keepOthers)
{
    // A range address has no single record to read; its values come from the element list, for
    // each control registered there.
    if (isRangeAddress(address)) {
        tagKXPRM head{};
        QString component = m_path;
        if (addressToPrm(address, &head, &component)) {
            for (QWidget* widget : widgetsAt(address))
                bindElementAddresses(address, widget, component);
        }
        return;
    }
    // Such addresses do not name one parameter, so there is nothing to read.
    if (isUnindexedAddress(address) || addressNumber(address, 5) == -1)
        return;
    KXPrmInfo record;
    QString path;
    if (!readParameter(address, record.record(), &path))
        return;
    // The record is read once and shared by all controls at this address. The branches find the
    // position that readWidgetParameters used for the same control, so that the description
    // replaces the right entry.
    for (QWidget* widget : widgetsAt(address)) {
        const QStringList own = namedAddressOf(widget).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (hasTemplateNamedID(widget) || own.size() > 1) {
            const int position = int(own.indexOf(address));
            // A control registered here whose own list lacks the address is passed over.
            if (position >= 0)
                applyPrmRecord(widget, path, *record.record(), position, keepOthers);
        } else if (own.value(0) == address && !widget->inherits("KXEGEQFader")
                   && !widget->inherits("KXEGEQNumberBox")) {
            applyPrmRecord(widget, path, *record.record(), -1, keepOthers);
        } else {
            // The address came from expanding the control's address, or the control is one of the
            // two EQ classes, which take positions even for their own single address.
            QStringList expanded;
            expandAddressList(widget, &expanded);
            const int position = int(expanded.indexOf(address));
            if (position >= 0)
                applyPrmRecord(widget, path, *record.record(), position, keepOthers);
        }
    }
}

void CWidgetMng::refreshAllWidgets()
{
    clearSelection();
    if (tabOrderMode())
        setTabOrderMode(0);
    const bool editMode = m_core && m_core->editMode();
    if (m_editorType == EDITOR_CCPANEL && m_formWidget && m_window) {
        // In edit mode the panel may grow to 2500 by 2500; otherwise it is held to the size of its
        // form.
        const QSize limit = editMode ? QSize(2500, 2500) : m_formWidget->size();
        m_formWidget->setMaximumSize(limit);
        m_window->setMaximumSize(limit);
        m_window->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_window->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    refreshForm();
    emit setCurrentRoleID(m_core ? m_core->currentRoleId() : 0);
    emit updateParam(0);
    for (auto it = m_addressRegistry.begin(); it != m_addressRegistry.end(); ++it) {
        const QString& address = it.key();
        KXPrmInfo record;
        QString path;
        // Unindexed addresses and those with parameter -1 count as not read. Their controls are
        // enabled below but get no record here.
        const bool read = !isUnindexedAddress(address) && addressNumber(address, 5) != -1
                          && readParameter(address, record.record(), &path);
        for (QWidget* widget : widgetsAt(address)) {
            // In edit mode all controls that are not dead must be reachable, whatever their
            // parameter allows. Outside it, a control whose record was read takes the record, and
            // in the last branch its enabled state is not touched here.
            if (editMode || !read) {
                if (!isDead(widget))
                    widget->setEnabled(true);
                if (!read)
                    continue;
            }
            const QStringList own = namedAddressOf(widget).split(QLatin1Char('/'), Qt::SkipEmptyParts);
            if (hasTemplateNamedID(widget) || own.size() > 1) {
                const int position = int(own.indexOf(address));
                if (position >= 0)
                    applyPrmRecord(widget, path, *record.record(), position, 0);
            } else if (own.value(0) != address || widget->inherits("KXEGEQFader")
                       || widget->inherits("KXEGEQNumberBox")) {
                if (!isDead(widget))
                    widget->setEnabled(true);
                QStringList expanded;
                expandAddressList(widget, &expanded);
                const int position = int(expanded.indexOf(address));
                if (position >= 0)
                    applyPrmRecord(widget, path, *record.record(), position, 0);
            } else {
                applyPrmRecord(widget, path, *record.record(), -1, 0);
            }
        }
    }
    // Closes the bracket opened by updateParam(0) before the loop; the form, meters and scenes are
    // refreshed after the controls have their records.
    emit updateParam(1);
    refreshForm();
    resetMeters();
    refreshScenes();
    // Unit types, library names and the online state are brought up to date outside edit mode
    // only.
    if (!editMode) {
        refreshUnitTypes();
        updateLibraryNames(QString(), QString(), false);
        updateOnlineState({}, true);
    }
    // The link window marks the members it shows in the windows, which now
    // hold other controls; a window built inside a panel is no window of its
    // own.
    if (m_core && m_editorType != EDITOR_AMP_SIMPLE)
        m_core->refreshLinkDialog();
    emit setSoloStatus(m_soloInfo.state != 0, KXSOLO_TYPE(m_soloInfo.mode));
    if (m_editorType == EDITOR_CCPANEL)
        refreshSceneWidgets();
    if (m_editorType == EDITOR_CCPANEL && !editMode)
        emit updateGraph();
    emit setMeterEnabled(m_core && m_core->meterFlag());
    showAreaControls();
    if (m_loading) {
        fillNameWidgets(0);
        fillNameWidgets(1);
    }
}

bool CWidgetMng::isParameterTypeWidget(const QObject* widget) const
{
    // qobject_cast needs a non-const pointer to yield a QWidget, and the control is not changed. A
    // null sender or one that is no widget gives false.
    auto* control = qobject_cast<QWidget*>(const_cast<QObject*>(widget));
    return control && m_parameterTypeWidgets.contains(control);
}
