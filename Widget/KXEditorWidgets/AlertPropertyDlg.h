#pragma once
// The alert indicators' property dialog (map form): their width and height
// only. Its layout is the form AlertPropertyDlg.ui.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_AlertPropertyDlg.h"

class KXEAlertPropertyDlg : public FormDialog<Ui_KXEAlertPropertyDlg, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEAlertPropertyDlg)

public:
    explicit KXEAlertPropertyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                 Qt::WindowFlags flags = {});

public slots:
    virtual void widthChanged();
    virtual void heightChanged();

protected:
    void fillControls(const PropertyMap& map) override;
};
