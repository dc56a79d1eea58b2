#pragma once
// The dialog side of the property exchange, shared by every property
// dialog (each built on the form base, FormDialog or CodeLayoutDialog, which
// names it and gives it its opening size): OK the only default button, and
// for the property-map form the map, its filling and the change slots'
// bookkeeping.

#include "PropDlgHelper.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <initializer_list>

class KXECptAssignDialog;
class KXEPrmAssignDialog;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

// OK accepts and is the default button, Cancel rejects, no button is
// auto-default.
void setUpPropertyButtons(QDialog* dialog, QPushButton* ok, QPushButton* cancel);
// A label or spin box of a dialog form, named as the form names it; spin
// boxes are at least 150 pixels wide.
QLabel* makeDialogLabel(QWidget* parent, const char* name);
QSpinBox* makeDialogSpinBox(QWidget* parent, const char* name, int minimum, int maximum);
// Shows the item of index; an index outside the list leaves the box showing
// what it showed (Qt alone would show no item at all).
void showComboItem(QComboBox* box, int index);
// Gives a widget inside a group box back the weight it had before the group
// box's title was made bold.
void restoreFontWeight(QWidget* widget, QFont::Weight weight);

class PropertyMapDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(PropertyMapDialog)

public:
    PropertyMapDialog(QWidget* parent, Qt::WindowFlags flags);

    // The widget's setProperty(const char*, QVariant) stays reachable.
    using QObject::setProperty;
    // Fills the controls from the entries the map holds, then keeps the map
    // (owned by the caller, which keeps it while the dialog runs). Filling
    // runs while no map is held, so the change slots it triggers do nothing.
    virtual void setProperty(PropertyMap* map);
    // The map the dialog edits: null until setProperty has filled it.
    [[nodiscard]] PropertyMap* propertyMap() const { return pMap; }

protected:
    virtual void fillControls(const PropertyMap& map) = 0;
    // Filling that asks the opener through the dialog's own signals: runs
    // once the controls are filled and the signals unblocked, while no map
    // is held yet.
    virtual void fillFromOpener(const PropertyMap& map) { Q_UNUSED(map) }
    void init() { pMap = nullptr; }
    // A change slot's work: flags the entry, stores the value and marks the
    // label; nothing without a map or without the key. Never compares: a
    // change back to the first value is a change too. True when recorded.
    bool recordChange(const QString& key, const QVariant& value, QWidget* label);
    // The change slot of a checkable group box: records whether it is
    // checked with the box as the label, while the widgets inside that would
    // take the bold title's font keep the weight they had, their own marks.
    bool recordGroupChange(const QString& key, QGroupBox* box, std::initializer_list<QWidget*> inside);
    // A colour chooser slot's work on the entry of key: a new colour goes on
    // the button's swatch and marks mark (the button itself when null).
    void chooseColorEntry(const QString& key, QPushButton* button, QWidget* mark = nullptr);
    // A font chooser slot's work on the entry of key: a new font marks mark.
    void chooseFontEntry(const QString& key, QWidget* mark);

    // The Parameter button of a map holding "namedAddress" and "prmName":
    // disabled without an address, named after a parameter that has a name.
    static void fillParameterButton(const PropertyMap& map, QPushButton* button);
    // The Parameter button's slot: asks for a parameter in the assignment
    // dialog kept in *kept (made at the first press, a child of this dialog
    // whose requests go to this dialog's parent, the control); a chosen one
    // is written to key as "first/second", its name goes on the button and
    // the button turns bold.
    void chooseParameterEntry(const QString& key, QPushButton* button, KXEPrmAssignDialog** kept);
    // The component button's slot on the entry "linkCptID": asks in the
    // component dialog held in *kept (made at the first press, a child of
    // this dialog, its list request handed to relay); a chosen component is
    // written to the entry, its name goes on the button and the button turns
    // bold.
    void chooseComponentEntry(QPointer<KXECptAssignDialog>* kept, const std::function<void(KXECptAssignDialog*)>& relay,
                              QPushButton* button);

    PropertyMap* pMap = nullptr;
};
