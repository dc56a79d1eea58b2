#pragma once
// The units of one device: the device itself under kMainUnitKey at index 0,
// its amplifiers under their GUID texts at their numbers. A plain table of
// values that touches no document: whoever removes a unit announces it.
//
// The table owns its units. A pointer it hands out stays valid until that
// unit is removed; registering a known key again rewrites the unit in place,
// and a reassigned unit keeps its address under its new key.

#include "DevExistInfo.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

class ParameterDatas;

class UnitTable {
public:
    // The null GUID text: the key of the device's own unit.
    static const QString kMainUnitKey;

    // Reads the named items of an identify reply (or an existence report)
    // into out; items that are no byte block, carry no "=" or have an unknown
    // name leave it as it was.
    static void parseIdentify(const ParameterDatas& params, DevExistInfo& out);

    [[nodiscard]] QString keyOfIndex(int index) const;
    // The lowest index registered under key; -1 when there is none.
    [[nodiscard]] int indexOfKey(const QString& key) const;
    [[nodiscard]] DevExistInfo* unitOfKey(const QString& key);
    [[nodiscard]] const DevExistInfo* unitOfKey(const QString& key) const;
    [[nodiscard]] DevExistInfo* unitOfIndex(int index);
    [[nodiscard]] const DevExistInfo* unitOfIndex(int index) const;

    // The low byte of the address of a key the table does not hold; no unit
    // can be addressed at that index or above.
    static constexpr int kUnknownUnitIndex = 0xFF;
    // What no unit answers to.
    static constexpr quint16 kNoUnitAddress = 0xFFFF;

    // The protocol's unit address: the unit's index in the low byte, the
    // number in the high byte; kUnknownUnitIndex low when the key is unknown.
    // kNoUnitAddress when the number is no decimal number or does not fit its
    // byte, and for a unit whose index the low byte cannot carry, so that
    // neither reaches another unit or memory.
    [[nodiscard]] quint16 unitAddress(const QString& key, const QString& numberText) const;
    void splitUnitAddress(quint16 address, QString& key, QString& numberText) const;

    [[nodiscard]] const std::map<QString, DevExistInfo>& units() const { return m_units; }
    // The keys of the units, in order.
    [[nodiscard]] QStringList unitKeys() const;
    [[nodiscard]] const QMap<int, QString>& unitIndexes() const { return m_unitIndexes; }

    // The main unit's serial number and program version; false (out empty)
    // without a main unit.
    bool serialNumber(QString& out) const;
    bool programVersion(QString& out) const;
    // True when the unit at index 0 is of the RLQ series.
    [[nodiscard]] bool isRlq() const;

    void registerUnit(int index, const QString& key, const DevExistInfo& info);
    // Rewrites the unit under key; a key not yet known takes the place of
    // whatever index held, whose key it returns.
    std::optional<QString> setUnit(int index, const QString& key, const DevExistInfo& info);
    // The key index held, if any; that key's unit goes with it.
    std::optional<QString> removeUnit(int index);
    // Moves the unit at index to newKey, dropping any unit newKey held.
    void reassignUnit(int index, const QString& newKey);
    // Empties the table and returns the keys of the units it held, in order.
    QStringList takeAll();

private:
    std::map<QString, DevExistInfo> m_units;
    QMap<int, QString> m_unitIndexes;
};
