#pragma once
// The other bound controls of the property dialogs: check boxes, a combo
// box, a group of radio buttons, checkable group boxes (two of them asking
// before they switch on), line edits that only show a value text, a picture
// per value, and the two widgets of multi-channel pages (a channel switcher
// and a group box that pages through one widget per channel, neither bound).
// A value the dialog sets with setBoundValue is remembered and not reported;
// a user change that differs from it is.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QGridLayout;
class QLabel;
class QStackedWidget;
class QToolButton;

// A warning box with Yes and No (No the default); true only for Yes.
bool askPropConfirmation(QWidget* parent, const QString& message);

class CBaseCheckBox : public QCheckBox {
    Q_OBJECT
    Q_DISABLE_COPY(CBaseCheckBox)
public:
    explicit CBaseCheckBox(QWidget* parent = nullptr, const char* name = nullptr);
    CBaseCheckBox(const QString& text, QWidget* parent = nullptr, const char* name = nullptr);
    ~CBaseCheckBox() override;
    virtual void setBoundValue(int value);

protected slots:
    virtual void valueChange(bool on);

protected:
    bool m_lastValue = false;
};

// Asks m_message (Yes or No, No the default) before it reports switching on.
class CMsgCheckBox : public CBaseCheckBox {
    Q_OBJECT
    Q_DISABLE_COPY(CMsgCheckBox)
    Q_PROPERTY(QString message MEMBER m_message)
public:
    explicit CMsgCheckBox(QWidget* parent = nullptr, const char* name = nullptr);
    CMsgCheckBox(const QString& text, QWidget* parent = nullptr, const char* name = nullptr);
    ~CMsgCheckBox() override;

    QString m_message;

protected slots:
    void valueChange(bool on) override;
};

class CBaseComboBox : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY(CBaseComboBox)
public:
    // Not editable, as a form makes it.
    explicit CBaseComboBox(QWidget* parent = nullptr);
    CBaseComboBox(bool editable, QWidget* parent = nullptr, const char* name = nullptr);
    ~CBaseComboBox() override;
    virtual void setBoundValue(int index);

protected slots:
    virtual void valueChange(int index);

protected:
    int m_lastValue = 0;
};

// A frame of radio buttons that reports the id of the one clicked. Radio
// buttons made as its children join it with ids 0, 1, 2, ... in the order
// they are polished, laid out in `strips` columns (horizontal) or rows.
// Made from a form, the form lays the group out and the buttons keep their
// places.
class CBaseButtonGroup : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY(CBaseButtonGroup)
public:
    explicit CBaseButtonGroup(QWidget* parent = nullptr);
    CBaseButtonGroup(int strips, Qt::Orientation orientation, QWidget* parent = nullptr, const char* name = nullptr);
    ~CBaseButtonGroup() override;
    virtual void setBoundValue(int id);
    virtual void clearButtons(int value);
    // The group with every radio button made inside it so far.
    [[nodiscard]] QButtonGroup* buttons();
    // Adds a button under an id (-1: the next free one).
    void insert(QAbstractButton* button, int id = -1);

public slots:
    // The radio buttons follow; the frame and its title keep their state.
    void setEnabled(bool on);

protected slots:
    virtual void valueChange(int id);

protected:
    bool event(QEvent* event) override;

    int m_lastValue = 0;

private:
    // Radio buttons made inside the group join it in the order they were
    // made, whenever the group is next used or polished.
    void collectButtons();

    QButtonGroup* m_group;
    QGridLayout* m_layout = nullptr;
    int m_strips;
    Qt::Orientation m_orientation;
};

class CBaseGroupBox : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY(CBaseGroupBox)
public:
    explicit CBaseGroupBox(QWidget* parent = nullptr, const char* name = nullptr);
    CBaseGroupBox(int strips, Qt::Orientation orientation, QWidget* parent = nullptr, const char* name = nullptr);
    ~CBaseGroupBox() override;
    virtual void setBoundValue(int value);

protected slots:
    virtual void valueChange(bool on);

protected:
    bool m_lastValue = false;
};

// Asks m_message (Yes or No, No the default) before it reports switching on;
// a form gives the question as the property message.
class CMsgGroupBox : public CBaseGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY(CMsgGroupBox)
    Q_PROPERTY(QString message MEMBER m_message)
public:
    explicit CMsgGroupBox(QWidget* parent = nullptr) : CBaseGroupBox(parent) {}
    CMsgGroupBox(int strips, Qt::Orientation orientation, QWidget* parent = nullptr, const char* name = nullptr);
    ~CMsgGroupBox() override;

    QString m_message;

protected slots:
    void valueChange(bool on) override;
};

// Shows a value text (the device's own, "INFINITY" as the infinity sign)
// with a suffix; never reports.
class CBaseLineEdit : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY(CBaseLineEdit)
public:
    explicit CBaseLineEdit(QWidget* parent = nullptr, const char* name = nullptr);
    ~CBaseLineEdit() override;
    virtual void setBoundValue(int value);
    virtual void setValueText(const QString& text);
    virtual void updateText();
    [[nodiscard]] int boundValue() const { return m_value; }
    [[nodiscard]] const QString& suffix() const { return m_suffix; }

public slots:
    virtual void setSuffix(const QString& suffix);
    virtual void setEnabled(bool on);
    void setEnabledLock(bool locked) { m_enabledLock = locked; }

signals:
    void updateCurrentValue();

protected:
    // The text with its suffix, as the edit shows it.
    void showText(const QString& text);

    QString m_valueText;
    int m_value = 0;
    QString m_suffix;
    bool m_enabledLock = false;
};

// A frequency text with a companion (the button that changes it, say): each
// time the edit is enabled or disabled, and when the companion is attached,
// the companion takes the edit's enabled state and is shown unless the edit
// itself is hidden. Hiding the edit alone leaves the companion as it is.
class CFreqLineEdit : public CBaseLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY(CFreqLineEdit)
public:
    using CBaseLineEdit::CBaseLineEdit;
    ~CFreqLineEdit() override;
    void setCompanion(QWidget* companion);

public slots:
    void setEnabled(bool on) override;

private:
    void updateCompanion();

    QPointer<QWidget> m_companion;
};

// A dBFS level: mode 0 volts, 1 dBu, 2 the device's dBFS text.
class CDBFSLineEdit : public CBaseLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY(CDBFSLineEdit)
public:
    using CBaseLineEdit::CBaseLineEdit;
    ~CDBFSLineEdit() override;
    void setBoundValue(int value) override;
    void updateText() override;
    void setUnitMode(int mode);
    void setRangeLimits(int min, int max);
    void setOffsetOrValue(int value, bool asOffset);
    [[nodiscard]] int offset() const { return m_offset; }

private:
    int m_unitMode = 2;
    int m_offset = 240;
    int m_min = 0;
    int m_max = 0;
};

// A voltage: mode 0 the device's text, 1 dBu (minus infinity at the minimum
// when m_infinityAtMin).
class CVLineEdit : public CBaseLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY(CVLineEdit)
public:
    using CBaseLineEdit::CBaseLineEdit;
    ~CVLineEdit() override;
    void setBoundValue(int value) override;
    void updateText() override;
    void setUnitMode(int mode);
    void setRangeLimits(int min, int max);

    int m_unitMode = 0;
    int m_min = 0;
    int m_max = 0;
    bool m_infinityAtMin = false;
};

// The picture of the current value, centred, on the parent's background.
class CPixmapValue : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CPixmapValue)
public:
    explicit CPixmapValue(QWidget* parent = nullptr, const char* name = nullptr);
    ~CPixmapValue() override;
    // With fit, the widget grows to the picture's size at least.
    bool addPixmap(int value, const QString& name, bool fit);
    virtual void setBoundValue(int value);
    [[nodiscard]] int boundValue() const { return m_value; }
    // The name of the picture shown: the current value's, empty for none.
    [[nodiscard]] QString pictureName() const { return m_pixmaps.value(m_value); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_value = 0;
    QMap<int, QString> m_pixmaps;
};

// "CH A" to "CH H" between two arrow buttons; the arrows wrap around.
class CChannelShift : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CChannelShift)
public:
    // 1 to 8 channels.
    explicit CChannelShift(int count, QWidget* parent = nullptr);
    ~CChannelShift() override;
    [[nodiscard]] int current() const { return m_current; }
    [[nodiscard]] QString currentText() const;
    [[nodiscard]] QToolButton* leftButton() const { return m_left; }
    [[nodiscard]] QToolButton* rightButton() const { return m_right; }

public slots:
    void leftButtonClicked();
    void rightButtonClicked();

signals:
    void channelChanged(int channel);

private:
    void showCurrent();

    int m_count;
    int m_current = 0;
    QToolButton* m_left;
    QLabel* m_label;
    QToolButton* m_right;
};

// A group box with a channel switcher on its frame that shows one page per
// channel.
class CChannelGroupBox : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CChannelGroupBox)
public:
    CChannelGroupBox(int count, QWidget* parent = nullptr, const char* name = nullptr);
    ~CChannelGroupBox() override;
    // Pages are added with the ids 0 to count - 1.
    void addPage(QWidget* page, int id);
    [[nodiscard]] CChannelShift* shift() const { return m_shift; }
    [[nodiscard]] QStackedWidget* stack() const { return m_stack; }

public slots:
    void raisePage(int id);

private:
    CChannelShift* m_shift;
    QGroupBox* m_box;
    QStackedWidget* m_stack;
    QMap<int, QWidget*> m_pages;
};
