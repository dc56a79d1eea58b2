/*
 * Draws the summed phase curve of the equaliser bands, reusing the level graph's value reading,
 * painting frame and frequency points. It replaces the band, sum and drawing steps and keeps its
 * results in its own phase arrays, so the inherited level curves stay at zero.
 */
#include "PEQPhaseGraph.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kPhaseResponseColour(145, 204, 238);
using FilterResponse::kFullTurn;

} // namespace

KXEPEQPhaseGraph::KXEPEQPhaseGraph(QWidget* parent, const char* name) : KXEPEQGraph(parent, name)
{
    // With both flags false the inherited press handler refuses every band, which is what rules
    // out dragging. The scan is turned off as well, or updateGraph would set the flags again.
    std::fill(std::begin(m_gainEditable), std::end(m_gainEditable), false);
    std::fill(std::begin(m_frequencyEditable), std::end(m_frequencyEditable), false);
    m_siblingScan = false;
    setBaseImageName(QStringLiteral("PhaseGraphBase.png"));
    setGraphRect(QRect(QPoint(21, 3), QPoint(648, 91)));
}

float KXEPEQPhaseGraph::wrapPhase(float x)
{
    return FilterResponse::wrapPhase(x);
}

void KXEPEQPhaseGraph::lcd_eq_tbl2(float q, long frequency, long gain, long type, unsigned char band)
{
    if (band >= kMaxBands)
        return;
    evaluateBand(q, frequency, gain, type, band, [this, band](int p, const FilterResponse::Request& r) {
        m_bandPhase[band][p] = std::isnan(r.phase) ? 0.0f : wrapPhase(r.phase * 10);
    });
}

void KXEPEQPhaseGraph::lcd_eq_curve(long)
{
    for (int p = 0; p < kPoints; ++p) {
        float sum = 0;
        for (int b = 0; b < m_bandCount; ++b) {
            if (m_bandOff[b] == 0)
                sum += m_bandPhase[b][p];
        }
        // Wrapping each band first does not change the result, as it only removes full turns: 20 +
        // 20 = 40 becomes about -22.8.
        m_totalPhase[p] = wrapPhase(sum);
    }
}

void KXEPEQPhaseGraph::drawGraph(QPainter* p, QRect& rect)
{
    if (m_accessState == Hidden)
        return;
    p->save();
    // Only the sides are inset; the top and bottom rows stay drawable because +180 and -180
    // degrees fall on them.
    p->setClipRect(QRect(QPoint(rect.left() + 1, rect.top()), QPoint(rect.right() - 1, rect.bottom())));
    for (int b = 0; b < m_bandCount; ++b)
        lcd_eq_tbl2(m_bandQ[b], m_bandFrequency[b], m_bandGain[b], m_bandType[b], static_cast<unsigned char>(b));
    lcd_eq_curve(16);
    const int h = rect.bottom() - rect.top();
    const int mid = rect.top() + h / 2;
    const auto phaseY = [&](float phase) { return int(float(mid) - float(h) * phase / kFullTurn); };
    p->setPen(QPen(kPhaseResponseColour, 1, Qt::SolidLine));
    for (int i = 0; i + 1 < kPoints; ++i)
        p->drawLine(pointX(i), phaseY(m_totalPhase[i]), pointX(i + 1), phaseY(m_totalPhase[i + 1]));
    p->restore();
}
