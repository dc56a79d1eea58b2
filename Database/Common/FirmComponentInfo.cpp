/*
 * Walks the zero-terminated runs of words in a table block's component list once, in the
 * constructor, and keeps the result in m_components. The lookups by name or index read only that
 * list, which does not change afterwards. Names and column values are copied, but descriptors and
 * function lists stay plain addresses into the tables, so those must outlive whoever uses them.
 */
#include "FirmComponentInfo.h"

#include "TagList.h"

namespace {

// The component list is a sequence of address-sized words.
std::uintptr_t wordAt(const void* list, std::size_t index)
{
    return readTableValue<std::uintptr_t>(list, index * sizeof(std::uintptr_t));
}

// Tables that still call these components "Ducking" answer for their newer name.
QString aliasOf(const QString& name)
{
    // The comparison is exact, and both spellings contain two spaces; a name with one space gets
    // no alias.
    if (name == QLatin1String("Ducker  Mono"))
        return QStringLiteral("Ducking  Mono");
    if (name == QLatin1String("Ducker  Stereo"))
        return QStringLiteral("Ducking  Stereo");
    return {};
}

} // namespace

FirmComponentInfo::FirmComponentInfo(const KXTableBlockHeader* block) : m_packedVersion(packVersion(block))
{
    if (!block)
        return;
    const void* list = readTableValue<const void*>(block, offsetof(KXTableBlockHeader, componentList));
    // Word 0 is only tested for zero; the column names start at word 1.
    if (!list || wordAt(list, 0) == 0)
        return;

    // With two columns, the names are words 1 and 2 and their closing zero is word 3. The first
    // component then has its descriptor at word 4 and its values at words 5 and 6, and the next
    // one starts at word 7.
    std::size_t index = 1;
    QList<QString> columnNames;
    for (std::uintptr_t word; (word = wordAt(list, index)) != 0; ++index)
        columnNames.append(QString::fromLatin1(reinterpret_cast<const char*>(word)));
    // The loop stops on the closing zero, so it must be stepped over; otherwise the component loop
    // would see it and end at once.
    ++index;

    for (std::uintptr_t word; (word = wordAt(list, index)) != 0;) {
        Component component;
        component.descriptor = reinterpret_cast<const void*>(word);
        const auto* descriptor = static_cast<const KXComponentDescriptor*>(component.descriptor);
        if (descriptor->displayName)
            component.wideName = QString::fromLatin1(descriptor->displayName);
        ++index;
        // Takes one word per column name, so the number of names decides where the next component
        // starts. Only the low 16 bits are kept: 0x12345 becomes 0x2345.
        for (const QString& columnName : columnNames)
            component.columns.append({columnName, static_cast<std::uint16_t>(wordAt(list, index++) & 0xFFFF)});
        m_components.append(component);
    }
    ++index;

    // The word after the components' closing zero is the address of a separate array with one
    // function list per component, in the same order. When it is zero, the function lists stay
    // null.
    if (const std::uintptr_t lists = wordAt(list, index)) {
        const auto* array = reinterpret_cast<const void*>(lists);
        for (int i = 0; i < m_components.size(); ++i)
            m_components[i].functionList = reinterpret_cast<const void*>(wordAt(array, std::size_t(i)));
    }
}

const FirmComponentInfo::Component* FirmComponentInfo::find(const QString& name) const
{
    // The pointer returned leads into m_components and is valid as long as this object.
    if (name.isEmpty())
        return m_components.isEmpty() ? nullptr : &m_components.first();
    for (const Component& component : m_components)
        if (component.wideName == name)
            return &component;
    return nullptr;
}

const void* FirmComponentInfo::descriptorOf(const QString& name) const
{
    const Component* component = find(name);
    // The alias is tried only after the exact name has failed, so a table that has the newer name
    // is answered from its own entry.
    if (!component) {
        const QString alias = aliasOf(name);
        if (!alias.isEmpty())
            component = find(alias);
    }
    return component ? component->descriptor : nullptr;
}

const void* FirmComponentInfo::functionListOf(const QString& name) const
{
    const Component* component = find(name);
    return component ? component->functionList : nullptr;
}

std::int16_t FirmComponentInfo::componentCount() const
{
    return static_cast<std::int16_t>(m_components.size());
}

// A missing column and a stored 0 give the same answer, so a caller may ask for more columns than
// the table has.
std::uint16_t FirmComponentInfo::columnValue(int component, int column) const
{
    if (component < 0 || component >= m_components.size())
        return 0;
    const QList<Column>& columns = m_components[component].columns;
    return (column >= 0 && column < columns.size()) ? columns[column].value : 0;
}

QString FirmComponentInfo::displayName(int component) const
{
    if (component < 0 || component >= m_components.size())
        return {};
    return m_components[component].wideName;
}

std::uint32_t FirmComponentInfo::packedVersion() const
{
    return m_packedVersion;
}

QString FirmComponentInfo::columnName(int component, int column) const
{
    if (component < 0 || component >= m_components.size())
        return {};
    const QList<Column>& columns = m_components[component].columns;
    return (column >= 0 && column < columns.size()) ? columns[column].name : QString();
}
