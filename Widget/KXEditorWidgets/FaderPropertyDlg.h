#pragma once
// The faders' property dialog (map form): size and direction, background,
// scale lines, cap, scale numbers and, for a plain fader, the bound
// parameter. Its layout is the form FaderPropertyDlg.ui. A new direction
// turns the fader and its cap by a quarter: width and height swap, each
// spin box that really changes reports its entry. The parameter dialog asks
// its questions through the opener's signals of the same names.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_FaderPropertyDlg.h"

class KXEPrmAssignDialog;

class KXEFaderPropertyDlg : public FormDialog<Ui_KXEFaderPropertyDlg, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEFaderPropertyDlg)

public:
    explicit KXEFaderPropertyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                 Qt::WindowFlags flags = {});

    // Made at the first press of the Parameter button and kept until the
    // dialog goes; null before.
    [[nodiscard]] KXEPrmAssignDialog* assignDialog() const { return m_prmDialog; }

public slots:
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void directionChanged();
    virtual void backgroundColorStatusChanged();
    virtual void openBackgroundColorDlg();
    virtual void notchNumberChanged();
    virtual void openNotchColorDlg();
    virtual void showScaleStatusChanged();
    virtual void openStringColorDlg();
    virtual void openParamList();
    virtual void openKnobColorDlg();
    virtual void knobWidthChanged();
    virtual void knobHeightChanged();

protected:
    void fillControls(const PropertyMap& map) override;

private:
    void recordKnobSize(int width, int height, QWidget* label);

    KXEPrmAssignDialog* m_prmDialog = nullptr;
};
