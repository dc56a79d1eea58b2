/*
 * The base of dialogs that edit a property map, with helpers for building their controls.
 * setProperty fills the controls from the opener's map and only then keeps the pointer; until then
 * the record and choose methods do nothing. Afterwards each choice goes into the opener's map at
 * once, not on OK, so the opener must look at the dialog's result before applying it. Keys the map
 * lacks are never added.
 */
#include "PropertyMapDialog.h"

#include "AssignDialog.h"
#include "AssignQuestionHost.h"

#include "GuardedRun.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <vector>

void setUpPropertyButtons(QDialog* dialog, QPushButton* ok, QPushButton* cancel)
{
    // An auto-default button becomes the default one when it gets the focus. With that off, Enter
    // keeps going to OK.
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
    // Set after the range, which clamps it: a range of 5 to 10 starts at 5.
    box->setValue(1);
    box->setMinimumWidth(150);
    return box;
}

void showComboItem(QComboBox* box, int index)
{
    // An index out of range keeps the item shown; passing -1 on would clear the box.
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
    // This silences the dialog's own signals only. The controls inside still emit theirs while
    // they are filled, and it is the pMap set last that keeps a first filling from being recorded
    // as the user's changes.
    const bool wasBlocked = blockSignals(true);
    if (map)
        fillControls(*map);
    // Puts back the earlier state rather than false, so a caller that had blocked the signals
    // keeps them blocked.
    blockSignals(wasBlocked);
    if (map)
        fillFromOpener(*map);
    pMap = map;
}

bool PropertyMapDialog::recordChange(const QString& key, const QVariant& value, QWidget* label)
{
    if (!pMap)
        return false;
    const auto it = pMap->find(key);
    if (it == pMap->end())
        return false;
    // The value is not compared with the old one: recording the same value again still flags the
    // entry.
    it->changed = true;
    it->value = value;
    makeFontBold(label);
    return true;
}

bool PropertyMapDialog::recordGroupChange(const QString& key, QGroupBox* box, std::initializer_list<QWidget*> inside)
{
    // Bold set on the group box spreads to children that have no weight of their own, which would
    // mark settings nobody changed. Their weights are therefore read before recordChange and put
    // back after it, reduced to bold or normal: a demi-bold child becomes bold, a light one
    // normal.
    QList<QFont::Weight> weights;
    for (const QWidget* w : inside)
        weights << (w->font().weight() > QFont::Normal ? QFont::Bold : QFont::Normal);
    if (!recordChange(key, box->isChecked(), box))
        return false;
    // weights was filled in the order of inside, so both are walked in step.
    auto weight = weights.cbegin();
    for (QWidget* w : inside)
        restoreFontWeight(w, *weight++);
    return true;
}

void PropertyMapDialog::chooseColorEntry(const QString& key, QPushButton* button, QWidget* mark)
{
    if (!pMap)
        return;
    const auto it = pMap->find(key);
    // The entry is passed by reference and written after the colour dialog closes, so it must stay
    // in the map while that dialog runs.
    if (it != pMap->end())
        chooseColorProperty(this, *it, button, mark ? mark : button);
}

void PropertyMapDialog::chooseFontEntry(const QString& key, QWidget* mark)
{
    if (!pMap)
        return;
    const auto it = pMap->find(key);
    if (it != pMap->end())
        chooseFontProperty(this, *it, mark);
}

void PropertyMapDialog::fillParameterButton(const PropertyMap& map, QPushButton* button)
{
    if (!map.contains(QStringLiteral("namedAddress")))
        button->setEnabled(false);
    // A missing or empty name leaves the button's present text.
    const auto name = map.constFind(QStringLiteral("prmName"));
    if (name != map.cend() && !name->value.toString().isEmpty())
        button->setText(name->value.toString());
}

void PropertyMapDialog::chooseParameterEntry(const QString& key, QPushButton* button, KXEPrmAssignDialog** kept)
{
    if (!pMap)
        return;
    const auto it = pMap->find(key);
    if (it == pMap->end())
        return;
    // Built at the first use and kept for later ones, so the caller's pointer must start as null.
    // As a child of this dialog it is deleted with it.
    if (!*kept) {
        *kept =
            new KXEPrmAssignDialog(this, nullptr, true, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
        // The control's host answers the lists for the control that asks;
        // a control that is no host leaves the lists empty.
        relayParameterQuestions(*kept, parentWidget());
    }
    const std::optional<ChosenParameter> chosen = chooseParameter(*kept, it->value.toString());
    if (!chosen)
        return;
    it->changed = true;
    // The two-argument arg() fills both places in one pass, so a "%2" inside the address is not
    // replaced.
    it->value = QStringLiteral("%1/%2").arg(chosen->cptAddress, chosen->prmKey);
    button->setText(chosen->label);
    makeFontBold(button);
}

void PropertyMapDialog::chooseComponentEntry(QPointer<KXECptAssignDialog>* kept,
                                             const std::function<void(KXECptAssignDialog*)>& relay, QPushButton* button)
{
    const QString key = QStringLiteral("linkCptID");
    if (!pMap || !pMap->contains(key))
        return;
    if (!*kept) {
        *kept = new KXECptAssignDialog(this, nullptr, true,
                                       Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                           | Qt::WindowCloseButtonHint);
        // Called once for each dialog built, so the questions are not connected again when the
        // kept one is reused.
        relay(*kept);
    }
    (*kept)->setCurrentItem(pMap->value(key).value.toString());
    // The nested loop may take this dialog (and the component dialog, its
    // child) away with the control.
    const QPointer<PropertyMapDialog> self(this);
    const int result = GuardedRunSteps::runModalLoop(*kept, propertyDialogRunner());
    // self is tested first, because kept may point into this dialog and must not be read once it
    // is gone.
    if (!self || !*kept || result != QDialog::Accepted)
        return;
    QString id;
    QString name;
    if (!(*kept)->selectedComponent(id, name))
        return;
    // No label is passed, since the button is marked below, after its new text is set.
    recordChange(key, id, nullptr);
    button->setText(name);
    makeFontBold(button);
}
