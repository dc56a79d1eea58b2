/*
 * Draws and runs a field of cells that hold devices dropped onto them. A drop decodes the record,
 * stores it, announces the change, empties the cell it was moved from and then asks for the
 * picture; the grid relays both cell signals to its owner. The grid creates its cells once, and a
 * change of columns or rows only shows and enables those inside the active area and empties the
 * others. Painting works from the cell's stored state alone, so the handlers that change this
 * state request an update.
 */
#include "PanelGrid.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <qdrawutil.h>

QString shortenedText(const QFontMetrics& metrics, const QString& text, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    const int dotsWidth = metrics.horizontalAdvance(dots);
    // Tries the longest prefix first. With letters 10 wide, dots 12 wide and a width of 65,
    // "ABCDEFGH" measures 80; six letters with dots need 72, five need 62, so the result is
    // "ABCDE...".
    for (qsizetype length = text.size(); length >= 1; --length) {
        const QString prefix = text.left(length);
        if (metrics.horizontalAdvance(prefix) + dotsWidth < width)
            return prefix + dots;
    }
    return text;
}

// ---- KXDevBox --------------------------------------------------------------------------------

KXDevBox::KXDevBox(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setAcceptDrops(true);
    // The cell paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

KXDevBox::~KXDevBox()
{
    // Destruction forgets the device without telling anyone: the owner is
    // going with its grid.
    m_device.reset();
    // The menu is created without a parent, so no other object deletes it; it is still null if it
    // was never opened.
    delete m_menu;
}

void KXDevBox::setCell(int column, int row)
{
    m_column = column;
    m_row = row;
    // The label puts the row first and counts from 1: column 2, row 0 shows "1/3". The keys of
    // KXPanelGrid::cells have the same order but count from 0.
    setLabel(QStringLiteral("%1/%2").arg(row + 1).arg(column + 1));
}

void KXDevBox::setLabel(const QString& label)
{
    if (label == m_label)
        return;
    m_label = label;
    update();
}

void KXDevBox::clear()
{
    // An empty cell announces nothing, so applyActiveArea can clear every inactive cell without
    // raising needless signals. The picture is kept, but paintEvent looks at it only while a
    // device is held.
    if (m_device) {
        m_device.reset();
        update();
        emit requestUpdateDevList();
    }
    setToolTip(QString());
}

void KXDevBox::requestImage()
{
    if (m_device)
        emit getImage(m_device->model, m_picture);
}

void KXDevBox::activateMenu(int id)
{
    if (id == 0)
        clear();
}

void KXDevBox::paintEvent(QPaintEvent*)
{
    // The buffer has the size in physical pixels and carries the ratio, so the drawing below stays
    // in logical units: at a ratio of 2 a cell of 70 gets 140 x 140 pixels.
    QPixmap buffer(size() * devicePixelRatioF());
    buffer.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(&buffer);
    QColor background = Qt::white;
    if (!isEnabled())
        background = Qt::gray;
    else if (m_pressed || m_dragOver)
        background = QColor(204, 204, 255);
    painter.fillRect(rect(), background);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    if (m_device) {
        const QString text = shortenedText(metrics, m_device->name, width() - 5);
        if (!m_picture.isNull()) {
            // Leaves a margin of 5 at each side and room for one text line. In a cell of 70 with a
            // text height of 16 the picture may take 60 x 44, so one of 120 x 60 becomes 60 x 30,
            // and the name is centred in the 35 units below it.
            const QImage scaled = m_picture.scaled(QSize(width() - 10, height() - metrics.height() - 10),
                                                   Qt::KeepAspectRatio, Qt::SmoothTransformation);
            painter.drawImage((width() - scaled.width()) / 2, 5, scaled);
            painter.setPen(Qt::black);
            const int top = scaled.height() + 5;
            painter.drawText(QRect(0, top, width(), height() - top), Qt::AlignCenter, text);
        } else {
            painter.setPen(Qt::red);
            painter.drawText(rect(), Qt::AlignCenter, text);
        }
    } else {
        painter.setPen(Qt::lightGray);
        painter.drawText(rect(), Qt::AlignCenter, m_label);
    }
    qDrawShadePanel(&painter, rect(), palette(), true, 1);
    // The painter has to let go of the pixmap before the pixmap is drawn onto the widget.
    painter.end();
    QPainter(this).drawPixmap(0, 0, buffer);
}

void KXDevBox::mousePressEvent(QMouseEvent*)
{
    m_pressed = true;
    update();
}

void KXDevBox::mouseReleaseEvent(QMouseEvent*)
{
    m_pressed = false;
    update();
}

void KXDevBox::leaveEvent(QEvent*)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    update();
}

void KXDevBox::mouseMoveEvent(QMouseEvent*)
{
    // By default Qt sends moves only while a button is held, so the first move on a full cell
    // starts the drag, with no minimum distance.
    if (!m_device)
        return;
    // Returns only when the drag has ended. By then a drop on another cell has already cleared
    // this one through dropEvent, so m_device may be null from here on.
    KXDevDrag::start(m_device->dragText(), this, Qt::MoveAction);
    // The drag's loop took the release.
    m_pressed = false;
    update();
}

void KXDevBox::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_device)
        return;
    // Built on first use and kept, because popup returns at once and the choice arrives later
    // through the action's signal.
    if (!m_menu) {
        m_menu = new QMenu;
        QAction* remove = m_menu->addAction(tr("Delete"));
        connect(remove, &QAction::triggered, this, [this] { activateMenu(0); });
    }
    m_menu->popup(event->globalPos());
}

void KXDevBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasFormat(QString::fromLatin1(KXDevDrag::mimeType))) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_dragOver = true;
    update();
}

void KXDevBox::dragLeaveEvent(QDragLeaveEvent*)
{
    m_dragOver = false;
    update();
}

void KXDevBox::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(QString::fromLatin1(KXDevDrag::mimeType)))
        return;
    event->acceptProposedAction();
    QString text;
    if (!KXDevDrag::decode(event, text))
        return;
    // A record already held is overwritten in place, so a pointer obtained from device() stays
    // valid across the drop.
    if (m_device)
        *m_device = PANEL_DEV::fromDragText(text);
    else
        m_device = std::make_unique<PANEL_DEV>(PANEL_DEV::fromDragText(text));
    setToolTip(QStringLiteral("Device:%1\nID:%2").arg(m_device->name).arg(m_device->id));
    emit requestUpdateDevList();
    // The source is emptied only once this cell holds the record. A source that is not a cell,
    // such as the device list, is left alone, and a cell dropped on itself must not clear what it
    // has just stored.
    if (event->dropAction() == Qt::MoveAction) {
        const auto* drag = qobject_cast<const KXDevDrag*>(event->mimeData());
        QObject* source = drag ? drag->sourceWidget() : event->source();
        auto* box = qobject_cast<KXDevBox*>(source);
        if (box && box != this)
            box->clear();
    }
    emit getImage(m_device->model, m_picture);
    m_dragOver = false;
    update();
}

// ---- KXPanelGrid -----------------------------------------------------------------------------

KXPanelGrid::KXPanelGrid(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    const int pitch = KXDevBox::cellSize + cellSpacing;
    // cell() relies on this order, column by column: column 2, row 3 lies at index 2 * 8 + 3 = 19.
    for (int c = 0; c < gridSize; ++c) {
        for (int r = 0; r < gridSize; ++r) {
            auto* box = new KXDevBox(this);
            box->setGeometry(pitch * c, pitch * r, KXDevBox::cellSize, KXDevBox::cellSize);
            box->setCell(c, r);
            connect(box, &KXDevBox::requestUpdateDevList, this, &KXPanelGrid::requestUpdateDevList);
            connect(box, &KXDevBox::getImage, this, &KXPanelGrid::getImage);
            m_boxes.append(box);
        }
    }
    const int extent = gridSize * KXDevBox::cellSize + (gridSize - 1) * cellSpacing;
    resize(extent, extent);
    // The active area then sizes the grid to the cells it shows.
    applyActiveArea();
}

KXDevBox* KXPanelGrid::cell(int column, int row) const
{
    if (column < 0 || column >= gridSize || row < 0 || row >= gridSize)
        return nullptr;
    return m_boxes[column * gridSize + row];
}

QMap<QString, PANEL_DEV> KXPanelGrid::cells() const
{
    QMap<QString, PANEL_DEV> held;
    for (const KXDevBox* box : m_boxes) {
        if (box->device())
            held.insert(QStringLiteral("%1/%2").arg(box->row()).arg(box->column()), *box->device());
    }
    return held;
}

bool KXPanelGrid::hasDevice() const
{
    for (const KXDevBox* box : m_boxes) {
        if (box->device())
            return true;
    }
    return false;
}

void KXPanelGrid::setColumn(int columns)
{
    if (columns == m_columns || columns < 1 || columns > gridSize)
        return;
    m_columns = columns;
    applyActiveArea();
}

void KXPanelGrid::setRow(int rows)
{
    if (rows == m_rows || rows < 1 || rows > gridSize)
        return;
    m_rows = rows;
    applyActiveArea();
}

void KXPanelGrid::updateBox()
{
    for (KXDevBox* box : std::as_const(m_boxes)) {
        if (!box->device())
            continue;
        box->requestImage();
        // requestImage only refills the picture; the repaint has to be asked for separately.
        box->update();
    }
}

void KXPanelGrid::applyActiveArea()
{
    for (KXDevBox* box : std::as_const(m_boxes)) {
        const bool active = box->column() < m_columns && box->row() < m_rows;
        if (active) {
            box->setEnabled(true);
        } else {
            // Shrinking the area discards the devices outside it, with one announcement for each,
            // and growing again shows those cells empty. The new column and row counts are already
            // set when the signals go out.
            box->clear();
            box->setEnabled(false);
        }
        // The grid shows the columns and rows asked, no more: a cell
        // outside them would pass for a column or row of the view.
        box->setVisible(active);
    }
    const int pitch = KXDevBox::cellSize + cellSpacing;
    const QSize active(m_columns * pitch - cellSpacing, m_rows * pitch - cellSpacing);
    // The minimum has to change before the size. Going from 4 columns to 2 takes the width from
    // 295 to 145, and the old minimum of 295 would hold the resize back.
    setMinimumSize(active);
    resize(active);
}
