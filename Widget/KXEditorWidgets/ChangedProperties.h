#pragma once
// What a control does with the property map its dialog handed back: takes
// the entries the user changed one at a time, each joining the names of the
// changed properties that the control reports with propertiesChanged; and
// splits the address of a newly chosen parameter into the component and
// parameter paths that assignParameter takes.

#include "PropDlgHelper.h"

#include <QString>
#include <QStringList>

#include <utility>

class ChangedProperties {
public:
    // The map must outlive this.
    explicit ChangedProperties(const PropertyMap& map) : m_map(map) {}

    // The entry when the dialog marked it changed, its key then joining
    // names(); null otherwise.
    const PropertyValue* take(const char* key);
    void add(const QString& name) { m_names << name; }
    [[nodiscard]] const QStringList& names() const { return m_names; }

private:
    const PropertyMap& m_map;
    QStringList m_names;
};

// A chosen parameter comes back as nine "/"-separated parts: the component
// path of the first four and the parameter path of the next five (missing
// parts stay empty).
[[nodiscard]] std::pair<QString, QString> splitChosenParameter(const QString& address);
