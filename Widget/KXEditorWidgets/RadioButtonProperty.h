#pragma once
// The radio buttons' property dialog (map form): size, off and on texts,
// their font and the button's off and on colours. Its layout is the form
// RadioButtonProperty.ui. A map without the on text or the on colour greys
// that control and its label out.

#include "ButtonStateDialog.h"
#include "ui_RadioButtonProperty.h"

// Its rows and their slots all come from the shared base.
class KXERadioButtonProperty : public ButtonStateDialog<Ui_KXERadioButtonProperty> {
    Q_OBJECT
    Q_DISABLE_COPY(KXERadioButtonProperty)

public:
    explicit KXERadioButtonProperty(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                    Qt::WindowFlags flags = {});

protected:
    void fillControls(const PropertyMap& map) override;
};
