#pragma once
// The value graph's property dialog (map form): size and the colours of the
// upper and lower lines, of the band between them ("sectionColor") and of
// the background ("fillColor"). Its layout is the form
// ValueGraphPropertyDlg.ui.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_ValueGraphPropertyDlg.h"

class KXEValueGraphPropertyDlg : public FormDialog<Ui_KXEValueGraphPropertyDlg, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEValueGraphPropertyDlg)

public:
    explicit KXEValueGraphPropertyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                      Qt::WindowFlags flags = {});

public slots:
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void openUpperColorDlg();
    virtual void openLowerColorDlg();
    virtual void openSectionColorDlg();
    virtual void openBackgroundColorDlg();

protected:
    void fillControls(const PropertyMap& map) override;
};
