#pragma once
// The editor's window of parameter links and component links, "Parameter
// Link / Component Link". The link manager makes it once (modeless, without a
// parent) and hands it every change of the links. Four trees show the links
// of the current area, one per kind; four toggle buttons pick the kind. The
// kinds share one number as button id, page id and rebuild bit: 1 global
// parameter links, 2 local parameter links, 4 global component links, 8
// local component links.
//
// Every tree is rebuilt wholesale from the document through the manager and
// keeps a map from row key to row. While the window is hidden a link change
// only marks the trees stale; the next show rebuilds all four. GUI thread.

#include "FormDialog.h"
#include "LinkTreeOps.h"
#include "PrmLinkDlgOps.h"
#include "ui_PrmLinkDlg.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CPrmLinkMng;
class KXEListViewItem;
class KXEPrmLinkSelDlg;
class QAction;
class QKeyEvent;
class QMenu;
class QPoint;
class QTreeWidget;

class KXEPrmLinkDlg : public FormDialog<Ui::KXEPrmLinkDlg>, public KXEPrmLinkDlgOps {
    Q_OBJECT
    Q_DISABLE_COPY(KXEPrmLinkDlg)

public:
    using ItemMap = QMap<QString, KXEListViewItem*>;

    KXEPrmLinkDlg(CPrmLinkMng* manager, QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                  Qt::WindowFlags flags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    ~KXEPrmLinkDlg() override;

    // Makes this window the one every link manager of the process builds.
    static void install();

    // Rebuilds the trees whose bits are set, then reports the selection.
    void refreshLinkTree(int pages) override;
    void buildGPLinkTree();
    void buildLPLinkTree();
    void buildGCLinkTree();
    void buildLCLinkTree();

    // Raises the page of the row's tree and makes the row current; nothing
    // while the window is hidden.
    void showItem(KXEListViewItem* item);
    // The list view and the map of a page id (1, 2, 4, 8); none for others.
    [[nodiscard]] QTreeWidget* listView(int page) const;
    [[nodiscard]] ItemMap* itemMap(int page);
    [[nodiscard]] int pressedPage() const;
    [[nodiscard]] bool needsRefresh() const { return m_bNeedRefresh; }
    [[nodiscard]] bool isEditable() const { return m_bEditable; }
    [[nodiscard]] LinkTreeOps& treeOps() { return m_treeOps; }

    // ---- what the manager asks of its window ----
    QWidget* window() override { return this; }
    void setEditable(bool editable) override { m_bEditable = editable; }
    void hidePopups() override;
    void reselectCurrentPage() override;
    void currentChanged(const QString& areaId) override;
    // ---- link events: each changes, adds or removes only its rows; while
    // the window is hidden they only mark the trees stale ----
    void updateGPLink(const QString& path, const tagKXLINK& link) override;
    void updateLPLink(const QString& path, const tagKXLINK& link) override;
    void updateGCLink(const QString& path, const tagKXLINK& link) override;
    void updateLCLink(const QString& path, const tagKXLINK& link) override;
    void updateDeviceName(const QString& path, const tagKXDEV& device) override;
    void updateAmpName(const QString& path, const tagKXAMP& amp) override;
    void reloadLocalLinks(const QString& path) override;
    void addGPLink(const QString& path, const tagKXLINK& link) override;
    void addGPLinkItem(const QString& path, const tagKXLINK_ITEM& item) override;
    void addLPLink(const QString& path, const tagKXLINK& link) override;
    void addLPLinkItem(const QString& path, const tagKXLINK_ITEM& item) override;
    void addGCLink(const QString& path, const tagKXLINK& link) override;
    void addGCComponent(const QString& path, const tagKXLINK_ITEM& item) override;
    void addLCComponent(const QString& path, const tagKXLINK& link) override;
    void removeGPLink(const QString& path) override;
    void removeGPLinkItem(const QString& path) override;
    void removeLPLink(const QString& path) override;
    void removeLPLinkItem(const QString& path) override;
    void removeGCLink(const QString& path) override;
    void removeGCComponent(const QString& path) override;
    void removeLCLinkItem(const QString& path, const tagKXLINK& link) override;
    void removeDevice(const QString& path) override;
    void removeAmp(const QString& path) override;

    // ---- the commands: each only asks the manager to write; the trees
    // change when the write comes back as a link event ----
    void toggleLinkOn(KXEListViewItem* item);
    void setLinkMode(KXEListViewItem* item, int modeWord);
    void deleteLinkItem(KXEListViewItem* item);
    void showLinkTreeMenu(KXEListViewItem* row, const QPoint& point);
    // Asks which member the others of a local link follow; request is the
    // menu id that asked (-1 for a click).
    void selectAbsoluteSource(KXEListViewItem* row, int request);
    // The context menu and the source dialog once made, for who drives them
    // without a mouse; none before the first use.
    [[nodiscard]] QMenu* linkTreeMenu() const { return m_pLinkTreeMenu; }
    [[nodiscard]] KXEPrmLinkSelDlg* sourceDialog() const { return m_pPrmLinkSelDlg; }
    // The menu's entry of an id, looked up from the top menu down.
    [[nodiscard]] QAction* menuAction(int id) const;

signals:
    // Every key pressed in a tree, for the editor's accelerators.
    void accelKeyEvent(QKeyEvent* event);

public slots:
    void itemClicked(int button, QTreeWidgetItem* row, const QPoint& point, int column);
    void itemContextMenuRequested(QTreeWidgetItem* row, const QPoint& point, int column);
    // Tells the manager which link the row stands for (kind 4 and an empty
    // path for any other row or none).
    void itemSelected(QTreeWidgetItem* row);
    void buttonClicked(int id);
    void linkTreeMenuSelected(int id);
    void absSrcSelected();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static constexpr int kGP = 1;
    static constexpr int kLP = 2;
    static constexpr int kGC = 4;
    static constexpr int kLC = 8;
    static constexpr int kAll = kGP | kLP | kGC | kLC;

    // The manager's reads, for the tree operations.
    class ManagerReads : public LinkTreeReads {
    public:
        explicit ManagerReads(CPrmLinkMng* manager) : m_manager(manager) {}
        QString elementName(const QString& dev, const QString& amp, int memory, int component, int e1, int e2,
                            int e3) override;
        QString prmName(const QString& dev, const QString& amp, int memory, const KXPRM_ID& prmAddress) override;
        PrmRangeTexts prmRangeTexts(const QString& dev, const QString& amp, int memory,
                                    const KXPRM_ID& prmAddress) override;
        int prmLinkState(const QString& dev, const QString& amp, int memory, const KXPRM_ID& prmAddress) override;

    private:
        CPrmLinkMng* m_manager;
    };

    // A change of the links of the pages: the trees are rebuilt now while
    // shown, at the next show while hidden.
    void linksChanged(int pages);
    // The parts of an event's path, or none (and the trees marked stale)
    // while the window is hidden.
    [[nodiscard]] bool takeEvent(const QString& path, QStringList& ids);
    [[nodiscard]] bool isCurrentArea(const QString& area) const;
    void addLCComponentNode(const QStringList& ids, const tagKXLINK& link);
    void removeLCComponent(const QString& key);
    // The row of the key with its subtree, then no selection is reported.
    void removeKeyedRow(ItemMap& map, const QString& key);
    // A device row under parent (a top row of list when parent is none),
    // named by the device's record.
    KXEListViewItem* newDeviceRow(QTreeWidget* list, KXEListViewItem* parent, const QString& dev, bool cptMode);
    KXEListViewItem* newAmpRow(KXEListViewItem* parent, const QString& dev, const QString& amp);
    // The row a device's entries hang under: its device row, and its amp
    // row below that unless amp is the null GUID, each found under its key
    // ({dev} or {dev, amp}, then keyTail) or made by the maker.
    KXEListViewItem* unitRow(ItemMap& map, const QString& dev, const QString& amp, const QStringList& keyTail,
                             const std::function<KXEListViewItem*()>& makeDevice,
                             const std::function<KXEListViewItem*(KXEListViewItem*)>& makeAmp);
    // One tree's rebuild: the recorder keeps its view state around clearing
    // it (startBuild) and filling it again, then the tree sorts once.
    void rebuild(QTreeWidget* list, ItemMap& map, const std::function<void()>& fill);
    // The first step of every build: the list view emptied, its map cleared,
    // and the area's devices read into the name and model maps; false when
    // the device list cannot be read.
    bool startBuild(QTreeWidget* list, ItemMap& map);
    // Every link record of every memory of the area's devices, device by
    // device in the order of their GUID texts; a failed read leaves out what
    // hangs below it.
    using LocalLinkVisit = std::function<void(const QString& dev, const tagKXAMP& amp, const QString& ampId, int memory,
                                              const tagKXLINK& link)>;
    void forEachLocalLink(const LocalLinkVisit& visit);
    // A member row of a parameter link under its component row, keyed under
    // the link's key; hideLink is set when the member hides its link.
    KXEListViewItem* addMemberRow(ItemMap& map, KXEListViewItem* cptRow, const QString& linkKey, const QString& dev,
                                  const QString& amp, int memory, const KXPRM_ID& id, bool& hideLink);
    // A member row that an event brings, in place of the row the parameter
    // had in the link; null when the member hides its link, which goes then
    // with the selection.
    KXEListViewItem* replaceMemberRow(ItemMap& map, KXEListViewItem* linkRow, KXEListViewItem* cptRow,
                                      const QString& linkKey, const QString& dev, const QString& amp, int memory,
                                      const KXPRM_ID& id);
    // Each link of the current area that read gives, in its order.
    void forEachAreaLink(bool (CPrmLinkMng::*read)(const QString&, KXLinkData&),
                         const std::function<void(const tagKXLINK&)>& visit);
    void dropMenuItemWithin(QTreeWidgetItem* root);
    void makeLinkTreeMenu();
    // The paths of the manager's writes for a row (numbers decimal).
    [[nodiscard]] QString linkPath(const KXEListViewItem* item) const;
    [[nodiscard]] QString basePath(const KXEListViewItem* item) const;
    [[nodiscard]] QString memberPath(const KXEListViewItem* item) const;
    [[nodiscard]] QString componentPath(const KXEListViewItem* item) const;
    // The names and range columns fitted to the rows shown.
    static void fitColumns(QTreeWidget* list);
    // The id of a page's stack page and back.
    [[nodiscard]] QWidget* stackPage(int page) const;
    [[nodiscard]] int pageOf(const KXEListViewItem* item) const;

    CPrmLinkMng* m_pPrmLinkMng;
    QString m_strAreaId;
    bool m_bNeedRefresh = true;
    bool m_bEditable = true;
    ItemMap m_itemMapGP;
    ItemMap m_itemMapLP;
    ItemMap m_itemMapGC;
    ItemMap m_itemMapLC;
    // The context menu and the source dialog, made on first use.
    QMenu* m_pLinkTreeMenu = nullptr;
    KXEPrmLinkSelDlg* m_pPrmLinkSelDlg = nullptr;
    // The row the menu or the source dialog acts on; dropped with its row.
    KXEListViewItem* m_pMenuItem = nullptr;

    // Names and models of the area's devices by device GUID text, as the
    // current build read them.
    QMap<QString, QString> m_deviceNames;
    QMap<QString, QString> m_deviceModels;
    ManagerReads m_reads;
    LinkTreeOps m_treeOps;
};
