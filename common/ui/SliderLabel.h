#pragma once
// The bar inside the popup slider with which the user picks a typed parameter
// value, or a low and a high value, between a minimum and a maximum: dragged
// with the mouse (one step at a time with Shift held) or stepped with the
// arrow keys, the value shown in a tip window above the handle, confirmed by a
// release, Return or Enter. GUI thread.
//
// Value codes: 1 to 3 signed, 4 to 9 unsigned (4 and 7 8-bit, 5 and 8 16-bit,
// 6 and 9 32-bit), 10 float, 12 double; 0 and 11 are no slider's. Arithmetic,
// comparison and clamping follow the code; unsigned values never wrap at the
// range's ends. With a reversed scale (kxPrmReversedScale in the flags) the
// bar shows minimum + maximum - value and reports values back unmirrored.

#include "ComBase.h"
#include "KXInterfaces.h"
#include "KXSignalTypes.h"
#include "TipLabel.h"

#include <QLabel>
#include <QPointer>


class SliderLabel : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY(SliderLabel)
public:
    explicit SliderLabel(QWidget* parent = nullptr);
    ~SliderLabel() override;

    // Sets the range and both handles (clamped into the range, a double's
    // excepted) and places the handles. False, nothing placed, for codes 0,
    // 11 or unknown, for values whose codes differ from the minimum's, or when
    // the minimum is not below the maximum. A step that does not suit the
    // minimum (another code, zero or negative) becomes one unit.
    bool setValues(KXPRM_VAL minimum, KXPRM_VAL maximum, KXPRM_VAL low, KXPRM_VAL high);
    void setCaption(const QString& caption);
    // Value texts are read from `document` (referenced; null for the number
    // formats) for the parameter at `address` (copied when not null) below
    // pathKey1/pathKey2/pathNumber.
    void setParameter(IKXEventList* document, const KXPRM_ID* address, DWORD flags);
    // true: both handles move; false: only the high one.
    void setTwoHandles(bool two);

    // The document's display text of v, else v in its number format; a null
    // string for codes without a number.
    [[nodiscard]] QString valueText(const KXPRM_VAL& v) const;

    // As held, that is mirrored on a reversed scale.
    [[nodiscard]] const KXPRM_VAL& lowValue() const { return m_lowValue; }
    [[nodiscard]] const KXPRM_VAL& highValue() const { return m_highValue; }
    [[nodiscard]] int lowPos() const { return m_lowPos; }
    [[nodiscard]] int highPos() const { return m_highPos; }
    // 0 none, 1 the low handle, 2 the high handle.
    [[nodiscard]] int activeHandle() const { return m_activeHandle; }
    [[nodiscard]] TipLabel* tip() const { return m_tip; }

    // Set by the owner before setValues.
    KXPRM_VAL step{};
    GUID pathKey1 = GUID_NULL;
    GUID pathKey2 = GUID_NULL;
    int pathNumber = 0;

public slots:
    // Ends the interaction: no handle is active and the tip window hides. The
    // label itself stays visible; it hides with its popup.
    void hide();

signals:
    // Handle 1 the low value, 2 the high value.
    void changeVal(int handle, KXPRM_VAL value);
    // The user pressed Escape.
    void cancel();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void labelDestroyed();

private:
    [[nodiscard]] KXPRM_VAL displayed(const KXPRM_VAL& v) const;
    [[nodiscard]] KXPRM_VAL effectiveStep() const;
    [[nodiscard]] int positionOf(const KXPRM_VAL& v) const;
    [[nodiscard]] KXPRM_VAL& valueOf(int handle);
    [[nodiscard]] int& positionOf(int handle);
    void moveTo(int handle, int x);
    void stepUp(int handle);
    void stepDown(int handle);
    void confirm();
    void placeTip(bool show);
    [[nodiscard]] QString tipText() const;

    KXPRM_VAL m_minValue{};
    KXPRM_VAL m_maxValue{};
    KXPRM_VAL m_lowValue{};
    KXPRM_VAL m_highValue{};
    int m_lowPos = 0;
    int m_highPos = 0;
    int m_lastX = 0;
    int m_activeHandle = 0;
    bool m_twoHandles = false;
    QString m_caption;
    QPointer<TipLabel> m_tip;
    KXPRM_ID m_prmAddress{};
    DWORD m_prmFlags = 0;
    KXComPtr<IKXEventList> m_document;
};
