#pragma once
// The lamps and alert indicators: controls that only show the state of one
// parameter, or of a group of them, and never ask for a change. Their values
// live in an owned address control (one range control per named address),
// which the concrete class creates; the widget's own range part takes no
// description. The state is read from that control only through isAtTop and
// isAtBottom, so a lamp or alert never emits valueChanged.
//
// KXEBaseLamp shows a text in one of three looks (on, off, disable;
// KXEBaseGroupLamp adds mixed); KXEBaseAlert is a diamond, grey at rest and
// yellow on alert.
//
// GUI thread only.

#include "MultiAddressControl.h"
#include "PropDlgHelper.h"
#include "RangeControlWidget.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPolygon>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <memory>

class PropertyMapDialog;
class QRegion;

// The meter value that means "no value": the host writes it when its meter
// data is not valid and when it resets the meters of an address.
inline constexpr int kNoMeterValue = std::numeric_limits<int>::min();

// The description of an address that only the widget itself sets, to 0 or 1:
// 8-bit, range 0 to 1, at 0, no flags.
[[nodiscard]] QStringList zeroOrOneDescription();

// The font that draws `font` at its pixel size on a screen of `resolution`
// dots per inch: the point size scaled by 96 / resolution, kept as it is at
// 96 or for a resolution that is not positive.
[[nodiscard]] QFont indicatorPaintFont(const QFont& font, int resolution);

// What lamps and alerts share: the address control, the forwarding of the
// host's binding lists to it, the visibility rules of checkFlags, the
// property exchange and the shape.
class KXEIndicatorWidget : public KXERangeControlWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList prmInfoList READ prmInfoList WRITE setPrmInfoList DESIGNABLE false)
    Q_DISABLE_COPY(KXEIndicatorWidget)

public:
    explicit KXEIndicatorWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEIndicatorWidget() override;

    // Always empty: descriptions go to the addresses.
    [[nodiscard]] QStringList prmInfoList() const { return {}; }
    // Null until the concrete class created it.
    [[nodiscard]] KXEMultiAddressControl* multiControl() const { return m_pMultiControl.get(); }
    // The group address control's template list and identifiers, which the
    // group forms publish as properties; empty or 0 for a single widget.
    [[nodiscard]] QStringList templateNamedAddressList() const;
    [[nodiscard]] QString templateNamedID() const;
    [[nodiscard]] int linkID() const;
    [[nodiscard]] QString groupID() const;

    void initWidget() override;
    void checkFlags() override;
    void refreshSelectFrame() override;
    // Recomputes the widget's shape.
    virtual void updateMask() = 0;

public slots:
    void setNamedAddress(const QString& address) override;
    // The description of the first address.
    void setPrmInfo(const QStringList& info) override;
    // 0 the index of an address, 1 to 11 its description.
    virtual void setPrmInfoList(const QStringList& list);
    void setValueStr(const QStringList& list) override;
    // True opens the property dialog; false does nothing.
    virtual void setPropertyStatus(bool open);
    // *result (when not null) becomes whether widget is of this class.
    virtual void widgetCategory(const QWidget* widget, int category, bool* result);
    // 0 stops repainting; 1 re-checks the flags and repaints again.
    virtual void updateParam(int step);
    // Passed to the group address control; nothing for a single widget.
    virtual void setNamedAddressList(const QStringList& list);
    virtual void setTemplateNamedID(const QString& id);
    virtual void setLinkID(int id);
    virtual void setGroupID(const QString& id);

signals:
    void prepareProperty();

protected:
    // Property-dialog key and the property it reads and writes.
    struct PropertyKey {
        const char* key;
        const char* property;
    };

    // Whether the parameter is unavailable for checkFlags; *decided false
    // when nothing decides and the flags change nothing. A single widget asks
    // its address 1, a group every address (an empty group is unavailable).
    virtual bool isUnavailable(bool* decided) const;
    // initWidget shows or hides the widget by the disabled flag of address 1.
    [[nodiscard]] virtual bool showsByEnableAddress() const { return true; }
    // updateParam(1) recomputes the shape.
    [[nodiscard]] virtual bool masksOnResume() const { return false; }
    // The group form of the address control; null for a single widget.
    [[nodiscard]] KXEGroupAddressControl* groupControl() const;
    [[nodiscard]] CustomRangeControl* addressControl(int index) const;

    // Shapes the widget by region. Qt takes an empty region for "no mask",
    // which would show the whole rectangle; an empty shape hides it all.
    void applyShape(const QRegion& region);
    // The property exchange: fills the map with "width", "height" and keys,
    // runs the dialog of dialogClass, and applies what the dialog marked
    // changed, the size first, then keys in order. Reports each applied
    // property by its name ("size" once for the size) and reshapes. adjust,
    // when given, runs on the filled dialog before it is shown.
    void exchangeProperties(const char* dialogClass, const QList<PropertyKey>& keys,
                            const std::function<void(PropertyMapDialog&)>& adjust = {});

    std::unique_ptr<KXEMultiAddressControl> m_pMultiControl;
};

class KXEBaseLamp : public KXEIndicatorWidget {
    Q_OBJECT
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_PROPERTY(bool logicReverse READ logicReverse WRITE setLogicReverse)
    Q_PROPERTY(bool fillBackground READ fillBackground WRITE setFillBackground)
    Q_PROPERTY(QString onText READ onText WRITE setOnText)
    Q_PROPERTY(QString offText READ offText WRITE setOffText)
    Q_PROPERTY(QString disableText READ disableText WRITE setDisableText)
    Q_PROPERTY(QColor onTextColor READ onTextColor WRITE setOnTextColor)
    Q_PROPERTY(QColor offTextColor READ offTextColor WRITE setOffTextColor)
    Q_PROPERTY(QColor disableTextColor READ disableTextColor WRITE setDisableTextColor)
    Q_PROPERTY(QColor onBackgroundColor READ onBackgroundColor WRITE setOnBackgroundColor)
    Q_PROPERTY(QColor offBackgroundColor READ offBackgroundColor WRITE setOffBackgroundColor)
    Q_PROPERTY(QColor disableBackgroundColor READ disableBackgroundColor WRITE setDisableBackgroundColor)
    Q_DISABLE_COPY(KXEBaseLamp)

public:
    // States of status().
    static constexpr int kDisable = -1;
    static constexpr int kOff = 0;
    static constexpr int kOn = 1;
    static constexpr int kMixed = 2;

    explicit KXEBaseLamp(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] bool propertyStatus() const { return true; }
    [[nodiscard]] bool logicReverse() const { return m_logicReverse; }
    [[nodiscard]] bool fillBackground() const { return m_fillBackground; }
    [[nodiscard]] const QString& onText() const { return m_onText; }
    [[nodiscard]] const QString& offText() const { return m_offText; }
    [[nodiscard]] const QString& disableText() const { return m_disableText; }
    [[nodiscard]] const QColor& onTextColor() const { return m_onTextColor; }
    [[nodiscard]] const QColor& offTextColor() const { return m_offTextColor; }
    [[nodiscard]] const QColor& disableTextColor() const { return m_disableTextColor; }
    [[nodiscard]] const QColor& onBackgroundColor() const { return m_onBackgroundColor; }
    [[nodiscard]] const QColor& offBackgroundColor() const { return m_offBackgroundColor; }
    [[nodiscard]] const QColor& disableBackgroundColor() const { return m_disableBackgroundColor; }

    // -1 disable, 0 off, 1 on (2 mixed for group lamps). A lamp without an
    // address is disabled.
    [[nodiscard]] virtual int status() const;
    // What the lamp shows now.
    [[nodiscard]] QString text() const { return look().text; }
    [[nodiscard]] QColor textColor() const { return look().textColor; }
    [[nodiscard]] QColor backgroundColor() const { return look().backgroundColor; }
    // The key of the current picture in the process-wide pixmap cache; equal
    // lamps share one picture.
    [[nodiscard]] QString pictureKey() const;
    // The widget's font as the lamp draws it.
    [[nodiscard]] QFont paintFont() const;

    void currentValueChanged(const QString& address) override;
    void controlResized() override;
    void updateMask() override;

public slots:
    virtual void setFillBackground(bool fill);
    virtual void setLogicReverse(bool reverse);
    virtual void setOnText(const QString& text);
    virtual void setOffText(const QString& text);
    virtual void setDisableText(const QString& text);
    virtual void setOnTextColor(const QColor& colour);
    virtual void setOffTextColor(const QColor& colour);
    virtual void setDisableTextColor(const QColor& colour);
    virtual void setOnBackgroundColor(const QColor& colour);
    virtual void setOffBackgroundColor(const QColor& colour);
    virtual void setDisableBackgroundColor(const QColor& colour);

protected:
    struct Look {
        QString text;
        QColor textColor;
        QColor backgroundColor;
    };
    // Which key sets a lamp's property dialog shows.
    enum class PropertyKind { Lamp, GroupLamp, RedundantLamp };

    // The look of status(): on, off (swapped by logicReverse) or, for any
    // other state, disable.
    [[nodiscard]] virtual Look look() const;
    [[nodiscard]] Look onLook() const { return {m_onText, m_onTextColor, m_onBackgroundColor}; }
    [[nodiscard]] Look offLook() const { return {m_offText, m_offTextColor, m_offBackgroundColor}; }
    [[nodiscard]] Look disableLook() const { return {m_disableText, m_disableTextColor, m_disableBackgroundColor}; }
    [[nodiscard]] bool masksOnResume() const override { return !m_fillBackground; }
    void openLampProperty(PropertyKind kind);
    // Stores value into member and repaints when it differs.
    template <class T>
    void store(T& member, const T& value);

    void paintEvent(QPaintEvent* e) override;

private:
    bool m_fillBackground = true;
    bool m_logicReverse = false;
    QString m_onText;
    QColor m_onTextColor;
    QColor m_onBackgroundColor;
    QString m_offText;
    QColor m_offTextColor;
    QColor m_offBackgroundColor;
    QString m_disableText;
    QColor m_disableTextColor;
    QColor m_disableBackgroundColor;
};

class KXEBaseGroupLamp : public KXEBaseLamp {
    Q_OBJECT
    Q_PROPERTY(
        QStringList templateNamedAddressList READ templateNamedAddressList WRITE setNamedAddressList DESIGNABLE false)
    Q_PROPERTY(QString templateNamedID READ templateNamedID WRITE setTemplateNamedID)
    Q_PROPERTY(QString mixText READ mixText WRITE setMixText)
    Q_PROPERTY(QColor mixTextColor READ mixTextColor WRITE setMixTextColor)
    Q_PROPERTY(QColor mixBackgroundColor READ mixBackgroundColor WRITE setMixBackgroundColor)
    Q_PROPERTY(int linkID READ linkID WRITE setLinkID DESIGNABLE false)
    Q_PROPERTY(QString groupID READ groupID WRITE setGroupID DESIGNABLE false)
    Q_DISABLE_COPY(KXEBaseGroupLamp)

public:
    explicit KXEBaseGroupLamp(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] const QString& mixText() const { return m_mixText; }
    [[nodiscard]] const QColor& mixTextColor() const { return m_mixTextColor; }
    [[nodiscard]] const QColor& mixBackgroundColor() const { return m_mixBackgroundColor; }

    // Disabled widget -1; all addresses at the bottom 0 (also for none), all
    // at the top 1, else 2.
    [[nodiscard]] int status() const override;

public slots:
    virtual void setMixText(const QString& text);
    virtual void setMixTextColor(const QColor& colour);
    virtual void setMixBackgroundColor(const QColor& colour);

protected:
    // Every state has its own look; one outside -1 to 2 shows nothing.
    [[nodiscard]] Look look() const override;

private:
    QString m_mixText;
    QColor m_mixTextColor;
    QColor m_mixBackgroundColor;
};

class KXEBaseAlert : public KXEIndicatorWidget {
    Q_OBJECT
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_DISABLE_COPY(KXEBaseAlert)

public:
    // States of status().
    static constexpr int kNone = 0;
    static constexpr int kRest = 1;
    static constexpr int kAlert = 2;

    explicit KXEBaseAlert(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] bool propertyStatus() const { return false; }
    // 0 for a disabled widget, a value inside its range or no address; 1 at
    // the bottom (or with the extra flag that forces rest); 2 at the top.
    [[nodiscard]] virtual int status() const;
    // The colour of a state; a value inside the range keeps the grey.
    [[nodiscard]] static QColor stateColor(int state);
    // The shape of a widget of size: corners at the middle of each edge, the
    // top one a pixel above the widget.
    [[nodiscard]] static QPolygon diamond(const QSize& size);

    void controlResized() override;
    void updateMask() override;

protected:
    void paintEvent(QPaintEvent* e) override;
};

class KXEBaseGroupAlert : public KXEBaseAlert {
    Q_OBJECT
    Q_PROPERTY(
        QStringList templateNamedAddressList READ templateNamedAddressList WRITE setNamedAddressList DESIGNABLE false)
    Q_PROPERTY(QString templateNamedID READ templateNamedID WRITE setTemplateNamedID)
    Q_PROPERTY(int linkID READ linkID WRITE setLinkID DESIGNABLE false)
    Q_PROPERTY(QString groupID READ groupID WRITE setGroupID DESIGNABLE false)
    Q_DISABLE_COPY(KXEBaseGroupAlert)

public:
    explicit KXEBaseGroupAlert(QWidget* parent = nullptr, const char* name = nullptr);

    // Disabled widget 0; every address at the bottom (or none) 1, else 2.
    [[nodiscard]] int status() const override;
};
