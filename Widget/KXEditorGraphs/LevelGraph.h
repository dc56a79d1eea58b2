#pragma once
// The level response of a loudspeaker processor of one to six ways: per way
// the crossover high-pass and low-pass, the way's gain and, unless the view
// button switched them off, its six equaliser bands, over
// "CrossoverGraphBase.png". No mouse handling.
//
// Parameters, relative addresses in this order. Crossover block, way by way
// from way 0: gain (hundredths of a dB), mute, high-pass type, frequency
// (float Hz) and Q shape (-6 .. 6); then, for a single way and every way but
// the last, low-pass type, frequency and Q shape; then, for every way but the
// last of several, a ninth parameter (a frequency, not drawn). Equaliser
// block, way by way: six bands of Q index, frequency, gain, off and type,
// then the way's equaliser-on switch. A form that names only the crossover
// block gets the equaliser addresses appended, and they are what the window
// then binds (namedAddressList).
//
// Crossover types 0 to 19 are none, 6 dB/octave, then 12 to 48 dB/octave
// Butterworth, Bessel, Linkwitz-Riley and variable-Q filters; any other type
// passes flat.

#include "CrossoverGraph.h"
#include "FilterResponse.h"

#include <algorithm>

// One crossover filter of one way, as it is evaluated.
struct XOVR_RESPONSE_AREA {
    quint8 highPass = 0; // 1 high-pass, 0 low-pass
    quint8 family = 0;   // 0 the Q table's filters, 1 Bessel
    quint8 order = 0;    // 0 to 6
    quint8 qColumn = 0;  // 0 to 12
    float corner = 0;    // 0.1 Hz
    float frequency = 0; // 0.1 Hz
    float level = 0;     // out: dB
    float phase = 0;     // out: radians
};

class KXELevelGraph : public KXECrossoverMuteGraph {
    Q_OBJECT
    Q_PROPERTY(bool viewPeqParam READ viewPeqParam WRITE setViewPeqParam DESIGNABLE false)
    Q_PROPERTY(bool viewDelayParam READ viewDelayParam WRITE setViewDelayParam DESIGNABLE false)
    Q_DISABLE_COPY(KXELevelGraph)

public:
    static constexpr int kPoints = FilterResponse::kPointCount;
    static constexpr int kBands = 6;
    // Per band: Q index, frequency, gain, off, type.
    static constexpr int kBandParameters = 5;
    static constexpr int kEqualiserParameters = kBands * kBandParameters + 1;
    // The last way's low-pass: above the frequency points, so it passes all.
    static constexpr int kOpenLowPass = 200000;
    // Where the appended addresses point in the speaker processor's
    // component. Elements and parameters are numbered from 1, as every
    // parameter address counts them; a cell's x (the way) and y (the band)
    // from 0.
    static constexpr int kDelayElement = 2;
    static constexpr int kEqualiserElement = 5;
    static constexpr int kOutputElement = 7;
    static constexpr int kEqualiserOnParameter = 3;
    static constexpr int kDelayOnParameter = 1;
    static constexpr int kDelayTimeParameter = 2;

    explicit KXELevelGraph(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXELevelGraph() override;

    [[nodiscard]] bool viewPeqParam() const { return m_viewPeq; }
    [[nodiscard]] bool viewDelayParam() const { return m_viewDelay; }
    [[nodiscard]] bool withEqualiser() const { return m_withEqualiser; }

    void setAddressList(const QString& list) override;

    // Sets up a filter's area from its type (fixed types from the type
    // table, variable-Q types from the Q shape); false, area flat, for a
    // type outside 0 .. 19.
    static bool setupParam(unsigned char highPass, unsigned char type, unsigned char qShape, float frequency,
                           XOVR_RESPONSE_AREA& area);
    // The area's level and phase at its evaluation frequency: the sum of its
    // sections; none for an area out of range.
    static void areaResponse(XOVR_RESPONSE_AREA& area);

    // What the tests read back: the last computed crossover curve, tenths of
    // a dB.
    [[nodiscard]] const qint16* resultCurve() const { return m_result; }

public slots:
    virtual void setViewPeqParam(bool flg);
    virtual void setViewDelayParam(bool flg);

protected:
    void collectValue() override;
    void calcLinePoints() override;
    void mousePressEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}

    virtual void calcParam(unsigned char highPass, unsigned char type, unsigned char qShape, unsigned long frequency,
                           unsigned char way, int combine);
    virtual void calcPeqParam(float q, long frequency, long gain, long type, unsigned char way);
    // Ways and whether the list holds the equaliser block, from the size of
    // the address list; 0 ways, withEq untouched, for any other size.
    virtual int calcWayNumberFromAddressListSize(int size, bool& withEq);

    // The ways of a list size found in one of two tables of kMaxWays sizes:
    // without and with the equaliser block.
    static int waysOfSize(int size, const int* plain, const int* full, bool& withEq);
    // The relative addresses appended to a list without its equaliser block:
    // the blocks are made from the highest way number down, and read in list
    // order, so the block of way number count - 1 feeds way 0.
    [[nodiscard]] static QStringList equaliserAddresses(int ways);
    // What a list without its equaliser block gets appended.
    [[nodiscard]] virtual QStringList generatedAddresses(int ways) const;
    // Reads the crossover and equaliser blocks from the first control on,
    // polarity after mute when polarity is given; the index past them.
    int collectWays(int* polarity);
    // Runs the crossover filters of way w in the order that leaves their
    // sum in the result curves.
    void calcCrossover(int way);
    // Adds to sum the band curve (m_bandLevel or m_bandPhase) of each band
    // of way w that is on, when the equalisers are shown and the way's is on.
    void sumEqualiser(int w, float* sum, const float* band);
    // Sets up the area of a filter, its frequency limited to the frequency
    // points' range, and hands take(p, area) its response at each point.
    template <class Take>
    static void evaluateFilter(unsigned char highPass, unsigned char type, unsigned char qShape,
                               unsigned long frequency, Take take)
    {
        frequency = std::clamp<unsigned long>(frequency, FilterResponse::kLowestPoint, FilterResponse::kHighestPoint);
        XOVR_RESPONSE_AREA area;
        setupParam(highPass, type, qShape, float(frequency), area);
        const auto& points = FilterResponse::frequencyPoints();
        for (int p = 0; p < kPoints; ++p) {
            area.frequency = float(points[size_t(p)]);
            areaResponse(area);
            take(p, area);
        }
    }

    qint16 m_result[kPoints] = {};
    qint16 m_work[kPoints] = {};
    qint16 m_stored[kPoints] = {};

    float m_eqQ[kMaxWays][kBands] = {};
    int m_eqFrequency[kMaxWays][kBands] = {};
    int m_eqGain[kMaxWays][kBands] = {};
    int m_eqOff[kMaxWays][kBands] = {};
    int m_eqType[kMaxWays][kBands] = {};
    int m_eqOn[kMaxWays] = {};
    float m_bandLevel[kPoints] = {};
    float m_bandPhase[kPoints] = {};
    bool m_viewPeq = true;
    bool m_viewDelay = true;
    bool m_withEqualiser = false;
};
