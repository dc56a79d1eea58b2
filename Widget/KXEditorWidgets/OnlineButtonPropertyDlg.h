#pragma once
// The online buttons' property dialog (map form): size, off and on texts,
// their font and the button's off and on colours. Its layout is the form
// OnlineButtonPropertyDlg.ui. A button bound to a device and an amplifier
// also hands "devAmp", which no control shows and the dialog hands back as
// it came.

#include "ButtonStateDialog.h"
#include "ui_OnlineButtonPropertyDlg.h"

// Its rows and their slots all come from the shared base.
class KXEOnlineButtonPropertyDlg : public ButtonStateDialog<Ui_KXEOnlineButtonPropertyDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEOnlineButtonPropertyDlg)

public:
    explicit KXEOnlineButtonPropertyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                        Qt::WindowFlags flags = {});

protected:
    void fillControls(const PropertyMap& map) override;
};
