#pragma once
// One area of the tree window's project model: its name, the GUID texts of the
// devices it lists and two counters the tree views derive the room left from
// (253 devices, 32 of them counted).
//
// GUI thread only. Owned by CTreeModel's area map.

#include <QString>
#include <QStringList>

class CTreeDeviceTable;

class CTreeArea {
public:
    // table: the model's devices, not owned; asked for a device's not-counted byte.
    CTreeArea(const CTreeDeviceTable* table, const QString& name, const QString& key);
    ~CTreeArea();
    CTreeArea(const CTreeArea&) = delete;
    CTreeArea& operator=(const CTreeArea&) = delete;

    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    [[nodiscard]] QString key() const { return m_key; }
    // In the order added; a device added twice is listed twice.
    [[nodiscard]] QStringList deviceList() const { return m_devices; }
    // Devices added minus removed.
    [[nodiscard]] int deviceCount() const { return m_deviceCount; }
    // The same, only for devices whose not-counted byte is 0.
    [[nodiscard]] int countedDeviceCount() const { return m_countedCount; }

    // Both do nothing for a device the table does not hold, so that the
    // counters never count one it does not.
    void addDevice(const QString& device);
    // Removes every listing of the device but counts it down once.
    void removeDevice(const QString& device);

private:
    QString m_name;
    QString m_key;
    QStringList m_devices;
    int m_deviceCount = 0;
    int m_countedCount = 0;
    const CTreeDeviceTable* m_table;
};
