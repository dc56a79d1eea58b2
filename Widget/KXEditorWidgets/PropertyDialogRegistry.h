#pragma once
// The plug-in's property dialogs by class name. A widget's openProperty()
// looks its dialog up here; a name without a dialog builds none, and the
// opener then does nothing.

#include "PropDlgHelper.h"

#include <functional>

class PropertyMapDialog;
class QDialog;
class QWidget;

namespace PropertyDialogRegistry {

// Builds a dialog for owner, named name (null when owner has no name).
using DialogCreator = std::function<QDialog*(QWidget* owner, const char* name)>;

// A new dialog of the class, child of owner and named after it, modal, with
// the property dialog flags; null for a name without a dialog.
[[nodiscard]] QDialog* create(const QString& className, QWidget* owner);

// Adds a dialog under a class name that the plug-in's own table lacks, or
// replaces what an earlier call added; an empty creator removes it again.
// The table's own dialogs always win. GUI thread only.
void setDialogCreator(const QString& className, DialogCreator creator);

// The property-map form of an opening: builds the dialog, hands it the map,
// lets adjust (when given) change the filled dialog's controls, calls
// prepare (where the owner emits prepareProperty()), runs it through a
// GuardedRun with propertyDialogRunner() and deletes it. True when the dialog
// was accepted; false when it was cancelled, went with its owner while it ran
// (the owner is then gone too, and the caller must not touch it) or no dialog
// of the name exists.
bool execMapDialog(const char* className, QWidget* owner, PropertyMap* map, const std::function<void()>& prepare,
                   const std::function<void(PropertyMapDialog&)>& adjust = {});

} // namespace PropertyDialogRegistry
