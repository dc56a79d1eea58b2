#pragma once
// The device tree: the one page of the tree window's tab widget. It lists the
// project's areas with their devices, the amplifiers behind each control
// device, the cards in each amplifier's slots and a top-level "Unmatched
// Device" folder for the devices of no area.
//
// The tree is built from the document once (buildTree) and afterwards changes
// only through the notification events the tab widget hands to notify (and
// deviceChanged); every change the user makes goes to the document first.
//
// Every row is a CTreeListViewItem whose hidden column 6 holds its path, a
// kind and a key: 0/<area GUID>, 1/<device GUID>, 2/<amp GUID>, 3/<card key>,
// 4/<null GUID> the folder; column 5 holds a device's ID in decimal. An item
// that a notification removes is deleted, and every member that pointed into
// it (areaItem, unmatchedItem, the anchor, boldPath) is cleared with it.
//
// The view builds and looks up its rows and follows the notifications; the
// rest is done by collaborators that each own their part:
//   TreeDeviceMenuChoice    which context menu the selection gets
//   TreeDeviceCommands      the commands that add, delete and move devices
//   TreeDeviceMoves         the rules by which devices move between the
//                           folder and the area (drag and drop and menu)
//   TreeDeviceStateDisplay  online state images, Identify lamp, alert marks,
//                           device-lost message and ID display
//
// Why the class declares more than 100 functions: it keeps its base's
// operations, the slots and signals of the tree window, the notification
// handlers, the row builders and the context menu's commands by the names
// the tree window, the device dialogs and the tests call; those that moved
// stay as one-line forwards where other code calls them.
//
// GUI thread only; no operation shows a message except where it says so.

#include "TreeDeviceCommands.h"
#include "TreeDeviceMenuChoice.h"
#include "TreeDeviceMoves.h"
#include "TreeDeviceStateDisplay.h"
#include "TreeListView.h"

#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <memory>

class CRestartWatch;
class CTreeContext;
class CTreeDevice;
class FittedColumns;
class QContextMenuEvent;
class IndexedTreeRow;
class TreeRowIndex;
class QDropEvent;
class QMimeData;
class PasteDlg;
struct TreeDragInfo;

class CTreeDeviceListView : public CTreeListView {
    Q_OBJECT
    Q_DISABLE_COPY(CTreeDeviceListView)
public:
    // Columns of every row; 5 and 6 are never shown.
    enum Column { LabelColumn, IdColumn, ModelColumn, IdentifyColumn, AlertColumn, DecimalIdColumn, PathColumn };
    // Path kinds.
    enum Kind { AreaKind, DeviceKind, AmpKind, CardKind, UnmatchedKind };

    // model, icons and dragInfo stay the tab widget's.
    CTreeDeviceListView(CTreeModel* model, CTreeIconManager* icons, TreeDragInfo* dragInfo, QWidget* parent = nullptr,
                        const char* name = nullptr);
    ~CTreeDeviceListView() override;

    // Rebuilds every row from the document; an unreadable area list leaves
    // the tree empty.
    void buildTree();

    // ---- item builders ----------------------------------------------------------------------

    QTreeWidgetItem* addAreaItem(const tagKXAREA& area);
    void addAreaDevices(QTreeWidgetItem* parent, const QString& areaKey);
    // Null when the model does not hold the device.
    QTreeWidgetItem* addDeviceItem(QTreeWidgetItem* parent, const tagKXDEV& device, bool open);
    bool addAmpItems(QTreeWidgetItem* deviceItem, const CTreeDevice* entry);
    QTreeWidgetItem* addAmpItem(QTreeWidgetItem* deviceItem, const tagKXAMP& amp);
    bool addCardItems(QTreeWidgetItem* deviceItem, const CTreeDevice* entry);
    // Null for a slot without a card text.
    QTreeWidgetItem* addCardItem(QTreeWidgetItem* deviceItem, const QString& devicePath, const QString& cardKey);
    QTreeWidgetItem* newTopItem(const QPixmap& image, const QString& label, const QString& id, const QString& modelName,
                                const QString& path);
    QTreeWidgetItem* newChildItem(QTreeWidgetItem* parent, const QPixmap& image, const QString& label,
                                  const QString& id, const QString& modelName, const QString& path, bool open);
    // A row filled before it joins its parent (joinRow), so that the list
    // hears of one inserted row, not of the row and then each of its cells.
    IndexedTreeRow* makeRow(const QPixmap& image, const QString& label, const QString& id, const QString& modelName,
                            const QString& path);
    // Puts a row of makeRow last under parent (the view's root for null),
    // then in its sorted place.
    void joinRow(QTreeWidgetItem* parent, IndexedTreeRow* row, bool open);

    // ---- the base's operations --------------------------------------------------------------

    bool notify(int event, NotifyData* data) override;
    void execMenuCommand(int command, QStringList paths) override;
    bool getRenameInfo(QString path, QString& caption, QString& fieldName, QString& label) override;
    bool getChangeIdInfo(QString path, QString& docPath, QString& caption, GUID& type) override;
    bool setLabel(QString path, QString label) override;
    bool updateItemIcons(QTreeWidgetItem* item, int state) override { return display.updateItemIcons(item, state); }
    void keyCommand(int key) override;
    QTreeWidgetItem* findItemByPath(QString path) override;

    // The menu for the selection's paths: false when the selection gets none.
    bool prepareMenu(QStringList paths, CTreeContext* menu) { return menuChoice.prepareMenu(paths, menu); }
    // The selection's row of path: the anchor when it has that path.
    QTreeWidgetItem* selectionRow(const QString& path);

    // The column widths: fitted to the rows, or as the user dragged them.
    [[nodiscard]] FittedColumns* fittedColumns() const { return columns; }

    // ---- drag and drop ----------------------------------------------------------------------

    // Drag and drop; the rules are the moves'.
    QMimeData* dragObject() { return moves.dragObject(); }
    void dropOnto(QTreeWidgetItem* target, QDropEvent* event) { moves.dropOnto(target, event); }
    // The change of a device record (event 1008), which moves its row between
    // the area and the folder, or rewrites its texts.
    bool deviceChanged(NotifyData* data, QString& oldArea, QString& newArea);
    bool updateDeviceTexts(const tagKXDEV& record);
    bool relocateDeviceItem(QTreeWidgetItem* item, QTreeWidgetItem* oldParent, QTreeWidgetItem* newParent,
                            const tagKXDEV& record);

    // Whether the amp row's device and amp entries exist.
    bool checkAmpItem(const QString& path);
    // Every area's rows, not only those of areaItem (the area built or
    // added last): the tree shows all areas of the project.
    void openAreaChildren();
    void closeAreaChildren();
    void openUnmatchedChildren();
    void closeUnmatchedChildren();

    // ---- notification handlers --------------------------------------------------------------

    void onAreaRemoved(const tagKXAREA& area);
    void onAreaChanged(const tagKXAREA& area);
    void onDeviceInserted(const tagKXDEV& device);
    void onDeviceRemoved(const tagKXDEV& device);
    void onAmpInserted(const QString& path, const tagKXAMP& amp);
    bool onAmpRemoved(const tagKXAMP& amp);
    bool onAmpChanged(const tagKXAMP& amp);
    void onCardInserted(const QString& path);
    void onCardRemoved(const QString& path);
    void onResult(const QString& path, const KXRESULT& result);
    void onOpenWindow(const QString& path, const GUID& kind);
    // Selects only the row of the document path and brings it into view.
    void revealItem(const QString& path);

    // ---- selection and item actions ---------------------------------------------------------

    // The tab widget's toolbar commands.
    void openAllTree();
    void closeAllTree();
    void openDeviceDetail();
    void openSignalPath();
    void openDeviceProperty();
    // Shows "Internal error." when inserting fails.
    void newDevice();

    void deselectGrandchildren(QTreeWidgetItem* parent);
    void identifyClicked(const QString& deviceGuid, bool pressed, QTreeWidgetItem* item)
    {
        display.identifyClicked(deviceGuid, pressed, item);
    }
    void openItem(QTreeWidgetItem* item);
    void openDetail(const QStringList& paths);
    void showSignalPath(const QStringList& paths);
    void openProperties(const QStringList& paths);
    bool clearAlert(const QString& path) { return display.clearAlert(path); }
    // <device>/<null GUID> for a device row, <device>/<amp> for an amp row.
    bool documentPathOf(const QString& path, QString& documentPath);
    [[nodiscard]] bool allOutsideUnmatched(const QStringList& paths);
    [[nodiscard]] bool isOutsideUnmatched(const QTreeWidgetItem* item) const;

    // The device dialogs of the context menu, each run modally next to the
    // clicked row (item, may be null). matchDevice refreshes the row of the
    // matched device and answers its GUID text (null when none); copyItem copies everything without showing the dialog
    // when all is set; pasteItems pastes the copy buffer into the target
    // paths ("<device>/<amp or null GUID>"), shown as a preview or at once as
    // the buffer asks. A paste whose online targets have not all answered
    // when it returns keeps its dialog until they have or time out.
    QString matchDevice(const QString& deviceGuid, QTreeWidgetItem* item);
    bool copyItem(const QString& path, bool all, QTreeWidgetItem* item);
    void pasteItems(const QStringList& paths, QTreeWidgetItem* item);
    // The open paste dialog, null when none.
    [[nodiscard]] PasteDlg* openPasteDialog() const;
    // Series -> model names of the master and slave descriptions.
    [[nodiscard]] const QMap<QString, QStringList>& compatibilityTable() const { return seriesModels; }

    // ---- the context menu's commands --------------------------------------------------------

    // The commands that add, delete and move devices are the commands'.
    bool insertNewDevices(const QStringList& paths) { return commands.insertNewDevices(paths); }
    void selectCards(const QStringList& paths) { commands.selectCards(paths); }
    void deleteSelected(const QStringList& paths) { commands.deleteSelected(paths); }
    bool deleteDevice(const QString& deviceKey, bool current) { return commands.deleteDevice(deviceKey, current); }
    void removeSelected(const QStringList& paths) { commands.removeSelected(paths); }
    void moveToArea() { commands.moveToArea(); }
    void resetFaultOutSelected(const QStringList& paths) { commands.resetFaultOutSelected(paths); }
    void renameSelected(const QStringList& paths);
    void identifySelected(const QStringList& paths);
    void copyAll(const QStringList& paths);
    void copySelect(const QStringList& paths);
    void pasteSelected(const QStringList& paths);
    // Matching that keeps the device's Identify lamp and alert marks.
    void matchSelected(const QStringList& paths);
    void applyMatch(const QString& deviceGuid, quint8 flag1, quint8 flag2, const QStringList& marked)
    {
        display.applyMatch(deviceGuid, flag1, flag2, marked);
    }
    void openCardEditor(const QStringList& paths);
    void showAlertLog(const QStringList& paths);
    // Channel labels are written only when the dialog gives count of them.
    void writeChannelLabels(const QString& documentPath, const QStringList& labels, quint16 count);

    // ---- lookups, for the view's collaborators too -------------------------------------------

    // The row of kind and key; null when there is none.
    [[nodiscard]] QTreeWidgetItem* itemOf(int kind, const QString& key);
    // The device row of a document path (its first part).
    [[nodiscard]] QTreeWidgetItem* deviceItemOf(const QString& path);
    // The device row for <device>/<null GUID>, else the amp row of the last part.
    [[nodiscard]] QTreeWidgetItem* deviceOrAmpItemOf(const QString& path);
    // The icon manager's fixed image of the key; null without a manager.
    [[nodiscard]] QPixmap fixedImage(int key) const;

    // What the tests and the tab widget look at.
    [[nodiscard]] QTreeWidgetItem* areaRow() const { return areaItem; }
    [[nodiscard]] QTreeWidgetItem* unmatchedRow() const { return unmatchedItem; }
    [[nodiscard]] QString boldRowPath() const { return boldPath; }
    [[nodiscard]] bool isIdentifyPending() const { return display.isIdentifyPending(); }
    // The online state, identify and alert display of the rows.
    [[nodiscard]] TreeDeviceStateDisplay& stateDisplay() { return display; }

signals:
    // The menu's Utility, Scene Manager and Alert Setup with the document path
    // of the chosen device or amplifier (empty for an alert setup of none);
    // the tab widget passes them up as its signalCallUtility(QString),
    // signalCallSceneDlg(QString) and signalCallAlert(QString).
    void utilityRequested(const QString& documentPath);
    void sceneManagerRequested(const QString& documentPath);
    void alertSetupRequested(const QString& documentPath);
    // The toolbar commands the selection allows: new device, device detail,
    // signal path and device properties.
    void selectionStateChanged(bool newDevice, bool deviceDetail, bool signalPath, bool deviceProperty);

public slots:
    void slotCurrentChanged(QTreeWidgetItem* item) override;
    void slotMouseButtonPressed(int button, QTreeWidgetItem* item, const QPoint& pos, int column) override;
    void slotMouseButtonClicked(int button, QTreeWidgetItem* item, const QPoint& pos, int column);
    void slotDoubleClicked(QTreeWidgetItem* item) override;
    void slotExpanded(QTreeWidgetItem* item);
    void slotCollapsed(QTreeWidgetItem* item);
    void broadcastToTree(const QString& path);
    void closeDeviceLostAlert();
    void chkSelectedItem(QTreeWidgetItem* item);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    virtual void contentsContextMenuEvent(QContextMenuEvent* event);
    void startDrag(Qt::DropActions actions) override;
    void dropEvent(QDropEvent* event) override;
    virtual void contentsDropEvent(QDropEvent* event);

private:
    bool copyPathOf(const QString& path, QString& copyPath, QTreeWidgetItem*& item);
    void renameWithChannels(const QStringList& paths);
    // Menu codes whose actions take no paths.
    void newDevicesCommand(const QStringList& paths);
    void changeIdCommand(const QStringList& paths);
    void deviceInformationCommand(const QStringList& paths);
    void updateCommand(const QStringList& paths);
    void moveCommand(const QStringList& paths);

    // Deletes the row with its subtree after clearing every member that
    // points into it.
    void removeItem(QTreeWidgetItem* item);
    void openChildren(QTreeWidgetItem* top, bool open);
    // The top-level rows of the areas, in tree order.
    [[nodiscard]] QList<QTreeWidgetItem*> areaRows() const;
    void setWeightOf(const QString& path, int weight);
    void reselectAfterRemoval(QTreeWidgetItem* fallback);

    QTreeWidgetItem* unmatchedItem = nullptr;
    QTreeWidgetItem* areaItem = nullptr;
    QString boldPath;
    int clickedColumn = 0;
    void buildCompatibilityTable();
    void placeNextTo(QTreeWidgetItem* item, QWidget* dialog);

    // The paste dialog while it is open or its results are awaited.
    QPointer<PasteDlg> pasteDialog;
    bool moving = false;
    QMap<QString, QStringList> seriesModels;
    // The button of the last press: a click arrives after the release.
    int pressedButton = 0;
    // The sort column and order before a header click on an unsortable column.
    int sortColumn = IdColumn;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    TreeDeviceMenuChoice menuChoice{*this};
    TreeDeviceMoves moves;
    TreeDeviceCommands commands{*this, moves};
    TreeDeviceStateDisplay display{*this};
    // Owned by the view.
    FittedColumns* columns = nullptr;
    // Every row is made as an IndexedTreeRow of this index (newTopItem,
    // newChildItem), so findItemByPath walks the tree only for cards.
    std::shared_ptr<TreeRowIndex> rowIndex;
};
