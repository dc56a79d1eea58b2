#pragma once
// A small popup window in which the user sets one typed parameter value, or a
// low and a high value, on a SliderLabel bar between the range's end texts.
// The owner creates it once; for each use it sets the mode, caption,
// parameter, the slider's step and path fields, then the values, shows it
// where it likes and listens to changeVal. GUI thread.

#include "KXInterfaces.h"
#include "KXSignalTypes.h"

#include <QFrame>

class QLabel;
class QPushButton;
class SliderLabel;

class PopupSlider : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY(PopupSlider)
public:
    // A 250 x 50 popup in two-handle mode.
    explicit PopupSlider(QWidget* parent = nullptr);
    ~PopupSlider() override;

    // 0 one-handle mode (only the high value), anything else two-handle mode.
    void setMode(int mode);
    [[nodiscard]] int mode() const { return m_mode; }
    // The value's name in the one-handle tip.
    void setCaption(const QString& caption);
    // Passed on to the slider, which holds the document's reference.
    void setParameter(IKXEventList* document, const KXPRM_ID* address, DWORD flags);
    // Sets the slider and the end texts (each value's text followed directly
    // by unit). False, end texts unchanged, when the slider refuses the values
    // or an end value has no text form.
    bool setPrmValue(KXPRM_VAL minimum, KXPRM_VAL maximum, KXPRM_VAL low, KXPRM_VAL high, const QString& unit);

    [[nodiscard]] SliderLabel* slider() const { return m_slider; }
    [[nodiscard]] QLabel* minLabel() const { return m_minLabel; }
    [[nodiscard]] QLabel* maxLabel() const { return m_maxLabel; }
    [[nodiscard]] QPushButton* closeButton() const { return m_closeButton; }

signals:
    // The slider's confirmation, unchanged.
    void changeVal(int handle, KXPRM_VAL value);

protected slots:
    virtual void slotChangeVal(int handle, KXPRM_VAL value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // However the popup goes (its close button, Escape, a click outside), the
    // slider's drag ends and its tip window goes with it.
    void hideEvent(QHideEvent* event) override;

private:
    SliderLabel* m_slider;
    QLabel* m_minLabel;
    QLabel* m_maxLabel;
    QPushButton* m_closeButton;
    QLabel* m_sliderFrame;
    int m_mode = 0;
};
