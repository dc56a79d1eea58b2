#pragma once
// The pull-down menu's property dialog (map form): size, box and text
// colours and the text font. Its layout is the form PullDownMenuProperty.ui.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_PullDownMenuProperty.h"

class KXEPullDownMenuProperty : public FormDialog<Ui_KXEPullDownMenuProperty, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEPullDownMenuProperty)

public:
    explicit KXEPullDownMenuProperty(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                     Qt::WindowFlags flags = {});

public slots:
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void openTextFontDlg();
    virtual void openBoxColorDlg();
    virtual void openTextColorDlg();

protected:
    void fillControls(const PropertyMap& map) override;
};
