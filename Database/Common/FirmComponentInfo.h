#pragma once
// The component list of a database's table block, read once when a database
// object is created: per component its display name, its (column name, value)
// pairs, its descriptor and its function-attribute list.

#include "KXTables.h"

#include <QList>
#include <QString>

class FirmComponentInfo {
public:
    // Never thrown by this reader; the server still guards its construction.
    struct InvalidComponentException {};

    // Reads what it can; a block without a component list leaves it empty.
    explicit FirmComponentInfo(const KXTableBlockHeader* block);
    virtual ~FirmComponentInfo() = default;

    // An empty name selects component 0; otherwise the first exact match.
    // descriptorOf retries a name it cannot find once under its alias
    // ("Ducker  Mono" as "Ducking  Mono", "Ducker  Stereo" as
    // "Ducking  Stereo"); functionListOf has no alias. Null when not found.
    [[nodiscard]] const void* descriptorOf(const QString& name) const;
    [[nodiscard]] const void* functionListOf(const QString& name) const;
    [[nodiscard]] std::int16_t componentCount() const;
    // 0 for an index out of range.
    [[nodiscard]] std::uint16_t columnValue(int component, int column) const;
    // Null texts for an index out of range.
    [[nodiscard]] QString displayName(int component) const;
    [[nodiscard]] std::uint32_t packedVersion() const;
    [[nodiscard]] QString columnName(int component, int column) const;

private:
    struct Column {
        QString name;
        std::uint16_t value;
    };
    struct Component {
        QString wideName;
        QList<Column> columns;
        const void* descriptor = nullptr;
        const void* functionList = nullptr;
    };

    [[nodiscard]] const Component* find(const QString& name) const;

    QList<Component> m_components;
    std::uint32_t m_packedVersion = 0;
};
