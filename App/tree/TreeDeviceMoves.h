#pragma once
// The rules by which devices move between the "Unmatched Device" folder and
// the area, by drag and drop or by the context menu: only devices in allowed
// states move, an area holds at most 253 devices, 32 of them WOP3 units, and
// a device moved into the area keeps its ID when it is free there, else takes
// the lowest free one. A drop into the area writes each device's record; a
// drop on the folder disengages the devices. The rows move only when the
// document announces the changed record (the view's deviceChanged).
//
// The drag carries the format "DU2/TreeView/dragItem" with the count of the
// dragged rows as decimal text; the rows themselves travel in the tab
// widget's drag record. The drop target is the row under the drop position:
// Qt's views do not make the row under a drag current, as the rules were
// written for.
//
// GUI thread only.

#include "KXRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

class CTreeDeviceListView;
class QDropEvent;
class QMimeData;
class QTreeWidgetItem;
struct TreeDragInfo;

class TreeDeviceMoves {
public:
    // `view` outlives the moves; dragInfo stays the tab widget's.
    TreeDeviceMoves(CTreeDeviceListView& view, TreeDragInfo* dragInfo) : m_view(view), m_dragInfo(dragInfo) {}

    // The drag's data for the selection, null (after saying why, for online or
    // monitored devices) when nothing may be dragged; the dragged paths go to
    // the tab widget's drag record.
    QMimeData* dragObject();
    // The drop rules for a drop onto target (the row under the drop).
    void dropOnto(QTreeWidgetItem* target, QDropEvent* event);
    // Drops every path that is no device row or whose device is in one of the
    // refused states.
    void filterMovable(QStringList& keys, const QList<int>& refusedStates);
    // The device rows among the paths: what filterMovable's refusals are
    // counted against.
    [[nodiscard]] static int deviceRowCount(const QStringList& keys);
    // 0 to 255 without the IDs the area's devices hold, ascending.
    void freeDeviceIds(QTreeWidgetItem* area, QList<ushort>& ids);
    // Writes the device into the area, keeping its ID when free there, else
    // taking the lowest free one out of ids.
    bool moveDeviceToArea(const tagKXDEV& device, QTreeWidgetItem* area, QList<ushort>& ids);
    static bool decodeDragItem(QDropEvent* event, QString& text);
    [[nodiscard]] static QTreeWidgetItem* topLevelItemOf(QTreeWidgetItem* item);

private:
    CTreeDeviceListView& m_view;
    TreeDragInfo* m_dragInfo;
};
