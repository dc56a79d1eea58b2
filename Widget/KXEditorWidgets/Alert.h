#pragma once
// The alert indicators the plug-in offers:
// - KXEAlert: one parameter, address 0;
// - KXEGroupAlert: yellow while any member is not at rest;
// - KXEAlertMeter: one address per alert, driven by the host's meter texts
//   "address/value" (meterValue2); yellow while any address holds 1.
// Writing propertyStatus true, or a double click on the selected alert in
// edit mode, opens the alert property dialog, which sets the size only.
//
// GUI thread only.

#include "BaseAlertLamp.h"

class KXEAlert : public KXEBaseAlert {
    Q_OBJECT
    Q_DISABLE_COPY(KXEAlert)

public:
    explicit KXEAlert(QWidget* parent = nullptr, const char* name = nullptr);

public slots:
    void openProperty() override;
};

class KXEGroupAlert : public KXEBaseGroupAlert {
    Q_OBJECT
    Q_DISABLE_COPY(KXEGroupAlert)

public:
    explicit KXEGroupAlert(QWidget* parent = nullptr, const char* name = nullptr);

public slots:
    void openProperty() override;
};

class KXEAlertMeter : public KXEAlert {
    Q_OBJECT
    // Written by the host's meter refresh; reading gives nothing back.
    Q_PROPERTY(QString meterValue2 READ meterValue2 WRITE setMeterValue2 DESIGNABLE false)
    Q_PROPERTY(int meterValue READ meterValue WRITE setMeterValue DESIGNABLE false)
    Q_PROPERTY(int peakValue READ peakValue WRITE setPeakValue DESIGNABLE false)
    Q_DISABLE_COPY(KXEAlertMeter)

public:
    explicit KXEAlertMeter(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] QString meterValue2() const { return {}; }
    [[nodiscard]] int meterValue() const { return 0; }
    [[nodiscard]] int peakValue() const { return 0; }
    // 2 while some address holds 1, else 1; never 0.
    [[nodiscard]] int status() const override;

public slots:
    // The list is not read: every address becomes a 0-or-1 value at 0, so a
    // new description list clears every alert.
    void setPrmInfoList(const QStringList& list) override;
    // Only kNoMeterValue acts: it clears every alert.
    virtual void setMeterValue(int v);
    // Does nothing: alerts hold no peak.
    virtual void setPeakValue(int v);
    // "address/value": the address's alert becomes the value, clamped to 0
    // or 1. An address the meter does not have, or a text without both
    // parts, changes nothing; a value that is no number reads as 0.
    virtual void setMeterValue2(const QString& text);
};
