// The scene link manager following the document: notifications become posted
// events by one table, and each event's handler by another.
#include "SceneLinkDlg.h"

#include "DocQueries.h"
#include "GuidPath.h"
#include "NotifyEvent.h"
#include "SceneEvents.h"
#include "SceneNotify.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QPointer>

namespace {

// The number is the second path part, both in a link's path "area/7" and in a member's path
// "area/7/device/amplifier". Text that is no number gives 0.
DWORD linkNumberOf(const QString& path)
{
    return DWORD(pathPart(path, 1).toUInt());
}

} // namespace

// Each row turns one document announcement into an event type, with the kind of payload and the
// record size that go with it. AllScenesRemoved has size 0 because its path says everything. A new
// announcement needs a row here and one in handlerTable.
const SceneNotifyRow SceneLinkDlg::notifyTable[] = {
    {DocGuid::AreaInserted, SceneEvent::AreaInserted, ScenePayload::areaKind, kxAreaRecordSize},
    {DocGuid::AreaRemoved, SceneEvent::AreaRemoved, ScenePayload::areaKind, kxAreaRecordSize},
    {DocGuid::AreaRenamed, SceneEvent::AreaChanged, ScenePayload::areaKind, kxAreaRecordSize},
    {DocGuid::SceneInserted, SceneEvent::SceneInserted, ScenePayload::sceneKind, kxScnRecordSize},
    {DocGuid::SceneDeleted, SceneEvent::SceneDeleted, ScenePayload::sceneKind, kxScnRecordSize},
    {DocGuid::AllScenesRemoved, SceneEvent::ScenesCleared, ScenePayload::pathKind, 0},
    {DocGuid::SceneSet, SceneEvent::SceneSet, ScenePayload::sceneKind, kxScnRecordSize},
    {DocGuid::SceneStore, SceneEvent::SceneStored, ScenePayload::sceneKind, kxScnRecordSize},
    {DocGuid::SceneLinkInserted, SceneEvent::SLinkInserted, ScenePayload::sLinkKind, kxSLinkRecordSize},
    {DocGuid::SceneLinkRemoved, SceneEvent::SLinkRemoved, ScenePayload::sLinkKind, kxSLinkRecordSize},
    {DocGuid::SceneLinkChanged, SceneEvent::SLinkChanged, ScenePayload::sLinkKind, kxSLinkRecordSize},
    {DocGuid::SceneLinkRecall, SceneEvent::SLinkRecalled, ScenePayload::sLinkKind, kxSLinkRecordSize},
    {DocGuid::SceneLinkItemInserted, SceneEvent::SLinkItemInserted, ScenePayload::sLinkItemKind, kxSLinkItemRecordSize},
    {DocGuid::SceneLinkItemRemoved, SceneEvent::SLinkItemRemoved, ScenePayload::sLinkItemKind, kxSLinkItemRecordSize},
    {DocGuid::SceneLinkItemChanged, SceneEvent::SLinkItemSet, ScenePayload::sLinkItemKind, kxSLinkItemRecordSize},
    {DocGuid::CurrentState, SceneEvent::CurrentChanged, ScenePayload::currentKind, kxCurRecordSize},
};

// Every handler takes the same argument, so one member pointer type fits them all; each handler
// picks the record type it expects with recordOf, which must agree with the payload kind in
// notifyTable.
struct SceneLinkDlg::Handler {
    int event;
    void (SceneLinkDlg::*handle)(NotifyData* data);
};

// Several events share a handler when the reaction is the same: a renamed area is treated like an
// inserted one, and a scene inserted, set or stored goes to onSceneWritten.
const SceneLinkDlg::Handler SceneLinkDlg::handlerTable[] = {
    {SceneEvent::AreaInserted, &SceneLinkDlg::onAreaInserted},
    {SceneEvent::AreaRemoved, &SceneLinkDlg::onAreaRemoved},
    {SceneEvent::AreaChanged, &SceneLinkDlg::onAreaInserted},
    {SceneEvent::SceneInserted, &SceneLinkDlg::onSceneWritten},
    {SceneEvent::SceneDeleted, &SceneLinkDlg::onSceneDeleted},
    {SceneEvent::ScenesCleared, &SceneLinkDlg::onScenesCleared},
    {SceneEvent::SceneSet, &SceneLinkDlg::onSceneWritten},
    {SceneEvent::SceneStored, &SceneLinkDlg::onSceneWritten},
    {SceneEvent::SLinkInserted, &SceneLinkDlg::onLinkInserted},
    {SceneEvent::SLinkRemoved, &SceneLinkDlg::onLinkRemoved},
    {SceneEvent::SLinkChanged, &SceneLinkDlg::onLinkChanged},
    {SceneEvent::SLinkRecalled, &SceneLinkDlg::onLinkRecalled},
    {SceneEvent::SLinkItemInserted, &SceneLinkDlg::onMemberSet},
    {SceneEvent::SLinkItemRemoved, &SceneLinkDlg::onMemberRemoved},
    {SceneEvent::SLinkItemSet, &SceneLinkDlg::onMemberSet},
    {SceneEvent::CurrentChanged, &SceneLinkDlg::onCurrentChanged},
};

int SceneLinkDlg::notifyDocument(const GUID& event, LPCWSTR path, int size, const void* record)
{
    // The panel is told directly and first, while the dialog's own part is posted as an event and
    // handled later.
    m_linkWidget->notify(&event, path, size, record);
    postSceneNotification(this, notifyTable, event, path, size, record);
    return 0;
}

void SceneLinkDlg::documentNotify(const GUID* event, tagKXSTR* path, int size, const void* record)
{
    // An announcement without an event GUID is dropped; one without a path goes on with a null
    // path.
    if (event)
        notifyDocument(*event, path ? path->str : nullptr, size, record);
}

void SceneLinkDlg::customEvent(QEvent* event)
{
    // Events the table does not know still have to reach the base class.
    if (!dispatchSceneEvent(this, event, handlerTable))
        FormDialog::customEvent(event);
}

// ---- areas and the current state ----------------------------------------------------------

void SceneLinkDlg::onAreaInserted(NotifyData* data)
{
    // The list is filled again from the announced area. If the role cannot be read it stays as it
    // is.
    KXRoleInfo role;
    if (readRole(role))
        fillSceneLinkList(recordOf<tagKXAREA>(data), *role.record());
}

void SceneLinkDlg::onAreaRemoved(NotifyData* data)
{
    const tagKXAREA& area = recordOf<tagKXAREA>(data);
    // The removal of an area that is not shown does not touch this list.
    if (area.id != m_area.record()->id)
        return;
    KXRoleInfo role;
    if (readRole(role))
        fillSceneLinkList(area, *role.record());
}

void SceneLinkDlg::onCurrentChanged(NotifyData* data)
{
    const tagKXCUR& current = recordOf<tagKXCUR>(data);
    // The parts are tried in this order and only the first one set is handled. With area and role
    // set together the area wins, and readRole supplies the role for the new list.
    if (current.flags & SceneCurrentPart::areaPart) {
        KXRoleInfo role;
        if (readRole(role))
            fillSceneLinkList(current.area, *role.record());
    } else if (current.flags & SceneCurrentPart::userPart) {
        KXRoleInfo role;
        // Another user may have another role, so it is looked up for that user in the area shown.
        if (readUserRoleInArea(m_eventList.get(), current.user.id, m_area.record()->id, role))
            applyRole(*role.record());
    } else if (current.flags & SceneCurrentPart::rolePart) {
        applyRole(current.role);
    }
}

// ---- scenes -------------------------------------------------------------------------------

void SceneLinkDlg::onSceneWritten(NotifyData* data)
{
    // Only the two operations that store scenes wait for scene announcements; the others write
    // their members directly.
    if (m_operation != SLinkOperation::StoreNewWithScenes && m_operation != SLinkOperation::StoreWithScenes)
        return;
    // Only the amplifiers this store writes join its link, and only its own
    // link: a store from elsewhere meanwhile joins nothing.
    const QString key = SceneLinkWidget::canonicalPath(data->path(), 0, 2);
    GUID scene{};
    if (!m_awaited.contains(key) || !stringToGuid(pathPart(data->path(), 2), scene))
        return;
    // The key stays awaited here. It is taken off by memberConfirmed when the document announces
    // the member this call writes.
    writeSLinkItem(m_operationLink, key, scene);
}

void SceneLinkDlg::onSceneDeleted(NotifyData* data)
{
    const QString key = SceneLinkWidget::canonicalPath(data->path(), 0, 2);
    const QString scene = SceneLinkWidget::canonicalPath(data->path(), 2, 1);
    for (auto& [number, entry] : m_links) {
        const auto it = entry->items.constFind(key);
        // A member goes only when it points at the deleted scene: with the amplifier's scene 3
        // linked, deleting its scene 5 changes nothing. Just the cache is changed, no request is
        // sent.
        if (it != entry->items.cend() && it.value() == scene)
            entry->items.remove(key);
    }
}

void SceneLinkDlg::onScenesCleared(NotifyData* data)
{
    const QString key = SceneLinkWidget::canonicalPath(data->path(), 0, 2);
    // All scenes of this amplifier are gone, so its member goes from each cached link without
    // comparing scenes.
    for (auto& [number, entry] : m_links)
        entry->items.remove(key);
}

// ---- scene links --------------------------------------------------------------------------

void SceneLinkDlg::onLinkInserted(NotifyData* data)
{
    linkInsertedOrChanged(data, true);
}

void SceneLinkDlg::onLinkChanged(NotifyData* data)
{
    linkInsertedOrChanged(data, false);
}

// The row and the cache are brought up to date first, and then a waiting store or paste is carried
// on. Announcements for another area, or for a number without a row, are ignored.
void SceneLinkDlg::linkInsertedOrChanged(NotifyData* data, bool inserted)
{
    if (!isShownArea(data->path()))
        return;
    KXRoleInfo role;
    if (!readRole(role))
        return;
    const tagKXSLINK& link = recordOf<tagKXSLINK>(data);
    QTreeWidgetItem* item = row(link.number);
    if (!item)
        return;
    m_role.assign(*role.record());
    setRowLink(item, link);
    showRow(item);
    // The index operator makes an empty slot for a number not yet cached, so each path below must
    // either fill it or erase it.
    auto& entry = m_links[link.number];
    if (inserted) {
        if (!entry) {
            entry = std::make_unique<SceneLinkEntry>();
            entry->link.assign(link);
        }
    } else {
        if (!entry) {
            // An empty slot left behind would be dereferenced by onSceneDeleted and
            // onScenesCleared, which do not test the entries.
            m_links.erase(link.number);
            return;
        }
        entry->link.assign(link);
    }
    // The overwrite question may open on the way: its loop can take the
    // window with it.
    const QPointer<SceneLinkDlg> alive(this);
    // This comes after the cache is updated, because continueOperation reads the link through
    // cachedLink.
    continueOperation(link.number, inserted);
    if (alive)
        applyRole(*role.record());
}

void SceneLinkDlg::onLinkRemoved(NotifyData* data)
{
    if (!isShownArea(data->path()))
        return;
    // The number is taken from the path here, not from the record.
    const DWORD number = linkNumberOf(data->path());
    QTreeWidgetItem* item = row(number);
    if (!item)
        return;
    // The row stays in the list and only becomes empty, ready for a new link with the same number.
    setRowEmpty(item);
    showRow(item);
    // Nothing erased means the link was not cached, and the panel and buttons can stay as they
    // are.
    if (m_links.erase(number) > 0) {
        m_linkWidget->loadSceneLink(int(number), nullptr);
        updateButtons();
    }
}

void SceneLinkDlg::onLinkRecalled(NotifyData* data)
{
    showRow(row(recordOf<tagKXSLINK>(data).number));
}

// ---- members ------------------------------------------------------------------------------

void SceneLinkDlg::onMemberSet(NotifyData* data)
{
    memberChanged(data, true);
}

void SceneLinkDlg::onMemberRemoved(NotifyData* data)
{
    memberChanged(data, false);
}

void SceneLinkDlg::memberChanged(NotifyData* data, bool set)
{
    // The links of another area carry the same numbers: they are not the
    // cached ones.
    if (!isShownArea(data->path()))
        return;
    const DWORD number = linkNumberOf(data->path());
    const auto it = m_links.find(number);
    // Members of a link that is not cached are ignored; they do not confirm anything either.
    if (it == m_links.end())
        return;
    const QString key = SceneLinkWidget::canonicalPath(data->path(), 2, 2);
    // The area and the number are skipped, which leaves "device/amplifier". The scene is kept as
    // guidToString writes it, the form onSceneDeleted compares with.
    if (set)
        it->second->items.insert(key, guidToString(recordOf<tagKXSLINK_ITEM>(data).scene));
    else
        it->second->items.remove(key);
    // The cache is changed before the confirmation, which may end the operation.
    memberConfirmed(number, key);
}

// With A and B awaited, A's announcement leaves B in the list and the operation open; B's ends it.
// Removals of unassigned members come through here as well, but their keys are not in the list and
// change nothing while others are awaited.
void SceneLinkDlg::memberConfirmed(DWORD number, const QString& key)
{
    if (m_operation == SLinkOperation::Idle || number != m_operationLink)
        return;
    m_awaited.removeAll(key);
    if (m_awaited.isEmpty()) {
        endOperation();
        setStoreButtonBold(false);
    }
}
