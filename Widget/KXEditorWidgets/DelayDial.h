#pragma once
// KXEDelayDial, the knob of a delay time. Its own parameter is the delay in
// microseconds (unsigned 32-bit); three sub-parameters of the same component
// (DelaySubParameters.h) say how it is shown and stepped, the third being the
// unit the user works in. The dial steps by one unit step (in samples that
// depends on the sampling rate the host gives with setFsType), puts its range
// minimum on a whole unit step, and shows the unit's sign marks.
//
// The address list must come before the sub-descriptors, which are ignored
// without it; otherwise the dial's own descriptor, the sub-descriptors, the
// rate and the values each apply the unit again, in whatever order they come.
// Without a unit (sub-parameter 2 missing, not unsigned 16-bit, or above 5)
// the dial works on its raw range with its descriptor's line step and draws
// no signs.
//
// GUI thread only.

#include "DelaySubParameters.h"
#include "Dial.h"

class KXEDelayDial : public KXEFsDial {
    Q_OBJECT
    Q_PROPERTY(QString namedAddressList READ namedAddressList WRITE setNamedAddressList)
    Q_PROPERTY(QStringList prmInfoList READ emptyList WRITE setPrmInfoList DESIGNABLE false)
    Q_PROPERTY(int delayType READ delayType WRITE setDelayType)
    Q_DISABLE_COPY(KXEDelayDial)

public:
    explicit KXEDelayDial(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEDelayDial() override;

    [[nodiscard]] const QString& namedAddressList() const { return m_sub.addressList(); }
    [[nodiscard]] QStringList emptyList() const { return {}; }
    [[nodiscard]] int delayType() const { return m_delayType; }
    // Null before namedAddressList was set or past the third.
    [[nodiscard]] const CustomRangeControl* subRange(int index) const { return m_sub.range(index); }
    // The factor of the unit applied last (the rate for samples); 0 before.
    [[nodiscard]] float unitFactor() const { return m_unitFactor; }
    // The descriptor's range, in microseconds.
    [[nodiscard]] DWORD delayMin() const { return m_delayMin; }
    [[nodiscard]] DWORD delayMax() const { return m_delayMax; }

    // The value's share of the range in 120 positions, rounded; -1 for a
    // value that is not unsigned 32-bit or an empty range. Never mirrored.
    [[nodiscard]] int calcIndex() const override;

    using KXEFsDial::setValueStr;

public slots:
    // Unlike the sampling-rate dial's, leaves the sign row to the unit.
    void setFsType(int rate) override;
    virtual void setNamedAddressList(const QString& list);
    // A sixth field the address gains is added to every sub-address too.
    void setNamedAddress(const QString& address) override;
    void setPrmInfo(const QStringList& info) override;
    // list[0] the sub-parameter index 0 to 2, list[1] to list[11] its
    // descriptor.
    virtual void setPrmInfoList(const QStringList& list);
    // The sign row follows at the next application of the unit.
    virtual void setDelayType(int type);
    void setValueStr(const QStringList& info) override;

protected:
    [[nodiscard]] QString signMinImageName() const override;
    [[nodiscard]] QString signMaxImageName() const override;

private:
    // The unit of sub-parameter 2 when it is one of the six.
    [[nodiscard]] std::optional<int> knownUnit() const;
    // Applies the unit: sign row, line and page steps, and the minimum on a
    // whole unit step; the maximum always the descriptor's.
    void setSubPrm();

    DelaySubParameters m_sub;
    float m_unitFactor = 0;
    DWORD m_delayMin = 0;
    DWORD m_delayMax = 0;
    // The descriptor's own line step, for a dial without a unit.
    DWORD m_delayLineStep = 1;
    int m_delayType = 2;
};
