#pragma once
// The values and edit-flag blocks of one component, laid out from its tables
// the way the callbacks receive them, so that tests name cells by element and
// parameter and any disagreement between a callback's cell numbers and the
// tables shows. Values start at the parameters' defaults, flags at 0.

#include "KXTables.h"

#include <cstdint>
#include <vector>

class FirmComponentInfo;

class ComponentBlock {
public:
    // selection: the element indexes "_FNC_ElmSelect" names; empty for all.
    explicit ComponentBlock(const KXComponentDescriptor* descriptor, const std::vector<int>& selection = {});

    // The cell of a parameter of an element instance (the first selected
    // element of that name); -1 when there is none.
    [[nodiscard]] int cell(const char* element, int instance, const char* parameter) const;

    [[nodiscard]] std::int32_t get(const char* element, int instance, const char* parameter) const;
    void set(const char* element, int instance, const char* parameter, std::int32_t value);
    [[nodiscard]] float getFloat(const char* element, int instance, const char* parameter) const;
    void setFloat(const char* element, int instance, const char* parameter, float value);
    [[nodiscard]] std::uint16_t flag(const char* element, int instance, const char* parameter) const;

    // The current blocks become the previous ones, as before the next edit.
    void commit();

    [[nodiscard]] std::int32_t runInit();
    [[nodiscard]] std::int32_t runComponent(int mode);
    // The element function of an instance, on that instance's cells.
    [[nodiscard]] std::int32_t runElement(const char* element, int instance, int mode);

    [[nodiscard]] int n() const { return static_cast<int>(m_descriptor->sizeN >> 16); }
    [[nodiscard]] int m() const { return static_cast<int>(m_descriptor->sizeM); }
    [[nodiscard]] const KXComponentDescriptor* descriptor() const { return m_descriptor; }

    std::vector<std::uint32_t> values;
    std::vector<std::uint16_t> flags;
    std::vector<std::uint32_t> previousValues;
    std::vector<std::uint16_t> previousFlags;

private:
    struct Placed {
        const KXElementEntry* element;
        int first; // first cell
        int instanceCells;
        int instances;
        std::vector<int> parameterOffsets;
    };
    [[nodiscard]] const Placed* placed(const char* element) const;

    const KXComponentDescriptor* m_descriptor;
    std::vector<Placed> m_elements;
};

// The element indexes the component's "_FNC_ElmSelect" names for an amplifier
// mode; empty when it has none.
std::vector<int> selectedElements(const FirmComponentInfo& info, int component, std::int32_t ampMode);

// Cells a parameter takes: one per value, a text its length in whole cells.
int cellsOf(const KXParameterRecord& parameter);

// The instances of an element: its channels times its instances a channel.
inline int instancesOf(const KXElementEntry& element)
{
    return static_cast<int>((element.instances >> 16) * (element.instances & 0xFFFF));
}
