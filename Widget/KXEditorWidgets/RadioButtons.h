#pragma once
// Two buttons bound to one parameter through the base's range control:
//
// KXERadioButton stands for one value of its parameter (activeValue, as
// text): it is lit while the current value reads as that text, and a click
// asks for that value. Buttons on one parameter with different values act as
// one radio group without any grouping object; the light moves only when
// the window sends the new value back.
//
// KXEMessageToggleButton switches between the ends of its range like a
// toggle, but asks first (one question for switching on, another for
// switching off) and switches only on Yes. It is usable only while its
// device is online, or in edit mode. The question's caption is the button's
// own window title, as the form stores it under "dlgCaption".

#include "BaseButton.h"

class KXERadioButton : public KXEBaseButton {
    Q_OBJECT
    Q_PROPERTY(QString activeValue READ activeValue WRITE setActiveValue)
    Q_DISABLE_COPY(KXERadioButton)

public:
    explicit KXERadioButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXERadioButton() override;

    [[nodiscard]] const QString& activeValue() const { return m_activeValue; }
    // 1 while the current value reads as activeValue, else 0.
    [[nodiscard]] int radioState() const;

public slots:
    virtual void setActiveValue(const QString& value);

protected:
    [[nodiscard]] const char* propertyDialogClass() const override;
    void drawControl(QPainter* p) override;
    void mouseRelease(QMouseEvent* e) override;

private:
    QString m_activeValue;
};

class KXEMessageToggleButton : public KXEBaseButton {
    Q_OBJECT
    Q_PROPERTY(QString turnOffMessage READ turnOffMessage WRITE setTurnOffMessage)
    Q_PROPERTY(QString turnOnMessage READ turnOnMessage WRITE setTurnOnMessage)
    Q_PROPERTY(QString dlgCaption READ dlgCaption WRITE setDlgCaption)
    Q_DISABLE_COPY(KXEMessageToggleButton)

public:
    explicit KXEMessageToggleButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEMessageToggleButton() override;

    [[nodiscard]] const QString& turnOnMessage() const { return m_turnOnMessage; }
    [[nodiscard]] const QString& turnOffMessage() const { return m_turnOffMessage; }
    [[nodiscard]] QString dlgCaption() const { return windowTitle(); }

public slots:
    virtual void setTurnOffMessage(const QString& message);
    virtual void setTurnOnMessage(const QString& message);
    virtual void setDlgCaption(const QString& caption);
    // Takes the device state of its address from the window's list; a list
    // without the device changes nothing.
    virtual void setOnlineList(QStringList list);
    // Enabled in edit mode, or when on is asked while the device is online;
    // a request to enable an offline button is refused.
    void setEnabled(bool on);

protected:
    // True at once without a question for the current end, else the answer.
    bool openMessageDialog();
    void mouseRelease(QMouseEvent* e) override;

private:
    QString m_turnOffMessage;
    QString m_turnOnMessage;
};
