#pragma once
// The tree window against the whole document in this process: the window
// sees every document notification the way the main window hands it over,
// inside the document's call, and its posted events are delivered when a
// test pumps them. Device models of these tests: an amplifier model with a
// signal path and two card slots, and a control device.

#include "GuidLiteral.h"
#include "TreeDeviceListView.h"
#include "TreeModelTestSupport.h"
#include "TreeView.h"

#include <QList>

#include <memory>
#include <utility>

namespace TreeWindowModels {
// Amplifier flag, a "Signal Path" memory, removable card slots 30/1 and 30/2.
inline const QString amp = QStringLiteral("TreeAmp");
// No amplifier flag: a control device with amplifiers behind it.
inline const QString wop = QStringLiteral("WOP3");
} // namespace TreeWindowModels

// Document notifications whose GUIDs the main program's headers do not name.
namespace TreeWindowEvents {
inline constexpr GUID deviceAdded = kxGuid("{3876B4CC-CF07-42D6-B038-D1E1D7871DA8}");
inline constexpr GUID deviceRemoved = kxGuid("{3F774413-EAE2-494C-8101-D59566245022}");
inline constexpr GUID componentAdded = kxGuid("{78D2050C-550F-407D-B055-490E396CDCFD}");
} // namespace TreeWindowEvents

// Records what the window posts, then posts it.
class RecordingTreeView : public CTreeView {
public:
    using CTreeView::CTreeView;

    void postCustomEvent(NotifyData* data, const int event) override;

    // (event, payload kind) per posted event, in order.
    QList<std::pair<int, int>> posted;
    // The raw block of the last event 1051 posted.
    QByteArray lastRaw;
};

class TreeWindowFixture : public TreeModelFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new window attached to the document; the attach result.
    bool openWindow();
    // Delivers the window's posted events.
    void pump();
    [[nodiscard]] CTreeDeviceListView* tree() const;
    // The row of kind and key, e.g. (CTreeDeviceListView::DeviceKind, deviceId(1)).
    [[nodiscard]] QTreeWidgetItem* row(int kind, const QString& key) const;
    // The document's area list as names.
    [[nodiscard]] QStringList areaNames();

    std::unique_ptr<RecordingTreeView> window;
    // Paths of the device-lost messages the tree raised, in order.
    QStringList lostMessages;
};
