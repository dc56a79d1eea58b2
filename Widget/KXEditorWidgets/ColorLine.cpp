/*
 * Draws a straight line across the widget and keeps separate mark widgets at its ends in step with
 * it. The mark types are stored first, and makeTerminalMark() then brings the widgets into line
 * with them, with the geometry and with the colour. event() passes on moves, visibility,
 * restacking and a change of parent, so that the marks follow between those calls. openProperty()
 * applies a dialog's answer in one go and rebuilds the marks only after every setting they depend
 * on is in place.
 */
#include "ColorLine.h"

#include "PropertyDialogRegistry.h"
#include "TerminalMark.h"

#include <QBitmap>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Hidden by hide() or by a form, not merely not shown yet.
bool explicitlyHidden(const QWidget* w)
{
    // Qt sets the Hidden attribute on a newly created widget too, so that attribute alone would
    // also match a line that is still waiting for its first show. Only together with
    // ExplicitShowHide does it mean a deliberate hide.
    return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
}

// The line's end that a dialog arrow names: left or top, right or bottom.
constexpr int kLeftEnd = 0;
constexpr int kRightEnd = 1;
constexpr int kTopEnd = 4;
constexpr int kBottomEnd = 5;

} // namespace

KXEColorLine::KXEColorLine(QWidget* parent, const char* name) : KXEColorBox(parent, name) {}

// The marks are children of the line's parent, not of the line, so Qt's own child cleanup would
// leave them behind.
KXEColorLine::~KXEColorLine()
{
    // A mark destroyed elsewhere (with its parent, say) has cleared its own
    // pointer already; only live marks are deleted.
    for (QPointer<QObject>& mark : m_markPtrList)
        delete mark.data();
}

KXETerminalMark* KXEColorLine::markAt(int position) const
{
    // The cast gives null for an empty position and also for a mark whose destructor has already
    // run down to its QWidget part. The position is not checked and must lie in 0 to 7.
    return qobject_cast<KXETerminalMark*>(m_markPtrList[position].data());
}

void KXEColorLine::setDirection(int dir)
{
    m_direction = dir;
}

QString KXEColorLine::markTypeList() const
{
    // Each arg() fills the lowest place marker still left, so the order of the calls is the order
    // of the positions. With only a top arrow stored the result is "0,0,0,0,1,0,0,0", which
    // setMarkTypeList() reads back unchanged.
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8")
        .arg(m_markTypes[0])
        .arg(m_markTypes[1])
        .arg(m_markTypes[2])
        .arg(m_markTypes[3])
        .arg(m_markTypes[4])
        .arg(m_markTypes[5])
        .arg(m_markTypes[6])
        .arg(m_markTypes[7]);
}

void KXEColorLine::setMarkTypeList(const QString& list)
{
    // Empty parts are dropped before the count: a trailing comma after eight numbers does no harm,
    // while a gap as in "0,,0,0,0,0,0,0" leaves seven parts and the whole list is refused.
    const QStringList parts = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() != kMarkPositions)
        return;
    bool anyMark = false;
    for (int i = 0; i < kMarkPositions; ++i) {
        // A part that is no number reads as 0.
        const int type = parts.at(i).toInt(nullptr, 10);
        // With 2 stored at position 0, the list "3,1,0,0,0,0,0,0" keeps that 2 and sets position 1
        // to 1.
        if (type < 0 || type > 2)
            continue;
        m_markTypes[i] = type;
        anyMark = anyMark || type != 0;
    }
    if (anyMark)
        makeTerminalMark();
}

void KXEColorLine::removeMarkPtrList(QObject* obj)
{
    // The argument is only compared by address, never cast or used, because it is already partly
    // destroyed when its destroyed signal arrives. A mark sits at one position only, so the first
    // match ends the search.
    for (QPointer<QObject>& mark : m_markPtrList)
        if (mark.data() == obj) {
            mark = nullptr;
            return;
        }
}

QRect KXEColorLine::getMarkGeometry(int position) const
{
    const int side = 3 * int(topLineWidth());
    const int half = side / 2;
    const QRect g = geometry();
    QPoint corner;
    switch (position) {
    case kLeftEnd:
        corner = {g.left() - half + 1, g.top() - half + g.height() / 2};
        break;
    case kRightEnd:
        corner = {g.right() - half - 1, g.top() - half + g.height() / 2};
        break;
    case kTopEnd:
        corner = {g.left() - half + g.width() / 2, g.top() - half + 1};
        break;
    case kBottomEnd:
        corner = {g.left() - half + g.width() / 2, g.bottom() - half - 1};
        break;
    default:
        return {};
    }
    return {corner, QSize(side, side)};
}

void KXEColorLine::makeTerminalMark()
{
    for (int i = 0; i < kMarkPositions; ++i) {
        KXETerminalMark* mark = markAt(i);
        // An empty rectangle covers three cases at once: type 0, a position that is never placed,
        // and a line of thickness 0. In each of them an existing mark is deleted.
        const QRect g = m_markTypes[i] != 0 ? getMarkGeometry(i) : QRect();
        if (g.isEmpty()) {
            delete mark;
            m_markPtrList[i] = nullptr;
            continue;
        }
        if (!mark) {
            // Without a parent a mark would be a window of its own.
            if (!parentWidget())
                continue;
            mark = new KXETerminalMark(m_markTypes[i], i, frameColor(), parentWidget(),
                                       objectName().toLatin1().constData());
            m_markPtrList[i] = mark;
            // The geometry is set before show(), so the mark does not first appear at Qt's default
            // place. If the line is hidden on purpose the mark stays hidden as well, until the
            // line's Show event reaches it through event().
            mark->setGeometry(g);
            if (!explicitlyHidden(this))
                mark->show();
            connect(mark, &QObject::destroyed, this, &KXEColorLine::removeMarkPtrList);
            continue;
        }
        // An existing mark is adapted in place, which keeps its widget and its destroyed
        // connection.
        if (mark->type() != m_markTypes[i])
            mark->setType(m_markTypes[i]);
        if (mark->geometry() != g)
            mark->setGeometry(g);
        mark->setColor(frameColor());
    }
}

void KXEColorLine::followParent(KXETerminalMark* mark, int position)
{
    QWidget* parent = parentWidget();
    if (!parent || mark->parentWidget() == parent)
        return;
    // setParent() hides a widget and moves it to the new parent's origin, so both the geometry and
    // the visibility have to be restored afterwards.
    mark->setParent(parent);
    mark->setGeometry(getMarkGeometry(position));
    if (!explicitlyHidden(this))
        mark->show();
}

bool KXEColorLine::event(QEvent* e)
{
    const QEvent::Type type = e->type();
    for (int i = 0; i < kMarkPositions; ++i) {
        KXETerminalMark* mark = markAt(i);
        if (!mark)
            continue;
        switch (type) {
        case QEvent::Move:
        case QEvent::Resize:
            // Qt sends Move and Resize after the change, so geometry(), which getMarkGeometry()
            // reads, already holds the new rectangle.
            mark->setGeometry(getMarkGeometry(i));
            break;
        case QEvent::Show:
            mark->show();
            break;
        case QEvent::Hide:
            mark->hide();
            break;
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
            if (type == QEvent::ParentChange)
                followParent(mark, i);
            // stackUnder() works only between siblings. A mark that stayed with an old parent,
            // because the line now has none, is left alone.
            if (mark->parentWidget() == parentWidget())
                mark->stackUnder(this);
            break;
        default:
            break;
        }
    }
    return KXEColorBox::event(e);
}

void KXEColorLine::drawLine(QPainter& p, const QColor& colour)
{
    // The line types start at 0 and Qt's pen styles for drawn lines at 1, so Solid (0) becomes
    // SolidLine (1) and DashDotDot (4) becomes DashDotDotLine (5). paintEvent() and updateMask()
    // share this routine, which keeps the window shape and the painted pixels the same.
    p.setPen(QPen(colour, int(topLineWidth()), Qt::PenStyle(int(lineType()) + 1), Qt::FlatCap, Qt::MiterJoin));
    // The line runs one pixel beyond the widget, as the old toolkit drew it.
    if (isVertical())
        p.drawLine(width() / 2, 0, width() / 2, height());
    else
        p.drawLine(0, height() / 2, width(), height() / 2);
}

void KXEColorLine::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setClipRect(e->rect());
    drawLine(p, frameColor());
    drawFrame(&p, QColor::fromRgb(kSelectionRgb));
}

void KXEColorLine::updateMask()
{
    QBitmap bitmap(size());
    // Only pixels drawn with color1 become part of the window, so the gaps of a dashed line let
    // clicks through.
    bitmap.fill(Qt::color0);
    QPainter p(&bitmap);
    drawLine(p, Qt::color1);
    drawFrame(&p, Qt::color1);
    // The painter has to release the bitmap before it is turned into a region.
    p.end();
    setWindowRegion(bitmap);
}

void KXEColorLine::openProperty()
{
    // These are the ends of the direction in force when the dialog opens. They only fill the
    // starting values; the answer is placed by the direction found after it has been applied.
    const int topLeft = isVertical() ? kTopEnd : kLeftEnd;
    const int bottomRight = isVertical() ? kBottomEnd : kRightEnd;
    PropertyMap map;
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    map.insert(QStringLiteral("direction"), {m_direction, false});
    map.insert(QStringLiteral("lineType"), {int(lineType()), false});
    map.insert(QStringLiteral("topLineWidth"), {topLineWidth(), false});
    map.insert(QStringLiteral("frameColor"), {frameColor(), false});
    map.insert(QStringLiteral("topLeftArrow"), {m_markTypes[topLeft], false});
    map.insert(QStringLiteral("bottomRightArrow"), {m_markTypes[bottomRight], false});
    if (!PropertyDialogRegistry::execMapDialog("KXELinePropertyDlg", this, &map, [this] { emit prepareProperty(); }))
        return;

    QStringList changed;
    bool marksDue = false;
    setUpdatesEnabled(false);
    // The direction comes first because isVertical() decides below which end an arrow goes to.
    const PropertyValue& direction = map[QStringLiteral("direction")];
    if (direction.changed) {
        setDirection(direction.value.toInt());
        changed << QStringLiteral("direction");
        marksDue = true;
    }
    QSize newSize = size();
    const PropertyValue& w = map[QStringLiteral("width")];
    if (w.changed) {
        newSize.setWidth(w.value.toInt());
        changed << QStringLiteral("width");
    }
    const PropertyValue& h = map[QStringLiteral("height")];
    if (h.changed) {
        newSize.setHeight(h.value.toInt());
        changed << QStringLiteral("height");
    }
    if (newSize != size())
        setGeometry(QRect(pos(), newSize));
    const PropertyValue& type = map[QStringLiteral("lineType")];
    if (type.changed) {
        setLineType(LineType(type.value.toInt()));
        changed << QStringLiteral("lineType");
    }
    const PropertyValue& thickness = map[QStringLiteral("topLineWidth")];
    if (thickness.changed) {
        setTopLineWidth(thickness.value.toUInt());
        changed << QStringLiteral("topLineWidth");
        marksDue = true;
    }
    const PropertyValue& colour = map[QStringLiteral("frameColor")];
    if (colour.changed) {
        setFrameColor(colour.value.value<QColor>());
        changed << QStringLiteral("frameColor");
        marksDue = true;
    }
    // An arrow goes to the end of the direction now in force; the same end
    // of the other direction loses its mark.
    const std::pair<const char*, std::pair<int, int>> ends[] = {
        {"topLeftArrow", {kLeftEnd, kTopEnd}},
        {"bottomRightArrow", {kRightEnd, kBottomEnd}},
    };
    for (const auto& [key, positions] : ends) {
        const PropertyValue& arrow = map[QLatin1String(key)];
        if (!arrow.changed)
            continue;
        // If the answer turns a vertical line horizontal and sets topLeftArrow to 2, position 0
        // takes the 2 and position 4 is cleared.
        const int used = isVertical() ? positions.second : positions.first;
        const int unused = isVertical() ? positions.first : positions.second;
        m_markTypes[used] = arrow.value.toInt();
        m_markTypes[unused] = 0;
        changed << QStringLiteral("markTypeList");
        marksDue = true;
    }
    // One call after all changes, so that the marks are built from the final size, thickness,
    // colour and types.
    if (marksDue)
        makeTerminalMark();
    setUpdatesEnabled(true);
    if (!changed.isEmpty()) {
        update();
        updateMask();
        emit propertiesChanged(changed);
    }
}
