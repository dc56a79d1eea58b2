#pragma once
// The master-select table of a device: which card slot (or internal source)
// the device's master-select parameter picks, and what that means for the
// cards of the common memory 17. Built from the device description: the
// parameter's path below the device ("<device id>/<null amplifier>/<memory>/
// <six numbers>") and a map from the parameter's value text to
// "type/label/fs". When the parameter is written, every card component of
// memory 17 that has an "In" element with a "DoubleFs" parameter is offered
// (the "Slot<n>" type names its number) or not offered.
//
// The description's part is read once per version of its file (a thread's
// memo, checked by the file's stamp at each construction).
//
// Talks to the document through its event list, found on the host at each use
// (the host is not counted). Not thread-safe: called inside the document's
// update transaction.

#include "WinTypes.h"

#include <QMap>
#include <QString>

class IUnknown;

class MasterSelect {
public:
    // `descName`: the device description, a file of the devices folder.
    MasterSelect(IUnknown* host, const QString& descName, const GUID& deviceId);

    // Reads the parameter at the base path and applies it; false without a
    // table or when the read fails.
    bool refresh();
    // Applies a write of `record` (a parameter record) at `path`; true and
    // nothing done for another path. False when the value is not in the map
    // or the components cannot be listed.
    bool apply(const QString& path, const void* record);

    [[nodiscard]] const QString& basePath() const { return m_basePath; }
    // The parameter's path below the device as the description gave it when
    // this object was made; false when it has no master select.
    bool describedId(QString& id) const
    {
        id = m_id;
        return m_hasId;
    }
    // The "type/label/fs" entry of a value text; empty when there is none.
    [[nodiscard]] QString entry(const QString& valueText) const { return m_map.value(valueText); }
    [[nodiscard]] bool hasTable() const { return !m_map.isEmpty(); }

    // The six numbers of a parameter address from the parts `first`..`first+5`
    // of a path into a zeroed parameter record that asks for the value.
    static void fillAddress(void* record, const QString& path, int first);
    // The text of a parameter value as the map keys it (integers in decimal,
    // truth values "true"/"false", numbers in general form, texts as they are).
    [[nodiscard]] static QString valueText(const void* value);

private:
    IUnknown* m_host;
    bool m_hasId = false;
    QString m_id;
    QString m_basePath;
    QMap<QString, QString> m_map;
};
