/*
 * Draws the project tree, keeps its selection, and turns what the user does with a row into
 * document records and window requests. The interfaces that attachDocument obtains carry the
 * traffic: records are read and written through the event list, while preferences, keys and window
 * requests go through the client services. A change of a name or label starts from an existing
 * record, alters one field and writes the whole record back. Opening an amplifier or component
 * window first makes its device and amplifier current and then posts a copy of the record. Paths
 * lead from a row to the model's entries and to the document's records.
 */
#include "TreeListView.h"

#include "AccelKeyRecord.h"
#include "AppGuids.h"
#include "DialogFlags.h"
#include "DocQueries.h"
#include "FolderFunctions.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "KeptLayoutDelegate.h"
#include "RepaintPacer.h"
#include "SlotFunc.h"
#include "TreeChgIDDlg.h"
#include "TreeIconManager.h"
#include "TreeListViewItem.h"
#include "TreeModel.h"
#include "TreeRenameDlg.h"
#include "UpdateGuard.h"

#include <QDragEnterEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QCursor>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace {

// The tree's rows style and measure their own cells; a QTreeWidget draws
// through its delegate, which hands them the cell first. Its plain cells'
// sizes are kept by text and font (KeptLayoutDelegate): a search measures
// every new row's cells for the column fit, most of them texts the rows
// above already have (the model, the "Others" row), and the first row's
// cells again for every whole layout.
class TreeItemDelegate : public KeptLayoutDelegate {
public:
    using KeptLayoutDelegate::KeptLayoutDelegate;

    // What QStyledItemDelegate::paint does, with the cell's style made once
    // and its text laid out once per text (TreeCellPainter).
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The item gets the finished style before the cell is drawn, so what paintCell changes in
        // it shows in this painting. Rows of another type skip that step and are drawn from the
        // plain style.
        QStyleOptionViewItem styled(option);
        initStyleOption(&styled, index);
        if (CTreeListViewItem* item = itemOf(index))
            item->paintCell(painter, styled, index.column(), option.rect.width());
        cells().paint(painter, styled);
    }

    // The view takes every row's height from its first one (uniform row
    // heights: otherwise each change to a row makes it sum the heights of all
    // rows above it). A cell without a picture, such as a card's, is measured
    // as tall as one with the view's picture size, so that every row has the
    // height it would have with a picture, whichever row comes first.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = KeptLayoutDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), pictureRowHeight(option, index)));
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const CTreeListViewItem* item = itemOf(index))
            item->styleCell(*option, index.column());
    }

private:
    int pictureRowHeight(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        // Measured again only when the view's font or picture size changes:
        // the column fitting asks every row for its size.
        auto* view = qobject_cast<const QTreeWidget*>(parent());
        const QSize picture = view ? view->iconSize() : option.decorationSize;
        const int textHeight = option.fontMetrics.height();
        // The text height starts at -1, which no font has, so the first call measures even if the
        // view's picture size is unset and its height is itself -1. Afterwards a change of either
        // height is enough to measure again.
        if (textHeight != m_textHeight || picture.height() != m_pictureHeight) {
            QStyleOptionViewItem cell(option);
            initStyleOption(&cell, index);
            // The probe cell claims a picture and one line of text whatever the index really
            // holds, so the result does not depend on which row happened to be measured first.
            cell.features |= QStyleOptionViewItem::HasDecoration;
            cell.decorationSize = picture;
            cell.text = QStringLiteral("X");
            const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
            m_height = style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), cell.widget).height();
            m_textHeight = textHeight;
            m_pictureHeight = picture.height();
        }
        return m_height;
    }

    // Gives null for an invalid index, for a delegate whose parent is no QTreeWidget, and for rows
    // of another item class. Callers then leave the stock style as it is.
    CTreeListViewItem* itemOf(const QModelIndex& index) const
    {
        auto* view = qobject_cast<const QTreeWidget*>(parent());
        if (!view || !index.isValid())
            return nullptr;
        // QTreeWidget's rows are the index's internal pointers.
        return dynamic_cast<CTreeListViewItem*>(static_cast<QTreeWidgetItem*>(index.internalPointer()));
    }

    // The picture row's height for the text and picture heights it was measured with.
    mutable int m_textHeight = -1;
    mutable int m_pictureHeight = -1;
    mutable int m_height = 0;
};

// The view's background grey.
const QColor viewBackground(204, 204, 204);

// The channel-label parameter's number fields: the address a/b/c/d/e/f after
// the component name; c gives way to the channel.
constexpr int labelAddressParts = 7;

// The select word of a parameter read that names the whole record.
constexpr DWORD wholeParameter = 255;

// The window kinds whose request carries an amplifier record. openAmp uses this to decide whether
// to switch the current amplifier, and postOpenWindow to choose how the record is copied and
// freed, so a new amplifier window kind has to be added here.
bool isAmpWindow(const GUID& kind)
{
    return kind == DocGuid::Amplifier || kind == DocGuid::SignalPathWindow || kind == DocGuid::PropertiesWindow;
}

} // namespace

CTreeListView::CTreeListView(CTreeModel* model, CTreeIconManager* icons, QWidget* parent, const char* name)
    : QTreeWidget(parent), m_model(model), m_icons(icons), m_owner(parent)
{
    if (name)
        setObjectName(QLatin1String(name));
    // The view must be the delegate's parent, not just its owner: the delegate finds the rows and
    // the picture size by casting parent().
    setItemDelegate(new TreeItemDelegate(this));
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFocusPolicy(Qt::StrongFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, viewBackground);
    colours.setColor(QPalette::Window, viewBackground);
    setPalette(colours);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    header()->setSectionsMovable(false);
    setAutoScroll(true);
    header()->setSortIndicatorShown(true);
    // A double click opens the row's window; folding the row as well would
    // hide what the user just asked to see.
    setExpandsOnDoubleClick(false);
    // A search adds its devices many a second, and each sorted insert moves
    // the rows below it: the rows repaint at a reader's pace meanwhile.
    RepaintPacer::paceView(this);

    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { slotCurrentChanged(current); });
    // The signal carries neither button nor position, so both are asked for at the moment it
    // arrives. The position is in screen coordinates.
    connect(this, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item, int column) {
        slotMouseButtonPressed(int(QGuiApplication::mouseButtons()), item, QCursor::pos(), column);
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { slotDoubleClicked(item); });
}

CTreeListView::~CTreeListView()
{
    // The translator was obtained from the client services, so it is released before them.
    m_translator.reset();
    m_document.reset();
    m_clientServices.reset();
    m_eventList.reset();
}

// Must succeed before anything that reads or writes the document can work. m_document is replaced
// last, only once the event list, the client services and the translator have all been obtained.
bool CTreeListView::attachDocument(KXComPtr<IUnknown> document)
{
    if (!document)
        return false;
    m_eventList = document.query<IKXEventList>();
    if (!m_eventList)
        return false;
    m_clientServices = document.query<IKXClientServices>();
    if (!m_clientServices)
        return false;
    // Dropped before the request, so that a failing Get does not leave the view with the
    // translator of an earlier document.
    m_translator.reset();
    if (FAILED(
            m_clientServices->Get(&DocGuid::TranslatorInterface, nullptr, int(sizeof(IKXTrans*)), m_translator.put())))
        return false;
    m_document = std::move(document);
    return true;
}

// ---- keys and drags -------------------------------------------------------------------------

void CTreeListView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_1 || key == Qt::Key_4 || key == Qt::Key_5)
        && QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier))
        sendAccelKey(event);
    // Return and Delete are reported before the default handling, the arrow keys after it: by then
    // the base class has moved the current row, and keyCommand sees the new one. The range test
    // works because Qt numbers Left, Up, Right and Down consecutively.
    if (key == Qt::Key_Return || key == Qt::Key_Delete)
        keyCommand(key);
    QTreeWidget::keyPressEvent(event);
    if (key >= Qt::Key_Left && key <= Qt::Key_Down)
        keyCommand(key);
}

bool CTreeListView::sendAccelKey(QKeyEvent* event)
{
    return notifyAccelKey(m_clientServices.get(), event);
}

// True means that the record was sent, not that anybody acted on it: the result of Notify is not
// passed on.
bool CTreeListView::notifyAccelKey(IKXClientServices* services, QKeyEvent* event)
{
    if (!services || !event)
        return false;
    KXAccelKey record;
    fillAccelKey(*event, record);
    services->Notify(&DocGuid::AccelKey, nullptr, int(kxAccelKeyRecordSize), record.record());
    return true;
}

// The tree's own format is accepted after the default handling, which
// refuses every format the item model does not list.
void CTreeListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(QLatin1String(dragFormat))) {
        QTreeWidget::dragEnterEvent(event);
        event->accept();
    } else {
        event->ignore();
    }
}

void CTreeListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(QLatin1String(dragFormat))) {
        // The default handling still runs because it drives the scrolling at the view's edges and
        // the drop indicator. Its verdict on the format is overruled by the accept that follows.
        QTreeWidget::dragMoveEvent(event);
        event->accept();
    } else {
        event->ignore();
    }
}

// ---- selection ------------------------------------------------------------------------------

void CTreeListView::selectAnchor(QTreeWidgetItem* item)
{
    // Single selection holds while the row is made current, so exactly one row ends up selected;
    // extended selection comes back on every path. A null item leaves the selection and the anchor
    // alone.
    setSelectionMode(QAbstractItemView::SingleSelection);
    if (item) {
        clearSelection();
        setCurrentItem(item);
        item->setSelected(true);
        // Set after setCurrentItem, which runs slotCurrentChanged at once when the current row
        // changes. The anchor is therefore this row whatever that slot did.
        m_currentItem = item;
    }
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// The default drop runs first, if there is an event, and the selection is then reduced to the
// target. The anchor is cleared and not moved to the target, so selectedPaths returns nothing
// until a new anchor is set.
void CTreeListView::dropOnItem(QTreeWidgetItem* target, QDropEvent* event)
{
    if (event)
        QTreeWidget::dropEvent(event);
    setSelectionMode(QAbstractItemView::SingleSelection);
    m_currentItem = nullptr;
    if (target) {
        clearSelection();
        target->setSelected(true);
    }
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// Collects only the selected rows that share the anchor's parent, in row order; selected rows
// elsewhere in the tree are ignored. With the anchor on the first of three amplifiers and the
// first and third selected, it appends two texts. The list is not cleared first, and the anchor
// must be a row that still exists.
void CTreeListView::selectedPaths(QStringList& out, int column) const
{
    if (!m_currentItem)
        return;
    QTreeWidgetItem* parent = m_currentItem->parent();
    const int count = parent ? parent->childCount() : topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* sibling = parent ? parent->child(i) : topLevelItem(i);
        if (sibling->isSelected())
            out.append(sibling->text(column));
    }
}

// Takes direct children only, selected or not, and appends to what the list already holds.
void CTreeListView::childPaths(QTreeWidgetItem* item, QStringList& out, int column) const
{
    if (!item)
        return;
    for (int i = 0; i < item->childCount(); ++i)
        out.append(item->child(i)->text(column));
}

bool CTreeListView::placeDialog(QTreeWidgetItem* item, QWidget* widget, int width, int height, QPoint& out) const
{
    if (!item || !widget)
        return false;
    const int x = widget->frameGeometry().right() / 2;
    const int y = visualItemRect(item).top() + verticalOffset();
    QPoint place = widget->mapToGlobal(QPoint(x, y));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    // Pulls the dialog back at the right and bottom edges only. With a right edge of 1919, a width
    // of 300 and a place of 1750, the sum 2050 is too far, so x becomes 1619. A dialog wider than
    // the screen would start left of it.
    if (place.x() + width > area.right())
        place.setX(area.right() - width);
    if (place.y() + height > area.bottom())
        place.setY(area.bottom() - height);
    out = place;
    return true;
}

// ---- labels and renaming --------------------------------------------------------------------

QString CTreeListView::prefixedLabel(ulong number, const QString& label, bool leadingSpace) const
{
    // An unreadable preference leaves hex false, so the number is shown in decimal: 10 and "Amp"
    // give "10:Amp", or " 10:Amp" with the leading space.
    bool hex = false;
    QString text = readHexIdPreference(hex) && hex ? toHexText(unsigned(number)) : QString::number(number);
    text += QLatin1Char(':') + label;
    return leadingSpace ? QLatin1Char(' ') + text : text;
}

// Renames the first path only. True means that the dialog was shown, even if the user cancelled it
// or the label could not be written; false means that it never opened.
bool CTreeListView::rename(const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    const QString path = paths.first();
    QString caption = tr("Rename Label");
    QString fieldName;
    QString label;
    if (!getRenameInfo(path, caption, fieldName, label))
        return false;
    QTreeWidgetItem* item = findItemByPath(path);
    if (!item)
        return false;
    GuardedRun<CTreeRenameDlg> dialog(new CTreeRenameDlg(this, nullptr, false, kDialogFrameFlags));
    if (!caption.isEmpty())
        dialog->setWindowTitle(caption);
    dialog->setInfo(QString(), fieldName, label);
    QPoint place;
    placeDialog(item, this, dialog->frameGeometry().width(), dialog->frameGeometry().height(), place);
    dialog->move(place);
    // The dialog runs its own event loop, in which rows may come and go. From here on the row is
    // therefore named by its path, and the item pointer is not used again.
    if (dialog.exec() == QDialog::Accepted)
        setLabel(path, dialog->name());
    return true;
}

bool CTreeListView::changeId(const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    const QString path = paths.first();
    QString docPath;
    QString caption;
    GUID type{};
    if (!getChangeIdInfo(path, docPath, caption, type))
        return false;
    QTreeWidgetItem* item = findItemByPath(path);
    if (!item)
        return false;
    GuardedRun<CTreeChgIDDlg> dialog(new CTreeChgIDDlg(this, nullptr, false, kDialogFrameFlags));
    // The target is set before the dialog is titled, placed or shown, so a refused target ends the
    // request without a window. The guard is tested again because the lines below go through it.
    if (!dialog->setTarget(m_document.get(), docPath, type, m_model) || !dialog)
        return false;
    dialog->setWindowTitle(caption);
    QPoint place;
    placeDialog(item, this, dialog->frameGeometry().width(), dialog->frameGeometry().height(), place);
    dialog->move(place);
    // The outcome is not looked at: unlike rename, nothing is written here after the dialog
    // closes, and true only says that it was shown.
    dialog.exec();
    return true;
}

// Writes to hex only on success, so callers set their own default first. The type is checked
// before the value because the value is a union, whose u32 member means something only for UInt32.
// Any nonzero number counts as on.
bool CTreeListView::readHexIdPreference(bool& hex) const
{
    KXPrefInfo preference;
    preference.record()->kind = DocGuid::HexIdPreference;
    if (!m_clientServices
        || FAILED(m_clientServices->Get(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record()))
        || preference.record()->value.type != KXPrmType::UInt32)
        return false;
    hex = preference.record()->value.value.u32 != 0;
    return true;
}

bool CTreeListView::areaName(const QString& areaKey, QString& name) const
{
    const CTreeArea* area = m_model ? m_model->findArea(areaKey) : nullptr;
    if (!area)
        return false;
    name = area->name();
    return true;
}

// Reads the area's record from the document first, since the whole record is written back:
// starting from an empty one would wipe the fields other than the name.
bool CTreeListView::renameArea(const QString& areaKey, const QString& name)
{
    KXStrInfo path(areaKey);
    KXAreaInfo area;
    if (!getDocRecord(m_eventList.get(), &DocGuid::Area, path.record(), area.record()))
        return false;
    area.setName(name);
    return setDocRecord(m_eventList.get(), &DocGuid::Area, path.record(), area.record());
}

// Starts from the model's record, not from a fresh read of the document, so a device the model
// does not know, or knows without a record, cannot be renamed.
bool CTreeListView::renameDevice(const QString& deviceKey, const QString& name)
{
    const CTreeDevice* device = m_model ? m_model->findDevice(deviceKey) : nullptr;
    if (!device || !device->info())
        return false;
    KXDevInfo record(*device->info()->record());
    record.setLabel(name);
    KXStrInfo path(deviceKey);
    return setDocRecord(m_eventList.get(), &DocGuid::Device, path.record(), record.record());
}

// The first part of the path is the device and the last part the amplifier. As with devices, the
// record to change comes from the model's entry.
bool CTreeListView::renameAmp(const QString& ampPath, const QString& name)
{
    const CTreeDevice* device = m_model ? m_model->findDevice(firstPathPart(ampPath)) : nullptr;
    const CTreeAmp* amp = device ? device->findAmp(lastPathPart(ampPath)) : nullptr;
    if (!amp || !amp->info())
        return false;
    KXAmpInfo record(*amp->info()->record());
    record.setName(name);
    KXStrInfo path(ampPath);
    return setDocRecord(m_eventList.get(), &DocGuid::Amplifier, path.record(), record.record());
}

// Takes a path of device, amplifier and channel. Which parameter holds the label depends on the
// amplifier's model, so its address is looked up in the tree model; without a seven-part address
// nothing is written.
bool CTreeListView::setChannelLabel(const QString& channelPath, const QString& label)
{
    const CTreeDevice* device = m_model ? m_model->findDevice(firstPathPart(channelPath)) : nullptr;
    const CTreeAmp* amp = device ? device->findAmp(firstPathPart(removeFirstPathPart(channelPath))) : nullptr;
    if (!amp || !amp->info())
        return false;
    const QString model = wideToString(amp->info()->record()->desc);
    const QString address = m_model->labelParameterOf(appendPath(model, QString::number(CTreeModel::labelRole)));
    if (address.isEmpty())
        return false;
    const QStringList parts = address.split(QLatin1Char('/'));
    if (parts.size() != labelAddressParts)
        return false;
    // The component takes the channel's place in the path. For "D/A/3" and the address
    // "Label/1/2/0/4/5/6" the path is "D/A/Label" and the fields become cpt 1, elm 2, x 2, y 4,
    // prm 5 and index 6; the 0 is not used.
    const QString path = appendPath(removeLastPathPart(channelPath), parts.at(0));
    const WORD channel = WORD(lastPathPart(channelPath).toUInt());

    KXPrmInfo parameter;
    KXPRM_ID& id = parameter.record()->id;
    id.cpt = WORD(parts.at(1).toUInt());
    id.elm = WORD(parts.at(2).toUInt());
    // Channels count from 1 in the path and from 0 in the parameter. The path's last part must be
    // a number of at least 1: 0 or plain text would wrap to 65535.
    id.x = WORD(channel - 1);
    id.y = WORD(parts.at(4).toUInt());
    id.prm = WORD(parts.at(5).toUInt());
    id.index = DWORD(parts.at(6).toULong());
    parameter.record()->select = wholeParameter;
    KXStrInfo where(path);
    if (!getDocRecord(m_eventList.get(), &DocGuid::Parameter, where.record(), parameter.record()))
        return false;
    KXPRM_VAL& value = parameter.record()->vals[kxPrmValueSlot];
    // The old pointer is freed only if the slot held text; for another type the union holds a
    // number, which must not reach CoTaskMemFree. Exchanging it for null leaves no pointer to
    // freed memory before the new text goes in.
    if (value.type == KXPrmType::Text)
        CoTaskMemFree(std::exchange(value.value.str, nullptr));
    value.type = KXPrmType::Text;
    value.value.str = toWideString(label);
    return setDocRecord(m_eventList.get(), &DocGuid::Parameter, where.record(), parameter.record());
}

// ---- window requests ------------------------------------------------------------------------

bool CTreeListView::openAmp(const QString& ampPath, const GUID& windowKind, const QString& windowPath)
{
    KXStrInfo path(ampPath);
    KXAmpInfo amp;
    if (!getDocRecord(m_eventList.get(), &DocGuid::Amplifier, path.record(), amp.record()))
        return false;
    // The record's desc names the model, and a model for which boolValue is false gets no window.
    // This comes before makeCurrent, so a refused request does not change the current amplifier.
    if (!m_model || !m_model->boolValue(wideToString(amp.record()->desc)))
        return false;
    if (isAmpWindow(windowKind) && !makeCurrent(firstPathPart(ampPath), lastPathPart(ampPath)))
        return false;
    return postOpenWindow(windowPath, amp.record(), windowKind);
}

bool CTreeListView::openComponent(const QString& ampPath, const QString& componentName)
{
    // The device and amplifier become current before the component is read, so they stay current
    // even if the component is then not found.
    if (!makeCurrent(firstPathPart(ampPath), lastPathPart(ampPath)))
        return false;
    KXCptInfo component;
    if (!CSlotFunc().getComponent(m_eventList.get(), ampPath, componentName, *component.record()))
        return false;
    return postOpenWindow(appendPath(ampPath, componentName), component.record(), DocGuid::Component);
}

// Makes the amplifier current along with its device and the area that the device's record names.
// False means that a record could not be read or the change was not accepted.
bool CTreeListView::makeCurrent(const QString& deviceKey, const QString& ampGuidText)
{
    KXStrInfo path(deviceKey);
    KXDevInfo device;
    if (!getDocRecord(m_eventList.get(), &DocGuid::Device, path.record(), device.record()))
        return false;
    KXCurInfo current;
    if (!readCurrent(m_eventList.get(), CurrentPart::Area | CurrentPart::Device | CurrentPart::Amplifier,
                     *current.record()))
        return false;

    // Only parts that differ are filled in and flagged. Moving to another amplifier of the same
    // device sets the Amplifier flag alone; if nothing differs, no record is written and the
    // answer is still true.
    KXCurInfo change;
    tagKXCUR& wanted = *change.record();
    const tagKXCUR& now = *current.record();
    if (guidToString(now.area.id) != guidToString(device.record()->area)) {
        wanted.area.id = device.record()->area;
        wanted.flags |= CurrentPart::Area;
    }
    if (guidToString(now.dev.id) != guidToString(device.record()->id)) {
        wanted.dev.id = device.record()->id;
        wanted.flags |= CurrentPart::Device;
    }
    // The identifiers are compared as text, so the given one is raised to upper case first; a
    // lower-case path would otherwise look like a change each time.
    if (guidToString(now.amp.id) != ampGuidText.toUpper()) {
        stringToGuid(ampGuidText, wanted.amp.id);
        wanted.flags |= CurrentPart::Amplifier;
    }
    if (wanted.flags == 0)
        return true;
    KXStrInfo empty{QString()};
    return setDocRecord(m_eventList.get(), &DocGuid::CurrentState, empty.record(), &wanted);
}

// The record's real type must match windowKind, a tagKXAMP for the amplifier windows and a
// tagKXCPT for a component, because the casts are unchecked. Other kinds are refused.
bool CTreeListView::postOpenWindow(const QString& path, const void* record, const GUID& windowKind)
{
    if (!m_clientServices)
        return false;
    tagKXOPENWND request{};
    const bool amp = isAmpWindow(windowKind);
    if (amp) {
        if (!copyAmpRecord(static_cast<const tagKXAMP*>(record), reinterpret_cast<tagKXAMP*>(request.item.bytes)))
            return false;
    } else if (windowKind == DocGuid::Component) {
        if (!copyCptRecord(static_cast<const tagKXCPT*>(record), reinterpret_cast<tagKXCPT*>(request.item.bytes)))
            return false;
    } else {
        return false;
    }
    request.kind = windowKind;
    request.flags = 1;
    KXStrInfo where(path);
    const HRESULT result =
        m_clientServices->Notify(&DocGuid::WindowRequest, where.record(), int(kxOpenWndRecordSize), &request);
    // The copy lives only until Notify has returned, so a receiver cannot keep pointers into it.
    // It is freed by the same test that chose the copy function, whether Notify succeeded or not.
    if (amp)
        freeAmpRecord(reinterpret_cast<tagKXAMP*>(request.item.bytes));
    else
        freeCptRecord(reinterpret_cast<tagKXCPT*>(request.item.bytes));
    return SUCCEEDED(result);
}

bool CTreeListView::postOpenEventLog(const QString& path)
{
    if (!m_clientServices)
        return false;
    // This request carries no record: the item stays zeroed, nothing has to be freed, and the
    // current device is not changed.
    tagKXOPENWND request{};
    request.kind = DocGuid::EventLogWindow;
    request.flags = 1;
    KXStrInfo where(path);
    return SUCCEEDED(
        m_clientServices->Notify(&DocGuid::WindowRequest, where.record(), int(kxOpenWndRecordSize), &request));
}

// ---- images and lists -----------------------------------------------------------------------

bool CTreeListView::setItemPixmap(QTreeWidgetItem* item, int state, const QString& ampPath, int column)
{
    const CTreeDevice* device = m_model ? m_model->findDevice(firstPathPart(ampPath)) : nullptr;
    const CTreeAmp* amp = device ? device->findAmp(lastPathPart(ampPath)) : nullptr;
    if (!amp || !item || !m_icons)
        return false;
    const QString model = amp->info() ? wideToString(amp->info()->record()->desc) : QString();
    // A device whose iconState is 0 gets the card-error picture in state 1. An amplifier without a
    // record has an empty model name and so a null picture, which clears the icon; the call still
    // returns true.
    showPicture(item, column, m_icons->ampPixmap(model, state, device->iconState() != 0));
    updateItemIcons(item, state);
    return true;
}

void CTreeListView::showPicture(QTreeWidgetItem* item, int column, const QPixmap& picture)
{
    if (!item)
        return;
    if (picture.isNull()) {
        item->setIcon(column, QIcon(picture));
        return;
    }
    // Each QIcon built from a pixmap gets a cache key of its own, even for the same pixmap.
    // Keeping one icon per picture is what lets the comparison below recognise an unchanged row
    // and spare it a setIcon, with the update that would cause.
    auto kept = m_pictureIcons.find(picture.cacheKey());
    if (kept == m_pictureIcons.end()) {
        constexpr qsizetype mostKept = 64;
        // At 64 icons the whole table is emptied. Rows keep their icons, as QIcon shares its data;
        // the cost is that a row may be set once more with an equal picture.
        if (m_pictureIcons.size() >= mostKept)
            m_pictureIcons.clear();
        kept = m_pictureIcons.insert(picture.cacheKey(), QIcon(picture));
    }
    if (item->icon(column).cacheKey() != kept->cacheKey())
        item->setIcon(column, *kept);
}

// Lists the amplifiers that carry a log mark and a record as number and model, such as "3/"
// followed by the model name. The list is emptied even when the device is null; true with an empty
// list means that no amplifier qualified.
bool CTreeListView::ampModelList(const CTreeDevice* device, QStringList& out) const
{
    out.clear();
    if (!device)
        return false;
    for (const CTreeAmp* amp : device->amps()) {
        if (!amp || !amp->logMark() || !amp->info())
            continue;
        out.append(QString::number(amp->info()->record()->no) + QLatin1Char('/')
                   + wideToString(amp->info()->record()->desc));
    }
    return true;
}

void CTreeListView::emitDevInfo()
{
    emit devInfoRequested();
}

void CTreeListView::emitUpdate()
{
    emit updateRequested();
}
