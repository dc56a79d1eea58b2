/*
 * Paints crossover curves, one per way, over a background picture. A paint event calls
 * collectValue and calcLinePoints, where a subclass refills the parameters and curves, then draws
 * off screen from way 0 upwards and copies the result to the widget. The base class holds the
 * state, colours and visibility switches; the mute class adds the mute flags and the painting.
 */
#include "CrossoverGraph.h"

#include <QPainter>

#include <algorithm>

namespace {

// Shares its indexes with kDark; index 6, white in both, is also the fallback.
const QColor kBright[] = {{225, 26, 66},  {232, 157, 47}, {193, 193, 57}, {28, 230, 63},
                          {44, 139, 197}, {109, 75, 209}, {255, 255, 255}};
const QColor kDark[] = {{166, 19, 50},  {166, 106, 19}, {130, 129, 37}, {19, 166, 43},
                        {32, 103, 144}, {70, 41, 159},  {255, 255, 255}};
// The palette index of each way, by way count 2 to 6: the ways of a small
// crossover spread over the palette.
constexpr int kPaletteIndex[5][KXECrossoverGraph::kMaxWays] = {
    {1, 5, 6, 6, 6, 6}, {1, 3, 5, 6, 6, 6}, {1, 2, 4, 5, 6, 6}, {0, 1, 2, 4, 5, 6}, {0, 1, 2, 3, 4, 5}};
const QColor kSingleWay(131, 204, 225);

constexpr int kWideLine = 3;
constexpr int kUpperLine = 2;

// Way 1 of 3 reads row 1, {1, 3, 5, ...}, and gets index 3. A single way has no row, so the colour
// functions handle it before calling this.
int paletteIndex(int ways, int way)
{
    if (ways < 2 || ways > KXECrossoverGraph::kMaxWays || way < 0 || way >= KXECrossoverGraph::kMaxWays)
        return 6;
    return kPaletteIndex[ways - 2][way];
}

bool isWay(int number)
{
    return number >= 0 && number < KXECrossoverGraph::kMaxWays;
}

} // namespace

KXECrossoverGraph::KXECrossoverGraph(QWidget* parent, const char* name) : CustomGraph(parent, name)
{
    // The header gives this array no initial values, so it must be filled before anything reads
    // it.
    std::fill(std::begin(m_lineVisible), std::end(m_lineVisible), true);
    setUpdatesEnabled(false);
    setBaseImageName(QStringLiteral("CrossoverGraphBase.png"));
    // Must follow setBaseImageName, which resets the graph rect to the whole widget when the
    // picture loads.
    setGraphRect(QRect(QPoint(19, 5), QPoint(646, 137)));
    setUpdatesEnabled(true);
}

KXECrossoverGraph::~KXECrossoverGraph() = default;

QPolygon KXECrossoverGraph::wayCurve(int way) const
{
    return isWay(way) ? m_wayCurve[way] : QPolygon();
}

bool KXECrossoverGraph::lineVisible(int way) const
{
    return isWay(way) && m_lineVisible[way];
}

QColor KXECrossoverGraph::brightColour(int ways, int way)
{
    // In 8-bit channels, as the picture holds it.
    return ways == 1 ? QColor(kSingleWay.lighter(150).rgb()) : kBright[paletteIndex(ways, way)];
}

QColor KXECrossoverGraph::darkColour(int ways, int way)
{
    return ways == 1 ? QColor(kSingleWay.darker(200).rgb()) : kDark[paletteIndex(ways, way)];
}

void KXECrossoverGraph::setGraphType(const GraphType type)
{
    m_graphType = type;
}

void KXECrossoverGraph::setEditGainParam(const bool b)
{
    m_editGain = b;
}

void KXECrossoverGraph::updateGraph()
{
    if (m_refresh)
        update();
}

void KXECrossoverGraph::showLineNumber(int number)
{
    // A way already in the wanted state causes no repaint.
    if (!isWay(number) || m_lineVisible[number])
        return;
    m_lineVisible[number] = true;
    update();
}

void KXECrossoverGraph::hideLineNumber(int number)
{
    if (!isWay(number) || !m_lineVisible[number])
        return;
    m_lineVisible[number] = false;
    update();
}

// ---- KXECrossoverMuteGraph ------------------------------------------------------------------------------------

KXECrossoverMuteGraph::KXECrossoverMuteGraph(QWidget* parent, const char* name) : KXECrossoverGraph(parent, name) {}

bool KXECrossoverMuteGraph::wayMuted(int way) const
{
    return way >= 0 && way < kMaxWays && m_mute[way] != 0;
}

void KXECrossoverMuteGraph::paintEvent(QPaintEvent*)
{
    const QPixmap picture = baseImage();
    if (picture.isNull())
        return;
    // Taken before the two virtual calls, so a change of access made inside them does not affect
    // this paint.
    const int access = m_accessState;
    collectValue();
    calcLinePoints();
    // Drawn off screen and copied in one piece: the curves never flicker.
    QPixmap frame(size());
    {
        QPainter off(&frame);
        off.drawPixmap(0, 0, picture);
        if (access != Hidden) {
            // Curves may run past the scale, so they are clipped to the graph rect; the frames lie
            // on the widget's edge and need the clipping off again.
            off.setClipRect(m_graphRect);
            drawWays(&off);
            off.setClipping(false);
        }
        drawFrames(&off);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, frame);
}

void KXECrossoverMuteGraph::drawWays(QPainter* p) const
{
    // A subclass sets the way count, so it is capped at the size of the arrays.
    const int ways = std::min(m_wayCount, int(kMaxWays));
    for (int w = 0; w < ways; ++w) {
        const QPolygon& curve = m_wayCurve[w];
        if (!m_lineVisible[w] || curve.isEmpty())
            continue;
        // The comparison is with the next lower way alone, and a hidden one does not count; way 0
        // is therefore drawn at full width.
        const bool upper = w > 0 && m_lineVisible[w - 1] && curve == m_wayCurve[w - 1];
        const int width = upper ? kUpperLine : kWideLine;
        const QColor dark = darkColour(ways, w);
        if (m_mute[w] != 0) {
            p->setPen(QPen(dark, width, Qt::DotLine));
            p->drawPolyline(curve);
        } else {
            p->setPen(QPen(brightColour(ways, w), width, Qt::SolidLine));
            p->drawPolyline(curve);
            // One pixel of dark over the three or two of bright leaves a bright edge showing.
            p->setPen(QPen(dark, 1, Qt::SolidLine));
            p->drawPolyline(curve);
        }
        // Both branches leave a dark pen set, so the end point is dark whether or not the way is
        // muted.
        p->drawPoint(curve.last());
    }
}
