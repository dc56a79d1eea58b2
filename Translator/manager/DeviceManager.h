#pragma once
// One device on the network, for as long as the Translator sees it: its
// identity in the project, its units, its connection and its sequencer.
//
// Names: the "device key" of the Translator's other parts (the first part of
// every command path) is this manager's GUID text, and a "device" of the
// sequence framework is one of its units.

#include "DevExistInfo.h"

#include <DeviceInterfaceOwner.h>
#include <KXRecords.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <memory>

class DeviceInterface;
class DeviceManagerSequence;
class ParameterDatas;
class TranslatorManager;

class DeviceManager : public QObject, public DeviceInterfaceOwner
{
public:
    // The null GUID text: the key of the device's own unit.
    static const QString kMainUnitKey;

    DeviceManager(TranslatorManager *owner, const QString &localHardwareAddressText, quint32 localAddress);
    // Announces status 0 for every unit, then ends the sequencer and the
    // connection.
    ~DeviceManager() override;
    Q_DISABLE_COPY_MOVE(DeviceManager)

    [[nodiscard]] QString guidString() const;
    // GUI thread: the GUID changes when the device is bound or rekeyed.
    void setGuid(const GUID &guid);
    // Never changes and is never reused in the process: what other threads
    // name the manager by, since its GUID text may change under them.
    [[nodiscard]] quint64 serial() const { return m_serial; }
    [[nodiscard]] TranslatorManager *owner() const { return m_owner; }
    [[nodiscard]] DeviceInterface *deviceInterface() const { return m_interface.get(); }
    [[nodiscard]] DeviceManagerSequence *sequencer() const { return m_sequencer.get(); }

    // Units: the device itself under kMainUnitKey at index 0, its amplifiers
    // under their GUID texts at their numbers.
    [[nodiscard]] QString keyOfIndex(int index) const;
    [[nodiscard]] int indexOfKey(const QString &key) const;
    [[nodiscard]] DevExistInfo *deviceOfKey(const QString &key) const;
    [[nodiscard]] DevExistInfo *deviceOfIndex(int index) const;
    // The protocol's unit address: the unit's index in the low byte, the
    // number in the high byte; 0xFF low when the key is unknown, 0xFFFF when
    // the number is no decimal number.
    [[nodiscard]] quint16 unitAddress(const QString &key, const QString &numberText) const;
    void splitUnitAddress(quint16 address, QString &key, QString &numberText) const;
    [[nodiscard]] const QMap<QString, DevExistInfo *> &units() const { return m_units; }
    [[nodiscard]] const QMap<int, QString> &unitIndexes() const { return m_unitIndexes; }
    bool serialNumber(QString &out) const;
    bool programVersion(QString &out) const;
    bool deviceAddress(quint32 &out) const;
    bool fillComponent(const QString &key, tagKXCPT &out);

    void registerUnit(int index, const QString &key, const DevExistInfo &info);
    void setUnit(int index, const QString &key, const DevExistInfo &info);
    void removeUnit(int index);
    void reassignUnit(int index, const QString &newKey);
    void dropAllUnits();

    // The unit statuses the commands gate on.
    static constexpr quint32 kStatusPresent = 1;
    static constexpr quint32 kStatusOnline = 3;

    // The unit's status in the document; 0 when it cannot be read.
    [[nodiscard]] quint32 devStatus(const QString &unitKey) const;
    [[nodiscard]] quint32 mainStatus() const;
    // True when the main unit is of the RLQ series, which takes several
    // commands in its own form.
    [[nodiscard]] bool isRlq() const;
    void notifyDevStatus(const QString &unitKey, quint32 status);

    // Indexes of the units whose calibration is being cancelled, one entry
    // per cancelling report; only the calibration notification touches it.
    [[nodiscard]] QList<quint8> &calibrationCancels() { return m_calibrationCancels; }

    // Hands the event to the sequencer; takes data in every case. False
    // without a sequencer. Any thread.
    bool dispatch(int kind, int code, std::unique_ptr<DevSeqData> data, const GUID &requestGuid) override;
    void runSequencer();
    [[nodiscard]] bool isConnected() const override;
    void deviceAnswered();
    bool postRemoval() override;
    bool requestRemoval();
    bool sendDatagram(quint32 address, quint16 port, const quint8 *bytes, int length) override;

    // Takes in one identify reply that came from sourceAddress (host order):
    // registers or binds the device and connects to that address. True when
    // the device is known to the project afterwards.
    bool identifyReply(const ParameterDatas &params, quint32 sourceAddress);
    static void parseIdentify(const ParameterDatas &params, DevExistInfo &out);

private:
    bool registerDevice(const DevExistInfo &info);
    bool connectDevice(const QString &hardwareAddressText, const QString &addressText);
    bool addNewDevice(const DevExistInfo &info, const GUID &area);
    bool insertDevice(const DevExistInfo &info, const GUID &area);
    bool updateDevice(const tagKXDEV &record);
    bool bindDevice(const tagKXDEV &record, const DevExistInfo &info);
    bool syncSlotComponent();
    bool componentFromDatabase(const QString &key, tagKXCPT &out);
    [[nodiscard]] QString componentPath(const QString &key) const;
    void requestChannelLabels(const QString &model);
    void reportMessage(const QString &path, const QString &text);

    TranslatorManager *m_owner;
    QString m_localMac;
    quint32 m_localAddress;
    quint32 m_sourceAddress = 0;
    const quint64 m_serial;
    GUID m_guid{};
    std::unique_ptr<DeviceManagerSequence> m_sequencer;
    std::unique_ptr<DeviceInterface> m_interface;
    QMap<QString, DevExistInfo *> m_units;
    QMap<int, QString> m_unitIndexes;
    QList<quint8> m_calibrationCancels;
};
