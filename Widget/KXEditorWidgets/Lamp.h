#pragma once
// The lamps the plug-in offers:
// - KXELamp: on or off from address 0, disabled while address 1 (when the
//   named address has one) is not at the top;
// - KXEGroupLamp: the same over a group, mixed while the members differ;
// - KXELampMeter: on while the host's meter value (its low 16 bits) is not 0;
// - KXERedundantLamp: one of five fixed redundancy states ("Ana", "OFF",
//   "OK", "Over", "Back") from addresses 1 to 3, the meter value in address
//   0 and the device's online state.
// Writing propertyStatus true, or a double click on the selected lamp in edit
// mode, opens the lamp property dialog.
//
// GUI thread only.

#include "BaseAlertLamp.h"

class KXELamp : public KXEBaseLamp {
    Q_OBJECT
    Q_DISABLE_COPY(KXELamp)

public:
    explicit KXELamp(QWidget* parent = nullptr, const char* name = nullptr);

public slots:
    void openProperty() override;
};

class KXEGroupLamp : public KXEBaseGroupLamp {
    Q_OBJECT
    Q_DISABLE_COPY(KXEGroupLamp)

public:
    explicit KXEGroupLamp(QWidget* parent = nullptr, const char* name = nullptr);

public slots:
    void openProperty() override;
};

class KXELampMeter : public KXELamp {
    Q_OBJECT
    // The meter value is the widget's own range value, 0 to 99.
    Q_PROPERTY(int meterValue READ value WRITE setMeterValue DESIGNABLE false)
    Q_PROPERTY(int peakValue READ peakValue WRITE setPeakValue DESIGNABLE false)
    Q_DISABLE_COPY(KXELampMeter)

public:
    explicit KXELampMeter(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] int peakValue() const { return m_peakValue; }
    // On while the meter value is not 0; never disabled.
    [[nodiscard]] int status() const override;

public slots:
    // The low 16 bits of v; kNoMeterValue turns the lamp off. The shape keeps
    // the text it was last computed for.
    virtual void setMeterValue(int v);
    // Kept, never drawn.
    virtual void setPeakValue(int v);
    // A lamp meter gets no descriptions: its shape is first computed here.
    void setNamedAddress(const QString& address) override;

private:
    int m_peakValue = 0;
};

class KXERedundantLamp : public KXELamp {
    Q_OBJECT
    // The meter value lives in address 0: reading gives 0.
    Q_PROPERTY(int meterValue READ meterValue WRITE setMeterValue DESIGNABLE false)
    Q_PROPERTY(int peakValue READ peakValue WRITE setPeakValue DESIGNABLE false)
    Q_DISABLE_COPY(KXERedundantLamp)

public:
    // States of status(), in the order they are tested.
    enum State { Analog = 0, Off = 1, Ok = 2, Over = 3, Back = 4 };

    explicit KXERedundantLamp(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] int meterValue() const { return 0; }
    [[nodiscard]] int peakValue() const { return m_peakValue; }
    [[nodiscard]] int status() const override;

public slots:
    // Once address 1's description arrives, address 0 becomes a 0-or-1
    // value at 0.
    void setPrmInfoList(const QStringList& list) override;
    // Into address 0 (nothing without one): kNoMeterValue sets its minimum,
    // anything else its low 16 bits, clamped.
    virtual void setMeterValue(int v);
    virtual void setPeakValue(int v);
    virtual void setOnline(int state);
    void openProperty() override;

protected:
    // The redundancy lamp stays visible whatever address 1's flags say.
    [[nodiscard]] bool showsByEnableAddress() const override { return false; }
    [[nodiscard]] Look look() const override;

private:
    int m_peakValue = 0;
};
