/*
 * Builds the ellipse dialog in code and keeps the edits in one record, m_data, where each value
 * has its own changed flag. setPropertyData loads the record and the controls; after an edit
 * checkValue compares the two, and propertyData hands the record back. No control stores the two
 * colours, so they wait in m_frameColor and m_insideColor until checkValue takes them over.
 * languageChange supplies the texts and also the items of the style box, so it has to run before a
 * style can be selected.
 */
#include "ColorEllipseProperty.h"

#include "RecordChange.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// Alternating runs of black and white along the bar, black first; the last
// run is cut at the bar's end.
const std::initializer_list<int> kLineStyleRuns[] = {
    {22}, {6, 2}, {3, 2}, {9, 1, 3, 1, 8}, {7, 1, 3, 1, 3, 1, 6},
};

// The group has no title until languageChange sets one; its parent owns it.
QGroupBox* makeEllipseGroup(QWidget* parent, const char* name)
{
    auto* group = new QGroupBox(parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

QPushButton* makeEllipseButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumWidth(150);
    return button;
}

} // namespace

// Walks along columns 1 to 22, using up the style's runs and switching between black and white
// after each. Dash, with runs {6, 2}, is black at 1 to 6, 9 to 14 and 17 to 22. Dot, with {3, 2},
// ends in a run cut to two columns, 21 and 22.
QImage KXEColorEllipseProperty::lineStylePicture(int type)
{
    QImage picture(24, 11, QImage::Format_Mono);
    // A mono image stores colour indexes, so this order makes 0 white and 1 black; fill(0) and
    // setPixel with 1 rely on it.
    picture.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    picture.fill(0);
    // A type outside the table gives a blank white picture instead of an access past the array.
    if (type < 0 || type > 4)
        return picture;
    const std::initializer_list<int>& runs = kLineStyleRuns[type];
    // The pattern repeats, black run first, until column 22.
    for (int x = 1; x <= 22;) {
        bool black = true;
        for (int run : runs) {
            // The run loop moves x itself, so a white run advances without drawing and no run gets
            // past column 22.
            for (int i = 0; i < run && x <= 22; ++i, ++x)
                for (int y = 4; black && y <= 6; ++y)
                    picture.setPixel(x, y, 1);
            black = !black;
        }
    }
    return picture;
}

// Pictures are counted from firstStyle: with firstStyle 1, item 0 is left alone and item 1 gets
// picture 0, the solid bar. An item after the fifth style would get the blank picture.
void KXEColorEllipseProperty::showLineStylePictures(QComboBox* box, int firstStyle)
{
    box->setIconSize(QSize(24, 11));
    for (int i = firstStyle; i < box->count(); ++i)
        box->setItemIcon(i, QIcon(QPixmap::fromImage(lineStylePicture(i - firstStyle))));
}

KXEColorEllipseProperty::KXEColorEllipseProperty(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : CodeLayoutDialog(name, "KXEColorEllipseProperty", modal, parent, flags)
{
    KXEColorEllipsePropertyLayout = new QGridLayout(this);
    KXEColorEllipsePropertyLayout->setObjectName(QStringLiteral("KXEColorEllipsePropertyLayout"));

    groupBox1 = makeEllipseGroup(this, "groupBox1");
    auto* sizeGrid = new QGridLayout(groupBox1);
    labelWidth = makeDialogLabel(groupBox1, "labelWidth");
    widthVal = makeDialogSpinBox(groupBox1, "widthVal", 1, 2000);
    labelHeight = makeDialogLabel(groupBox1, "labelHeight");
    heightVal = makeDialogSpinBox(groupBox1, "heightVal", 1, 2000);
    sizeGrid->addWidget(labelWidth, 0, 0);
    sizeGrid->addWidget(widthVal, 0, 1);
    sizeGrid->addWidget(labelHeight, 1, 0);
    sizeGrid->addWidget(heightVal, 1, 1);
    KXEColorEllipsePropertyLayout->addWidget(groupBox1, 0, 0);

    groupBox3 = makeEllipseGroup(this, "groupBox3");
    auto* lineGrid = new QGridLayout(groupBox3);
    labelLineType = makeDialogLabel(groupBox3, "labelLineType");
    lineType = new QComboBox(groupBox3);
    lineType->setObjectName(QStringLiteral("lineType"));
    lineType->setEditable(false);
    lineType->setMinimumWidth(150);
    lineType->setIconSize(QSize(24, 11));
    labelLineSize = makeDialogLabel(groupBox3, "labelLineSize");
    lineWidth = makeDialogSpinBox(groupBox3, "lineWidth", 1, 99);
    button_SelectColor = makeEllipseButton(groupBox3, "button_SelectColor");
    lineGrid->addWidget(labelLineType, 0, 0);
    lineGrid->addWidget(lineType, 0, 1);
    lineGrid->addWidget(labelLineSize, 1, 0);
    lineGrid->addWidget(lineWidth, 1, 1);
    lineGrid->addWidget(button_SelectColor, 2, 1);
    KXEColorEllipsePropertyLayout->addWidget(groupBox3, 1, 0);

    fillingColorOn = makeEllipseGroup(this, "fillingColorOn");
    // Qt starts a checkable group as checked, hence the explicit false below. While the group is
    // unchecked its children are disabled, so a fill colour can be chosen only with the filling
    // switched on.
    fillingColorOn->setCheckable(true);
    fillingColorOn->setChecked(false);
    button_fillingColor = makeEllipseButton(fillingColorOn, "button_fillingColor");
    auto* fillGrid = new QGridLayout(fillingColorOn);
    fillGrid->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    fillGrid->addWidget(button_fillingColor, 0, 1);
    KXEColorEllipsePropertyLayout->addWidget(fillingColorOn, 2, 0);

    layout10 = new QVBoxLayout;
    layout10->setObjectName(QStringLiteral("layout10"));
    button_OK = new QPushButton(this);
    button_OK->setObjectName(QStringLiteral("button_OK"));
    pushButton18 = new QPushButton(this);
    pushButton18->setObjectName(QStringLiteral("pushButton18"));
    layout10->addWidget(button_OK);
    layout10->addWidget(pushButton18);
    // The expanding spacer takes the spare height and keeps both buttons at the top of a column
    // that spans the three groups.
    layout10->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    KXEColorEllipsePropertyLayout->addLayout(layout10, 0, 1, 3, 1);

    finishLayout(QSize(358, 269));
    setUpPropertyButtons(this, button_OK, pushButton18);

    connect(button_SelectColor, &QPushButton::clicked, this, &KXEColorEllipseProperty::openFrameColorDlg);
    connect(button_fillingColor, &QPushButton::clicked, this, &KXEColorEllipseProperty::openInsideColorDlg);

    // The calls form a chain in which each starts with the widget the previous one ended with. A
    // new control has to be linked on both sides.
    setTabOrder(widthVal, heightVal);
    setTabOrder(heightVal, lineType);
    setTabOrder(lineType, lineWidth);
    setTabOrder(lineWidth, button_SelectColor);
    setTabOrder(button_SelectColor, button_fillingColor);
    setTabOrder(button_fillingColor, button_OK);
    setTabOrder(button_OK, pushButton18);
}

void KXEColorEllipseProperty::languageChange()
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("KXEColorEllipseProperty", text); };
    setWindowTitle(tr("Ellipse Properties"));
    groupBox1->setTitle(tr("Ellipse Size"));
    labelWidth->setText(tr("Width:"));
    labelHeight->setText(tr("Height:"));
    groupBox3->setTitle(tr("Line"));
    labelLineType->setText(tr("Style:"));
    // clear() drops the selection with the items, so the index is saved and put back. On an empty
    // box current is -1, and Qt selects the first item added.
    const int current = lineType->currentIndex();
    lineType->clear();
    // The order has to match kLineStyleRuns and the lineType numbers, because checkValue records
    // the item's index as the line type.
    const char* const styles[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"};
    for (int i = 0; i < 5; ++i)
        lineType->addItem(QIcon(QPixmap::fromImage(lineStylePicture(i))), tr(styles[i]));
    if (current >= 0)
        lineType->setCurrentIndex(current);
    labelLineSize->setText(tr("Thickness:"));
    button_SelectColor->setText(tr("Select Color..."));
    fillingColorOn->setTitle(tr("Fill Color"));
    button_fillingColor->setText(tr("Select Color..."));
    button_OK->setText(tr("OK"));
    pushButton18->setText(tr("Cancel"));
}

// Takes over the whole record, changed flags included; null leaves the dialog as it is. Call it
// before connecting the controls to checkValue: that slot reads all of them and would compare
// those not yet filled with the new record.
void KXEColorEllipseProperty::setPropertyData(const ColorEllipsePropertyData* data)
{
    if (!data)
        return;
    m_data = *data;
    widthVal->setValue(m_data.width);
    heightVal->setValue(m_data.height);
    lineType->setCurrentIndex(m_data.lineType);
    lineWidth->setValue(m_data.lineWidth);
    m_frameColor = m_data.frameColor;
    setColorButtonIcon(button_SelectColor, m_frameColor);
    fillingColorOn->setChecked(m_data.insideDense);
    m_insideColor = m_data.insideColor;
    setColorButtonIcon(button_fillingColor, m_insideColor);
}

// Gives the record as checkValue last left it, and ignores a null target.
void KXEColorEllipseProperty::getPropertyData(ColorEllipsePropertyData* data) const
{
    if (data)
        *data = m_data;
}

ColorEllipsePropertyData KXEColorEllipseProperty::propertyData() const
{
    return m_data;
}

// One slot serves all the controls: whichever was edited, every setting is compared again. Each
// call needs the flag, stored value, current value and widget of the same setting.
void KXEColorEllipseProperty::checkValue()
{
    takeRecordChange(m_data.widthChanged, m_data.width, widthVal->value(), labelWidth);
    takeRecordChange(m_data.heightChanged, m_data.height, heightVal->value(), labelHeight);
    takeRecordChange(m_data.lineTypeChanged, m_data.lineType, lineType->currentIndex(), labelLineType);
    takeRecordChange(m_data.lineWidthChanged, m_data.lineWidth, lineWidth->value(), labelLineSize);
    takeRecordChange(m_data.frameColorChanged, m_data.frameColor, m_frameColor, button_SelectColor);
    // Has to be read before the next call, which can change the group's font. If the title was
    // already bold, the button's weight was dealt with in an earlier pass and stays as it is.
    const bool fillingMarkedBefore = fillingColorOn->font().weight() > QFont::Normal;
    if (takeRecordChange(m_data.insideDenseChanged, m_data.insideDense, fillingColorOn->isChecked(), fillingColorOn)
        && !fillingMarkedBefore && !m_data.insideColorChanged)
        // The colour button inside the group takes the group's font; it
        // shows bold only when its own colour changed.
        restoreFontWeight(button_fillingColor, QFont::Normal);
    // Comes after the weight reset, so that a new colour found in this pass can still mark the
    // button.
    takeRecordChange(m_data.insideColorChanged, m_data.insideColor, m_insideColor, button_fillingColor);
}

// The choice goes into m_frameColor and not straight into m_data, because checkValue finds the
// change by comparing the two. Without a valid colour the icon, the colour and the record stay
// unchanged.
void KXEColorEllipseProperty::openFrameColorDlg()
{
    const QColor chosen = chooseColor(m_frameColor, this);
    if (!chosen.isValid())
        return;
    m_frameColor = chosen;
    setColorButtonIcon(button_SelectColor, m_frameColor);
    checkValue();
}

void KXEColorEllipseProperty::openInsideColorDlg()
{
    const QColor chosen = chooseColor(m_insideColor, this);
    if (!chosen.isValid())
        return;
    m_insideColor = chosen;
    setColorButtonIcon(button_fillingColor, m_insideColor);
    checkValue();
}
