/*
 * Carries meter reports from the manager to the controls of one window. setMeterRequest builds the
 * table of meter addresses, subscribes to their blocks and starts the timer; receiveMeterData then
 * stores each new value and notes its entry as changed, and meterTick passes the noted ones to the
 * controls. The table, its index and the change list share one lock, which is released before
 * control properties are set or blocks are subscribed. Values for group meters are first scaled to
 * a common range, read once per component.
 */
#include "WindowMeters.h"

#include "EditorLog.h"
#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "KXData.h"
#include "KXInfo.h"
#include "NamedAddress.h"
#include "RangeValue.h"
#include "WidgetMng.h"

#include <QSet>

#include <algorithm>

#include <QMutexLocker>
#include <QRegularExpression>

namespace {

constexpr int kMeterTickMs = 50;

int meterOf(int value)
{
    // The cast to SHORT brings the sign back: 0x0005FFFB holds meter -5 and peak 5.
    return int(SHORT(value & 0xFFFF));
}

int peakOf(int value)
{
    return int(SHORT((value >> 16) & 0xFFFF));
}

} // namespace

bool WindowMeters::isMeterAddress(const QString& address)
{
    // Anchored at the start only, so "_3_-1_-1_-1_7_" and "_3_-1_-1_-1_7_0_" both match, while
    // "_3_2_0_0_7_" does not.
    static const QRegularExpression pattern(QStringLiteral("^_(-?\\d+)_-1_-1_-1_(-?\\d+)_"));
    return pattern.match(address).hasMatch();
}

WindowMeters::WindowMeters(CWidgetMng& window) : m_window(window) {}

void WindowMeters::setMeterRequest(bool on)
{
    const int wanted = on ? 1 : 0;
    // A repeated request stops here, so blocks are not subscribed or given back twice in a row.
    if (wanted == m_meterRequested)
        return;
    m_meterRequested = wanted;
    QList<int> blocks;
    const QStringList addresses = m_window.registeredAddresses();
    {
        // The tables are rebuilt from nothing on each switch. When switching off they stay empty,
        // and receiveMeterData then drops whatever still arrives.
        QMutexLocker lock(&m_meterLock);
        m_entries.clear();
        m_byMeter.clear();
        m_changed.clear();
        m_blockKeys.clear();
        for (const QString& address : addresses) {
            if (!isMeterAddress(address))
                continue;
            // Blocks are collected when switching off as well, because they have to be given back.
            const int key = addressNumber(address, 1);
            if (!blocks.contains(key))
                blocks.append(key);
            if (!on)
                continue;
            m_entries.push_back({address, MeterState{1, 0, 0}});
            // A report names meter m of block k: "_k_-1_-1_-1_m_" takes it,
            // or else the same with a sixth number 0.
            const int meter = addressNumber(address, 5);
            const QString exact = QStringLiteral("_%1_-1_-1_-1_%2_").arg(key).arg(meter);
            const bool isExact = address == exact;
            if (!isExact && address != exact + QLatin1String("0_"))
                continue;
            // Key 2 and meter 7 give 0x200000007. The cast to quint32 keeps a negative meter
            // number from spilling into the key's half.
            const quint64 id = (quint64(quint32(key)) << 32) | quint32(meter);
            const int index = int(m_entries.size()) - 1;
            const auto found = m_byMeter.constFind(id);
            // The exact address replaces an earlier one with the sixth number 0; otherwise the
            // first one found stays.
            if (found == m_byMeter.constEnd() || isExact)
                m_byMeter.insert(id, index);
        }
    }
    // Done after the lock is released: receiveMeterData takes the same lock, which is not
    // recursive.
    for (int key : std::as_const(blocks))
        requestMeterBlock(key, on);
    if (on && !m_entries.empty() && m_meterTimer == -1)
        m_meterTimer = m_window.startTimer(kMeterTickMs);
    else if (!on && m_meterTimer != -1) {
        m_window.killTimer(m_meterTimer);
        m_meterTimer = -1;
    }
}

void WindowMeters::requestMeterBlock(int key, bool on)
{
    CKXEditorMngCore* const core = m_window.core();
    const QString path = m_window.addressMap().value(QString::number(key));
    if (path.isEmpty() || !core)
        return;
    // The last part of the bound path is the block number and the rest its owner: a/b/17/5
    // subscribes block 5 of a/b/17.
    const QString owner = removeLastPathPart(path);
    const int block = lastPathPart(path).toInt();
    core->meterSubscribe(owner, block, on);
    qCDebug(lcEditor).noquote() << QStringLiteral("Meter Request %1-%2").arg(owner).arg(block);
}

int WindowMeters::keyOfBlock(const QString& path)
{
    // The copy kept shares the map's data until the window changes the
    // map, which then detaches from it: the keys found so far are stale.
    const QMap<QString, QString>& map = m_window.addressMap();
    if (!map.isSharedWith(m_mapSeen)) {
        m_mapSeen = map;
        m_blockKeys.clear();
    }
    // Must run with m_meterLock held, as receiveMeterData does, because it changes m_blockKeys.
    const auto known = m_blockKeys.constFind(path);
    if (known != m_blockKeys.constEnd())
        return known.value();
    int key = -1;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.value().compare(path, Qt::CaseInsensitive) == 0) {
            key = it.key().toInt();
            break;
        }
    }
    // A miss is kept too, as -1, so reports for blocks this window doesn't show cost one lookup
    // instead of a walk through the map.
    m_blockKeys.insert(path, key);
    return key;
}

void WindowMeters::receiveMeterData(const QString& path, const MeterItem* items, ULONG count)
{
    if (!items)
        return;
    QMutexLocker lock(&m_meterLock);
    if (m_entries.empty())
        return;
    const int key = keyOfBlock(path);
    if (key < 0)
        return;
    const quint64 block = quint64(quint32(key)) << 32;
    for (ULONG i = 0; i < count; ++i) {
        const MeterItem& item = items[i];
        const auto found = m_byMeter.constFind(block | quint32(int(item.number)));
        if (found == m_byMeter.constEnd())
            continue;
        MeterState& state = m_entries[size_t(found.value())].state;
        // Packed the way meterOf and peakOf unpack it. Going through quint16 stops a negative
        // meter value from overwriting the peak's bits.
        const int value = int(quint32(quint16(item.value)) | (quint32(quint16(item.peak)) << 16));
        // The first report after a start or reset passes even if it equals the stored 0; later
        // ones pass only when the meter or peak differs.
        if (state.fresh || meterOf(state.value) != item.value || peakOf(state.value) != item.peak) {
            // An entry already waiting for the tick is not listed again; it just takes the newer
            // value, so several reports between ticks reach the control as one.
            if (!state.changed)
                m_changed.push_back(found.value());
            state = MeterState{0, 1, value};
        }
    }
}

void WindowMeters::meterTick()
{
    CKXEditorMngCore* const core = m_window.core();
    const bool peakHold = core && core->peakHold();
    const bool display = core && core->meterFlag();
    // Collected under the lock, shown after it: a control's setter may run
    // the event loop, and a report taken in then would lock again.
    QList<QPair<QString, int>> due;
    {
        QMutexLocker lock(&m_meterLock);
        due.reserve(qsizetype(m_changed.size()));
        for (int index : m_changed) {
            Entry& entry = m_entries[size_t(index)];
            // The flag and the list are cleared under the same lock. An entry whose flag stayed
            // set would not be listed again by later reports.
            entry.state.changed = 0;
            due.append({entry.address, entry.state.value});
        }
        m_changed.clear();
    }
    for (const auto& [address, value] : std::as_const(due)) {
        for (QWidget* widget : m_window.widgetsAt(address)) {
            // This class takes the address and value as one text, and shows 0 rather than no value
            // while meters are off. The name is compared exactly, so a derived class would not
            // match.
            if (qstrcmp(widget->metaObject()->className(), "KXEAlertMeter") == 0) {
                widget->setProperty("meterValue2",
                                    QStringLiteral("%1/%2").arg(address).arg(display ? meterOf(value) : 0));
            } else if (!display) {
                widget->setProperty("meterValue", kNoMeterValue);
                widget->setProperty("peakValue", kNoMeterValue);
            } else if (CWidgetMng::hasTemplateNamedID(widget)) {
                // The members of a group may report in different ranges, so their values are
                // scaled before they reach the shared control.
                widget->setProperty("meterValue", groupMeterValue(address, meterOf(value)));
                widget->setProperty("peakValue", peakHold ? groupMeterValue(address, peakOf(value)) : kNoMeterValue);
            } else {
                widget->setProperty("meterValue", meterOf(value));
                widget->setProperty("peakValue", peakHold ? peakOf(value) : kNoMeterValue);
            }
        }
    }
}

bool WindowMeters::timerFired(int id)
{
    // False tells the caller that the event belongs to some other timer.
    if (id != m_meterTimer)
        return false;
    meterTick();
    return true;
}

void WindowMeters::stopTimer()
{
    if (m_meterTimer == -1)
        return;
    // Only the tick ends. The subscriptions and m_meterRequested stay as they are;
    // setMeterRequest(false) is what gives the blocks back.
    m_window.killTimer(m_meterTimer);
    m_meterTimer = -1;
}

void WindowMeters::resetMeters()
{
    QStringList addresses;
    {
        QMutexLocker lock(&m_meterLock);
        for (Entry& entry : m_entries) {
            // Marked fresh so that the next report is shown even if its value hasn't changed; the
            // controls show no value until then.
            entry.state.fresh = 1;
            entry.state.changed = 0;
            addresses.append(entry.address);
        }
        m_changed.clear();
    }
    for (const QString& address : std::as_const(addresses)) {
        for (QWidget* widget : m_window.widgetsAt(address)) {
            widget->setProperty("meterValue", kNoMeterValue);
            widget->setProperty("peakValue", kNoMeterValue);
        }
    }
}

void WindowMeters::applyMeterPreference()
{
    CKXEditorMngCore* const core = m_window.core();
    // In edit mode the meter preference is not sent to the controls.
    if (core && !core->editMode())
        emit m_window.setMeterEnabled(core->meterFlag());
}

int WindowMeters::groupMeterValue(const QString& address, int value)
{
    if (value == kNoMeterValue || !isMeterAddress(address))
        return value;
    const int key = addressNumber(address, 1);
    const QString component = m_window.addressMap().value(QString::number(key));
    if (component.isEmpty())
        return value;
    // An empty result is kept as well, so a component whose ranges can't be read is not asked
    // again and its values pass through unscaled.
    auto ranges = m_meterRanges.find(component);
    if (ranges == m_meterRanges.end())
        ranges = m_meterRanges.insert(component, readMeterRanges(key));
    const int number = addressNumber(address, 5);
    if (number < 0 || number >= ranges->size())
        return value;
    const auto [minimum, maximum] = ranges->at(number);
    const long long span = (long long)maximum - minimum;
    if (span <= 0)
        return value;
    // Values outside the range are clamped to its ends, and adding half the span rounds to the
    // nearest step. With a range of -100 to 100, value 0 gives (100 * 1024 + 100) / 200 = 512, and
    // 150 gives 1024. The wide type keeps the subtraction and product from overflowing.
    const long long shifted = std::clamp<long long>((long long)value - minimum, 0, span);
    return int((shifted * kGroupMeterTop + span / 2) / span);
}

QList<QPair<int, int>> WindowMeters::readMeterRanges(int key) const
{
    QList<QPair<int, int>> ranges;
    CKXEditorMngCore* const core = m_window.core();
    const QString component = m_window.addressMap().value(QString::number(key));
    KXElmExData elements;
    if (!core || component.isEmpty() || !core->getElmExList(component, elements.list()))
        return ranges;
    // The element list names every element but lists only the parameters a
    // user sets; a `_Meter` is none, so each element's parameters are read
    // one by one until the element has no more.
    constexpr int kParametersMax = 256;
    QSet<QString> seen;
    for (ULONG n = 0; elements.items() && n < elements.count(); ++n) {
        const tagKXELM& element = elements.items()[n].elm;
        const QString name = wideToString(element.name);
        // Skipped elements add no ranges, so they don't shift the numbers of the meters after
        // them.
        if (name.startsWith(QLatin1Char('_')) || seen.contains(name))
            continue;
        seen.insert(name);
        for (int p = 1; p <= kParametersMax; ++p) {
            KXPrmInfo read;
            QString path;
            const QString address = QStringLiteral("_%1_%2_0_0_%3_").arg(key).arg(element.elm).arg(p);
            if (!m_window.addressToPrm(address, read.record(), &path))
                break;
            // Has to be set before getPrm, which is passed this record.
            read.record()->select = ParameterFlag::ReadAll;
            if (!core->getPrm(path, read.record()))
                break;
            const KXPRM_VAL& label = read.record()->vals[kxPrmNameSlot];
            if (label.type != KXPrmType::Text || wideToString(label.value.str) != QLatin1String("_Meter"))
                continue;
            const QPair<int, int> range{KXWidgets::intOf(read.record()->vals[kxPrmMinSlot]),
                                        KXWidgets::intOf(read.record()->vals[kxPrmMaxSlot])};
            // One range per instance keeps list positions equal to meter numbers: an element of 2
            // rows and 3 columns takes six places, and the next element's meters start after them.
            for (int i = 0; i < int(element.rows) * int(element.cols); ++i)
                ranges.append(range);
            break;
        }
    }
    return ranges;
}

QMap<QString, MeterState> WindowMeters::meterTable() const
{
    // The caller gets a copy made under the lock, which later reports don't alter.
    QMutexLocker lock(&m_meterLock);
    QMap<QString, MeterState> table;
    for (const Entry& entry : m_entries)
        table.insert(entry.address, entry.state);
    return table;
}
