#pragma once
// One editor window: the form it loaded, the top-level scroll view that shows
// it, and the binding of the form's controls to device parameters. Controls
// and window talk only through connected signals, slots and properties: a
// control's change reaches the document through the slots below (by its
// named address and the address map), and the document's changes come back
// through the manager's notification (updateFromPrm).
//
// Folders: D, the folder of the shipped forms, is the application folder
// (forms under "UI/"); P, where a project keeps its own panel forms, is the
// project's working setup folder (the manager's data folder), also with
// "UI/". A form path built from project data takes only plain names.
//
// Other components call some operations by other names: their connectWidget
// is connectWidgetSignals, setupPastedWidget is bindPastedWidget, the tool
// palette's copyToClipboard is copySelection and its pasteFromClipboard is
// pasteClipboard, kind is
// editorKind, onParamsChanged is updateFromPrm, onSoloState is
// updateSoloRecord, reload is reloadParameters, and setTemplateTable /
// templateTableText are the address map read from and written into a form's
// comment (readAddressComment).
//
// Post-processing of a load: restoreFormSize and applyTabStops are the form
// host's applyFormSize and applyFormTabStops (FormHost's defaults serve).
//
// Keys: the manager's scene, component-list and link services get the item's
// area identifier (areaKey); batches, solo and the online state use
// deviceKey. A channel view's layout record carries its channel number after
// the path ("CptInfo"), as the view was opened.
//
// Meters: the manager hands every window each meter report; the window keeps
// the values of its own meter addresses and a 50 ms tick (meterTick) pushes
// the changed ones to the controls. The meter lock guards only the table:
// control properties are set after it is released, since a setter that runs
// the event loop could take it again.
//
// Roles: the controls take the document's role value (0, 1, 2, 4 or 8)
// unchanged as their current role id; the window judges a parameter's access
// mode by the same rule (prmAccessMode), where any other value is view only.
//
// A parameter that is read only or hidden for the logged-on role is never
// written from here, whatever a control sends: the controls enforce the mode
// only on their own face.
//
// The window is the form's host; behind it stand collaborators that each own
// their part of its state, which the window creates and hands itself:
//   FormSelection         the selection, its frames and its arrangement
//   FormEditInput         edit-mode pointer, keys and drag and drop, with
//                         the rubber band and labels it shows on the form
//   FormTabOrder          the tab order mode and its badges
//   FormBackground        the form's colour or picture and the grid
//   ParameterWrites       the change road: a control's value to the document
//   WindowMeters          the meter table and its 50 ms tick
//   WindowParameterLinks  the link menus, joins and link frames
// The window keeps the form, its address map and registry, the parameter
// updates, names, scenes and online state, the window geometry and the undo
// history.
//
// Why the class is this large: besides its own part it is what the widgets,
// the manager and the tests talk to. The controls connect to its slots and
// signals by signature (some 65 of them), the manager and the form loader
// call it through EditorWindow and FormHost (some 65 overrides), and the tool
// palette, the commands, the generated panels and the tests call some 95 of
// its named methods. Those stay its public face, most as a forward of one
// line to the collaborator that does the work, so the class declares more
// than 100 functions. A collaborator's method that nothing outside calls has
// no forward here; the window's own part (form, address registry, parameter
// updates, names and scenes, geometry) adds some 75 more.
//
// GUI thread only. The manager owns the window; the window owns its form,
// scroll view and collaborators.

#include "EditorWindow.h"
#include "ElementCopies.h"
#include "FormHost.h"
#include "KXSignalTypes.h"

#include "GuardedRun.h"
// The collaborators the window owns, complete for every constructor and
// destructor of the window's, a derived one's too.
#include "FormBackground.h"
#include "FormEditInput.h"
#include "FormSelection.h"
#include "FormTabOrder.h"
#include "ParameterWrites.h"
#include "WindowMeters.h"
#include "WindowParameterLinks.h"

#include <QColor>
#include <QEvent>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include <QScrollArea>

class CCptLinkMng;
class CKXEditorMngCore;
class CSnapMng;
class CToolPalette;
class CommandHistory;
class OrderIndicator;
class QContextMenuEvent;
class QDrag;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QAction;
class QLabel;
class QMenu;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QResizeEvent;
class QRubberBand;
struct tagKXSOLO_ITEM;

// Custom events of an editor window.
namespace WindowEvent {
constexpr QEvent::Type Ignored1007 = QEvent::Type(1007);
constexpr QEvent::Type Ignored1008 = QEvent::Type(1008);
constexpr QEvent::Type Reload = QEvent::Type(1009);
constexpr QEvent::Type ContentsPos = QEvent::Type(1016);
constexpr QEvent::Type ShowPalette = QEvent::Type(1019);
constexpr QEvent::Type DropPalette = QEvent::Type(1020);
constexpr QEvent::Type MovePalette = QEvent::Type(1021);
constexpr QEvent::Type DisplayOrder = QEvent::Type(1055);
constexpr QEvent::Type CreateWidget = QEvent::Type(1056);
constexpr QEvent::Type RequestMeter = QEvent::Type(1075);
constexpr QEvent::Type HideAndClose = QEvent::Type(1076);
} // namespace WindowEvent

// A control of a tool dropped on the form: its tool number and the drop
// point in form coordinates.
class CreateWidgetEvent : public QEvent {
public:
    CreateWidgetEvent(int tool, int x, int y) : QEvent(WindowEvent::CreateWidget), m_tool(tool), m_x(x), m_y(y) {}
    [[nodiscard]] int tool() const { return m_tool; }
    [[nodiscard]] int x() const { return m_x; }
    [[nodiscard]] int y() const { return m_y; }

private:
    int m_tool;
    int m_x;
    int m_y;
};

// A change of a control's place in the form's stacking order: 15 top, 16
// bottom, 17 one step up, 18 one step down; the text is the command's.
class DisplayOrderEvent : public QEvent {
public:
    DisplayOrderEvent(QWidget* widget, int mode, const QString& text)
        : QEvent(WindowEvent::DisplayOrder), m_widget(widget), m_mode(mode), m_text(text)
    {
    }
    [[nodiscard]] QWidget* widget() const { return m_widget; }
    [[nodiscard]] int mode() const { return m_mode; }
    [[nodiscard]] const QString& text() const { return m_text; }

private:
    QPointer<QWidget> m_widget;
    int m_mode;
    QString m_text;
};

// The arrangement commands of the tool palette.
namespace ArrangeMode {
constexpr int Left = 10;
constexpr int CentreX = 11;
constexpr int Right = 12;
constexpr int Top = 13;
constexpr int CentreY = 14;
constexpr int Bottom = 15;
constexpr int SpaceX = 16;
constexpr int SpaceY = 17;
} // namespace ArrangeMode

// Flag words of the parameter records the window writes or reads.
namespace ParameterFlag {
constexpr DWORD Base = 0x00000010;
constexpr DWORD WantText = 0x00000020;
constexpr DWORD ReadAll = 0x000001FF;
constexpr DWORD FromDevice = 0x01000000;
constexpr DWORD StatusRoute = 0x04000000;
constexpr DWORD NoMouse = 0x80000000;
} // namespace ParameterFlag

class CWidgetMng : public QObject, public FormHost, public EditorWindow {
    Q_OBJECT
    Q_DISABLE_COPY(CWidgetMng)

public:
    // A custom control panel (kind 6) on "<first part>/<panel>[/...]": its
    // form is the project's form of the panel, else the shipped template.
    CWidgetMng(CKXEditorMngCore* core, const QString& path, const tagKXCCPANEL& panel, EDITOR_TYPE kind);
    // An amplifier view (kinds 0, 1, 5 and 7) on "<device>/<amplifier>" with
    // a component ("/<memory>/<component>", kind 0) or a channel number
    // (kind 1) behind it.
    CWidgetMng(CKXEditorMngCore* core, const QString& path, const tagKXAMP& amp, EDITOR_TYPE kind);
    // A group view (kinds 2 and 3) on "<area>/<group>[/<group>...]": the form
    // of its members' ui type; no form when the group has no members or a
    // member's ui type cannot be read.
    CWidgetMng(CKXEditorMngCore* core, const QString& path, const tagKXGP& group, EDITOR_TYPE kind);
    // A component editor (kind 4) on "<device>/<amplifier>/<memory>/
    // <component>", optionally with an element name as fifth part.
    CWidgetMng(CKXEditorMngCore* core, const QString& path, const tagKXCPT& component, EDITOR_TYPE kind);
    ~CWidgetMng() override;

    // ---- what the manager's dispatch calls ------------------------------------------------------
    [[nodiscard]] bool hasWindowWidget() const override { return m_window != nullptr; }
    [[nodiscard]] QString formFailure() const override { return m_formFailure; }
    [[nodiscard]] QString areaId() const override { return m_areaKey; }
    [[nodiscard]] DWORD ampValue() const override { return DWORD(m_ampNumber); }
    [[nodiscard]] bool isSubForm() const override { return m_editorType == EDITOR_CPT && m_componentForm; }
    void reload(const QString& path) override { reloadParameters(path); }
    void sceneChanged(const QString& path, const tagKXSCN& scene) override { sceneRecalledAndRefresh(path, scene); }
    void applyCurrentScene(const QString& path, const tagKXSCN& scene) override { sceneRecalled(path, scene); }
    void sceneValueChanged(const QString& path, DWORD value) override { currentSceneNumber(path, int(value)); }
    void onSoloState(const QString& path, const tagKXSOLO& solo) override { updateSoloRecord(path, solo); }
    void presetChanged(const QString& path, const tagKXCPT_PRESET& preset) override
    {
        componentPresetChanged(path, preset);
    }
    void deviceChanged(const QString& path, const tagKXDEV& device) override { refreshDeviceLabel(path, device); }
    void ampChanged(const QString& path, const tagKXAMP& amp) override { refreshAmpLabel(path, amp); }
    void groupChanged(const QString& path, const tagKXGP& group) override { refreshGroupLabel(path, group); }
    void applyPeakHoldPref() override;
    void repaintForm() override;
    // A component editor's snapshots; none for a sub-form or memory 17.
    [[nodiscard]] CSnapMng* snapshots() const { return m_snapMng.get(); }
    // What a generated panel uses: every control of the form selected, the
    // selection copied to the clipboard, and the clipboard pasted into
    // another window's form with its top left corner at `at`.
    void selectAll();
    void copySelection();
    void pasteInto(const QPoint& at, CWidgetMng* target);
    [[nodiscard]] QObject* snapManager() const override;
    [[nodiscard]] QObject* snapArea() const override;
    void saveSnapshots(SnapState& state) override;

    // ---- identity -------------------------------------------------------------------------------
    [[nodiscard]] int editorKind() const override { return m_editorType; }
    [[nodiscard]] bool isWindowVisible() const override { return m_window && !m_window->isHidden(); }
    [[nodiscard]] const QString& itemPath() const override { return m_path; }
    [[nodiscard]] const QString& deviceKey() const { return m_deviceKey; }
    // The item's area identifier: the manager's component-list, scene and
    // link services match areas, the document keeps those items per area.
    [[nodiscard]] const QString& areaKey() const { return m_areaKey; }
    [[nodiscard]] const QString& formFile() const { return m_formFile; }
    [[nodiscard]] QScrollArea* window() const { return m_window; }
    [[nodiscard]] bool isEditorFor(const QString& path, int kind) const override;
    [[nodiscard]] const QMap<QString, QString>& addressMap() const { return m_addressMap; }
    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] const QString& subPath() const { return m_subPath; }
    [[nodiscard]] const QString& currentScene() const { return m_currentScene; }
    [[nodiscard]] const QString& windowKey() const { return m_windowKey; }
    [[nodiscard]] const QStringList& groupNames() const { return m_groupNames; }
    // Group views: the member paths of each ui type (decimal text).
    [[nodiscard]] const QMap<QString, QStringList>& uiTypeMembers() const { return m_uiTypeMembers; }
    [[nodiscard]] int linkedWidgetCount() const { return int(m_linkedWidgets.size()); }

    // The shipped forms (D) and the project's own (P); see the header.
    [[nodiscard]] static QString shippedFormFolder();
    [[nodiscard]] QString projectFormFolder() const;

    // ---- form ----------------------------------------------------------------------------------
    // Builds the form and its window, sets every control up and fills it;
    // false (and no form) when the file gives none.
    bool loadForm(const QString& file);
    // A widget joins the form: its meta data entry, the properties it always
    // saves (markSavedProperties) and its connections to the window.
    void setupWidget(QWidget* widget);
    // The per-class property tables (PropertyTables.h): they mark, never
    // change the widget.
    static void markSavedProperties(QWidget* widget);
    static void markChangedDefaults(QWidget* widget);
    bool prepareWidget(QWidget* widget, QMap<QString, QString>& addressMap);
    void connectWidgetSignals(QWidget* widget);
    // Only the image folder's connection, for a control that needs the
    // folder before it is set up.
    void connectImageFolder(QWidget* widget);
    void setupWidgetProperties(QWidget* widget);
    void makeNameUnique(QWidget* widget);
    bool connectValueSignals(const QString& address, QWidget* widget);

    // ---- address registry ----------------------------------------------------------------------
    void registerNamedAddress(const QString& address, QWidget* widget);
    [[nodiscard]] QList<QWidget*> widgetsAt(const QString& address, bool create = false);
    [[nodiscard]] QStringList registeredAddresses() const { return m_addressRegistry.keys(); }
    [[nodiscard]] static bool hasTemplateNamedID(const QWidget* widget);
    // The "ui_type" of the model's description, -1 when it has none (or the
    // model is no plain name).
    [[nodiscard]] static int readUiType(const QString& model);
    // The name of channel (from 1) in the "label" of the "ampSetupChLabel"
    // parameter of the description file at descriptionPath, its names
    // separated by "/"; empty when there is none.
    [[nodiscard]] static QString channelLabelOf(const QString& descriptionPath, int channel);
    // The link restriction bits of a component ("<device>/<amp>/<memory>/
    // <component>"): the "link" attribute of its entry in the description of
    // the amplifier's model; 0 when there is none.
    [[nodiscard]] int componentLinkFlags(const QString& cptPath) const;
    // An element name without its trailing section after the last two
    // consecutive blanks ("Gate  A" gives "Gate").
    [[nodiscard]] static QString elementFormName(const QString& element);
    [[nodiscard]] static int findAddressIndex(const QString& path, const QMap<QString, QString>& map);
    void refreshAllWidgets();
    void refreshScenes();
    // Binds a template control of a group view or panel to the same
    // parameter of every member amplifier, through the group link of its
    // widget index when it drives one; new component keys go into `map`.
    void setupTemplateWidget(QWidget* widget, QMap<QString, QString>& map);
    // Gives back the group links the template controls hold.
    void releaseLinkedWidgets();
    // The members of the group "<deviceKey>/<sub>" by ui type; false (with
    // the members read so far) when the group or a member's ui type cannot
    // be read.
    bool rebuildUiTypeMembers(const QString& sub);
    // The first address-map key from the map's size on that is not in use.
    [[nodiscard]] static int nextFreeKey(const QMap<QString, QString>& map);

    // ---- parameter records ---------------------------------------------------------------------
    // Fills the record head (bytes 0-15 of a zeroed record) of the address
    // and sets *path to its component path; false for an unusable address, a
    // key without a map entry or a component path of fewer than four parts.
    bool addressToPrm(const QString& address, tagKXPRM* record, QString* path) const;
    bool addressToBatchItem(const QString& address, tagKXSOLO_ITEM* item) const;
    [[nodiscard]] bool isAddressUnshown(const QString& address) const;
    // The writes of the controls' changes (ParameterWrites); the tests ask
    // whether the role may write.
    [[nodiscard]] bool mayWrite(const QString& path, const tagKXPRM& head) const;
    // A control of the parameter type list: its address names several
    // parameters, set at once.
    [[nodiscard]] bool isParameterTypeWidget(const QObject* widget) const;
    // A group view's group identifier, the group link of its controls.
    [[nodiscard]] const QString& groupId() const { return m_groupId; }

    // Hands the control every parameter of the element that the range
    // address names, each under its own address; false when the component's
    // element list cannot be read.
    bool bindElementAddresses(const QString& address, QWidget* widget, const QString& path);
    void readWidgetParameters(QWidget* widget);
    void applyPrmRecord(QWidget* widget, const QString& path, const tagKXPRM& record, int index, int flag);
    void reloadParameters(const QString& device);
    void updateFromPrm(const QString& path, const tagKXPRM& record) override;
    // Reads every control of the address again: description, flags, value;
    // `keepOthers` 1 leaves a control of several addresses the descriptions
    // of its other addresses.
    void reloadAddress(const QString& address, int keepOthers = 0);
    void updateWidget(QWidget* widget, const QString& address, const KXPRM_VAL& value, const KXPRM_VAL& text,
                      int fromDevice, DWORD flags, DWORD exFlags);
    void updateSoloRecord(const QString& path, const tagKXSOLO& record);
    void applySoloState();

    // ---- names, scenes and online state ---------------------------------------------------------
    // Pass 0 the scene-name controls, pass 1 the amplifier-name controls;
    // the refresh that ends a load runs both.
    void fillNameWidgets(int pass);
    void refreshSceneWidgets();
    // `states` holds "<device>/<amplifier>/<state>" texts; with `fetch` the
    // window asks the manager for those of its own item.
    void updateOnlineState(QStringList states, bool fetch);
    void deviceStateChanged(const QString& path, DWORD state) override;
    void emitAmpName(const QString& ampPath, const tagKXAMP& amp);
    void refreshDeviceLabel(const QString& devicePath, const tagKXDEV& device);
    void refreshAmpLabel(const QString& ampPath, const tagKXAMP& amp);
    void refreshGroupLabel(const QString& groupPath, const tagKXGP& group);

    // ---- scene reports --------------------------------------------------------------------------
    void sceneRecalled(const QString& path, const tagKXSCN& scene);
    void sceneRecalledAndRefresh(const QString& path, const tagKXSCN& scene);
    void sceneLinkRecalled(const QString& path) override;
    void currentSceneNumber(const QString& path, int number);

    // ---- meters ---------------------------------------------------------------------------------
    // The meter table and its tick (WindowMeters); what the manager and the
    // tests call of them.
    void receiveMeterData(const QString& path, const MeterItem* items, ULONG count) override;
    void meterTick();
    void resetMeters() override;
    void applyMeterPreference() override;
    [[nodiscard]] bool isMeterTimerRunning() const;
    [[nodiscard]] QMap<QString, MeterState> meterTable() const;

    // ---- form post-processing, tab order and layout ------------------------------------------
    // The tab order mode (FormTabOrder); what the edit-mode input and the
    // tests call of it.
    void setTabOrderMode(int on);
    [[nodiscard]] int tabOrderMode() const;
    void renumberOrderIndicators();
    // A left click on a control while the tab order mode is on.
    void tabOrderClick(QWidget* widget);
    [[nodiscard]] QList<OrderIndicator*> orderIndicators() const;
    [[nodiscard]] QList<QWidget*> tabOrder() const;
    void saveLayout(QDomDocument& document, QDomElement& element) const override;
    [[nodiscard]] QString layoutRectText() const;
    void childrenExtent(QPoint* extent) const;
    void removeGroupControls(int flags);

    // ---- control services ---------------------------------------------------------------------
    void refreshUnitTypes() override;
    void componentPresetChanged(const QString& path, const tagKXCPT_PRESET& preset);
    void updateLibraryNames(const QString& path, const QString& name, bool given) override;
    void showAreaControls();

    // ---- window --------------------------------------------------------------------------------
    void updateCaption();
    // The title bar's picture of the window's kind; none for a simple view.
    void updateWindowIcon();
    [[nodiscard]] QString caption() const override;
    void windowGeometry(WindowGeometry* geometry) const override;
    // False, changing nothing, for an empty geometry: no place was stored.
    bool applyGeometry(const WindowGeometry& geometry);
    // The size a window needs to show a form, within room; the screen's
    // room for a window's contents.
    [[nodiscard]] QSize windowSizeFor(const QSize& form, const QSize& room) const;
    [[nodiscard]] static QSize availableWindowSize();
    // The window as large as its form and the scroll bars it then needs,
    // within the room below the main window; its largest size the same.
    void fitWindowToForm();
    void closeWindow() override;
    // The scroll view shows the form at its size, with scroll bars when the
    // form is larger than the desktop.
    void adjustScrollView(bool larger);
    // Shows the window at its stored geometry when it was hidden.
    void showWindow(bool activate) override;
    void hideWindow() override;
    void saveGeometry();
    // Full screen puts the window into a frame of its own; Escape leaves it.
    void setFullScreen(bool on);
    [[nodiscard]] bool isFullScreen() const override { return m_fullScreenFrame != nullptr; }
    [[nodiscard]] QWidget* fullScreenFrame() const { return m_fullScreenFrame; }

    // ---- editing ------------------------------------------------------------------------------
    // The form's undo history, 100 steps deep.
    [[nodiscard]] CommandHistory* commandHistory() const { return m_commandHistory.get(); }
    // Changes of the form that are not undoable are not recorded: a panel
    // the manager fills from a layout turns recording off while it builds.
    void setUndoRecording(bool on) { m_undoRecording = on; }
    // The window's modified marker; setting it marks the manager modified.
    void setModified(bool on);
    [[nodiscard]] bool isModified() const { return m_modified != 0; }
    // A modal window of the editor window's own (the failure of a save) is
    // answered by the runner when one is set: tests answer it there.
    void setModalRunner(const ModalRunner& runner) { m_modalRunner = runner; }
    // A warning of the window's own, through the modal runner.
    void showWarning(const QString& text);

    // ---- selection ------------------------------------------------------------------------------
    // The selection and its arrangement (FormSelection); what the tool
    // palette, the commands and the generated panels call of it.
    [[nodiscard]] FormSelection& formSelection() const { return *m_formSelection; }
    [[nodiscard]] bool isSelected(const QWidget* widget) const;
    void addToSelection(QWidget* widget);
    void deselectWidget(QWidget* widget);
    void selectInRect(const QRect& rect, bool all);
    void moveSelection(int x, int y, bool relative, int mode);
    void noteStartPositions();
    void alignSelection(int mode);
    [[nodiscard]] CKXEditorMngCore* core() const { return m_core; }

    // ---- edit-mode input -------------------------------------------------------------------------
    // The pointer, keys and drag and drop of edit mode (FormEditInput); the
    // tool palette hands its keys on, the tests look at the helpers.
    [[nodiscard]] FormEditInput& editInput() const { return *m_editInput; }
    void keyPressOnForm(QKeyEvent* event);
    void keyReleaseOnForm(QKeyEvent* event);
    [[nodiscard]] QRubberBand* rubberBand() const;
    [[nodiscard]] QLabel* positionLabel() const;
    [[nodiscard]] bool isDragging() const;
    void setDragRunner(const std::function<void(QDrag*)>& runner);
    [[nodiscard]] const QString& dragText() const;
    // The window's context menu for the target (a control or the form);
    // true: the event is taken.
    bool showContextMenu(QContextMenuEvent* event, QObject* target);
    // Runs a context menu in place of the toolkit's popup loop and answers
    // the chosen entry (null: cancelled); tests choose there.
    using MenuRunner = std::function<QAction*(QMenu*, const QPoint&)>;
    void setMenuRunner(const MenuRunner& runner) { m_menuRunner = runner; }

    // ---- parameter links -----------------------------------------------------------------------
    // The link menus, joins and link frames (WindowParameterLinks); what the
    // tests ask of them.
    [[nodiscard]] int linkBlockFlags(const QObject* widget) const;
    [[nodiscard]] QString readParameterName(const QString& memPath, const KXPRM_ID& id);
    void joinLink(int id, QWidget* widget, bool global);
    void showLinkFrames(const tagKXLINK_ITEMS& items) override;

    // ---- undoable edits ---------------------------------------------------------------------------
    // Delete, cut, copy and paste of the selection in edit mode; paste only
    // into custom control panels, and only a widget selection.
    void deleteSelection();
    void cutSelection();
    void pasteClipboard();
    void pasteText(const QString& text, QWidget* parent);
    // Replaces the selected widgets of the source's category by widgets of
    // the class that their conversion list offers for the choice ("<class>,
    // <choice>"); as one "Convert Objects".
    void convertWidgets(QWidget* source, const QString& choice);
    bool setupConvertedWidget(QWidget* widget);
    // The stacking order of the form's orderable widgets, as one "Display
    // Order".
    void changeDisplayOrder(QWidget* widget, int mode);
    void restack(QWidget* widget, int mode);
    [[nodiscard]] static bool isOrderable(const QWidget* widget);
    [[nodiscard]] QList<QWidget*> orderableWidgets() const;
    // A pasted widget's named address, from the source window's component
    // keys to this window's; true when it changed.
    bool remapPastedAddresses(const QStringList& sourcePaths, QWidget* widget);
    // The key of a component path, a new one for a path the map lacks.
    int keyForPath(const QString& path);
    [[nodiscard]] static QString replaceAddressSection(int index, const QString& address, const QString& text);
    // Drops the form's widgets and the form from the form meta data.
    void forgetFormWidgets();
    // Scroll bars as needed (true) or none, the form shown at its size.
    void setScrollMode(bool scroll);
    // A new control of the tool palette's tool number at (x, y) of the form,
    // (0, 0) meaning no position; set up, selected and recorded as one
    // "Insert Objects". Nothing for a number without a control class.
    void createWidgetWithDefaults(int tool, int x, int y);
    // The grid step of the form (1 x 1 while the grid is off) and a point
    // snapped down to it.
    [[nodiscard]] QSize gridSize() const;
    [[nodiscard]] QPoint snapToGrid(const QPoint& point) const;
    // The folder that holds the pictures of the window's form, with a
    // closing "/"; empty when there is none.
    [[nodiscard]] QString imageDirPath() const;
    // Copies a picture into the image folder: its name there, the same file
    // stored once, another of the same name as name_2.ext and so on. Only a
    // file the user picked, or one inside this project's image folders, is
    // imported; any other gives an empty name and a warning.
    QString importImage(const QString& path, bool pickedByUser);
    void applyBackground();
    [[nodiscard]] QColor defaultFormColor() const;
    // Library areas stay in the form's top-right corner.
    void shiftLibraryAreas(int dx, int dy);
    void keepLibraryAreasInside(bool skipWhenHidden);
    // The background (FormBackground): what the setting dialog and the
    // tests call of it.
    void setBackgroundKind(int kind);
    void setBackgroundColor(const QColor& color);
    void setBackgroundFileName(const QString& name);
    // "Custom Control Panel Setting...": the form's size and background.
    void openBackgroundDialog();

    // ---- tool palette ----------------------------------------------------------------------------
    // Activating: the window becomes the manager's current editor and, as a
    // custom control panel in edit mode, shows its palette (raised when it
    // has one); otherwise the palette goes.
    void updateToolPalette(bool activate) override;
    void updatePaletteTools(bool undoRedoOnly) override;
    // The palette follows the selection; then the form is repainted.
    void refreshToolPalette();
    void applyEditMode() override;
    [[nodiscard]] CToolPalette* toolPalette() const;

    // ---- FormHost ------------------------------------------------------------------------------
    [[nodiscard]] QWidget* formWidget() const override { return m_formWidget; }
    void setTemplateTable(const QString& text) override;
    [[nodiscard]] QString templateTableText() const override;
    [[nodiscard]] QString templateTableList() const override;
    void readBackground(const QDomElement& background) override;
    [[nodiscard]] int backgroundKind() const override;
    [[nodiscard]] QColor backgroundColor() const override;
    [[nodiscard]] QString backgroundFileName() const override;
    [[nodiscard]] QList<QWidget*> selectedWidgets() const override;
    void clearSelection() override;
    bool selectWidget(QWidget* widget, bool select) override;
    [[nodiscard]] bool canBindWidget(QWidget* widget, const QString& namedAddress) override;
    bool bindPastedWidget(const QStringList& clipboardList, QWidget* widget) override;
    [[nodiscard]] QPoint pasteOffset() const override { return QPoint(1, 1); }
    void refreshForm() override;
    [[nodiscard]] bool isUndoRecording() const override { return m_undoRecording; }
    void resizeScrollView(const QSize& size) override;
    [[nodiscard]] QStringList imageFolders() const override;
    QString importPicture(const QString& path) override;
    bool remapPastedWidget(const QStringList& sourcePaths, QWidget* widget) override;

public slots:
    void valueChanged(QString address, KXPRM_VAL value, int valueStatus);
    void valueChanged(QString address, KXPRM_VAL value, int valueStatus, int mouseStatus);
    void valueChanged(QString address, QStringList ids, KXPRM_VAL value, int valueStatus);
    void valueChanged(QString address, QStringList ids, KXPRM_VAL value, int valueStatus, int mouseStatus);
    void valueChanged(QString names, QString value);
    void valueChanged(QString cptPath, QString tail, QString value);
    void valueChanged(int index, KXPRM_VAL offset, int valueStatus);
    void valueChanged(int index, KXPRM_VAL offset, int valueStatus, int mouseStatus);
    void valueChanged(QStringList ids, KXPRM_VAL value);
    void valueToStr(QString address, KXPRM_VAL value, QString& text);
    void propertiesChanged(QStringList names);
    void prepareProperty();
    void isEditMode(bool& on);
    void getEditorType(int& type);
    void grid(QPoint& step);
    void checkResizeCommand(QRect before, QRect after);
    void getLinkEditorList(LINK_EDITOR_LIST& list);
    void openLinkEditor(EDITOR_TYPE type, GUID id1, GUID id2, DWORD number);
    void operationType(GUID key, int& value);
    void enableAdjustSize(int& on);
    void insertCommand(QWidgetList& widgets) override;
    void checkMoveCommand();
    void exitApp();
    void changeSoloStatus(bool solo, KXSOLO_TYPE type);
    void getSceneRecallList(SCENE_RECALL_LIST& list);
    void setCurrentScene(const SCENE_RECALL_INFO& scene);
    void getSceneStoreList(SCENE_STORE_LIST& list);
    void setSceneStore(const SCENE_STORE_INFO& scene);
    void checkSceneStore(const SCENE_STORE_INFO& scene, bool& allowed);
    void checkSceneRecall(const SCENE_RECALL_INFO& scene, bool& allowed);
    void getCptList(int type, QStringList& list);
    void getParameterList(QString id, QStringList& list);
    void assignParameter(QString cptAddress, QString prmKey);
    void getID(QString address, QString& out);
    void openLinkEditor(QString kind, QString path);
    void openPanel(QString path, int a, int b, int c);
    void updateUndoRedo(bool undo, bool redo, const QString& undoText, const QString& redoText);
    void getImageDir(QString& folder);
    void loadLibrary(QPoint at);
    void storeLibrary(QPoint at);
    // Shows the text in the panel's library name control and answers that
    // control's address without its component key (empty: none); out is the
    // text.
    QString setLibName(QString text, QString& out) override;
    void online(bool on);
    // Writes a changed custom control panel's form; false when it could not.
    bool saveLayoutData();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // A widget of a class by name, a child of parent without a name: the
    // toolkit's classes and those of the widget plug-ins; null when none
    // offers it.
    [[nodiscard]] virtual QWidget* createFormWidget(const QString& className, QWidget* parent);

signals:
    void showSizeHandle(bool on);
    void closed(CWidgetMng* window);
    void setOperationType(GUID key, int value);
    void setImageDir(const QString& folder);
    void setDefaultFont(const QString& font);
    void setWidgetSettingDir(const QString& folder);
    void setSoloStatus(bool solo, KXSOLO_TYPE type);
    void setUnitType(int type);
    void changeCurrentScene(const SCENE_RECALL_INFO& scene);
    void widgetCategory(const QWidget* widget, int category, bool* result);
    void setSrcWidget(const QWidget* widget);
    void updateSceneStore();
    void updateSceneRecall();
    void updateGraph();
    void setAmpName(const QString& name);
    void setSceneName(const QString& name);
    void setGroupName(const QStringList& names);
    void setOnline(int state);
    void setOnlineList(QStringList states);
    void setCurrentRoleID(DWORD role);
    void updateParam(int status);
    void setMeterEnabled(bool on);
    void setDrawSelectFrame(bool on);
    void setPeakHold(bool on);

private:
    // A named address read against the address map: its numbers 1 to 6, how
    // many non-empty "_" parts it has, and its component path with the
    // path's parts.
    struct ResolvedAddress {
        int number[7] = {};
        int numberCount = 0;
        QString path;
        QStringList parts;
    };
    // False for fewer than five numbers, a missing index that is not a meter
    // address, a key without a map entry or a component path of fewer than
    // four parts.
    bool resolveAddress(const QString& address, ResolvedAddress* resolved) const;
    void resetState();
    void startCommandHistory();
    void dropToolPalette();
    // The initial size and properties of a tool's control, and for a picture
    // the user's choice of file; false when the control is not to be placed.
    bool applyToolDefaults(int tool, QWidget* widget);
    // The key of the window's stored geometry: by kind, from the form file,
    // the labels and the path.
    void computeWindowKey();
    // The number, label, key and area of the device record.
    void readDevice(const QString& device);
    // The close of the window; a panel whose changed form cannot be written
    // stays open when `keepOnFailure` (the user's close) and says so.
    bool closeSequence(bool keepOnFailure);
    void showSaveFailure();
    // The window's own show, hide, move, resize and close; true when the
    // event is taken.
    bool windowEvent(QEvent* event);
    bool formResized(QResizeEvent* event);
    bool editDispatch(QObject* watched, QWidget* widget, QEvent* event);
    bool formDragEnter(QDragEnterEvent* event);
    [[nodiscard]] bool isUnderEditBox(const QContextMenuEvent* event) const;
    void postContentsPos(int x, int y);
    [[nodiscard]] bool isItemOnline(const QStringList& states) const;
    // Reads the parameter of the address (all parts) into *record; false when
    // the address does not resolve or the document has no such parameter.
    bool readParameter(const QString& address, tagKXPRM* record, QString* path) const;
    // The address of the copy of the element that applies in the amplifier's
    // current mode (ElementCopies); `path` begins with the memory path.
    [[nodiscard]] KXPRM_ID appliedCopy(const QString& path, const KXPRM_ID& id) const;
    void showReported(const QString& key, const KXPRM_ID& id, const tagKXPRM& record);
    void lookAgain(const QString& key, const QString& path, const KXPRM_ID& id);
    void readAgain();
    [[nodiscard]] bool isDead(const QWidget* widget) const;

    CKXEditorMngCore* m_core;
    QPointer<QWidget> m_formWidget;
    int m_editorType;
    QString m_path;
    QString m_name;
    QString m_formFile;
    QString m_formFailure;
    QString m_deviceKey;
    QString m_areaKey;
    QString m_groupId;
    QString m_windowKey;
    QStringList m_groupNames;
    QMap<QString, QStringList> m_uiTypeMembers;
    QList<QPointer<QWidget>> m_linkedWidgets;
    int m_channel = 0;
    QString m_subPath;
    bool m_componentForm = false;
    QString m_deviceLabel;
    QString m_ampLabel;
    QString m_componentLabel;
    QString m_channelLabel;
    QString m_currentScene;
    int m_deviceNumber = 0;
    int m_ampNumber = 0;
    int m_loading = 1;
    bool m_closing = false;
    bool m_destroying = false;
    QMap<QString, QString> m_addressMap;
    QList<QPointer<QWidget>> m_parameterTypeWidgets;
    QPointer<QScrollArea> m_window;
    QPointer<QWidget> m_fullScreenFrame;
    QPoint m_normalPos;
    tagKXSOLO m_soloInfo{};
    std::unique_ptr<FormSelection> m_formSelection;
    std::unique_ptr<FormEditInput> m_editInput;
    std::unique_ptr<WindowParameterLinks> m_parameterLinks;
    std::unique_ptr<WindowMeters> m_meters;
    std::unique_ptr<FormTabOrder> m_tabOrder;
    std::unique_ptr<FormBackground> m_background;
    std::unique_ptr<ParameterWrites> m_writes;
    std::unique_ptr<ElementCopies> m_copies;
    // The addresses a report asked to be read again, read once it is over.
    QSet<QString> m_lookAgain;
    bool m_lookAgainPosted = false;
    QMap<QString, QList<QPointer<QWidget>>> m_addressRegistry;
    std::unique_ptr<CSnapMng> m_snapMng;
    std::unique_ptr<CommandHistory> m_commandHistory;
    QPointer<CToolPalette> m_toolPalette;
    bool m_undoRecording = true;
    int m_modified = 0;
    ModalRunner m_modalRunner;
    MenuRunner m_menuRunner;
};
