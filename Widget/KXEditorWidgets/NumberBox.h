#pragma once
// The number boxes that forms place: KXENumberBox for one parameter, with its
// property exchange; KXEQualNumberBox for a filter quality, whose device
// value is a reversed index into a table of 113 qualities and which turns a
// typed quality into that index itself; and KXERelativeNumberBox, which
// moves a group of parameters by a typed offset and shows for a moment the
// offset that the group's relative controls just applied. GUI thread only.

#include "EditBox.h"
#include "MultiAddressControl.h"

#include <memory>

class KXENumberBox : public KXEBaseEditBox {
    Q_OBJECT
    Q_DISABLE_COPY(KXENumberBox)

public:
    explicit KXENumberBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXENumberBox() override;

public slots:
    // Runs the edit-box property dialog of the plug-in's dialog registry and
    // applies what the user changed; nothing while the registry has none.
    void openProperty() override;
    // *same (when given) becomes whether widget is of this box's very class.
    virtual void widgetCategory(const QWidget* widget, int unused, bool* same);

signals:
    void prepareProperty();

protected:
    // The keys a subclass always offers and applies besides the common ones
    // (size, base colour, font): the text colour and the spin control mode.
    [[nodiscard]] virtual bool offersTextKeys() const;
    // The parameter keys: only for the plain box, when the parameter is not
    // one of the host's own (named with a leading "_").
    [[nodiscard]] virtual bool offersParameterKeys() const;
};

class KXEQualNumberBox : public KXENumberBox {
    Q_OBJECT
    Q_DISABLE_COPY(KXEQualNumberBox)

public:
    static constexpr int kQualityCount = 113;

    explicit KXEQualNumberBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEQualNumberBox() override;

    // The quality of a table index 0..112, ascending; 0 outside.
    [[nodiscard]] static double quality(int index);
    // The table quality of the device value, with three decimals.
    [[nodiscard]] QString viewText() const override;

protected:
    // A number becomes the device value of the first quality not below it;
    // anything else reports nothing.
    void setValueFromText(const QString& text) override;
    [[nodiscard]] bool offersTextKeys() const override { return true; }
    [[nodiscard]] bool offersParameterKeys() const override { return false; }
};

class KXERelativeNumberBox : public KXENumberBox {
    Q_OBJECT
    Q_PROPERTY(QString step READ step WRITE setStep)
    Q_PROPERTY(int widgetIndex READ widgetIndex WRITE setWidgetIndex)
    Q_PROPERTY(QStringList prmInfoList READ prmInfoList WRITE setPrmInfoList DESIGNABLE false)
    Q_PROPERTY(QString templateNamedID READ templateNamedID WRITE setTemplateNamedID)
    Q_PROPERTY(QStringList templateNamedAddressList READ namedAddressList WRITE setNamedAddressList DESIGNABLE false)
    Q_PROPERTY(int linkID READ linkID WRITE setLinkID DESIGNABLE false)
    Q_PROPERTY(QString groupID READ groupID WRITE setGroupID DESIGNABLE false)
    Q_PROPERTY(int parameterType READ parameterType WRITE setParameterType)
    // What the box shows now; read only, never saved with a form.
    Q_PROPERTY(QString shownText READ shownText STORED false DESIGNABLE false)
    Q_DISABLE_COPY(KXERelativeNumberBox)

public:
    // The fade: full colour from level -50 to 0, then towards the box
    // colour, gone at 100; +10 a tick of 100 ms.
    static constexpr int kFadeStart = -50;
    static constexpr int kFadeEnd = 100;
    static constexpr int kFadeStep = 10;

    explicit KXERelativeNumberBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXERelativeNumberBox() override;

    [[nodiscard]] const QString& step() const { return m_step; }
    [[nodiscard]] int widgetIndex() const { return m_widgetIndex; }
    [[nodiscard]] QStringList prmInfoList() const { return {}; }
    [[nodiscard]] const QString& templateNamedID() const { return m_control->templateNamedID(); }
    [[nodiscard]] const QStringList& namedAddressList() const { return m_control->namedAddressList(); }
    [[nodiscard]] int linkID() const { return m_control->linkID(); }
    [[nodiscard]] const QString& groupID() const { return m_control->groupID(); }
    [[nodiscard]] int parameterType() const { return m_parameterType; }
    [[nodiscard]] const QString& shownText() const { return m_shownText; }
    [[nodiscard]] int fadeTimerId() const { return m_fadeTimer; }
    [[nodiscard]] KXEGroupAddressControl* groupControl() const { return m_control.get(); }

    // Nothing of its own: the editor starts empty.
    [[nodiscard]] QString viewText() const override;
    void checkFlags() override;

public slots:
    virtual void setStep(const QString& step);
    virtual void setWidgetIndex(int index);
    virtual void setPrmInfoList(const QStringList& list);
    virtual void setTemplateNamedID(const QString& id);
    virtual void setNamedAddressList(const QStringList& list);
    virtual void setLinkID(int id);
    virtual void setGroupID(const QString& id);
    virtual void setParameterType(int type);
    void setNamedAddress(const QString& address) override;
    void setValueStr(const QStringList& list) override;
    // 0 stops repainting, 1 re-checks the flags and repaints.
    void updateParam(int status);
    // An offset the group's relative controls applied: added to those shown
    // since the text last faded (a new value type starts again from zero)
    // and shown as the host formats it.
    void setRelativeValue(const KXPRM_VAL& offset);

signals:
    void valueChanged(int linkID, KXPRM_VAL val, int parameterType, int eventStatus);

protected:
    // The box's own range never reports.
    void valueChange() override;
    void drawText(QPainter* p) override;
    void setValueFromLineEdit() override;
    void timerEvent(QTimerEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    [[nodiscard]] bool offersTextKeys() const override { return false; }

private:
    // A typed offset: text / step units in the group's value type.
    void stepChanged(const QString& text);
    void startFade();

    std::unique_ptr<KXEGroupAddressControl> m_control;
    int m_parameterType = 2;
    int m_widgetIndex = 0;
    QString m_step = QStringLiteral("0.5");
    QString m_shownText;
    int m_fadeTimer = 0;
    int m_fadeLevel = 0;
    KXPRM_VAL m_accumulated;
};
