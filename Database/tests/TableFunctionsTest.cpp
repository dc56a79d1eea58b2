// The functions as every database's tables publish them: the function
// attributes of the card and amplifier databases, and every formatter and
// callback the 31 catalogues name, run over each parameter's range and each
// component's block.

#include "AllDatabases.h"
#include "CallbackCells.h"
#include "ComponentBlock.h"
#include "FirmComponentInfo.h"
#include "FormatterCases.h"
#include "TagList.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The function an attribute of component 0's function list holds, or null.
template <class Fn>
Fn functionAttribute(const KXDatabaseModule& db, const char* name)
{
    // Walks a packed attribute list: a header, then header.size bytes of payload, then the next
    // header, up to the end mark. Component 0 is reached through its display name because
    // functionListOf looks lists up by name.
    const FirmComponentInfo info(db.tableBlock);
    const auto* list = static_cast<const unsigned char*>(info.functionListOf(info.displayName(0)));
    while (list) {
        const auto header = readTableValue<KXAttributeHeader>(list);
        // The end mark is tested before the sought name, so the walk cannot step beyond it.
        // Bounding strncmp by the field size keeps the comparison inside the name field even when
        // the name fills it.
        if (std::strncmp(header.name, kxAttributeEnd, sizeof header.name) == 0)
            return nullptr;
        if (std::strncmp(header.name, name, sizeof header.name) == 0)
            return readTableValue<Fn>(list, sizeof header);
        // header.size is added as stored, without rounding, so it has to cover any padding before
        // the next header.
        list += sizeof header + header.size;
    }
    // Reached only when functionListOf returned null, since list is never null once the walk has
    // begun.
    return nullptr;
}

// Expected answer of a delay function for a sample rate it refuses.
constexpr std::int32_t none = kxCallbackError(0);

TEST(TableFunctions, SlotDelaysOfTheCards)
{
    // Delays at 44.1, 48, 88.2 and 96 kHz, then at 32 kHz, which only the
    // functions that ignore the rate accept.
    const struct {
        const char* db;
        const char* attribute;
        // Position r holds the answer for rates[r], so both arrays must keep the same order and
        // length.
        std::int32_t delays[5];
    } cards[] = {
        {"NZ40_VFF", "_FNC_SlotInDelay", {2, 2, 4, 4, none}},
        {"NZ40_VFF", "_FNC_SlotOutDelay", {2, 2, 4, 4, none}},
        {"NZ40_RU", "_FNC_SlotInDelay", {2, 2, 4, 4, none}},
        {"NZ40_RU", "_FNC_SlotOutDelay", {2, 2, 4, 4, none}},
        {"NZ9_TS", "_FNC_SlotOutDelay", {65, 65, 65, 65, none}},
        {"NZ40_RB", "_FNC_SlotInDelay", {4, 4, 3, 3, none}},
        {"NZ40_RB", "_FNC_SlotOutDelay", {8, 8, 6, 6, none}},
        {"NZ24_TS18", "_FNC_SlotOutDelay", {34, 34, 34, 34, none}},
        {"NZ_Others", "_FNC_SlotInDelay", {-1, -1, -1, -1, none}},
        {"NZ_Others", "_FNC_SlotOutDelay", {-1, -1, -1, -1, none}},
        {"NZ40_PW", "_FNC_SlotInDelay", {2, 2, 2, 2, 2}},
        {"NZ40_PW", "_FNC_SlotOutDelay", {1, 1, 2, 2, none}},
        {"NZ24_RB18", "_FNC_SlotInDelay", {3, 3, 3, 3, none}},
        {"NZ24_RB18", "_FNC_SlotOutDelay", {2, 2, 2, 2, none}},
        {"NZ40_KL52", "_FNC_SlotInDelay", {2, 2, 2, 2, 2}},
        {"NZ40_KL52", "_FNC_SlotOutDelay", {2, 2, 2, 2, 2}},
        {"DigIO", "_FNC_SlotInDelay", {4, 4, 4, 4, 4}},
        {"DigIO", "_FNC_SlotOutDelay", {2, 2, 2, 2, 2}},
    };
    const std::int32_t rates[] = {44100, 48000, 88200, 96000, 32000};
    for (const auto& card : cards) {
        SCOPED_TRACE(std::string(card.db) + " " + card.attribute);
        const auto delay = functionAttribute<SlotDelayFn>(database(card.db), card.attribute);
        // Ends the test here, because the loop below calls through the pointer.
        ASSERT_NE(delay, nullptr);
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(delay(rates[r]), card.delays[r]) << rates[r];
    }
    // Both lists exist, as their _FNC_SlotOutDelay rows above were found, so null here means the
    // walk met the end mark without a match.
    EXPECT_EQ(functionAttribute<SlotDelayFn>(database("NZ9_TS"), "_FNC_SlotInDelay"), nullptr);
    EXPECT_EQ(functionAttribute<SlotDelayFn>(database("NZ24_TS18"), "_FNC_SlotInDelay"), nullptr);
    // One function serves both attributes where the delays agree.
    EXPECT_EQ(functionAttribute<SlotDelayFn>(database("NZ40_KL52"), "_FNC_SlotInDelay"),
              functionAttribute<SlotDelayFn>(database("NZ40_KL52"), "_FNC_SlotOutDelay"));
}

TEST(TableFunctions, ElementSelectionOfTheBridgedAmplifiers)
{
    // Both lists of a row have the same length and close with -1, so amp.bridged.size() can size
    // the buffer for either outcome: 10 entries for GR6x, 5 for H9y.
    const struct {
        const char* db;
        std::vector<std::int16_t> bridged;
        std::vector<std::int16_t> other;
    } amplifiers[] = {
        {"GR6x", {0, 2, 4, 6, 7, 8, 10, 12, 13, -1}, {0, 1, 3, 5, 7, 8, 9, 11, 13, -1}},
        {"GR2x", {0, 2, 4, 6, 7, 8, 10, 12, 13, -1}, {0, 1, 3, 5, 7, 8, 9, 11, 13, -1}},
        {"H9y", {0, 2, 4, 5, -1}, {0, 1, 3, 5, -1}},
        {"LM5306Z", {0, 2, 4, 5, -1}, {0, 1, 3, 5, -1}},
    };
    for (const auto& amp : amplifiers) {
        SCOPED_TRACE(amp.db);
        const auto select = functionAttribute<ElmSelectFn>(database(amp.db), "_FNC_ElmSelect");
        ASSERT_NE(select, nullptr);
        // With no list to fill, the function returns the number of entries a caller must provide,
        // the closing -1 included.
        EXPECT_EQ(select(0, 0, nullptr, nullptr), std::int32_t(amp.bridged.size()));
        for (std::int32_t mode : {0, 1, 2}) {
            // 99 occurs in no expected list, so a slot the function leaves unwritten makes the
            // comparison fail.
            std::vector<std::int16_t> list(amp.bridged.size(), 99);
            EXPECT_EQ(select(7, 7, &mode, list.data()), 0);
            // Mode 1 alone selects the bridged list; 0 and 2 both yield the other one.
            EXPECT_EQ(list, mode == 1 ? amp.bridged : amp.other) << mode;
        }
        std::vector<std::int16_t> list(amp.bridged.size(), 99);
        // A null mode pointer with a real buffer gives the same list as mode 0.
        EXPECT_EQ(select(0, 0, nullptr, list.data()), 0);
        EXPECT_EQ(list, amp.other);
    }
}

// Every parameter that names a formatter shows its minimum, default and
// maximum, in every database.
TEST(TableFunctions, EveryFormatterShowsItsParametersRange)
{
    for (const KXDatabaseModule* db : allDatabases()) {
        const FirmComponentInfo info(db->tableBlock);
        // Only the descriptor of component 0 is examined here, whereas the callback test below
        // visits all components.
        const auto* descriptor = static_cast<const KXComponentDescriptor*>(info.descriptorOf(info.displayName(0)));
        ASSERT_NE(descriptor, nullptr) << db->registryType;
        for (std::uint32_t e = 0; e < descriptor->elementCount; ++e) {
            const KXElementEntry& element = descriptor->elements[e];
            for (std::uint32_t p = 0; p < element.parameterCount; ++p) {
                const KXParameterRecord& record = *element.parameters[p];
                if (!record.formatter)
                    continue;
                SCOPED_TRACE(std::string(db->registryType) + " " + element.name + " " + record.name);
                const bool isFloat = record.valueType == kxTypeFloat;
                // The default is wrapped in a KXValue32 so that it fits one initializer list with
                // the two limits.
                for (const KXValue32& v : {record.minimum, KXValue32(record.defaultValue.i), record.maximum}) {
                    // storeValue writes the number in the record's own type, so the bytes match
                    // the valueType that is passed to the formatter along with them.
                    unsigned char value[8];
                    storeValue(value, isFloat ? double(v.f) : double(v.i),
                               static_cast<std::uint16_t>(record.valueType));
                    char out[32];
                    const std::uint32_t result =
                        record.formatter(out, sizeof out, value, static_cast<std::uint16_t>(record.valueType), 3);
                    // The top bit alone marks failure; any result below 0x80000000 passes.
                    EXPECT_EQ(result & 0x80000000u, 0u) << (isFloat ? double(v.f) : double(v.i));
                    EXPECT_GT(std::strlen(out), 0u);
                }
            }
        }
    }
}

// Every callback of every component accepts the component's own block, at
// the initial pass and after an edit that changed nothing; run under the
// address sanitizer, a callback whose cell numbers overrun the block fails.
TEST(TableFunctions, EveryCallbackFitsItsComponentsBlock)
{
    for (const KXDatabaseModule* db : allDatabases()) {
        const FirmComponentInfo info(db->tableBlock);
        for (int c = 0; c < info.componentCount(); ++c) {
            SCOPED_TRACE(info.displayName(c).toStdString());
            const auto* descriptor = static_cast<const KXComponentDescriptor*>(info.descriptorOf(info.displayName(c)));
            for (std::int32_t ampMode : {0, 1}) {
                // Built anew for each mode, because the selected elements can differ between modes
                // and values from the first round must not leak into the second.
                ComponentBlock block(descriptor, selectedElements(info, c, ampMode));
                // cell() is negative for a parameter the block lacks. The mode goes by either of
                // two names; a component with neither runs both rounds without a stored mode.
                const int cell = block.cell("Mode", 0, "PowerAmpMode") >= 0 ? block.cell("Mode", 0, "PowerAmpMode")
                                                                            : block.cell("Mode", 0, "_PowerAmpMode");
                // Stored before any callback runs, so that the block's values agree with the
                // element selection it was built from.
                if (cell >= 0)
                    block.values[static_cast<std::size_t>(cell)] = static_cast<std::uint32_t>(ampMode);
                if (descriptor->initFn) {
                    EXPECT_EQ(block.runInit(), 1);
                }
                for (std::uint32_t e = 0; e < descriptor->elementCount; ++e) {
                    const KXElementEntry& element = descriptor->elements[e];
                    // An element left out of the selection has no cells for its callback to work
                    // on. parameters[0] is read without looking at the count, so an element with a
                    // callback needs at least one parameter.
                    if (!element.elementFn || block.cell(element.name, 0, element.parameters[0]->name) < 0)
                        continue;
                    const int instances = instancesOf(element);
                    for (int i = 0; i < instances; ++i)
                        EXPECT_EQ(block.runElement(element.name, i, kxModeAll), 1) << element.name;
                }
                if (descriptor->componentFn) {
                    EXPECT_EQ(block.runComponent(kxModeAll), 1);
                    // Separates the two passes: the full pass reports 1, and after the commit an
                    // edit pass over unchanged values reports 0.
                    block.commit();
                    EXPECT_EQ(block.runComponent(kxModeEdit), 0);
                }
            }
        }
    }
}

} // namespace
