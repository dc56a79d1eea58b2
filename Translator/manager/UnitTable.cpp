/*
 * Holds one device's units in two maps that must change together: index to key, and key to unit
 * record. Lookups by index go through the key map first, so a unit is reachable by index only
 * while both entries exist. An identify reply is parsed into a plain record without touching the
 * table. Storing that record is a separate call, and the calls that remove units return the keys
 * that went.
 */
#include "UnitTable.h"

#include <GuidPath.h>
#include <ParameterDatas.h>

#include <utility>

const QString UnitTable::kMainUnitKey = QString::fromLatin1(kxNullGuidText);

void UnitTable::parseIdentify(const ParameterDatas& params, DevExistInfo& out)
{
    // PVER and BVER fill the same field, so when a reply carries both, the later one wins.
    const std::pair<const char*, QString DevExistInfo::*> fields[] = {
        {"MAC", &DevExistInfo::mac},           {"IP", &DevExistInfo::ip},
        {"DNAME", &DevExistInfo::model},       {"DLABEL", &DevExistInfo::label},
        {"DEVID", &DevExistInfo::deviceId},    {"SERNO", &DevExistInfo::serial},
        {"PVER", &DevExistInfo::version},      {"BVER", &DevExistInfo::version},
        {"AMPNO", &DevExistInfo::ampNo},       {"AMPNAME", &DevExistInfo::ampName},
        {"AMPLABEL", &DevExistInfo::ampLabel}, {"RACKGRP", &DevExistInfo::rackGroup},
        {"DIPSW", &DevExistInfo::dipSwitch},   {"ROTSW", &DevExistInfo::rotarySwitch},
    };
    for (int i = 0; i < params.count(); ++i) {
        const ParameterData* p = params.at(i);
        if (!p || p->type() != quint8(ParameterType::Bytes))
            continue;
        const QString text = p->toString();
        // Only the first "=" splits, so a value may itself contain "=".
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? QString() : text.left(equals);
        const QString value = equals < 0 ? QString() : text.mid(equals + 1);
        if (name.isEmpty())
            continue;
        bool known = false;
        for (const auto& [field, member] : fields) {
            if (name == QLatin1String(field)) {
                out.*member = value;
                known = true;
                break;
            }
        }
        // The slot is the last two characters of the name: "CNAME03=X" gives slot 3 and card name
        // "X". If they are no number, the slot becomes 0.
        if (!known && text.startsWith(QLatin1String("CNAME"))) {
            out.cardSlot = name.right(2).toUShort();
            out.cardName = value;
        }
    }
    // "ZUK-(AB1)" becomes "AB1". Every closing bracket in the model goes, not just the last.
    if (out.model.contains(QLatin1String("ZUK-(")))
        out.model = out.model.remove(QLatin1String("ZUK-(")).remove(QLatin1Char(')'));
}

QString UnitTable::keyOfIndex(int index) const
{
    return m_unitIndexes.value(index);
}

int UnitTable::indexOfKey(const QString& key) const
{
    // QMap iterates in ascending key order, so the first match is the lowest index.
    for (auto it = m_unitIndexes.cbegin(); it != m_unitIndexes.cend(); ++it) {
        if (it.value() == key)
            return it.key();
    }
    return -1;
}

DevExistInfo* UnitTable::unitOfKey(const QString& key)
{
    // as_const selects the const overload; without it this would call itself for ever. The cast is
    // sound because the table is not const here.
    return const_cast<DevExistInfo*>(std::as_const(*this).unitOfKey(key));
}

const DevExistInfo* UnitTable::unitOfKey(const QString& key) const
{
    const auto it = m_units.find(key);
    return it == m_units.end() ? nullptr : &it->second;
}

DevExistInfo* UnitTable::unitOfIndex(int index)
{
    return const_cast<DevExistInfo*>(std::as_const(*this).unitOfIndex(index));
}

const DevExistInfo* UnitTable::unitOfIndex(int index) const
{
    const QString key = keyOfIndex(index);
    return key.isEmpty() ? nullptr : unitOfKey(key);
}

quint16 UnitTable::unitAddress(const QString& key, const QString& numberText) const
{
    bool ok = false;
    const uint number = numberText.toUInt(&ok);
    if (!ok || number > 0xFF)
        return kNoUnitAddress;
    const int index = indexOfKey(key);
    if (index < 0)
        return quint16((number << 8) | kUnknownUnitIndex);
    // Index 255 would read as the unknown marker, and a larger one would spill into the number:
    // number 2 with index 256 would give 0x0300, which is number 3 at index 0.
    if (index >= kUnknownUnitIndex)
        return kNoUnitAddress;
    // Number 2 at index 3 gives 0x0203.
    return quint16((number << 8) | uint(index));
}

void UnitTable::splitUnitAddress(quint16 address, QString& key, QString& numberText) const
{
    // The key comes out empty when no unit is registered at the low byte's index.
    key = keyOfIndex(address & 0xFF);
    numberText = QString::number((address >> 8) & 0xFF);
}

bool UnitTable::serialNumber(QString& out) const
{
    const DevExistInfo* main = unitOfKey(kMainUnitKey);
    out = main ? main->serial : QString();
    return main != nullptr;
}

bool UnitTable::programVersion(QString& out) const
{
    const DevExistInfo* main = unitOfKey(kMainUnitKey);
    out = main ? main->version : QString();
    return main != nullptr;
}

bool UnitTable::isRlq() const
{
    const DevExistInfo* main = unitOfIndex(0);
    return main && main->model.contains(QLatin1String("RLQ"));
}

void UnitTable::registerUnit(int index, const QString& key, const DevExistInfo& info)
{
    m_units.insert_or_assign(key, info);
    m_unitIndexes.insert(index, key);
}

std::optional<QString> UnitTable::setUnit(int index, const QString& key, const DevExistInfo& info)
{
    // A known key keeps the index it already has; the index passed in is ignored.
    const auto it = m_units.find(key);
    if (it != m_units.end()) {
        it->second = info;
        return std::nullopt;
    }
    // Must come before registering, which replaces only the index entry and would leave the old
    // unit in m_units with no index leading to it.
    std::optional<QString> removed = removeUnit(index);
    registerUnit(index, key, info);
    return removed;
}

std::optional<QString> UnitTable::removeUnit(int index)
{
    const auto it = m_unitIndexes.find(index);
    if (it == m_unitIndexes.end())
        return std::nullopt;
    // Copied because erasing the entry destroys the string the iterator refers to.
    const QString key = *it;
    m_unitIndexes.erase(it);
    m_units.erase(key);
    return key;
}

void UnitTable::reassignUnit(int index, const QString& newKey)
{
    const auto it = m_unitIndexes.find(index);
    if (it == m_unitIndexes.end())
        return;
    // Taken out under the old key before the index entry is overwritten. It also precedes the
    // erase below, so that a newKey equal to the old key does not delete the unit being moved.
    auto unit = m_units.extract(*it);
    *it = newKey;
    // With no unit to move, the index still takes newKey, and a unit already held there stays.
    if (unit.empty())
        return;
    // Moving the node keeps the unit where callers' pointers find it.
    m_units.erase(newKey);
    // The key can be changed only while the node is outside the map. Inserting would fail if
    // newKey were still present, hence the erase before it.
    unit.key() = newKey;
    m_units.insert(std::move(unit));
}

QStringList UnitTable::unitKeys() const
{
    QStringList keys;
    keys.reserve(qsizetype(m_units.size()));
    // The order is that of the key texts, not of the indexes.
    for (const auto& unit : m_units)
        keys.append(unit.first);
    return keys;
}

QStringList UnitTable::takeAll()
{
    const QStringList keys = unitKeys();
    m_units.clear();
    m_unitIndexes.clear();
    return keys;
}
