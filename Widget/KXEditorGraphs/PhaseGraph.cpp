/*
 * Plots the phase of each way as a polyline between +180 and -180 degrees. collectValue() gathers
 * polarity and delay per way, and calcLinePoints() then adds up crossover, delay, equaliser and
 * polarity for every column. Phases are held in tenths of a radian. The phase buffers are shared
 * by the ways and overwritten for the next one, so a way's curve has to be finished before the
 * next way is started.
 */
#include "PhaseGraph.h"

#include "DelayUnits.h"

#include <algorithm>
#include <cmath>

using FilterResponse::kFullTurn;
using FilterResponse::kHalfTurn;
using FilterResponse::wrapPhase;

KXEPhaseGraph::KXEPhaseGraph(QWidget* parent, const char* name) : KXELevelGraph(parent, name)
{
    m_refresh = false;
    setUpdatesEnabled(false);
    setBaseImageName(QStringLiteral("PhaseGraphBase.png"));
    // Has to follow the picture, because setting a picture resets the rect to the whole widget.
    // The corners are inclusive: columns 21 to 648 are 628, one for each frequency point.
    setGraphRect(QRect(QPoint(21, 3), QPoint(648, 91)));
    setUpdatesEnabled(true);
}

KXEPhaseGraph::~KXEPhaseGraph() = default;

int KXEPhaseGraph::fsType() const
{
    return KXWidgets::sampleRateOfCode(m_fsCode);
}

void KXEPhaseGraph::setFsType(const int type)
{
    // Only the code is kept, so fsType() reports the rate that was settled on: 22050 reads back as
    // 48000.
    m_fsCode = KXWidgets::sampleRateCode(type);
}

int KXEPhaseGraph::calcWayNumberFromAddressListSize(int size, bool& withEq)
{
    // Entry n - 1 is the list length for n ways. The second row is 33 longer per way (82 - 16 = 66
    // for two ways), two of them the delay pair that generatedAddresses() appends.
    static constexpr int kPlain[kMaxWays] = {9, 16, 26, 36, 46, 56};
    static constexpr int kWithEqualiserAndDelay[kMaxWays] = {42, 82, 125, 168, 211, 254};
    return waysOfSize(size, kPlain, kWithEqualiserAndDelay, withEq);
}

QStringList KXEPhaseGraph::generatedAddresses(int ways) const
{
    QStringList generated = equaliserAddresses(ways);
    for (int v = ways - 1; v >= 0; --v) {
        // On before time, the order in which collectValue() reads each pair.
        for (const int parameter : {kDelayOnParameter, kDelayTimeParameter})
            generated.append(QStringLiteral("_%1_%2_0_%3_").arg(kDelayElement).arg(v).arg(parameter));
    }
    return generated;
}

void KXEPhaseGraph::collectValue()
{
    // Too short a list leaves the values of the last collection in place.
    if (m_controls.size() < 4)
        return;
    // The returned index is where the delay pairs begin, after the blocks collectWays() has read.
    int i = collectWays(m_polarity);
    // Whole samples per millisecond.
    const int perMs = fsType() / 1000;
    for (int w = 0; w < std::min(m_wayCount, int(kMaxWays)); ++w) {
        const CustomRangeControl* on = rangeControl(i++);
        const CustomRangeControl* time = rangeControl(i++);
        m_delayOn[w] = on ? on->value() : 0;
        const float micros = time ? float(time->uintValue()) : 0.0f;
        // Rounds to the nearest whole sample. At 48 samples per millisecond 15 microseconds are
        // 0.72, so one sample or 0.0208 ms; 10 microseconds are 0.48 and vanish.
        const float samples = std::trunc(micros / 1000 * float(perMs) + 0.5f);
        m_delayTime[w] = samples / float(perMs);
    }
}

void KXEPhaseGraph::calcParam(unsigned char highPass, unsigned char type, unsigned char qShape, unsigned long frequency,
                              unsigned char, int combine)
{
    evaluateFilter(highPass, type, qShape, frequency, [&](int p, const XOVR_RESPONSE_AREA& area) {
        m_phaseWork[p] = std::isnan(area.phase) ? 0.0f : area.phase * 10;
        // For a combined pair the high pass must be evaluated first: it only stores its phase, and
        // the low pass then adds that to its own and wraps the sum.
        if (combine == 1 && highPass)
            m_phaseStored[p] = m_phaseWork[p];
        else if (combine == 1)
            m_phaseResult[p] = wrapPhase(m_phaseWork[p] + m_phaseStored[p]);
        else
            m_phaseResult[p] = wrapPhase(m_phaseWork[p]);
    });
}

void KXEPhaseGraph::calcDelayParam(float delay)
{
    FilterResponse::Request r;
    r.kind = FilterResponse::Delay;
    // For this kind fc carries the delay in milliseconds, not a frequency.
    r.fc = delay;
    for (int p = 0; p < kPoints; ++p) {
        // Whole hertz.
        r.f = float(FilterResponse::frequencyPoints()[size_t(p)] / 10);
        FilterResponse::evaluate(&r);
        m_delayPhase[p] = r.phase * 10;
    }
}

void KXEPhaseGraph::calcLinePoints()
{
    const int ways = std::min(m_wayCount, int(kMaxWays));
    const int top = m_graphRect.top();
    const float height = float(m_graphRect.bottom() - top);
    for (int w = 0; w < ways; ++w) {
        calcCrossover(w);
        // A way without delay must clear the shared buffer, or it would be drawn with the delay of
        // the way before it.
        if (m_viewDelay && m_delayOn[w] != 0)
            calcDelayParam(m_delayTime[w]);
        else
            std::fill(std::begin(m_delayPhase), std::end(m_delayPhase), 0.0f);
        float sum[kPoints] = {};
        sumEqualiser(w, sum, m_bandPhase);
        QPolygon curve(kPoints);
        for (int p = 0; p < kPoints; ++p) {
            float e = m_phaseResult[p] + m_delayPhase[p] + sum[p];
            if (m_polarity[w] != 0)
                e += kHalfTurn;
            // Distance down from +180 degrees, so a phase of +180 lands on the top row and one
            // near -180 close to the bottom. The wrap comes after polarity is added, which may
            // have pushed the sum past a half turn.
            const float t = std::trunc(kHalfTurn - wrapPhase(e));
            curve.setPoint(p, m_graphRect.left() + p, int(std::trunc(float(top) + t * height / kFullTurn)));
        }
        m_wayCurve[w] = curve;
    }
    // Ways beyond the current count lose their curves, so a shorter list leaves no old ones
    // behind.
    for (int w = ways; w < kMaxWays; ++w)
        m_wayCurve[w].clear();
}
