/*
 * Picks the context menu for the selected paths and fills it in, answering false when no menu
 * should open. One path and several paths take separate routes, but both first need the current
 * area and then branch on the kind number that starts the first path. Where a row sits decides the
 * rest: rows below the unmatched folder get a reduced menu or none. For a device or a card, the
 * editor is also asked whether the card has a form, which settles whether its card editor command
 * is offered.
 */
#include "TreeDeviceMenuChoice.h"

#include "AppGuids.h"
#include "DocQueries.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "SlotFunc.h"
#include "TreeContext.h"
#include "TreeDeviceListView.h"

namespace {

// The editor's answer to a form query when the component has a form.
constexpr DWORD formExists = 0x80000000;

} // namespace

bool TreeDeviceMenuChoice::prepareMenu(const QStringList& paths, CTreeContext* menu)
{
    if (!menu || paths.isEmpty())
        return false;
    return paths.size() == 1 ? prepareSingleMenu(paths.first(), menu) : prepareMultiMenu(paths, menu);
}

// Leaves area untouched on failure. Both callers then give up the menu for every kind of row,
// although only the area menus use the text.
bool TreeDeviceMenuChoice::readCurrentAreaText(QString& area)
{
    KXCurInfo current;
    if (!readCurrent(m_view.eventList(), CurrentPart::Area, *current.record()))
        return false;
    area = guidToString(current.record()->area.id);
    return true;
}

bool TreeDeviceMenuChoice::prepareSingleMenu(const QString& path, CTreeContext* menu)
{
    QString currentArea;
    if (!readCurrentAreaText(currentArea))
        return false;
    const QString key = removeFirstPathPart(path);
    QTreeWidgetItem* item = m_view.selectionRow(path);
    switch (firstPathPart(path).toInt()) {
    case CTreeDeviceListView::AreaKind:
        menu->prepareArea(key, currentArea);
        return true;
    case CTreeDeviceListView::DeviceKind:
        if (!item)
            return false;
        // The second argument is false for a device that lies directly in the unmatched folder.
        menu->prepareDevice(key, item->parent() != m_view.unmatchedRow());
        menu->setCardEditorEnabled(firstCardHasEditorForm(path));
        return true;
    case CTreeDeviceListView::AmpKind: {
        QTreeWidgetItem* parent = item ? item->parent() : nullptr;
        // An amplifier sits two levels below the folder, so its device's parent is compared.
        // Amplifiers of unmatched devices get no menu.
        if (!parent
            || firstPathPart(parent->text(CTreeDeviceListView::PathColumn)).toInt() != CTreeDeviceListView::DeviceKind
            || parent->parent() == m_view.unmatchedRow())
            return false;
        menu->prepareAmp(appendPath(removeFirstPathPart(parent->text(CTreeDeviceListView::PathColumn)), key), true);
        return true;
    }
    case CTreeDeviceListView::CardKind: {
        QStringList selection;
        m_view.selectedPaths(selection, CTreeDeviceListView::PathColumn);
        // Checks the whole selection as well as this row, since a card path alone does not tell
        // which device is meant.
        if (!item || !m_view.isOutsideUnmatched(item) || !m_view.allOutsideUnmatched(selection))
            return false;
        menu->prepareCard(cardHasEditorForm(item));
        return true;
    }
    default:
        return false;
    }
}

bool TreeDeviceMenuChoice::prepareMultiMenu(const QStringList& paths, CTreeContext* menu)
{
    QString currentArea;
    if (!readCurrentAreaText(currentArea))
        return false;
    const QString& first = paths.first();
    QTreeWidgetItem* item = m_view.findItemByPath(first);
    // The first path alone chooses the menu. Cards fall to the default, so several selected cards
    // get none.
    switch (firstPathPart(first).toInt()) {
    case CTreeDeviceListView::AreaKind:
        menu->prepareAreas(paths, currentArea);
        return true;
    case CTreeDeviceListView::DeviceKind:
        if (!item)
            return false;
        if (item->parent() == m_view.unmatchedRow())
            menu->buildUnmatchedMenu(2, QString());
        else
            menu->prepareDevices(paths, true);
        return true;
    case CTreeDeviceListView::AmpKind: {
        QTreeWidgetItem* parent = item ? item->parent() : nullptr;
        if (!parent || parent->parent() == m_view.unmatchedRow())
            return false;
        menu->prepareAmps(paths, true);
        return true;
    }
    default:
        return false;
    }
}

// ---- editor forms of cards ------------------------------------------------------------------

bool TreeDeviceMenuChoice::firstCardHasEditorForm(const QString& path)
{
    QTreeWidgetItem* item = m_view.findItemByPath(path);
    QString basePath;
    if (!item || item->childCount() == 0 || !m_view.documentPathOf(path, basePath))
        return false;
    return componentHasEditorForm(basePath, removeFirstPathPart(item->child(0)->text(CTreeDeviceListView::PathColumn)));
}

bool TreeDeviceMenuChoice::cardHasEditorForm(QTreeWidgetItem* card)
{
    QTreeWidgetItem* parent = card ? card->parent() : nullptr;
    QString basePath;
    if (!parent || !m_view.documentPathOf(parent->text(CTreeDeviceListView::PathColumn), basePath))
        return false;
    return componentHasEditorForm(basePath, removeFirstPathPart(card->text(CTreeDeviceListView::PathColumn)));
}

// Fetches the component's record from the document and asks the editor service whether it has a
// form for it. Any step that fails counts as no form.
bool TreeDeviceMenuChoice::componentHasEditorForm(const QString& basePath, const QString& cardKey)
{
    if (!m_view.clientServices())
        return false;
    IUnknown* server = nullptr;
    if (FAILED(m_view.clientServices()->Get(&DocGuid::EditorInterface, nullptr, int(sizeof server), &server))
        || !server)
        return false;
    // Get has already counted a reference for the caller. adopt takes it over without adding
    // another, and it is released when held goes out of scope.
    const KXComPtr<IUnknown> held = KXComPtr<IUnknown>::adopt(server);
    const KXComPtr<IKXEditor> editor = held.query<IKXEditor>();
    KXCptInfo component;
    if (!editor || !CSlotFunc().getComponent(m_view.eventList(), basePath, cardKey, *component.record()))
        return false;
    // Zeroed first, so flags stays 0 and the answer is false if the editor leaves it unset.
    tagKXOPENWND request{};
    request.kind = DocGuid::Component;
    // The copied record lies inside the request and must be released with freeCptRecord. Do not
    // return between this copy and that call.
    if (!copyCptRecord(component.record(), reinterpret_cast<tagKXCPT*>(request.item.bytes)))
        return false;
    KXStrInfo where(basePath);
    const HRESULT result = editor->Execute(&DocGuid::QueryCptForm, where.record(), LONG(kxOpenWndRecordSize), &request);
    freeCptRecord(reinterpret_cast<tagKXCPT*>(request.item.bytes));
    // Success alone is not enough: flags must equal formExists exactly, so further bits set beside
    // it also count as no form.
    return SUCCEEDED(result) && request.flags == formExists;
}
