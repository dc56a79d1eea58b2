#pragma once
// The number boxes' property dialog (map form): size, box and text colours,
// text font, spin-box mode and the bound parameter. Its layout is the form
// EditBoxProperty.ui. The boxes offer only the keys their class can take:
// without "textColor", "spinboxMode" or "namedAddress" the matching control
// is greyed out.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_EditBoxProperty.h"

class KXEPrmAssignDialog;

class KXEEditBoxProperty : public FormDialog<Ui_KXEEditBoxProperty, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEEditBoxProperty)

public:
    explicit KXEEditBoxProperty(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                Qt::WindowFlags flags = {});

    // Made at the first press of the Parameter button and kept until the
    // dialog goes; null before.
    [[nodiscard]] KXEPrmAssignDialog* assignDialog() const { return m_prmDialog; }

public slots:
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void openTextFontDlg();
    virtual void openBoxColorDlg();
    virtual void openTextColorDlg();
    virtual void spinboxModeChanged();
    virtual void openParamList();

protected:
    void fillControls(const PropertyMap& map) override;

private:
    KXEPrmAssignDialog* m_prmDialog = nullptr;
};
