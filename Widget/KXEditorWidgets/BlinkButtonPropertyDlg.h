#pragma once
// The blink button's property dialog (map form): size, the OFF and ON texts
// and colours, the texts' font, and whether the button blinks and in which
// colour (the checkable Blink box). Its layout is the form
// BlinkButtonPropertyDlg.ui. Only some buttons offer "blink" and
// "blinkButtonColor"; without "blink" the Blink box is greyed out. The
// opener gives the dialog a caption of its own.

#include "ButtonStateDialog.h"
#include "ui_BlinkButtonPropertyDlg.h"

// The size, text and OFF and ON colour rows and their slots come from the
// shared base.
class KXEBlinkButtonPropertyDlg : public ButtonStateDialog<Ui_KXEBlinkButtonPropertyDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEBlinkButtonPropertyDlg)

public:
    explicit KXEBlinkButtonPropertyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                       Qt::WindowFlags flags = {});

public slots:
    virtual void openBlinkColorDlg();
    virtual void blinkChanged();

protected:
    void fillControls(const PropertyMap& map) override;
};
