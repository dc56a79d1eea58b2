#pragma once
// The static transfer curve (output level against input level, in whole
// decibels from -80 to +18 dB) of one dynamics processor: a compander, an
// expander, a compressor or a limiter, over "DynamicsGraphBase.png".
//
// Parameters, in address-list order: threshold (dB), ratio (an index into the
// slope table, scaled to 0 .. 191 from the control's range), knee (a knee
// number, or the width in dB for the companders) and gain (hundredths of a
// dB); a limiter has its threshold only. No mouse editing.

#include "CustomGraph.h"

class KXEDynamicsGraph : public CustomGraph {
    Q_OBJECT
    Q_PROPERTY(GraphType graphType READ graphType WRITE setGraphType)
    Q_DISABLE_COPY(KXEDynamicsGraph)

public:
    enum GraphType { CompanderH = 0, CompanderS = 1, Expander = 2, Compressor = 3, Limiter = 4 };
    Q_ENUM(GraphType)

    static constexpr int kSlopeCount = 192;
    // The slope of ratio index i: 10 / (10 + i) to nine decimals, 0 for 191.
    [[nodiscard]] static double slope(int index);
    // The knee correction in whole dB for a knee argument and the distance
    // from the threshold.
    [[nodiscard]] static int kneeCorrection(int knee, int distance);
    [[nodiscard]] static int compress(int x, double s, int t, int knee);
    [[nodiscard]] static int expand(int x, double s, int t, int knee);
    [[nodiscard]] static int compand(int x, double s, int t, double s2, int width, int m);

    explicit KXEDynamicsGraph(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] GraphType graphType() const { return m_graphType; }
    // The output level in dB for an input level in dB, from the collected
    // values.
    [[nodiscard]] int calcVariation(int input) const;

    [[nodiscard]] int threshold() const { return m_threshold; }
    [[nodiscard]] int ratioIndex() const { return m_ratio; }
    [[nodiscard]] int knee() const { return m_knee; }
    [[nodiscard]] int gain() const { return m_gain; }
    [[nodiscard]] int gainMaximum() const { return m_gainMax; }
    // The retained (input, output) points in dB of the last curve.
    [[nodiscard]] const QPolygon& curveLevels() const { return m_levels; }

public slots:
    virtual void setGraphType(const GraphType type);

protected:
    void collectValue() override;
    void calcLinePoints() override;

private:
    GraphType m_graphType = CompanderH;
    int m_threshold = 0;
    int m_ratio = 0;
    int m_knee = 0;
    int m_gain = 0;
    int m_gainMax = 0;
    QPolygon m_levels;
};
