/*
 * Draws the summed level curve of a parametric equaliser and turns drags on its band handles into
 * value changes for the window to carry out. A paint reads the controls into the band arrays,
 * computes a curve for each band, sums the active ones and then places the handles. The mouse
 * handlers work on those arrays and handle points, so they act on what was last painted. The
 * directions a handle may move in come from a separate scan of the sibling widgets in updateGraph,
 * not from painting.
 */
#include "PEQGraph.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kResponseColour(145, 204, 238);
// One colour per band; the five colour groups have always been the same.
const QColor kBandColours[KXEPEQGraph::kMaxBands] = {{206, 0, 206}, {166, 19, 50}, {166, 106, 19}, {130, 129, 37},
                                                     {210, 210, 0}, {19, 166, 43}, {32, 103, 144}, {70, 41, 159}};

constexpr int kParamsPerBand = 5;
constexpr int kQ = 0;
constexpr int kFrequency = 1;
constexpr int kGain = 2;
constexpr int kOff = 3;
constexpr int kType = 4;

constexpr float kFixedQ = 0.7f;
// Band levels are held in 1/512 dB, limited to -64 .. 63 dB.
constexpr float kBandScale = 512;
constexpr int kTotalLimit = 10240; // +-20 dB in 1/512 dB
constexpr int kLevelSpan = 400;    // tenths of a dB from the bottom to the top of the rect
constexpr int kDragGainLimit = 180;
constexpr int kPressReach = 20;
constexpr int kNoBand = 650;

// Every equaliser graph of the process handles every second move of a drag.
bool g_skipMove = false;

// Types whose gain is neither dragged nor sent on release.
bool isFilterOnly(int type)
{
    return type == 5 || type == 6;
}

// Types whose handle moves only across. Types 7 and 8 belong here but not to the set above, so a
// release still sends their gain, which the drag left unchanged.
bool keepsGainFixed(int type)
{
    return type >= 5 && type <= 8;
}

} // namespace

KXEPEQGraph::KXEPEQGraph(QWidget* parent, const char* name)
    : CustomGraph(parent, name), m_frequencyPoints(new int[FilterResponse::kPointCount])
{
    // The two flag arrays have no initialisers in the class, so they must be filled here. Until
    // updateGraph has run, both directions of every band count as editable.
    std::fill(std::begin(m_gainEditable), std::end(m_gainEditable), true);
    std::fill(std::begin(m_frequencyEditable), std::end(m_frequencyEditable), true);
    FilterResponse::buildFrequencyPoints(m_frequencyPoints.get());
    setUpdatesEnabled(false);
    setBaseImageName(QStringLiteral("PEQGraphBase.png"));
    setGraphRect(QRect(QPoint(19, 3), QPoint(646, 91)));
    setUpdatesEnabled(true);
}

KXEPEQGraph::~KXEPEQGraph() = default;

quint8 KXEPEQGraph::responseKind(int bandType)
{
    return FilterResponse::bandKind(bandType);
}

int KXEPEQGraph::pointLength(QPoint a, QPoint b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return int(std::sqrt(dx * dx + dy * dy));
}

void KXEPEQGraph::setAddressList(const QString& list)
{
    // The base call comes first: the bands are counted from the list it leaves in m_addressList. A
    // size between two steps falls to the lower one, so 25 addresses give 4 bands, and fewer than
    // 10 give none.
    CustomGraph::setAddressList(list);
    const int n = int(m_addressList.size());
    if (n >= 40) {
        m_bandCount = 8;
        m_colourGroup = 4;
    } else if (n >= 30) {
        m_bandCount = 6;
        m_colourGroup = 3;
    } else if (n >= 20) {
        m_bandCount = 4;
        m_colourGroup = 2;
    } else if (n >= 15) {
        m_bandCount = 3;
        m_colourGroup = 1;
    } else if (n >= 10) {
        m_bandCount = 2;
        m_colourGroup = 0;
    } else {
        m_bandCount = 0;
        m_colourGroup = 0;
    }
}

void KXEPEQGraph::setNamedAddress(const QString& address)
{
    CustomGraph::setNamedAddress(address);
}

int KXEPEQGraph::handleIndexOf(long frequency) const
{
    return FilterResponse::pointAtOrAbove(frequency);
}

int KXEPEQGraph::pointX(int i) const
{
    // Multiplying before dividing keeps the integer error below one pixel. Point 0 falls on the
    // left edge and the last point on the right edge, x 19 and 646 with the constructor's rect.
    return m_graphRect.left() + (m_graphRect.right() - m_graphRect.left()) * i / (kPoints - 1);
}

// ---- values and curves ---------------------------------------------------------------------------------------

void KXEPEQGraph::collectValue()
{
    // With too few controls the arrays keep what an earlier paint read.
    if (m_controls.size() <= 3)
        return;
    for (int b = 0; b < m_bandCount; ++b) {
        const int base = kParamsPerBand * b;
        if (base + kType >= int(m_controls.size()))
            break;
        // A Q index past the table's ends reads its nearest end.
        const int qIndex = std::clamp(m_controls[size_t(base + kQ)].value(), 0, FilterResponse::kQCount - 1);
        m_bandQ[b] = FilterResponse::qOfIndex(qIndex);
        // Hz become tenths of a Hz, the unit of the frequency points; the gain below goes from
        // hundredths to tenths of a dB, so 1250 (12.5 dB) is held as 125.
        m_bandFrequency[b] = int(m_controls[size_t(base + kFrequency)].floatValue() * 10);
        m_bandGain[b] = m_controls[size_t(base + kGain)].value() / 10;
        m_bandOff[b] = m_controls[size_t(base + kOff)].value();
        m_bandType[b] = m_controls[size_t(base + kType)].value();
        // The gain is zeroed only in the graph's copy, which puts the handle of types 5 to 8 on
        // the 0 dB line whatever their gain control holds.
        if (m_bandType[b] == 5 || m_bandType[b] == 6) {
            m_bandQ[b] = kFixedQ;
            m_bandGain[b] = 0;
        } else if (m_bandType[b] == 7 || m_bandType[b] == 8) {
            m_bandGain[b] = 0;
        } else if (m_bandType[b] < 0 || m_bandType[b] > 9) {
            // An unknown type is treated as switched off: it is not summed, gets no handle and
            // cannot be picked up.
            m_bandOff[b] = 1;
        }
    }
}

FilterResponse::Request KXEPEQGraph::bandRequest(float q, long frequency, long gain, long type, unsigned char band)
{
    // This index is also what drawGraph places the handles by, so a band's request must be built
    // before its handle is drawn.
    m_handleIndex[band] = handleIndexOf(frequency);
    FilterResponse::Request request;
    request.kind = responseKind(int(type));
    // The centre snaps to the grid.
    request.fc = float(m_frequencyPoints[m_handleIndex[band]]);
    request.gain = float(gain) / 10;
    request.q = q;
    return request;
}

void KXEPEQGraph::lcd_eq_tbl2(float q, long frequency, long gain, long type, unsigned char band)
{
    if (band >= kMaxBands)
        return;
    // NaN is replaced before the clamp, which would let it through to the integer conversion. The
    // upper limit is 63 because 64 * 512 = 32768 no longer fits a qint16, while -64 * 512 = -32768
    // just does.
    evaluateBand(q, frequency, gain, type, band, [this, band](int p, const FilterResponse::Request& r) {
        const float level = std::isnan(r.level) ? 0.0f : std::clamp(r.level, -64.0f, 63.0f);
        m_bandCurve[band][p] = qint16(level * kBandScale);
    });
}

void KXEPEQGraph::lcd_eq_curve(long)
{
    for (int p = 0; p < kPoints; ++p) {
        int a = 0;
        for (int b = 0; b < m_bandCount; ++b) {
            if (m_bandOff[b] == 0)
                a = std::clamp(a + m_bandCurve[b][p], -32768, 32767);
        }
        // The sum is cut to the visible range before scaling. Integer division truncates towards
        // zero, so the half is added for positive sums and subtracted for negative ones: 300
        // (0.586 dB) gives 3256 / 512 = 6 tenths, and -300 gives -6.
        a = std::clamp(a, -kTotalLimit, kTotalLimit);
        // Tenths of a dB rounded to nearest: half a tenth is 256 of 512.
        m_totalCurve[p] = qint16(a < 0 ? (10 * a - 256) / 512 : (a > 0 ? (10 * a + 256) / 512 : 0));
    }
}

// ---- painting ------------------------------------------------------------------------------------------------

void KXEPEQGraph::paintEvent(QPaintEvent*)
{
    const QPixmap picture = baseImage();
    if (picture.isNull())
        return;
    collectValue();
    // Drawn off screen and copied in one piece: the curve never flickers.
    QPixmap frame(size());
    {
        // The inner scope ends this painter before the frame is used as a source below.
        QPainter off(&frame);
        off.drawPixmap(0, 0, picture);
        // drawGraph takes the rect by non-const reference; the copy keeps m_graphRect out of its
        // reach.
        QRect area = m_graphRect;
        drawGraph(&off, area);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, frame);
    drawFrames(&p);
}

void KXEPEQGraph::drawGraph(QPainter* p, QRect& rect)
{
    if (m_accessState == Hidden)
        return;
    p->save();
    p->setClipRect(rect.adjusted(1, 1, -1, -1));
    const int h = rect.bottom() - rect.top();
    const int mid = rect.top() + h / 2;
    // With the constructor's rect h is 88 and mid 47, so +200 tenths land on 47 - 44 = 3, the top
    // edge, and -200 on 91, the bottom.
    const auto levelY = [&](int tenths) { return mid - tenths * h / kLevelSpan; };
    // The order matters: the band curves must be ready before they are summed, and they set the
    // handle indices used further down.
    for (int b = 0; b < m_bandCount; ++b)
        lcd_eq_tbl2(m_bandQ[b], m_bandFrequency[b], m_bandGain[b], m_bandType[b], static_cast<unsigned char>(b));
    lcd_eq_curve(16);

    p->setPen(QPen(kResponseColour, 1, Qt::SolidLine));
    for (int i = 0; i + 1 < kPoints; ++i)
        p->drawLine(pointX(i), levelY(m_totalCurve[i]), pointX(i + 1), levelY(m_totalCurve[i + 1]));

    if (m_accessState == Editable) {
        p->setBrush(Qt::NoBrush);
        for (int i = 0; i < kPoints; ++i) {
            for (int b = 0; b < m_bandCount; ++b) {
                if (m_handleIndex[b] != i)
                    continue;
                // The handle sits at the band's own gain, not on the summed curve, so it can lie
                // away from the line. The point is stored even for a band that is off; only the
                // drawing is skipped.
                m_handlePoint[b] = QPoint(pointX(i), levelY(m_bandGain[b]));
                if (m_bandOff[b] != 0)
                    continue;
                p->setPen(QPen(kBandColours[b], 2, Qt::SolidLine));
                if (m_gainEditable[b] || m_frequencyEditable[b])
                    p->drawEllipse(QRect(m_handlePoint[b] - QPoint(3, 3), QSize(6, 6)).adjusted(0, 0, -1, -1));
            }
        }
    }
    p->restore();
}

// ---- siblings ------------------------------------------------------------------------------------------------

void KXEPEQGraph::getGroupNamedAddress(QStringList& list)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Other graphs are left out, since they show parameters without being a control for them.
        // isHidden is true only for a widget that is hidden itself, not for one whose parent is
        // not on screen yet.
        if (!widget || widget == this || widget->inherits("LibraryArea") || widget->inherits("KXESnapArea")
            || widget->inherits("CustomGraph") || widget->inherits("KXEGraphChangeButton") || widget->isHidden())
            continue;
        if (widget->metaObject()->indexOfProperty("namedAddress") < 0)
            continue;
        const QString address = widget->property("namedAddress").toString();
        if (!address.isEmpty())
            list.append(address);
    }
}

QString KXEPEQGraph::getTopIndexString() const
{
    // Empty parts are skipped, so a leading underscore does no harm: "_2_0_1_3_4" has five parts
    // and gives "_2". Four parts or fewer, or a first part that is no number, give a null string.
    const QStringList parts = m_namedAddress.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    bool ok = false;
    const int n = parts.value(0).toInt(&ok);
    return parts.size() > 4 && ok ? QStringLiteral("_%1").arg(n) : QString();
}

void KXEPEQGraph::checkCircle(const QStringList& list)
{
    // The graph's addresses are relative while the siblings' are full, hence the prefix. With a
    // null prefix the relative address itself is looked up.
    const QString prefix = getTopIndexString();
    for (int b = 0; b < m_bandCount; ++b) {
        const int base = kParamsPerBand * b;
        if (base + kGain < m_addressList.size())
            m_gainEditable[b] = list.contains(prefix + m_addressList.at(base + kGain));
        if (base + kFrequency < m_addressList.size())
            m_frequencyEditable[b] = list.contains(prefix + m_addressList.at(base + kFrequency));
    }
}

void KXEPEQGraph::updateGraph()
{
    if (!m_siblingScan)
        return;
    QStringList list;
    getGroupNamedAddress(list);
    checkCircle(list);
    update();
}

// ---- dragging ------------------------------------------------------------------------------------------------

void KXEPEQGraph::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || m_accessState != Editable)
        return;
    m_pressPoint = e->position().toPoint();
    // The starting distance lies beyond the press reach, so a press with no active band is turned
    // down below, although m_selectedBand still names an earlier band.
    int nearest = kNoBand;
    for (int b = 0; b < m_bandCount; ++b) {
        if (m_bandOff[b] != 0)
            continue;
        const int d = pointLength(m_pressPoint, m_handlePoint[b]);
        if (d < nearest) {
            nearest = d;
            m_selectedBand = b;
        }
    }
    const int b = m_selectedBand;
    const bool valid = b >= 0 && b < m_bandCount;
    if ((valid && !m_gainEditable[b] && !m_frequencyEditable[b]) || nearest > kPressReach || m_dragging)
        return;
    m_dragging = true;
    if (valid && keepsGainFixed(m_bandType[b]))
        setCursor(Qt::SizeHorCursor);
    else if (valid && m_gainEditable[b] && !m_frequencyEditable[b])
        setCursor(Qt::SizeVerCursor);
    else if (valid && !m_gainEditable[b] && m_frequencyEditable[b])
        setCursor(Qt::SizeHorCursor);
    else
        setCursor(Qt::SizeAllCursor);
}

void KXEPEQGraph::mouseMoveEvent(QMouseEvent* e)
{
    // Another button or a modifier key only pauses the drag; it goes on once they are released.
    if (!m_dragging || e->buttons() != Qt::LeftButton || e->modifiers() != Qt::NoModifier)
        return;
    if (!m_movedOnce) {
        m_movedOnce = true;
    } else {
        // The flag outlives the drag, so whether the second move is skipped depends on how the
        // previous drag ended.
        g_skipMove = !g_skipMove;
        if (g_skipMove)
            return;
    }
    const int b = m_selectedBand;
    if (b < 0 || b >= m_bandCount)
        return;
    const QPoint at = e->position().toPoint();
    const int width = m_graphRect.right() - m_graphRect.left();
    const int h = m_graphRect.bottom() - m_graphRect.top();
    if (width <= 0 || h <= 0)
        return;
    // The right edge would give kPoints, one past the last point, hence the clamp.
    const int k = std::clamp((at.x() - m_graphRect.left()) * kPoints / width, 0, kPoints - 1);
    const float frequency = float(m_frequencyPoints[k]) / 10;
    const CustomRangeControl* frequencyControl = rangeControl(kParamsPerBand * b + kFrequency);
    // Several pixels can map to the same point, so an unchanged value is not sent again.
    if (m_frequencyEditable[b] && frequencyControl && frequencyControl->floatValue() != frequency) {
        KXPRM_VAL value{};
        value.type = DWORD(frequencyControl->valueType());
        value.value.f = frequency;
        emit valueChanged(frequencyControl->namedAddress(), value, 0, 1);
    }
    if (keepsGainFixed(m_bandType[b]))
        return;
    const int mid = m_graphRect.top() + h / 2;
    // The inverse of levelY: 11 pixels above the middle of an 88 pixel rect give 11 * 400 / 88 =
    // 50 tenths, sent as 500 hundredths. The limit of 180 keeps the sent value within 1800, well
    // inside 16 bits.
    const int gain = std::clamp((mid - at.y()) * kLevelSpan / h, -kDragGainLimit, kDragGainLimit);
    const CustomRangeControl* gainControl = rangeControl(kParamsPerBand * b + kGain);
    if (m_gainEditable[b] && gainControl && gainControl->value() != gain * 10) {
        KXPRM_VAL value{};
        value.type = DWORD(gainControl->valueType());
        value.value.i16 = SHORT(gain * 10);
        emit valueChanged(gainControl->namedAddress(), value, 0, 1);
    }
}

void KXEPEQGraph::emitFinalValues(int b)
{
    if (b < 0 || b >= m_bandCount)
        return;
    KXPRM_VAL value{};
    if (const CustomRangeControl* frequencyControl = rangeControl(kParamsPerBand * b + kFrequency)) {
        // The value comes from the control, not from the pointer, so a click without movement
        // sends the present values too.
        frequencyControl->prmValue(&value);
        emit valueChanged(frequencyControl->namedAddress(), value, 0, 0);
    }
    if (isFilterOnly(m_bandType[b]))
        return;
    if (const CustomRangeControl* gainControl = rangeControl(kParamsPerBand * b + kGain)) {
        value = KXPRM_VAL{};
        gainControl->prmValue(&value);
        emit valueChanged(gainControl->namedAddress(), value, 0, 0);
    }
}

void KXEPEQGraph::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_dragging || (m_movedOnce && e->button() != Qt::LeftButton))
        emitFinalValues(m_selectedBand);
    m_dragging = false;
    m_movedOnce = false;
    setCursor(Qt::ArrowCursor);
}
