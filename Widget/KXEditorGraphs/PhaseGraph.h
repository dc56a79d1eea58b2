#pragma once
// The phase response of the loudspeaker processor that KXELevelGraph shows
// as levels: per way the phase of the crossover filters, of the way's delay
// and equaliser (each unless its view button switched it off) and of its
// polarity, wrapped to +-180 degrees, over "PhaseGraphBase.png" (+180 at the
// top, -180 at the bottom). No mouse handling, and updateGraph() leaves the
// picture alone.
//
// Parameters as the level graph's, with each way's polarity after its mute,
// and after the equaliser block a delay block: per way, delay on and delay
// time (unsigned, microseconds). Delays are shown in whole samples of the
// sampling rate (44.1, 48, 88.2 or 96 kHz; 48 kHz unless set).

#include "LevelGraph.h"

class KXEPhaseGraph : public KXELevelGraph {
    Q_OBJECT
    Q_PROPERTY(int fs READ fsType WRITE setFsType DESIGNABLE false)
    Q_DISABLE_COPY(KXEPhaseGraph)

public:
    explicit KXEPhaseGraph(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEPhaseGraph() override;

    [[nodiscard]] int fsType() const;

    // What the tests read back.
    [[nodiscard]] float delayTime(int way) const { return way >= 0 && way < kMaxWays ? m_delayTime[way] : 0; }
    [[nodiscard]] const float* delayPhase() const { return m_delayPhase; }

public slots:
    // 44100, 88200 and 96000 are taken as they are; any other rate is 48000.
    // The picture stays until the next change of a value.
    virtual void setFsType(const int type);

protected:
    void collectValue() override;
    void calcLinePoints() override;
    void calcParam(unsigned char highPass, unsigned char type, unsigned char qShape, unsigned long frequency,
                   unsigned char way, int combine) override;
    int calcWayNumberFromAddressListSize(int size, bool& withEq) override;
    // The equaliser addresses, then the delays' from the highest way down.
    [[nodiscard]] QStringList generatedAddresses(int ways) const override;
    virtual void calcDelayParam(float delay);

private:
    float m_phaseResult[kPoints] = {};
    float m_phaseWork[kPoints] = {};
    float m_phaseStored[kPoints] = {};
    float m_delayTime[kMaxWays] = {};
    int m_delayOn[kMaxWays] = {};
    int m_polarity[kMaxWays] = {};
    float m_delayPhase[kPoints] = {};
    int m_fsCode = -1;
};
