#pragma once
// The lamps' property dialog (map form): size, threshold logic, the text and
// text colour of each state, the font and an optional background fill with
// one colour per state. Its layout is the form LampPropertyDlg.ui. One form
// serves the plain, group and redundant lamps: a lamp without a mixed state
// leaves its keys out of the map, and their controls are then greyed out.
// The logic is written back as the combo index (0 normal, 1 reverse), which
// the lamp reads as a bool.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_LampPropertyDlg.h"

class KXELampPropertyDlg : public FormDialog<Ui_KXELampPropertyDlg, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXELampPropertyDlg)

public:
    explicit KXELampPropertyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                Qt::WindowFlags flags = {});

public slots:
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void thresholdLogicChanged();
    virtual void onTextChanged();
    virtual void openOnTextColorDlg();
    virtual void offTextChanged();
    virtual void openOffTextColorDlg();
    virtual void mixTextChanged();
    virtual void openMixTextColorDlg();
    virtual void disTextChanged();
    virtual void openDisTextColorDlg();
    virtual void openTextFontDlg();
    virtual void fillBackgroundChanged();
    virtual void openOnBkColorDlg();
    virtual void openOffBkColorDlg();
    virtual void openMixBkColorDlg();
    virtual void openDisBkColorDlg();

protected:
    void fillControls(const PropertyMap& map) override;

private:
    // The entry of key in the map being edited; null before filling or
    // without the key.
    [[nodiscard]] PropertyValue* entry(const char* key) const;
    // A text colour only repaints its small button: no label is marked.
    void chooseTextColour(const char* key, QPushButton* button);
};
