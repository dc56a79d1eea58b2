#pragma once
// The four snapshots of one component editor. Leaving a snapshot stores the
// component's present settings into it; choosing one writes its preset to the
// document, and the switch completes when the document reports the preset of
// the window's path (presetRecalled), or is given up after the wait. A change
// of the settings marks the current snapshot modified once it differs after a
// quiet spell.
//
// The snapshot area ("KXESnapArea") talks through its signals changeSnap(int)
// and copySnap(int,QObject*,int), the slots setModifyStatus(int) and
// clearModifyStatus(int) and the property "snapNumber"; they are connected by
// signature, as the area comes from a form (the table in WidgetHookup.cpp).
//
// Timers: the comparison and the wait are timers of this object; their
// expiry runs compareTimeout and waitTimeout, which a test may call itself
// while the timer runs. GUI thread only.

#include "SnapState.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class CKXEditorMngCore;
class CWidgetMng;

class CSnapMng : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(CSnapMng)

public:
    // Quiet before a comparison, and the longest wait for a recall (ms).
    static constexpr int compareDelay = 500;
    static constexpr int recallWait = 10000;

    // Without an area one is made in `parent` at (26, 8) and owned.
    CSnapMng(QWidget* area, CKXEditorMngCore* manager, CWidgetMng* window, QWidget* parent);
    ~CSnapMng() override;

    // Reads the present settings into `snapshot` (all four for -1); with
    // initial and -1 the state the manager kept for the path comes back.
    void capture(int snapshot, bool initial);
    void startCompare();
    void compareNow();
    void presetRecalled(const QString& path);
    // What the window's close keeps of it.
    void saveInto(SnapState& state);

    [[nodiscard]] int current() const { return m_current; }
    [[nodiscard]] int pending() const { return m_pending; }
    [[nodiscard]] const SnapRecord& snapshot(int n) const { return m_snaps[n]; }
    [[nodiscard]] QWidget* area() const { return m_area; }
    [[nodiscard]] bool isComparing() const { return m_compareTimer != -1; }
    [[nodiscard]] bool isWaiting() const { return m_waitTimer != -1; }

    void compareTimeout();
    void waitTimeout();

public slots:
    void changeSnap(int n);
    void copySnap(int src, QObject* srcObject, int dst);

signals:
    void setModifyStatus(int n);
    void clearModifyStatus(int n);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void stopTimer(int& timer);
    void setAreaCursor(Qt::CursorShape shape);
    // The window's component number and the snapshots' mark.
    void markPreset(tagKXCPT_PRESET* preset) const;

    int m_current = 0;
    int m_compareTimer = -1;
    int m_waitTimer = -1;
    QPointer<QWidget> m_area;
    CKXEditorMngCore* m_manager;
    CWidgetMng* m_window;
    QPointer<QWidget> m_parent;
    bool m_ownsArea = false;
    int m_pending = -1;
    SnapRecord m_snaps[kSnapCount];
};
