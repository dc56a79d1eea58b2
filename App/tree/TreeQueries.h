#pragma once
// What the tree window, its views and its dialogs ask of the project alike:
// a free name for a new area, a device's state, parts of a path, a block of
// IDs chosen in the Add Range dialog, and the IDs and numbered labels still
// free for new devices of an area or new amps of a device.
//
// Stateless; every document read or write is a transaction of its own and no
// function shows a message. GUI thread.

#include "KXInterfaces.h"

#include <QList>
#include <QMap>
#include <QString>

class CTreeModel;
class QWidget;

using TreeIdList = QList<ulong>;
// Per key (a device model name) a list of free IDs or label numbers.
using TreeIdMap = QMap<QString, TreeIdList>;

// "Work Space", else "Work Space #1", "Work Space #2", ...: the first name no
// area of the model has (letter case counts).
[[nodiscard]] QString uniqueAreaName(const CTreeModel* model);
// Inserts an area with a new GUID and uniqueAreaName into the document;
// areaKey is then its GUID text. The views add it when the document's
// notification arrives.
bool newArea(IKXEventList* eventList, const CTreeModel* model, QString& areaKey);
// The state (0 lost, 1 found, 2 monitoring, 3 online) at a device path
// "<device>/<null GUID>" or an amp path; 0 also when it cannot be read.
[[nodiscard]] unsigned deviceState(IKXEventList* eventList, const QString& path);
// Parts first to first + count - 1 of the "/"-separated path (empty parts
// dropped), joined by "/"; parts past the end are left out.
[[nodiscard]] QString subPath(const QString& path, unsigned first, unsigned count);
// Runs the Add Range dialog: on OK, chosen holds the block of IDs in
// ascending order and the result is true; otherwise chosen is unchanged.
// range is "<first ID>/<last ID>".
bool runAddRangeDialog(QWidget* parent, unsigned maxCount, const QString& range, const TreeIdList& freeIds,
                       TreeIdList& chosen, int start, bool hex);
// range "<lo>/<hi>" names the IDs lo to hi - 1 (none when lo >= hi); their
// labels are key and key + " #<id + 1>". Drops the IDs and labels that the
// devices of the area (parentType the area type) or the numbered amps of the
// device (the device type) take, then stores the IDs left under freeIds[key]
// and the numbers of the labels left (0 for the bare key) under
// freeNumbers[key]. False, with both lists still stored, for another parent
// type or an entry the model does not hold.
bool computeFreeIds(const CTreeModel* model, const QString& parentKey, const GUID& parentType, const QString& key,
                    const QString& range, TreeIdMap& freeIds, TreeIdMap& freeNumbers);
