#pragma once
// The drawn meters' property dialog (map form): size, background, scale and
// threshold display. Its layout is the form MeterPropertyDlg.ui. A meter
// that has no single threshold to show (group, gain reduction and fan speed
// meters) leaves "showThreshold" out of the map, and its check box is then
// greyed out.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_MeterPropertyDlg.h"

class KXEMeterPropertyDlg : public FormDialog<Ui_KXEMeterPropertyDlg, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEMeterPropertyDlg)

public:
    explicit KXEMeterPropertyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                 Qt::WindowFlags flags = {});

public slots:
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void backgroundColorStatusChanged();
    virtual void openBackgroundColorDlg();
    virtual void showScaleChanged();
    virtual void scaleTypeChanged();
    virtual void scalePositionChanged();
    virtual void showThresholdChanged();

protected:
    void fillControls(const PropertyMap& map) override;
};
