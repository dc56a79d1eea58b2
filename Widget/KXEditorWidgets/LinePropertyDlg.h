#pragma once
// The colour line's property dialog (map form): size, direction, style,
// thickness, colour and the marks at both ends. Its layout is the form
// LinePropertyDlg.ui. The end labels read "Left:" and "Right:" for a
// horizontal line, "Top:" and "Bottom:" for a vertical one; a new direction
// takes both marks off, each reported as changed.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_LinePropertyDlg.h"

class KXELinePropertyDlg : public FormDialog<Ui_KXELinePropertyDlg, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXELinePropertyDlg)

public:
    explicit KXELinePropertyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                Qt::WindowFlags flags = {});

    // The spin boxes named as the form names them; the dialog's own size is
    // QWidget::width() and height().
    using Ui_KXELinePropertyDlg::height;
    using Ui_KXELinePropertyDlg::width;

public slots:
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void directionChanged();
    virtual void lineTypeChanged();
    virtual void lineSizeChanged();
    virtual void topLeftArrowChanged();
    virtual void bottomRightArrowChanged();
    virtual void openLineColorDlg();

protected:
    void fillControls(const PropertyMap& map) override;

private:
    void showEndLabels(int direction);
};
