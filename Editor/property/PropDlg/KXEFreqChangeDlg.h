#pragma once
// The frequency type of the GRx pilot-tone pair, with the warning that a
// change resets the Output Signal Chain Check settings: OK accepts the
// warning and the type together; Cancel, the window's close and Enter (Cancel
// is the default button) reject both. Its caller writes the type.
//
// GUI thread only.

#include "FormDialog.h"

#include "ui_KXEFreqChangeDlg.h"

class KXEFreqChangeDlg : public FormDialog<Ui::KXEFreqChangeDlg> {
    Q_OBJECT
public:
    KXEFreqChangeDlg(QWidget* parent, const DialogName& name, bool modal, Qt::WindowFlags flags);
    ~KXEFreqChangeDlg() override;

    // The choice of the frequency type's value: 0 or 1 is taken, any other
    // value leaves the choice as it is.
    void setFreqType(int index);
    [[nodiscard]] int freqType() const;
};
