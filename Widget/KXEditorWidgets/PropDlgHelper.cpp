#include "PropDlgHelper.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QPixmap>
#include <QPushButton>

void chooseColorProperty(QWidget* parent, PropertyValue& entry, QPushButton* button, QWidget* mark)
{
    const QColor old = entry.value.value<QColor>();
    const QColor chosen = QColorDialog::getColor(old, parent);
    if (!chosen.isValid() || chosen == old)
        return;
    setColorButtonIcon(button, chosen);
    entry.changed = true;
    entry.value = chosen;
    makeFontBold(mark);
}

void chooseFontProperty(QWidget* parent, PropertyValue& entry, QWidget* mark)
{
    const QFont old = entry.value.value<QFont>();
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, old, parent);
    if (!ok || chosen == old)
        return;
    entry.changed = true;
    entry.value = chosen;
    makeFontBold(mark);
}

void makeFontBold(QWidget* widget)
{
    if (!widget)
        return;
    QFont font = widget->font();
    if (font.weight() <= QFont::Normal) {
        font.setWeight(QFont::Bold);
        widget->setFont(font);
    }
}

void setColorButtonIcon(QPushButton* button, const QColor& colour)
{
    if (!button)
        return;
    QPixmap swatch(16, 16);
    swatch.fill(colour);
    button->setIcon(QIcon(swatch));
}
