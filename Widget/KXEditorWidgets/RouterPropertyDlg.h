#pragma once
// The routing matrix's property dialog (map form): the picture's scale,
// chosen from the steps of the form RouterPropertyDlg.ui and written back as
// the chosen step's text.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_RouterPropertyDlg.h"

class KXERouterPropertyDlg : public FormDialog<Ui_KXERouterPropertyDlg, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXERouterPropertyDlg)

public:
    explicit KXERouterPropertyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                  Qt::WindowFlags flags = {});

public slots:
    virtual void scaleChanged();

protected:
    void fillControls(const PropertyMap& map) override;
};
