#pragma once
// The level response of a parametric equaliser of 2 to 8 bands over
// "PEQGraphBase.png": the sum of the active bands (+20 dB at the top, -20 dB
// at the bottom, 20 Hz to 20 kHz), with a handle at each band's centre that
// the user drags to change its frequency (across) and gain (up and down).
//
// Parameters: five per band, band b at 5b to 5b + 4 of the address list: Q
// (an index into the Q table), frequency (float, Hz), gain (hundredths of a
// dB), off (non-zero: not drawn, not summed, no handle) and type (0 to 9). A
// band can be dragged only in the directions whose parameters another
// visible control of the same form shows (updateGraph).
//
// A drag reports through valueChanged: fixedStatus 1 while it goes on (only
// every second mouse move after the first is handled), then the current
// values once more with fixedStatus 0 on release. The graph never changes
// its own parameters: the curve moves when the window sends the new values
// back.

#include "CustomGraph.h"
#include "FilterResponse.h"

#include <QPoint>

#include <memory>

class QPainter;

class KXEPEQGraph : public CustomGraph {
    Q_OBJECT
    Q_DISABLE_COPY(KXEPEQGraph)

public:
    static constexpr int kMaxBands = 8;
    static constexpr int kPoints = FilterResponse::kPointCount;

    explicit KXEPEQGraph(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEPEQGraph() override;

    // The response kind of a band type (0 to 9; any other type is peaking).
    [[nodiscard]] static quint8 responseKind(int bandType);
    // Distance between two points, truncated.
    [[nodiscard]] static int pointLength(QPoint a, QPoint b);

    void setAddressList(const QString& list) override;
    void setNamedAddress(const QString& address) override;

    // The visible siblings' named addresses (see updateGraph).
    void getGroupNamedAddress(QStringList& list);
    // "_<n>" from the graph's named address, or a null string.
    [[nodiscard]] QString getTopIndexString() const;

    [[nodiscard]] int bandCount() const { return m_bandCount; }
    [[nodiscard]] int colourGroup() const { return m_colourGroup; }
    [[nodiscard]] const int* frequencyPoints() const { return m_frequencyPoints.get(); }
    [[nodiscard]] const qint16* bandCurve(int band) const { return m_bandCurve[band]; }
    [[nodiscard]] const qint16* totalCurve() const { return m_totalCurve; }
    [[nodiscard]] int handleIndex(int band) const { return m_handleIndex[band]; }
    [[nodiscard]] QPoint handlePoint(int band) const { return m_handlePoint[band]; }
    [[nodiscard]] bool isDragging() const { return m_dragging; }
    [[nodiscard]] bool gainEditable(int band) const { return m_gainEditable[band]; }
    [[nodiscard]] bool frequencyEditable(int band) const { return m_frequencyEditable[band]; }
    [[nodiscard]] int bandGain(int band) const { return m_bandGain[band]; }
    [[nodiscard]] int bandFrequency(int band) const { return m_bandFrequency[band]; }
    [[nodiscard]] bool bandOff(int band) const { return m_bandOff[band] != 0; }

public slots:
    // Scans the siblings for the bands' editable directions and repaints;
    // nothing while the sibling scan is off.
    void updateGraph();

protected:
    void collectValue() override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

    virtual void drawGraph(QPainter* p, QRect& rect);
    virtual void lcd_eq_curve(long points);
    virtual void lcd_eq_tbl2(float q, long frequency, long gain, long type, unsigned char band);
    virtual void checkCircle(const QStringList& list);

    // The frequency point at or above a frequency in 0.1 Hz, limited to the
    // 20 Hz to 20 kHz of the points.
    [[nodiscard]] int handleIndexOf(long frequency) const;
    // Steps shared by every band's curve: the band's handle index from its
    // frequency, and the request of its kind centred on that point.
    [[nodiscard]] FilterResponse::Request bandRequest(float q, long frequency, long gain, long type,
                                                      unsigned char band);
    // Evaluates a band at every frequency point: store(p, request) takes each
    // point's result.
    template <class Store>
    void evaluateBand(float q, long frequency, long gain, long type, unsigned char band, Store store)
    {
        FilterResponse::Request request = bandRequest(q, frequency, gain, type, band);
        for (int p = 0; p < kPoints; ++p) {
            request.f = float(m_frequencyPoints[p]);
            FilterResponse::evaluate(&request);
            store(p, request);
        }
    }
    // x of frequency point i in the graph rect.
    [[nodiscard]] int pointX(int i) const;

    int m_bandType[kMaxBands] = {};
    float m_bandQ[kMaxBands] = {};
    int m_bandFrequency[kMaxBands] = {};
    int m_bandGain[kMaxBands] = {};
    int m_bandOff[kMaxBands] = {};
    int m_bandCount = 0;
    int m_colourGroup = 0;
    bool m_dragging = false;
    QPoint m_pressPoint;
    int m_selectedBand = 0;
    int m_handleIndex[kMaxBands] = {};
    QPoint m_handlePoint[kMaxBands];
    qint16 m_bandCurve[kMaxBands][kPoints] = {};
    qint16 m_totalCurve[kPoints] = {};
    std::unique_ptr<int[]> m_frequencyPoints;
    bool m_movedOnce = false;
    bool m_gainEditable[kMaxBands];
    bool m_frequencyEditable[kMaxBands];
    bool m_siblingScan = true;

private:
    // Emits the band's frequency and (unless its type says otherwise) gain
    // control's current values with fixedStatus 0.
    void emitFinalValues(int band);
};
