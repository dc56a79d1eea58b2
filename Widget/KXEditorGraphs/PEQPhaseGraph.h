#pragma once
// The phase response of the same parametric equaliser that KXEPEQGraph shows
// as a level response, over "PhaseGraphBase.png" (+180 degrees at the top,
// -180 at the bottom). Bands are read as by the level graph; no handles and
// no dragging.
//
// Phases are held in tenths of a radian and wrapped into +-31.415926 (+-pi),
// so a sum beyond +180 degrees continues from the bottom edge.

#include "PEQGraph.h"

class KXEPEQPhaseGraph : public KXEPEQGraph {
    Q_OBJECT
    Q_DISABLE_COPY(KXEPEQPhaseGraph)

public:
    explicit KXEPEQPhaseGraph(QWidget* parent = nullptr, const char* name = nullptr);

    // x in tenths of a radian, wrapped into +-31.415926.
    [[nodiscard]] static float wrapPhase(float x);

    [[nodiscard]] const float* bandPhase(int band) const { return m_bandPhase[band]; }
    [[nodiscard]] const float* totalPhase() const { return m_totalPhase; }

protected:
    void drawGraph(QPainter* p, QRect& rect) override;
    void lcd_eq_curve(long points) override;
    void lcd_eq_tbl2(float q, long frequency, long gain, long type, unsigned char band) override;

private:
    float m_bandPhase[kMaxBands][kPoints] = {};
    float m_totalPhase[kPoints] = {};
};
