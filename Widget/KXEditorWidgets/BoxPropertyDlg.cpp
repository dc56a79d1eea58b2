/*
 * Edits a private copy of a box's settings and records which of them were changed. setPropertyData
 * fills the copy and the controls, checkValue carries the controls' values into the copy with
 * their flags and marks, and propertyData hands the copy back. The two colours have no control
 * that holds their value, so they wait in members of their own until checkValue compares them.
 */
#include "BoxPropertyDlg.h"

#include "ColorEllipseProperty.h"
#include "RecordChange.h"

namespace {

// A bold font is the mark of a changed setting.
[[nodiscard]] bool isMarked(const QWidget* widget)
{
    return widget->font().weight() > QFont::Normal;
}

} // namespace

KXEBoxPropertyDlg::KXEBoxPropertyDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(389, 388), [this] { KXEColorEllipseProperty::showLineStylePictures(lineType); });
    setUpPropertyButtons(this, pushButton1, pushButton2);

    connect(button_SelectLineColor, &QPushButton::clicked, this, &KXEBoxPropertyDlg::openLineColorDlg);
    connect(button_SelectFillingColor, &QPushButton::clicked, this, &KXEBoxPropertyDlg::openInsideColorDlg);
    // activated is sent only for a choice by the user, not for setCurrentIndex, so setPropertyData
    // has to call checkBoxStyle itself.
    connect(styleType, &QComboBox::activated, this, &KXEBoxPropertyDlg::checkBoxStyle);
}

void KXEBoxPropertyDlg::setPropertyData(const BoxPropertyData* data)
{
    // Null leaves the dialog as it is. Otherwise the data is copied, so the caller's record is not
    // needed afterwards.
    if (!data)
        return;
    m_data = *data;
    widthVal->setValue(m_data.width);
    heightVal->setValue(m_data.height);
    m_frameColor = m_data.frameColor;
    setColorButtonIcon(button_SelectLineColor, m_frameColor);
    fillingColorOn->setChecked(m_data.insideDense);
    m_insideColor = m_data.insideColor;
    setColorButtonIcon(button_SelectFillingColor, m_insideColor);
    lineSizeVal->setValue(m_data.lineWidth);
    check_RoundCorner->setChecked(m_data.roundCorner);
    cornerCurve->setCurrentIndex(m_data.cornerCurve);
    lineType->setCurrentIndex(m_data.lineType);
    styleType->setCurrentIndex(m_data.boxStyle);
    // Has to come last, as a style other than 0 overrides controls filled above. A record with
    // boxStyle 1 and lineWidth 5 ends up showing 2, while m_data keeps 5 until checkValue runs.
    checkBoxStyle();
}

BoxPropertyData KXEBoxPropertyDlg::propertyData() const
{
    return m_data;
}

void KXEBoxPropertyDlg::checkBoxStyle()
{
    if (styleType->currentIndex() == 0) {
        lineType->setEnabled(true);
        lineSizeVal->setEnabled(true);
        button_SelectLineColor->setEnabled(true);
        // Qt checks a group box whenever it is made checkable; only one that
        // had no check box gets it back checked, as the filling was on.
        if (!fillingColorOn->isCheckable())
            fillingColorOn->setCheckable(true);
        return;
    }
    lineType->setCurrentIndex(0);
    lineType->setEnabled(false);
    lineSizeVal->setValue(2);
    lineSizeVal->setEnabled(false);
    button_SelectLineColor->setEnabled(false);
    fillingColorOn->setChecked(true);
    fillingColorOn->setCheckable(false);
}

void KXEBoxPropertyDlg::checkValue()
{
    BoxPropertyData& d = m_data;
    takeRecordChange(d.widthChanged, d.width, widthVal->value(), labelWidth);
    takeRecordChange(d.heightChanged, d.height, heightVal->value(), labelHeight);
    takeRecordChange(d.boxStyleChanged, d.boxStyle, styleType->currentIndex(), labelBoxStyle);
    // A group title turning bold would make its controls bold too: they get
    // their own weight back unless their own setting changed.
    const bool roundMarked = isMarked(check_RoundCorner);
    if (takeRecordChange(d.roundCornerChanged, d.roundCorner, check_RoundCorner->isChecked(), check_RoundCorner)
        && !roundMarked) {
        // The label carries the mark of the corner curve and keeps it if the curve changed in an
        // earlier pass. A curve changed in this pass is marked by its own call further down. The
        // combo box itself never carries a mark, so it is reset in either case.
        if (!d.cornerCurveChanged)
            restoreFontWeight(labelCornerCurve, QFont::Normal);
        restoreFontWeight(cornerCurve, QFont::Normal);
    }
    takeRecordChange(d.cornerCurveChanged, d.cornerCurve, cornerCurve->currentIndex(), labelCornerCurve);
    takeRecordChange(d.lineTypeChanged, d.lineType, lineType->currentIndex(), labelLineType);
    takeRecordChange(d.lineWidthChanged, d.lineWidth, lineSizeVal->value(), labelLineSize);
    takeRecordChange(d.frameColorChanged, d.frameColor, m_frameColor, button_SelectLineColor);
    const bool fillMarked = isMarked(fillingColorOn);
    if (takeRecordChange(d.insideDenseChanged, d.insideDense, fillingColorOn->isChecked(), fillingColorOn)
        && !fillMarked && !d.insideColorChanged)
        restoreFontWeight(button_SelectFillingColor, QFont::Normal);
    takeRecordChange(d.insideColorChanged, d.insideColor, m_insideColor, button_SelectFillingColor);
}

void KXEBoxPropertyDlg::openLineColorDlg()
{
    const QColor chosen = chooseColor(m_frameColor, this);
    // An invalid colour means nothing was chosen: the member, the icon and the record stay as they
    // were.
    if (!chosen.isValid())
        return;
    m_frameColor = chosen;
    setColorButtonIcon(button_SelectLineColor, m_frameColor);
    // The new colour sits only in the member, and no control reports it, so the comparison is
    // started by hand.
    checkValue();
}

void KXEBoxPropertyDlg::openInsideColorDlg()
{
    const QColor chosen = chooseColor(m_insideColor, this);
    if (!chosen.isValid())
        return;
    m_insideColor = chosen;
    setColorButtonIcon(button_SelectFillingColor, m_insideColor);
    checkValue();
}
