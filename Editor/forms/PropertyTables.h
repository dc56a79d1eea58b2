#pragma once
// The editor's per-class property tables: what of a form widget is saved
// although nobody edited it. A property reaches a form document only when it
// is marked changed in the form meta data; when a widget is set up in an
// editor window these tables mark
//   - the properties its class always saves (the saved-property table, walked
//     in order; an entry may let the walk go on to later entries),
//   - the binding properties its class declares,
//   - every property whose present value differs from its class default (the
//     default-value tables; the first base class that the widget matches picks
//     the one table used).
// Classes match by name with the toolkit's inheritance test, so a class that
// no loaded plug-in provides matches nothing.
//
// The tables only mark: they never set a property and never unmark one. A
// property the widget does not have (neither declared nor dynamic) has no
// present value and is not compared. A default of another type than the
// property equals it only when it converts to the property's type and the
// converted value is equal, as the old toolkit compared: numbers of another
// width compare by value, a point array never equals the number 0.
//
// The widget must have its meta data entry already. GUI thread only.

class QWidget;

class PropertyTables {
public:
    // The saved-property entries, the binding properties, then
    // markChangedDefaults.
    static void markSavedProperties(QWidget* widget);
    // The default-value step alone.
    static void markChangedDefaults(QWidget* widget);
};
