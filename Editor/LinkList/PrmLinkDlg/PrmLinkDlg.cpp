#include "PrmLinkDlg.h"

#include "GuidPath.h"
#include "KXData.h"
#include "KXEListViewItem.h"
#include "KXEListViewStateRecorder.h"
#include "KXInfo.h"
#include "KXMemData.h"
#include "PrmValue.h"
#include "PrmLinkMng.h"
#include "PrmLinkSelDlg.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QShowEvent>
#include <QStyledItemDelegate>

#include <cstring>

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

// A link record read from the document holds every property in its low half
// and no change flags, which only a write carries: applied to a row, it
// changes them all.
quint32 readState(DWORD flags)
{
    constexpr quint32 kEveryChange = 0x80000000u | 0x00010000u | 0x00040000u | 0x00100000u;
    return (flags & 0xFFFFu) | kEveryChange;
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

// The row of a key, made by make and entered under the key when the tree
// has none yet.
template <class Map, class Make>
KXEListViewItem* foundOrMade(Map& map, const QString& key, Make&& make)
{
    if (KXEListViewItem* row = found(map, key))
        return row;
    KXEListViewItem* row = make();
    map.insert(key, row);
    return row;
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
    if (manager)
        connect(this, &KXEPrmLinkDlg::accelKeyEvent, manager, &CPrmLinkMng::accelKeyEvent);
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
        // Clicks are read at the viewport, where the button and the column
        // are known; keys at the list view, which has the focus.
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& pos) {
            itemContextMenuRequested(list->itemAt(pos), list->viewport()->mapToGlobal(pos), list->columnAt(pos.x()));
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
        QList<KXEListViewItem*> hidden;
        forEachAreaLink(&CPrmLinkMng::getGPLinks, [&](const tagKXLINK& link) {
            const int id = int(link.id);
            const QString linkKey = number(id);
            auto* linkRow = new KXEListViewItem(list, linkName(link, link.id), LinkTreeRow::KindLink, true, false, id,
                                                kNullGuid, kNullGuid, 0, 0, QString(), 0);
            map.insert(linkKey, linkRow);
            linkRow->setModeWord(readState(link.flags));
            KXLinkItemData members;
            if (!m_pPrmLinkMng->getGPLinkItems(m_strAreaId, id, members))
                return;
            for (ULONG j = 0; j < members.count(); ++j) {
                const tagKXLINK_ITEM& member = members.items()[j];
                const QString dev = guidToString(member.device);
                const QString amp = guidToString(member.amp);
                const int memory = int(member.mem);
                // A failed amp read leaves a zeroed record: the row then
                // reads "-1:".
                KXEListViewItem* parent = unitRow(
                    map, dev, amp, {linkKey},
                    [&] {
                        return new KXEListViewItem(linkRow, m_deviceNames.value(dev), dev, m_deviceModels.value(dev));
                    },
                    [&](KXEListViewItem* devRow) { return newAmpRow(devRow, dev, amp); });
                const QString cptKey = joinKey({dev, amp, number(memory), number(member.prm.cpt), linkKey});
                KXEListViewItem* cptRow = foundOrMade(map, cptKey, [&] {
                    return new KXEListViewItem(parent, m_pPrmLinkMng->cptName(dev, amp, memory, member.prm.cpt),
                                               LinkTreeRow::KindComponent, id, dev, amp, 0, 0, QString(), 0);
                });
                bool hide = false;
                addMemberRow(map, cptRow, linkKey, dev, amp, memory, member.prm, hide);
                if (hide && !hidden.contains(linkRow))
                    hidden << linkRow;
            }
        });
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
            KXEListViewItem* parent = unitRow(
                map, dev, amp, {},
                [&] {
                    return new KXEListViewItem(list, m_deviceNames.value(dev), dev, m_deviceModels.value(dev), false);
                },
                [&](KXEListViewItem* devRow) {
                    return new KXEListViewItem(devRow, ampText(ampRecord), amp, wideToString(ampRecord.desc));
                });
            auto* linkRow = new KXEListViewItem(parent, linkName(link, link.id), LinkTreeRow::KindLink, id, dev, amp,
                                                memory, 0, QString(), 0);
            map.insert(joinKey({dev, amp, number(memory), number(id)}), linkRow);
            linkRow->setModeWord(readState(link.flags));
            KXLinkItemData members;
            if (!m_pPrmLinkMng->getLocalLinkItems(dev, amp, memory, id, members))
                return;
            bool hide = false;
            for (ULONG j = 0; j < members.count(); ++j) {
                const tagKXLINK_ITEM& member = members.items()[j];
                const int cpt = member.prm.cpt;
                const QString cptKey = joinKey({dev, amp, number(memory), number(cpt), number(id)});
                KXEListViewItem* cptRow = foundOrMade(map, cptKey, [&] {
                    return new KXEListViewItem(linkRow, m_pPrmLinkMng->cptName(dev, amp, memory, cpt),
                                               LinkTreeRow::KindComponent, id, dev, amp, memory, cpt, QString(), 0);
                });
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

void KXEPrmLinkDlg::forEachAreaLink(bool (CPrmLinkMng::*read)(const QString&, KXLinkData&),
                                    const std::function<void(const tagKXLINK&)>& visit)
{
    KXLinkData links;
    if (!(m_pPrmLinkMng->*read)(m_strAreaId, links))
        return;
    for (ULONG i = 0; i < links.count(); ++i)
        visit(links.items()[i]);
}

void KXEPrmLinkDlg::buildGCLinkTree()
{
    QTreeWidget* list = m_pListViewGCLink;
    ItemMap& map = m_itemMapGC;
    rebuild(list, map, [&] {
        QList<KXEListViewItem*> parameterRows;
        forEachAreaLink(&CPrmLinkMng::getGCLinks, [&](const tagKXLINK& groupRecord) {
            // A component link's record names it by its group number;
            // its own link number means nothing.
            const int group = int(groupRecord.cLinkId);
            const QString groupKey = number(group);
            KXEListViewItem* groupRow = foundOrMade(map, groupKey, [&] {
                return new KXEListViewItem(list, linkName(groupRecord, groupRecord.cLinkId), LinkTreeRow::KindLink,
                                           true, true, 0, kNullGuid, kNullGuid, 0, 0, QString(), group);
            });
            KXLinkData subLinks;
            if (!m_pPrmLinkMng->getGCLinkRecords(m_strAreaId, group, subLinks))
                return;
            KXEListViewItem* parameterRow = nullptr;
            if (subLinks.count() > 0) {
                const QString key = joinKey({groupKey, kParameterRow});
                parameterRow = foundOrMade(map, key, [&] {
                    return new KXEListViewItem(groupRow, kParameterRow, LinkTreeRow::KindGroup, 0, kNullGuid, kNullGuid,
                                               0, 0, QString(), group);
                });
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
                            row->setModeWord(readState(subLink.flags));
                    }
                }
            }
        });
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
                KXEListViewItem* devRow = foundOrMade(map, devKey, [&] {
                    return new KXEListViewItem(list, m_deviceNames.value(dev), dev, m_deviceModels.value(dev), true);
                });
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
                        row->setModeWord(readState(record.flags));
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

// ---- clicks, the context menu and the source dialog -------------------------------------------------------

namespace {

// The mode words the commands write: change mask above, values below.
constexpr int kModeOn = int(0x80008000u);
constexpr int kModeOff = int(0x80000000u);
constexpr int kModeAbsolute = 0x100010;
constexpr int kModeRelative = 0x100000;
constexpr int kModeKeepOffsetOn = 0x10001;
constexpr int kModeKeepOffsetOff = 0x10000;

// The menu's ids.
constexpr int kMenuLinkOff = 256;
constexpr int kMenuLinkOn = 257;
constexpr int kMenuType = 0;
constexpr int kMenuRelative = 16;
constexpr int kMenuKeepOffsetOn = 17;
constexpr int kMenuKeepOffsetOff = 18;
constexpr int kMenuAbsolute = 32;
constexpr int kMenuDelete = 512;

// Restriction bits of a component link's rows.
constexpr int kKeepOffsetFixedOn = 0x100;
constexpr int kKeepOffsetFixedOff = 0x200;
constexpr int kLinkDlgNoAbsolute = 0x400;

constexpr int kTypeKeepOffset = 1;
constexpr int kTypeAbsolute = 2;

enum Column { ColumnName = 0, ColumnLink = 1, ColumnType = 2, ColumnKeepOffset = 3 };

KXEListViewItem* linkRowOf(QTreeWidgetItem* item)
{
    return dynamic_cast<KXEListViewItem*>(item);
}

// The component rows directly below a component link row.
int componentCount(const QTreeWidgetItem* link)
{
    int count = 0;
    for (int i = 0; link && i < link->childCount(); ++i) {
        const auto* child = dynamic_cast<const KXEListViewItem*>(link->child(i));
        if (child && child->m_nKind == LinkTreeRow::KindComponent)
            ++count;
    }
    return count;
}

// The members of a parameter link: the children of its component rows.
int memberCount(const QTreeWidgetItem* link)
{
    int count = 0;
    for (int i = 0; i < link->childCount(); ++i)
        count += link->child(i)->childCount();
    return count;
}

// The link row of a component link's parameter row: its grandparent.
const QTreeWidgetItem* grandparent(const QTreeWidgetItem* row)
{
    return row->parent() ? row->parent()->parent() : nullptr;
}

// The rows under a component link's "Parameter" row.
QList<const KXEListViewItem*> parameterRows(const QTreeWidgetItem* link)
{
    QList<const KXEListViewItem*> rows;
    for (int i = 0; i < link->childCount(); ++i) {
        const auto* group = dynamic_cast<const KXEListViewItem*>(link->child(i));
        if (!group || group->m_nKind != LinkTreeRow::KindGroup)
            continue;
        for (int j = 0; j < group->childCount(); ++j) {
            if (const auto* row = dynamic_cast<const KXEListViewItem*>(group->child(j)))
                rows << row;
        }
    }
    return rows;
}

tagKXLINK_ITEM sourceRecord(const KXEListViewItem* from)
{
    tagKXLINK_ITEM source{};
    stringToGuid(from->m_strDevId, source.device);
    stringToGuid(from->m_strAmpId, source.amp);
    source.mem = DWORD(from->m_nCptKind);
    source.prm = LinkTreeOps::parsePrmId(from->m_strPrmAddress);
    return source;
}

} // namespace

QString KXEPrmLinkDlg::linkPath(const KXEListViewItem* item) const
{
    const int link = item->m_bCptMode ? item->m_nLinkIndex : item->m_nLinkId;
    if (item->m_bGlobal)
        return joinKey({m_strAreaId, number(link)});
    return joinKey({item->m_strDevId, item->m_strAmpId, number(item->m_nCptKind), number(link)});
}

QString KXEPrmLinkDlg::basePath(const KXEListViewItem* item) const
{
    return item->m_bGlobal ? m_strAreaId : joinKey({item->m_strDevId, item->m_strAmpId, number(item->m_nCptKind)});
}

QString KXEPrmLinkDlg::memberPath(const KXEListViewItem* item) const
{
    return joinKey(
        {linkPath(item), item->m_strDevId, item->m_strAmpId, number(item->m_nCptKind), item->m_strPrmAddress});
}

QString KXEPrmLinkDlg::componentPath(const KXEListViewItem* item) const
{
    if (item->m_bGlobal)
        return joinKey({m_strAreaId, number(item->m_nLinkIndex), item->m_strDevId, item->m_strAmpId,
                        number(item->m_nCptKind), number(item->m_nCptIndex)});
    return joinKey({linkPath(item), number(item->m_nCptIndex)});
}

void KXEPrmLinkDlg::itemClicked(int button, QTreeWidgetItem* clicked, const QPoint&, int column)
{
    if (!clicked) {
        itemSelected(nullptr);
        return;
    }
    KXEListViewItem* row = linkRowOf(clicked);
    // Every click writes; a window that may not edit writes nothing.
    if (button != Qt::LeftButton || !row || !row->isLinkRow() || !m_bEditable || !m_pPrmLinkMng)
        return;
    const bool absolute = row->m_nType == kTypeAbsolute;
    switch (column) {
    case ColumnLink:
        toggleLinkOn(row);
        return;
    case ColumnType: {
        if (row->m_bGlobal || ((row->m_nRestrict & kLinkDlgNoAbsolute) && !absolute))
            return;
        if ((row->m_nRestrict & kKeepOffsetFixedOn) && (row->m_nRestrict & kKeepOffsetFixedOff) && absolute)
            return;
        if (row->m_bCptMode) {
            if (row->m_nOn && !absolute && componentCount(grandparent(row)) > 1) {
                selectAbsoluteSource(row, -1);
                return;
            }
            int word = absolute ? kModeRelative : kModeAbsolute;
            if (word == kModeRelative && (row->m_nRestrict & kKeepOffsetFixedOn))
                word |= kModeKeepOffsetOn;
            setLinkMode(row, word);
            return;
        }
        const bool toAbsolute = (row->m_nFlags & LinkMode::Absolute) == 0;
        if (row->m_nOn && toAbsolute && memberCount(row) > 1) {
            selectAbsoluteSource(row, -1);
            return;
        }
        m_pPrmLinkMng->setPrmLinkAbsolute(linkPath(row), toAbsolute, true, nullptr);
        return;
    }
    case ColumnKeepOffset:
        if (row->m_bGlobal || row->m_bTwoState || absolute)
            return;
        if (((row->m_nRestrict & kKeepOffsetFixedOff) && row->m_nType == 0)
            || ((row->m_nRestrict & kKeepOffsetFixedOn) && row->m_nType == kTypeKeepOffset))
            return;
        if (row->m_bCptMode) {
            setLinkMode(row, row->m_nType != kTypeKeepOffset ? kModeKeepOffsetOn : kModeKeepOffsetOff);
            return;
        }
        m_pPrmLinkMng->setPrmLinkKeepOffset(linkPath(row), (row->m_nFlags & LinkMode::KeepOffset) == 0, true);
        return;
    default:
        return;
    }
}

void KXEPrmLinkDlg::itemContextMenuRequested(QTreeWidgetItem* clicked, const QPoint& point, int column)
{
    KXEListViewItem* row = linkRowOf(clicked);
    if (!m_bEditable || !row || column != ColumnName)
        return;
    const int kind = row->m_nKind;
    const bool offered = row->m_bCptMode ? kind == LinkTreeRow::KindLink || kind == LinkTreeRow::KindComponent
                                         : kind == LinkTreeRow::KindLink || kind == LinkTreeRow::KindParameter;
    if (offered)
        showLinkTreeMenu(row, point);
}

void KXEPrmLinkDlg::makeLinkTreeMenu()
{
    // The entries are the same in every language.
    m_pLinkTreeMenu = new QMenu(this);
    auto entry = [this](QMenu* menu, const QString& text, int id) {
        QAction* action = menu->addAction(text);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { linkTreeMenuSelected(id); });
        return action;
    };
    auto submenu = [](QMenu* menu, const QString& text, int id) {
        QMenu* sub = menu->addMenu(text);
        sub->menuAction()->setData(id);
        return sub;
    };
    QMenu* link = submenu(m_pLinkTreeMenu, QStringLiteral("Link"), kMenuLinkOff);
    entry(link, QStringLiteral("ON"), kMenuLinkOn);
    entry(link, QStringLiteral("OFF"), kMenuLinkOff);
    QMenu* type = submenu(m_pLinkTreeMenu, QStringLiteral("Type"), kMenuType);
    QMenu* relative = submenu(type, QStringLiteral("Relative"), kMenuRelative);
    entry(relative, QStringLiteral("Keep Offset ON"), kMenuKeepOffsetOn);
    entry(relative, QStringLiteral("Keep Offset OFF"), kMenuKeepOffsetOff);
    entry(type, QStringLiteral("Absolute"), kMenuAbsolute);
    m_pLinkTreeMenu->addSeparator();
    entry(m_pLinkTreeMenu, QStringLiteral("Delete"), kMenuDelete);
}

QAction* KXEPrmLinkDlg::menuAction(int id) const
{
    if (!m_pLinkTreeMenu)
        return nullptr;
    QList<QMenu*> menus{m_pLinkTreeMenu};
    while (!menus.isEmpty()) {
        const QMenu* menu = menus.takeFirst();
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && action->data().toInt() == id)
                return action;
        }
        for (QAction* action : menu->actions()) {
            if (action->menu())
                menus << action->menu();
        }
    }
    return nullptr;
}

void KXEPrmLinkDlg::showLinkTreeMenu(KXEListViewItem* row, const QPoint& point)
{
    if (!m_bEditable || !row)
        return;
    if (!m_pLinkTreeMenu)
        makeLinkTreeMenu();
    const bool cptLink = row->m_bCptMode && row->m_nKind == LinkTreeRow::KindLink;
    QAction* link = menuAction(kMenuLinkOff);
    QAction* type = menuAction(kMenuType);
    link->setVisible(cptLink);
    type->setVisible(cptLink && !row->m_bGlobal);
    if (cptLink) {
        const bool enabled = LinkTreeOps::allMembersEnabled(row);
        link->setEnabled(enabled);
        type->setEnabled(enabled);
        const bool keepOn = (row->m_nRestrict & kKeepOffsetFixedOff) == 0;
        const bool keepOff = (row->m_nRestrict & kKeepOffsetFixedOn) == 0;
        menuAction(kMenuKeepOffsetOn)->setEnabled(keepOn);
        menuAction(kMenuKeepOffsetOff)->setEnabled(keepOff);
        menuAction(kMenuAbsolute)->setEnabled((row->m_nRestrict & kLinkDlgNoAbsolute) == 0);
        menuAction(kMenuRelative)->setEnabled(keepOn || keepOff);
    }
    for (QAction* action : m_pLinkTreeMenu->actions()) {
        if (action->isSeparator())
            action->setVisible(link->isVisible() || type->isVisible());
    }
    m_pMenuItem = row;
    m_pLinkTreeMenu->popup(point);
}

void KXEPrmLinkDlg::linkTreeMenuSelected(int id)
{
    KXEListViewItem* row = m_pMenuItem;
    if (!row)
        return;
    if (row->m_bCptMode && !row->m_bGlobal && row->m_nKind == LinkTreeRow::KindLink && row->childCount() > 2) {
        bool ask = false;
        for (const KXEListViewItem* member : parameterRows(row)) {
            const bool absolute = member->m_nType == kTypeAbsolute;
            if ((id == kMenuLinkOn && !member->m_nOn && absolute)
                || (id == kMenuAbsolute && member->m_nOn && !absolute))
                ask = true;
        }
        if (ask) {
            selectAbsoluteSource(row, id);
            return;
        }
    }
    switch (id) {
    case kMenuKeepOffsetOn:
        setLinkMode(row, kModeKeepOffsetOn);
        return;
    case kMenuKeepOffsetOff:
        setLinkMode(row, kModeKeepOffsetOff);
        return;
    case kMenuAbsolute:
        setLinkMode(row, kModeAbsolute);
        return;
    case kMenuLinkOff:
        setLinkMode(row, kModeOff);
        return;
    case kMenuLinkOn:
        setLinkMode(row, kModeOn);
        return;
    case kMenuDelete:
        deleteLinkItem(row);
        return;
    default:
        return;
    }
}

void KXEPrmLinkDlg::selectAbsoluteSource(KXEListViewItem* row, int request)
{
    if (!m_bEditable || !row)
        return;
    if (!m_pPrmLinkSelDlg) {
        // Shown, not run: the choice comes back through selectOK while the
        // window goes on taking link events.
        m_pPrmLinkSelDlg =
            new KXEPrmLinkSelDlg(this, nullptr, true, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
        connect(m_pPrmLinkSelDlg, &KXEPrmLinkSelDlg::selectOK, this, &KXEPrmLinkDlg::absSrcSelected);
    }
    m_pPrmLinkSelDlg->setLinkItem(row);
    m_pPrmLinkSelDlg->m_nRequest = request;
    m_pMenuItem = row;
    m_pPrmLinkSelDlg->show();
}

// ---- the commands -----------------------------------------------------------------------------------------

void KXEPrmLinkDlg::toggleLinkOn(KXEListViewItem* item)
{
    if (!m_bEditable || !item || !m_pPrmLinkMng)
        return;
    if (!item->m_bGlobal) {
        int count = 0;
        if (!item->m_bCptMode && item->m_nKind == LinkTreeRow::KindLink)
            count = memberCount(item);
        else if (item->m_bCptMode && item->m_nKind == LinkTreeRow::KindParameter)
            count = componentCount(grandparent(item));
        if (!item->m_nOn && item->m_nType == kTypeAbsolute && count > 1) {
            selectAbsoluteSource(item, -1);
            return;
        }
    }
    const bool on = item->m_nOn == 0;
    const bool local = !item->m_bGlobal;
    if (!item->m_bCptMode && item->m_nKind == LinkTreeRow::KindLink)
        m_pPrmLinkMng->setPrmLinkOn(linkPath(item), on, local, nullptr);
    else if (item->m_bCptMode && item->m_nKind == LinkTreeRow::KindParameter)
        m_pPrmLinkMng->setCptRowOn(basePath(item), item->m_nLinkIndex, item->m_nLinkId, on, local, nullptr);
}

void KXEPrmLinkDlg::setLinkMode(KXEListViewItem* item, int modeWord)
{
    // Every caller writes; a window that may not edit writes nothing.
    if (!m_bEditable || !item || !item->m_bCptMode || !m_pPrmLinkMng)
        return;
    const bool local = !item->m_bGlobal;
    if (item->m_nKind == LinkTreeRow::KindLink)
        m_pPrmLinkMng->setCptLinkMode(linkPath(item), DWORD(modeWord), local, nullptr);
    else if (item->m_nKind == LinkTreeRow::KindParameter)
        m_pPrmLinkMng->setCptRowMode(basePath(item), item->m_nLinkIndex, item->m_nLinkId, DWORD(modeWord), local,
                                     nullptr);
}

void KXEPrmLinkDlg::absSrcSelected()
{
    KXEListViewItem* target = m_pMenuItem;
    if (!target || target->m_bGlobal || !m_pPrmLinkSelDlg || !m_pPrmLinkMng || !m_bEditable)
        return;
    const auto* chosen = dynamic_cast<const KXEListViewItem*>(m_pPrmLinkSelDlg->selectedItem());
    if (!chosen)
        return;
    const bool off = target->m_nOn == 0;
    const bool absolute = target->m_nType == kTypeAbsolute;
    if (!target->m_bCptMode) {
        if (target->m_nKind != LinkTreeRow::KindLink)
            return;
        const tagKXLINK_ITEM source = sourceRecord(chosen);
        if (absolute && off)
            m_pPrmLinkMng->setPrmLinkOn(linkPath(target), true, true, &source);
        else
            m_pPrmLinkMng->setPrmLinkAbsolute(linkPath(target), true, true, &source);
        return;
    }
    if (target->m_nKind == LinkTreeRow::KindParameter) {
        tagKXLINK_ITEM source = sourceRecord(target);
        source.prm.cpt = WORD(chosen->m_nCptIndex);
        if (off && absolute)
            m_pPrmLinkMng->setCptRowOn(basePath(target), target->m_nLinkIndex, target->m_nLinkId, true, true, &source);
        else if (!off && !absolute)
            m_pPrmLinkMng->setCptRowMode(basePath(target), target->m_nLinkIndex, target->m_nLinkId,
                                         DWORD(kModeAbsolute), true, &source);
        return;
    }
    if (target->m_nKind == LinkTreeRow::KindLink) {
        tagKXLINK_ITEM source = sourceRecord(chosen);
        source.prm.cpt = WORD(chosen->m_nCptIndex);
        const int request = m_pPrmLinkSelDlg->m_nRequest;
        if (request != kMenuAbsolute && request != kMenuLinkOn)
            return;
        const int word = request == kMenuAbsolute ? kModeAbsolute : kModeOn;
        m_pPrmLinkMng->setCptLinkMode(linkPath(target), DWORD(word), true, &source);
    }
}

void KXEPrmLinkDlg::deleteLinkItem(KXEListViewItem* item)
{
    if (!m_bEditable || !item || !m_pPrmLinkMng)
        return;
    const bool local = !item->m_bGlobal;
    if (!item->m_bCptMode) {
        if (item->m_nKind == LinkTreeRow::KindLink) {
            tagKXLINK link{};
            link.id = DWORD(item->m_nLinkId);
            m_pPrmLinkMng->removePrmLink(linkPath(item), link, local);
        } else if (item->m_nKind == LinkTreeRow::KindParameter) {
            m_pPrmLinkMng->removePrmLinkItem(memberPath(item), local);
        }
        return;
    }
    if (item->m_nKind == LinkTreeRow::KindLink) {
        tagKXLINK link{};
        link.cLinkId = DWORD(item->m_nLinkIndex);
        if (local) {
            link.type = 1;
            stringToGuid(item->m_strDevId, link.componentItem.device);
            stringToGuid(item->m_strAmpId, link.componentItem.amp);
            link.componentItem.mem = DWORD(item->m_nCptKind);
        }
        m_pPrmLinkMng->removeCptLink(linkPath(item), link, local);
    } else if (item->m_nKind == LinkTreeRow::KindComponent) {
        m_pPrmLinkMng->removeCptLinkCpt(componentPath(item), local);
    }
}

bool KXEPrmLinkDlg::eventFilter(QObject* watched, QEvent* event)
{
    for (int page : {kGP, kLP, kGC, kLC}) {
        QTreeWidget* list = listView(page);
        if (event->type() == QEvent::MouseButtonRelease && watched == list->viewport()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint pos = mouse->position().toPoint();
            // A click beside the rows selects none, in the view as in the
            // report.
            if (!list->itemAt(pos))
                list->clearSelection();
            itemClicked(int(mouse->button()), list->itemAt(pos), mouse->globalPosition().toPoint(),
                        list->columnAt(pos.x()));
            return false;
        }
        if (event->type() == QEvent::KeyPress && watched == list) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QList<QTreeWidgetItem*> rows = list->selectedItems();
            KXEListViewItem* selected = rows.isEmpty() ? nullptr : linkRowOf(rows.first());
            const bool consumed = key->key() == Qt::Key_Delete && selected;
            if (consumed)
                deleteLinkItem(selected);
            emit accelKeyEvent(key);
            return consumed;
        }
    }
    return FormDialog::eventFilter(watched, event);
}

// ---- link events ------------------------------------------------------------------------------------------

namespace {

// The events that name a global link by area and number warn on another
// form of path and go on with what they have.
bool twoParts(const QStringList& ids, int line)
{
    if (ids.count() != 2) {
        const char* file = std::strrchr(__FILE__, '/');
        qWarning("ASSERT: \"%s\" in %s (%d)", "ids.count() == 2", file ? file + 1 : __FILE__, line);
    }
    return ids.count() >= 2;
}
#define TWO_PARTS(ids) twoParts((ids), __LINE__)

// A component link record names its component in its component item.
int cptNumber(const tagKXLINK& link)
{
    return int(link.componentItem.prm.cpt);
}

KXEListViewItem* childOfKind(const QTreeWidgetItem* parent, int kind)
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        auto* child = dynamic_cast<KXEListViewItem*>(parent->child(i));
        if (child && child->m_nKind == kind)
            return child;
    }
    return nullptr;
}

} // namespace

bool KXEPrmLinkDlg::takeEvent(const QString& path, QStringList& ids)
{
    if (!isVisible()) {
        m_bNeedRefresh = true;
        return false;
    }
    ids = path.split(QLatin1Char('/'));
    // The rows are keyed by the GUID texts the reads give; the document's
    // paths may spell them in the other case.
    for (QString& part : ids) {
        if (part.startsWith(QLatin1Char('{')))
            part = part.toUpper();
    }
    return true;
}

bool KXEPrmLinkDlg::isCurrentArea(const QString& area) const
{
    return area.compare(m_strAreaId, Qt::CaseInsensitive) == 0;
}

KXEListViewItem* KXEPrmLinkDlg::newDeviceRow(QTreeWidget* list, KXEListViewItem* parent, const QString& dev,
                                             bool cptMode)
{
    QString name = m_deviceNames.value(dev);
    QString model = m_deviceModels.value(dev);
    if (!m_deviceNames.contains(dev)) {
        KXDevInfo record;
        if (m_pPrmLinkMng->getDev(dev, record)) {
            name = wideToString(record.record()->label);
            model = wideToString(record.record()->desc);
            m_deviceNames.insert(dev, name);
            m_deviceModels.insert(dev, model);
        }
    }
    if (parent)
        return new KXEListViewItem(parent, name, dev, model);
    return new KXEListViewItem(list, name, dev, model, cptMode);
}

KXEListViewItem* KXEPrmLinkDlg::newAmpRow(KXEListViewItem* parent, const QString& dev, const QString& amp)
{
    // A failed read leaves a zeroed record, as in the full build.
    KXAmpInfo record;
    m_pPrmLinkMng->getAmp(dev, amp, record);
    return new KXEListViewItem(parent, ampText(*record.record()), amp, wideToString(record.record()->desc));
}

KXEListViewItem* KXEPrmLinkDlg::unitRow(ItemMap& map, const QString& dev, const QString& amp,
                                        const QStringList& keyTail, const std::function<KXEListViewItem*()>& makeDevice,
                                        const std::function<KXEListViewItem*(KXEListViewItem*)>& makeAmp)
{
    KXEListViewItem* devRow = foundOrMade(map, joinKey(QStringList{dev} + keyTail), makeDevice);
    if (amp == kNullGuid)
        return devRow;
    return foundOrMade(map, joinKey(QStringList{dev, amp} + keyTail), [&] { return makeAmp(devRow); });
}

void KXEPrmLinkDlg::updateGPLink(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids) || !TWO_PARTS(ids) || !isCurrentArea(ids[0]))
        return;
    if (KXEListViewItem* row = found(m_itemMapGP, ids[1]))
        row->setModeWord(link.flags);
}

void KXEPrmLinkDlg::updateLPLink(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids))
        return;
    if (KXEListViewItem* row = found(m_itemMapLP, joinKey(ids)))
        row->setModeWord(readState(link.flags));
}

void KXEPrmLinkDlg::updateGCLink(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids) || ids.count() < 2 || !isCurrentArea(ids[0]))
        return;
    // Only a write of the on state changes the rows here.
    if ((link.flags & (LinkMode::On << LinkMode::ChangeShift)) == 0)
        return;
    const int on = (link.flags & LinkMode::On) ? 1 : 0;
    KXEListViewItem* group = found(m_itemMapGC, joinKey({ids[1], kParameterRow}));
    if (!group || ids.count() > 3)
        return;
    for (int i = 0; i < group->childCount(); ++i) {
        auto* row = static_cast<KXEListViewItem*>(group->child(i));
        if (ids.count() == 2) {
            row->setOn(on);
        } else if (row->m_nLinkId == ids[2].toInt()) {
            row->setOn(on);
            m_treeOps.refreshMemberStates(row);
        }
    }
}

void KXEPrmLinkDlg::updateLCLink(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids))
        return;
    if (ids.count() == 5) {
        if (KXEListViewItem* row = found(m_itemMapLC, joinKey({ids[3], ids[4], ids[0], ids[1], ids[2]}))) {
            row->setModeWord(readState(link.flags));
            m_treeOps.refreshMemberStates(row);
        }
        return;
    }
    if (ids.count() != 4)
        return;
    KXEListViewItem* group = childOfKind(found(m_itemMapLC, joinKey(ids)), LinkTreeRow::KindGroup);
    KXLinkData records;
    if (!group || !m_pPrmLinkMng->getLCLinkRecords(ids[0], ids[1], ids[2].toInt(), records))
        return;
    for (int i = 0; i < group->childCount(); ++i) {
        auto* row = static_cast<KXEListViewItem*>(group->child(i));
        if (row->m_nKind != LinkTreeRow::KindParameter)
            continue;
        for (ULONG r = 0; r < records.count(); ++r) {
            const tagKXLINK& record = records.items()[r];
            if (record.cLinkId != 0 && int(record.id) == row->m_nLinkId && int(record.cLinkId) == row->m_nLinkIndex)
                row->setModeWord(readState(record.flags));
        }
    }
}

void KXEPrmLinkDlg::updateDeviceName(const QString& path, const tagKXDEV& device)
{
    QStringList ids;
    if (!takeEvent(path, ids))
        return;
    m_deviceNames.insert(joinKey(ids), wideToString(device.label));
    for (int page : {kGP, kLP, kGC, kLC})
        LinkTreeOps::setNodeTexts(listView(page), joinKey(ids), 1, wideToString(device.label));
}

void KXEPrmLinkDlg::updateAmpName(const QString& path, const tagKXAMP& amp)
{
    QStringList ids;
    if (!takeEvent(path, ids))
        return;
    for (int page : {kGP, kLP, kGC, kLC})
        LinkTreeOps::setNodeTexts(listView(page), joinKey(ids), 2, ampText(amp));
}

void KXEPrmLinkDlg::addGPLink(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids) || !TWO_PARTS(ids) || !isCurrentArea(ids[0]) || found(m_itemMapGP, ids[1]))
        return;
    auto* row = new KXEListViewItem(m_pListViewGPLink, linkName(link, link.id), LinkTreeRow::KindLink, true, false,
                                    int(link.id), kNullGuid, kNullGuid, 0, 0, QString(), 0);
    m_itemMapGP.insert(ids[1], row);
    row->setModeWord(readState(link.flags));
    showItem(row);
}

void KXEPrmLinkDlg::addGPLinkItem(const QString& path, const tagKXLINK_ITEM& item)
{
    QStringList ids;
    if (!takeEvent(path, ids) || ids.count() < 2 || !isCurrentArea(ids[0]))
        return;
    ItemMap& map = m_itemMapGP;
    const int id = ids[1].toInt();
    const QString linkKey = number(id);
    KXEListViewItem* linkRow = found(map, linkKey);
    if (!linkRow)
        return;
    const QString dev = guidToString(item.device);
    const QString amp = guidToString(item.amp);
    const int memory = int(item.mem);
    KXEListViewItem* parent = unitRow(
        map, dev, amp, {linkKey}, [&] { return newDeviceRow(nullptr, linkRow, dev, false); },
        [&](KXEListViewItem* devRow) { return newAmpRow(devRow, dev, amp); });
    const QString cptKey = joinKey({dev, amp, number(memory), number(item.prm.cpt), linkKey});
    KXEListViewItem* cptRow = foundOrMade(map, cptKey, [&] {
        return new KXEListViewItem(parent, m_pPrmLinkMng->cptName(dev, amp, memory, item.prm.cpt),
                                   LinkTreeRow::KindComponent, id, dev, amp, 0, 0, QString(), 0);
    });
    if (KXEListViewItem* member = replaceMemberRow(map, linkRow, cptRow, linkKey, dev, amp, memory, item.prm))
        showItem(member);
}

void KXEPrmLinkDlg::addLPLink(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids) || ids.count() < 3)
        return;
    ItemMap& map = m_itemMapLP;
    const QString& dev = ids[0];
    const QString& amp = ids[1];
    const int memory = ids[2].toInt();
    const int id = int(link.id);
    KXEListViewItem* parent = unitRow(
        map, dev, amp, {}, [&] { return newDeviceRow(m_pListViewLPLink, nullptr, dev, false); },
        [&](KXEListViewItem* devRow) { return newAmpRow(devRow, dev, amp); });
    const QString linkKey = joinKey({dev, amp, number(memory), number(id)});
    KXEListViewItem* linkRow = foundOrMade(map, linkKey, [&] {
        return new KXEListViewItem(parent, linkName(link, link.id), LinkTreeRow::KindLink, id, dev, amp, memory, 0,
                                   QString(), 0);
    });
    linkRow->setModeWord(readState(link.flags));
    showItem(linkRow);
}

KXEListViewItem* KXEPrmLinkDlg::replaceMemberRow(ItemMap& map, KXEListViewItem* linkRow, KXEListViewItem* cptRow,
                                                 const QString& linkKey, const QString& dev, const QString& amp,
                                                 int memory, const KXPRM_ID& id)
{
    KXEListViewItem* older = found(map, joinKey({linkKey, dev, amp, number(memory), LinkTreeOps::prmAddressText(id)}));
    bool hide = false;
    KXEListViewItem* member = addMemberRow(map, cptRow, linkKey, dev, amp, memory, id, hide);
    if (older)
        m_treeOps.removeItemTree(map, older);
    // As in the full build, a link holding a parameter the device keeps to
    // itself is not shown.
    if (!hide)
        return member;
    m_treeOps.removeItemTree(map, linkRow);
    itemSelected(nullptr);
    return nullptr;
}

void KXEPrmLinkDlg::addLPLinkItem(const QString& path, const tagKXLINK_ITEM& item)
{
    QStringList ids;
    if (!takeEvent(path, ids) || ids.count() < 4)
        return;
    ItemMap& map = m_itemMapLP;
    KXEListViewItem* linkRow = found(map, joinKey(ids.mid(0, 4)));
    if (!linkRow)
        return;
    const QString& dev = ids[0];
    const QString& amp = ids[1];
    const int memory = ids[2].toInt();
    const int id = ids[3].toInt();
    const int cpt = item.prm.cpt;
    const QString cptKey = joinKey({dev, amp, number(memory), number(cpt), number(id)});
    KXEListViewItem* cptRow = foundOrMade(map, cptKey, [&] {
        return new KXEListViewItem(linkRow, m_pPrmLinkMng->cptName(dev, amp, memory, cpt), LinkTreeRow::KindComponent,
                                   id, dev, amp, memory, cpt, QString(), 0);
    });
    KXEListViewItem* member = replaceMemberRow(map, linkRow, cptRow, number(id), dev, amp, memory, item.prm);
    if (!member)
        return;
    linkRow->setTwoState(member->m_bTwoState);
    showItem(member);
}

void KXEPrmLinkDlg::addGCLink(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids) || !TWO_PARTS(ids) || !isCurrentArea(ids[0]) || found(m_itemMapGC, ids[1]))
        return;
    auto* row = new KXEListViewItem(m_pListViewGCLink, linkName(link, link.cLinkId), LinkTreeRow::KindLink, true, true,
                                    0, kNullGuid, kNullGuid, 0, 0, QString(), int(link.cLinkId));
    m_itemMapGC.insert(ids[1], row);
    showItem(row);
}

void KXEPrmLinkDlg::addGCComponent(const QString& path, const tagKXLINK_ITEM& item)
{
    QStringList ids;
    if (!takeEvent(path, ids) || !TWO_PARTS(ids) || !isCurrentArea(ids[0]))
        return;
    ItemMap& map = m_itemMapGC;
    const int link = ids[1].toInt();
    const QString linkKey = number(link);
    KXEListViewItem* linkRow = found(map, linkKey);
    if (!linkRow)
        return;
    // The tree sorts its rows, so the group row is looked for among all.
    KXEListViewItem* group = childOfKind(linkRow, LinkTreeRow::KindGroup);
    if (!group && linkRow->childCount() == 0) {
        group = new KXEListViewItem(linkRow, kParameterRow, LinkTreeRow::KindGroup, 0, kNullGuid, kNullGuid, 0, 0,
                                    QString(), link);
        map.insert(joinKey({linkKey, kParameterRow}), group);
    }
    const QString dev = guidToString(item.device);
    const QString amp = guidToString(item.amp);
    const int memory = int(item.mem);
    const int cpt = item.prm.cpt;
    const QString devKey = joinKey({dev, amp, linkKey});
    KXEListViewItem* devRow = found(map, devKey);
    if (!devRow) {
        devRow = newDeviceRow(nullptr, linkRow, dev, true);
        devRow->m_nLinkIndex = link;
        map.insert(devKey, devRow);
    }
    const QString cptKey = joinKey({linkKey, dev, amp, number(memory), number(cpt)});
    KXEListViewItem* cptRow = foundOrMade(map, cptKey, [&] {
        return new KXEListViewItem(devRow, m_pPrmLinkMng->cptName(dev, amp, memory, cpt), LinkTreeRow::KindComponent, 0,
                                   dev, amp, memory, cpt, QString(), link);
    });
    showItem(cptRow);
    m_treeOps.refreshMemberStates(cptRow);
    if (!group || group->childCount() > 0)
        return;
    KXLinkData records;
    if (!m_pPrmLinkMng->getGCLinkRecords(m_strAreaId, link, records))
        return;
    for (ULONG r = 0; r < records.count(); ++r) {
        const tagKXLINK& record = records.items()[r];
        KXLinkItemData members;
        if (!m_pPrmLinkMng->getGCLinkRecordItems(m_strAreaId, link, int(record.id), members))
            continue;
        for (ULONG j = 0; j < members.count(); ++j) {
            if (KXEListViewItem* row = m_treeOps.insertParameterRow(group, map, dev, amp, memory,
                                                                    members.items()[j].prm, int(record.id), link))
                row->setModeWord(readState(record.flags));
        }
    }
}

void KXEPrmLinkDlg::addLCComponent(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids))
        return;
    if (ids.count() == 5) {
        addLCComponentNode(ids, link);
        return;
    }
    if (ids.count() != 4)
        return;
    ItemMap& map = m_itemMapLC;
    const QString& dev = ids[0];
    const QString& amp = ids[1];
    const int memory = ids[2].toInt();
    const int group = ids[3].toInt();
    const QString groupNumber = number(group);
    const int cpt = cptNumber(link);
    const int restrictions = restrictionBits(m_pPrmLinkMng->cptRestrictions(dev, memory, cpt));
    KXEListViewItem* linkRow = found(map, joinKey(ids));
    if (!linkRow) {
        KXEListViewItem* devRow =
            foundOrMade(map, joinKey({dev, amp}), [&] { return newDeviceRow(m_pListViewLCLink, nullptr, dev, true); });
        linkRow = new KXEListViewItem(devRow, QStringLiteral("Link%1").arg(group), LinkTreeRow::KindLink, 0, dev, amp,
                                      memory, 0, QString(), group);
        map.insert(joinKey(ids), linkRow);
    }
    const QString cptKey = joinKey({groupNumber, dev, amp, number(memory), number(cpt)});
    KXEListViewItem* cptRow = found(map, cptKey);
    if (!cptRow) {
        cptRow = new KXEListViewItem(linkRow, m_pPrmLinkMng->cptName(dev, amp, memory, cpt), LinkTreeRow::KindComponent,
                                     0, dev, amp, memory, cpt, QString(), group);
        map.insert(cptKey, cptRow);
        linkRow->setRestrictions(restrictions);
    }
    showItem(cptRow);
    const QString parameterKey = joinKey({groupNumber, dev, amp, kParameterRow});
    if (!found(map, parameterKey)) {
        auto* parameterRow = new KXEListViewItem(linkRow, kParameterRow, LinkTreeRow::KindGroup, 0, kNullGuid,
                                                 kNullGuid, 0, 0, QString(), group);
        map.insert(parameterKey, parameterRow);
        KXLinkData records;
        if (!m_pPrmLinkMng->getLCLinkRecords(dev, amp, memory, records))
            return;
        for (ULONG r = 0; r < records.count(); ++r) {
            const tagKXLINK& record = records.items()[r];
            // Only this link's rows: a memory may hold several component
            // links.
            if (int(record.cLinkId) != group)
                continue;
            KXLinkItemData members;
            if (!m_pPrmLinkMng->getLCLinkRecordItems(dev, amp, memory, int(record.id), members))
                continue;
            for (ULONG j = 0; j < members.count(); ++j) {
                const tagKXLINK_ITEM& member = members.items()[j];
                if (member.prm.cpt != cpt)
                    continue;
                if (KXEListViewItem* row = m_treeOps.insertParameterRow(parameterRow, map, dev, amp, memory, member.prm,
                                                                        int(record.id), group)) {
                    row->setModeWord(readState(record.flags));
                    row->setRestrictions(restrictions);
                }
            }
        }
    }
    m_treeOps.refreshMemberStates(cptRow);
}

void KXEPrmLinkDlg::addLCComponentNode(const QStringList& ids, const tagKXLINK& link)
{
    ItemMap& map = m_itemMapLC;
    KXEListViewItem* linkRow = found(map, joinKey(ids.mid(0, 4)));
    if (!linkRow)
        return;
    const int cpt = cptNumber(link);
    const int memory = ids[2].toInt();
    const QString cptKey = joinKey({ids[3], ids[0], ids[1], ids[2], number(cpt)});
    KXEListViewItem* cptRow = foundOrMade(map, cptKey, [&] {
        return new KXEListViewItem(linkRow, m_pPrmLinkMng->cptName(ids[0], ids[1], memory, cpt),
                                   LinkTreeRow::KindComponent, 0, ids[0], ids[1], memory, cpt, QString(),
                                   ids[3].toInt());
    });
    showItem(cptRow);
    m_treeOps.refreshMemberStates(cptRow);
}

void KXEPrmLinkDlg::removeKeyedRow(ItemMap& map, const QString& key)
{
    if (KXEListViewItem* row = found(map, key))
        m_treeOps.removeItemTree(map, row);
    itemSelected(nullptr);
}

void KXEPrmLinkDlg::removeGPLink(const QString& path)
{
    QStringList ids;
    if (!takeEvent(path, ids) || !TWO_PARTS(ids) || !isCurrentArea(ids[0]))
        return;
    removeKeyedRow(m_itemMapGP, ids[1]);
}

void KXEPrmLinkDlg::removeGPLinkItem(const QString& path)
{
    QStringList ids;
    if (!takeEvent(path, ids) || !isCurrentArea(ids[0]))
        return;
    removeKeyedRow(m_itemMapGP, joinKey(ids.mid(1)));
}

void KXEPrmLinkDlg::removeLPLink(const QString& path)
{
    QStringList ids;
    if (!takeEvent(path, ids))
        return;
    removeKeyedRow(m_itemMapLP, joinKey(ids));
}

void KXEPrmLinkDlg::removeLPLinkItem(const QString& path)
{
    QStringList ids;
    if (!takeEvent(path, ids) || ids.count() < 8)
        return;
    removeKeyedRow(m_itemMapLP, joinKey(QStringList{ids[3], ids[0], ids[1], ids[2]} + ids.mid(7)));
}

void KXEPrmLinkDlg::removeGCLink(const QString& path)
{
    QStringList ids;
    if (!takeEvent(path, ids) || !TWO_PARTS(ids) || !isCurrentArea(ids[0]))
        return;
    removeKeyedRow(m_itemMapGC, ids[1]);
}

void KXEPrmLinkDlg::removeGCComponent(const QString& path)
{
    QStringList ids;
    if (!takeEvent(path, ids) || ids.count() < 2 || !isCurrentArea(ids[0]))
        return;
    ItemMap& map = m_itemMapGC;
    KXEListViewItem* cptRow = found(map, joinKey(ids.mid(1)));
    if (cptRow) {
        m_treeOps.removeItemTree(map, cptRow);
        if (KXEListViewItem* linkRow = found(map, ids[1])) {
            auto* only = linkRow->childCount() == 1 ? static_cast<KXEListViewItem*>(linkRow->child(0)) : nullptr;
            if (only && only->m_nKind == LinkTreeRow::KindGroup) {
                // A global component link outlives its last component.
                m_treeOps.removeItemTree(map, only);
            } else {
                for (int i = 0; i < linkRow->childCount(); ++i) {
                    auto* child = static_cast<KXEListViewItem*>(linkRow->child(i));
                    if (child->m_nKind == LinkTreeRow::KindGroup)
                        m_treeOps.refreshMemberStates(child);
                }
            }
        }
    }
    itemSelected(nullptr);
}

void KXEPrmLinkDlg::removeLCLinkItem(const QString& path, const tagKXLINK& link)
{
    QStringList ids;
    if (!takeEvent(path, ids) || ids.count() < 4)
        return;
    if (cptNumber(link) != 0)
        removeLCComponent(joinKey({ids[3], ids[0], ids[1], ids[2], number(cptNumber(link))}));
    else if (KXEListViewItem* row = found(m_itemMapLC, joinKey(ids)))
        m_treeOps.removeItemTree(m_itemMapLC, row);
    itemSelected(nullptr);
}

void KXEPrmLinkDlg::removeLCComponent(const QString& key)
{
    ItemMap& map = m_itemMapLC;
    KXEListViewItem* cptRow = found(map, key);
    if (!cptRow)
        return;
    auto* linkRow = static_cast<KXEListViewItem*>(cptRow->parent());
    m_treeOps.removeItemTree(map, cptRow);
    if (!linkRow)
        return;
    // A local component link goes with its last component.
    if (linkRow->childCount() == 1 && childOfKind(linkRow, LinkTreeRow::KindGroup))
        m_treeOps.removeItemTree(map, linkRow);
    else if (linkRow->childCount() > 0)
        m_treeOps.refreshMemberStates(static_cast<KXEListViewItem*>(linkRow->child(0)));
}

void KXEPrmLinkDlg::removeDevice(const QString& path)
{
    QStringList ids;
    if (!takeEvent(path, ids))
        return;
    for (int page : {kGP, kLP, kGC, kLC})
        m_treeOps.removeDeviceNodes(*itemMap(page), listView(page), joinKey(ids));
    itemSelected(nullptr);
}

void KXEPrmLinkDlg::removeAmp(const QString& path)
{
    QStringList ids;
    if (!takeEvent(path, ids))
        return;
    for (int page : {kGP, kLP, kGC, kLC})
        m_treeOps.removeAmpNodes(*itemMap(page), listView(page), joinKey(ids));
    itemSelected(nullptr);
}

#undef TWO_PARTS
