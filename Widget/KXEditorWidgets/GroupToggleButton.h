#pragma once
// KXEGroupToggleButton: switches one parameter at several addresses at once
// (a group's or template's addresses, or a "/"-joined list). It is on when
// every address is at the top of its range, off when every one is at the
// bottom and "mix" otherwise. A click on an off button asks for the range
// maximum, on an on button for the minimum, and on a mixed one opens the
// "All Off"/"All On" menu. With parameter type 1 a request is an ordinary
// value change of the joined address; with any other type it is a report on
// the group's parameter link (valueChanged(linkID, value, type, press)),
// which the host writes as a link offset under the group's path.
//
// Not a KXEBaseButton: it keeps its own button properties, with the same
// meaning, and its face adds a mix text and colour.
//
// GUI thread only.

#include "ButtonFace.h"
#include "MultiAddressControl.h"
#include "PropDlgHelper.h"
#include "RangeControlWidget.h"

#include <memory>

class QMenu;

// The button face with a third state, 2, drawn in the mix colour with the
// mix text. It never looks at the blank and available flags.
class GroupToggleFace : public ButtonFace {
public:
    GroupToggleFace();

    [[nodiscard]] const QString& mixText() const { return m_mixText; }
    void setMixText(const QString& text) { m_mixText = text; }
    [[nodiscard]] const QColor& mixColor() const { return m_mixColor; }
    void setMixColor(const QColor& color) { m_mixColor = color; }

    void drawState(QPainter* p, const QSize& size, int state, bool pressed) const override;

private:
    QString m_mixText;
    QColor m_mixColor;
};

class KXEGroupToggleButton : public KXERangeControlWidget {
    Q_OBJECT
    Q_PROPERTY(QString offText READ offText WRITE setOffText)
    Q_PROPERTY(QString onText READ onText WRITE setOnText)
    Q_PROPERTY(QString mixText READ mixText WRITE setMixText)
    Q_PROPERTY(QColor offButtonColor READ offColor WRITE setOffColor)
    Q_PROPERTY(QColor onButtonColor READ onColor WRITE setOnColor)
    Q_PROPERTY(QColor mixButtonColor READ mixColor WRITE setMixColor)
    Q_PROPERTY(int parameterType READ parameterType WRITE setParameterType)
    Q_PROPERTY(QStringList prmInfoList READ prmInfoList WRITE setPrmInfoList DESIGNABLE false)
    Q_PROPERTY(QStringList templateNamedAddressList READ namedAddressList WRITE setNamedAddressList DESIGNABLE false)
    Q_PROPERTY(QString templateNamedID READ templateNamedID WRITE setTemplateNamedID)
    Q_PROPERTY(int linkID READ linkID WRITE setLinkID DESIGNABLE false)
    Q_PROPERTY(int widgetIndex READ widgetIndex WRITE setWidgetIndex)
    Q_PROPERTY(QString groupID READ groupID WRITE setGroupID DESIGNABLE false)
    Q_PROPERTY(bool useOffStatus READ useOffStatus WRITE setUseOffStatus)
    Q_PROPERTY(bool reverseStatus READ isReverseStatus WRITE setReverseStatus)
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_DISABLE_COPY(KXEGroupToggleButton)

public:
    // buttonStatus() values.
    static constexpr int kOff = 0;
    static constexpr int kOn = 1;
    static constexpr int kMix = 2;
    // The menu's items by id.
    enum MenuChoice { AllOff = 0, AllOn = 1 };

    explicit KXEGroupToggleButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEGroupToggleButton() override;

    // The link report below would hide the base's value change.
    using KXERangeControlWidget::valueChanged;

    [[nodiscard]] const QString& offText() const { return m_face->offText(); }
    [[nodiscard]] const QString& onText() const { return m_face->onText(); }
    [[nodiscard]] const QString& mixText() const { return m_face->mixText(); }
    [[nodiscard]] const QColor& offColor() const { return m_face->offColor(); }
    [[nodiscard]] const QColor& onColor() const { return m_face->onColor(); }
    [[nodiscard]] const QColor& mixColor() const { return m_face->mixColor(); }
    [[nodiscard]] int parameterType() const { return m_parameterType; }
    [[nodiscard]] QStringList prmInfoList() const { return {}; }
    [[nodiscard]] const QStringList& namedAddressList() const { return m_group->namedAddressList(); }
    [[nodiscard]] const QString& templateNamedID() const { return m_group->templateNamedID(); }
    [[nodiscard]] int linkID() const { return m_group->linkID(); }
    [[nodiscard]] int widgetIndex() const { return m_widgetIndex; }
    [[nodiscard]] const QString& groupID() const { return m_group->groupID(); }
    [[nodiscard]] bool useOffStatus() const { return m_face->useOffStatus(); }
    [[nodiscard]] bool isReverseStatus() const { return m_reverseStatus; }
    [[nodiscard]] bool propertyStatus() const { return true; }
    // 0 off, 1 on, 2 mix, from the values the host sent back.
    [[nodiscard]] int buttonStatus() const { return m_buttonStatus; }
    [[nodiscard]] const GroupToggleFace& face() const { return *m_face; }
    [[nodiscard]] const KXEGroupAddressControl& groupControl() const { return *m_group; }
    // Null until the first click on a mixed button.
    [[nodiscard]] QMenu* menu() const { return m_menu; }

    // The entries the property dialog edits, every one unchanged.
    [[nodiscard]] PropertyMap fillPropertyMap() const;
    // Applies the entries the dialog marked changed and reports their names.
    void applyPropertyMap(const PropertyMap& map);

    void checkFlags() override;
    void initWidget() override;
    void currentValueChanged(const QString& address) override;

public slots:
    virtual void setPropertyStatus(bool open);
    void openProperty() override;
    virtual void setOffText(const QString& text);
    virtual void setOnText(const QString& text);
    virtual void setMixText(const QString& text);
    virtual void setOffColor(const QColor& color);
    virtual void setOnColor(const QColor& color);
    virtual void setMixColor(const QColor& color);
    virtual void setParameterType(int type);
    virtual void setWidgetIndex(int index);
    virtual void setUseOffStatus(bool use);
    virtual void setReverseStatus(bool reverse);
    virtual void setNamedAddressList(const QStringList& list);
    virtual void setTemplateNamedID(const QString& id);
    virtual void setLinkID(int id);
    virtual void setGroupID(const QString& id);
    void setNamedAddress(const QString& addr) override;
    // 0 the index of an address, 1 to 11 its description, 12 optional.
    virtual void setPrmInfoList(const QStringList& list);
    void setValueStr(const QStringList& list) override;
    // Also the face's enabled look.
    void setEnabled(bool on);
    // 0 stops repainting; 1 re-checks the flags and repaints.
    virtual void updateParam(int status);
    virtual void selectedItem(int id);
    virtual void hiddenMenu();
    // *same becomes whether w is of this class; n is not used.
    virtual void widgetCategory(const QWidget* w, int n, bool* same);

signals:
    void prepareProperty();
    // The request on the group's parameter link; parameterType is the
    // button's own.
    void valueChanged(int linkID, KXPRM_VAL val, int parameterType, int eventStatus);

protected:
    using KXERangeControlWidget::valueChange;
    // Reports v the way the parameter type asks; nothing while signals are
    // blocked. The status follows only the values that come back.
    virtual void valueChange(KXPRM_VAL& v);
    void setButtonStatus(int status);
    void showMenu();

    void mousePress(QMouseEvent* e) override;
    void mouseRelease(QMouseEvent* e) override;
    void drawControl(QPainter* p) override;
    void changeEvent(QEvent* e) override;

private:
    void repaintIfVisible();

    std::unique_ptr<KXEGroupAddressControl> m_group;
    int m_buttonStatus = kOff;
    std::unique_ptr<GroupToggleFace> m_face;
    int m_parameterType = 3;
    int m_widgetIndex = 0;
    bool m_reverseStatus = false;
    QMenu* m_menu = nullptr;
};
