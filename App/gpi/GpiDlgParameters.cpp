// The GPI setup dialog's parameter functions: the popup list of the
// parameters an amplifier offers, the value slider of the Min, Max and
// Threshold cells, and the value texts that the document formats.

#include "GpiDlg.h"

#include "GuidPath.h"
#include "KXData.h"
#include "ObjectCreation.h"
#include "PopupSlider.h"
#include "SharedGuids.h"
#include "SliderLabel.h"
#include "SortedListViewItem.h"
#include "UpdateGuard.h"

#include <QCursor>
#include <QFrame>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The document's formatting requests in a parameter record's request word.
constexpr DWORD kLowerValueRequest = 1;
// Each request has its own slot for the answer: the lower value comes back in the minimum slot,
// the upper one in the maximum slot and the display text in the text slot.
constexpr DWORD kUpperValueRequest = 2;
constexpr DWORD kDisplayTextRequest = 32;

// The path of the amplifier's memory 1. fillParameterTree gives the slider the same amplifier and
// number, so the two have to change together.
QString memoryPath(const QString& deviceKey, const GUID& amp)
{
    return appendPath(appendPath(deviceKey, guidToString(amp)), QStringLiteral("1"));
}

// Compares the full address and none of the values, so a stored parameter is recognised even when
// its values differ from the listed ones.
bool sameAddress(const KXPRM_ID& a, const KXPRM_ID& b)
{
    return a.cpt == b.cpt && a.elm == b.elm && a.x == b.x && a.y == b.y && a.prm == b.prm && a.index == b.index;
}

// A value of another type gives a null string, so a parameter without a text unit simply adds
// nothing behind its number.
QString textOf(const KXPRM_VAL& value)
{
    return value.type == KXPrmType::Text ? wideToString(value.value.str) : QString();
}

} // namespace

// The table owns the popup and the popup owns the list, so Qt deletes them together. The list is
// handed back through the reference, and the frame is the return value.
QFrame* GpiDlg::makeParameterPopup(const char* popupName, const char* listName, QTreeWidget*& list)
{
    // Both popups belong to the input table, as the output one's list shows
    // at the pointer all the same.
    auto* popup = new QFrame(tableGpiIn, Qt::Popup);
    popup->setObjectName(QLatin1String(popupName));
    popup->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    list = new QTreeWidget(popup);
    list->setObjectName(QLatin1String(listName));
    list->setColumnCount(1);
    // The popups are made here, not in the form, so their one title is too.
    list->setHeaderLabels({tr("Parameter")});
    // Entries stay in the order in which fillParameterTree adds them, which makes m_firstPrmItem
    // the topmost parameter.
    list->setSortingEnabled(false);
    list->setRootIsDecorated(true);
    list->setMinimumSize(300, 300);
    list->header()->setStretchLastSection(true);
    QPalette palette = list->header()->palette();
    palette.setColor(QPalette::Button, QColor(236, 236, 216));
    palette.setColor(QPalette::Window, QColor(251, 251, 249));
    list->header()->setPalette(palette);
    list->verticalScrollBar()->setPalette(palette);
    layout->addWidget(list);
    popup->hide();
    return popup;
}

bool GpiDlg::isShownName(const QString& name)
{
    // A leading underscore hides an element instance or a parameter. An empty name has none and is
    // therefore shown.
    return !name.startsWith(QLatin1Char('_'));
}

// On failure text is left untouched, and fillParameterTree relies on that: it puts the element's
// own name there first and keeps it if the document has no label.
bool GpiDlg::elementLabel(const QString& path, QString& text) const
{
    KXStrInfo at(path);
    KXStrInfo label;
    if (!m_eventList || !getDocRecord(m_eventList.get(), &DocGuid::ElementName, at.record(), label.record()))
        return false;
    text = wideToString(label.record()->str);
    return true;
}

void GpiDlg::fillParameterTree(QTableWidget* table, QTreeWidget* list, const GUID& amp)
{
    // The map's keys are the tree's items, which clear() deletes, so both are emptied together.
    // One map serves both popups, so entries of the list that was filled earlier are no longer
    // found in it.
    m_prmItems.clear();
    list->clear();
    m_firstPrmItem = nullptr;
    // The slider is pointed at the same amplifier here, so a cell press that goes on to show it
    // must fill the tree first.
    popupSlider->slider()->pathKey2 = amp;
    popupSlider->slider()->pathNumber = 1;
    const QString base = memoryPath(m_curDevice, amp);
    KXCptData components;
    KXStrInfo basePath(base);
    if (!m_eventList || !getDocRecords(m_eventList.get(), &DocGuid::Component, basePath.record(), components.list()))
        return;
    const int row = table->currentRow();
    // The cell holds the full path of the parameter, which is how the present choice is found and
    // highlighted again below.
    const QString chosen = table->item(row, ColParameter) ? table->item(row, ColParameter)->text() : QString();
    for (ULONG c = 0; c < components.count(); ++c) {
        const tagKXCPT& component = components.items()[c];
        const QString componentLabel = wideToString(component.label);
        auto* componentItem = new QTreeWidgetItem(list, {componentLabel});
        componentItem->setExpanded(true);
        const QString componentPath = appendPath(base, QString::number(component.number));
        KXElmExData elements;
        KXStrInfo at(componentPath);
        // If a component's elements can't be read, filling ends here and the tree keeps what it
        // has so far.
        if (FAILED(m_eventList->GetList(&DocGuid::ElementExtension, at.record(), elements.list())))
            return;
        for (ULONG e = 0; e < elements.count(); ++e) {
            const tagKXELM_EX& element = elements.items()[e];
            // There is one parameter list for each row and column: an element of 2 by 3 has six.
            const int instances = int(element.elm.rows) * int(element.elm.cols);
            for (int i = 0; element.lists && i < instances; ++i) {
                const tagKXPRMS& parameters = element.lists[i];
                // An instance without parameters would name nothing.
                if (parameters.count == 0 || !parameters.items)
                    continue;
                // The instance's place is taken from its first parameter, which is why empty lists
                // are skipped above.
                const KXPRM_ID& first = parameters.items[0].id;
                const QString instancePath =
                    componentPath + QStringLiteral("/%1/%2/%3").arg(element.elm.elm).arg(first.x).arg(first.y);
                QString text = wideToString(element.elm.name);
                elementLabel(instancePath, text);
                // A coordinate is added when its dimension isn't 1: with 4 rows and 1 column, the
                // instance at x 2 is called by its name and /2.
                if (element.elm.rows != 1)
                    text += QLatin1Char('/') + QString::number(first.x);
                if (element.elm.cols != 1)
                    text += QLatin1Char('/') + QString::number(first.y);
                // Tested on the finished text, so a label from the document can hide an instance
                // or bring back one whose element name starts with an underscore.
                if (!isShownName(text))
                    continue;
                auto* instanceItem = new QTreeWidgetItem(componentItem, {text});
                instanceItem->setExpanded(true);
                const QString prefix = componentLabel + QLatin1Char('/') + text;
                for (ULONG p = 0; p < parameters.count; ++p) {
                    const tagKXPRM& parameter = parameters.items[p];
                    const QString name = textOf(parameter.vals[kxPrmNameSlot]);
                    if (!isShownName(name))
                        continue;
                    // The second text is the full path of component, instance and parameter. It
                    // tells equal names apart and is what the slots write into the table cell.
                    auto* item = new SortedListViewItem(instanceItem, name, prefix + QLatin1Char('/') + name);
                    if (item->text(1) == chosen)
                        list->setCurrentItem(item);
                    // Only parameters get an entry. That is how the slots tell them from component
                    // and instance items, which choose nothing.
                    m_prmItems[item] = std::make_unique<KXPrmInfo>(parameter);
                    if (!m_firstPrmItem)
                        m_firstPrmItem = item;
                }
                // When each parameter was hidden, the instance would be an empty branch. Deleting
                // the item also takes it out of its parent, and no map entry refers to it.
                if (instanceItem->childCount() == 0)
                    delete instanceItem;
            }
        }
    }
}

QTreeWidgetItem* GpiDlg::findPrmItem(const KXPRM_ID& address) const
{
    for (const auto& [item, info] : m_prmItems)
        if (sameAddress(info->record()->id, address))
            return item;
    return nullptr;
}

// Gives null for a null item and for items that aren't parameters. The pointer refers into
// m_prmItems and is good until the tree is filled again.
const tagKXPRM* GpiDlg::listedParameter(QTreeWidgetItem* item) const
{
    const auto found = m_prmItems.find(item);
    return found != m_prmItems.end() ? found->second->record() : nullptr;
}

const tagKXPRM* GpiDlg::listedParameter(const KXPRM_ID& address) const
{
    return listedParameter(findPrmItem(address));
}

void GpiDlg::openParameterPopup(QTableWidget* table, QTreeWidget* list, QFrame* popup, const GUID& amp)
{
    // Filled before the size is adjusted and the popup shown, so that the list opens with the
    // present choice already selected.
    fillParameterTree(table, list, amp);
    popup->adjustSize();
    popup->move(QCursor::pos());
    popup->show();
    popup->raise();
    list->setFocus();
}

void GpiDlg::slotClosePopupInPrm(QTreeWidgetItem* item)
{
    GpiInPorts* ports = inPorts(m_curDevice);
    const tagKXPRM* parameter = listedParameter(item);
    // A component or instance entry chooses nothing; the list stays open.
    if (!ports || !parameter)
        return;
    const int row = tableGpiIn->currentRow();
    // Taken before setParameter changes the port and kept to the end, as stored refers into it and
    // the values chosen below may too.
    const std::unique_ptr<KXGpiInInfo> before = ports->record(row);
    const tagKXPRM& stored = before->record()->prm;
    const QString path = item->text(1);
    // The parameter's own copy: choosing it replaces the list's record.
    const KXPrmInfo chosen(*parameter);
    const tagKXPRM& own = *chosen.record();
    // Function 5 needs both bounds, the other parameter function a single value. While loading,
    // the stored values win where they exist; type 0 marks a missing one, and then the parameter's
    // own value is used. A choice by the user starts from the parameter's own values.
    if (before->record()->function == 5) {
        const KXPRM_VAL& minimum =
            m_loading && stored.vals[kxPrmMinSlot].type != 0 ? stored.vals[kxPrmMinSlot] : own.vals[kxPrmMinSlot];
        const KXPRM_VAL& maximum =
            m_loading && stored.vals[kxPrmMaxSlot].type != 0 ? stored.vals[kxPrmMaxSlot] : own.vals[kxPrmMaxSlot];
        setCellText(tableGpiIn, row, ColParameter, path);
        // The parameter must be in the port before slotChangeMinMaxIn runs, because that slot
        // reads the address, the scale direction and the unit from there.
        ports->setParameter(row, own);
        slotChangeMinMaxIn(1, minimum);
        slotChangeMinMaxIn(2, maximum);
    } else {
        const KXPRM_VAL& value =
            m_loading && stored.vals[kxPrmValueSlot].type != 0 ? stored.vals[kxPrmValueSlot] : own.vals[kxPrmValueSlot];
        setCellText(tableGpiIn, row, ColParameter, path);
        ports->setParameter(row, own);
        slotChangeMinMaxIn(1, value);
    }
    noteEdit();
    popupInPrm->hide();
}

void GpiDlg::slotClosePopupOutPrm(QTreeWidgetItem* item)
{
    GpiOutPorts* ports = outPorts(m_curDevice);
    const tagKXPRM* parameter = listedParameter(item);
    if (!ports || !parameter)
        return;
    const int row = tableGpiOut->currentRow();
    const KXPrmInfo chosen(*parameter);
    setCellText(tableGpiOut, row, ColParameter, item->text(1));
    ports->setParameter(row, *chosen.record());
    // A new choice starts with the parameter's minimum as threshold; while loading, the stored
    // threshold is kept.
    if (!m_loading)
        ports->setThreshold(row, chosen.record()->vals[kxPrmMinSlot]);
    noteEdit();
    // Read again after the writes above, so the slot gets the threshold now in force. For function
    // 4 it may still replace it with the halfway value.
    const std::unique_ptr<KXGpiOutInfo> now = ports->record(row);
    slotChangeMinMaxOut(1, now->record()->threshold);
    popupOutPrm->hide();
}

// Both setup methods call this before setPrmValue, so the step and the address are known to the
// slider when it gets its values.
void GpiDlg::prepareSlider(const tagKXPRM& parameter, const KXPRM_ID& address)
{
    popupSlider->slider()->step = parameter.vals[kxPrmStepSlot];
    // The request word carries the parameter's description bits, the
    // reversed scale among them.
    popupSlider->setParameter(m_eventList.get(), &address, parameter.select);
}

bool GpiDlg::setupInSlider(const tagKXGPI_IN& record)
{
    // The limits, step and unit come from the listed parameter, the present values from the port's
    // record. When the tree lacks the parameter there are no limits to offer, and false keeps the
    // slider closed.
    const tagKXPRM* parameter = listedParameter(record.prm.id);
    if (!parameter)
        return false;
    const QString unit = textOf(parameter->vals[kxPrmUnitSlot]);
    prepareSlider(*parameter, record.prm.id);
    const KXPRM_VAL& minimum = parameter->vals[kxPrmMinSlot];
    const KXPRM_VAL& maximum = parameter->vals[kxPrmMaxSlot];
    popupSlider->setCaption(QString());
    // A direct value uses mode 0 with one value: the minimum fills the lower place and the
    // record's value the upper. A range uses mode 1 with both stored bounds.
    if (record.function == 6) {
        popupSlider->setMode(0);
        return popupSlider->setPrmValue(minimum, maximum, minimum, record.prm.vals[kxPrmValueSlot], unit);
    }
    popupSlider->setMode(1);
    return popupSlider->setPrmValue(minimum, maximum, record.prm.vals[kxPrmMinSlot], record.prm.vals[kxPrmMaxSlot],
                                    unit);
}

bool GpiDlg::setupThresholdSlider(const tagKXGPI_OUT& record)
{
    const tagKXPRM* parameter = listedParameter(record.prm.id);
    if (!parameter)
        return false;
    const QString unit = textOf(parameter->vals[kxPrmUnitSlot]);
    prepareSlider(*parameter, record.prm.id);
    // The slider is no widget of the form: its caption for this use is set
    // here, where the use is known.
    popupSlider->setCaption(tr("Threshold"));
    popupSlider->setMode(0);
    // As with a direct input value, the minimum fills the lower place and the threshold is the one
    // value that can be set.
    return popupSlider->setPrmValue(parameter->vals[kxPrmMinSlot], parameter->vals[kxPrmMaxSlot],
                                    parameter->vals[kxPrmMinSlot], record.threshold, unit);
}

void GpiDlg::showSlider(bool input, const QPoint& corner)
{
    // One slider serves both tables: its value goes to the table whose cell
    // opened it.
    disconnect(popupSlider, &PopupSlider::changeVal, this, &GpiDlg::slotChangeMinMaxIn);
    // Both connections are removed first, since the slider may last have served either table, and
    // connecting the same slot twice would run it twice for each change.
    disconnect(popupSlider, &PopupSlider::changeVal, this, &GpiDlg::slotChangeMinMaxOut);
    if (input)
        connect(popupSlider, &PopupSlider::changeVal, this, &GpiDlg::slotChangeMinMaxIn);
    else
        connect(popupSlider, &PopupSlider::changeVal, this, &GpiDlg::slotChangeMinMaxOut);
    // The corner comes in the dialog's coordinates, while the slider is placed on the screen.
    popupSlider->move(mapToGlobal(corner));
    popupSlider->show();
    popupSlider->raise();
}

// Thumb 1 belongs to the Min cell and thumb 2 to the Max cell. Besides the slider,
// slotClosePopupInPrm calls this to enter a newly chosen parameter's values, so the parameter must
// already be in the port.
void GpiDlg::slotChangeMinMaxIn(int thumb, KXPRM_VAL value)
{
    popupSlider->hide();
    GpiInPorts* ports = inPorts(m_curDevice);
    if (!ports)
        return;
    const int row = tableGpiIn->currentRow();
    const KXPrmInfo parameter = ports->parameter(row);
    const KXPRM_ID address = parameter.record()->id;
    const bool reversed = (parameter.record()->select & kxPrmReversedScale) != 0;
    const DWORD function = ports->record(row)->record()->function;
    // The thumb doesn't matter for a direct value: it is stored once and shown in the Max cell,
    // with dashes in the Min cell.
    if (function == 6) {
        setCellText(tableGpiIn, row, ColMin, QStringLiteral("---"));
        ports->setDirectValue(row, value);
        setTextInMinMax(row, ColMax, value, address);
    } else if (function == 5 && thumb == 1) {
        // On a reversed scale the cells and the record are crossed: a 20 from thumb 1 is stored as
        // the maximum but still shown in the Min cell. Thumb 2 mirrors this.
        reversed ? ports->setMaximum(row, value) : ports->setMinimum(row, value);
        setTextInMinMax(row, ColMin, value, address);
    } else if (function == 5 && thumb == 2) {
        reversed ? ports->setMinimum(row, value) : ports->setMaximum(row, value);
        setTextInMinMax(row, ColMax, value, address);
    } else {
        // Nothing was written for other functions or thumbs, so no edit is noted.
        return;
    }
    noteEdit();
}

bool GpiDlg::isOneStepRange(const tagKXPRM& parameter, const KXPRM_VAL& upper, const KXPRM_VAL& lower)
{
    // Bounds the document could not tell are no range at all.
    if (upper.type == 0 || lower.type == 0)
        return false;
    // The difference is cut to 16 bits, so bounds on both sides of zero work too: with a step of
    // 1, from -1 (65535 unsigned) to 0 gives 1 and counts as one step.
    return WORD(upper.value.u16 - lower.value.u16) == parameter.vals[kxPrmStepSlot].value.u16;
}

void GpiDlg::slotChangeMinMaxOut(int, KXPRM_VAL value)
{
    popupSlider->hide();
    GpiOutPorts* ports = outPorts(m_curDevice);
    if (!ports)
        return;
    const int row = tableGpiOut->currentRow();
    const std::unique_ptr<KXGpiOutInfo> info = ports->record(row);
    const tagKXGPI_OUT& record = *info->record();
    if (!isParameterFunction(false, record.function))
        return;
    // The document is asked for the values below and above the new one. If it can't tell, they
    // come back with type 0, which isOneStepRange takes as no range.
    const KXPRM_VAL lower = lowerValue(record.ampId, record.prm.id, value);
    const KXPRM_VAL upper = upperValue(record.ampId, record.prm.id, value);
    if (record.function == 4) {
        KXPRM_VAL threshold = value;
        bool local = false;
        // A two-state parameter switches halfway, whatever its values are
        // called.
        if (isOneStepRange(record.prm, upper, lower)) {
            // Built from an empty value, so nothing of the old type or content remains. With
            // bounds 0 and 1 and a step of 1, the threshold becomes 0.5 whichever value was
            // picked, and its float type later stops tableGpiOut_pressed from opening the slider.
            threshold = KXPRM_VAL{};
            threshold.type = KXPrmType::Float;
            threshold.value.f = 0.5f;
            local = true;
        }
        ports->setThreshold(row, threshold);
        setTextOutMinMax(row, threshold, record.prm.id, local);
    } else {
        // Function 5 keeps the value as chosen and stores its neighbours as the bounds around it.
        ports->setThreshold(row, value);
        ports->setMinimum(row, lower);
        ports->setMaximum(row, upper);
        setTextOutMinMax(row, value, record.prm.id, false);
    }
    noteEdit();
}

// Numbers only: a text or an unknown type gives a null string, which the callers take as a sign to
// leave the cell alone. A float of 12.34 becomes 12.3.
QString GpiDlg::localValueText(const KXPRM_VAL& value)
{
    switch (value.type) {
    case KXPrmType::Int8:
        return QString::number(int(value.value.i8));
    case KXPrmType::Int16:
        return QString::number(int(value.value.i16));
    case KXPrmType::Int32:
        return QString::number(long(value.value.i32));
    // The unsigned and bit codes are shown as the unsigned numbers they are.
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        return QString::number(unsigned(value.value.u8));
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        return QString::number(unsigned(value.value.u16));
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        return QString::number(ulong(value.value.u32));
    case KXPrmType::Float:
        return QString::asprintf("%.1f", double(value.value.f));
    case KXPrmType::Double:
        return QString::asprintf("%.1lf", value.value.d);
    default:
        return QString();
    }
}

namespace {

// The document's answer to a request about a value of the parameter at the
// address in the amplifier's first memory; false when it has none.
bool askDocument(IKXEventList* list, const QString& deviceKey, const GUID& amp, const KXPRM_ID& address,
                 const KXPRM_VAL& value, DWORD request, KXPrmInfo& answer)
{
    if (!list)
        return false;
    // One record carries the question and the answer: address, value and request go in, and the
    // document fills in the reply.
    answer.record()->id = address;
    copyPrmVal(&value, &answer.record()->vals[kxPrmValueSlot]);
    answer.record()->select = request;
    KXStrInfo at(memoryPath(deviceKey, amp));
    return getDocRecord(list, &DocGuid::Parameter, at.record(), answer.record());
}

// A bound as a plain value: a bound is a number, and a text one would have
// no owner here.
KXPRM_VAL boundOf(const KXPRM_VAL& value)
{
    // The empty value has type 0, the same mark that a failed request leaves.
    return value.type == KXPrmType::Text ? KXPRM_VAL{} : value;
}

} // namespace

QString GpiDlg::displayText(const GUID& amp, const KXPRM_ID& address, const KXPRM_VAL& value) const
{
    KXPrmInfo answer;
    // No answer and an answer that isn't text both end as an empty string, which sends the callers
    // to localValueText.
    if (!askDocument(m_eventList.get(), m_curDevice, amp, address, value, kDisplayTextRequest, answer))
        return QString();
    return textOf(answer.record()->vals[kxPrmTextSlot]);
}

KXPRM_VAL GpiDlg::lowerValue(const GUID& amp, const KXPRM_ID& address, const KXPRM_VAL& value) const
{
    KXPrmInfo answer;
    if (!askDocument(m_eventList.get(), m_curDevice, amp, address, value, kLowerValueRequest, answer))
        return KXPRM_VAL{};
    return boundOf(answer.record()->vals[kxPrmMinSlot]);
}

KXPRM_VAL GpiDlg::upperValue(const GUID& amp, const KXPRM_ID& address, const KXPRM_VAL& value) const
{
    KXPrmInfo answer;
    if (!askDocument(m_eventList.get(), m_curDevice, amp, address, value, kUpperValueRequest, answer))
        return KXPRM_VAL{};
    return boundOf(answer.record()->vals[kxPrmMaxSlot]);
}

void GpiDlg::setTextInMinMax(int row, int column, const KXPRM_VAL& value, const KXPRM_ID& address)
{
    GpiInPorts* ports = inPorts(m_curDevice);
    if (!ports)
        return;
    const std::unique_ptr<KXGpiInInfo> info = ports->record(row);
    // The unit comes from the port's record and not from the address passed in, so the parameter
    // has to be stored before its values are shown.
    const QString unit = textOf(info->record()->prm.vals[kxPrmUnitSlot]);
    // The document knows how the parameter shows its values; the number
    // formats are the fallback.
    QString text = displayText(info->record()->ampId, address, value);
    if (text.isEmpty())
        text = localValueText(value);
    // Null means that neither the document nor the number formats had a text, and the cell then
    // keeps its content. The unit follows without a space, so 3 and ms give 3ms.
    if (!text.isNull())
        setCellText(tableGpiIn, row, column, text + unit);
}

void GpiDlg::setTextOutMinMax(int row, KXPRM_VAL value, KXPRM_ID address, bool local)
{
    GpiOutPorts* ports = outPorts(m_curDevice);
    if (!ports)
        return;
    const std::unique_ptr<KXGpiOutInfo> info = ports->record(row);
    const QString unit = textOf(info->record()->prm.vals[kxPrmUnitSlot]);
    // A local value, the halfway threshold, is none of the parameter's.
    QString text = local ? QString() : displayText(info->record()->ampId, address, value);
    // For the halfway threshold this is the only source of the text, so 0.5 is shown as 0.5 with
    // the parameter's unit behind it.
    if (text.isEmpty())
        text = localValueText(value);
    if (!text.isNull())
        setCellText(tableGpiOut, row, ColThreshold, text + unit);
}
