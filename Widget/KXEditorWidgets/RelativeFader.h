#pragma once
// KXERelativeFader moves a group of parameters together by an offset. Its
// knob shows the greatest value of the group; a drag or a groove press sets
// nothing here but reports the offset as a number of line steps of that
// member, valueChanged(linkID, steps, parameterType, status): status 2 with
// an empty value at the press, 1 while the button is held, 0 with a zero
// value at the release. The host moves every member and sends the values
// back; the offset shows in the relative number box of the same window
// bound to the same addresses. GUI thread only.

#include "Fader.h"
#include "MultiAddressControl.h"

#include <memory>

class KXERelativeFader : public KXEFader {
    Q_OBJECT
    Q_PROPERTY(QStringList prmInfoList READ prmInfoList WRITE setPrmInfoList DESIGNABLE false)
    Q_PROPERTY(QString templateNamedID READ templateNamedID WRITE setTemplateNamedID)
    Q_PROPERTY(QStringList templateNamedAddressList READ namedAddressList WRITE setNamedAddressList DESIGNABLE false)
    Q_PROPERTY(int linkID READ linkID WRITE setLinkID DESIGNABLE false)
    Q_PROPERTY(QString groupID READ groupID WRITE setGroupID DESIGNABLE false)
    Q_PROPERTY(int parameterType READ parameterType WRITE setParameterType)
    Q_PROPERTY(int widgetIndex READ widgetIndex WRITE setWidgetIndex)
    Q_DISABLE_COPY(KXERelativeFader)

public:
    // The report that opens a gesture.
    static constexpr int kPressStart = 2;

    explicit KXERelativeFader(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXERelativeFader() override;

    [[nodiscard]] QStringList prmInfoList() const { return {}; }
    [[nodiscard]] const QString& templateNamedID() const { return m_control->templateNamedID(); }
    [[nodiscard]] const QStringList& namedAddressList() const { return m_control->namedAddressList(); }
    [[nodiscard]] int linkID() const { return m_control->linkID(); }
    [[nodiscard]] const QString& groupID() const { return m_control->groupID(); }
    [[nodiscard]] int parameterType() const { return m_parameterType; }
    [[nodiscard]] int widgetIndex() const { return m_widgetIndex; }
    [[nodiscard]] KXEGroupAddressControl* groupControl() const { return m_control.get(); }

    // Every member has a descriptor (true for an empty group).
    [[nodiscard]] bool isValid() const override;
    void checkFlags() override;
    void initWidget() override;

public slots:
    virtual void setTemplateNamedID(const QString& id);
    virtual void setNamedAddressList(const QStringList& list);
    virtual void setLinkID(int id);
    virtual void setGroupID(const QString& id);
    virtual void setParameterType(int type);
    virtual void setWidgetIndex(int index);
    virtual void setPrmInfoList(const QStringList& list);
    void setValueStr(const QStringList& list) override;
    void setNamedAddress(const QString& address) override;
    // 0 stops repainting, 1 re-checks the flags and repaints.
    void updateParam(int status);

signals:
    void valueChanged(int linkID, KXPRM_VAL val, int parameterType, int eventStatus);

protected:
    // The fader's own range never reports.
    void valueChange() override;
    void mousePress(QMouseEvent* e) override;
    void mouseRelease(QMouseEvent* e) override;
    void calcKnobPosFromValue() override;
    void setValueFromMousePos(const QPoint& pos) override;
    void rampChange() override;
    void makeNotchMap(NotchMap& map) override;
    // The line steps of the reference member from its value to the value at
    // pos; false, *steps untouched, without a reference or a travel.
    bool calcValueFromMousePos(const QPoint& pos, KXPRM_VAL* steps) const;

private:
    // The member with the greatest value; null without one.
    [[nodiscard]] const CustomRangeControl* reference() const;
    void report(const KXPRM_VAL& value, int status);
    // Reports the move from current to next of the reference and shows it.
    void reportMove(const CustomRangeControl& ref, const KXPRM_VAL& current, const KXPRM_VAL& next);

    std::unique_ptr<KXEGroupAddressControl> m_control;
    int m_parameterType = 2;
    int m_widgetIndex = 0;
    QPoint m_relativePos;
};
