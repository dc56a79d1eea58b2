#pragma once
// The editor manager's set of open editor windows and what it keeps of
// windows that closed: the list in the order the windows were added, the
// windows the manager built and deletes, the current window, each window
// key's last geometry and the snapshots a closed component editor of a path
// left for the next one.
//
// A window may close, and leave the list, while it takes any call: the walks
// below go over a copy and pass over a window that has gone meanwhile.
//
// GUI thread only; nothing is locked.

#include "EditorWindow.h"
#include "KXSignalTypes.h"
#include "SnapState.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

// The window kinds under the short names the manager's files use.
constexpr int kindAmpView = EDITOR_AMP_DETAIL;
constexpr int kindAmpCh = EDITOR_AMP_CH;
constexpr int kindGroup = EDITOR_GP_DETAIL;
constexpr int kindChGroup = EDITOR_GP_CH;
constexpr int kindCpt = EDITOR_CPT;
constexpr int kindSignalPath = EDITOR_AMP_SGPR;
constexpr int kindPanel = EDITOR_CCPANEL;
constexpr int kindPanelAmp = EDITOR_AMP_SIMPLE;

class EditorWindowSet : public QObject {
public:
    EditorWindowSet() = default;
    ~EditorWindowSet() override;
    Q_DISABLE_COPY(EditorWindowSet)

    // Deletes the windows it took over; each leaves the list as it goes.
    void deleteOwned();

    // The list; the set does not own a window by listing it.
    void add(EditorWindow* window);
    void remove(EditorWindow* window);
    [[nodiscard]] const QList<EditorWindow*>& windows() const { return m_windows; }
    // The window of an event, while it is still in the list.
    [[nodiscard]] EditorWindow* live(EditorWindow* window) const;
    // Calls `visit` for each listed window still there when its turn comes.
    void forEach(const std::function<void(EditorWindow*)>& visit) const;
    // Closes every listed window (`pick` true), collected before closing.
    void closeWhere(const std::function<bool(EditorWindow*)>& pick) const;
    // The first window for which isEditorFor(path, kind) holds, else null.
    [[nodiscard]] EditorWindow* find(const QString& path, int kind) const;
    // The visible windows whose item path lies within path.
    [[nodiscard]] QList<EditorWindow*> visibleWithin(const QString& path) const;

    // Takes the window over: one without a window widget is deleted and the
    // answer is null; with `show` it is shown, not activated.
    EditorWindow* adopt(EditorWindow* window, bool show);
    // A listed window reports its close: it drops its palette if it is
    // current, a component editor leaves its snapshots, it leaves the list
    // and, if the set built it, is deleted once control returns to the
    // event loop.
    void closed(EditorWindow* window);

    [[nodiscard]] EditorWindow* current() const { return m_current; }
    // The previous current window drops its tool palette; the new one shows
    // its own when it has one to show.
    void setCurrent(EditorWindow* window);

    // The geometry last stored under a window key; false, with the record
    // left as it was, when there is none.
    bool storedGeometry(const QString& key, WindowGeometry& geometry) const;
    void storeGeometry(const QString& key, const WindowGeometry& geometry);

    // The snapshots a closed component editor of the path left; null when
    // none closed yet.
    [[nodiscard]] SnapState* snapState(const QString& path) const;
    // The snapshot manager whose area is `area`; null when no window has it.
    [[nodiscard]] QObject* snapManager(QObject* area) const;

private:
    QList<EditorWindow*> m_windows;
    // The windows the set took over and deletes (the list may hold others,
    // whose makers own them).
    QList<EditorWindow*> m_owned;
    EditorWindow* m_current = nullptr;
    QMap<QString, WindowGeometry> m_geometries;
    std::map<QString, std::unique_ptr<SnapState>> m_snapStates;
};
