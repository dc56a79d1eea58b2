#pragma once
// What the online and radio button dialogs share: the same controls under
// the same names (size, off and on texts, font, off and on colours), the
// same slots, and the same filling from the map. Each dialog keeps its own
// form and whatever differs.

#include "PropDlgHelper.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

template <class Dialog>
void connectButtonControls(Dialog* d)
{
    QObject::connect(d->spinBoxWidth, &QSpinBox::valueChanged, d, &Dialog::widthChanged);
    QObject::connect(d->spinBoxHeight, &QSpinBox::valueChanged, d, &Dialog::heightChanged);
    QObject::connect(d->lineEditOffText, &QLineEdit::textChanged, d, &Dialog::offTextChanged);
    QObject::connect(d->lineEditOnText, &QLineEdit::textChanged, d, &Dialog::onTextChanged);
    QObject::connect(d->pushButtonFont, &QPushButton::clicked, d, &Dialog::openTextFontDlg);
    QObject::connect(d->pushButtonOffColor, &QPushButton::clicked, d, &Dialog::openOffColorDlg);
    QObject::connect(d->pushButtonOnColor, &QPushButton::clicked, d, &Dialog::openOnColorDlg);
}

// The controls of the keys the map holds; the others keep their form's
// values. The font is only chosen, never shown.
template <class Dialog>
void fillButtonControls(Dialog* d, const PropertyMap& map)
{
    const auto entry = [&map](const char* key) { return map.constFind(QLatin1String(key)); };
    if (auto it = entry("width"); it != map.cend())
        d->spinBoxWidth->setValue(it->value.toInt());
    if (auto it = entry("height"); it != map.cend())
        d->spinBoxHeight->setValue(it->value.toInt());
    if (auto it = entry("offText"); it != map.cend())
        d->lineEditOffText->setText(it->value.toString());
    if (auto it = entry("onText"); it != map.cend())
        d->lineEditOnText->setText(it->value.toString());
    if (auto it = entry("offButtonColor"); it != map.cend())
        setColorButtonIcon(d->pushButtonOffColor, it->value.template value<QColor>());
    if (auto it = entry("onButtonColor"); it != map.cend())
        setColorButtonIcon(d->pushButtonOnColor, it->value.template value<QColor>());
}
