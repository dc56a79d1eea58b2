/*
 * Keeps a range control for each address and routes incoming descriptions and values to the right
 * one. The address list holds the order used for indexes and columns, while the map holds the
 * controls, so the two must be rebuilt together. A description sets up the owner once the set is
 * complete; after that the indexed form reports changes of range and value. The group class adds a
 * view of the same list as rows of a given stride and answers questions about one column or all
 * controls.
 */
#include "MultiAddressControl.h"

#include "PrmValueOps.h"
#include "RangeControlWidget.h"
#include "WidgetsLog.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kIndexedKeepOthers = 12;

// Values of different type are never equal. When comparePrmVal reports that it cannot compare the
// two, the raw bytes decide.
bool sameValue(const KXPRM_VAL& a, const KXPRM_VAL& b)
{
    if (a.type != b.type)
        return false;
    bool ok = false;
    const int order = KXWidgets::comparePrmVal(a, b, &ok);
    return ok ? order == 0 : std::memcmp(&a.value, &b.value, sizeof a.value) == 0;
}

// False as long as either the current or the previous value is unavailable, so no change is
// reported without something to compare with.
bool valueMoved(const CustomRangeControl& c)
{
    KXPRM_VAL current{};
    KXPRM_VAL previous{};
    if (!c.prmValue(&current) || !c.prevPrmValue(&previous))
        return false;
    return KXWidgets::comparePrmVal(current, previous) != 0;
}

void logMissing(const QString& address)
{
    qCWarning(lcWidgets).noquote() << QStringLiteral("Not Found Address...%1\n").arg(address);
}

int modeFor(const CustomRangeControl& c)
{
    return c.modeBits(KXERangeControlWidget::currentRole());
}

// 2 as soon as one control hides, else 1 when one is read only, else 0.
template <class Range>
int combinedMode(const Range& controls)
{
    // Modes 0, 1, 0 give 1, and 1, 2 give 2 with the rest left unread. No controls give 0.
    int state = 0;
    for (const CustomRangeControl* c : controls) {
        const int mode = modeFor(*c);
        if (mode == 2)
            return 2;
        if (mode == 1)
            state = 1;
    }
    return state;
}

} // namespace

KXEMultiAddressControl::KXEMultiAddressControl(KXERangeControlWidget* owner) : m_owner(owner) {}

KXEMultiAddressControl::~KXEMultiAddressControl() = default;

// An address that is already present gets its existing control back. "A/B/A" thus makes three list
// entries but two controls, and indexes 0 and 2 share one.
CustomRangeControl& KXEMultiAddressControl::entryFor(const QString& address)
{
    auto it = m_controls.find(address);
    if (it == m_controls.end()) {
        it = m_controls.insert(address, CustomRangeControl());
        it->setNamedAddress(address);
    }
    return *it;
}

void KXEMultiAddressControl::clearAll()
{
    m_controls.clear();
    m_addresses.clear();
}

void KXEMultiAddressControl::setNamedAddress(const QString& text)
{
    // The old controls go even when the new text repeats their addresses, so each address needs
    // its description again. "A//B" gives A and B.
    m_controls.clear();
    m_addresses = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& address : std::as_const(m_addresses))
        entryFor(address);
}

void KXEMultiAddressControl::setPrmInfo(const QStringList& info)
{
    if (m_addresses.isEmpty())
        return;
    const QString& first = m_addresses.first();
    auto it = m_controls.find(first);
    if (it == m_controls.end()) {
        logMissing(first);
        return;
    }
    it->setPrmInfo(info);
    // Initialises the owner once, when the last missing description has arrived. Later calls
    // replace the description without telling the owner.
    if (allValid() && m_owner && !m_owner->isInitialised())
        m_owner->initWidget();
}

void KXEMultiAddressControl::setPrmInfoList(const QStringList& list)
{
    if (list.isEmpty())
        return;
    bool ok = false;
    const int index = list.at(0).toInt(&ok);
    // The unsigned cast covers both ends of the range in one test: -1 becomes a huge number and is
    // refused like an index past the end.
    if (!ok || static_cast<unsigned>(index) >= static_cast<unsigned>(m_addresses.size()))
        return;
    // A copy, not a reference, so the text stays usable during the owner's callbacks even if one
    // of them replaces the address list.
    const QString address = m_addresses.at(index);

    // A list that arrives when the set is complete starts a new round. With three valid addresses,
    // the list for index 0 invalidates all three and refills the first; those for 1 and 2 find the
    // set incomplete and invalidate nothing, and the last one completes it. With "1" in entry 12
    // the other controls stay valid, so the owner can be called straight away. The size test must
    // come first, as the entry is optional.
    if (allValid() && !(list.size() > kIndexedKeepOthers && list.at(kIndexedKeepOthers).toInt() == 1))
        invalidateAll();

    const QStringList info = list.mid(1, CustomRangeControl::kPrmInfoSize);
    auto it = m_controls.find(address);
    if (it == m_controls.end()) {
        logMissing(address);
        return;
    }
    CustomRangeControl& control = *it;
    // Limits and flags are saved here because setPrmInfo replaces them, and the comparisons below
    // need the earlier state.
    const KXPRM_VAL oldMin = control.minPrmValue();
    const KXPRM_VAL oldMax = control.maxPrmValue();
    const DWORD oldFlags = control.prmFlags();
    control.setPrmInfo(info);

    if (!allValid() || !m_owner)
        return;
    // initWidget stands in for the change calls on the first complete set; an initialised owner
    // hears only of actual differences, the range before the value.
    if (!m_owner->isInitialised()) {
        m_owner->initWidget();
    } else {
        if (!sameValue(oldMin, control.minPrmValue()) || !sameValue(oldMax, control.maxPrmValue()))
            m_owner->currentRangeChanged(address);
        if (valueMoved(control))
            m_owner->currentValueChanged(address);
    }
    // Tests the flags from before this description, not the ones it brought.
    if (oldFlags & KXPrmFlag::RecheckFlags)
        m_owner->checkFlags();
}

void KXEMultiAddressControl::setValueStr(const QStringList& list)
{
    if (list.isEmpty())
        return;
    const QString address = list.at(0);
    auto it = m_controls.find(address);
    if (it == m_controls.end())
        return;
    // The list is passed on whole, with the address still at entry 0.
    it->setValueStr(list);
    if (!m_owner)
        return;
    if (valueMoved(*it))
        m_owner->currentValueChanged(address);
    // Runs for every routed list, even when the value did not move, and after the value callback.
    m_owner->checkFlags();
}

CustomRangeControl* KXEMultiAddressControl::rangeControlAt(int index)
{
    if (index < 0 || index >= m_addresses.size())
        return nullptr;
    auto it = m_controls.find(m_addresses.at(index));
    return it == m_controls.end() ? nullptr : &*it;
}

bool KXEMultiAddressControl::allAtTop() const
{
    return std::all_of(m_controls.cbegin(), m_controls.cend(), [](const CustomRangeControl& c) { return c.isAtTop(); });
}

bool KXEMultiAddressControl::allAtBottom() const
{
    return std::all_of(m_controls.cbegin(), m_controls.cend(),
                       [](const CustomRangeControl& c) { return c.isAtBottom(); });
}

bool KXEMultiAddressControl::allValid() const
{
    return std::all_of(m_controls.cbegin(), m_controls.cend(), [](const CustomRangeControl& c) { return c.isValid(); });
}

void KXEMultiAddressControl::invalidateAll()
{
    for (CustomRangeControl& c : m_controls)
        c.invalidate();
}

int KXEMultiAddressControl::roleState() const
{
    // Holds pointers into the map, so the list is good only while the map is left unchanged.
    QList<const CustomRangeControl*> all;
    for (const CustomRangeControl& c : m_controls)
        all.append(&c);
    return combinedMode(all);
}

// ---- group address control ----------------------------------------------------

KXEGroupAddressControl::KXEGroupAddressControl(KXERangeControlWidget* owner) : KXEMultiAddressControl(owner) {}

void KXEGroupAddressControl::setNamedAddressList(const QStringList& list)
{
    // Without this test, setting the same list again would drop every control together with its
    // description.
    if (list == m_namedAddressList)
        return;
    m_namedAddressList = list;
    clearAll();
    // The stride falls back to 1 with each new list, so setColumnStride has to be called after
    // this method.
    m_columnStride = 1;
    for (const QString& entry : list) {
        if (entry.isEmpty())
            continue;
        // The entries "A,B" and "C" give the addresses A, B, C in that order, and the owner
        // receives "A/B/C".
        for (const QString& address : entry.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            entryFor(address);
            m_addresses.append(address);
        }
    }
    if (m_owner)
        m_owner->setNamedAddress(m_addresses.join(QLatin1Char('/')));
}

void KXEGroupAddressControl::setTemplateNamedID(const QString& id)
{
    m_templateNamedID = id;
}

void KXEGroupAddressControl::setLinkID(int id)
{
    m_linkID = id;
}

void KXEGroupAddressControl::setGroupID(const QString& id)
{
    m_groupID = id;
}

QList<const CustomRangeControl*> KXEGroupAddressControl::columnControls(int column) const
{
    QList<const CustomRangeControl*> result;
    const int stride = m_columnStride;
    const int count = m_addresses.size();
    if (stride <= 0 || column < 0)
        return result;
    // Walks full rows only. Six addresses with a stride of 3 make two rows, so column 1 yields
    // positions 1 and 4. Column 4 yields position 4 alone, since 7 lies past the end.
    for (int k = 0; k < count / stride; ++k) {
        // Computed in long long so that a very large column cannot overflow before the bounds
        // test.
        const long long position = column + static_cast<long long>(stride) * k;
        if (position >= count)
            continue;
        auto it = m_controls.constFind(m_addresses.at(static_cast<int>(position)));
        if (it != m_controls.cend())
            result.append(&*it);
    }
    return result;
}

// A negative column selects the whole map, in address order rather than list order.
QList<const CustomRangeControl*> KXEGroupAddressControl::controlsOf(int column) const
{
    if (column >= 0)
        return columnControls(column);
    QList<const CustomRangeControl*> all;
    for (const CustomRangeControl& c : m_controls)
        all.append(&c);
    return all;
}

int KXEGroupAddressControl::setColumnPrmInfo(int column, const QStringList& info)
{
    const int stride = m_columnStride;
    const int count = m_addresses.size();
    if (stride <= 0 || column < 0)
        return 0;
    int rows = 0;
    for (int k = 0; k < count / stride; ++k) {
        // Counted before the bounds test, so the result is the number of rows walked, not of
        // descriptions applied. The owner is not called from here.
        ++rows;
        const long long position = column + static_cast<long long>(stride) * k;
        if (position >= count)
            continue;
        auto it = m_controls.find(m_addresses.at(static_cast<int>(position)));
        if (it != m_controls.end())
            it->setPrmInfo(info);
    }
    return rows;
}

bool KXEGroupAddressControl::columnAtBottom(int column) const
{
    // A stride of 0 has to be caught here: columnControls would return an empty list, for which
    // all_of is true.
    if (m_columnStride == 0)
        return false;
    const auto controls = columnControls(column);
    return std::all_of(controls.cbegin(), controls.cend(), [](const CustomRangeControl* c) { return c->isAtBottom(); });
}

bool KXEGroupAddressControl::columnAtTop(int column) const
{
    if (m_columnStride == 0)
        return false;
    const auto controls = columnControls(column);
    return std::all_of(controls.cbegin(), controls.cend(), [](const CustomRangeControl* c) { return c->isAtTop(); });
}

bool KXEGroupAddressControl::isColumnDisabled(int column) const
{
    if (m_columnStride == 0)
        return false;
    const auto controls = columnControls(column);
    return std::all_of(controls.cbegin(), controls.cend(),
                       [](const CustomRangeControl* c) { return (c->prmFlags() & KXPrmFlag::Disabled) != 0; });
}

int KXEGroupAddressControl::columnState(int column) const
{
    if (m_columnStride == 0)
        return 0;
    return combinedMode(columnControls(column));
}

const CustomRangeControl* KXEGroupAddressControl::minValueControl(int column) const
{
    const CustomRangeControl* best = nullptr;
    for (const CustomRangeControl* c : controlsOf(column))
        if (!best || c->value() < best->value())
            best = c;
    return best;
}

const CustomRangeControl* KXEGroupAddressControl::maxValueControl(int column) const
{
    const CustomRangeControl* best = nullptr;
    for (const CustomRangeControl* c : controlsOf(column))
        if (!best || c->value() > best->value())
            best = c;
    return best;
}

int KXEGroupAddressControl::minRangeMinimum(int column) const
{
    // Starting from 0 caps the result at 0: minimums of 10 and 20 give 0, while -60 and 10 give
    // -60.
    int result = 0;
    for (const CustomRangeControl* c : controlsOf(column))
        result = std::min(result, c->minValue());
    return result;
}

int KXEGroupAddressControl::maxRangeMaximum(int column) const
{
    // The mirror case: maximums of -10 and -5 give 0, while -10 and 12 give 12.
    int result = 0;
    for (const CustomRangeControl* c : controlsOf(column))
        result = std::max(result, c->maxValue());
    return result;
}
