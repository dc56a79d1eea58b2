/*
 * Translates between the entries of a property map and the controls of a form. fillControls shows
 * the entries; the change slots then read a control back and pass its map key, new value and label
 * to recordChange, or a whole group box to recordGroupChange. Alignment and rotation go through
 * three tables that pair a combo item's index with its map value: indexOf reads them on the way
 * in, valueAt on the way out, so the tables and the form's items must keep the same order.
 * Colours, the font and the linked component are picked in further dialogs opened by buttons.
 */
#include "ParameterTextProperty.h"

#include "AssignDialog.h"
#include "AssignQuestionHost.h"
#include "ColorEllipseProperty.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <array>

namespace {

// The map values of the combo items, in item order.
constexpr std::array<int, 3> kAlignH = {1, 4, 2};
// The values do not rise with the index: the centre item, 1, stands for 64 and the bottom item, 2,
// for 32. An index can therefore not be turned into a value by arithmetic, and reordering the
// items means reordering this table.
constexpr std::array<int, 3> kAlignV = {16, 64, 32};
constexpr std::array<int, 4> kRotate = {-90, 0, 90, 180};

// The reverse of valueAt: 4 in kAlignH gives item 1. A value without an item gives -1, which
// callers must handle before using it as an index; fillControls falls back to item 0 for the
// alignments and disables the combo box for the rotation.
template <std::size_t N>
int indexOf(const std::array<int, N>& values, int value)
{
    for (std::size_t i = 0; i < N; ++i)
        if (values[i] == value)
            return int(i);
    return -1;
}

// An index outside the table gives its first value, which covers the -1 a combo box reports when
// it has no current item: for kRotate that is -90, for kAlignH 1.
template <std::size_t N>
int valueAt(const std::array<int, N>& values, int index)
{
    return index >= 0 && index < int(N) ? values[std::size_t(index)] : values[0];
}

// One bit per pixel: colour 0 is the grey ground, colour 1 the black of the lines. A new QImage
// holds uninitialised pixels, so the fill is what makes the ground grey.
QImage greyPicture(int width)
{
    QImage picture(width, 11, QImage::Format_Mono);
    picture.setColorTable({qRgb(192, 192, 192), qRgb(0, 0, 0)});
    picture.fill(0);
    return picture;
}

// In a picture with a colour table setPixel takes the colour's index, so 1 means black here. The
// end is exclusive: from 2 with length 20 covers columns 2 to 21. The caller keeps the row within
// 0..10 and the columns within the width.
void drawRow(QImage& picture, int row, int from, int length)
{
    for (int x = from; x < from + length; ++x)
        picture.setPixel(x, row, 1);
}

} // namespace

QImage KXEParameterTextProperty::alignHPicture(int index)
{
    QImage picture = greyPicture(24);
    drawRow(picture, 2, 2, 20);
    drawRow(picture, 6, 2, 20);
    // The two short rows show the alignment against the long ones, which span columns 2 to 21.
    // Centre covers 5 to 18, three columns in at both ends; right starts at 21 - 15 + 1 = 7 and
    // ends at 21, flush with the long rows. Any other index is drawn as left, 2 to 16.
    const int shortFrom = index == 1 ? 5 : index == 2 ? 21 - 15 + 1 : 2;
    const int shortLength = index == 1 ? 14 : 15;
    drawRow(picture, 4, shortFrom, shortLength);
    drawRow(picture, 8, shortFrom, shortLength);
    return picture;
}

QImage KXEParameterTextProperty::alignVPicture(int index)
{
    QImage picture = greyPicture(24);
    // The pair of rows moves down two pixels per item: rows 2 and 4 for top, 4 and 6 for centre, 6
    // and 8 for bottom. The clamp keeps both rows inside the 11 pixel height for any index.
    const int first = 2 + 2 * std::clamp(index, 0, 2);
    drawRow(picture, first, 2, 20);
    drawRow(picture, first + 2, 2, 20);
    return picture;
}

QImage KXEParameterTextProperty::rotatePicture(int index)
{
    // An upright capital A in an 11 by 11 square, turned about its centre.
    QImage letter(11, 11, QImage::Format_RGB32);
    letter.fill(QColor(192, 192, 192));
    {
        // The inner block ends this painter before the letter is read for turning.
        QPainter painter(&letter);
        painter.setPen(Qt::black);
        painter.drawLine(1, 10, 5, 0);
        painter.drawLine(5, 0, 9, 10);
        painter.drawLine(3, 6, 7, 6);
    }
    // Positive angles turn clockwise, as y grows downwards, so item 0 (-90) lays the top of the
    // letter to the left. Quarter turns keep the square at 11 by 11.
    const QImage turned = letter.transformed(QTransform().rotate(valueAt(kRotate, index)));
    QImage picture(23, 11, QImage::Format_RGB32);
    picture.fill(QColor(192, 192, 192));
    QPainter painter(&picture);
    // Centred by the turned size: an 11 by 11 letter lands at (23 - 11) / 2 = 6 across and 0 down.
    painter.drawImage((23 - turned.width()) / 2, (11 - turned.height()) / 2, turned);
    return picture;
}

// The pointer is guarded, so it reads null again once the dialog has been destroyed.
KXECptAssignDialog* KXEParameterTextProperty::componentDialog() const
{
    return m_componentDialog;
}

KXEParameterTextProperty::KXEParameterTextProperty(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(433, 551), [this] { showPictures(); });
    setUpPropertyButtons(this, pushButton11, pushButton12);

    // The slots take no arguments and read the control afresh. The combo boxes are connected
    // through activated, which is emitted for a user's choice but not for setCurrentIndex; the
    // spin boxes, the text and the group boxes also signal changes made by code.
    connect(pushButtonTextColor, &QPushButton::clicked, this, &KXEParameterTextProperty::openTextColorDlg);
    connect(pushButtonTextFont, &QPushButton::clicked, this, &KXEParameterTextProperty::openTextFont);
    connect(pushButtonLinkCompEditor, &QPushButton::clicked, this, &KXEParameterTextProperty::openComponentList);
    connect(pushButtonFillColor, &QPushButton::clicked, this, &KXEParameterTextProperty::openBackgroundColorDlg);
    connect(spinBoxWidth, &QSpinBox::valueChanged, this, &KXEParameterTextProperty::widthChanged);
    connect(spinBoxHeight, &QSpinBox::valueChanged, this, &KXEParameterTextProperty::heightChanged);
    connect(textEditText, &QTextEdit::textChanged, this, &KXEParameterTextProperty::textChanged);
    connect(comboBoxAlignH, &QComboBox::activated, this, &KXEParameterTextProperty::alignHChanged);
    connect(comboBoxRotate, &QComboBox::activated, this, &KXEParameterTextProperty::rotateChanged);
    connect(groupBoxFillBackground, &QGroupBox::toggled, this, &KXEParameterTextProperty::fillBackgroundChanged);
    connect(comboBoxAlignV, &QComboBox::activated, this, &KXEParameterTextProperty::alignVChanged);
    connect(groupBoxLinkCompEditor, &QGroupBox::toggled, this, &KXEParameterTextProperty::linkCompEditorChanged);
    connect(groupBoxLine, &QGroupBox::toggled, this, &KXEParameterTextProperty::lineChanged);
    connect(comboBoxLineType, &QComboBox::activated, this, &KXEParameterTextProperty::lineTypeChanged);
    connect(spinBoxLineWidth, &QSpinBox::valueChanged, this, &KXEParameterTextProperty::lineWidthChanged);
    connect(pushButtonLineColor, &QPushButton::clicked, this, &KXEParameterTextProperty::openLineColorDlg);
    // Stands after the connects, so a change that it makes to a spin box, the text or a group box
    // can already reach the slots.
    init();
}

void KXEParameterTextProperty::showPictures()
{
    // The icon sizes equal the sizes of the drawn pictures, so these are shown unscaled; change
    // both together.
    comboBoxAlignH->setIconSize(QSize(24, 11));
    comboBoxAlignV->setIconSize(QSize(24, 11));
    comboBoxRotate->setIconSize(QSize(23, 11));
    for (int i = 0; i < comboBoxAlignH->count(); ++i)
        comboBoxAlignH->setItemIcon(i, QIcon(QPixmap::fromImage(alignHPicture(i))));
    for (int i = 0; i < comboBoxAlignV->count(); ++i)
        comboBoxAlignV->setItemIcon(i, QIcon(QPixmap::fromImage(alignVPicture(i))));
    for (int i = 0; i < comboBoxRotate->count(); ++i)
        comboBoxRotate->setItemIcon(i, QIcon(QPixmap::fromImage(rotatePicture(i))));
    KXEColorEllipseProperty::showLineStylePictures(comboBoxLineType);
}

// A missing key leaves its control as the form set it, unless an else branch disables it. Setting
// a spin box, the text or a group box here can run its change slot; setting a combo box's index
// does not.
void KXEParameterTextProperty::fillControls(const PropertyMap& map)
{
    const auto entry = [&map](const char* key) { return map.constFind(QLatin1String(key)); };
    if (auto it = entry("width"); it != map.cend())
        spinBoxWidth->setValue(it->value.toInt());
    if (auto it = entry("height"); it != map.cend())
        spinBoxHeight->setValue(it->value.toInt());
    if (auto it = entry("text"); it != map.cend()) {
        textEditText->setPlainText(it->value.toString());
    } else {
        // A text the control does not have: greyed out on the dialog's own
        // background.
        QPalette pal = textEditText->palette();
        pal.setColor(QPalette::Base, palette().color(QPalette::Window));
        textEditText->setPalette(pal);
        textEditText->setEnabled(false);
        textLabelText->setEnabled(false);
    }
    if (auto it = entry("textColor"); it != map.cend())
        setColorButtonIcon(pushButtonTextColor, it->value.value<QColor>());
    // An alignment value without an item shows item 0. Nothing is recorded by that, as the slot
    // waits for the user's choice.
    if (auto it = entry("alignH"); it != map.cend())
        comboBoxAlignH->setCurrentIndex(std::max(0, indexOf(kAlignH, it->value.toInt())));
    if (auto it = entry("alignV"); it != map.cend())
        comboBoxAlignV->setCurrentIndex(std::max(0, indexOf(kAlignV, it->value.toInt())));
    if (auto it = entry("rotate"); it != map.cend()) {
        // A rotation without an item, such as 45, disables the combo box, so the user cannot
        // replace it with one of the four listed angles; 90 selects item 2.
        const int index = indexOf(kRotate, it->value.toInt());
        if (index >= 0)
            comboBoxRotate->setCurrentIndex(index);
        else
            comboBoxRotate->setEnabled(false);
    } else {
        comboBoxRotate->setEnabled(false);
        textLabelRotate->setEnabled(false);
    }
    if (auto it = entry("fillBackground"); it != map.cend())
        groupBoxFillBackground->setChecked(it->value.toBool());
    if (auto it = entry("fillColor"); it != map.cend())
        setColorButtonIcon(pushButtonFillColor, it->value.value<QColor>());
    // Disabling a group box disables the controls inside it as well, so this one call covers the
    // name label and the button.
    if (auto it = entry("link"); it != map.cend())
        groupBoxLinkCompEditor->setChecked(it->value.toBool());
    else
        groupBoxLinkCompEditor->setEnabled(false);
    if (auto it = entry("linkCptName"); it != map.cend())
        pushButtonLinkCompEditor->setText(it->value.toString());
    if (auto it = entry("drawLine"); it != map.cend())
        groupBoxLine->setChecked(it->value.toBool());
    else
        groupBoxLine->setEnabled(false);
    if (auto it = entry("lineWidth"); it != map.cend())
        spinBoxLineWidth->setValue(it->value.toInt());
    if (auto it = entry("lineColor"); it != map.cend())
        setColorButtonIcon(pushButtonLineColor, it->value.value<QColor>());
    if (auto it = entry("lineType"); it != map.cend())
        showComboItem(comboBoxLineType, it->value.toInt());
}

void KXEParameterTextProperty::widthChanged()
{
    recordChange(QStringLiteral("width"), spinBoxWidth->value(), textLabelWidth);
}

void KXEParameterTextProperty::heightChanged()
{
    recordChange(QStringLiteral("height"), spinBoxHeight->value(), textLabelHeight);
}

void KXEParameterTextProperty::textChanged()
{
    recordChange(QStringLiteral("text"), textEditText->toPlainText(), textLabelText);
}

// Both alignment slots pass the same label, since the two combo boxes share it.
void KXEParameterTextProperty::alignHChanged()
{
    recordChange(QStringLiteral("alignH"), valueAt(kAlignH, comboBoxAlignH->currentIndex()), textLabelAlign);
}

void KXEParameterTextProperty::alignVChanged()
{
    recordChange(QStringLiteral("alignV"), valueAt(kAlignV, comboBoxAlignV->currentIndex()), textLabelAlign);
}

void KXEParameterTextProperty::rotateChanged()
{
    recordChange(QStringLiteral("rotate"), valueAt(kRotate, comboBoxRotate->currentIndex()), textLabelRotate);
}

void KXEParameterTextProperty::lineWidthChanged()
{
    recordChange(QStringLiteral("lineWidth"), spinBoxLineWidth->value(), textLabelLineWidth);
}

// No table stands between item and value here: the index itself is recorded, so the order of the
// form's items defines the stored number.
void KXEParameterTextProperty::lineTypeChanged()
{
    recordChange(QStringLiteral("lineType"), comboBoxLineType->currentIndex(), textLabelLineType);
}

void KXEParameterTextProperty::fillBackgroundChanged()
{
    recordGroupChange(QStringLiteral("fillBackground"), groupBoxFillBackground, {pushButtonFillColor});
}

void KXEParameterTextProperty::linkCompEditorChanged()
{
    recordGroupChange(QStringLiteral("link"), groupBoxLinkCompEditor, {textLabelName, pushButtonLinkCompEditor});
}

// Besides the key and the group box, the call lists the controls that belong to the group; a
// control added to the line group belongs in this list too.
void KXEParameterTextProperty::lineChanged()
{
    recordGroupChange(QStringLiteral("drawLine"), groupBoxLine,
                      {textLabelLineType, textLabelLineWidth, pushButtonLineColor, spinBoxLineWidth, comboBoxLineType});
}

void KXEParameterTextProperty::openTextColorDlg()
{
    chooseColorEntry(QStringLiteral("textColor"), pushButtonTextColor);
}

void KXEParameterTextProperty::openBackgroundColorDlg()
{
    chooseColorEntry(QStringLiteral("fillColor"), pushButtonFillColor);
}

void KXEParameterTextProperty::openLineColorDlg()
{
    chooseColorEntry(QStringLiteral("lineColor"), pushButtonLineColor);
}

// Without a map, or when the map has no "font" entry, the click does nothing.
void KXEParameterTextProperty::openTextFont()
{
    if (!pMap)
        return;
    const auto it = pMap->find(QStringLiteral("font"));
    if (it != pMap->end())
        chooseFontProperty(this, *it, pushButtonTextFont);
}

// The relay is set up against the parent widget, so the dialog has to be created with the asking
// text control as its parent. The address of the guarded member is passed, which is how
// componentDialog comes to see the opened dialog.
void KXEParameterTextProperty::openComponentList()
{
    // The opener, a text control, passes the question on to the host.
    chooseComponentEntry(
        &m_componentDialog,
        [this](KXECptAssignDialog* dialog) { relayComponentQuestions(dialog, parentWidget()); },
        pushButtonLinkCompEditor);
}
