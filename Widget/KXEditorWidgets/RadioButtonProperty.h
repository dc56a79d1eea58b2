#pragma once
// The radio buttons' property dialog (map form): size, off and on texts,
// their font and the button's off and on colours. Its layout is the form
// RadioButtonProperty.ui. A map without the on text or the on colour greys
// that control and its label out.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_RadioButtonProperty.h"

class KXERadioButtonProperty : public FormDialog<Ui_KXERadioButtonProperty, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXERadioButtonProperty)

public:
    explicit KXERadioButtonProperty(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                    Qt::WindowFlags flags = {});

public slots:
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void offTextChanged();
    virtual void onTextChanged();
    virtual void openTextFontDlg();
    virtual void openOnColorDlg();
    virtual void openOffColorDlg();

protected:
    void fillControls(const PropertyMap& map) override;
};
