#pragma once
// The property dialog of the text controls (map form): size, text with font
// and colour, alignment, rotation, background fill, frame line and the link
// to a component editor. Its layout is the form ParameterTextProperty.ui;
// the combo boxes' item pictures are drawn here.
//
// A value text hands no "text", "rotate", "link" or line keys: their
// controls are disabled, the line group too, since its edits would reach no
// entry. The component dialog asks for its list through the opener, an
// assignment question host that passes it on to its own host.

#include "FormDialog.h"
#include "PropertyMapDialog.h"
#include "ui_ParameterTextProperty.h"

#include <QPointer>

class KXECptAssignDialog;
class QImage;

class KXEParameterTextProperty : public FormDialog<Ui_KXEParameterTextProperty, PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEParameterTextProperty)

public:
    explicit KXEParameterTextProperty(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                      Qt::WindowFlags flags = {});

    // The pictures of the alignment items (horizontal 0..2 for left, centre,
    // right; vertical for top, centre, bottom) and of the rotations (-90, 0,
    // 90, 180 as 0..3).
    [[nodiscard]] static QImage alignHPicture(int index);
    [[nodiscard]] static QImage alignVPicture(int index);
    [[nodiscard]] static QImage rotatePicture(int index);

    // The component dialog once the user opened it, else null.
    [[nodiscard]] KXECptAssignDialog* componentDialog() const;

public slots:
    virtual void openTextColorDlg();
    virtual void openTextFont();
    virtual void openBackgroundColorDlg();
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void textChanged();
    virtual void alignHChanged();
    virtual void alignVChanged();
    virtual void rotateChanged();
    virtual void fillBackgroundChanged();
    virtual void openComponentList();
    virtual void linkCompEditorChanged();
    virtual void lineChanged();
    virtual void lineWidthChanged();
    virtual void lineTypeChanged();
    virtual void openLineColorDlg();

protected:
    void fillControls(const PropertyMap& map) override;

private:
    void showPictures();

    QPointer<KXECptAssignDialog> m_componentDialog;
};
