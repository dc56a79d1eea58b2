#pragma once
// The colour frame's property dialog (map form): size, the four line
// thicknesses, the frame colour and the optional filling with its colour.
// OK stays enabled while at least one thickness is above 0; the check runs
// only when a thickness is changed, not when the dialog is filled.

#include "FormDialog.h"
#include "PropertyMapDialog.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

class KXEColorFrameProperty : public CodeLayoutDialog<PropertyMapDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEColorFrameProperty)

public:
    explicit KXEColorFrameProperty(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                   Qt::WindowFlags flags = {});

    QGroupBox* groupBox1;
    QLabel* textLabelWidth;
    QSpinBox* spinBoxWidth;
    QLabel* textLabelHeight;
    QSpinBox* spinBoxHeight;
    QGroupBox* groupBox3;
    QLabel* textLabelTopWidth;
    QSpinBox* spinBoxTopWidth;
    QLabel* textLabelLeftWidth;
    QSpinBox* spinBoxLeftWidth;
    QLabel* textLabelRightWidth;
    QSpinBox* spinBoxRightWidth;
    QLabel* textLabelBottomWidth;
    QSpinBox* spinBoxBottomWidth;
    QGroupBox* groupBox5;
    QPushButton* pushButtonFrameColor;
    QGroupBox* groupBoxFilling;
    QPushButton* pushButtonFillColor;
    QPushButton* pushButtonOK;
    QPushButton* pushButtonCancel;

public slots:
    virtual void openFrameColorDlg();
    virtual void openInsideColorDlg();
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void topWidthChanged();
    virtual void leftWidthChanged();
    virtual void rightWidthChanged();
    virtual void bottomWidthChanged();
    virtual void fillingChanged();

protected:
    void fillControls(const PropertyMap& map) override;
    void thicknessChanged(const char* key, QSpinBox* box, QLabel* label);

protected slots:
    void languageChange() override;

private:
    QGridLayout* KXEColorFramePropertyLayout;
    QVBoxLayout* layout2;
};
