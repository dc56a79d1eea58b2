#include "PropertyMapDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

void setUpPropertyButtons(QDialog* dialog, QPushButton* ok, QPushButton* cancel)
{
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

QLabel* makeDialogLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QSpinBox* makeDialogSpinBox(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setValue(1);
    box->setMinimumWidth(150);
    return box;
}

void showComboItem(QComboBox* box, int index)
{
    if (index >= 0 && index < box->count())
        box->setCurrentIndex(index);
}

void restoreFontWeight(QWidget* widget, QFont::Weight weight)
{
    QFont font = widget->font();
    font.setWeight(weight);
    widget->setFont(font);
}

PropertyMapDialog::PropertyMapDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void PropertyMapDialog::setProperty(PropertyMap* map)
{
    const bool wasBlocked = blockSignals(true);
    if (map)
        fillControls(*map);
    pMap = map;
    blockSignals(wasBlocked);
}

bool PropertyMapDialog::recordChange(const QString& key, const QVariant& value, QWidget* label)
{
    if (!pMap)
        return false;
    const auto it = pMap->find(key);
    if (it == pMap->end())
        return false;
    it->changed = true;
    it->value = value;
    makeFontBold(label);
    return true;
}

void PropertyMapDialog::chooseColorEntry(const QString& key, QPushButton* button, QWidget* mark)
{
    if (!pMap)
        return;
    const auto it = pMap->find(key);
    if (it != pMap->end())
        chooseColorProperty(this, *it, button, mark ? mark : button);
}
