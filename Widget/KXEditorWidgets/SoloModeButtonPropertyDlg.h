#pragma once
// The solo-mode button's property dialog (map form): size, the OFF and ON
// texts and colours, the texts' font and the solo mode a click works in
// ("soloMode", the index of "Mix" or "Last"). Its layout is the form
// SoloModeButtonPropertyDlg.ui. It greys nothing out: a key the map lacks
// leaves its control as the form has it, and editing that control records
// nothing.

#include "ButtonStateDialog.h"
#include "ui_SoloModeButtonPropertyDlg.h"

// The size, text and colour rows and their slots come from the shared base.
class KXESoloModeButtonPropertyDlg : public ButtonStateDialog<Ui_KXESoloModeButtonPropertyDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(KXESoloModeButtonPropertyDlg)

public:
    explicit KXESoloModeButtonPropertyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                          Qt::WindowFlags flags = {});

public slots:
    virtual void soloModeChanged();

protected:
    void fillControls(const PropertyMap& map) override;
};
