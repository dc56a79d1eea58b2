#pragma once
// KXEBlinkButton: an on/off button over two addresses, a switch (0) and a
// state parameter (1). It switches the first and shows it; while the device
// is online, the switch is on and the state parameter is away from the
// bottom of its range, it blinks between its off colour and its blink
// colour, with the on text. Its property dialog is "Power On Properties".
//
// Every blinking button of the process blinks in step: one BlinkTimer, made
// with the first blink button and deleted with the last, ticks every 500 ms
// while at least one button wants to blink and hands each of those the
// common phase.
//
// GUI thread only.

#include "MultiAddrButton.h"

#include <QMap>
#include <QObject>

class KXEBlinkButton;

// The button face in four states: 0 off, 1 on, 2 off colour with the on
// text, 3 blink colour with the on text. It never looks at the available
// flag.
class BlinkFace : public ButtonFace {
public:
    BlinkFace();

    [[nodiscard]] const QColor& blinkColor() const { return m_blinkColor; }
    void setBlinkColor(const QColor& color) { m_blinkColor = color; }

    void drawState(QPainter* p, const QSize& size, int state, bool pressed) const override;

private:
    QColor m_blinkColor;
};

class BlinkTimer : public QObject {
public:
    static constexpr int kInterval = 500;

    // The one timer of the process; null while no blink button exists.
    [[nodiscard]] static BlinkTimer* instance() { return m_pSelf; }

    // Creates the timer object for the first button; the button does not
    // blink yet.
    static void registerButton(KXEBlinkButton* button);
    // The last button gone deletes the timer object.
    static void unregisterButton(KXEBlinkButton* button);
    // The first blinking button starts the ticks, from phase false.
    static void startBlink(KXEBlinkButton* button);
    // No button blinking any more stops the ticks and resets the phase.
    static void stopBlink(KXEBlinkButton* button);

    // Of the running ticks; 0 while none run.
    [[nodiscard]] int timerID() const { return m_timerID; }
    [[nodiscard]] bool phase() const { return m_phase; }
    [[nodiscard]] bool isBlinking(const KXEBlinkButton* button) const;

protected:
    // A tick inverts the phase and hands it to every blinking button.
    void timerEvent(QTimerEvent* e) override;

private:
    BlinkTimer() = default;
    // The warning of a call without the timer object; false then.
    static bool present();

    static BlinkTimer* m_pSelf;
    QMap<const KXEBlinkButton*, bool> m_buttons;
    int m_timerID = 0;
    bool m_phase = false;
};

class KXEBlinkButton : public KXEMultiAddrButton {
    Q_OBJECT
    Q_PROPERTY(QColor blinkColor READ blinkColor WRITE setBlinkColor)
    Q_PROPERTY(bool enabledBlink READ isEnabledBlink WRITE setEnabledBlink)
    // 0 only switches off, 1 only switches on, anything else toggles.
    Q_PROPERTY(int direction READ direction WRITE setDirection)
    Q_DISABLE_COPY(KXEBlinkButton)

public:
    // drawnState() values.
    enum DrawnState { Off = 0, On = 1, BlinkDark = 2, BlinkLit = 3 };

    explicit KXEBlinkButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEBlinkButton() override;

    [[nodiscard]] const QColor& blinkColor() const;
    [[nodiscard]] bool isEnabledBlink() const { return m_enabledBlink; }
    [[nodiscard]] int direction() const { return m_direction; }
    // The state the next repaint shows; -1 without a switch address.
    [[nodiscard]] int drawnState() const;

    // The common phase from the timer; ignored while blinking is disabled.
    void setBlink(bool phase);

    [[nodiscard]] PropertyMap fillPropertyMap() const override;
    void applyPropertyMap(const PropertyMap& map) override;

public slots:
    void setPrmInfoList(const QStringList& list) override;
    virtual void setBlinkColor(const QColor& color);
    virtual void setEnabledBlink(bool on);
    virtual void setDirection(int direction);
    // The device's state from the window's list; 2 disables the button.
    virtual void setOnlineList(QStringList list);
    void openProperty() override;

protected:
    void currentValueChanged(const QString& address) override;
    void mouseRelease(QMouseEvent* e) override;
    void drawControl(QPainter* p) override;
    [[nodiscard]] const char* propertyDialogClass() const override;
    void adjustPropertyDialog(PropertyMapDialog& dialog) override;

private:
    // The state parameter is there, the device online and the state away
    // from the bottom.
    [[nodiscard]] bool wantsBlink() const;
    [[nodiscard]] bool hasBlinkEntries() const;

    bool m_blinkPhase = false;
    bool m_enabledBlink = true;
    int m_direction = 0;
    bool m_waiting = false;
};
