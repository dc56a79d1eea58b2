// The parameter road of an editor window: a control's change becomes a write
// to the document, and the document's report of a changed parameter becomes
// the control's new value. Every write is refused for a parameter that the
// logged-on role may only view or may not see.

#include "WidgetMng.h"

#include "CustomRangeControl.h"
#include "EditorLog.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "NamedAddress.h"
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
    QStringList list;
    if (index != -1)
        list.append(QString::number(index));
    list.append(QString::number(record.vals[kxPrmValueSlot].type));
    for (int slot : {0, 1, 2, 3, 4, 5, 7, 6})
        list.append(valueText(record.vals[slot]));
    list.append(QString::number(record.select));
    list.append(QString::number(record.flags));
    return list;
}

} // namespace

// ---- addresses to records ---------------------------------------------------------------------------

bool CWidgetMng::resolveAddress(const QString& address, ResolvedAddress* resolved) const
{
    resolved->numberCount = int(address.split(QLatin1Char('_'), Qt::SkipEmptyParts).size());
    if (resolved->numberCount < 5)
        return false;
    int* n = resolved->number;
    for (int i = 1; i <= 6; ++i)
        n[i] = addressNumber(address, i);
    if ((n[1] == -1 || n[2] == -1 || (n[3] == -1 && n[4] == -1)) && !isUnindexedAddress(address))
        return false;
    const auto entry = m_addressMap.constFind(QString::number(n[1]));
    if (entry == m_addressMap.constEnd())
        return false;
    resolved->path = entry.value();
    resolved->parts = resolved->path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return resolved->parts.size() >= 4;
}

bool CWidgetMng::addressToPrm(const QString& address, tagKXPRM* record, QString* path) const
{
    ResolvedAddress a;
    if (!resolveAddress(address, &a))
        return false;
    std::memset(record, 0, sizeof *record);
    record->id.cpt = WORD(a.parts[3].toInt());
    record->id.elm = WORD(a.number[2]);
    record->id.x = WORD(a.number[3]);
    record->id.y = WORD(a.number[4]);
    record->id.prm = WORD(a.number[5]);
    record->id.index = a.number[6] == -1 ? 0 : DWORD(a.number[6]);
    *path = a.path;
    return true;
}

bool CWidgetMng::addressToBatchItem(const QString& address, tagKXSOLO_ITEM* item) const
{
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
    return true;
}

bool CWidgetMng::readParameter(const QString& address, tagKXPRM* record, QString* path) const
{
    *path = m_path;
    if (!m_core || !addressToPrm(address, record, path))
        return false;
    record->select = ParameterFlag::ReadAll;
    return m_core->getPrm(*path, record);
}

bool CWidgetMng::mayWrite(const QString& path, const tagKXPRM& head) const
{
    if (!m_core)
        return false;
    KXPrmInfo read;
    read.record()->id = head.id;
    read.record()->select = ParameterFlag::ReadAll;
    if (!m_core->getPrm(path, read.record()))
        return false;
    return prmAccessMode(read.record()->flags, m_core->currentRoleId()) == 0;
}

// ---- change road --------------------------------------------------------------------------------------

void CWidgetMng::changeSingle(QObject* sender, const QString& address, const KXPRM_VAL& value, int valueStatus,
                              int mouseStatus)
{
    if (!m_core)
        return;
    if (sender && m_parameterTypeWidgets.contains(qobject_cast<QWidget*>(sender))) {
        changeBatch(address, value);
        return;
    }
    KXPrmInfo record;
    QString path = m_path;
    if (!addressToPrm(address, record.record(), &path))
        return;
    if (!mayWrite(path, *record.record())) {
        qCInfo(lcEditor) << "not written: the parameter" << address << "is not writable for the current role";
        return;
    }
    if (!copyPrmVal(&value, &record.record()->vals[kxPrmValueSlot]))
        return;
    DWORD flags = ParameterFlag::Base;
    if (mouseStatus == 0)
        flags |= ParameterFlag::NoMouse;
    if (valueStatus == 4 || valueStatus == 8)
        flags |= ParameterFlag::StatusRoute;
    record.record()->select = flags;
    m_core->setPrm(pathHead(3, path), record.record(), true);
    if (sender && sender != this)
        passFocus(sender, address);
}

void CWidgetMng::changeBatch(const QString& addresses, const KXPRM_VAL& value)
{
    const QStringList list = addresses.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (list.isEmpty())
        return;
    KXSoloItemData batch;
    auto* items = static_cast<tagKXSOLO_ITEM*>(CoTaskMemAlloc(list.size() * sizeof(tagKXSOLO_ITEM)));
    if (!items)
        return;
    std::memset(items, 0, list.size() * sizeof(tagKXSOLO_ITEM));
    batch.list()->items = items;
    batch.list()->count = ULONG(list.size());
    for (int i = 0; i < list.size(); ++i) {
        tagKXSOLO_ITEM& item = items[i];
        if (!addressToBatchItem(list[i], &item))
            return;
        tagKXPRM head{};
        QString path = m_path;
        if (!addressToPrm(list[i], &head, &path) || !mayWrite(path, head)) {
            qCInfo(lcEditor) << "batch not written: the parameter" << list[i] << "is not writable for the current role";
            return;
        }
        // A bitwise copy: the items do not own what a text value points to.
        std::memcpy(&item.value, &value, sizeof value);
    }
    m_core->setSoloItems(m_deviceKey, batch);
}

void CWidgetMng::changeGroupOffset(QObject* sender, int index, const KXPRM_VAL& offset, int mouseStatus)
{
    if (!m_core)
        return;
    // The link moves every member: refuse it when one member may not be
    // changed by the current role.
    const QStringList members = namedAddressOf(sender).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& member : members) {
        tagKXPRM head{};
        QString path = m_path;
        if (!addressToPrm(member, &head, &path) || !mayWrite(path, head)) {
            qCInfo(lcEditor) << "offset not written: the parameter" << member << "is not writable for the current role";
            return;
        }
    }
    tagKXLINK_OFFSET record{};
    record.id = DWORD(index);
    std::memcpy(&record.value, &offset, sizeof offset);
    QString group = groupIdOf(sender);
    if (group.isEmpty())
        group = m_groupId;
    const QString path = appendPath(group, QString::number(index));
    if (mouseStatus != 1)
        m_core->clearGpLink(path);
    m_core->setGpLinkOffset(path, &record);
}

void CWidgetMng::passFocus(QObject* sender, const QString& address)
{
    auto* widget = qobject_cast<QWidget*>(sender);
    if (!widget || (widget->focusPolicy() & Qt::TabFocus))
        return;
    for (QWidget* other : widgetsAt(address)) {
        if (other->focusPolicy() & Qt::TabFocus) {
            if (!other->hasFocus())
                other->setFocus();
            return;
        }
    }
}

void CWidgetMng::valueChanged(QString address, KXPRM_VAL value, int valueStatus)
{
    changeSingle(sender(), address, value, valueStatus, 0);
}

void CWidgetMng::valueChanged(QString address, KXPRM_VAL value, int valueStatus, int mouseStatus)
{
    changeSingle(sender(), address, value, valueStatus, mouseStatus);
}

void CWidgetMng::valueChanged(QString address, QStringList, KXPRM_VAL value, int valueStatus)
{
    changeSingle(sender(), address, value, valueStatus, 0);
}

void CWidgetMng::valueChanged(QString address, QStringList, KXPRM_VAL value, int valueStatus, int mouseStatus)
{
    changeSingle(sender(), address, value, valueStatus, mouseStatus);
}

void CWidgetMng::valueChanged(int index, KXPRM_VAL offset, int)
{
    changeGroupOffset(sender(), index, offset, 0);
}

void CWidgetMng::valueChanged(int index, KXPRM_VAL offset, int, int mouseStatus)
{
    changeGroupOffset(sender(), index, offset, mouseStatus);
}

void CWidgetMng::valueChanged(QStringList, KXPRM_VAL) {}

void CWidgetMng::valueChanged(QString cptPath, QString tail, QString value)
{
    writeParameterText(cptPath, tail, value);
}

bool CWidgetMng::writeParameterText(const QString& cptPath, const QString& tail, const QString& value)
{
    if (!m_core || pathPartCount(cptPath) != 4)
        return false;
    const QStringList numbers = tail.split(QLatin1Char('/'));
    if (numbers.size() < 4 || numbers.size() > 5)
        return false;
    int n[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < int(numbers.size()); ++i) {
        bool ok = false;
        n[i] = numbers[i].toInt(&ok);
        if (!ok)
            return false;
    }
    bool cptOk = false;
    const int cpt = pathPart(cptPath, 3).toInt(&cptOk);
    if (!cptOk)
        return false;
    KXPrmInfo record;
    record.record()->id.cpt = WORD(cpt);
    record.record()->id.elm = WORD(n[0]);
    record.record()->id.x = WORD(n[1]);
    record.record()->id.y = WORD(n[2]);
    record.record()->id.prm = WORD(n[3]);
    record.record()->id.index = DWORD(n[4]);
    record.record()->select = ParameterFlag::Base;
    if (!m_core->getPrm(cptPath, record.record()))
        return false;
    if (prmAccessMode(record.record()->flags, m_core->currentRoleId()) != 0) {
        qCInfo(lcEditor) << "not written: the parameter" << tail << "of" << cptPath
                         << "is not writable for the current role";
        return true;
    }
    KXPRM_VAL& slot = record.record()->vals[kxPrmValueSlot];
    if (slot.type == KXPrmType::Text) {
        freePrmVal(&slot);
        slot.type = KXPrmType::Text;
        slot.value.str = toWideString(value);
    } else if (!CustomRangeControl::strToPrmVal(value, &slot)) {
        return true;
    }
    record.record()->select = ParameterFlag::Base;
    record.record()->flags = 0;
    m_core->setPrm(cptPath, record.record(), true);
    return true;
}

namespace {

const QString kPowerSwitchName = QStringLiteral("Power/0/0/PowerSwitch/0");
// The RLQ series' descriptions name their switch by what 1 means there.
const QString kRlqStandbyName = QStringLiteral("Power/0/0/Standby/0");
// Bounds the walk over a parameter's channels; no element has more.
constexpr int kMaxChannels = 256;

} // namespace

void CWidgetMng::valueChanged(QString names, QString value)
{
    if (!m_core)
        return;
    const CWaitCursor wait;
    // The RLQ series switches power with the opposite sense; only a change
    // of that one parameter is turned round.
    const bool powerSwitchOnly = names == kPowerSwitchName;
    const QStringList nameList = names.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList done;
    for (const QString& cptPath : std::as_const(m_addressMap)) {
        const QString amp = pathHead(2, cptPath);
        if (amp.isEmpty() || done.contains(amp))
            continue;
        done << amp;
        KXAmpInfo ampRecord;
        if (!m_core->getAmp(amp, ampRecord.record()))
            continue;
        const QString model = wideToString(ampRecord.record()->desc);
        const int uiType = readUiType(model);
        if (uiType < 0)
            continue;
        const bool rlqSwitch = powerSwitchOnly && model.startsWith(QLatin1String("RLQ"));
        const QString text =
            rlqSwitch ? (value == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0")) : value;
        for (const QString& name : nameList) {
            QString address;
            QString channel;
            if (!m_core->lookupPrmType(uiType, name, address, channel)
                && !(rlqSwitch && m_core->lookupPrmType(uiType, kRlqStandbyName, address, channel)))
                continue;
            QString component;
            QString tail;
            if (!splitPath(2, address, component, tail))
                continue;
            const QString cptPath = appendPath(amp, component);
            QStringList parts = tail.split(QLatin1Char('/'));
            // A name for no channel in particular stands for every channel
            // of its element: each one the component holds is set.
            if (channel != QLatin1String("0") || parts.size() < 2 || parts[1] != QLatin1String("0")) {
                writeParameterText(cptPath, tail, text);
                continue;
            }
            for (int x = 0; x < kMaxChannels; ++x) {
                parts[1] = QString::number(x);
                if (!writeParameterText(cptPath, parts.join(QLatin1Char('/')), text))
                    break;
            }
        }
    }
}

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
    if (m_snapMng)
        m_snapMng->startCompare();
    const int fromDevice = (record.select & ParameterFlag::FromDevice) ? 1 : 0;
    const QString five = QStringLiteral("_%1_%2_%3_%4_%5_")
                             .arg(key)
                             .arg(record.id.elm)
                             .arg(record.id.x)
                             .arg(record.id.y)
                             .arg(record.id.prm);
    QString current = QStringLiteral("%1%2_").arg(five).arg(record.id.index);
    QList<QWidget*> widgets = widgetsAt(current);
    if (widgets.isEmpty()) {
        current = five;
        widgets = widgetsAt(current);
    }
    for (QWidget* widget : widgets) {
        if (record.select & ParameterFlag::Description) {
            const QStringList own = namedAddressOf(widget).split(QLatin1Char('/'), Qt::SkipEmptyParts);
            const int position = own.size() == 1 ? -1 : int(own.indexOf(current));
            applyPrmRecord(widget, path, record, position, 1);
        } else {
            updateWidget(widget, current, record.vals[kxPrmValueSlot], record.vals[5], fromDevice, record.select,
                         record.flags);
        }
    }
    const QString wildcard =
        QStringLiteral("_%1_%2_%3_%4_-1_").arg(key).arg(record.id.elm).arg(record.id.x).arg(record.id.y);
    for (QWidget* widget : widgetsAt(wildcard))
        updateWidget(widget, wildcard, record.vals[kxPrmValueSlot], record.vals[5], fromDevice, record.select,
                     record.flags);
}

void CWidgetMng::updateWidget(QWidget* widget, const QString& address, const KXPRM_VAL& value, const KXPRM_VAL& text,
                              int, DWORD flags, DWORD exFlags)
{
    if (widget->property("valueString").isValid()) {
        widget->setProperty("valueString", QStringList{address, valueText(value), valueText(text),
                                                       QString::number(flags), QString::number(exFlags)});
    } else if (widget->property("value").isValid()) {
        widget->setProperty("value", int(SHORT(value.value.u16)));
    }
}

void CWidgetMng::updateSoloRecord(const QString& path, const tagKXSOLO& record)
{
    if (path != m_deviceKey)
        return;
    m_soloInfo = record;
    applySoloState();
}

void CWidgetMng::applySoloState()
{
    const bool on = (m_core && m_core->editMode()) || m_soloInfo.state != 0;
    for (const QPointer<QWidget>& widget : m_parameterTypeWidgets) {
        if (widget)
            widget->setEnabled(on);
    }
    emit setSoloStatus(m_soloInfo.state != 0, KXSOLO_TYPE(m_soloInfo.mode));
}

// ---- reading ------------------------------------------------------------------------------------------------

void CWidgetMng::applyPrmRecord(QWidget* widget, const QString& path, const tagKXPRM& record, int index, int flag)
{
    QStringList list = descriptorList(record, index);
    if (index == -1 && widget->property("prmInfo").isValid()) {
        widget->setProperty("prmInfo", list);
    } else if (widget->property("prmInfoList").isValid()) {
        list.append(QString::number(flag ? 1 : 0));
        widget->setProperty("prmInfoList", list);
    }
    if (index == -1 && widget->property("fs").isValid() && m_core) {
        DWORD fs = 0;
        if (m_core->getFs(firstPathPart(path), &fs))
            widget->setProperty("fs", int(fs));
    }
}

bool CWidgetMng::bindElementAddresses(const QString& address, QWidget* widget, const QString& path)
{
    KXElmExData list;
    if (!m_core || !m_core->getElmExList(path, list.list()))
        return false;
    const int f = addressNumber(address, 1);
    const int e = addressNumber(address, 2);
    // The address names the element by its number, as every parameter address
    // does; an element, cell or record the list does not hold binds nothing.
    const tagKXELM_EX* found = nullptr;
    for (ULONG n = 0; e > 0 && list.items() && n < list.count() && !found; ++n) {
        if (list.items()[n].elm.elm == e)
            found = &list.items()[n];
    }
    if (!found || !found->lists)
        return true;
    const tagKXELM_EX& entry = *found;
    const int rows = entry.elm.rows;
    const int columns = entry.elm.cols;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const tagKXPRMS& cell = entry.lists[rows * j + i];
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
        if (!readParameter(list[i], record.record(), &path))
            continue;
        const int index = hasTemplateNamedID(widget) ? i : (list.size() == 1 ? -1 : i);
        applyPrmRecord(widget, path, *record.record(), index, 0);
    }
    if (isRangeAddress(address)) {
        tagKXPRM head{};
        QString component = m_path;
        if (addressToPrm(address, &head, &component) && bindElementAddresses(address, widget, component))
            return;
    }
    QStringList expanded;
    if (expandAddressList(widget, &expanded)) {
        for (int j = 0; j < expanded.size(); ++j) {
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
        if (!device.isEmpty()) {
            const int key = addressNumber(address, 1);
            if (key == -1 || pathHead(3, m_addressMap.value(QString::number(key))) != device)
                continue;
        }
        if (isRangeAddress(address)) {
            tagKXPRM head{};
            QString component = m_path;
            if (addressToPrm(address, &head, &component)) {
                for (QWidget* widget : widgetsAt(address))
                    bindElementAddresses(address, widget, component);
            }
            continue;
        }
        if (isUnindexedAddress(address) || addressNumber(address, 5) == -1)
            continue;
        KXPrmInfo record;
        QString path;
        if (!readParameter(address, record.record(), &path))
            continue;
        for (QWidget* widget : widgetsAt(address)) {
            const QStringList own = namedAddressOf(widget).split(QLatin1Char('/'), Qt::SkipEmptyParts);
            if (hasTemplateNamedID(widget) || own.size() > 1) {
                const int position = int(own.indexOf(address));
                if (position >= 0)
                    applyPrmRecord(widget, path, *record.record(), position, 0);
            } else if (own.value(0) == address && !widget->inherits("KXEGEQFader")
                       && !widget->inherits("KXEGEQNumberBox")) {
                applyPrmRecord(widget, path, *record.record(), -1, 0);
            } else {
                QStringList expanded;
                expandAddressList(widget, &expanded);
                const int position = int(expanded.indexOf(address));
                if (position >= 0)
                    applyPrmRecord(widget, path, *record.record(), position, 0);
            }
        }
    }
    emit updateParam(1);
    updateLibraryNames(QString(), QString(), false);
    refreshSceneWidgets();
    if (m_editorType == EDITOR_CCPANEL && !(m_core && m_core->editMode()))
        emit updateGraph();
}

void CWidgetMng::refreshAllWidgets()
{
    clearSelection();
    if (tabOrderMode())
        setTabOrderMode(0);
    const bool editMode = m_core && m_core->editMode();
    if (m_editorType == EDITOR_CCPANEL && m_formWidget && m_window) {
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
        const bool read = !isUnindexedAddress(address) && addressNumber(address, 5) != -1
                          && readParameter(address, record.record(), &path);
        for (QWidget* widget : widgetsAt(address)) {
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
    emit updateParam(1);
    refreshForm();
    resetMeters();
    refreshScenes();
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
