#pragma once
// The toggle buttons' property dialog (map form): size, the OFF, ON and
// Mixed texts and colours, the texts' font and the bound parameter. Its
// layout is the form ButtonPropertyDlg.ui. A button without a mixed state
// leaves the Mixed keys out of the map, one without an ON text the ON keys,
// one that is never rebound "namedAddress": their rows, or the Parameter
// box, are then greyed out.

#include "ButtonStateDialog.h"
#include "ui_ButtonPropertyDlg.h"

class KXEPrmAssignDialog;

// The size, text and OFF and ON colour rows and their slots come from the
// shared base.
class KXEButtonPropertyDlg : public ButtonStateDialog<Ui_KXEButtonPropertyDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEButtonPropertyDlg)

public:
    explicit KXEButtonPropertyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                  Qt::WindowFlags flags = {});

    // Made at the first press of the Parameter button and kept until the
    // dialog goes; null before.
    [[nodiscard]] KXEPrmAssignDialog* assignDialog() const { return m_prmDialog; }

public slots:
    virtual void mixTextChanged();
    virtual void openMixColorDlg();
    virtual void openParamList();

protected:
    void fillControls(const PropertyMap& map) override;

private:
    KXEPrmAssignDialog* m_prmDialog = nullptr;
};
