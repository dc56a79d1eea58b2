#pragma once
// What the property dialogs of the two-state buttons (toggle, solo-mode,
// blink, online and radio buttons) share: the rows of their forms for the
// size, the OFF and ON texts with their font, and the OFF and ON colours,
// each form naming them alike, with the change slot of each row. Each dialog
// keeps its own form and whatever differs.

#include "FormDialog.h"
#include "PropertyMapDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <initializer_list>

template <class Form>
class ButtonStateDialog : public FormDialog<Form, PropertyMapDialog> {
public:
    virtual void widthChanged()
    {
        this->recordChange(QStringLiteral("width"), this->spinBoxWidth->value(), this->textLabelWidth);
    }
    virtual void heightChanged()
    {
        this->recordChange(QStringLiteral("height"), this->spinBoxHeight->value(), this->textLabelHeight);
    }
    virtual void offTextChanged()
    {
        this->recordChange(QStringLiteral("offText"), this->lineEditOffText->text(), this->textLabelOffText);
    }
    virtual void onTextChanged()
    {
        this->recordChange(QStringLiteral("onText"), this->lineEditOnText->text(), this->textLabelOnText);
    }
    virtual void openTextFontDlg() { this->chooseFontEntry(QStringLiteral("font"), this->pushButtonFont); }
    virtual void openOffColorDlg()
    {
        this->chooseColorEntry(QStringLiteral("offButtonColor"), this->pushButtonOffColor, this->textLabelOffColor);
    }
    virtual void openOnColorDlg()
    {
        this->chooseColorEntry(QStringLiteral("onButtonColor"), this->pushButtonOnColor, this->textLabelOnColor);
    }

protected:
    ButtonStateDialog(QWidget* parent, const DialogName& name, bool modal, Qt::WindowFlags flags)
        : FormDialog<Form, PropertyMapDialog>(parent, name, modal, flags)
    {
    }

    // The shared rows' connections; after the form is set up.
    void connectStateRows()
    {
        using Self = ButtonStateDialog<Form>;
        QObject::connect(this->spinBoxWidth, &QSpinBox::valueChanged, this, &Self::widthChanged);
        QObject::connect(this->spinBoxHeight, &QSpinBox::valueChanged, this, &Self::heightChanged);
        QObject::connect(this->lineEditOffText, &QLineEdit::textChanged, this, &Self::offTextChanged);
        QObject::connect(this->lineEditOnText, &QLineEdit::textChanged, this, &Self::onTextChanged);
        QObject::connect(this->pushButtonFont, &QPushButton::clicked, this, &Self::openTextFontDlg);
        QObject::connect(this->pushButtonOffColor, &QPushButton::clicked, this, &Self::openOffColorDlg);
        QObject::connect(this->pushButtonOnColor, &QPushButton::clicked, this, &Self::openOnColorDlg);
    }

    // The shared rows from the entries the map holds; the others keep their
    // form's values. "font" is only ever chosen, never shown.
    void fillStateRows(const PropertyMap& map)
    {
        const auto entry = [&map](const char* key) { return map.constFind(QLatin1String(key)); };
        if (auto it = entry("width"); it != map.cend())
            this->spinBoxWidth->setValue(it->value.toInt());
        if (auto it = entry("height"); it != map.cend())
            this->spinBoxHeight->setValue(it->value.toInt());
        if (auto it = entry("offText"); it != map.cend())
            this->lineEditOffText->setText(it->value.toString());
        if (auto it = entry("onText"); it != map.cend())
            this->lineEditOnText->setText(it->value.toString());
        if (auto it = entry("offButtonColor"); it != map.cend())
            setColorButtonIcon(this->pushButtonOffColor, it->value.template value<QColor>());
        if (auto it = entry("onButtonColor"); it != map.cend())
            setColorButtonIcon(this->pushButtonOnColor, it->value.template value<QColor>());
    }

    // An optional key: when the map lacks it, its control and the label
    // beside it are greyed out. True when the map holds it.
    static bool offered(const PropertyMap& map, const char* key, std::initializer_list<QWidget*> row)
    {
        const bool present = map.contains(QLatin1String(key));
        if (!present)
            for (QWidget* w : row)
                w->setEnabled(false);
        return present;
    }
};
