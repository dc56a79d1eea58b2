#pragma once
// The device's entry in the project document: its GUID there, where an
// identified device belongs, its record, the statuses of its units and the
// component of its card slot, which comes from the component databases.
//
// It reads the units of the table it is given and changes none of them; the
// device manager keeps the table and the connection. GUI thread.

#include <KXRecords.h>

#include <QString>
#include <QtGlobal>

#include <memory>

class DevExistInfo;
class KXDevInfo;
class UnitTable;

class DeviceRegistration {
public:
    // Where an identified device belongs in the project.
    struct Place {
        enum class Kind { None, Known, New };
        Kind kind = Kind::None;
        // Known: the project's record of the device.
        std::unique_ptr<KXDevInfo> record;
        // New: the area it joins; null when another device holds its number.
        GUID area{};
    };

    // Takes a fresh GUID; units outlives the registration.
    explicit DeviceRegistration(const UnitTable& units);
    ~DeviceRegistration();
    Q_DISABLE_COPY_MOVE(DeviceRegistration)

    [[nodiscard]] const GUID& guid() const { return m_guid; }
    // The GUID's text, made once for each GUID: every document path of
    // the device starts with it.
    [[nodiscard]] QString guidString() const { return m_guidText; }
    void setGuid(const GUID& guid);

    // A device of the same model and hardware address, else one of the same
    // model and number without an address, is Known; otherwise it is New.
    // None when its model has no description in the Devices folder (a folder
    // of that name counts too) or the device or area list cannot be read.
    [[nodiscard]] static Place placeOf(const DevExistInfo& info);

    // Inserts the device under this registration's GUID into area.
    bool insertDevice(const DevExistInfo& info, const GUID& area) const;
    // Writes record back with the main unit's hardware address (info's when
    // there is no main unit) and info's DIP switches, and announces it rebound.
    bool rebindDevice(const tagKXDEV& record, const DevExistInfo& info) const;

    // The unit's status in the document; 0 when it cannot be read.
    [[nodiscard]] quint32 devStatus(const QString& unitKey) const;

    // Brings the component the document holds for the main unit's removable
    // card slot in line with the component databases: true when there is
    // nothing to do or it is done.
    bool syncSlotComponent() const;
    // Fills out from the database named after the main unit's card (else the
    // "Others" database when the unit names a card); the component's number
    // is key's second path part. True, out untouched, when the database
    // lists no component.
    bool componentFromDatabase(const QString& key, tagKXCPT& out) const;
    [[nodiscard]] QString componentPath(const QString& key) const;

private:
    bool updateDevice(const tagKXDEV& record) const;

    const UnitTable& m_units;
    GUID m_guid{};
    QString m_guidText;
};
