/*
 * Keeps one value and one set of access bits per column and turns mouse input into change
 * requests, while setValueStr alone brings non-zero values back in. setCellNum has to run before
 * the matrix is of use: it derives the base size and the blocks and fills three lists of one entry
 * per column. A resize rebuilds the cells for the new scale, and those cells serve hit tests,
 * hover and marks alike. Painting has two stages, background and hover in unscaled coordinates,
 * then labels and marks in widget coordinates. Edit mode and editor type are asked through signals
 * with reference arguments, so a receiver has to answer before the emit returns.
 */
#include "Router.h"

#include "BitmapText.h"
#include "CustomRangeControl.h"
#include "PropertyDialogRegistry.h"
#include "ResizeMarker.h"
#include "RouterCell.h"
#include "WidgetsLog.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimerEvent>

DWORD KXERouter::m_role = 0;

namespace {

// Two ways of counting have to agree: cells are placed by kBlockPitch, hover and labels by
// pitchAfter. Three steps of 14 and one of 16 make 58, which is the block side of 54 plus a gap of
// 4.
constexpr int kMargin = 18;
constexpr int kBlockPitch = 58;
constexpr int kBlockSide = 54;
constexpr int kRouterPointSide = 12;
constexpr int kLabelOffset = 2;
constexpr int kHoverPollMs = 50;

// The step from a point to the next: 14 inside a block, 16 after its 4th.
int pitchAfter(int line)
{
    return line % 4 != 0 ? 14 : 16;
}

// The unscaled length of n lines of points.
int baseLength(int n)
{
    // Four lines give 18 + 14 + 14 + 14 + 16 = 76, so the gap after a full block is counted in.
    // The 136 lines of kMaxLines give 18 + 34 * 58 = 1990, just inside the maximum size of 2000
    // set in the constructor; one more line would need 2004.
    int length = kMargin;
    for (int i = 1; i <= n; ++i)
        length += pitchAfter(i);
    return length;
}

int clampLines(int n)
{
    return qBound(0, n, KXERouter::kMaxLines);
}

} // namespace

KXERouter::KXERouter(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setMaximumSize(2000, 2000);
    // paintEvent copies a buffer of the widget's full size, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer = startTimer(kHoverPollMs);
}

KXERouter::~KXERouter()
{
    deleteCellList();
    // The marker is a child of the router's parent, so it would outlive the router if it were not
    // deleted here. The QPointer is null when the parent has already destroyed it, and deleting
    // null does nothing.
    delete m_marker.data();
}

KXERouterResizeMarker* KXERouter::marker() const
{
    return m_marker;
}

void KXERouter::setNamedAddress(const QString& address)
{
    if (address != m_namedAddress)
        m_namedAddress = address;
}

void KXERouter::setCurrentRoleID(DWORD role)
{
    m_role = role;
}

void KXERouter::setPropertyStatus(bool status)
{
    // The property acts as a trigger: writing true opens the dialog, nothing is stored, and
    // reading gives true whatever was written.
    if (status)
        openProperty();
}

void KXERouter::setCellNum(const QPoint& number)
{
    // A form's count beyond what the largest widget can show is bad input:
    // it is cut there rather than building a matrix nobody can see.
    const QPoint lines(clampLines(number.x()), clampLines(number.y()));
    if (lines != number)
        qCWarning(lcWidgets).noquote() << QStringLiteral("%1: cellNum (%2, %3) taken as (%4, %5)")
                                              .arg(objectName())
                                              .arg(number.x())
                                              .arg(number.y())
                                              .arg(lines.x())
                                              .arg(lines.y());
    m_cellNum = lines;
    // The base size has to be set before creatCell below, which computes the scale from it.
    m_baseWidth = baseLength(lines.x());
    m_baseHeight = baseLength(lines.y());
    setMinimumSize(m_baseWidth, m_baseHeight);
    deleteCellList();
    m_dataList.clear();
    m_roleList.clear();
    m_pendingList.clear();
    // Rounded up, so that 5 columns get 2 blocks. The second block then also covers columns 5 to
    // 7, which do not exist; setData and role turn such columns away.
    m_blockNum = QPoint((lines.x() + 3) / 4, (lines.y() + 3) / 4);
    creatCell();
    for (int i = 0; i < lines.x(); ++i) {
        m_dataList.append(0);
        m_roleList.append(0);
        // True means nothing to confirm. setData clears the entry of a column it requests a change
        // for, and the release sends the confirmation and sets it again.
        m_pendingList.append(true);
    }
    update();
}

void KXERouter::deleteCellList()
{
    m_cellList.clear();
}

void KXERouter::sizeSpreadCalc()
{
    // Before the first setCellNum the base size is 0 and the scale stays 1. With 8 columns the
    // base width is 134, so a widget 268 wide has a scale of 2.
    m_scaleX = m_baseWidth > 0 ? float(width()) / float(m_baseWidth) : 1.0f;
    m_scaleY = m_baseHeight > 0 ? float(height()) / float(m_baseHeight) : 1.0f;
}

void KXERouter::creatCell()
{
    deleteCellList();
    sizeSpreadCalc();
    for (int i = 0; i < m_blockNum.x(); ++i) {
        for (int j = 0; j < m_blockNum.y(); ++j) {
            // Block 1 starts at 58 + 18 = 76 unscaled; at a scale of 1.5 it lies at 114 and is 81
            // wide. The cells keep these rectangles as fixed values, which is why a resize has to
            // build them anew.
            const QRect base(kBlockPitch * i + kMargin, kBlockPitch * j + kMargin, kBlockSide, kBlockSide);
            const QRect scaled(int(float(base.x()) * m_scaleX), int(float(base.y()) * m_scaleY),
                               int(float(kBlockSide) * m_scaleX), int(float(kBlockSide) * m_scaleY));
            m_cellList.push_back(std::make_unique<KXERouterCell>(i, j, scaled, base, this));
        }
    }
}

int KXERouter::data(int column) const
{
    return column >= 0 && column < m_dataList.size() ? m_dataList.at(column) : 0;
}

int KXERouter::role(int column) const
{
    if (column < 0 || column >= m_roleList.size())
        return 2;
    // The bound controls' reading of the access bits: a role it does not
    // know may only look.
    return prmAccessMode(DWORD(m_roleList.at(column)), m_role);
}

QString KXERouter::columnAddress(int column) const
{
    // The column's value is the first parameter of its cell, and named
    // addresses count a cell's parameters from 1.
    const QStringList sections = m_namedAddress.split(QLatin1Char('_'));
    // The first four sections are kept and the rest is replaced: "1_2_3_4_0_1" with column 7
    // becomes "1_2_3_4_7_1_". setValueStr reads the column and the parameter from the same two
    // places, sections 4 and 5.
    return QStringLiteral("%1_%2_1_").arg(sections.mid(0, 4).join(QLatin1Char('_'))).arg(column);
}

void KXERouter::setData(int column, int value)
{
    // The comparison is with the value last echoed by the host, not the one last requested. Until
    // the echo arrives, further moves over the same point therefore send the request again.
    if (column < 0 || column >= m_cellNum.x() || value > m_cellNum.y() || role(column) != 0 || data(column) == value
        || m_namedAddress.isEmpty())
        return;
    m_pendingList[column] = false;
    KXPRM_VAL val{};
    val.type = KXPrmType::Int16;
    val.value.u16 = WORD(value);
    emit valueChanged(columnAddress(column), val, 0, 1);
}

void KXERouter::setValueStr(const QStringList& list)
{
    const QString address = list.value(0);
    if (address.isEmpty())
        return;
    const QString section = address.section(QLatin1Char('_'), 4, 4);
    if (section.isEmpty())
        return;
    // An address from outside names the column: one that is no number or
    // that the matrix lacks would update the wrong column or index past the
    // lists.
    bool isNumber = false;
    const int column = section.toShort(&isNumber);
    if (!isNumber || column < 0 || column >= m_dataList.size())
        return;
    // The host hands every parameter of a column's cell; the column's value
    // is its first. A change of the cell comes without a parameter number
    // (-1), and an address without the section is taken as the column's.
    const QString parameter = address.section(QLatin1Char('_'), 5, 5);
    if (!parameter.isEmpty() && parameter != QLatin1String("1") && parameter != QLatin1String("-1"))
        return;
    // A short list is accepted: a missing or unreadable value becomes 0, which is no connection,
    // and missing access bits become 0 too.
    m_dataList[column] = list.value(1).toShort();
    m_roleList[column] = list.value(4).toInt();
    update();
}

bool KXERouter::askEditMode()
{
    // The default holds when nobody is connected to the signal: not in edit mode here, and type 1
    // in askEditorType.
    bool editMode = false;
    emit isEditMode(editMode);
    return editMode;
}

int KXERouter::askEditorType()
{
    int type = 1;
    emit getEditorType(type);
    return type;
}

bool KXERouter::editing()
{
    // The flag is tested first, so an unselected router does not emit the question on every mouse
    // event.
    return m_drawSelectFrame && askEditMode();
}

void KXERouter::checkRouter(QMouseEvent* e, bool press)
{
    const QPoint p = e->position().toPoint();
    for (const std::unique_ptr<KXERouterCell>& cell : m_cellList) {
        int column = -1;
        int row = -1;
        if (!cell->hitTest(p.x(), p.y(), column, row))
            continue;
        m_selIndex = QPoint(column, row);
        if (press) {
            if (data(column) == row + 1) {
                setData(column, 0);
                // Erasing lasts for the whole drag, until the next left press resets it. The moves
                // then clear each operable column they pass, whichever row it is connected to,
                // because the value 0 names no row.
                m_eraseMode = true;
            } else {
                setData(column, row + 1);
            }
        } else {
            setData(column, m_eraseMode ? 0 : row + 1);
        }
        return;
    }
}

void KXERouter::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    if (editing())
        return;
    m_eraseMode = false;
    checkRouter(e, true);
}

void KXERouter::mouseMoveEvent(QMouseEvent* e)
{
    if (editing())
        return;
    checkRouter(e, false);
}

void KXERouter::mouseReleaseEvent(QMouseEvent*)
{
    if (editing() || m_namedAddress.isEmpty())
        return;
    for (int column = 0; column < m_pendingList.size(); ++column) {
        if (m_pendingList.at(column))
            continue;
        m_pendingList[column] = true;
        KXPRM_VAL val{};
        val.type = KXPrmType::Int16;
        // The confirmation carries the value held now, which is the last echo and not necessarily
        // the last request.
        val.value.u16 = WORD(data(column));
        emit valueChanged(columnAddress(column), val, 0, 0);
    }
}

void KXERouter::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_timer) {
        QWidget::timerEvent(e);
        return;
    }
    const bool active = isActiveWindow();
    if (!m_wasActive && !active)
        return;
    // One repaint on losing activation removes the highlight, since paintHover draws none in an
    // inactive window. After that the poll returns early until the window is active again.
    if (m_wasActive && !active) {
        m_wasActive = false;
        update();
        return;
    }
    const QPoint p = mapFromGlobal(QCursor::pos());
    bool hit = false;
    for (const std::unique_ptr<KXERouterCell>& cell : m_cellList) {
        int column = -1;
        int row = -1;
        if (!cell->hitTest(p.x(), p.y(), column, row))
            continue;
        hit = true;
        if (QPoint(column, row) != m_selIndex) {
            m_selIndex = QPoint(column, row);
            update();
        } else if (!m_wasActive) {
            // The pointer may rest on the same point as before the window lost activation, so the
            // highlight needs a repaint although the index did not change.
            update();
        }
        break;
    }
    if (!hit && m_selIndex != QPoint(-1, -1)) {
        m_selIndex = QPoint(-1, -1);
        update();
    }
    m_wasActive = active;
}

bool KXERouter::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Resize:
        // The cells are rebuilt before the marker follows, and the fall-through makes a resize
        // move the marker just as a move does.
        creatCell();
        [[fallthrough]];
    case QEvent::Move:
        if (m_marker && m_marker->isVisible())
            m_marker->followTarget();
        break;
    case QEvent::ParentChange:
        if (m_marker && m_marker->isVisible())
            m_marker->raise();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void KXERouter::setDrawSelectFrame(const bool draw)
{
    if (draw == m_drawSelectFrame)
        return;
    m_drawSelectFrame = draw;
    // With editor type 0 the marker is neither made nor deleted here; only the frame changes, and
    // paintEvent draws it solid instead of dotted.
    if (askEditorType() != 0) {
        if (draw && askEditMode()) {
            makeMarkerList();
        } else {
            delete m_marker.data();
            m_marker = nullptr;
        }
    }
    update();
}

void KXERouter::setDrawPrmLinkFrame(const bool draw)
{
    if (draw == m_drawPrmLinkFrame)
        return;
    m_drawPrmLinkFrame = draw;
    update();
}

void KXERouter::makeMarkerList()
{
    // The marker is a sibling; without a parent it would be a window.
    if (!parentWidget())
        return;
    if (!m_marker) {
        m_marker = new KXERouterResizeMarker(parentWidget(), objectName().toLatin1().constData(), this);
        // Signals are connected to signals, so the marker's grid question and its resize result
        // leave as the router's own.
        connect(m_marker, &KXEResizeMarker::getGridValue, this, &KXERouter::grid);
        connect(m_marker, &KXEResizeMarker::resizeEnd, this, &KXERouter::resizeEnd);
    }
    m_marker->followTarget();
    m_marker->show();
}

void KXERouter::showSizeHandle(bool flag)
{
    if (!m_drawSelectFrame || !m_marker)
        return;
    if (flag) {
        // event() leaves a hidden marker where it was, so it has to catch up with the router
        // before it is shown again.
        m_marker->followTarget();
        m_marker->show();
    } else {
        m_marker->hide();
    }
}

void KXERouter::openProperty()
{
    PropertyMap map;
    map.insert(QStringLiteral("scale"), {double(m_scaleX), false});
    if (!PropertyDialogRegistry::execMapDialog("KXERouterPropertyDlg", this, &map, [this] { emit prepareProperty(); }))
        return;
    setUpdatesEnabled(false);
    const PropertyValue& entry = map[QStringLiteral("scale")];
    // The dialog hands back the chosen text, such as "2.5".
    const double scale = entry.changed ? entry.value.toDouble() : double(m_scaleX);
    QStringList changed;
    if (float(scale) != m_scaleX) {
        setGeometry(x(), y(), int(m_baseWidth * scale), int(m_baseHeight * scale));
        changed << QStringLiteral("size");
    }
    setUpdatesEnabled(true);
    if (!changed.isEmpty()) {
        update();
        emit propertiesChanged(changed);
    }
}

void KXERouter::paintHover(QPainter& p)
{
    QRect square;
    // hoverRect writes only when the point belongs to its block, so at most one cell sets the
    // square. It stays null when the pointer is on no block.
    for (const std::unique_ptr<KXERouterCell>& cell : m_cellList)
        cell->hoverRect(m_selIndex.x(), m_selIndex.y(), square);
    if (square.isNull() || role(m_selIndex.x()) != 0 || askEditMode() || !isActiveWindow())
        return;
    const QColor highlight(153, 153, 255);
    int x = kMargin;
    for (int column = 1; column <= m_cellNum.x(); ++column) {
        p.fillRect(QRect(x, square.y(), kRouterPointSide, kRouterPointSide), highlight);
        x += pitchAfter(column);
    }
    int y = kMargin;
    for (int row = 1; row <= m_cellNum.y(); ++row) {
        p.fillRect(QRect(square.x(), y, kRouterPointSide, kRouterPointSide), highlight);
        y += pitchAfter(row);
    }
}

void KXERouter::paintLabels(QPainter& p)
{
    QFont font = p.font();
    font.setPixelSize(qMax(1, int(10.0f * qMin(m_scaleX, m_scaleY))));
    p.setFont(font);
    p.setPen(QPen(QColor(198, 198, 198), 0));
    const int w = int(float(kRouterPointSide) * m_scaleX);
    const int h = int(float(kRouterPointSide) * m_scaleY);
    // Each position is cut to a whole pixel before the next step is added, so the cuts add up. At
    // a scale of 1.25 the labels start at 23, 40, 57, 74 and 94.
    float left = float(int(float(kMargin) * m_scaleX + 1.0f));
    const int top = int(float(kLabelOffset) * m_scaleY + 1.0f);
    for (int column = 1; column <= m_cellNum.x(); ++column) {
        p.drawText(QRect(int(left), top, w, h), Qt::AlignCenter, QString::number(column));
        left = float(int(left + float(pitchAfter(column)) * m_scaleX));
    }
    const int rowLeft = int(float(kLabelOffset) * m_scaleX + 1.0f);
    float rowTop = float(int(float(kMargin) * m_scaleY + 1.0f));
    for (int row = 1; row <= m_cellNum.y(); ++row) {
        p.drawText(QRect(rowLeft, int(rowTop), w, h), Qt::AlignCenter, QString::number(row));
        rowTop = float(int(rowTop + float(pitchAfter(row)) * m_scaleY));
    }
}

void KXERouter::paintEvent(QPaintEvent*)
{
    QPixmap buffer(size());
    if (buffer.isNull())
        return;
    {
        // The inner scope ends this painter before the buffer is copied and painted again, as a
        // pixmap takes one active painter at a time.
        QPainter p(&buffer);
        p.drawPixmap(0, 0, loadCachedPixmap(QStringLiteral("RouterBase.PNG")));
        paintHover(p);
    }
    // Everything so far is drawn unscaled and is now enlarged to the
    // widget; the scale is never below 1, the base size being the minimum.
    if (m_scaleX != 1.0f || m_scaleY != 1.0f) {
        // The copy is needed because the buffer is both source and target. Enlarged, its base-size
        // corner fills the whole widget and the rest falls outside.
        const QPixmap unscaled = buffer.copy();
        QPainter p(&buffer);
        p.scale(m_scaleX, m_scaleY);
        p.drawPixmap(0, 0, unscaled);
    }
    QPainter p(&buffer);
    paintLabels(p);
    const QPixmap on = loadCachedPixmap(QStringLiteral("RouterOn.PNG"));
    const QPixmap viewOnly = loadCachedPixmap(QStringLiteral("RouterOn_ViewOnly.PNG"));
    for (const std::unique_ptr<KXERouterCell>& cell : m_cellList)
        cell->drawMarks(m_selIndex.x(), m_selIndex.y(), &p, on, viewOnly, m_scaleX, m_scaleY);
    p.setBrush(Qt::NoBrush);
    if (m_drawSelectFrame) {
        p.setPen(QPen(QColor(255, 0, 128), 1, askEditorType() == 0 ? Qt::SolidLine : Qt::DotLine));
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
    if (m_drawPrmLinkFrame) {
        p.setPen(QPen(QColor(0, 255, 128), 1));
        // With both frames on, the link frame moves in by one pixel so that it does not cover the
        // selection frame.
        const int inset = m_drawSelectFrame ? 1 : 0;
        p.drawRect(inset, inset, width() - 1 - 2 * inset, height() - 1 - 2 * inset);
    }
    p.end();
    QPainter onWidget(this);
    onWidget.drawPixmap(0, 0, buffer);
}
