#pragma once
// What the editor manager needs of an open editor window: the manager keeps
// the list of windows and hands each the document's notifications that
// concern them. The window library implements it, so that the manager's code
// does not depend on the windows.

#include "KXRecords.h"

#include <QString>

class QDomDocument;
class QDomElement;

// The 24-byte window layout: the inclusive window rectangle, then the scroll
// position. (0, 0, -1, -1, 0, 0) is empty.
struct WindowGeometry {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    int scrollX = 0;
    int scrollY = 0;
};

// One meter reading of a report: the meter's number in its block, its value
// and its peak.
struct MeterItem {
    WORD number;
    SHORT value;
    SHORT peak;
};
static_assert(sizeof(MeterItem) == 6, "a meter item is 6 bytes");

class EditorWindow {
public:
    virtual ~EditorWindow() = default;

    // A changed parameter: `path` is "<device>/<amplifier>/<memory>", the
    // record the document's 152-byte parameter record.
    virtual void updateFromPrm(const QString& path, const tagKXPRM& record) = 0;
    // The editor kind (6 a custom control panel), whether its window exists
    // and is not hidden, the document path it shows and its window caption.
    [[nodiscard]] virtual int editorKind() const = 0;
    [[nodiscard]] virtual bool isWindowVisible() const = 0;
    [[nodiscard]] virtual const QString& itemPath() const = 0;
    [[nodiscard]] virtual QString caption() const = 0;
    // Hides the window and closes it; the window goes with it.
    virtual void closeWindow() = 0;
    [[nodiscard]] virtual bool isFullScreen() const = 0;
    // Marks the controls of the parameters the items name; an empty list
    // clears every mark.
    virtual void showLinkFrames(const tagKXLINK_ITEMS& items) = 0;

    // The rest have nothing to do by default, for a window that shows no
    // meters or keeps no layout.
    // A meter report of the block `path` ("<device>/<unit>/<number>/<block>"),
    // `count` items.
    virtual void receiveMeterData(const QString& /*path*/, const MeterItem* /*items*/, ULONG /*count*/) {}
    // The state of the amplifier "<device>/<amplifier>" changed.
    virtual void deviceStateChanged(const QString& /*path*/, DWORD /*state*/) {}
    // The meter preferences changed: every meter shows no value until the
    // next report, and the display follows the meter preference.
    virtual void resetMeters() {}
    virtual void applyMeterPreference() {}
    // A project preference changed: controls that take their unit from one
    // read it again.
    virtual void refreshUnitTypes() {}
    // Appends the window's layout record to the "Cpt" element.
    virtual void saveLayout(QDomDocument& /*document*/, QDomElement& /*element*/) const {}
};
