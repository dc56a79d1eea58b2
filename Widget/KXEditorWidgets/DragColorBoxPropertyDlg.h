#pragma once
// The draggable polygon's property dialog (map form): the shape, the
// drawing area, the outline (style, thickness, corner joins, colour) and the
// fill (none, one colour, or a gradient with its direction and two colours).
// Its layout is the form DragColorBoxPropertyDlg.ui. The rows that the
// chosen outline or fill does not use are greyed out: from the map's numbers
// when filled, from the user's choice afterwards. The numbers stored are the
// controls' own (item indexes, spin values); the polygon converts them.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_DragColorBoxPropertyDlg.h"

class KXEDragColorBoxPropertyDlg : public FormDialog<Ui_KXEDragColorBoxPropertyDlg, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEDragColorBoxPropertyDlg)

public:
    explicit KXEDragColorBoxPropertyDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                        Qt::WindowFlags flags = {});

    // The spin boxes named as the form names them; the dialog's own size is
    // QWidget::width() and height().
    using Ui_KXEDragColorBoxPropertyDlg::height;
    using Ui_KXEDragColorBoxPropertyDlg::width;

public slots:
    virtual void polygonFormChanged();
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void lineTypeChanged();
    virtual void lineSizeChanged();
    virtual void openLineColorDlg();
    virtual void gradateDirectionChanged();
    virtual void openStartGradColorDlg();
    virtual void openEndGradColorDlg();
    virtual void cornerStyleChanged();
    virtual void paintStyleChanged();

protected:
    void fillControls(const PropertyMap& map) override;

private:
    // Outline style 0 ("None") greys out thickness, corner and colour.
    void showOutline(int lineStyle);
    // Greys out the Paint rows that a fill (0 none, 1 one colour, 2
    // gradient) does not use; any other number changes nothing.
    void showFill(int paintStyle);
};
