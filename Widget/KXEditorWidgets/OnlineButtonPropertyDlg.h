#pragma once
// The online buttons' property dialog (map form): size, off and on texts,
// their font and the button's off and on colours. Its layout is the form
// OnlineButtonPropertyDlg.ui. A button bound to a device and an amplifier
// also hands "devAmp", which no control shows and the dialog hands back as
// it came.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_OnlineButtonPropertyDlg.h"

class KXEOnlineButtonPropertyDlg : public FormDialog<Ui_KXEOnlineButtonPropertyDlg, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEOnlineButtonPropertyDlg)

public:
    explicit KXEOnlineButtonPropertyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                        Qt::WindowFlags flags = {});

public slots:
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void offTextChanged();
    virtual void onTextChanged();
    virtual void openTextFontDlg();
    virtual void openOffColorDlg();
    virtual void openOnColorDlg();

protected:
    void fillControls(const PropertyMap& map) override;
};
