#pragma once
// KXEDelayNumberBox: the number box of a delay. Its own parameter is the
// delay in microseconds (unsigned 32-bit); it shows and takes it in the unit
// the user works in (DelayUnits.h), fixed by scaleType or, with Auto, taken
// from the third of three sub-parameters of the same component that come
// through namedAddressList. One arrow step is one display step of the unit,
// and the range ends lie on the unit's display grid, except that the true
// maximum stays reachable. A typed number is converted here and sent as a
// delay, never as text. GUI thread only.

#include "DelaySubParameters.h"
#include "NumberBox.h"

class KXEDelayNumberBox : public KXENumberBox {
    Q_OBJECT
    Q_PROPERTY(QString namedAddressList READ namedAddressList WRITE setNamedAddressList)
    Q_PROPERTY(QStringList prmInfoList READ prmInfoList WRITE setPrmInfoList DESIGNABLE false)
    Q_PROPERTY(int fs READ fsType WRITE setFsType DESIGNABLE false)
    Q_PROPERTY(ScaleType scaleType READ scaleType WRITE setScaleType)
    Q_DISABLE_COPY(KXEDelayNumberBox)

public:
    enum ScaleType { Auto = -1, Ms = 0, Sample = 1, Meter = 2, Feet = 3, Frame = 4, Beat = 5 };
    Q_ENUM(ScaleType)

    static constexpr int kUnitIndex = DelaySubParameters::kUnitIndex;

    explicit KXEDelayNumberBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEDelayNumberBox() override;

    [[nodiscard]] const QString& namedAddressList() const { return m_sub.addressList(); }
    [[nodiscard]] QStringList prmInfoList() const { return {}; }
    // Samples per second: 44100, 48000, 88200 or 96000.
    [[nodiscard]] int fsType() const;
    [[nodiscard]] ScaleType scaleType() const { return m_scaleType; }
    // Null before namedAddressList was set or past the third.
    [[nodiscard]] const CustomRangeControl* subRange(int index) const;
    // The unit in use: scaleType, or the unit sub-parameter's value; -1
    // without one.
    [[nodiscard]] int unit() const;

    [[nodiscard]] QString viewText() const override;

public slots:
    virtual void setNamedAddressList(const QString& list);
    virtual void setFsType(int rate);
    virtual void setScaleType(ScaleType type);
    // list[0] the sub-parameter index 0 to 2, list[1] to list[11] its
    // descriptor.
    virtual void setPrmInfoList(const QStringList& list);
    void setNamedAddress(const QString& address) override;
    void setPrmInfo(const QStringList& info) override;
    void setValueStr(const QStringList& info) override;

protected:
    void setValueFromText(const QString& text) override;
    // Steps and range ends in the current unit.
    void setSubPrm();
    void setSubPrm(int unit);

private:
    DelaySubParameters m_sub;
    int m_fsCode = -1;
    ScaleType m_scaleType = Auto;
    float m_unitFactor = 0;
    DWORD m_rawMinimum = 0;
    DWORD m_rawMaximum = 0;
};
