// The scene link manager's form, its binding to the document, the building of
// the list, the button rules, the Link Setup panel, the keys it forwards and
// its saved layout.
#include "SceneLinkDlg.h"

#include "AppDocAccess.h"
#include "AppGuids.h"
#include "DocQueries.h"
#include "GuidPath.h"
#include "KXData.h"
#include "RowNameDelegate.h"
#include "AccelKeyRecord.h"
#include "SceneEvents.h"
#include "SharedGuids.h"
#include "SortedListViewItem.h"
#include "UpdateGuard.h"
#include "WindowPlacement.h"
#include "WindowStateXml.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>

namespace {

// writeDlgState and readDlgState share these names; change one only on both sides, or a layout
// stored earlier is no longer found.
const char* const sceneLinkGeometryTag = "SceneLinkDlg";
const char* const extensionTag = "extension";
const char* const linkSetupAttribute = "LinkSetup";
constexpr int rowColumns = 3;

// Two digits with a leading zero: 7 gives "07". row() finds a row by comparing this text and
// numberOf() parses it back, so a row's number must be written through here.
QString numberText(DWORD number)
{
    return QString::asprintf("%02u", unsigned(number));
}

} // namespace

SceneLinkDlg::SceneLinkDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(293, 548));
    // The signal carries no item, so the first selected row is looked up and null stands for an
    // empty selection.
    connect(listViewSceneLink, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = listViewSceneLink->selectedItems();
        listViewSceneLink_selectionChanged(selected.isEmpty() ? nullptr : selected.first());
    });
    connect(pushButtonDelete, &QPushButton::clicked, this, &SceneLinkDlg::pushButtonDelete_clicked);
    connect(pushButtonCopy, &QPushButton::clicked, this, &SceneLinkDlg::pushButtonCopy_clicked);
    connect(pushButtonPaste, &QPushButton::clicked, this, &SceneLinkDlg::pushButtonPaste_clicked);
    connect(pushButtonRecall, &QPushButton::clicked, this, &SceneLinkDlg::pushButtonRecall_clicked);
    connect(pushButtonStore, &QPushButton::clicked, this, &SceneLinkDlg::pushButtonStore_clicked);
    // Connected to toggled, not clicked, so that the setChecked calls in readDlgState open and
    // close the panel as a click does.
    connect(pushButtonDetail, &QPushButton::toggled, this, &SceneLinkDlg::pushButtonDetail_toggled);
    connect(pushButtonClose, &QPushButton::clicked, this, &SceneLinkDlg::pushButtonClose_clicked);
    connect(checkBoxStore, &QCheckBox::toggled, this, &SceneLinkDlg::checkBoxStore_toggled);
    init();
}

SceneLinkDlg::~SceneLinkDlg()
{
    m_links.clear();
    m_copyBuffer.reset();
}

// Called from the constructor, where a virtual call stops at this class: an override in a derived
// class would not run.
void SceneLinkDlg::init()
{
    m_linkWidget = new SceneLinkWidget(this);
    SceneLinkDlgLayout->addWidget(m_linkWidget);
    m_linkWidget->hide();
    m_linkWidget->holdWhileHidden(true);

    listViewSceneLink->setColumnCount(rowColumns);
    listViewSceneLink->setColumnHidden(ColHasLink, true);
    listViewSceneLink->header()->setSectionResizeMode(ColTitle, QHeaderView::Fixed);
    listViewSceneLink->sortByColumn(ColNumber, Qt::AscendingOrder);
    // The delegate knows only row and column. The list is flat, so the row is the index of a
    // top-level item, and both callbacks turn it back into the item.
    listViewSceneLink->setItemDelegate(new RowNameDelegate(
        listViewSceneLink,
        [this](int row, int column) {
            return column == ColTitle && titleEditable(listViewSceneLink->topLevelItem(row));
        },
        [this](int row, int column, const QString& text) {
            listViewSceneLink_itemRenamed(listViewSceneLink->topLevelItem(row), column, text);
        }));
    m_operation = SLinkOperation::Idle;
    m_awaited.clear();
    m_copyBuffer.reset();
    listViewSceneLink->clear();
    pushButtonPaste->setEnabled(false);

    for (QObject* control : std::initializer_list<QObject*>{this, listViewSceneLink, pushButtonDelete, pushButtonCopy,
                                                            pushButtonPaste, pushButtonDetail, pushButtonStore,
                                                            pushButtonRecall, pushButtonClose, checkBoxStore})
        control->installEventFilter(this);
    // A tree widget receives mouse presses on its viewport, so a filter on the list alone would
    // miss clicks on the rows.
    listViewSceneLink->viewport()->installEventFilter(this);
    connect(m_linkWidget, &SceneLinkWidget::setStoreButtonBold, this, &SceneLinkDlg::setStoreButtonBold);
}

// ---- binding ------------------------------------------------------------------------------

bool SceneLinkDlg::initialize(IUnknown* document)
{
    if (!document)
        return false;
    m_document = KXComPtr<IUnknown>(document);
    m_eventList = m_document.query<IKXEventList>();
    m_clientServices = m_document.query<IKXClientServices>();
    if (!m_eventList || !m_clientServices)
        return false;
    // Without the Translator the links are shown all the same; only the
    // overwrite question leaves out the devices whose address it needs.
    const bool translator = SUCCEEDED(documentTranslator(m_clientServices.get(), m_trans)) && m_trans;
    // Set before the panel is bound, so the window forwards keys from here on, even when a later
    // step returns false.
    m_initialized = true;
    // The panel has to be bound before the list is filled: filling selects the first row, and that
    // selection already loads a link into the panel.
    if (!m_linkWidget->initialize(document))
        return false;
    // The list is filled first and the Translator counted afterwards, so false can also mean a
    // window that shows its links.
    return refreshFromCurrent() && translator;
}

bool SceneLinkDlg::refreshFromCurrent()
{
    KXCurInfo current;
    if (!readCurrent(m_eventList.get(), SceneCurrentPart::areaPart | SceneCurrentPart::rolePart, *current.record()))
        return false;
    return fillSceneLinkList(current.record()->area, current.record()->role);
}

bool SceneLinkDlg::readRole(KXRoleInfo& role) const
{
    KXCurInfo current;
    if (!readCurrent(m_eventList.get(), SceneCurrentPart::rolePart, *current.record()))
        return false;
    role.assign(current.record()->role);
    return true;
}

QString SceneLinkDlg::linkPath(DWORD number) const
{
    // The number goes in without padding, unlike the row text: link 7 ends the path in "7", not
    // "07".
    return appendPath(guidToString(m_area.record()->id), QString::number(number));
}

bool SceneLinkDlg::isShownArea(const QString& path) const
{
    // The first part of the path is compared as a GUID value, not as text; a part that does not
    // parse counts as another area.
    GUID area{};
    return stringToGuid(pathPart(path, 0), area) && area == m_area.record()->id;
}

// ---- the list -----------------------------------------------------------------------------

bool SceneLinkDlg::fillSceneLinkList(const tagKXAREA& area, const tagKXROLE& role)
{
    m_links.clear();
    listViewSceneLink->clear();
    m_area.assign(area);
    m_role.assign(role);
    // No current area is a valid state: the list stays empty and the result is true, while a
    // failed read further down gives false. Both exits refresh the buttons themselves because they
    // never reach applyRole.
    if (m_area.record()->id == GUID_NULL) {
        updateButtons();
        return true;
    }
    KXSLinkData links;
    KXStrInfo at(guidToString(m_area.record()->id));
    if (!getDocRecords(m_eventList.get(), &DocGuid::SceneLink, at.record(), links.list())) {
        updateButtons();
        return false;
    }
    // With sorting on, a row could move as soon as its text is set. It stays off until all rows
    // are complete.
    listViewSceneLink->setSortingEnabled(false);
    // Every number from 1 to 99 gets a row, with or without a link. The records may come in any
    // order, so each number searches them from the start and takes the first match.
    for (DWORD n = 1; n <= linkNumberMax; ++n) {
        auto* item = new SortedListViewItem(listViewSceneLink);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        const tagKXSLINK* found = nullptr;
        for (ULONG i = 0; i < links.count() && !found; ++i) {
            if (links.items()[i].number == n)
                found = &links.items()[i];
        }
        item->setText(ColNumber, numberText(n));
        if (!found) {
            setRowEmpty(item);
            continue;
        }
        setRowLink(item, *found);
        auto entry = std::make_unique<SceneLinkEntry>();
        entry->link.assign(*found);
        // A link whose members cannot be read is shown without them.
        if (!readLinkMembers(n, entry->items))
            entry->items.clear();
        // Only numbers with a link get an entry; for the others cachedLink returns null, which the
        // selection handler passes on to the panel.
        m_links[n] = std::move(entry);
    }
    listViewSceneLink->setSortingEnabled(true);
    listViewSceneLink->sortByColumn(ColNumber, Qt::AscendingOrder);
    // Selecting the row runs the selection handler, which reads m_links, so this has to follow the
    // loop that fills it.
    showRow(listViewSceneLink->topLevelItem(0));
    // This is the held role itself, copied above, so applyRole skips the assignment and only
    // refreshes the buttons.
    applyRole(*m_role.record());
    return true;
}

// Adds to items without clearing it. On false nothing was added, and the caller decides what an
// unreadable link shows.
bool SceneLinkDlg::readLinkMembers(DWORD number, SceneLinkItemMap& items) const
{
    KXSLinkItemData members;
    KXStrInfo at(linkPath(number));
    if (!getDocRecords(m_eventList.get(), &DocGuid::SceneLinkItem, at.record(), members.list()))
        return false;
    for (ULONG i = 0; i < members.count(); ++i) {
        const tagKXSLINK_ITEM& member = members.items()[i];
        items.insert(appendPath(guidToString(member.device), guidToString(member.amp)), guidToString(member.scene));
    }
    return true;
}

void SceneLinkDlg::setRowLink(QTreeWidgetItem* item, const tagKXSLINK& link)
{
    item->setText(ColNumber, numberText(link.number));
    item->setText(ColTitle, wideToString(link.label));
    // The hidden column, not the title, says whether a link exists: a link could itself be titled
    // "[No Data]".
    item->setText(ColHasLink, QStringLiteral("1"));
}

void SceneLinkDlg::setRowEmpty(QTreeWidgetItem* item)
{
    // The text of a row without a link, computed per row.
    item->setText(ColTitle, QStringLiteral("[No Data]"));
    item->setText(ColHasLink, QStringLiteral("0"));
}

void SceneLinkDlg::showRow(QTreeWidgetItem* item)
{
    if (!item)
        return;
    listViewSceneLink->scrollToItem(item);
    listViewSceneLink->setCurrentItem(item);
    item->setSelected(true);
}

QTreeWidgetItem* SceneLinkDlg::row(DWORD number) const
{
    // Numbers without a row give null: 0 looks for "00" and 100 for "100", and the list holds "01"
    // to "99".
    const QString text = numberText(number);
    for (int i = 0; i < listViewSceneLink->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = listViewSceneLink->topLevelItem(i);
        if (item->text(ColNumber) == text)
            return item;
    }
    return nullptr;
}

QTreeWidgetItem* SceneLinkDlg::currentRow() const
{
    const QList<QTreeWidgetItem*> selected = listViewSceneLink->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

DWORD SceneLinkDlg::numberOf(const QTreeWidgetItem* item)
{
    // 0 means no row; it cannot be mistaken for a link because the numbers start at 1.
    return item ? DWORD(item->text(ColNumber).toUInt()) : 0;
}

bool SceneLinkDlg::hasLink(const QTreeWidgetItem* item)
{
    return item && item->text(ColHasLink).toInt() != 0;
}

const SceneLinkEntry* SceneLinkDlg::cachedLink(DWORD number) const
{
    // The entry stays owned by m_links, so the pointer must not be kept across a refill of the
    // list, which frees it.
    const auto it = m_links.find(number);
    return it == m_links.end() ? nullptr : it->second.get();
}

bool SceneLinkDlg::titleEditable(const QTreeWidgetItem* item) const
{
    return hasLink(item) && (rights() & EditRight);
}

// ---- rights and buttons -------------------------------------------------------------------

void SceneLinkDlg::applyRole(const tagKXROLE& role)
{
    // Assigning the held role to itself would free what it copies.
    if (&role != m_role.record())
        m_role.assign(role);
    updateButtons();
}

void SceneLinkDlg::updateButtons()
{
    // Store and Copy need only the edit right, while Delete and Recall also need a link on the
    // selected row. With rights 0x5 on an empty row, Store, Copy and the store box are enabled,
    // Delete and Recall are not.
    const DWORD r = rights();
    const bool edit = (r & EditRight) != 0;
    pushButtonStore->setEnabled(edit);
    pushButtonCopy->setEnabled(edit);
    const QTreeWidgetItem* item = currentRow();
    pushButtonDelete->setEnabled(hasLink(item) && edit);
    pushButtonRecall->setEnabled(hasLink(item) && (r & RecallRight));
    checkBoxStore->setEnabled((r & StoreScenesRight) != 0);
    if (!(r & StoreScenesRight))
        checkBoxStore->setChecked(false);
    // Paste comes back only with the next Copy once the right has gone.
    if (!edit)
        m_pasteArmed = false;
    pushButtonPaste->setEnabled(m_pasteArmed);
}

void SceneLinkDlg::setStoreButtonBold(bool bold)
{
    // The weight of the font is the only record of this state; storeButtonBold reads it back from
    // the button.
    QFont font = pushButtonStore->font();
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    pushButtonStore->setFont(font);
}

bool SceneLinkDlg::storeButtonBold() const
{
    return pushButtonStore->font().weight() == QFont::Bold;
}

// ---- selection ----------------------------------------------------------------------------

void SceneLinkDlg::listViewSceneLink_selectionChanged(QTreeWidgetItem* item)
{
    // A row without a link loads null members. With nothing selected the panel is not called and
    // keeps its last link.
    if (item) {
        const DWORD number = numberOf(item);
        const SceneLinkEntry* entry = cachedLink(number);
        m_linkWidget->loadSceneLink(int(number), entry ? &entry->items : nullptr);
    }
    // Comes after the load, so a bold request the panel might send while loading does not outlast
    // the change of selection.
    setStoreButtonBold(false);
    updateButtons();
}

void SceneLinkDlg::newSceneLinkFromMainPanel()
{
    // Goes through the rows in the order shown; when all have a link the selection stays as it is.
    for (int i = 0; i < listViewSceneLink->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = listViewSceneLink->topLevelItem(i);
        if (!hasLink(item)) {
            showRow(item);
            return;
        }
    }
}

// ---- the Link Setup panel -----------------------------------------------------------------

void SceneLinkDlg::pushButtonDetail_toggled(bool on)
{
    QLayout* top = layout();
    // The layout is held still while window and panel change, then activated once, so the list is
    // not squeezed or stretched in between.
    top->setEnabled(false);
    if (on) {
        // The window grows by the panel and one spacing: 293 wide with a panel of 200 and a
        // spacing of 6 becomes 499.
        resize(width() + m_linkWidget->width() + top->spacing(), height());
        m_linkWidget->show();
        top->setEnabled(true);
        top->activate();
    } else {
        // The list's width beside the panel, before the list takes the room.
        const int listWidth = listViewSceneLink->width();
        m_linkWidget->hide();
        top->setEnabled(true);
        top->activate();
        const QMargins margins = top->contentsMargins();
        // Shrinks to the list and the margins: a list of 275 with margins of 9 on each side gives
        // 293.
        resize(listWidth + margins.left() + margins.right(), height());
    }
}

void SceneLinkDlg::pushButtonClose_clicked()
{
    // Accepting hides the dialog through setVisible, so closing by this button is reported by
    // shownChanged as well.
    accept();
}

void SceneLinkDlg::checkBoxStore_toggled(bool) {}

// ---- keys, visibility and layout ----------------------------------------------------------

bool SceneLinkDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The press only closes open editors in the panel; it is not consumed and still reaches the
    // control.
    if (event->type() == QEvent::MouseButtonPress)
        m_linkWidget->hideEditors();
    // A key the controls leave goes on to the window itself: it is handed
    // over once, where it was pressed.
    if (event->type() == QEvent::KeyPress && m_initialized && watched != this
        && forwardAccelKey(static_cast<QKeyEvent*>(event)))
        return true;
    return FormDialog::eventFilter(watched, event);
}

bool SceneLinkDlg::forwardAccelKey(QKeyEvent* event)
{
    // taken is a reference to be set during the emit, which works only for a receiver called
    // directly.
    return offerAccelKey(*event, [this](const tagKXACCELKEY* key, bool& taken) { emit accelKeyPressed(key, taken); });
}

void SceneLinkDlg::setVisible(bool visible)
{
    // Read before the base call, after which a hidden window would no longer show that it had been
    // visible. Hiding an already hidden window therefore emits nothing.
    const bool wasVisible = isVisible();
    if (!visible)
        m_linkWidget->hideEditors();
    QDialog::setVisible(visible);
    if (wasVisible && !visible)
        emit shownChanged(false);
}

void SceneLinkDlg::writeDlgState(QDomElement& element)
{
    QRect stored = WindowPlacement::storedGeometry(this);
    // The width kept is the window's without the panel: the toggle adds the
    // panel and the layout's spacing back when the layout is read.
    if (pushButtonDetail->isChecked())
        stored.setWidth(stored.width() - m_linkWidget->width() - layout()->spacing());
    // A QDomElement is a handle to a shared node, so what is written through this copy ends up in
    // element.
    QDomElement geometry = element;
    WindowStateXml::writeGeometryElement(geometry, QString::fromLatin1(sceneLinkGeometryTag), stored);
    QDomElement map = element;
    WindowStateXml::writeColumnWidthMap(map, {{0, {listViewSceneLink->columnWidth(ColNumber)}}}, 0);
    QDomElement extension = element.ownerDocument().createElement(QString::fromLatin1(extensionTag));
    extension.setAttribute(QString::fromLatin1(linkSetupAttribute),
                           pushButtonDetail->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    element.appendChild(extension);
    m_linkWidget->saveSettings(element);
}

void SceneLinkDlg::readDlgState(const QDomElement& element)
{
    // Starts from a closed panel: the stored width leaves the panel out, and checking the button
    // below must be a real change for toggled to fire and widen the window.
    m_linkWidget->hide();
    pushButtonDetail->setChecked(false);
    if (!element.firstChildElement(QString::fromLatin1(sceneLinkGeometryTag)).isNull()) {
        QRect rect = WindowPlacement::storedGeometry(this);
        QDomElement geometry = element;
        if (WindowStateXml::readGeometryElement(geometry, QString::fromLatin1(sceneLinkGeometryTag), rect)) {
            WindowPlacement::setStoredGeometry(this, rect);
            WindowStateXml::ColumnWidthMap map;
            WindowStateXml::readColumnWidthMap(element, map);
            const QList<int> widths = map.value(0);
            // Stops before the hidden column, however many widths are stored. writeDlgState stores
            // one, so normally only the number column is set.
            for (int column = 0; column < int(widths.size()) && column < ColHasLink; ++column)
                listViewSceneLink->setColumnWidth(column, widths.at(column));
        }
    }
    const QDomElement extension = element.firstChildElement(QString::fromLatin1(extensionTag));
    // A missing or non-numeric attribute reads as 0 and leaves the panel closed. This has to
    // follow the geometry, since opening adds the panel's width to the width just restored.
    if (!extension.isNull() && extension.attribute(QString::fromLatin1(linkSetupAttribute)).toInt() != 0)
        pushButtonDetail->setChecked(true);
    m_linkWidget->restoreSettings(element);
}
