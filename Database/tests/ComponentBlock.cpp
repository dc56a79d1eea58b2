/*
 * Lays a component's parameters out as one run of 32-bit cells with a parallel run of 16-bit
 * flags, and calls the component's table functions on them. The constructor places the elements
 * one after another and records where each begins; access by name looks up those records. A test
 * sets values, runs a callback, reads the outcome and commits, so that the next run compares with
 * the right previous blocks. The selection for the constructor can come from the tag list walk at
 * the end.
 */
#include "ComponentBlock.h"

#include "FirmComponentInfo.h"
#include "TagList.h"

#include <cstring>

int cellsOf(const KXParameterRecord& parameter)
{
    // The maximum of a 0x301 text is in bytes and is rounded up to whole cells: 5 bytes take (5 +
    // 3) / 4 = 2 cells.
    if (parameter.valueType == 0x301)
        return (parameter.maximum.i + 3) / 4;
    return parameter.arrayCount == 0 ? 1 : static_cast<int>(parameter.arrayCount);
}

ComponentBlock::ComponentBlock(const KXComponentDescriptor* descriptor, const std::vector<int>& selection)
    : m_descriptor(descriptor)
{
    std::vector<int> order = selection;
    if (order.empty())
        for (std::uint32_t e = 0; e < descriptor->elementCount; ++e)
            order.push_back(static_cast<int>(e));
    int next = 0;
    for (int e : order) {
        const KXElementEntry& element = descriptor->elements[e];
        Placed p{&element, next, 0, instancesOf(element), {}};
        for (std::uint32_t i = 0; i < element.parameterCount; ++i) {
            // The offset is taken before the cells are added: parameters of 1, 2 and 1 cells get
            // offsets 0, 1 and 3 in an instance of 4 cells.
            p.parameterOffsets.push_back(p.instanceCells);
            p.instanceCells += cellsOf(*element.parameters[i]);
        }
        for (int instance = 0; instance < p.instances; ++instance) {
            for (std::uint32_t i = 0; i < element.parameterCount; ++i) {
                const KXParameterRecord& parameter = *element.parameters[i];
                for (int c = 0; c < cellsOf(parameter); ++c) {
                    std::uint32_t cell = 0;
                    // Texts start as zero cells. Other defaults are copied bit for bit, so a float
                    // keeps its pattern, and an array repeats its default in each cell.
                    if (parameter.valueType != 0x301)
                        std::memcpy(&cell, &parameter.defaultValue, sizeof cell);
                    values.push_back(cell);
                }
            }
        }
        next += p.instanceCells * p.instances;
        m_elements.push_back(std::move(p));
    }
    flags.assign(values.size(), 0);
    // Gives the previous blocks their size and contents before a callback gets pointers to them.
    commit();
}

const ComponentBlock::Placed* ComponentBlock::placed(const char* element) const
{
    for (const Placed& p : m_elements)
        if (std::strcmp(p.element->name, element) == 0)
            return &p;
    return nullptr;
}

// With first cell 10, 4 cells an instance, instance 2 and offset 3, the result is 10 + 2 * 4 + 3 =
// 21.
int ComponentBlock::cell(const char* element, int instance, const char* parameter) const
{
    const Placed* p = placed(element);
    if (!p || instance < 0 || instance >= p->instances)
        return -1;
    for (std::uint32_t i = 0; i < p->element->parameterCount; ++i)
        if (std::strcmp(p->element->parameters[i]->name, parameter) == 0)
            return p->first + instance * p->instanceCells + p->parameterOffsets[i];
    return -1;
}

std::int32_t ComponentBlock::get(const char* element, int instance, const char* parameter) const
{
    // For an unknown name the -1 turns into the largest size_t, so at() throws instead of reading
    // a wrong cell.
    return static_cast<std::int32_t>(values.at(static_cast<std::size_t>(cell(element, instance, parameter))));
}

void ComponentBlock::set(const char* element, int instance, const char* parameter, std::int32_t value)
{
    values.at(static_cast<std::size_t>(cell(element, instance, parameter))) = static_cast<std::uint32_t>(value);
}

float ComponentBlock::getFloat(const char* element, int instance, const char* parameter) const
{
    float f;
    const std::uint32_t bits = values.at(static_cast<std::size_t>(cell(element, instance, parameter)));
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void ComponentBlock::setFloat(const char* element, int instance, const char* parameter, float value)
{
    std::memcpy(&values.at(static_cast<std::size_t>(cell(element, instance, parameter))), &value, sizeof value);
}

std::uint16_t ComponentBlock::flag(const char* element, int instance, const char* parameter) const
{
    return flags.at(static_cast<std::size_t>(cell(element, instance, parameter)));
}

void ComponentBlock::commit()
{
    previousValues = values;
    previousFlags = flags;
}

std::int32_t ComponentBlock::runInit()
{
    return m_descriptor->initFn(values.data(), flags.data(), n(), m());
}

std::int32_t ComponentBlock::runComponent(int mode)
{
    return m_descriptor->componentFn(values.data(), flags.data(), previousValues.data(), previousFlags.data(), n(), m(),
                                     mode);
}

std::int32_t ComponentBlock::runElement(const char* element, int instance, int mode)
{
    const Placed* p = placed(element);
    // The element function counts cells from the start of its own instance, so all four blocks are
    // shifted alike. The element must have been placed and the instance be in range.
    const int first = p->first + instance * p->instanceCells;
    return p->element->elementFn(values.data() + first, flags.data() + first, previousValues.data() + first,
                                 previousFlags.data() + first, mode);
}

std::vector<int> selectedElements(const FirmComponentInfo& info, int component, std::int32_t ampMode)
{
    const auto* list = static_cast<const unsigned char*>(info.functionListOf(info.displayName(component)));
    std::vector<int> selection;
    while (list) {
        const auto header = readTableValue<KXAttributeHeader>(list);
        if (std::strncmp(header.name, kxAttributeEnd, sizeof header.name) == 0)
            break;
        if (std::strncmp(header.name, "_FNC_ElmSelect", sizeof header.name) == 0) {
            const auto select = readTableValue<ElmSelectFn>(list, sizeof header);
            // The first call, without a buffer, gives the number of indexes and the second fills
            // them in. Negative entries are then skipped: 0, -1, 3 selects 0 and 3.
            std::vector<std::int16_t> indexes(static_cast<std::size_t>(select(0, 0, &ampMode, nullptr)));
            select(0, 0, &ampMode, indexes.data());
            for (std::int16_t index : indexes)
                if (index >= 0)
                    selection.push_back(index);
            break;
        }
        // header.size counts only the data after the header, so both sizes are added to reach the
        // next record.
        list += sizeof header + header.size;
    }
    return selection;
}
