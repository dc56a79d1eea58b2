#pragma once
// The colour box's property dialog (record form): size, style, rounded
// corners, outline and filling. Its layout is the form BoxPropertyDlg.ui.
// The box connects the editable controls to checkValue() after
// setPropertyData; the colour choosers call it themselves. A raised or
// sunken style fixes the outline at solid and 2 pixels and takes the check
// box off the filling, which is then always on.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_BoxPropertyDlg.h"

#include <QColor>

// One changed flag and one value per setting, in the dialog's order.
struct BoxPropertyData {
    bool widthChanged = false;
    int width = 0;
    bool heightChanged = false;
    int height = 0;
    bool boxStyleChanged = false;
    int boxStyle = 0;
    bool roundCornerChanged = false;
    bool roundCorner = false;
    bool cornerCurveChanged = false;
    int cornerCurve = 0;
    bool lineTypeChanged = false;
    int lineType = 0;
    bool lineWidthChanged = false;
    int lineWidth = 0;
    bool frameColorChanged = false;
    QColor frameColor;
    bool insideDenseChanged = false;
    bool insideDense = false;
    bool insideColorChanged = false;
    QColor insideColor;
};

class KXEBoxPropertyDlg : public FormDialog<Ui_KXEBoxPropertyDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEBoxPropertyDlg)

public:
    explicit KXEBoxPropertyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                               Qt::WindowFlags flags = {});

    void setPropertyData(const BoxPropertyData* data);
    [[nodiscard]] virtual BoxPropertyData propertyData() const;

public slots:
    virtual void openLineColorDlg();
    virtual void openInsideColorDlg();
    virtual void checkBoxStyle();
    virtual void checkValue();

private:
    BoxPropertyData m_data;
    QColor m_frameColor;
    QColor m_insideColor;
};
