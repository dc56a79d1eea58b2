#pragma once
// The painter of the loudspeaker crossover graphs: one curve per way (up to
// six, way 0 the lowest) in per-way colours over "CrossoverGraphBase.png"
// (20 Hz to 20 kHz, +20 dB at the top to -40 dB at the bottom). The level
// and phase graphs derive from KXECrossoverMuteGraph and fill the ways'
// parameters and curves; neither class is built by the plug-in itself.
//
// A muted way is drawn dotted in its dark colour; any other way in its
// bright colour with its dark colour down the middle. Of two adjacent
// visible ways with the same curve the upper is drawn narrower, so the lower
// still shows beneath it.

#include "CustomGraph.h"

#include <QColor>
#include <QPolygon>

class KXECrossoverGraph : public CustomGraph {
    Q_OBJECT
    Q_PROPERTY(GraphType graphType READ graphType WRITE setGraphType)
    Q_PROPERTY(bool editGainParam READ editGainParam WRITE setEditGainParam)
    // Written by the window to show or hide one way; reading gives -1.
    Q_PROPERTY(int showLineNumber READ noLineNumber WRITE showLineNumber DESIGNABLE false)
    Q_PROPERTY(int hideLineNumber READ noLineNumber WRITE hideLineNumber DESIGNABLE false)
    Q_DISABLE_COPY(KXECrossoverGraph)

public:
    // Stored for the form only: nothing is computed or drawn from it.
    enum GraphType { Way2 = 0, Way3, Way4, Way5, Way6 };
    Q_ENUM(GraphType)

    static constexpr int kMaxWays = 6;

    explicit KXECrossoverGraph(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXECrossoverGraph() override;

    [[nodiscard]] GraphType graphType() const { return m_graphType; }
    [[nodiscard]] bool editGainParam() const { return m_editGain; }
    [[nodiscard]] int noLineNumber() const { return -1; }

    [[nodiscard]] int wayCount() const { return m_wayCount; }
    // The curve of a way in widget pixels; empty outside 0 .. kMaxWays - 1.
    [[nodiscard]] QPolygon wayCurve(int way) const;
    [[nodiscard]] bool lineVisible(int way) const;

    // The colours a way is drawn in with `ways` ways in use; a single way
    // has one colour of its own.
    [[nodiscard]] static QColor brightColour(int ways, int way);
    [[nodiscard]] static QColor darkColour(int ways, int way);

public slots:
    void setGraphType(const GraphType type);
    void setEditGainParam(const bool b);
    // Repaints, unless the graph keeps its picture to its own changes.
    void updateGraph();
    // A way number 0 to 5; any other number is ignored.
    void showLineNumber(int number);
    void hideLineNumber(int number);

protected:
    GraphType m_graphType = Way2;
    int m_wayCount = 0;
    QPolygon m_wayCurve[kMaxWays];
    bool m_editGain = true;
    bool m_lineVisible[kMaxWays];
    bool m_refresh = true;

    // Each way's crossover settings: gain in tenths of a dB, frequencies in
    // 0.1 Hz; the ninth parameter is read but not drawn.
    int m_gain[kMaxWays] = {};
    int m_highPassType[kMaxWays] = {};
    int m_highPassShape[kMaxWays] = {};
    int m_highPassFrequency[kMaxWays] = {};
    int m_lowPassType[kMaxWays] = {};
    int m_lowPassShape[kMaxWays] = {};
    int m_lowPassFrequency[kMaxWays] = {};
    int m_ninth[kMaxWays] = {};
};

class KXECrossoverMuteGraph : public KXECrossoverGraph {
    Q_OBJECT
    Q_DISABLE_COPY(KXECrossoverMuteGraph)

public:
    explicit KXECrossoverMuteGraph(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] bool wayMuted(int way) const;

protected:
    void paintEvent(QPaintEvent* e) override;

    // Non-zero: the way is muted.
    int m_mute[kMaxWays] = {};

private:
    void drawWays(QPainter* p) const;
};
