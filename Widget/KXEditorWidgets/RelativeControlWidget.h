#pragma once
// Relative controls act on a group of parameters that may hold different
// values. They never compute a member's new value: they emit one offset for
// the whole group link, valueChanged(linkID, offset, parameterType,
// eventStatus), and the document moves every member by it, keeping their
// distances.
//
// KXEValueText shows the lowest (viewType 0) or highest member value as text,
// KXEValueGraph draws the band between them, KXERelativeStepButton asks for a
// move of stepValue steps per click.
//
// GUI thread only.

#include "MultiAddressControl.h"
#include "RangeControlWidget.h"

#include <QColor>

#include <memory>

class QFont;
class StepButtonPart;

// The first "INFINITY" of text as one character: U+20AC for the dot font,
// which draws the infinity sign at that code point, else U+221E.
[[nodiscard]] QString replaceInfinityMark(const QString& text, const QFont& font);
// The number boxes' name for it.
[[nodiscard]] inline QString replaceInfinity(const QString& text, const QFont& font)
{
    return replaceInfinityMark(text, font);
}

// Tells the first relative number box under from's window that is bound to
// the address list the offset just applied, through its setRelativeValue;
// nothing when none is.
void notifyRelativeNumberBox(QWidget* from, const QStringList& addressList, const KXPRM_VAL& offset);

class KXERelativeControlWidget : public KXERangeControlWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList prmInfoList READ prmInfoList WRITE setPrmInfoList DESIGNABLE false)
    Q_PROPERTY(QString templateNamedID READ templateNamedID WRITE setTemplateNamedID)
    Q_PROPERTY(QStringList templateNamedAddressList READ namedAddressList WRITE setNamedAddressList DESIGNABLE false)
    Q_PROPERTY(int linkID READ linkID WRITE setLinkID DESIGNABLE false)
    Q_PROPERTY(QString groupID READ groupID WRITE setGroupID DESIGNABLE false)
    Q_PROPERTY(int parameterType READ parameterType WRITE setParameterType)
    Q_DISABLE_COPY(KXERelativeControlWidget)

public:
    explicit KXERelativeControlWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXERelativeControlWidget() override;

    // Always empty: descriptions go to the members.
    [[nodiscard]] QStringList prmInfoList() const { return {}; }
    [[nodiscard]] const QString& templateNamedID() const { return m_control->templateNamedID(); }
    [[nodiscard]] const QStringList& namedAddressList() const { return m_control->namedAddressList(); }
    [[nodiscard]] int linkID() const { return m_control->linkID(); }
    [[nodiscard]] const QString& groupID() const { return m_control->groupID(); }
    [[nodiscard]] int parameterType() const { return m_parameterType; }
    [[nodiscard]] KXEGroupAddressControl* groupControl() const { return m_control.get(); }

    // One step of the whole group up or down; the host's links do the
    // moving, so the widget's own range stays untouched.
    void addLineValue() override;
    void subtractLineValue() override;
    void checkFlags() override;
    // The one place that emits valueChanged; nothing while signals are
    // blocked.
    void emitRelativeStep(const KXPRM_VAL& offset);
    // QWidget::setEnabled is not virtual; checkFlags enables through this so
    // that a face can follow.
    virtual void setEnabled(bool enabled);

public slots:
    virtual void setPrmInfoList(const QStringList& list);
    void setValueStr(const QStringList& list) override;
    virtual void setTemplateNamedID(const QString& id);
    virtual void setNamedAddressList(const QStringList& list);
    virtual void setLinkID(int id);
    virtual void setGroupID(const QString& id);
    virtual void setParameterType(int type);
    void setNamedAddress(const QString& address) override;
    // 0 stops repainting, 1 re-checks the flags and repaints; the host
    // brackets a burst of updates with them.
    void updateParam(int status);

signals:
    void valueChanged(int linkID, KXPRM_VAL val, int parameterType, int eventStatus);

protected:
    // Relative widgets report offsets only, never an absolute value.
    void valueChange() override;
    // The offset of `steps` line steps in the first member's type; false
    // when there is no member or the type has no number.
    bool stepOffset(qint64 steps, KXPRM_VAL* offset) const;

    std::unique_ptr<KXEGroupAddressControl> m_control;
    int m_parameterType = 0;
};

class KXEValueText : public KXERelativeControlWidget {
    Q_OBJECT
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_PROPERTY(int viewType READ viewType WRITE setViewType)
    Q_PROPERTY(bool fillBackground READ fillBackground WRITE setFillBackground)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(int alignment READ alignment WRITE setAlignment)
    // What the control shows; read only, never saved with a form.
    Q_PROPERTY(QString shownText READ shownText STORED false DESIGNABLE false)
    Q_DISABLE_COPY(KXEValueText)

public:
    explicit KXEValueText(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] bool propertyStatus() const { return true; }
    [[nodiscard]] int viewType() const { return m_viewType; }
    [[nodiscard]] bool fillBackground() const { return m_fillBackground; }
    [[nodiscard]] const QColor& fillColor() const { return m_fillColor; }
    [[nodiscard]] int alignment() const { return m_alignment; }
    [[nodiscard]] const QString& shownText() const { return m_text; }

    void currentValueChanged(const QString& address) override;
    void drawControl(QPainter* p) override;
    void initWidget() override;

public slots:
    virtual void setPropertyStatus(bool open);
    virtual void setViewType(int type);
    virtual void setFillBackground(bool fill);
    virtual void setFillColor(const QColor& color);
    virtual void setAlignment(int alignment);
    void openProperty() override;

signals:
    void prepareProperty();

protected:
    void updateString();
    // Only the text (and the selection frame) show when the background is
    // not filled.
    virtual void updateMask();

private:
    int m_viewType = 0;
    QString m_text;
    bool m_fillBackground = true;
    QColor m_fillColor;
    int m_alignment;
};

class KXEValueGraph : public KXERelativeControlWidget {
    Q_OBJECT
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_PROPERTY(QColor upperColor READ upperColor WRITE setUpperColor)
    Q_PROPERTY(QColor lowerColor READ lowerColor WRITE setLowerColor)
    Q_PROPERTY(QColor sectionColor READ sectionColor WRITE setSectionColor)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
    Q_DISABLE_COPY(KXEValueGraph)

public:
    explicit KXEValueGraph(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] bool propertyStatus() const { return true; }
    [[nodiscard]] const QColor& upperColor() const { return m_upperColor; }
    [[nodiscard]] const QColor& lowerColor() const { return m_lowerColor; }
    [[nodiscard]] const QColor& sectionColor() const { return m_sectionColor; }
    [[nodiscard]] const QColor& fillColor() const { return m_fillColor; }

    void drawControl(QPainter* p) override;

public slots:
    virtual void setPropertyStatus(bool open);
    virtual void setUpperColor(const QColor& color) { m_upperColor = color; }
    virtual void setLowerColor(const QColor& color) { m_lowerColor = color; }
    virtual void setSectionColor(const QColor& color) { m_sectionColor = color; }
    virtual void setFillColor(const QColor& color) { m_fillColor = color; }
    void openProperty() override;

signals:
    void prepareProperty();

private:
    QColor m_upperColor;
    QColor m_lowerColor;
    QColor m_sectionColor;
    QColor m_fillColor;
};

class KXERelativeStepButton : public KXERelativeControlWidget {
    Q_OBJECT
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_PROPERTY(QColor offButtonColor READ offColor WRITE setOffColor)
    Q_PROPERTY(int stepValue READ stepValue WRITE setStepValue)
    Q_PROPERTY(int markType READ markType WRITE setMarkType)
    Q_PROPERTY(int widgetIndex READ widgetIndex WRITE setWidgetIndex)
    Q_DISABLE_COPY(KXERelativeStepButton)

public:
    explicit KXERelativeStepButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXERelativeStepButton() override;

    [[nodiscard]] bool propertyStatus() const { return true; }
    [[nodiscard]] const QColor& offColor() const;
    [[nodiscard]] int stepValue() const { return m_stepValue; }
    [[nodiscard]] int markType() const;
    [[nodiscard]] int widgetIndex() const { return m_widgetIndex; }

    void currentValueChanged(const QString& address) override;
    void mousePress(QMouseEvent* e) override;
    void mouseRelease(QMouseEvent* e) override;
    void drawControl(QPainter* p) override;

public slots:
    virtual void setPropertyStatus(bool open);
    virtual void setOffColor(const QColor& color);
    virtual void setStepValue(int steps) { m_stepValue = steps; }
    virtual void setMarkType(int type);
    virtual void setWidgetIndex(int index) { m_widgetIndex = index; }
    void setEnabled(bool enabled) override;
    void openProperty() override;

signals:
    void prepareProperty();

protected:
    // One click: the offset to the group, and the same offset in the
    // parameter's own unit to the first relative number box on the same
    // address list.
    void relativeChanged();

private:
    void endPress();

    std::unique_ptr<StepButtonPart> m_face;
    int m_stepValue = 0;
    int m_widgetIndex = 0;
};
