/*
 * Moves parameter values between the document and the bound controls. A load pulls each binding
 * through readBinding() and loadBinding() into its control; a user change goes the other way
 * through onControlChanged() and writeValue(), and prmsChanged() brings the document's answer
 * back. The paths meet in the binding's value (last read) and shownValue (last shown or entered):
 * a difference marks a change still unconfirmed, which syncControls() undoes. m_ready must be
 * false while controls are first filled, so that their own change reports are not written back.
 */
#include "PropDlg.h"

#include "AccessRules.h"
#include "DialogTimer.h"
#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "PropControls.h"
#include "PropSliders.h"
#include "PropSpinBoxes.h"
#include "PropValueText.h"
#include "PropertyMng.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>

#include <cstring>

namespace {

// Has to stay longer than commitDelayMs. syncControls() sets shownValue back to the value last
// read and commit() writes shownValue, so a refresh that fired first would turn the final write
// into the old value.
constexpr int refreshDelayMs = 300;
constexpr int commitDelayMs = 150;
constexpr int addressParts = 5;
constexpr int bindingParts = 3;
constexpr int notifiedPathParts = 3;

// The class name is compared through the meta-object, so derived classes match too and a null
// control gives null. The cast itself is unchecked: className must name T or a class derived from
// it.
template <class T>
T* controlAs(QObject* control, const char* className)
{
    return control && control->inherits(className) ? static_cast<T*>(control) : nullptr;
}

// The button group and the line edits have their own enabling (the radio
// buttons only; a locked edit keeps its state), which QWidget's does not
// dispatch to.
void enableControl(QWidget* control, bool on)
{
    if (auto* group = controlAs<CBaseButtonGroup>(control, "CBaseButtonGroup"))
        group->setEnabled(on);
    else if (auto* edit = controlAs<CBaseLineEdit>(control, "CBaseLineEdit"))
        edit->setEnabled(on);
    else
        control->setEnabled(on);
}

// A text unit is taken as it is, a numeric one is written out as digits (5 gives "5"). Any type
// that prmValToInt() does not support gives an empty text, on which loadBinding() leaves the
// control's unit alone.
QString unitTextOf(const KXPRM_VAL& unit)
{
    if (unit.type == KXPrmType::Text)
        return wideToString(unit.value.str);
    bool ok = false;
    const int number = CPropDlg::prmValToInt(unit, &ok);
    return ok ? QString::number(number) : QString();
}

} // namespace

CPropDlg::CPropDlg(CPropertyMng* manager, const QString& path, QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_propertyMng(manager), m_path(path)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFont(QFont(QStringLiteral("Sorvek PJN8 Expanded"), 8));
    setTimerFactory([](QObject* owner) { return new QtDialogTimer(owner); });
    // Both callbacks look at m_propertyMng when they are called, not now, and answer false without
    // a manager. They hold a bare this, which is sound because the dialog owns m_copies.
    m_copies = std::make_unique<ElementCopies>(
        [this](const QString& memoryPath, tagKXPRM* record) {
            return m_propertyMng && m_propertyMng->getPrm(memoryPath, record);
        },
        [this](const QString& elementPath, QString* name) {
            KXElmInfo element;
            if (!m_propertyMng || !m_propertyMng->core() || !m_propertyMng->core()->getElm(elementPath, element))
                return false;
            *name = wideToString(element.record()->name);
            return true;
        });
}

CPropDlg::~CPropDlg() = default;

// Deleting the old timers also drops their connections and any pending timeout, so a change
// waiting for its final write at that moment loses its timer. The new ones must be connected here
// each time.
void CPropDlg::setTimerFactory(const TimerFactory& factory)
{
    delete m_refreshTimer;
    delete m_commitTimer;
    m_refreshTimer = factory(this);
    m_commitTimer = factory(this);
    connect(m_refreshTimer, &DialogTimer::timeout, this, &CPropDlg::refreshFired);
    connect(m_commitTimer, &DialogTimer::timeout, this, &CPropDlg::commitFired);
}

// Called from a family constructor, where virtual calls do not yet reach a class derived further.
// The posted event runs from the event loop instead, after construction, when every override is in
// place. In both ways m_ready turns true only after the load, so onControlChanged() ignores what
// the controls report while they are filled.
void CPropDlg::finishConstruction(bool deferLoad)
{
    if (deferLoad) {
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(PropEvent::DeferredLoad)));
        return;
    }
    loadPrms(PropParts::All);
    refresh();
    m_ready = true;
}

void CPropDlg::bind(QWidget* control, const QString& bindingText)
{
    if (!control)
        return;
    // For example "3/7/_0_1_0_0_2_,3/7/_0_1_0_0_4_" binds the control to parameter 2 of element 1
    // and takes its offset from parameter 4. The link is read only when there are exactly two
    // texts; with three or more just the first counts.
    const QStringList texts = bindingText.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (texts.isEmpty())
        return;
    PrmBinding binding;
    if (texts.size() == 2) {
        // A text that names no parameter gives no offset: the row is left
        // out whole rather than bound with a wrong offset.
        PrmBinding linked;
        if (!parseBindingText(texts.at(1), linked))
            return;
        binding.offsetLink = std::make_shared<OffsetLink>(OffsetLink{linked.prmNo, linked.prmIdHead, linked.address});
    }
    if (!parseBindingText(texts.at(0), binding))
        return;
    binding.control = control;
    // The object name is the key by which onControlChanged() finds the binding again, so it must
    // be unique in the form: a second control of the same name replaces the first one's binding.
    m_bindings.insert(control->objectName(), binding);
}

void CPropDlg::bindTable(const PropBindingTable& table)
{
    // findChild() gives null for a name the form lacks, and bind() ignores a null control, so one
    // table can serve forms that leave some rows out.
    for (const PropBindingRow& row : table)
        bind(findChild<QWidget*>(QString::fromLatin1(row.objectName)), QString::fromLatin1(row.binding));
}

void CPropDlg::applyUnitPreference(const GUID& key, std::initializer_list<CDBUSpinBox*> spinBoxes)
{
    const int mode = m_propertyMng ? m_propertyMng->preferenceValue(key) : -1;
    if (mode == -1)
        return;
    for (CDBUSpinBox* spin : spinBoxes)
        spin->setUnitMode(mode);
}

// ---- toolkit events ---------------------------------------------------------------------------------

void CPropDlg::customEvent(QEvent* event)
{
    switch (int(event->type())) {
    case PropEvent::Reload:
        // Cleared before the load, so that a notification arriving while the load runs can post
        // another reload instead of being lost.
        m_reloadPosted = false;
        loadPrms(PropParts::All);
        return;
    case PropEvent::DeferredLoad:
        loadPrms(PropParts::All);
        refresh();
        m_ready = true;
        return;
    default:
        QWidget::customEvent(event);
    }
}

void CPropDlg::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_propertyMng)
        m_propertyMng->dialogHidden(this);
}

void CPropDlg::refreshFired()
{
    m_refreshTimer->stop();
    syncControls();
}

void CPropDlg::commitFired()
{
    m_commitTimer->stop();
    commit();
}

// ---- virtual operations ----------------------------------------------------------------------------

bool CPropDlg::deviceStateChanged(const QString& path, int)
{
    return path.compare(m_path, Qt::CaseInsensitive) != 0;
}

void CPropDlg::setCurrentPage(int) {}

int CPropDlg::currentPage() const
{
    return 0;
}

// Empty hook for family dialogs. This class calls it once, after the first load, whether immediate
// or deferred; a posted reload does not call it.
void CPropDlg::refresh() {}

void CPropDlg::updateAccessLevel()
{
    if (m_propertyMng)
        m_accessLevel = m_propertyMng->currentAccessLevel();
}

// The address goes through three steps: parsed in binding numbering, raised to document numbering,
// then replaced by the copy that applies. With head 7, "_0_1_0_0_2_" becomes cpt 7, elm 1, prm 2
// and then elm 2, prm 3. The select flags are set before the call because they ask for the fields
// wanted.
bool CPropDlg::readBinding(int prmNo, int prmIdHead, const QString& address, tagKXPRM* record)
{
    if (!m_propertyMng || !prmFromAddress(address, prmIdHead, record->id))
        return false;
    record->id = appliedCopy(prmNo, documentPrmId(record->id));
    record->select = PropFlag::ReadAll;
    return m_propertyMng->getPrm(appendPath(m_path, QString::number(prmNo)), record);
}

KXPRM_ID CPropDlg::appliedCopy(int prmNo, const KXPRM_ID& documentId)
{
    return m_propertyMng ? m_copies->applied(appendPath(m_path, QString::number(prmNo)), documentId) : documentId;
}

void CPropDlg::loadPrms(int parts)
{
    // The level comes first, because the access mode of every binding below is worked out from it.
    updateAccessLevel();
    for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it)
        loadControlOf(it.value(), parts);
}

void CPropDlg::loadControlOf(PrmBinding& b, int parts)
{
    int mode = 0;
    // When the read fails, no mode is applied and the control keeps its state, unless the binding
    // has never had a value and is switched off below.
    if (loadBinding(b, parts, nullptr, &mode))
        applyAccessMode(b.control, mode);
    // A parameter the document never gave a value has no type to write
    // in: its control stays off until one arrives.
    if (b.valueType == 0 && b.control)
        enableControl(b.control, false);
    // The offset is a parameter of its own, so it is read even when the main read failed. If it
    // cannot be read, the control keeps the offset it had.
    if (b.offsetLink) {
        KXPrmInfo linked;
        const OffsetLink& link = *b.offsetLink;
        if (readBinding(link.prmNo, link.prmIdHead, link.address, linked.record()))
            setControlOffset(b.control, prmValToInt(linked.record()->vals[kxPrmValueSlot]), true);
    }
}

bool CPropDlg::loadBinding(PrmBinding& b, int parts, int* shown, int* mode)
{
    KXPrmInfo read;
    tagKXPRM* record = read.record();
    if (!readBinding(b.prmNo, b.prmIdHead, b.address, record))
        return false;
    if (mode)
        *mode = accessMode(record->select, record->flags);
    // Access and limits are stored whatever parts were asked for: onControlChanged() checks the
    // one, and mirroring an inverted value needs the others.
    b.access = record->flags;
    b.min = prmValToInt(record->vals[kxPrmMinSlot]);
    b.max = prmValToInt(record->vals[kxPrmMaxSlot]);
    // The limits go to the control ahead of the value, so that the new value is never set against
    // the old range.
    if (parts & PropParts::Range)
        setControlRange(b.control, b.min, b.max);
    if (parts & PropParts::Step)
        setControlStep(b.control, prmValToInt(record->vals[kxPrmStepSlot]), b.min, b.max);
    if (parts & PropParts::Unit) {
        const QString unit = unitTextOf(record->vals[kxPrmUnitSlot]);
        if (!unit.isEmpty())
            setControlUnit(b.control, unit);
    }
    if (parts & PropParts::Value) {
        int v = prmValToInt(record->vals[kxPrmValueSlot]);
        b.value = b.shownValue = v;
        b.valueType = int(record->vals[kxPrmValueSlot].type);
        // An inverted parameter is mirrored within its range for display only: with limits 0 and
        // 10 a stored 3 shows as 7. value and shownValue keep the 3, so comparing and writing stay
        // in parameter terms.
        if (record->select & PropFlag::Inverted) {
            v = b.max + b.min - v;
            b.inverted = 1;
        }
        setControlValueText(b.control, v, wideToString(record->vals[kxPrmTextSlot].value.str));
        if (shown)
            *shown = v;
    }
    return true;
}

// The path is the two-part item path plus the memory number: "A/B/3" reaches a dialog whose m_path
// is "a/b" with x = 3. False means the notification is not for this dialog or is malformed; true
// means it was handled, even if no binding matched.
bool CPropDlg::prmsChanged(const QString& path, const tagKXPRMS& prms)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() != notifiedPathParts)
        return false;
    // GUID texts: their letter case means nothing.
    if ((parts.at(0) + QLatin1Char('/') + parts.at(1)).compare(m_path, Qt::CaseInsensitive) != 0)
        return false;
    bool numbered = false;
    const int x = parts.at(2).toInt(&numbered);
    if (!numbered || (prms.count > 0 && !prms.items))
        return false;
    const QString memoryPath = appendPath(m_path, parts.at(2));
    for (ULONG i = 0; i < prms.count; ++i) {
        const tagKXPRM& record = prms.items[i];
        const bool rangeChanged = (record.select & PropFlag::RangeChanged) != 0;
        if (record.select & KXPrmLogic::LookAgain) {
            // The flags, the range or the copy that applies changed: every
            // binding is read again once the notification is over, when the
            // document reads again.
            m_copies->forget();
            // One posted reload serves every record that asks for it, in this notification and in
            // later ones, until the event is delivered.
            if (!m_reloadPosted) {
                m_reloadPosted = true;
                QCoreApplication::postEvent(this, new QEvent(QEvent::Type(PropEvent::Reload)));
            }
        }
        bool supported = false;
        // A record without a usable value type may still have asked for the reload above, but it
        // has nothing to show in a control.
        const int v = prmValToInt(record.vals[kxPrmValueSlot], &supported);
        if (!supported)
            continue;
        const int min = prmValToInt(record.vals[kxPrmMinSlot]);
        const int max = prmValToInt(record.vals[kxPrmMaxSlot]);
        const int mode = accessMode(record.select, record.flags);
        const int y = int(record.id.cpt);
        const QString text = wideToString(record.vals[kxPrmTextSlot].value.str);
        // The report of the copy that applies reaches the bindings that name
        // the element of the same name.
        QStringList addresses;
        for (const KXPRM_ID& named : m_copies->namedFor(memoryPath, record.id))
            addresses.append(addressFromPrmId(boundPrmId(named)));
        // The search does not stop at the first match, since several controls may show the same
        // parameter or take it as their offset.
        for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it) {
            PrmBinding& b = it.value();
            const OffsetLink* link = b.offsetLink.get();
            // A record that is this control's offset is not its value as well, so the binding's
            // own value, type and access stay untouched.
            if (link && link->prmNo == x && link->prmIdHead == y && addresses.contains(link->address)) {
                setControlOffset(b.control, v, true);
                continue;
            }
            if (b.prmNo != x || b.prmIdHead != y || !addresses.contains(b.address))
                continue;
            // A narrower range can make a control adjust its value and report that as a change.
            // With m_ready off, onControlChanged() drops the report instead of writing it to the
            // document.
            if (rangeChanged) {
                m_ready = false;
                setControlRange(b.control, min, max);
                m_ready = true;
            }
            // Making both equal confirms the user's change, so syncControls() passes over the
            // binding. If a final write is still due, commit() sends this value, as it reads
            // shownValue.
            b.value = b.shownValue = v;
            b.valueType = int(record.vals[kxPrmValueSlot].type);
            b.access = record.flags;
            showNotifiedValue(b, b.inverted == 1 ? b.max + b.min - v : v, text, mode);
        }
    }
    return true;
}

void CPropDlg::showNotifiedValue(const PrmBinding& binding, int value, const QString& text, int mode)
{
    setControlValueText(binding.control, value, text);
    applyAccessMode(binding.control, mode);
}

void CPropDlg::syncControls()
{
    for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it) {
        PrmBinding& b = it.value();
        // Example: the value last read is 10 and the user enters 14, so shownValue is 14. If the
        // document reports 14, both are equal and nothing happens; if it reports nothing, the
        // control goes back to 10 here.
        if (!b.control || b.value == b.shownValue)
            continue;
        b.shownValue = b.value;
        setControlValue(b.control, b.inverted == 1 ? b.max + b.min - b.value : b.value);
    }
}

int CPropDlg::onControlChanged(QWidget* control, int value)
{
    if (!m_ready || !control)
        return 0;
    const auto found = m_bindings.find(control->objectName());
    if (found == m_bindings.end())
        return 0;
    PrmBinding& b = found.value();
    if (b.valueType == 0)
        return 0;
    // The role may have changed since the last load.
    updateAccessLevel();
    const int field = accessBits(b.access);
    // The refused value is neither stored nor written. The caller gets the field and has to deal
    // with what the control now shows.
    if (field != 0)
        return field;
    // The mirror formula is its own inverse: with limits 0 and 10, a shown 7 goes back to the
    // parameter's 3.
    if (b.inverted == 1)
        value = b.max + b.min - value;
    // value is left alone on purpose of the comparison in syncControls(); it moves only when the
    // document is read or reports.
    b.shownValue = value;
    b.commitState = PropCommit::Changed;
    writeValue(b, value, PropFlag::Value);
    // Each change restarts both delays, so dragging a slider sends many plain writes but a single
    // final one after it rests.
    m_refreshTimer->stop();
    m_refreshTimer->start(refreshDelayMs);
    m_commitTimer->stop();
    m_commitTimer->start(commitDelayMs);
    return 0;
}

void CPropDlg::writeValue(const PrmBinding& binding, int value, DWORD flags)
{
    KXPrmInfo write;
    tagKXPRM* record = write.record();
    // Without a loaded value there is no type to write the value in.
    if (binding.valueType == 0 || !m_propertyMng || !prmFromAddress(binding.address, binding.prmIdHead, record->id))
        return;
    // The same mapping as in readBinding(), so a change is written to the copy the value was read
    // from.
    record->id = appliedCopy(binding.prmNo, documentPrmId(record->id));
    record->vals[kxPrmValueSlot] = intToPrmVal(binding.valueType, value);
    record->select = flags;
    m_propertyMng->setPrm(appendPath(m_path, QString::number(binding.prmNo)), record);
}

void CPropDlg::commit()
{
    for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it) {
        PrmBinding& b = it.value();
        // Only bindings changed since the last commit are written, each once; the state is reset
        // before the write.
        if (b.commitState == PropCommit::Committed)
            continue;
        b.commitState = PropCommit::Committed;
        writeValue(b, b.shownValue, PropFlag::Final | PropFlag::Value);
    }
}

// ---- dispatch by control class -----------------------------------------------------------------------

void CPropDlg::setControlValue(QWidget* control, int value)
{
    if (!control)
        return;
    if (auto* spin = controlAs<CBaseSpinBox>(control, "CBaseSpinBox"))
        spin->setBoundValue(value);
    else if (auto* slider = controlAs<CBaseSlider>(control, "CBaseSlider"))
        slider->setBoundValue(value);
    else if (auto* check = controlAs<CBaseCheckBox>(control, "CBaseCheckBox"))
        check->setBoundValue(value);
    else if (auto* combo = controlAs<CBaseComboBox>(control, "CBaseComboBox"))
        combo->setBoundValue(value);
    else if (auto* group = controlAs<CBaseButtonGroup>(control, "CBaseButtonGroup"))
        group->setBoundValue(value);
    else if (auto* picture = controlAs<CPixmapValue>(control, "CPixmapValue"))
        picture->setBoundValue(value);
    else if (auto* box = controlAs<CBaseGroupBox>(control, "CBaseGroupBox"))
        box->setBoundValue(value);
}

void CPropDlg::setControlValueText(QWidget* control, int value, const QString& text)
{
    // A line edit takes the record's own text besides the number. The other classes format the
    // number themselves, and the text is dropped.
    if (auto* edit = controlAs<CBaseLineEdit>(control, "CBaseLineEdit")) {
        edit->setValueText(text.trimmed());
        edit->setBoundValue(value);
        return;
    }
    setControlValue(control, value);
}

void CPropDlg::setControlOffset(QWidget* control, int value, bool asOffset)
{
    if (auto* spin = controlAs<CDBFSSpinBox>(control, "CDBFSSpinBox"))
        spin->setOffsetOrValue(value, asOffset);
    else if (auto* edit = controlAs<CDBFSLineEdit>(control, "CDBFSLineEdit"))
        edit->setOffsetOrValue(value, asOffset);
}

void CPropDlg::setControlRange(QWidget* control, int min, int max)
{
    if (auto* spin = controlAs<CBaseSpinBox>(control, "CBaseSpinBox"))
        spin->setRange(min, max);
    else if (auto* slider = controlAs<CBaseSlider>(control, "CBaseSlider"))
        slider->setRange(min, max);
    else if (auto* dbfs = controlAs<CDBFSLineEdit>(control, "CDBFSLineEdit"))
        dbfs->setRangeLimits(min, max);
    else if (auto* volts = controlAs<CVLineEdit>(control, "CVLineEdit"))
        volts->setRangeLimits(min, max);
}

void CPropDlg::setControlStep(QWidget* control, int step, int min, int max)
{
    if (auto* spin = controlAs<CBaseSpinBox>(control, "CBaseSpinBox")) {
        // The frequency grid moves one step at a time whatever the
        // parameter says.
        if (!control->inherits("CFreqSpinBox"))
            spin->setSingleStep(step);
    } else if (auto* slider = controlAs<CBaseSlider>(control, "CBaseSlider")) {
        slider->setSingleStep(step);
        // A page is a tenth of the range in whole steps: limits of -80 and 15 give 95 / 10 = 9.
        slider->setPageStep((max - min) / 10);
    }
}

void CPropDlg::setControlUnit(QWidget* control, const QString& unit)
{
    // The devices spell the ohm sign out.
    const QString shown = unit == QLatin1String("ohms") ? QString(QChar(0x03A9)) : unit;
    if (auto* spin = controlAs<CBaseSpinBox>(control, "CBaseSpinBox"))
        spin->setSuffix(shown);
    else if (auto* edit = controlAs<CBaseLineEdit>(control, "CBaseLineEdit"))
        edit->setSuffix(shown);
}

// ---- helpers for family dialogs -------------------------------------------------------------------

bool CPropDlg::prmFromAddress(const QString& address, int prmIdHead, KXPRM_ID& id)
{
    // The index stands first in the text although it is the last field filled: "_7_1_0_0_2_" gives
    // index 7, elm 1, x 0, y 0, prm 2. cpt is not in the text and comes from prmIdHead. Exactly
    // five parts are needed.
    const QStringList parts = address.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (parts.size() != addressParts)
        return false;
    KXPRM_ID read{};
    read.cpt = WORD(prmIdHead);
    read.elm = WORD(parts.at(1).toUInt());
    read.x = WORD(parts.at(2).toUInt());
    read.y = WORD(parts.at(3).toUInt());
    read.prm = WORD(parts.at(4).toUInt());
    read.index = DWORD(parts.at(0).toUInt());
    id = read;
    return true;
}

// prmsChanged() and accessModeOf() compare addresses as text, so a binding must be spelled exactly
// like this. "0_1_0_0_2" without the outer underscores would parse and load, but no notification
// would ever match it.
QString CPropDlg::addressFromPrmId(const KXPRM_ID& id)
{
    return QStringLiteral("_%1_%2_%3_%4_%5_")
        .arg(id.index)
        .arg(unsigned(id.elm))
        .arg(unsigned(id.x))
        .arg(unsigned(id.y))
        .arg(unsigned(id.prm));
}

KXPRM_ID CPropDlg::documentPrmId(const KXPRM_ID& bound)
{
    KXPRM_ID id = bound;
    // The arithmetic wraps at 16 bits, as it does in boundPrmId(), so the two undo each other for
    // every identifier: 65535 goes to 0 and back.
    id.elm = WORD(id.elm + 1);
    id.prm = WORD(id.prm + 1);
    return id;
}

KXPRM_ID CPropDlg::boundPrmId(const KXPRM_ID& document)
{
    KXPRM_ID id = document;
    id.elm = WORD(id.elm - 1);
    id.prm = WORD(id.prm - 1);
    return id;
}

bool CPropDlg::parseBindingText(const QString& text, PrmBinding& binding)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != bindingParts)
        return false;
    bool noOk = false;
    bool headOk = false;
    const int prmNo = parts.at(0).toInt(&noOk);
    const int head = parts.at(1).toInt(&headOk);
    // The address is parsed only to check its form. The binding keeps the text, which
    // readBinding() and writeValue() parse again.
    KXPRM_ID probe{};
    if (!noOk || !headOk || !prmFromAddress(parts.at(2), head, probe))
        return false;
    binding.prmNo = prmNo;
    binding.prmIdHead = head;
    binding.address = parts.at(2);
    return true;
}

// An unsupported type gives 0, the same as a real zero, so a caller that must tell them apart has
// to pass ok.
int CPropDlg::prmValToInt(const KXPRM_VAL& value, bool* ok)
{
    bool supported = true;
    int result = 0;
    switch (value.type) {
    case KXPrmType::Int8:
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        result = value.value.i8;
        break;
    case KXPrmType::Int16:
    case KXPrmType::Bits16:
        result = value.value.i16;
        break;
    case KXPrmType::Int32:
    case KXPrmType::UInt16:
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        result = value.value.i32;
        break;
    case KXPrmType::Float: {
        // A float parameter is a frequency: the dialog works in grid steps.
        const auto step = PropText::freqToStep(value.value.f);
        // A frequency for which freqToStep() finds no step counts as unsupported, like an unknown
        // type.
        supported = step.has_value();
        result = step.value_or(0);
        break;
    }
    default:
        supported = false;
    }
    if (ok)
        *ok = supported;
    return result;
}

KXPRM_VAL CPropDlg::intToPrmVal(int type, int value)
{
    KXPRM_VAL result;
    // Clears the whole record, so the bytes of the union beyond a narrow member are zero. A type
    // not listed below keeps its number with a zero value.
    std::memset(static_cast<void*>(&result), 0, sizeof result);
    result.type = DWORD(type);
    switch (type) {
    case KXPrmType::Int8:
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        result.value.i8 = static_cast<signed char>(value);
        break;
    case KXPrmType::Int16:
    case KXPrmType::Bits16:
        result.value.i16 = SHORT(value);
        break;
    case KXPrmType::Int32:
    case KXPrmType::UInt16:
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        result.value.i32 = value;
        break;
    case KXPrmType::Float:
        result.value.f = PropText::stepToFreq(value);
        break;
    default:
        break;
    }
    return result;
}

int CPropDlg::accessBits(DWORD accessWord) const
{
    // Levels 0, 1, 2, 4 and 8 pick the fields at bits 0, 2, 4, 6 and 8.
    const int number = m_accessLevel == 0 ? 0 : roleNumberFromBit(DWORD(m_accessLevel));
    // Two bits per role: with the access word 0x24, level 1 reads bits 2 and 3 and gets 1 (view
    // only), level 2 reads bits 4 and 5 and gets 2 (hidden), and level 0 reads bits 0 and 1 and
    // gets 0 (editable).
    const int bits = m_accessLevel != 0 && number == 0 ? 0 : int((accessWord >> (2 * number)) & 3u);
    // A value the component's logic holds in the current state shows as a
    // view-only role sees it, and the user's changes to it are refused.
    if (bits == 0 && (accessWord & KXPrmLogic::Fixed))
        return 1;
    return bits;
}

int CPropDlg::accessMode(DWORD flags, DWORD accessWord) const
{
    // A read-only flag can only tighten an editable field to view only; a field that already
    // disables or hides the control wins.
    const int bits = accessBits(accessWord);
    if (bits == 0 && ((flags & PropFlag::ReadOnly) || m_readOnly))
        return 1;
    return bits;
}

void CPropDlg::applyAccessMode(QWidget* control, int mode)
{
    if (!control)
        return;
    // A checkable group box's own mark governs its children.
    const bool inGroupBox = control->parentWidget() && control->parentWidget()->inherits("CBaseGroupBox");
    // 0 is editable, 1 visible but off, 2 hidden; 3 leaves the control as it is. Only enabling and
    // disabling are left to a group box that is the direct parent, hiding is not.
    switch (mode) {
    case 0:
        if (!inGroupBox)
            enableControl(control, true);
        break;
    case 1:
        if (!inGroupBox)
            enableControl(control, false);
        break;
    case 2:
        control->hide();
        break;
    default:
        break;
    }
}

int CPropDlg::accessModeOf(int prmNo, int prmIdHead, const QString& address)
{
    // A bound parameter is answered from the access word of its last load or notification, without
    // asking the document. Others are read now, and -1 says that the read failed.
    for (const PrmBinding& b : std::as_const(m_bindings)) {
        if (b.prmNo == prmNo && b.prmIdHead == prmIdHead && b.address == address)
            return accessBits(b.access);
    }
    KXPrmInfo read;
    if (!readBinding(prmNo, prmIdHead, address, read.record()))
        return -1;
    return accessBits(read.record()->flags);
}

void CPropDlg::setPrmChecked(const QString& path, const tagKXPRM& record, bool check)
{
    if (check) {
        bool numbered = false;
        const int prmNo = lastPathPart(path).toInt(&numbered);
        // The record carries document numbering while the bindings count from 0, hence the
        // conversion. A failed read gives -1, which also stops the write.
        if (accessModeOf(prmNo, int(record.id.cpt), addressFromPrmId(boundPrmId(record.id))) != 0)
            return;
    }
    if (m_propertyMng)
        m_propertyMng->setPrm(path, &record);
}

bool CPropDlg::isOnline() const
{
    return m_propertyMng && m_propertyMng->isOnline(m_path);
}
