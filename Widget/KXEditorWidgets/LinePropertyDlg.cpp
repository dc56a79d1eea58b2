/*
 * Edits a line's properties through a property map. fillControls loads the controls from the map's
 * entries, and the slot of each control hands the new value to recordChange under the same key,
 * with the label that belongs to it. A new direction does more: it also renames the end labels and
 * clears both marks. The colour has no value control, only a button showing it, so its slot works
 * on the map's entry.
 */
#include "LinePropertyDlg.h"

#include "ColorEllipseProperty.h"

KXELinePropertyDlg::KXELinePropertyDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(368, 309), [this] { KXEColorEllipseProperty::showLineStylePictures(lineType); });
    setUpPropertyButtons(this, pushButton1, pushButton2);

    // The spin boxes signal each change of value, also one made by setValue; the combo boxes
    // signal activated only for a choice by the user. So fillControls can run the slots of the
    // spin boxes, but not those of the combo boxes.
    connect(width, &QSpinBox::valueChanged, this, &KXELinePropertyDlg::widthChanged);
    connect(height, &QSpinBox::valueChanged, this, &KXELinePropertyDlg::heightChanged);
    connect(direction, &QComboBox::activated, this, &KXELinePropertyDlg::directionChanged);
    connect(lineType, &QComboBox::activated, this, &KXELinePropertyDlg::lineTypeChanged);
    connect(lineSize, &QSpinBox::valueChanged, this, &KXELinePropertyDlg::lineSizeChanged);
    connect(topLeftMark, &QComboBox::activated, this, &KXELinePropertyDlg::topLeftArrowChanged);
    connect(bottomRightMark, &QComboBox::activated, this, &KXELinePropertyDlg::bottomRightArrowChanged);
    connect(button_SelectLineColor, &QPushButton::clicked, this, &KXELinePropertyDlg::openLineColorDlg);
    init();
}

// Direction 0 names the ends top and bottom; any other value names them left and right.
void KXELinePropertyDlg::showEndLabels(int dir)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("KXELinePropertyDlg", text); };
    labelTopLeftArrow->setText(dir != 0 ? tr("Left:") : tr("Top:"));
    labelBottomRightArrow->setText(dir != 0 ? tr("Right:") : tr("Bottom:"));
}

// A key missing from the map leaves its control as it is.
void KXELinePropertyDlg::fillControls(const PropertyMap& map)
{
    const auto entry = [&map](const char* key) { return map.constFind(QLatin1String(key)); };
    if (auto it = entry("width"); it != map.cend())
        width->setValue(it->value.toInt());
    if (auto it = entry("height"); it != map.cend())
        height->setValue(it->value.toInt());
    if (auto it = entry("direction"); it != map.cend()) {
        direction->setCurrentIndex(it->value.toInt());
        // Setting the index from code does not run directionChanged, so the labels are set here.
        showEndLabels(it->value.toInt());
    }
    if (auto it = entry("lineType"); it != map.cend())
        lineType->setCurrentIndex(it->value.toInt());
    if (auto it = entry("topLineWidth"); it != map.cend())
        lineSize->setValue(it->value.toInt());
    if (auto it = entry("frameColor"); it != map.cend())
        setColorButtonIcon(button_SelectLineColor, it->value.value<QColor>());
    if (auto it = entry("topLeftArrow"); it != map.cend())
        topLeftMark->setCurrentIndex(it->value.toInt());
    if (auto it = entry("bottomRightArrow"); it != map.cend())
        bottomRightMark->setCurrentIndex(it->value.toInt());
}

void KXELinePropertyDlg::widthChanged()
{
    recordChange(QStringLiteral("width"), width->value(), textLabelWidth);
}

void KXELinePropertyDlg::heightChanged()
{
    recordChange(QStringLiteral("height"), height->value(), textLabelHeight);
}

void KXELinePropertyDlg::directionChanged()
{
    // Without a map, or without this entry in it, the labels and marks stay untouched too.
    if (!pMap || !pMap->contains(QStringLiteral("direction")))
        return;
    recordChange(QStringLiteral("direction"), direction->currentIndex(), textLabelDirection);
    showEndLabels(direction->currentIndex());
    // A mark belongs to an end of the old direction: both go.
    if (topLeftMark->currentIndex() != 0) {
        // setCurrentIndex does not emit activated, so the slot is called by hand; otherwise the
        // map would keep the old mark. With the mark at 2, the index goes to 0 and 0 is recorded
        // under "topLeftArrow". A mark already at 0 is skipped and so not recorded as changed.
        topLeftMark->setCurrentIndex(0);
        topLeftArrowChanged();
    }
    if (bottomRightMark->currentIndex() != 0) {
        bottomRightMark->setCurrentIndex(0);
        bottomRightArrowChanged();
    }
}

void KXELinePropertyDlg::lineTypeChanged()
{
    recordChange(QStringLiteral("lineType"), lineType->currentIndex(), labelLineType);
}

void KXELinePropertyDlg::lineSizeChanged()
{
    recordChange(QStringLiteral("topLineWidth"), lineSize->value(), labelLineSize);
}

void KXELinePropertyDlg::topLeftArrowChanged()
{
    recordChange(QStringLiteral("topLeftArrow"), topLeftMark->currentIndex(), labelTopLeftArrow);
}

void KXELinePropertyDlg::bottomRightArrowChanged()
{
    recordChange(QStringLiteral("bottomRightArrow"), bottomRightMark->currentIndex(), labelBottomRightArrow);
}

void KXELinePropertyDlg::openLineColorDlg()
{
    if (!pMap)
        return;
    // A map without this entry opens no colour dialog.
    const auto it = pMap->find(QStringLiteral("frameColor"));
    if (it != pMap->end())
        chooseColorProperty(this, *it, button_SelectLineColor, labelLineColor);
}
