#pragma once
// The colour ellipse's property dialog (record form): size, outline style,
// thickness and colour, and the optional filling with its colour. The
// ellipse connects the editable controls to checkValue() after
// setPropertyData; the colour choosers call it themselves.

#include "FormDialog.h"
#include "PropertyMapDialog.h"

#include <QColor>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

// One changed flag and one value per setting, in the dialog's order.
struct ColorEllipsePropertyData {
    bool widthChanged = false;
    int width = 0;
    bool heightChanged = false;
    int height = 0;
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

class KXEColorEllipseProperty : public CodeLayoutDialog<QDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEColorEllipseProperty)

public:
    explicit KXEColorEllipseProperty(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                     Qt::WindowFlags flags = {});

    void setPropertyData(const ColorEllipsePropertyData* data);
    virtual void getPropertyData(ColorEllipsePropertyData* data) const;
    [[nodiscard]] virtual ColorEllipsePropertyData propertyData() const;

    // The 24 x 11 picture of a line style (0 Solid to 4 DashDotDot) in the
    // style box: a black bar on rows 4 to 6, columns 1 to 22, broken as the
    // style is.
    [[nodiscard]] static QImage lineStylePicture(int lineType);
    // Puts the pictures on the items of a style box whose items from
    // firstStyle on are the five styles in that order (the box and line
    // dialogs' forms; the drag box's starts with "None", which has none).
    static void showLineStylePictures(QComboBox* box, int firstStyle = 0);

    QGroupBox* groupBox1;
    QLabel* labelWidth;
    QSpinBox* widthVal;
    QLabel* labelHeight;
    QSpinBox* heightVal;
    QGroupBox* groupBox3;
    QLabel* labelLineType;
    QComboBox* lineType;
    QLabel* labelLineSize;
    QSpinBox* lineWidth;
    QPushButton* button_SelectColor;
    QGroupBox* fillingColorOn;
    QPushButton* button_fillingColor;
    QPushButton* button_OK;
    QPushButton* pushButton18;

public slots:
    virtual void openFrameColorDlg();
    virtual void openInsideColorDlg();
    virtual void checkValue();

protected slots:
    void languageChange() override;

private:
    QGridLayout* KXEColorEllipsePropertyLayout;
    QVBoxLayout* layout10;
    ColorEllipsePropertyData m_data;
    QColor m_frameColor;
    QColor m_insideColor;
};
