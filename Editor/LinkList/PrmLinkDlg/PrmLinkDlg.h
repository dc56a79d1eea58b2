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

#include <functional>
#include <memory>

class CPrmLinkMng;
class KXEListViewItem;
class KXEPrmLinkSelDlg;
class QMenu;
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
    void updateGPLink(const QString&, const tagKXLINK&) override { linksChanged(kGP); }
    void updateLPLink(const QString&, const tagKXLINK&) override { linksChanged(kLP); }
    void updateGCLink(const QString&, const tagKXLINK&) override { linksChanged(kGC); }
    void updateLCLink(const QString&, const tagKXLINK&) override { linksChanged(kLC); }
    void updateDeviceName(const QString&, const tagKXDEV&) override { linksChanged(kAll); }
    void updateAmpName(const QString&, const tagKXAMP&) override { linksChanged(kAll); }
    void reloadLocalLinks(const QString&) override;
    void addGPLink(const QString&, const tagKXLINK&) override { linksChanged(kGP); }
    void addGPLinkItem(const QString&, const tagKXLINK_ITEM&) override { linksChanged(kGP); }
    void addLPLink(const QString&, const tagKXLINK&) override { linksChanged(kLP); }
    void addLPLinkItem(const QString&, const tagKXLINK_ITEM&) override { linksChanged(kLP); }
    void addGCLink(const QString&, const tagKXLINK&) override { linksChanged(kGC); }
    void addGCComponent(const QString&, const tagKXLINK_ITEM&) override { linksChanged(kGC); }
    void addLCComponent(const QString&, const tagKXLINK&) override { linksChanged(kLC); }
    void removeGPLink(const QString&) override { linksChanged(kGP); }
    void removeGPLinkItem(const QString&) override { linksChanged(kGP); }
    void removeLPLink(const QString&) override { linksChanged(kLP); }
    void removeLPLinkItem(const QString&) override { linksChanged(kLP); }
    void removeGCLink(const QString&) override { linksChanged(kGC); }
    void removeGCComponent(const QString&) override { linksChanged(kGC); }
    void removeLCLinkItem(const QString&, const tagKXLINK&) override { linksChanged(kLC); }
    void removeDevice(const QString&) override { linksChanged(kAll); }
    void removeAmp(const QString&) override { linksChanged(kAll); }

public slots:
    // Tells the manager which link the row stands for (kind 4 and an empty
    // path for any other row or none).
    void itemSelected(QTreeWidgetItem* row);
    void buttonClicked(int id);

protected:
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
    void dropMenuItemWithin(QTreeWidgetItem* root);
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
