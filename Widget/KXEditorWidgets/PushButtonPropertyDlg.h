#pragma once
// The push buttons' property dialog (map form): size, whether the button
// shows its text or a picture ("type", 0 or 1), the text, its font and the
// button's colour. Its layout is the form PushButtonPropertyDlg.ui. A button
// without that choice, a text or a font leaves the key out of the map, and
// its controls are then greyed out for good: choosing "Text" later enables
// the Text box again but not what the map lacks. An opener may give the
// dialog a caption of its own before it is shown.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_PushButtonPropertyDlg.h"

class QButtonGroup;

class KXEPushButtonPropertyDlg : public FormDialog<Ui_KXEPushButtonPropertyDlg, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEPushButtonPropertyDlg)

public:
    explicit KXEPushButtonPropertyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                      Qt::WindowFlags flags = {});

public slots:
    virtual void textChanged();
    virtual void openTextFontDlg();
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void openColorDlg();
    virtual void typeChanged();

protected:
    void fillControls(const PropertyMap& map) override;

private:
    // The Type radio buttons, Text 0 and Picture 1.
    QButtonGroup* m_typeGroup;
};
