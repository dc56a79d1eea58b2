#pragma once
// A scripted property dialog that stands in for the plug-in's dialogs in the
// controls' property exchange, and a script that edits the map of whichever
// map dialog runs: the stand-in, or the plug-in's own where it has one.

#include "FormDialog.h"
#include "PropertyDialogRegistry.h"
#include "PropertyMapDialog.h"

#include <functional>

// A property dialog that shows nothing: the script edits the map it gets and
// decides the result.
class ScriptedPropertyDialog : public CodeLayoutDialog<PropertyMapDialog> {
public:
    ScriptedPropertyDialog(QWidget* parent, const char* name)
        : CodeLayoutDialog(name, "ScriptedPropertyDialog", true, parent, kPropertyDialogFlags)
    {
    }

protected:
    void fillControls(const PropertyMap&) override {}
};

// Registers the scripted dialog under a class name (the plug-in's own dialog
// of that name wins) and runs the dialog with the script while it lives; the
// keys offered are kept for the test.
class PropertyScript {
public:
    using Script = std::function<int(PropertyMap&)>;

    PropertyScript(const char* dialogClass, Script script) : m_class(QLatin1String(dialogClass))
    {
        PropertyDialogRegistry::setDialogCreator(
            m_class, [](QWidget* owner, const char* name) { return new ScriptedPropertyDialog(owner, name); });
        setPropertyDialogRunner([this, script](QDialog* d) {
            ++runs;
            PropertyMap* map = qobject_cast<PropertyMapDialog*>(d)->propertyMap();
            offered = map->keys();
            parentOk = d->parentWidget() != nullptr;
            return script(*map);
        });
    }
    ~PropertyScript()
    {
        setPropertyDialogRunner({});
        PropertyDialogRegistry::setDialogCreator(m_class, {});
    }
    Q_DISABLE_COPY(PropertyScript)

    int runs = 0;
    QStringList offered;
    bool parentOk = false;

private:
    QString m_class;
};

// Marks an entry changed with a new value, as the dialog does when the user
// edits it.
inline void edit(PropertyMap& map, const char* key, const QVariant& value)
{
    PropertyValue& entry = map[QLatin1String(key)];
    entry.value = value;
    entry.changed = true;
}
