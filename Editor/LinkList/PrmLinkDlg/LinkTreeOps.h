#pragma once
// The operations on the link window's trees that the full builds, the
// editing commands and the link events share: one parameter row of a
// component link, the rows' enabled state by the link state of their
// parameters, removing a subtree with its keys and pruning what it leaves
// empty, and changing or removing the device and amplifier rows.
//
// Every tree keeps a map from row key to row; these operations keep it in
// step with the rows they make and delete. Walks over a tree look the next
// row up again after each removal, so removals inside the walk are safe.
// GUI thread.

#include "KXRecords.h"
#include "PrmLinkMng.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class KXEListViewItem;
class QTreeWidget;
class QTreeWidgetItem;

// The reads of the document that the operations make, by the link
// manager's services of the same names.
class LinkTreeReads {
public:
    virtual ~LinkTreeReads() = default;
    [[nodiscard]] virtual QString elementName(const QString& dev, const QString& amp, int memory, int component, int e1,
                                              int e2, int e3) = 0;
    [[nodiscard]] virtual QString prmName(const QString& dev, const QString& amp, int memory,
                                          const KXPRM_ID& prmAddress) = 0;
    [[nodiscard]] virtual PrmRangeTexts prmRangeTexts(const QString& dev, const QString& amp, int memory,
                                                      const KXPRM_ID& prmAddress) = 0;
    // 0 not linked, 1 or 2 linked; 0 when it cannot be read.
    [[nodiscard]] virtual int prmLinkState(const QString& dev, const QString& amp, int memory,
                                           const KXPRM_ID& prmAddress) = 0;
};

class LinkTreeOps {
public:
    using ItemMap = QMap<QString, KXEListViewItem*>;
    // Told of every row about to be deleted (its children go with it).
    using DeleteHook = std::function<void(QTreeWidgetItem*)>;

    LinkTreeOps(LinkTreeReads& reads, DeleteHook aboutToDelete);

    // A member row of a component link under its "Parameter" row: none when
    // there is no group row, the key exists, or the element or parameter
    // name begins with "_". row is the sub-link's number, link the group's.
    KXEListViewItem* insertParameterRow(KXEListViewItem* group, ItemMap& map, const QString& dev, const QString& amp,
                                        int memory, const KXPRM_ID& prmAddress, int row, int link);
    // Enables a component link's member rows whose parameter is unlinked in
    // every component of the link, and disables the others: for a
    // "Parameter" row all its rows, for a member row that row, for a
    // component row every group of its link.
    void refreshMemberStates(KXEListViewItem* item);
    // The six numbers of an address text; all zero unless it has six parts.
    [[nodiscard]] static KXPRM_ID parsePrmId(const QString& address);
    // "%1/%2/%3/%4/%5/%6" of an address, decimal.
    [[nodiscard]] static QString prmAddressText(const KXPRM_ID& prmAddress);
    [[nodiscard]] static bool allMembersEnabled(const KXEListViewItem* item);
    // Deletes the row with its subtree and their keys, then prunes the
    // parents it leaves empty up to (not including) a link row.
    void removeItemTree(ItemMap& map, KXEListViewItem* item);
    void pruneEmptyParents(ItemMap& map, KXEListViewItem* item);
    static void collectItemKeys(QStringList& keys, const QTreeWidgetItem* item, const ItemMap& map);
    // The first key, in key order, of the row; empty when it has none.
    [[nodiscard]] static QString itemKey(const QTreeWidgetItem* item, const ItemMap& map);
    // mode 1: the device rows of device `path`; mode 2: the amplifier rows of
    // "device/amplifier" `path`.
    static void setNodeTexts(QTreeWidget* list, const QString& path, int mode, const QString& text);
    void removeDeviceNodes(ItemMap& map, QTreeWidget* list, const QString& device);
    void removeAmpNodes(ItemMap& map, QTreeWidget* list, const QString& path);

private:
    // The greatest link state of the row's parameter over the components.
    [[nodiscard]] int memberState(const KXEListViewItem* row, const QList<KXEListViewItem*>& components);
    void refreshGroup(KXEListViewItem* group);
    void deleteRow(KXEListViewItem* row);

    LinkTreeReads& m_reads;
    DeleteHook m_aboutToDelete;
};
