/*
 * Edits a lamp's properties through a map that holds one entry per property. fillControls() copies
 * the entries into the form, and from then on each control's signal runs a slot that writes its
 * one property back under the same key. Sizes, texts, logic and the fill switch go through
 * recordChange() with the value read from the control, while colours and the font open a chooser
 * on the entry. The key strings are the only link between the two directions, so a key renamed in
 * fillControls() must be renamed in its slot too.
 */
#include "LampPropertyDlg.h"

#include <QColor>
#include <QFont>

#include <iterator>

KXELampPropertyDlg::KXELampPropertyDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(392, 444));
    setUpPropertyButtons(this, pushButtonOK, pushButtonCancel);

    using D = KXELampPropertyDlg;
    // Qt emits valueChanged, and textChanged and toggled below, for changes made by code as well
    // as by the user, so filling a control with a new value can run its slot too.
    connect(spinBoxWidth, &QSpinBox::valueChanged, this, &D::widthChanged);
    connect(spinBoxHeight, &QSpinBox::valueChanged, this, &D::heightChanged);
    // Unlike those signals, activated comes only from a choice the user makes; setCurrentIndex()
    // in fillControls() does not run the slot.
    connect(comboBoxLogic, &QComboBox::activated, this, &D::thresholdLogicChanged);
    connect(lineEditOnText, &QLineEdit::textChanged, this, &D::onTextChanged);
    connect(lineEditOffText, &QLineEdit::textChanged, this, &D::offTextChanged);
    connect(lineEditMixText, &QLineEdit::textChanged, this, &D::mixTextChanged);
    connect(lineEditDisText, &QLineEdit::textChanged, this, &D::disTextChanged);
    connect(pushButtonOnTextColor, &QPushButton::clicked, this, &D::openOnTextColorDlg);
    connect(pushButtonOffTextColor, &QPushButton::clicked, this, &D::openOffTextColorDlg);
    connect(pushButtonMixTextColor, &QPushButton::clicked, this, &D::openMixTextColorDlg);
    connect(pushButtonDisTextColor, &QPushButton::clicked, this, &D::openDisTextColorDlg);
    connect(pushButtonFont, &QPushButton::clicked, this, &D::openTextFontDlg);
    connect(groupBoxFillBackground, &QGroupBox::toggled, this, &D::fillBackgroundChanged);
    connect(pushButtonOnBkColor, &QPushButton::clicked, this, &D::openOnBkColorDlg);
    connect(pushButtonOffBkColor, &QPushButton::clicked, this, &D::openOffBkColorDlg);
    connect(pushButtonMixBkColor, &QPushButton::clicked, this, &D::openMixBkColorDlg);
    connect(pushButtonDisBkColor, &QPushButton::clicked, this, &D::openDisBkColorDlg);
    // Comes last, when the form's widgets exist and their signals are connected.
    init();
}

// A key missing from the map leaves its control as the form set it up; it is not reset to an empty
// or zero value. The has() tests are what keep the two apart, since value() gives a default value
// for a missing key.
void KXELampPropertyDlg::fillControls(const PropertyMap& map)
{
    const auto has = [&map](const char* key) { return map.contains(QLatin1String(key)); };
    const auto value = [&map](const char* key) { return map.value(QLatin1String(key)).value; };
    if (has("width"))
        spinBoxWidth->setValue(value("width").toInt());
    if (has("height"))
        spinBoxHeight->setValue(value("height").toInt());
    if (has("thresholdLogic"))
        comboBoxLogic->setCurrentIndex(value("thresholdLogic").toBool() ? 1 : 0);
    // One row per lamp state. Text and colour are looked up separately below, so a map may carry
    // one without the other.
    const struct {
        const char* text;
        QLineEdit* edit;
        const char* colour;
        QPushButton* button;
    } texts[] = {
        {"onText", lineEditOnText, "onTextColor", pushButtonOnTextColor},
        {"offText", lineEditOffText, "offTextColor", pushButtonOffTextColor},
        {"mixText", lineEditMixText, "mixTextColor", pushButtonMixTextColor},
        {"disText", lineEditDisText, "disTextColor", pushButtonDisTextColor},
    };
    for (const auto& t : texts) {
        if (has(t.text))
            t.edit->setText(value(t.text).toString());
        if (has(t.colour))
            setColorButtonIcon(t.button, value(t.colour).value<QColor>());
    }
    if (has("fillBackground"))
        groupBoxFillBackground->setChecked(value("fillBackground").toBool());
    const struct {
        const char* key;
        QPushButton* button;
    } backgrounds[] = {
        {"onBackgroundColor", pushButtonOnBkColor},
        {"offBackgroundColor", pushButtonOffBkColor},
        {"mixBackgroundColor", pushButtonMixBkColor},
        {"disBackgroundColor", pushButtonDisBkColor},
    };
    for (const auto& b : backgrounds)
        if (has(b.key))
            setColorButtonIcon(b.button, value(b.key).value<QColor>());
    // A lamp without a mixed state offers none of its settings.
    if (!has("mixText")) {
        lineEditMixText->setEnabled(false);
        textLabelMixText->setEnabled(false);
    }
    // Each mixed key is tested by itself: a map with mixText and mixTextColor but no
    // mixBackgroundColor greys out only the background button and its label. Nothing here enables
    // these controls again, so a later fill with a fuller map would not bring them back.
    if (!has("mixTextColor"))
        pushButtonMixTextColor->setEnabled(false);
    if (!has("mixBackgroundColor")) {
        pushButtonMixBkColor->setEnabled(false);
        textLabelMixBkColor->setEnabled(false);
    }
}

// The pointer reaches into the edited map itself, so what a chooser writes through it is already
// in the map. It must not be kept beyond the call, as removing the entry would leave it dangling.
PropertyValue* KXELampPropertyDlg::entry(const char* key) const
{
    if (!pMap)
        return nullptr;
    const auto it = pMap->find(QLatin1String(key));
    return it == pMap->end() ? nullptr : &*it;
}

void KXELampPropertyDlg::chooseTextColour(const char* key, QPushButton* button)
{
    // Without an entry no colour dialog opens, so a click before filling, or for a property the
    // lamp lacks, does nothing.
    if (PropertyValue* e = entry(key))
        chooseColorProperty(this, *e, button, nullptr);
}

void KXELampPropertyDlg::widthChanged()
{
    recordChange(QStringLiteral("width"), spinBoxWidth->value(), textLabelWidth);
}

void KXELampPropertyDlg::heightChanged()
{
    recordChange(QStringLiteral("height"), spinBoxHeight->value(), textLabelHeight);
}

void KXELampPropertyDlg::thresholdLogicChanged()
{
    recordChange(QStringLiteral("thresholdLogic"), comboBoxLogic->currentIndex(), textLabelLogic);
}

void KXELampPropertyDlg::onTextChanged()
{
    recordChange(QStringLiteral("onText"), lineEditOnText->text(), textLabelOnText);
}

void KXELampPropertyDlg::openOnTextColorDlg()
{
    chooseTextColour("onTextColor", pushButtonOnTextColor);
}

void KXELampPropertyDlg::offTextChanged()
{
    recordChange(QStringLiteral("offText"), lineEditOffText->text(), textLabelOffText);
}

void KXELampPropertyDlg::openOffTextColorDlg()
{
    chooseTextColour("offTextColor", pushButtonOffTextColor);
}

void KXELampPropertyDlg::mixTextChanged()
{
    recordChange(QStringLiteral("mixText"), lineEditMixText->text(), textLabelMixText);
}

void KXELampPropertyDlg::openMixTextColorDlg()
{
    chooseTextColour("mixTextColor", pushButtonMixTextColor);
}

void KXELampPropertyDlg::disTextChanged()
{
    recordChange(QStringLiteral("disText"), lineEditDisText->text(), textLabelDisText);
}

void KXELampPropertyDlg::openDisTextColorDlg()
{
    chooseTextColour("disTextColor", pushButtonDisTextColor);
}

void KXELampPropertyDlg::openTextFontDlg()
{
    // The font has no control that shows its value, so fillControls() skips it and the map entry
    // is the only source of the current font.
    if (PropertyValue* e = entry("font"))
        chooseFontProperty(this, *e, pushButtonFont);
}

void KXELampPropertyDlg::fillBackgroundChanged()
{
    // The labels and buttons of the four background rows, whose fonts follow the group box's title
    // font unless they are set on the widget itself.
    QWidget* const children[] = {textLabelOnBkColor,  textLabelOffBkColor,  textLabelMixBkColor,  textLabelDisBkColor,
                                 pushButtonOnBkColor, pushButtonOffBkColor, pushButtonMixBkColor, pushButtonDisBkColor};
    // The weights have to be read before recordChange(), which may turn the title bold; read
    // afterwards, every row could look marked.
    bool bold[std::size(children)];
    for (size_t i = 0; i < std::size(children); ++i)
        bold[i] = children[i]->font().weight() > QFont::Normal;
    // When nothing was recorded the title's font has not been touched, and the rows need no
    // repair. Otherwise, if only the "on" label was bold before, it is set to Bold and the other
    // seven widgets to Normal, whatever the title now has.
    if (!recordChange(QStringLiteral("fillBackground"), groupBoxFillBackground->isChecked(), groupBoxFillBackground))
        return;
    // The bold title would be handed on to every row: each keeps its own mark.
    for (size_t i = 0; i < std::size(children); ++i)
        restoreFontWeight(children[i], bold[i] ? QFont::Bold : QFont::Normal);
}

void KXELampPropertyDlg::openOnBkColorDlg()
{
    // The background colours pass their row's label along with the button, which the text colours
    // do not; this label's weight is what fillBackgroundChanged() has to preserve.
    chooseColorEntry(QStringLiteral("onBackgroundColor"), pushButtonOnBkColor, textLabelOnBkColor);
}

void KXELampPropertyDlg::openOffBkColorDlg()
{
    chooseColorEntry(QStringLiteral("offBackgroundColor"), pushButtonOffBkColor, textLabelOffBkColor);
}

void KXELampPropertyDlg::openMixBkColorDlg()
{
    chooseColorEntry(QStringLiteral("mixBackgroundColor"), pushButtonMixBkColor, textLabelMixBkColor);
}

void KXELampPropertyDlg::openDisBkColorDlg()
{
    chooseColorEntry(QStringLiteral("disBackgroundColor"), pushButtonDisBkColor, textLabelDisBkColor);
}
