#pragma once
// The draggable line's property dialog (map form): the drawing area, the
// line's style, thickness and colour, and the mark at each end point. Its
// layout is the form DragColorLinePropertyDlg.ui. A line drawn as a
// gradient ("gradation" true) takes its colours from elsewhere: its colour
// row is greyed out, and the dialog never writes that key.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_DragColorLinePropertyDlg.h"

class KXEDragColorLinePropertyDlg : public FormDialog<Ui_KXEDragColorLinePropertyDlg, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEDragColorLinePropertyDlg)

public:
    explicit KXEDragColorLinePropertyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                         Qt::WindowFlags flags = {});

    // The spin boxes named as the form names them; the dialog's own size is
    // QWidget::width() and height().
    using Ui_KXEDragColorLinePropertyDlg::height;
    using Ui_KXEDragColorLinePropertyDlg::width;

public slots:
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void lineTypeChanged();
    virtual void lineSizeChanged();
    virtual void openLineColorDlg();
    virtual void topLeftArrowChanged();
    virtual void bottomRightArrowChanged();

protected:
    void fillControls(const PropertyMap& map) override;
};
