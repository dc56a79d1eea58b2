// The editor events: the manager's customEvent that builds windows from the
// event loop, the log-on restore, and the edit state the windows share.

#include "EditorGuids.h"
#include "EditorLog.h"
#include "EditorWindow.h"
#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "PrmLinkMng.h"
#include "PropertyMng.h"
#include "RecordRoutines.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSet>

namespace {

EditorWindowFactory* g_windowFactory = nullptr;

// The grid steps of the grid choices 1 to 4.
const char* const gridChoices[] = {"OFF", "5", "10", "15", "20"};

} // namespace

void CKXEditorMngCore::setWindowFactory(EditorWindowFactory* factory)
{
    g_windowFactory = factory;
}

EditorWindowFactory* CKXEditorMngCore::windowFactory()
{
    return g_windowFactory;
}

// ---- the events ----------------------------------------------------------------------------------------

void CKXEditorMngCore::buildWindow(const QString& path, const void* record, int kind)
{
    EditorWindowFactory* factory = windowFactory();
    if (!factory) {
        qCWarning(lcEditor) << "no editor window library to open" << path;
        return;
    }
    EditorWindow* window = factory->create(this, path, record, kind);
    const QString failure = window ? window->formFailure() : QString();
    registerEditor(window, true);
    if (!failure.isEmpty())
        showFormFailure(failure);
}

void CKXEditorMngCore::showFormFailure(const QString& text)
{
    // One box at a time: a second failure takes the place of the first.
    delete m_formFailureBox;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tarnel"), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    m_formFailureBox = box;
    box->show();
}

void CKXEditorMngCore::customEvent(QEvent* event)
{
    switch (int(event->type())) {
    case EditorEvent::OpenAmpView: {
        const auto* open = static_cast<OpenAmpViewEvent*>(event);
        if (open->propertyDialog()) {
            KXDevInfo device;
            getDev(pathHead(1, open->path()), device.record());
            m_propertyMng->openDialog(open->path(), *device.record(), open->item(), m_propertyPage);
            return;
        }
        buildWindow(open->path(), &open->item(), kindAmpView);
        return;
    }
    case EditorEvent::OpenAmpChView: {
        const auto* open = static_cast<OpenAmpChViewEvent*>(event);
        buildWindow(open->path(), &open->item(), kindAmpCh);
        return;
    }
    case EditorEvent::OpenAmpGpView: {
        const auto* open = static_cast<OpenAmpGpViewEvent*>(event);
        // A view opened meanwhile is raised instead of built twice.
        if (EditorWindow* window = m_windowSet.find(open->path(), kindGroup)) {
            window->showWindow(true);
            return;
        }
        buildWindow(open->path(), &open->item(), kindGroup);
        return;
    }
    case EditorEvent::OpenAmpGpView2: {
        const auto* open = static_cast<OpenAmpGpViewEvent2*>(event);
        KXGpInfo group;
        if (!getGp(open->path(), group.record()))
            return;
        if (group.record()->type != 0)
            QCoreApplication::postEvent(this, new OpenAmpChGpViewEvent(open->path(), *group.record()));
        else
            QCoreApplication::postEvent(this, new OpenAmpGpViewEvent(open->path(), *group.record()));
        return;
    }
    case EditorEvent::OpenAmpChGpView: {
        const auto* open = static_cast<OpenAmpChGpViewEvent*>(event);
        buildWindow(open->path(), &open->item(), kindChGroup);
        return;
    }
    case EditorEvent::OpenCustomControlPanel: {
        const auto* open = static_cast<OpenCustomControlPanelEvent*>(event);
        buildCCPanel(open->path(), open->item());
        return;
    }
    case EditorEvent::OpenCptEditor: {
        const auto* open = static_cast<OpenCptEditorEvent*>(event);
        buildWindow(open->path(), &open->item(), kindCpt);
        return;
    }
    case EditorEvent::OpenSignalPath: {
        const auto* open = static_cast<OpenSignalPathEvent*>(event);
        buildWindow(open->path(), &open->item(), kindSignalPath);
        return;
    }
    case EditorEvent::LogOnRestore:
        restoreAfterLogOn();
        return;
    case EditorEvent::SelPrmListGroup: {
        const auto* select = static_cast<SelPrmListGroupEvent*>(event);
        showLinkGroup(select->category(), select->path());
        return;
    }
    case EditorEvent::ReloadWindow:
        if (EditorWindow* window = m_windowSet.live(static_cast<EditorWindowEvent*>(event)->window()))
            window->reload(QString());
        return;
    case EditorEvent::CloseWindow:
        if (EditorWindow* window = m_windowSet.live(static_cast<EditorWindowEvent*>(event)->window()))
            window->closeWindow();
        return;
    case EditorEvent::DeleteGroup:
        deleteGpLink(static_cast<DeleteGroupEvent*>(event)->path());
        return;
    case EditorEvent::SetScene:
        applySetScene(*static_cast<SetSceneEvent*>(event));
        return;
    case EditorEvent::UpdateCCPanel: {
        const auto* update = static_cast<UpdateCCPanelEvent*>(event);
        if (EditorWindow* window = m_windowSet.live(update->window()))
            window->reload(update->path());
        return;
    }
    default:
        return;
    }
}

void CKXEditorMngCore::buildCCPanel(const QString& path, const tagKXCCPANEL& panel)
{
    EditorWindowFactory* factory = windowFactory();
    if (!factory)
        return;
    EditorWindow* made = factory->create(this, path, &panel, kindPanel);
    const QString failure = made ? made->formFailure() : QString();
    if (EditorWindow* window = registerEditor(made, false))
        factory->generatePanel(this, window, path);
    else if (!failure.isEmpty())
        showFormFailure(failure);
}

void CKXEditorMngCore::applySetScene(const SetSceneEvent& event)
{
    tagKXCUR cur{};
    cur.flags = 16;
    const bool read = getCur(event.path(), &cur);
    const bool current = read && cur.scn.id == event.item().id && cur.scn.no == event.item().no;
    freeCurRecord(&cur);
    if (!current)
        return;
    m_windowSet.forEach([&](EditorWindow* window) { window->applyCurrentScene(event.path(), event.item()); });
}

// ---- log-on restore ------------------------------------------------------------------------------------

void CKXEditorMngCore::loadAccessLevel()
{
    tagKXCUR cur{};
    cur.flags = 64;
    if (getCur(QString(), &cur))
        m_kept.accessLevel = LONG(cur.role.id);
    freeCurRecord(&cur);
}

void CKXEditorMngCore::restoreAfterLogOn()
{
    loadAccessLevel();
    // Whoever logs on sees only the panels his access level opens: the
    // user's own panel and the saved panels pass the same test as the
    // area's marked ones.
    const auto panelAllowed = [this](const tagKXCCPANEL& panel) {
        return m_kept.accessLevel == 0 || (panel.role & DWORD(m_kept.accessLevel)) != 0;
    };
    KXCCPanelInfo panel;
    if (getUserCCPanel(appendPath(m_kept.userId, m_kept.areaId), panel.record())) {
        const GUID id = panel.record()->id;
        const QString panelPath = appendPath(m_kept.areaId, guidToString(id));
        getCCPanel(panelPath, panel.record());
        if (id != GUID_NULL && panel.record()->open != 0 && panelAllowed(*panel.record())) {
            openEditor(QStringLiteral("CCPanel"), panelPath, 0, 0);
            m_savedEditors.clear();
            return;
        }
    }
    QSet<QString> opened;
    for (const tagOPEN_EDITOR_INFO& entry : std::as_const(m_savedEditors)) {
        WindowGeometry geometry;
        geometry.left = entry.rect.left();
        geometry.top = entry.rect.top();
        geometry.right = entry.rect.right();
        geometry.bottom = entry.rect.bottom();
        geometry.scrollX = entry.scrollX;
        geometry.scrollY = entry.scrollY;
        storeGeometry(entry.frameId, geometry);
        if (entry.kind != QLatin1String("CCPanel")) {
            openEditor(entry.kind, entry.path, 1, 0);
            continue;
        }
        KXCCPanelInfo saved;
        if (!getCCPanel(entry.path, saved.record()) || !panelAllowed(*saved.record()))
            continue;
        openEditor(QStringLiteral("CCPanel"), entry.path, 0, 0);
        opened.insert(entry.path);
    }
    tagKXCCPANELS panels{};
    if (getCCPanelList(m_kept.areaId, &panels)) {
        for (ULONG i = 0; panels.items && i < panels.count; ++i) {
            const tagKXCCPANEL& item = panels.items[i];
            if (item.open == 0 || !panelAllowed(item))
                continue;
            const QString panelPath = appendPath(m_kept.areaId, guidToString(item.id));
            if (!opened.contains(panelPath))
                openEditor(QStringLiteral("CCPanel"), panelPath, 1, 0);
        }
    }
    freeCCPanelRecords(&panels);
    m_savedEditors.clear();
    m_linkMng->restoreDialogGeometry();
}

// ---- window list -----------------------------------------------------------------------------------------

void CKXEditorMngCore::refreshPalette(EditorWindow* window, bool undoRedoOnly)
{
    if (window && window->editorKind() == kindPanel)
        window->updatePaletteTools(undoRedoOnly);
}

void CKXEditorMngCore::clipboardChanged()
{
    // The tool palette's paste tool follows the clipboard.
    refreshPalette(m_windowSet.current(), false);
}

bool CKXEditorMngCore::canPaste() const
{
    if (!m_windowSet.current() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::clipboard()->text().startsWith(QLatin1String("<!DOCTYPE UI-SELECTION>"));
}

void CKXEditorMngCore::repaintPanels()
{
    for (EditorWindow* window : std::as_const(m_windowSet.windows())) {
        if (window->editorKind() == kindPanel)
            window->repaintForm();
    }
}

void CKXEditorMngCore::gridChanged(int index)
{
    if (index == 0) {
        if (m_gridOn) {
            m_gridOn = false;
            repaintPanels();
        }
        return;
    }
    if (index < 1 || index > 4)
        return;
    m_gridOn = true;
    m_gridX = m_gridY = int(QString::fromLatin1(gridChoices[index]).toUShort());
    repaintPanels();
}
