#include "PrmLinkDlg.h"

#include "GuidPath.h"
#include "KXData.h"
#include "KXEListViewItem.h"
#include "KXEListViewStateRecorder.h"
#include "KXInfo.h"
#include "KXMemData.h"
#include "PrmLinkMng.h"
#include "PrmLinkSelDlg.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QMenu>
#include <QShowEvent>
#include <QStyledItemDelegate>

namespace {

constexpr int kStateColumns[] = {1, 2, 3};
const QString kNullGuid = QString::fromLatin1(kxNullGuidText);
const QString kParameterRow = QStringLiteral("Parameter");

// The state columns show their icon alone, in the middle of the cell.
class CentredIconDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->decorationAlignment = Qt::AlignCenter;
    }
};

QString joinKey(const QStringList& parts)
{
    return parts.join(QLatin1Char('/'));
}

QString number(long long n)
{
    return QString::number(n);
}

// A link or group without a name is named after its number.
QString linkName(const tagKXLINK& link, DWORD number)
{
    const QString name = wideToString(link.label);
    return name.isEmpty() ? QStringLiteral("Link%1").arg(number) : name;
}

// The user counts amplifiers from 0; the record counts them from 1.
QString ampText(const tagKXAMP& amp)
{
    return QStringLiteral("%1:%2").arg(int(amp.no) - 1).arg(wideToString(amp.label));
}

// A restriction that cannot be read yet (-1) limits nothing.
int restrictionBits(int bits)
{
    return bits < 0 ? 0 : bits;
}

template <class Map>
KXEListViewItem* found(const Map& map, const QString& key)
{
    return map.value(key, nullptr);
}

} // namespace

// ---- the manager's reads ---------------------------------------------------------------------------------

QString KXEPrmLinkDlg::ManagerReads::elementName(const QString& dev, const QString& amp, int memory, int component,
                                                 int e1, int e2, int e3)
{
    return m_manager ? m_manager->elementName(dev, amp, memory, component, e1, e2, e3) : QString();
}

QString KXEPrmLinkDlg::ManagerReads::prmName(const QString& dev, const QString& amp, int memory,
                                             const KXPRM_ID& prmAddress)
{
    return m_manager ? m_manager->prmName(dev, amp, memory, prmAddress) : QString();
}

PrmRangeTexts KXEPrmLinkDlg::ManagerReads::prmRangeTexts(const QString& dev, const QString& amp, int memory,
                                                         const KXPRM_ID& prmAddress)
{
    return m_manager ? m_manager->prmRangeTexts(dev, amp, memory, prmAddress) : PrmRangeTexts{};
}

int KXEPrmLinkDlg::ManagerReads::prmLinkState(const QString& dev, const QString& amp, int memory,
                                              const KXPRM_ID& prmAddress)
{
    return m_manager ? m_manager->prmLinkState(dev, amp, memory, prmAddress) : 0;
}

// ---- construction ----------------------------------------------------------------------------------------

KXEPrmLinkDlg::KXEPrmLinkDlg(CPrmLinkMng* manager, QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags), m_pPrmLinkMng(manager), m_reads(manager),
      m_treeOps(m_reads, [this](QTreeWidgetItem* root) { dropMenuItemWithin(root); })
{
    setUpForm(QSize(398, 474), [this] {
        // The pictures come from the program's images, which a form cannot
        // name.
        setWindowIcon(QIcon(KXEListViewItem::loadPixmap(QStringLiteral("prm_link_dlg_icon.png"))));
        const QIcon global(KXEListViewItem::loadPixmap(QStringLiteral("GlobalLinkIcon.png")));
        const QIcon local(KXEListViewItem::loadPixmap(QStringLiteral("LocalLinkIcon.png")));
        m_pPushButtonGPLink->setIcon(global);
        m_pPushButtonLPLink->setIcon(local);
        m_pPushButtonGCLink->setIcon(global);
        m_pPushButtonLCLink->setIcon(local);
    });
    // A form cannot align a widget's own layout.
    m_pButtonGroupLayout->setAlignment(Qt::AlignTop);
    m_pButtonGroup->setId(m_pPushButtonGPLink, kGP);
    m_pButtonGroup->setId(m_pPushButtonLPLink, kLP);
    m_pButtonGroup->setId(m_pPushButtonGCLink, kGC);
    m_pButtonGroup->setId(m_pPushButtonLCLink, kLC);
    connect(m_pButtonGroup, &QButtonGroup::idClicked, this, [this](int id) {
        if (QWidget* page = stackPage(id))
            m_pWidgetStackLink->setCurrentWidget(page);
        buttonClicked(id);
    });

    // The trees' font where it is installed, else the program's own.
    const QString family = m_pListViewGPLink->font().family();
    const bool installed = QFontDatabase::hasFamily(family);
    auto* centred = new CentredIconDelegate(this);
    for (int page : {kGP, kLP, kGC, kLC}) {
        QTreeWidget* list = listView(page);
        if (!installed) {
            QFont font = list->font();
            font.setFamily(QApplication::font().family());
            list->setFont(font);
        }
        list->sortByColumn(0, Qt::AscendingOrder);
        for (int column : kStateColumns) {
            if (column >= list->columnCount() || (column > 1 && list->columnCount() < 6))
                continue;
            list->headerItem()->setTextAlignment(column, Qt::AlignCenter);
            list->header()->setSectionResizeMode(column, QHeaderView::Fixed);
            // The state columns are as wide as their title, whatever font the
            // trees got.
            list->header()->resizeSection(
                column, list->header()->fontMetrics().horizontalAdvance(list->headerItem()->text(column)) + 16);
            list->setItemDelegateForColumn(column, centred);
        }
        // The names column follows the rows the user opens.
        connect(list, &QTreeWidget::itemExpanded, this, [list] { list->resizeColumnToContents(0); });
        connect(list, &QTreeWidget::itemCollapsed, this, [list] { list->resizeColumnToContents(0); });
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list] {
            const QList<QTreeWidgetItem*> rows = list->selectedItems();
            itemSelected(rows.isEmpty() ? nullptr : rows.first());
        });
    }
}

KXEPrmLinkDlg::~KXEPrmLinkDlg()
{
    // The rows go with their list views; nothing may point at them after.
    m_pMenuItem = nullptr;
}

void KXEPrmLinkDlg::install()
{
    CPrmLinkMng::setDefaultDialogFactory([](CPrmLinkMng* manager) -> std::unique_ptr<KXEPrmLinkDlgOps> {
        return std::make_unique<KXEPrmLinkDlg>(manager, nullptr, manager->objectName().toLatin1().constData());
    });
}

// ---- pages -----------------------------------------------------------------------------------------------

QTreeWidget* KXEPrmLinkDlg::listView(int page) const
{
    switch (page) {
    case kGP:
        return m_pListViewGPLink;
    case kLP:
        return m_pListViewLPLink;
    case kGC:
        return m_pListViewGCLink;
    case kLC:
        return m_pListViewLCLink;
    default:
        return nullptr;
    }
}

KXEPrmLinkDlg::ItemMap* KXEPrmLinkDlg::itemMap(int page)
{
    switch (page) {
    case kGP:
        return &m_itemMapGP;
    case kLP:
        return &m_itemMapLP;
    case kGC:
        return &m_itemMapGC;
    case kLC:
        return &m_itemMapLC;
    default:
        return nullptr;
    }
}

QWidget* KXEPrmLinkDlg::stackPage(int page) const
{
    switch (page) {
    case kGP:
        return m_pWStackPageGPLink;
    case kLP:
        return m_pWStackPageLPLink;
    case kGC:
        return m_pWStackPageGCLink;
    case kLC:
        return m_pWStackPageLCLink;
    default:
        return nullptr;
    }
}

int KXEPrmLinkDlg::pressedPage() const
{
    return m_pButtonGroup->checkedId();
}

int KXEPrmLinkDlg::pageOf(const KXEListViewItem* item) const
{
    if (item->m_bCptMode)
        return item->m_bGlobal ? kGC : kLC;
    return item->m_bGlobal ? kGP : kLP;
}

// ---- rebuilds --------------------------------------------------------------------------------------------

void KXEPrmLinkDlg::refreshLinkTree(int pages)
{
    m_strAreaId = m_pPrmLinkMng ? m_pPrmLinkMng->currentAreaId() : QString();
    if (pages & kGP)
        buildGPLinkTree();
    if (pages & kLP)
        buildLPLinkTree();
    if (pages & kGC)
        buildGCLinkTree();
    if (pages & kLC)
        buildLCLinkTree();
    buttonClicked(pressedPage());
}

void KXEPrmLinkDlg::rebuild(QTreeWidget* list, ItemMap& map, const std::function<void()>& fill)
{
    {
        const KXEListViewStateRecorder recorder(&map);
        if (startBuild(list, map))
            fill();
        list->setSortingEnabled(true);
        fitColumns(list);
    }
}

bool KXEPrmLinkDlg::startBuild(QTreeWidget* list, ItemMap& map)
{
    if (m_pMenuItem && m_pMenuItem->treeWidget() == list)
        m_pMenuItem = nullptr;
    // A row added to a sorting tree is placed among rows that may not be
    // complete yet: the tree sorts once, when the build is done.
    list->setSortingEnabled(false);
    list->clear();
    map.clear();
    m_deviceNames.clear();
    m_deviceModels.clear();
    KXDevData devices;
    if (!m_pPrmLinkMng || !m_pPrmLinkMng->getDeviceList(devices))
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        if (guidToString(device.area).compare(m_strAreaId, Qt::CaseInsensitive) != 0)
            continue;
        const QString id = guidToString(device.id);
        m_deviceNames.insert(id, wideToString(device.label));
        m_deviceModels.insert(id, wideToString(device.desc));
    }
    return true;
}

KXEListViewItem* KXEPrmLinkDlg::addMemberRow(ItemMap& map, KXEListViewItem* cptRow, const QString& linkKey,
                                             const QString& dev, const QString& amp, int memory, const KXPRM_ID& id,
                                             bool& hideLink)
{
    const QString name = m_pPrmLinkMng->prmName(dev, amp, memory, id);
    const QString text = QStringLiteral("%1/%2/%3/%4")
                             .arg(m_pPrmLinkMng->elementName(dev, amp, memory, id.cpt, id.elm, id.x, id.y))
                             .arg(id.x)
                             .arg(id.y)
                             .arg(name);
    const QString address = LinkTreeOps::prmAddressText(id);
    auto* row = new KXEListViewItem(cptRow, text, LinkTreeRow::KindParameter, cptRow->m_nLinkId, dev, amp, memory,
                                    id.cpt, address, 0);
    map.insert(joinKey({linkKey, dev, amp, number(memory), address}), row);
    const PrmRangeTexts range = m_pPrmLinkMng->prmRangeTexts(dev, amp, memory, id);
    row->setRangeTexts(range.first, range.second);
    row->setTwoState(range.twoState);
    // A parameter whose name begins with "_" is the device's own: a link
    // holding one is not the user's to see.
    hideLink = hideLink || name.startsWith(QLatin1Char('_'));
    return row;
}

void KXEPrmLinkDlg::buildGPLinkTree()
{
    QTreeWidget* list = m_pListViewGPLink;
    ItemMap& map = m_itemMapGP;
    rebuild(list, map, [&] {
        KXLinkData links;
        if (!m_pPrmLinkMng->getGPLinks(m_strAreaId, links))
            return;
        QList<KXEListViewItem*> hidden;
        for (ULONG i = 0; i < links.count(); ++i) {
            const tagKXLINK& link = links.items()[i];
            const int id = int(link.id);
            const QString linkKey = number(id);
            auto* linkRow = new KXEListViewItem(list, linkName(link, link.id), LinkTreeRow::KindLink, true, false, id,
                                                kNullGuid, kNullGuid, 0, 0, QString(), 0);
            map.insert(linkKey, linkRow);
            linkRow->setModeWord(link.flags);
            KXLinkItemData members;
            if (!m_pPrmLinkMng->getGPLinkItems(m_strAreaId, id, members))
                continue;
            for (ULONG j = 0; j < members.count(); ++j) {
                const tagKXLINK_ITEM& member = members.items()[j];
                const QString dev = guidToString(member.device);
                const QString amp = guidToString(member.amp);
                const int memory = int(member.mem);
                const QString devKey = joinKey({dev, linkKey});
                KXEListViewItem* parent = found(map, devKey);
                if (!parent) {
                    parent = new KXEListViewItem(linkRow, m_deviceNames.value(dev), dev, m_deviceModels.value(dev));
                    map.insert(devKey, parent);
                }
                if (amp != kNullGuid) {
                    const QString ampKey = joinKey({dev, amp, linkKey});
                    KXEListViewItem* ampRow = found(map, ampKey);
                    if (!ampRow) {
                        // A failed read leaves a zeroed record: the row
                        // then reads "-1:".
                        KXAmpInfo record;
                        m_pPrmLinkMng->getAmp(dev, amp, record);
                        ampRow = new KXEListViewItem(parent, ampText(*record.record()), amp,
                                                     wideToString(record.record()->desc));
                        map.insert(ampKey, ampRow);
                    }
                    parent = ampRow;
                }
                const QString cptKey = joinKey({dev, amp, number(memory), number(member.prm.cpt), linkKey});
                KXEListViewItem* cptRow = found(map, cptKey);
                if (!cptRow) {
                    cptRow = new KXEListViewItem(parent, m_pPrmLinkMng->cptName(dev, amp, memory, member.prm.cpt),
                                                 LinkTreeRow::KindComponent, id, dev, amp, 0, 0, QString(), 0);
                    map.insert(cptKey, cptRow);
                }
                bool hide = false;
                addMemberRow(map, cptRow, linkKey, dev, amp, memory, member.prm, hide);
                if (hide && !hidden.contains(linkRow))
                    hidden << linkRow;
            }
        }
        for (KXEListViewItem* linkRow : std::as_const(hidden))
            m_treeOps.removeItemTree(map, linkRow);
    });
}

void KXEPrmLinkDlg::forEachLocalLink(const LocalLinkVisit& visit)
{
    for (auto device = m_deviceNames.cbegin(); device != m_deviceNames.cend(); ++device) {
        const QString& dev = device.key();
        KXAmpData amps;
        if (!m_pPrmLinkMng->getAmpList(dev, amps))
            continue;
        for (ULONG a = 0; a < amps.count(); ++a) {
            const tagKXAMP& amp = amps.items()[a];
            const QString ampId = guidToString(amp.id);
            KXMemData memories;
            if (!m_pPrmLinkMng->getMemList(dev, ampId, memories))
                continue;
            for (ULONG m = 0; m < memories.count(); ++m) {
                const int memory = int(memories.items()[m].number);
                KXLinkData links;
                if (!m_pPrmLinkMng->getLocalLinks(dev, ampId, memory, links))
                    continue;
                for (ULONG i = 0; i < links.count(); ++i)
                    visit(dev, amp, ampId, memory, links.items()[i]);
            }
        }
    }
}

void KXEPrmLinkDlg::buildLPLinkTree()
{
    QTreeWidget* list = m_pListViewLPLink;
    ItemMap& map = m_itemMapLP;
    rebuild(list, map, [&] {
        QList<KXEListViewItem*> hidden;
        forEachLocalLink([&](const QString& dev, const tagKXAMP& ampRecord, const QString& amp, int memory,
                             const tagKXLINK& link) {
            if (link.cLinkId != 0)
                return;
            const int id = int(link.id);
            KXEListViewItem* parent = found(map, dev);
            if (!parent) {
                parent = new KXEListViewItem(list, m_deviceNames.value(dev), dev, m_deviceModels.value(dev), false);
                map.insert(dev, parent);
            }
            if (amp != kNullGuid) {
                const QString ampKey = joinKey({dev, amp});
                KXEListViewItem* ampRow = found(map, ampKey);
                if (!ampRow) {
                    ampRow = new KXEListViewItem(parent, ampText(ampRecord), amp, wideToString(ampRecord.desc));
                    map.insert(ampKey, ampRow);
                }
                parent = ampRow;
            }
            auto* linkRow = new KXEListViewItem(parent, linkName(link, link.id), LinkTreeRow::KindLink, id, dev, amp,
                                                memory, 0, QString(), 0);
            map.insert(joinKey({dev, amp, number(memory), number(id)}), linkRow);
            linkRow->setModeWord(link.flags);
            KXLinkItemData members;
            if (!m_pPrmLinkMng->getLocalLinkItems(dev, amp, memory, id, members))
                return;
            bool hide = false;
            for (ULONG j = 0; j < members.count(); ++j) {
                const tagKXLINK_ITEM& member = members.items()[j];
                const int cpt = member.prm.cpt;
                const QString cptKey = joinKey({dev, amp, number(memory), number(cpt), number(id)});
                KXEListViewItem* cptRow = found(map, cptKey);
                if (!cptRow) {
                    cptRow = new KXEListViewItem(linkRow, m_pPrmLinkMng->cptName(dev, amp, memory, cpt),
                                                 LinkTreeRow::KindComponent, id, dev, amp, memory, cpt, QString(), 0);
                    map.insert(cptKey, cptRow);
                }
                KXEListViewItem* memberRow = addMemberRow(map, cptRow, number(id), dev, amp, memory, member.prm, hide);
                // The link follows its last member's range.
                linkRow->setTwoState(memberRow->m_bTwoState);
            }
            if (hide)
                hidden << linkRow;
        });
        for (KXEListViewItem* linkRow : std::as_const(hidden))
            m_treeOps.removeItemTree(map, linkRow);
    });
}

void KXEPrmLinkDlg::buildGCLinkTree()
{
    QTreeWidget* list = m_pListViewGCLink;
    ItemMap& map = m_itemMapGC;
    rebuild(list, map, [&] {
        KXLinkData groups;
        if (!m_pPrmLinkMng->getGCLinks(m_strAreaId, groups))
            return;
        QList<KXEListViewItem*> parameterRows;
        for (ULONG i = 0; i < groups.count(); ++i) {
            const tagKXLINK& groupRecord = groups.items()[i];
            // A component link's record names it by its group number;
            // its own link number means nothing.
            const int group = int(groupRecord.cLinkId);
            const QString groupKey = number(group);
            KXEListViewItem* groupRow = found(map, groupKey);
            if (!groupRow) {
                groupRow = new KXEListViewItem(list, linkName(groupRecord, groupRecord.cLinkId), LinkTreeRow::KindLink,
                                               true, true, 0, kNullGuid, kNullGuid, 0, 0, QString(), group);
                map.insert(groupKey, groupRow);
            }
            KXLinkData subLinks;
            if (!m_pPrmLinkMng->getGCLinkRecords(m_strAreaId, group, subLinks))
                continue;
            KXEListViewItem* parameterRow = nullptr;
            if (subLinks.count() > 0) {
                const QString key = joinKey({groupKey, kParameterRow});
                parameterRow = found(map, key);
                if (!parameterRow) {
                    parameterRow = new KXEListViewItem(groupRow, kParameterRow, LinkTreeRow::KindGroup, 0, kNullGuid,
                                                       kNullGuid, 0, 0, QString(), group);
                    map.insert(key, parameterRow);
                }
                parameterRows << parameterRow;
            }
            for (ULONG r = 0; r < subLinks.count(); ++r) {
                const tagKXLINK& subLink = subLinks.items()[r];
                KXLinkItemData members;
                if (!m_pPrmLinkMng->getGCLinkRecordItems(m_strAreaId, group, int(subLink.id), members))
                    continue;
                for (ULONG j = 0; j < members.count(); ++j) {
                    const tagKXLINK_ITEM& member = members.items()[j];
                    const QString dev = guidToString(member.device);
                    const QString amp = guidToString(member.amp);
                    const int memory = int(member.mem);
                    const int cpt = member.prm.cpt;
                    const QString devKey = joinKey({dev, amp, groupKey});
                    KXEListViewItem* devRow = found(map, devKey);
                    if (!devRow) {
                        devRow =
                            new KXEListViewItem(groupRow, m_deviceNames.value(dev), dev, m_deviceModels.value(dev));
                        devRow->m_nLinkIndex = group;
                        map.insert(devKey, devRow);
                    }
                    const QString cptKey = joinKey({groupKey, dev, amp, number(memory), number(cpt)});
                    if (!found(map, cptKey)) {
                        map.insert(cptKey, new KXEListViewItem(devRow, m_pPrmLinkMng->cptName(dev, amp, memory, cpt),
                                                               LinkTreeRow::KindComponent, 0, dev, amp, memory, cpt,
                                                               QString(), group));
                    }
                    // One member stands for the sub-link's parameter.
                    if (j == 0) {
                        if (KXEListViewItem* row = m_treeOps.insertParameterRow(parameterRow, map, dev, amp, memory,
                                                                                member.prm, int(subLink.id), group))
                            row->setModeWord(subLink.flags);
                    }
                }
            }
        }
        for (KXEListViewItem* row : std::as_const(parameterRows))
            m_treeOps.refreshMemberStates(row);
    });
}

void KXEPrmLinkDlg::buildLCLinkTree()
{
    QTreeWidget* list = m_pListViewLCLink;
    ItemMap& map = m_itemMapLC;
    rebuild(list, map, [&] {
        QList<KXEListViewItem*> parameterRows;
        forEachLocalLink(
            [&](const QString& dev, const tagKXAMP&, const QString& amp, int memory, const tagKXLINK& record) {
                if (record.cLinkId == 0)
                    return;
                const int group = int(record.cLinkId);
                const QString groupNumber = number(group);
                const QString devKey = joinKey({dev, amp});
                KXEListViewItem* devRow = found(map, devKey);
                if (!devRow) {
                    devRow = new KXEListViewItem(list, m_deviceNames.value(dev), dev, m_deviceModels.value(dev), true);
                    map.insert(devKey, devRow);
                }
                const QString groupKey = joinKey({dev, amp, number(memory), groupNumber});
                const QString parameterKey = joinKey({groupNumber, dev, amp, kParameterRow});
                KXEListViewItem* groupRow = found(map, groupKey);
                KXEListViewItem* parameterRow = found(map, parameterKey);
                if (!groupRow) {
                    groupRow = new KXEListViewItem(devRow, linkName(record, record.cLinkId), LinkTreeRow::KindLink, 0,
                                                   dev, amp, memory, 0, QString(), group);
                    map.insert(groupKey, groupRow);
                    parameterRow = new KXEListViewItem(groupRow, kParameterRow, LinkTreeRow::KindGroup, 0, kNullGuid,
                                                       kNullGuid, 0, 0, QString(), group);
                    map.insert(parameterKey, parameterRow);
                    parameterRows << parameterRow;
                }
                KXLinkItemData members;
                if (!m_pPrmLinkMng->getLCLinkRecordItems(dev, amp, memory, int(record.id), members))
                    return;
                for (ULONG j = 0; j < members.count(); ++j) {
                    const tagKXLINK_ITEM& member = members.items()[j];
                    const int cpt = member.prm.cpt;
                    const int restrictions = restrictionBits(m_pPrmLinkMng->cptRestrictions(dev, memory, cpt));
                    const QString cptKey = joinKey({groupNumber, dev, amp, number(memory), number(cpt)});
                    if (!found(map, cptKey)) {
                        map.insert(cptKey, new KXEListViewItem(groupRow, m_pPrmLinkMng->cptName(dev, amp, memory, cpt),
                                                               LinkTreeRow::KindComponent, 0, dev, amp, memory, cpt,
                                                               QString(), group));
                        groupRow->setRestrictions(restrictions);
                    }
                    if (KXEListViewItem* row = m_treeOps.insertParameterRow(parameterRow, map, dev, amp, memory,
                                                                            member.prm, int(record.id), group)) {
                        row->setModeWord(record.flags);
                        row->setRestrictions(restrictions);
                    }
                }
            });
        for (KXEListViewItem* row : std::as_const(parameterRows))
            m_treeOps.refreshMemberStates(row);
    });
}

void KXEPrmLinkDlg::fitColumns(QTreeWidget* list)
{
    list->resizeColumnToContents(0);
    // "Min" and "Max" are the last two columns of every tree.
    list->resizeColumnToContents(list->columnCount() - 2);
    list->resizeColumnToContents(list->columnCount() - 1);
}

// ---- maintenance, selection, show and hide ----------------------------------------------------------------

void KXEPrmLinkDlg::dropMenuItemWithin(QTreeWidgetItem* root)
{
    for (QTreeWidgetItem* item = m_pMenuItem; item; item = item->parent()) {
        if (item == root) {
            m_pMenuItem = nullptr;
            return;
        }
    }
}

void KXEPrmLinkDlg::showItem(KXEListViewItem* item)
{
    if (!item || !isVisible())
        return;
    const int page = pageOf(item);
    if (m_pButtonGroup->checkedId() != page)
        m_pButtonGroup->button(page)->setChecked(true);
    if (m_pWidgetStackLink->currentWidget() != stackPage(page))
        m_pWidgetStackLink->setCurrentWidget(stackPage(page));
    QTreeWidget* list = item->treeWidget();
    if (!list)
        return;
    list->scrollToItem(item);
    list->setCurrentItem(item);
}

void KXEPrmLinkDlg::itemSelected(QTreeWidgetItem* selected)
{
    if (!m_pPrmLinkMng)
        return;
    const auto* row = dynamic_cast<const KXEListViewItem*>(selected);
    int kind = 4;
    QString path;
    if (row && row->isLinkRow()) {
        const QString memoryLink =
            joinKey({row->m_strDevId, row->m_strAmpId, number(row->m_nCptKind), number(row->m_nLinkId)});
        if (!row->m_bCptMode) {
            kind = row->m_bGlobal ? 2 : 0;
            path = row->m_bGlobal ? joinKey({m_strAreaId, number(row->m_nLinkId)}) : memoryLink;
        } else {
            kind = row->m_bGlobal ? 3 : 1;
            path =
                row->m_bGlobal ? joinKey({m_strAreaId, number(row->m_nLinkIndex), number(row->m_nLinkId)}) : memoryLink;
        }
    }
    m_pPrmLinkMng->selectLinkGroup(kind, path);
}

void KXEPrmLinkDlg::buttonClicked(int id)
{
    QTreeWidget* list = listView(id);
    const QList<QTreeWidgetItem*> rows = list ? list->selectedItems() : QList<QTreeWidgetItem*>();
    itemSelected(rows.isEmpty() ? nullptr : rows.first());
}

void KXEPrmLinkDlg::reselectCurrentPage()
{
    buttonClicked(pressedPage());
}

void KXEPrmLinkDlg::hidePopups()
{
    if (m_pLinkTreeMenu && m_pLinkTreeMenu->isVisible())
        m_pLinkTreeMenu->hide();
    if (m_pPrmLinkSelDlg && m_pPrmLinkSelDlg->isVisible())
        m_pPrmLinkSelDlg->hide();
}

void KXEPrmLinkDlg::currentChanged(const QString& areaId)
{
    // GUID texts of the document come in either case.
    if (areaId.compare(m_strAreaId, Qt::CaseInsensitive) != 0)
        linksChanged(kAll);
}

void KXEPrmLinkDlg::reloadLocalLinks(const QString&)
{
    hidePopups();
    linksChanged(kLP | kLC);
}

void KXEPrmLinkDlg::linksChanged(int pages)
{
    if (!isVisible()) {
        m_bNeedRefresh = true;
        return;
    }
    refreshLinkTree(pages);
}

void KXEPrmLinkDlg::showEvent(QShowEvent* event)
{
    FormDialog::showEvent(event);
    if (m_bNeedRefresh) {
        refreshLinkTree(kAll);
        m_bNeedRefresh = false;
    }
    buttonClicked(pressedPage());
}

void KXEPrmLinkDlg::hideEvent(QHideEvent* event)
{
    FormDialog::hideEvent(event);
    itemSelected(nullptr);
}
