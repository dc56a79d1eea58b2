/*
 * Builds the frame dialog in code and passes each edit on under a string key, instead of keeping a
 * record of its own as the ellipse dialog does. fillControls moves the map's values into the
 * controls; after that every control has a slot that reports its value. The keys are shared with
 * KXEColorFrame::openProperty, which inserts them and looks them up again, so a key has to be
 * spelled the same in both places. The controls are connected in the constructor, so their slots
 * can run before pMap is set.
 */
#include "ColorFrameProperty.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The group stays untitled until languageChange runs; its parent owns it.
QGroupBox* makeGroup(QWidget* parent, const char* name)
{
    auto* group = new QGroupBox(parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

// The button starts without text and colour icon: languageChange sets the one, and fillControls
// the other if the map has an entry for it.
QPushButton* makeColourButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumWidth(150);
    return button;
}

// A colour button in column 1 of a group, a spacer before it.
void placeColourButton(QGroupBox* group, QPushButton* button)
{
    // Giving the group to the grid's constructor installs the layout at once, so a group can be
    // passed here only if it has none yet. The expanding spacer pushes the button to the right.
    auto* grid = new QGridLayout(group);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    grid->addWidget(button, 0, 1);
}

} // namespace

KXEColorFrameProperty::KXEColorFrameProperty(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : CodeLayoutDialog(name, "KXEColorFrameProperty", modal, parent, flags)
{
    KXEColorFramePropertyLayout = new QGridLayout(this);
    KXEColorFramePropertyLayout->setObjectName(QStringLiteral("KXEColorFramePropertyLayout"));

    groupBox1 = makeGroup(this, "groupBox1");
    auto* sizeGrid = new QGridLayout(groupBox1);
    textLabelWidth = makeDialogLabel(groupBox1, "textLabelWidth");
    spinBoxWidth = makeDialogSpinBox(groupBox1, "spinBoxWidth", 1, 2000);
    textLabelHeight = makeDialogLabel(groupBox1, "textLabelHeight");
    spinBoxHeight = makeDialogSpinBox(groupBox1, "spinBoxHeight", 1, 2000);
    sizeGrid->addWidget(textLabelWidth, 0, 0);
    sizeGrid->addWidget(spinBoxWidth, 0, 1);
    sizeGrid->addWidget(textLabelHeight, 1, 0);
    sizeGrid->addWidget(spinBoxHeight, 1, 1);
    KXEColorFramePropertyLayout->addWidget(groupBox1, 0, 0);

    groupBox3 = makeGroup(this, "groupBox3");
    auto* lineGrid = new QGridLayout(groupBox3);
    textLabelTopWidth = makeDialogLabel(groupBox3, "textLabelTopWidth");
    // Unlike the width and height, a single thickness may be 0; thicknessChanged keeps OK disabled
    // while all four are.
    spinBoxTopWidth = makeDialogSpinBox(groupBox3, "spinBoxTopWidth", 0, 99);
    textLabelLeftWidth = makeDialogLabel(groupBox3, "textLabelLeftWidth");
    spinBoxLeftWidth = makeDialogSpinBox(groupBox3, "spinBoxLeftWidth", 0, 99);
    textLabelRightWidth = makeDialogLabel(groupBox3, "textLabelRightWidth");
    spinBoxRightWidth = makeDialogSpinBox(groupBox3, "spinBoxRightWidth", 0, 99);
    textLabelBottomWidth = makeDialogLabel(groupBox3, "textLabelBottomWidth");
    spinBoxBottomWidth = makeDialogSpinBox(groupBox3, "spinBoxBottomWidth", 0, 99);
    // The grid rows follow this sequence, and so does the tab order further down. The loop's bound
    // of 4 has to change with the table.
    const std::pair<QLabel*, QSpinBox*> rows[] = {{textLabelTopWidth, spinBoxTopWidth},
                                                  {textLabelLeftWidth, spinBoxLeftWidth},
                                                  {textLabelRightWidth, spinBoxRightWidth},
                                                  {textLabelBottomWidth, spinBoxBottomWidth}};
    for (int row = 0; row < 4; ++row) {
        lineGrid->addWidget(rows[row].first, row, 0);
        lineGrid->addWidget(rows[row].second, row, 1);
    }
    KXEColorFramePropertyLayout->addWidget(groupBox3, 1, 0);

    groupBox5 = makeGroup(this, "groupBox5");
    pushButtonFrameColor = makeColourButton(groupBox5, "pushButtonFrameColor");
    placeColourButton(groupBox5, pushButtonFrameColor);
    KXEColorFramePropertyLayout->addWidget(groupBox5, 2, 0);

    groupBoxFilling = makeGroup(this, "groupBoxFilling");
    // Qt starts a checkable group as checked, so it is switched off until fillControls reads
    // "filling". An unchecked group also disables the colour button inside it.
    groupBoxFilling->setCheckable(true);
    groupBoxFilling->setChecked(false);
    pushButtonFillColor = makeColourButton(groupBoxFilling, "pushButtonFillColor");
    placeColourButton(groupBoxFilling, pushButtonFillColor);
    KXEColorFramePropertyLayout->addWidget(groupBoxFilling, 3, 0);

    layout2 = new QVBoxLayout;
    layout2->setObjectName(QStringLiteral("layout2"));
    pushButtonOK = new QPushButton(this);
    pushButtonOK->setObjectName(QStringLiteral("pushButtonOK"));
    pushButtonCancel = new QPushButton(this);
    pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    layout2->addWidget(pushButtonOK);
    layout2->addWidget(pushButtonCancel);
    layout2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The button column spans the four group rows, and a fifth group would need a larger span. The
    // spacer above takes the spare height, so OK and Cancel stay at the top.
    KXEColorFramePropertyLayout->addLayout(layout2, 0, 1, 4, 1);

    finishLayout(QSize(336, 354));
    setUpPropertyButtons(this, pushButtonOK, pushButtonCancel);

    connect(pushButtonFrameColor, &QPushButton::clicked, this, &KXEColorFrameProperty::openFrameColorDlg);
    connect(pushButtonFillColor, &QPushButton::clicked, this, &KXEColorFrameProperty::openInsideColorDlg);
    // Connected only after the spin boxes have their ranges: raising the minimum to 1 moves a box
    // from its initial 0 and would already emit valueChanged.
    connect(spinBoxWidth, &QSpinBox::valueChanged, this, &KXEColorFrameProperty::widthChanged);
    connect(spinBoxHeight, &QSpinBox::valueChanged, this, &KXEColorFrameProperty::heightChanged);
    connect(spinBoxTopWidth, &QSpinBox::valueChanged, this, &KXEColorFrameProperty::topWidthChanged);
    connect(spinBoxLeftWidth, &QSpinBox::valueChanged, this, &KXEColorFrameProperty::leftWidthChanged);
    connect(spinBoxRightWidth, &QSpinBox::valueChanged, this, &KXEColorFrameProperty::rightWidthChanged);
    connect(spinBoxBottomWidth, &QSpinBox::valueChanged, this, &KXEColorFrameProperty::bottomWidthChanged);
    connect(groupBoxFilling, &QGroupBox::toggled, this, &KXEColorFrameProperty::fillingChanged);

    // Each call starts with the widget the previous one ended with, so a new control has to be
    // linked on both sides of its place.
    setTabOrder(spinBoxWidth, spinBoxHeight);
    setTabOrder(spinBoxHeight, spinBoxTopWidth);
    setTabOrder(spinBoxTopWidth, spinBoxLeftWidth);
    setTabOrder(spinBoxLeftWidth, spinBoxRightWidth);
    setTabOrder(spinBoxRightWidth, spinBoxBottomWidth);
    setTabOrder(spinBoxBottomWidth, pushButtonFrameColor);
    setTabOrder(pushButtonFrameColor, pushButtonFillColor);
    setTabOrder(pushButtonFillColor, pushButtonOK);
    setTabOrder(pushButtonOK, pushButtonCancel);
    init();
}

// Sets texts only and leaves values and check marks alone, so running it again loses no edits. The
// local tr looks the texts up under a fixed context name, which translations have to use as well.
void KXEColorFrameProperty::languageChange()
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("KXEColorFrameProperty", text); };
    setWindowTitle(tr("Color Frame Properties"));
    groupBox1->setTitle(tr("Frame Size"));
    textLabelWidth->setText(tr("Width:"));
    textLabelHeight->setText(tr("Height:"));
    groupBox3->setTitle(tr("Line Thickness"));
    textLabelTopWidth->setText(tr("Top:"));
    textLabelLeftWidth->setText(tr("Left:"));
    textLabelRightWidth->setText(tr("Right:"));
    textLabelBottomWidth->setText(tr("Bottom:"));
    groupBox5->setTitle(tr("Frame Color"));
    pushButtonFrameColor->setText(tr("Select Color..."));
    groupBoxFilling->setTitle(tr("Fill Color"));
    pushButtonFillColor->setText(tr("Select Color..."));
    pushButtonOK->setText(tr("OK"));
    pushButtonCancel->setText(tr("Cancel"));
}

// A key that the map lacks leaves its control as it was, since constFind inserts nothing.
void KXEColorFrameProperty::fillControls(const PropertyMap& map)
{
    const std::pair<const char*, QSpinBox*> spins[] = {
        {"width", spinBoxWidth},         {"height", spinBoxHeight},         {"topWidth", spinBoxTopWidth},
        {"leftWidth", spinBoxLeftWidth}, {"rightWidth", spinBoxRightWidth}, {"bottomWidth", spinBoxBottomWidth}};
    for (const auto& [key, box] : spins) {
        const auto it = map.constFind(QLatin1String(key));
        // setValue emits valueChanged when the number differs from the one shown, so the slots
        // connected in the constructor can run in the middle of this loop, while later boxes still
        // hold their old values.
        if (it != map.constEnd())
            box->setValue(it->value.toInt());
    }
    // The button receives only an icon; this class keeps no copy of either colour, so the map
    // entry remains the place to read it from.
    if (const auto it = map.constFind(QStringLiteral("frameColor")); it != map.constEnd())
        setColorButtonIcon(pushButtonFrameColor, it->value.value<QColor>());
    if (const auto it = map.constFind(QStringLiteral("filling")); it != map.constEnd())
        groupBoxFilling->setChecked(it->value.toBool());
    if (const auto it = map.constFind(QStringLiteral("fillColor")); it != map.constEnd())
        setColorButtonIcon(pushButtonFillColor, it->value.value<QColor>());
}

// Works on the map entry through its key, which is why there is no pending colour member as in the
// ellipse dialog.
void KXEColorFrameProperty::openFrameColorDlg()
{
    chooseColorEntry(QStringLiteral("frameColor"), pushButtonFrameColor);
}

// The dialog's key is fillColor, while the property is called insideColor; the table in
// KXEColorFrame::openProperty joins the two names.
void KXEColorFrameProperty::openInsideColorDlg()
{
    chooseColorEntry(QStringLiteral("fillColor"), pushButtonFillColor);
}

// Passes the label along with the value, so that the change can be shown beside the box it belongs
// to.
void KXEColorFrameProperty::widthChanged()
{
    recordChange(QStringLiteral("width"), spinBoxWidth->value(), textLabelWidth);
}

void KXEColorFrameProperty::heightChanged()
{
    recordChange(QStringLiteral("height"), spinBoxHeight->value(), textLabelHeight);
}

// Common part of the four thickness slots. Without a map there is nothing to record an edit in, so
// the call ends early and OK keeps its state.
void KXEColorFrameProperty::thicknessChanged(const char* key, QSpinBox* box, QLabel* label)
{
    if (!pMap)
        return;
    // All four boxes are read again below, not just the edited one. With top 1 and the others 0,
    // setting top to 0 disables OK; raising left to 2 enables it again. The filling does not
    // count, so a filled frame needs a line too.
    recordChange(QLatin1String(key), box->value(), label);
    // A frame of four zero lines would be invisible and untouchable.
    pushButtonOK->setEnabled(spinBoxTopWidth->value() > 0 || spinBoxLeftWidth->value() > 0
                             || spinBoxRightWidth->value() > 0 || spinBoxBottomWidth->value() > 0);
}

// This slot and the next three differ only in key, box and label, which must all belong to the
// same side. The key is the dialog's name, such as topWidth for the property topLineWidth.
void KXEColorFrameProperty::topWidthChanged()
{
    thicknessChanged("topWidth", spinBoxTopWidth, textLabelTopWidth);
}

void KXEColorFrameProperty::leftWidthChanged()
{
    thicknessChanged("leftWidth", spinBoxLeftWidth, textLabelLeftWidth);
}

void KXEColorFrameProperty::rightWidthChanged()
{
    thicknessChanged("rightWidth", spinBoxRightWidth, textLabelRightWidth);
}

void KXEColorFrameProperty::bottomWidthChanged()
{
    thicknessChanged("bottomWidth", spinBoxBottomWidth, textLabelBottomWidth);
}

// The button is handed over because a child widget takes its group's font, so marking the title
// would otherwise reach it too. Its colour is a separate entry, fillColor, with its own change.
void KXEColorFrameProperty::fillingChanged()
{
    // Only the title shows the change.
    recordGroupChange(QStringLiteral("filling"), groupBoxFilling, {pushButtonFillColor});
}
