/*
 * Keeps the list of open editor windows apart from the list of those it must delete, and carries
 * state from a closed window to its successor. adopt puts a window in both lists; closed takes it
 * out of the first at once and out of the second later, from the event loop. Windows can call back
 * into the set while it calls them, which is why several methods work on copies and check
 * membership again.
 */
#include "EditorWindowSet.h"

EditorWindowSet::~EditorWindowSet()
{
    deleteOwned();
}

void EditorWindowSet::deleteOwned()
{
    // Emptied before the deletes, so a destructor that calls back finds nothing owned, and a
    // delete that closed() queued earlier finds its window gone from the list and does nothing.
    const QList<EditorWindow*> owned = m_owned;
    m_owned.clear();
    qDeleteAll(owned);
}

void EditorWindowSet::add(EditorWindow* window)
{
    if (window && !m_windows.contains(window))
        m_windows.append(window);
}

void EditorWindowSet::remove(EditorWindow* window)
{
    m_windows.removeAll(window);
    if (window == m_current)
        m_current = nullptr;
}

EditorWindow* EditorWindowSet::live(EditorWindow* window) const
{
    // Compares pointers without reading through them, so it can be asked about a window that was
    // deleted meanwhile.
    return window && m_windows.contains(window) ? window : nullptr;
}

void EditorWindowSet::forEach(const std::function<void(EditorWindow*)>& visit) const
{
    const QList<EditorWindow*> windows = m_windows;
    for (EditorWindow* window : windows) {
        if (live(window))
            visit(window);
    }
}

void EditorWindowSet::closeWhere(const std::function<bool(EditorWindow*)>& pick) const
{
    QList<EditorWindow*> chosen;
    for (EditorWindow* window : std::as_const(m_windows)) {
        if (pick(window))
            chosen << window;
    }
    for (EditorWindow* window : std::as_const(chosen)) {
        if (live(window))
            window->closeWindow();
    }
}

EditorWindow* EditorWindowSet::find(const QString& path, int kind) const
{
    for (EditorWindow* window : m_windows) {
        if (window->isEditorFor(path, kind))
            return window;
    }
    return nullptr;
}

QList<EditorWindow*> EditorWindowSet::visibleWithin(const QString& path) const
{
    QList<EditorWindow*> chosen;
    for (EditorWindow* window : std::as_const(m_windows)) {
        if (window->isWindowVisible() && path.contains(window->itemPath()))
            chosen << window;
    }
    return chosen;
}

EditorWindow* EditorWindowSet::adopt(EditorWindow* window, bool show)
{
    if (!window)
        return nullptr;
    if (!window->hasWindowWidget()) {
        delete window;
        return nullptr;
    }
    // Listed and owned before it is shown, so calls made during showWindow find it in place.
    add(window);
    if (!m_owned.contains(window))
        m_owned.append(window);
    if (show)
        window->showWindow(false);
    return window;
}

void EditorWindowSet::closed(EditorWindow* window)
{
    if (!window)
        return;
    if (window == m_current) {
        window->updateToolPalette(false);
        m_current = nullptr;
    }
    // A component editor's snapshots wait for its next editor.
    if (window->editorKind() == kindCpt && !window->isSubForm()) {
        // An existing state is reused, so a pointer snapState gave out for this path stays valid
        // over later closes.
        std::unique_ptr<SnapState>& state = m_snapStates[window->itemPath()];
        if (!state)
            state = std::make_unique<SnapState>();
        state->current = 0;
        window->saveSnapshots(*state);
    }
    remove(window);
    // The window is still running the code that reported its close.
    if (m_owned.contains(window)) {
        // removeAll gives 0 if deleteOwned or an earlier queued call got there first, so the
        // window is deleted once. With the set as context object, the call is dropped if the set
        // is destroyed before it runs.
        QMetaObject::invokeMethod(
            this,
            [this, window] {
                if (m_owned.removeAll(window))
                    delete window;
            },
            Qt::QueuedConnection);
    }
}

void EditorWindowSet::setCurrent(EditorWindow* window)
{
    if (window == m_current)
        return;
    // The windows call back here from their palette hook: the new current
    // window is in place before either is told.
    EditorWindow* previous = m_current;
    m_current = window;
    if (previous)
        previous->updateToolPalette(false);
    // The previous window's hook may have made another window current; then this one is not told
    // to show its palette.
    if (window && window == m_current)
        window->updateToolPalette(true);
}

bool EditorWindowSet::storedGeometry(const QString& key, WindowGeometry& geometry) const
{
    const auto it = m_geometries.constFind(key);
    if (it == m_geometries.constEnd())
        return false;
    geometry = it.value();
    return true;
}

void EditorWindowSet::storeGeometry(const QString& key, const WindowGeometry& geometry)
{
    m_geometries.insert(key, geometry);
}

SnapState* EditorWindowSet::snapState(const QString& path) const
{
    const auto it = m_snapStates.find(path);
    return it == m_snapStates.end() ? nullptr : it->second.get();
}

QObject* EditorWindowSet::snapManager(QObject* area) const
{
    for (EditorWindow* window : m_windows) {
        QObject* snaps = window->snapManager();
        // A window without a snapshot area answers null, so a null area must not count as a match.
        if (snaps && area && window->snapArea() == area)
            return snaps;
    }
    return nullptr;
}
