#include "WindowMeters.h"

#include "EditorLog.h"
#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "NamedAddress.h"
#include "WidgetMng.h"

#include <QMutexLocker>
#include <QRegularExpression>

namespace {

constexpr int kMeterTickMs = 50;

int meterOf(int value)
{
    return int(SHORT(value & 0xFFFF));
}

int peakOf(int value)
{
    return int(SHORT((value >> 16) & 0xFFFF));
}

} // namespace

bool WindowMeters::isMeterAddress(const QString& address)
{
    static const QRegularExpression pattern(QStringLiteral("^_(-?\\d+)_-1_-1_-1_(-?\\d+)_"));
    return pattern.match(address).hasMatch();
}

WindowMeters::WindowMeters(CWidgetMng& window) : m_window(window) {}

void WindowMeters::setMeterRequest(bool on)
{
    const int wanted = on ? 1 : 0;
    if (wanted == m_meterRequested)
        return;
    m_meterRequested = wanted;
    QList<int> blocks;
    const QStringList addresses = m_window.registeredAddresses();
    {
        QMutexLocker lock(&m_meterLock);
        for (const QString& address : addresses) {
            if (!isMeterAddress(address))
                continue;
            const int key = addressNumber(address, 1);
            if (!blocks.contains(key))
                blocks.append(key);
            if (on)
                m_meterMap.insert(address, MeterState{1, 0, 0});
            else
                m_meterMap.remove(address);
        }
    }
    for (int key : std::as_const(blocks))
        requestMeterBlock(key, on);
    if (on && !m_meterMap.isEmpty() && m_meterTimer == -1)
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
    const QString owner = removeLastPathPart(path);
    const int block = lastPathPart(path).toInt();
    core->meterSubscribe(owner, block, on);
    qCDebug(lcEditor).noquote() << QStringLiteral("Meter Request %1-%2").arg(owner).arg(block);
}

void WindowMeters::receiveMeterData(const QString& path, const MeterItem* items, ULONG count)
{
    const QString wanted = path.toLower();
    int key = -1;
    for (auto it = m_window.addressMap().constBegin(); it != m_window.addressMap().constEnd(); ++it) {
        if (it.value().toLower() == wanted) {
            key = it.key().toInt();
            break;
        }
    }
    if (key < 0 || !items)
        return;
    QMutexLocker lock(&m_meterLock);
    for (ULONG i = 0; i < count; ++i) {
        const MeterItem& item = items[i];
        const QString address =
            QStringLiteral("_%1").arg(key) + QStringLiteral("_%1_%2_%3_%4_").arg(-1).arg(-1).arg(-1).arg(item.number);
        auto entry = m_meterMap.find(address);
        if (entry == m_meterMap.end())
            entry = m_meterMap.find(address + QStringLiteral("0_"));
        if (entry == m_meterMap.end())
            continue;
        const int value = int(quint32(quint16(item.value)) | (quint32(quint16(item.peak)) << 16));
        if (entry->fresh || meterOf(entry->value) != item.value || peakOf(entry->value) != item.peak)
            *entry = MeterState{0, 1, value};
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
        for (auto it = m_meterMap.begin(); it != m_meterMap.end(); ++it) {
            if (!it->changed)
                continue;
            it->changed = 0;
            due.append({it.key(), it->value});
        }
    }
    for (const auto& [address, value] : std::as_const(due)) {
        for (QWidget* widget : m_window.widgetsAt(address)) {
            if (qstrcmp(widget->metaObject()->className(), "KXEAlertMeter") == 0) {
                widget->setProperty("meterValue2",
                                    QStringLiteral("%1/%2").arg(address).arg(display ? meterOf(value) : 0));
            } else if (!display) {
                widget->setProperty("meterValue", kNoMeterValue);
                widget->setProperty("peakValue", kNoMeterValue);
            } else {
                widget->setProperty("meterValue", meterOf(value));
                widget->setProperty("peakValue", peakHold ? peakOf(value) : kNoMeterValue);
            }
        }
    }
}

bool WindowMeters::timerFired(int id)
{
    if (id != m_meterTimer)
        return false;
    meterTick();
    return true;
}

void WindowMeters::stopTimer()
{
    if (m_meterTimer == -1)
        return;
    m_window.killTimer(m_meterTimer);
    m_meterTimer = -1;
}

void WindowMeters::resetMeters()
{
    QStringList addresses;
    {
        QMutexLocker lock(&m_meterLock);
        for (auto it = m_meterMap.begin(); it != m_meterMap.end(); ++it) {
            it->fresh = 1;
            it->changed = 0;
            addresses.append(it.key());
        }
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
    if (core && !core->editMode())
        emit m_window.setMeterEnabled(core->meterFlag());
}

QMap<QString, MeterState> WindowMeters::meterTable() const
{
    QMutexLocker lock(&m_meterLock);
    return m_meterMap;
}
