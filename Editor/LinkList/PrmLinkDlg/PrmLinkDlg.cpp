/*
 * Sets up the four link trees and keeps the checked button, the raised stack page and the
 * selection told to the link manager in step. A button click raises its page and goes through
 * buttonClicked to itemSelected, where selection changes inside a tree arrive too; that method
 * turns the row into a kind and a path for the manager. Link changes pass through linksChanged,
 * which rebuilds at once while the window is visible and otherwise sets m_bNeedRefresh for
 * showEvent. With a null manager the reads give empty values and no selection is sent.
 */
#include "PrmLinkDlg.h"

#include "KXEListViewItem.h"
#include "PrmLinkDlgRows.h"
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

// The state columns show their icon alone, in the middle of the cell.
class CentredIconDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class fills the option from the model first, so the placement set after it stands.
    // Top gives the icon the whole width of the cell to be centred in; beside the text it would
    // get no more than its own width.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->decorationAlignment = Qt::AlignCenter;
    }
};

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
    // Without a manager every parameter counts as not linked, the same answer as for a state that
    // cannot be read.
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
    // A group numbers its buttons itself with negative ids, for which listView and stackPage
    // return null; the page ids must therefore be set before a click can find its tree.
    m_pButtonGroup->setId(m_pPushButtonGPLink, kGP);
    m_pButtonGroup->setId(m_pPushButtonLPLink, kLP);
    m_pButtonGroup->setId(m_pPushButtonGCLink, kGC);
    m_pButtonGroup->setId(m_pPushButtonLCLink, kLC);
    // idClicked comes from user clicks, not from setChecked, so showItem has to raise the page
    // itself. Here the page is raised before the selection of its tree is reported.
    connect(m_pButtonGroup, &QButtonGroup::idClicked, this, [this](int id) {
        if (QWidget* page = stackPage(id))
            m_pWidgetStackLink->setCurrentWidget(page);
        buttonClicked(id);
    });

    // The trees' font where it is installed, else the program's own.
    const QString family = m_pListViewGPLink->font().family();
    const bool installed = QFontDatabase::hasFamily(family);
    // One delegate serves all the trees. A view does not own its delegate, so the window does, as
    // its parent.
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
            // A tree with fewer than six columns has its one state column at 1: with four columns,
            // 2 and 3 are skipped and keep their text layout. With six, all three are treated.
            if (column >= list->columnCount() || (column > 1 && list->columnCount() < 6))
                continue;
            list->headerItem()->setTextAlignment(column, Qt::AlignCenter);
            // Fixed stops the user and the automatic fitting from changing the width;
            // resizeSection below still works.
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
        // A scroll area gives pos in viewport coordinates, which itemAt and columnAt expect, so
        // the global point must be mapped from the viewport and not from the list. Off any row, a
        // null row is passed on.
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
        // The name's bytes are a temporary that lives until the window is constructed; the pointer
        // must not be kept beyond that.
        return std::make_unique<KXEPrmLinkDlg>(manager, nullptr, manager->objectName().toLatin1().constData());
    });
}

// ---- pages -----------------------------------------------------------------------------------------------

QTreeWidget* KXEPrmLinkDlg::listView(int page) const
{
    // Takes a single page id, not a mask: kLP | kLC is 10 and gets null.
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
    // The id is -1 when no button is checked; listView then gives null and buttonClicked reports
    // no selection.
    return m_pButtonGroup->checkedId();
}

int KXEPrmLinkDlg::pageOf(const KXEListViewItem* item) const
{
    // The item must not be null. A local component row, for example, gives kLC, 8.
    if (item->m_bCptMode)
        return item->m_bGlobal ? kGC : kLC;
    return item->m_bGlobal ? kGP : kLP;
}

// ---- maintenance, selection, show and hide ----------------------------------------------------------------

void KXEPrmLinkDlg::dropMenuItemWithin(QTreeWidgetItem* root)
{
    // Climbs from the remembered row to its ancestors, so deleting a link row also drops a member
    // row below it. Must run before the deletion, while the parent pointers are still valid.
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
    // Where this changes the selection, itemSelectionChanged carries it to the manager, so nothing
    // is reported here.
    list->setCurrentItem(item);
}

void KXEPrmLinkDlg::itemSelected(QTreeWidgetItem* selected)
{
    if (!m_pPrmLinkMng)
        return;
    const auto* row = dynamic_cast<const KXEListViewItem*>(selected);
    // Kind 4 with an empty path means no link is selected; device, component and member rows end
    // here as well.
    int kind = 4;
    QString path;
    if (row && row->isLinkRow()) {
        const QString memoryLink =
            joinKey({row->m_strDevId, row->m_strAmpId, number(row->m_nCptKind), number(row->m_nLinkId)});
        // These kinds are not the page ids: 0 is a local and 2 a global parameter link, 1 a local
        // and 3 a global component link. Local paths name the device and amplifier, global ones
        // the area, and a global component link puts its link index before the link id.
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
    // The popups go first, since the rebuild deletes the rows they may be acting on. The path is
    // ignored: both local trees are rebuilt whole.
    hidePopups();
    linksChanged(kLP | kLC);
}

void KXEPrmLinkDlg::linksChanged(int pages)
{
    if (!isVisible()) {
        // The flag does not record which pages changed, so even a change to one page costs a full
        // rebuild at the next show.
        m_bNeedRefresh = true;
        return;
    }
    refreshLinkTree(pages);
}

void KXEPrmLinkDlg::showEvent(QShowEvent* event)
{
    FormDialog::showEvent(event);
    // The flag starts out true, so the first show fills the trees. A later show without changes in
    // between keeps the rows and their selection.
    if (m_bNeedRefresh) {
        refreshLinkTree(kAll);
        m_bNeedRefresh = false;
    }
    // Needed even when nothing was rebuilt: hideEvent told the manager that no link is selected,
    // while the tree kept its selected row.
    buttonClicked(pressedPage());
}

void KXEPrmLinkDlg::hideEvent(QHideEvent* event)
{
    FormDialog::hideEvent(event);
    itemSelected(nullptr);
}
