#pragma once
// The devices of the tree window's project model. A CTreeDevice keeps a
// private copy of its document record, its amps keyed by amp GUID text, the
// component texts of its slots and the bytes behind the tree icons; it knows
// nothing of the document or of notifications. CTreeDeviceTable owns them,
// keyed by device GUID text.
//
// GUI thread only.

#include "KXInfo.h"
#include "TreeAmp.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class CTreeDevice {
public:
    // notCounted: the device does not count in its area's counted-device count.
    CTreeDevice(const tagKXDEV& device, quint8 notCounted);
    ~CTreeDevice();
    CTreeDevice(const CTreeDevice&) = delete;
    CTreeDevice& operator=(const CTreeDevice&) = delete;

    // Replaces the held record by a copy of device.
    void setInfo(const tagKXDEV& device);
    // The held record; null only when it could not be allocated.
    [[nodiscard]] KXDevInfo* info() const { return m_info.get(); }

    // A new amp under the key, replacing one stored there.
    void addAmp(const QString& key, const tagKXAMP& amp);
    void removeAmp(const QString& key);
    [[nodiscard]] CTreeAmp* findAmp(const QString& key) const;
    // The amps by GUID text; the entries stay the device's.
    [[nodiscard]] const QMap<QString, CTreeAmp*>& amps() const { return m_amps; }

    // 1 while the cards in the removable slots are the ones the project expects.
    [[nodiscard]] quint8 iconState() const { return m_state; }
    void setIconState(quint8 value) { m_state = value; }
    // Identify: toggled by each successful identify request.
    [[nodiscard]] quint8 iconFlag1() const { return m_identify; }
    void setIconFlag1(quint8 value) { m_identify = value; }
    // Identify state as the device last reported it.
    [[nodiscard]] quint8 iconFlag2() const { return m_identifyState; }
    void setIconFlag2(quint8 value) { m_identifyState = value; }
    [[nodiscard]] quint8 notCounted() const { return m_notCounted; }
    // True while the attribute text stored last was empty.
    [[nodiscard]] bool lastTextEmpty() const { return m_emptyText; }

    // Stores the component text under the key, an empty text included.
    void setAttribute(const QString& key, const QString& text);
    // False when the key is absent (text untouched); otherwise copies the text
    // out and answers whether it is non-empty.
    bool attribute(const QString& key, QString& text) const;

    // Marks every amp whose non-zero number another amp of the device shares;
    // an amp numbered 0 keeps its byte.
    bool updateNumberClashes();
    // Appends the GUID texts of the amps marked as clashing, in key order.
    void clashingAmps(QStringList& list) const;
    // CTreeAmp::collectPaths for every amp, in key order.
    bool collectPaths(QStringList& l1, QStringList& l2) const;

private:
    std::unique_ptr<KXDevInfo> m_info;
    quint8 m_state = 1;
    bool m_emptyText = true;
    QMap<QString, QString> m_attributes;
    QMap<QString, CTreeAmp*> m_amps;
    quint8 m_identify = 0;
    quint8 m_identifyState = 0;
    quint8 m_notCounted = 0;
};

class CTreeDeviceTable {
public:
    CTreeDeviceTable() = default;
    ~CTreeDeviceTable();
    CTreeDeviceTable(const CTreeDeviceTable&) = delete;
    CTreeDeviceTable& operator=(const CTreeDeviceTable&) = delete;

    // A new device under the key, replacing one stored there.
    void add(const QString& key, const tagKXDEV& device, quint8 notCounted);
    void remove(const QString& key);
    [[nodiscard]] CTreeDevice* find(const QString& key) const;
    [[nodiscard]] const QMap<QString, CTreeDevice*>& devices() const { return m_devices; }

private:
    QMap<QString, CTreeDevice*> m_devices;
};
