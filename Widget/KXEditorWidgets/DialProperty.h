#pragma once
// The knobs' property dialog (map form): size, knob and background colours,
// the scale's minimum and maximum and the bound parameter. Its layout is the
// form DialProperty.ui. Only the knobs that can be rebound offer
// "namedAddress" and "prmName"; without them the Parameter button is greyed
// out.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_DialProperty.h"

class KXEPrmAssignDialog;

class KXEDialProperty : public FormDialog<Ui_KXEDialProperty, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEDialProperty)

public:
    explicit KXEDialProperty(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags flags = {});

    // Made at the first press of the Parameter button and kept until the
    // dialog goes; null before.
    [[nodiscard]] KXEPrmAssignDialog* assignDialog() const { return m_prmDialog; }

public slots:
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void openDialColorDlg();
    virtual void showMinMaxValueChanged();
    virtual void fillBackgroundChanged();
    virtual void openBackgroundColorDlg();
    virtual void openParamList();

protected:
    void fillControls(const PropertyMap& map) override;

private:
    KXEPrmAssignDialog* m_prmDialog = nullptr;
};
