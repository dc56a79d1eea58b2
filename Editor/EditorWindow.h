#pragma once
// What the editor manager needs of an open editor window: the manager keeps
// the list of windows and hands each the document's notifications that
// concern them. The window library implements it, so that the manager's code
// does not depend on the windows.

#include "KXRecords.h"

#include <QString>

class CKXEditorMngCore;
class QObject;
struct SnapState;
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

    // What the notification dispatch and the window list use. A window
    // without a window widget (its form could not be built) is never shown.
    [[nodiscard]] virtual bool hasWindowWidget() const { return true; }
    // Which form a window without a window widget could not read, and why;
    // empty where there was no form to read.
    [[nodiscard]] virtual QString formFailure() const { return QString(); }
    // Whether the window shows the item `path` as an editor of `kind`.
    [[nodiscard]] virtual bool isEditorFor(const QString& path, int kind) const
    {
        return kind == editorKind() && path == itemPath();
    }
    // The area identifier text of the window's item.
    [[nodiscard]] virtual QString areaId() const { return QString(); }
    // The amplifier's number as the window's amplifier record gave it (0 for
    // other items).
    [[nodiscard]] virtual DWORD ampValue() const { return 0; }
    // A component editor opened for one element's form.
    [[nodiscard]] virtual bool isSubForm() const { return false; }
    virtual void showWindow(bool /*activate*/) {}
    virtual void hideWindow() {}
    virtual void windowGeometry(WindowGeometry* geometry) const { *geometry = WindowGeometry(); }
    // Reads every control's parameter again; a path limits it to that item.
    virtual void reload(const QString& /*path*/) {}
    // A scene was stored or recalled, or the current scene was set.
    virtual void sceneChanged(const QString& /*path*/, const tagKXSCN& /*scene*/) {}
    virtual void applyCurrentScene(const QString& /*path*/, const tagKXSCN& /*scene*/) {}
    virtual void sceneValueChanged(const QString& /*path*/, DWORD /*value*/) {}
    virtual void sceneLinkRecalled(const QString& /*path*/) {}
    virtual void onSoloState(const QString& /*path*/, const tagKXSOLO& /*solo*/) {}
    virtual void presetChanged(const QString& /*path*/, const tagKXCPT_PRESET& /*preset*/) {}
    virtual void deviceChanged(const QString& /*path*/, const tagKXDEV& /*device*/) {}
    virtual void ampChanged(const QString& /*path*/, const tagKXAMP& /*amp*/) {}
    virtual void groupChanged(const QString& /*path*/, const tagKXGP& /*group*/) {}
    virtual void wordClockChanged(const QString& /*path*/, DWORD /*value*/) {}
    virtual void applyPeakHoldPref() {}
    // The manager's edit mode changed.
    virtual void applyEditMode() {}
    // The window is (or is no longer) the current one: its tool palette
    // follows.
    virtual void updateToolPalette(bool /*on*/) {}
    // The window's tool palette, when it has one, sets its tools' enabled
    // states again (only undo and redo with the flag).
    virtual void updatePaletteTools(bool /*undoRedoOnly*/) {}
    virtual void repaintForm() {}
    // A component editor's snapshot manager and its snapshot area (none for
    // other windows); saveSnapshots writes its snapshots into the state the
    // manager keeps for the path.
    [[nodiscard]] virtual QObject* snapManager() const { return nullptr; }
    [[nodiscard]] virtual QObject* snapArea() const { return nullptr; }
    virtual void saveSnapshots(SnapState& /*state*/) {}
    // What the library commands need of the window. setLibName shows the
    // text in the window's library name control (out is the text) and
    // answers that control's address from its first "_" on; empty when the
    // window has none. updateLibraryNames sets the library name controls of
    // `path` to `name`, or, when not given, each to its component's preset
    // name as the document keeps it.
    virtual QString setLibName(QString text, QString& out)
    {
        out = text;
        return QString();
    }
    virtual void updateLibraryNames(const QString& /*path*/, const QString& /*name*/, bool /*given*/) {}
};

// Builds the editor windows that the manager's events ask for. The window
// library installs one, so that the manager's code does not depend on it. A
// built window is in the manager's list already (the constructor adds it) and
// reports its close through checkCloseEditor.
class EditorWindowFactory {
public:
    virtual ~EditorWindowFactory() = default;
    // `record` is the item record of the kind: tagKXAMP for kinds 0, 1, 5 and
    // 7, tagKXGP for 2 and 3, tagKXCPT for 4 and tagKXCCPANEL for 6; null for
    // another kind.
    virtual EditorWindow* create(CKXEditorMngCore* core, const QString& path, const void* record, int kind) = 0;
    // The controls the window of an open request would create.
    virtual int handleEstimate(CKXEditorMngCore* core, const QString& path, const tagKXOPENWND& request) = 0;
    // Fills a registered panel window from the layout of its path and shows
    // it.
    virtual void generatePanel(CKXEditorMngCore* core, EditorWindow* panel, const QString& path) = 0;
};
