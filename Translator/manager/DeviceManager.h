#pragma once
// One device on the network, for as long as the Translator sees it: its
// connection and its sequencer, with its units (UnitTable) and its entry in
// the project (DeviceRegistration), which it announces and delegates to.
//
// Names: the "device key" of the Translator's other parts (the first part of
// every command path) is this manager's GUID text, and a "device" of the
// sequence framework is one of its units.

#include "DeviceRegistration.h"
#include "UnitTable.h"

#include <DeviceInterfaceOwner.h>
#include <KXRecords.h>

#include <QList>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class DeviceInterface;
class DeviceManagerSequence;
class ParameterDatas;
class TranslatorManager;

class DeviceManager : public QObject, public DeviceInterfaceOwner {
public:
    // The null GUID text: the key of the device's own unit.
    static constexpr const QString& kMainUnitKey = UnitTable::kMainUnitKey;

    DeviceManager(TranslatorManager* owner, const QString& localHardwareAddressText, quint32 localAddress);
    // Announces status 0 for every unit, then ends the sequencer and the
    // connection.
    ~DeviceManager() override;
    Q_DISABLE_COPY_MOVE(DeviceManager)

    [[nodiscard]] QString guidString() const { return m_registration.guidString(); }
    // GUI thread: the GUID changes when the device is bound or rekeyed.
    void setGuid(const GUID& guid) { m_registration.setGuid(guid); }
    // Never changes and is never reused in the process: what other threads
    // name the manager by, since its GUID text may change under them.
    [[nodiscard]] quint64 serial() const { return m_serial; }
    [[nodiscard]] TranslatorManager* owner() const { return m_owner; }
    [[nodiscard]] DeviceInterface* deviceInterface() const { return m_interface.get(); }
    [[nodiscard]] DeviceManagerSequence* sequencer() const { return m_sequencer.get(); }

    // Units, as the UnitTable keeps them: the device itself under
    // kMainUnitKey at index 0, its amplifiers under their GUID texts at their
    // numbers. A unit's pointer stays valid until that unit is removed.
    [[nodiscard]] QString keyOfIndex(int index) const { return m_units.keyOfIndex(index); }
    [[nodiscard]] int indexOfKey(const QString& key) const { return m_units.indexOfKey(key); }
    [[nodiscard]] DevExistInfo* deviceOfKey(const QString& key) { return m_units.unitOfKey(key); }
    [[nodiscard]] const DevExistInfo* deviceOfKey(const QString& key) const { return m_units.unitOfKey(key); }
    [[nodiscard]] DevExistInfo* deviceOfIndex(int index) { return m_units.unitOfIndex(index); }
    [[nodiscard]] const DevExistInfo* deviceOfIndex(int index) const { return m_units.unitOfIndex(index); }
    [[nodiscard]] quint16 unitAddress(const QString& key, const QString& numberText) const
    {
        return m_units.unitAddress(key, numberText);
    }
    void splitUnitAddress(quint16 address, QString& key, QString& numberText) const
    {
        m_units.splitUnitAddress(address, key, numberText);
    }
    [[nodiscard]] const std::map<QString, DevExistInfo>& units() const { return m_units.units(); }
    [[nodiscard]] QStringList unitKeys() const { return m_units.unitKeys(); }
    [[nodiscard]] const QMap<int, QString>& unitIndexes() const { return m_units.unitIndexes(); }
    bool serialNumber(QString& out) const { return m_units.serialNumber(out); }
    bool programVersion(QString& out) const { return m_units.programVersion(out); }
    bool deviceAddress(quint32& out) const;
    bool fillComponent(const QString& key, tagKXCPT& out) const
    {
        return m_registration.componentFromDatabase(key, out);
    }

    void registerUnit(int index, const QString& key, const DevExistInfo& info)
    {
        m_units.registerUnit(index, key, info);
    }
    // Announces the unit gone (status 0) when index held one.
    void removeUnit(int index);
    void reassignUnit(int index, const QString& newKey) { m_units.reassignUnit(index, newKey); }

    // The unit statuses the commands gate on.
    static constexpr quint32 kStatusPresent = 1;
    // Online for monitoring only: read like an online unit, never written.
    static constexpr quint32 kStatusMonitor = 2;
    static constexpr quint32 kStatusOnline = 3;

    // The unit's status in the document; 0 when it cannot be read.
    [[nodiscard]] quint32 devStatus(const QString& unitKey) const { return m_registration.devStatus(unitKey); }
    [[nodiscard]] quint32 mainStatus() const { return devStatus(kMainUnitKey); }
    // Online or monitored: the unit keeps its connection, meters and reads.
    [[nodiscard]] static bool isConnectedStatus(quint32 status) { return status >= kStatusMonitor; }
    // True when the main unit is of the RLQ series, which takes several
    // commands in its own form.
    [[nodiscard]] bool isRlq() const { return m_units.isRlq(); }
    void notifyDevStatus(const QString& unitKey, quint32 status);

    // Indexes of the units whose calibration is being cancelled, one entry
    // per cancelling report; only the calibration notification touches it.
    [[nodiscard]] QList<quint8>& calibrationCancels() { return m_calibrationCancels; }

    // Hands the event to the sequencer and wakes the Translator manager's
    // sequence pass; takes data in every case. False without a sequencer.
    // Any thread.
    bool dispatch(int kind, int code, std::unique_ptr<DevSeqData> data, const GUID& requestGuid) override;
    void runSequencer();
    [[nodiscard]] bool isConnected() const override;
    void deviceAnswered();
    bool postRemoval() override;
    bool requestRemoval();
    bool sendDatagram(quint32 address, quint16 port, const quint8* bytes, int length) override;

    // Takes in one identify reply that came from sourceAddress (host order):
    // registers or binds the device and connects to that address. True when
    // the device is known to the project afterwards.
    bool identifyReply(const ParameterDatas& params, quint32 sourceAddress);

private:
    bool registerDevice(const DevExistInfo& info);
    bool connectDevice(const QString& hardwareAddressText, const QString& addressText);
    bool addNewDevice(const DevExistInfo& info, const GUID& area);
    bool bindDevice(const tagKXDEV& record, const DevExistInfo& info);
    // Announces every unit gone (status 0), in the order of their keys.
    void dropAllUnits();
    void requestChannelLabels(const QString& model);
    void reportMessage(const QString& path, const QString& text);

    TranslatorManager* m_owner;
    QString m_localMac;
    quint32 m_localAddress;
    quint32 m_sourceAddress = 0;
    const quint64 m_serial;
    UnitTable m_units;
    DeviceRegistration m_registration{m_units};
    std::unique_ptr<DeviceManagerSequence> m_sequencer;
    std::unique_ptr<DeviceInterface> m_interface;
    QList<quint8> m_calibrationCancels;
};
