// The device tree's context menu and the commands behind it. The menu
// (CTreeContext) and its commands are not part of the tree yet: the view
// shows no menu, and the commands that the toolbar and the keys reach refuse.
#include "TreeDeviceListView.h"

#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "SlotFunc.h"

#include <QContextMenuEvent>

namespace {

// The editor server's question whether a component has an editor form.
constexpr GUID queryComponentForm = kxGuid("{A3A2D463-A5E6-4A5F-92F4-FDDA5A0A95D7}");
constexpr DWORD formExists = 0x80000000;

} // namespace

void CTreeDeviceListView::contextMenuEvent(QContextMenuEvent* event)
{
    contentsContextMenuEvent(event);
}

void CTreeDeviceListView::contentsContextMenuEvent(QContextMenuEvent* event)
{
    if (!event)
        return;
    QStringList paths;
    selectedPaths(paths, PathColumn);
    if (paths.isEmpty() || !prepareMenu(paths, nullptr))
        return;
}

bool CTreeDeviceListView::prepareMenu(QStringList, CTreeContext*)
{
    return false;
}

void CTreeDeviceListView::execMenuCommand(int, QStringList) {}

bool CTreeDeviceListView::deviceChanged(NotifyData*, QString&, QString&)
{
    return false;
}

bool CTreeDeviceListView::insertNewDevices(const QStringList&)
{
    return false;
}

void CTreeDeviceListView::deleteSelected(const QStringList&) {}

bool CTreeDeviceListView::componentHasEditorForm(const QString& basePath, const QString& cardKey)
{
    if (!clientServices())
        return false;
    IUnknown* server = nullptr;
    if (FAILED(clientServices()->Get(&DocGuid::EditorInterface, nullptr, int(sizeof server), &server)) || !server)
        return false;
    const KXComPtr<IUnknown> held = KXComPtr<IUnknown>::adopt(server);
    const KXComPtr<IKXEditor> editor = held.query<IKXEditor>();
    KXCptInfo component;
    if (!editor || !CSlotFunc().getComponent(eventList(), basePath, cardKey, *component.record()))
        return false;
    tagKXOPENWND request{};
    request.kind = DocGuid::Component;
    if (!copyCptRecord(component.record(), reinterpret_cast<tagKXCPT*>(request.item.bytes)))
        return false;
    KXStrInfo where(basePath);
    const HRESULT result = editor->Execute(&queryComponentForm, where.record(), LONG(kxOpenWndRecordSize), &request);
    freeCptRecord(reinterpret_cast<tagKXCPT*>(request.item.bytes));
    return SUCCEEDED(result) && request.flags == formExists;
}
