#pragma once
// The resource description of a database's table block, read once when a
// database object is created: the block's type text, its I/O type, and per
// component the INFO values and chip groups of its resource list. Reading
// stops, keeping what it has, at the first record it cannot find.

#include "KXTables.h"

#include <QList>
#include <QString>

class FirmResourceInfo {
public:
    // Never thrown by this reader; the server still guards its construction.
    struct InvalidResourceException {};

    explicit FirmResourceInfo(const KXTableBlockHeader* block);
    virtual ~FirmResourceInfo() = default;

    // Out of range: 0, or a null text.
    [[nodiscard]] int typeCount(int component) const;
    [[nodiscard]] QString valueName(int component, int group, int value) const;
    [[nodiscard]] std::uint32_t valueOf(int component, int group, int value) const;
    [[nodiscard]] std::uint16_t infoWord0(int component) const;
    [[nodiscard]] std::uint16_t infoWord1(int component) const;
    [[nodiscard]] std::uint16_t infoWord2(int component) const;
    [[nodiscard]] std::uint16_t infoWord3(int component) const;
    [[nodiscard]] int valueCount(int component, int group) const;
    [[nodiscard]] QString typeName(int component, int group) const;
    [[nodiscard]] QString typeId(int component, int group) const;
    [[nodiscard]] QString typeText() const;
    // "SLOT_IN", "SLOT_OUT", "CASCADE_IN", "CASCADE_OUT", or empty.
    [[nodiscard]] QString ioTypeText() const;

private:
    struct Value {
        QString name;
        std::uint32_t value;
    };
    struct Group {
        QString typeName;
        QString typeId;
        QList<Value> values;
    };
    struct Component {
        std::uint16_t info[5] = {};
        QList<Group> groups;
    };

    // False when a record is missing: reading stops there.
    [[nodiscard]] bool readComponent(const void* item);
    [[nodiscard]] const Group* group(int component, int group) const;
    [[nodiscard]] std::uint16_t infoWord(int component, int word) const;

    QString m_wideTypeText;
    QString m_ioTypeText;
    QList<Component> m_components;
};
