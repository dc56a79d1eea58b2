/*
 * Keeps kSnapCount snapshots of the presets of the window's component and switches between them. A
 * switch has two halves: changeSnap() refreshes the snapshot being left, sends the presets of the
 * new one and notes it in m_pending; presetRecalled() then makes it current, or waitTimeout()
 * drops it. startCompare() delays a check that marks the current snapshot as modified once the
 * document differs from it. saveInto() hands the snapshots to a SnapState, which capture(-1, true)
 * reads back when a manager is constructed for the same path. In m_pending and both timer fields,
 * -1 means idle.
 */
#include "SnapMng.h"

#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "WidgetFactory.h"
#include "WidgetHookup.h"
#include "WidgetMng.h"

#include <QApplication>
#include <QTimerEvent>

namespace {

// The mark the snapshots put on every preset they read or write.
constexpr DWORD snapSelect = 7;

} // namespace

CSnapMng::CSnapMng(QWidget* area, CKXEditorMngCore* manager, CWidgetMng* window, QWidget* parent)
    : m_area(area), m_manager(manager), m_window(window), m_parent(parent)
{
    if (!m_area && parent) {
        CWidgetFactory factory(window);
        m_area = factory.createWidget(QStringLiteral("KXESnapArea"), parent, QStringLiteral("kXESnapArea1"));
        if (m_area) {
            m_area->move(26, 8);
            m_ownsArea = true;
        }
    }
    if (m_area) {
        if (m_window)
            m_window->setupWidget(m_area);
        // Connected before capture() runs, because that may already emit setModifyStatus, and a
        // signal emitted before its connection is lost.
        connectSnapArea(m_area, this);
    }
    capture(-1, true);
}

CSnapMng::~CSnapMng()
{
    m_manager = nullptr;
    m_window = nullptr;
    // Only an area created here is deleted; one passed in stays with its owner.
    if (m_ownsArea)
        delete m_area.data();
}

void CSnapMng::markPreset(tagKXCPT_PRESET* preset) const
{
    preset->number = lastPathPart(m_window->itemPath()).toUInt();
    preset->select = snapSelect;
}

// Reads the document's present preset into one snapshot, replacing its content, or with -1 appends
// it to all of them. If the read fails, the snapshots stay as they are.
void CSnapMng::capture(int snapshot, bool initial)
{
    if (!m_manager || !m_window || m_window->itemPath().isEmpty())
        return;
    const QString path = m_window->itemPath();
    // Filled in place: the read replaces the record without freeing it.
    KXCptPresetInfo preset;
    markPreset(preset.record());
    if (m_manager->getCptPreset(path, preset)) {
        if (snapshot == -1) {
            for (SnapRecord& snap : m_snaps)
                snap.append(*preset.record());
        } else if (snapshot >= 0 && snapshot < kSnapCount) {
            m_snaps[snapshot].clear();
            m_snaps[snapshot].append(*preset.record());
        }
    }
    // Only the call with -1 and initial set goes on to restore the saved state; for a single
    // snapshot the flag has no effect.
    if (!initial || snapshot != -1)
        return;
    SnapState* saved = m_manager->lookupSnapState(path);
    if (!saved || saved->current < 0 || saved->current >= kSnapCount)
        return;
    m_current = saved->current;
    SnapRecord& kept = saved->snaps[m_current];
    // The component changed while no editor showed it: the snapshot left
    // then no longer holds what the component has.
    if (!kept.modified && !m_snaps[m_current].equals(kept, true))
        kept.modified = true;
    if (kept.modified) {
        m_snaps[m_current].modified = true;
        emit setModifyStatus(m_current);
    }
    // The current snapshot keeps what was just read. The others take their saved content, but only
    // where the number of presets still agrees.
    for (int n = 0; n < kSnapCount; ++n) {
        if (n == m_current || m_snaps[n].presets.size() != saved->snaps[n].presets.size())
            continue;
        m_snaps[n].copyFrom(saved->snaps[n], false);
        if (m_snaps[n].modified)
            emit setModifyStatus(n);
    }
    if (m_area)
        m_area->setProperty("snapNumber", m_current);
}

void CSnapMng::changeSnap(int n)
{
    if (!m_manager || !m_window || m_manager->editMode() || m_pending != -1 || m_waitTimer != -1 || n == m_current
        || n < 0 || n >= kSnapCount || m_snaps[m_current].presets.empty())
        return;
    // A comparison still waiting has to run before the snapshot is captured again; afterwards the
    // snapshot would match the document and the change would go unmarked.
    if (m_compareTimer != -1) {
        compareNow();
        stopTimer(m_compareTimer);
    }
    m_pending = n;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_snaps[m_current].clear();
    capture(m_current, true);
    // m_pending and the timer are set before the presets are sent, so a confirmation that arrives
    // during the loop is accepted as well.
    m_waitTimer = startTimer(recallWait);
    setAreaCursor(Qt::WaitCursor);
    const QString path = m_window->itemPath();
    for (const auto& preset : m_snaps[n].presets) {
        // The mark is put on a copy, so the stored preset is not altered.
        KXCptPresetInfo copy(*preset->record());
        copy.record()->select = snapSelect;
        m_manager->setCptPreset(path, copy);
    }
    QApplication::restoreOverrideCursor();
}

void CSnapMng::presetRecalled(const QString& path)
{
    if (m_pending == -1 || !m_window || path.toLower() != m_window->itemPath().toLower())
        return;
    if (m_compareTimer != -1) {
        compareNow();
        stopTimer(m_compareTimer);
    }
    // m_current moves only now, on confirmation; until then the snapshot left still counts as
    // current.
    m_current = m_pending;
    if (m_area)
        m_area->setProperty("snapNumber", m_current);
    m_pending = -1;
    stopTimer(m_waitTimer);
    setAreaCursor(Qt::ArrowCursor);
}

// Each call restarts the delay, so a burst of changes leads to one comparison after the last of
// them. None is started during a recall or once the snapshot is marked.
void CSnapMng::startCompare()
{
    stopTimer(m_compareTimer);
    if (m_pending == -1 && !m_snaps[m_current].modified)
        m_compareTimer = startTimer(compareDelay);
}

void CSnapMng::compareNow()
{
    SnapRecord& snap = m_snaps[m_current];
    if (!m_window || !m_manager || snap.modified || snap.presets.empty())
        return;
    if (!m_manager->cmpCptPreset(m_window->itemPath(), snap.presets.front()->record())) {
        snap.modified = true;
        emit setModifyStatus(m_current);
    }
}

void CSnapMng::copySnap(int src, QObject* srcObject, int dst)
{
    if (!m_manager || src < 0 || src >= kSnapCount || dst < 0 || dst >= kSnapCount)
        return;
    auto* source = qobject_cast<CSnapMng*>(m_manager->findSnapManager(srcObject));
    if (!source)
        return;
    // The source's current snapshot may be older than the document, so it is read afresh before
    // copying.
    if (src == source->m_current) {
        source->m_snaps[src].clear();
        source->capture(src, false);
    }
    // Copy first: the source may be this very snapshot.
    SnapRecord copied;
    copied.copyFrom(source->m_snaps[src], false);
    SnapRecord& target = m_snaps[dst];
    target.clear();
    target.modified = copied.modified;
    const QString path = m_window ? m_window->itemPath() : QString();
    for (const auto& preset : copied.presets) {
        KXCptPresetInfo copy(*preset->record());
        // A preset from another manager carries that window's number and needs the one of this
        // path.
        if (source != this)
            copy.record()->number = lastPathPart(path).toUInt();
        target.append(*copy.record());
        // Copying onto the current snapshot also changes the document; any other target is only
        // stored.
        if (dst == m_current && m_window)
            m_manager->setCptPreset(path, copy);
    }
    if (target.modified)
        emit setModifyStatus(dst);
    else
        emit clearModifyStatus(dst);
}

void CSnapMng::saveInto(SnapState& state)
{
    state.current = m_current;
    capture(m_current, true);
    for (int n = 0; n < kSnapCount; ++n)
        state.snaps[n].copyFrom(m_snaps[n], false);
}

void CSnapMng::compareTimeout()
{
    // A QObject timer repeats until it is killed, so stopping it first makes this a single shot.
    stopTimer(m_compareTimer);
    if (m_pending == -1 && m_manager && m_window)
        compareNow();
}

void CSnapMng::waitTimeout()
{
    // The document never confirmed the recall: the snapshot left stays.
    stopTimer(m_waitTimer);
    m_pending = -1;
    setAreaCursor(Qt::ArrowCursor);
}

void CSnapMng::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_compareTimer)
        compareTimeout();
    else if (event->timerId() == m_waitTimer)
        waitTimeout();
}

void CSnapMng::stopTimer(int& timer)
{
    if (timer != -1)
        killTimer(timer);
    timer = -1;
}

void CSnapMng::setAreaCursor(Qt::CursorShape shape)
{
    if (m_area)
        m_area->setCursor(shape);
}
