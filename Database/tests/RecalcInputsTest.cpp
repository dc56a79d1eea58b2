// A database that declares which parameters its component function reads
// lets the memory engine skip the function for a write to any other one.
// That holds only while the declaration misses nothing: here every other
// parameter is written, on a consistent state, and the function must find
// nothing to do. Likewise for what the function may write, which bounds the
// engine's compare after it: after any write, the function changes no value
// and no edit flag outside its declaration.

#include "AllDatabases.h"
#include "ComponentBlock.h"
#include "FirmComponentInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace {

std::uint32_t cellOf(const KXParameterRecord& p, double value)
{
    std::uint32_t cell = 0;
    if (p.valueType == 0x0404) {
        const auto f = static_cast<float>(value);
        std::memcpy(&cell, &f, sizeof cell);
    } else {
        cell = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<long long>(value)));
    }
    return cell;
}

// The minimum, maximum, default and a middle value.
std::vector<std::uint32_t> valuesOf(const KXParameterRecord& p)
{
    const bool isFloat = p.valueType == 0x0404;
    const bool isUnsigned = (p.valueType & 0xFF00) == 0x0100;
    const auto number = [&](const KXValue32& v) -> double {
        if (isFloat)
            return v.f;
        return isUnsigned ? static_cast<double>(static_cast<std::uint32_t>(v.i)) : static_cast<double>(v.i);
    };
    KXValue32 def(std::int32_t(0));
    std::memcpy(static_cast<void*>(&def), &p.defaultValue, sizeof def);
    const double low = number(p.minimum);
    const double high = number(p.maximum);
    const double middle = isFloat ? (low + high) / 2 : static_cast<double>(static_cast<long long>((low + high) / 2));
    return {cellOf(p, low), cellOf(p, high), cellOf(p, number(def)), cellOf(p, middle)};
}

// The state a new component starts from: every function in mode 1.
void makeConsistent(ComponentBlock& block, const KXComponentDescriptor& d, const std::set<int>& selected)
{
    if (d.initFn) {
        ASSERT_GE(block.runInit(), 0);
    }
    for (std::uint32_t e = 0; e < d.elementCount; ++e) {
        const KXElementEntry& element = d.elements[e];
        if (!element.elementFn || !selected.count(int(e)))
            continue;
        const int instances = instancesOf(element);
        for (int i = 0; i < instances; ++i) {
            ASSERT_GE(block.runElement(element.name, i, kxModeAll), 0);
        }
    }
    if (d.componentFn) {
        ASSERT_GE(block.runComponent(kxModeAll), 0);
    }
    block.commit();
}

// A declaration's (element, parameter) pairs, up to its 0xFFFF end; none
// for no declaration.
std::set<std::pair<int, int>> declaredPairs(const std::uint16_t* list)
{
    std::set<std::pair<int, int>> pairs;
    for (; list && list[0] != 0xFFFF; list += 2)
        pairs.insert({list[0], list[1]});
    return pairs;
}

// Component c's blocks over the elements selected in the amplifier mode, at
// the table defaults with the mode set; the selected elements beside them
// (every element where nothing selects, when the mode makes no difference).
struct ModeBlock {
    std::set<int> selected;
    ComponentBlock block;
    bool modeSelects;
};
ModeBlock blockInMode(const FirmComponentInfo& info, int c, const KXComponentDescriptor& d, std::int32_t ampMode)
{
    const std::vector<int> selection = selectedElements(info, c, ampMode);
    std::set<int> selected(selection.begin(), selection.end());
    if (selection.empty())
        for (std::uint32_t e = 0; e < d.elementCount; ++e)
            selected.insert(int(e));
    ComponentBlock block(&d, selection);
    for (const char* mode : {"PowerAmpMode", "_PowerAmpMode"})
        if (block.cell("Mode", 0, mode) >= 0)
            block.set("Mode", 0, mode, ampMode);
    return {std::move(selected), std::move(block), !selection.empty()};
}

// Each component of every database, with its database and its table; stops
// at a fatal failure.
template <typename Visit>
void forEachComponent(Visit&& visit)
{
    for (const KXDatabaseModule* db : allDatabases()) {
        const FirmComponentInfo info(db->tableBlock);
        for (int c = 0; c < info.componentCount(); ++c) {
            const auto* d = static_cast<const KXComponentDescriptor*>(info.descriptorOf(info.displayName(c)));
            visit(*db, info, c, *d);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

// Component c's blocks in each amplifier mode: both modes where the mode
// selects the elements, the first alone where it makes no difference.
template <typename Visit>
void forEachAmpMode(const FirmComponentInfo& info, int c, const KXComponentDescriptor& d, Visit&& visit)
{
    for (const std::int32_t ampMode : {0, 1}) {
        ModeBlock mode = blockInMode(info, c, d, ampMode);
        visit(mode, ampMode);
        if (::testing::Test::HasFatalFailure() || !mode.modeSelects)
            return;
    }
}

// Each parameter of an element that a test write can set (a text cannot),
// with its index; stops at a fatal failure.
template <typename Visit>
void forEachWritableParameter(const KXElementEntry& element, Visit&& visit)
{
    for (std::uint32_t p = 0; p < element.parameterCount; ++p) {
        const KXParameterRecord& parameter = *element.parameters[p];
        if (parameter.valueType == 0x301)
            continue;
        visit(int(p), parameter);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// The cells of every instance of the declared parameters.
std::vector<bool> declaredCells(const ComponentBlock& block, const KXComponentDescriptor& d,
                                const std::set<std::pair<int, int>>& declared)
{
    std::vector<bool> cells(block.values.size(), false);
    for (const auto& [e, p] : declared) {
        const KXElementEntry& element = d.elements[e];
        const KXParameterRecord& parameter = *element.parameters[p];
        for (int i = 0; i < instancesOf(element); ++i) {
            const int first = block.cell(element.name, i, parameter.name);
            for (int k = 0; first >= 0 && k < cellsOf(parameter); ++k)
                cells[std::size_t(first + k)] = true;
        }
    }
    return cells;
}

// Each test write of one parameter, on a copy of the state: the first, a
// middle and the last instance (a declaration is per parameter, so these
// stand for all of them), each at every test value.
template <typename Write>
void forEachTestWrite(const ComponentBlock& state, const KXElementEntry& element, const KXParameterRecord& parameter,
                      Write&& write)
{
    const int instances = instancesOf(element);
    for (const int instance : std::set<int>{0, instances / 2, instances - 1}) {
        const int cell = state.cell(element.name, instance, parameter.name);
        ASSERT_GE(cell, 0) << element.name << "." << parameter.name;
        for (const std::uint32_t value : valuesOf(parameter)) {
            ComponentBlock written = state;
            written.values[std::size_t(cell)] = value;
            write(written, instance, value);
        }
    }
}

// A test write as the failures name it.
std::string writeName(const KXElementEntry& element, int instance, const KXParameterRecord& parameter,
                      std::uint32_t value)
{
    std::ostringstream name;
    name << element.name << "[" << instance << "]." << parameter.name << " = " << value;
    return name.str();
}

TEST(RecalcInputs, AWriteToAnUndeclaredParameterDerivesNothing)
{
    int declaring = 0;
    forEachComponent(
        [&](const KXDatabaseModule& db, const FirmComponentInfo& info, int c, const KXComponentDescriptor& d) {
            const std::uint16_t* inputs = recalcInputs(db, &d);
            if (!d.componentFn)
                return;
            // Every database with a component function declares what it
            // reads: without it the engine runs the function on every write.
            EXPECT_TRUE(inputs) << d.name;
            if (!inputs)
                return;
            ++declaring;
            SCOPED_TRACE(d.name);
            const std::set<std::pair<int, int>> declared = declaredPairs(inputs);
            forEachAmpMode(info, c, d, [&](ModeBlock& mode, std::int32_t ampMode) {
                ComponentBlock& block = mode.block;
                makeConsistent(block, d, mode.selected);
                if (HasFatalFailure())
                    return;
                const std::vector<bool> inputCell = declaredCells(block, d, declared);
                const auto reachesInput = [&inputCell](const ComponentBlock& b) {
                    for (std::size_t c = 0; c < b.values.size(); ++c)
                        if (inputCell[c] && (b.values[c] != b.previousValues[c] || b.flags[c] != b.previousFlags[c]))
                            return true;
                    return false;
                };
                for (const int e : mode.selected) {
                    const KXElementEntry& element = d.elements[e];
                    forEachWritableParameter(element, [&](int p, const KXParameterRecord& parameter) {
                        if (declared.count({e, p}))
                            return;
                        forEachTestWrite(
                            block, element, parameter, [&](ComponentBlock& written, int instance, std::uint32_t value) {
                                // The engine calls the component function anyway when the
                                // element function moved a declared cell.
                                if (element.elementFn && written.runElement(element.name, instance, kxModeEdit) < 0)
                                    return;
                                if (reachesInput(written))
                                    return;
                                const std::vector<std::uint32_t> values = written.values;
                                const std::vector<std::uint16_t> flags = written.flags;
                                EXPECT_EQ(written.runComponent(kxModeEdit), 0)
                                    << writeName(element, instance, parameter, value) << " (amplifier mode " << ampMode
                                    << ")";
                                EXPECT_EQ(written.values, values) << element.name << "." << parameter.name;
                                EXPECT_EQ(written.flags, flags) << element.name << "." << parameter.name;
                            });
                    });
                    if (HasFatalFailure())
                        return;
                }
            });
        });
    if (HasFatalFailure())
        return;
    EXPECT_GT(declaring, 0);
}

TEST(RecalcOutputs, AComponentFunctionWritesNothingOutsideItsDeclaration)
{
    int declaring = 0;
    forEachComponent([&](const KXDatabaseModule& db, const FirmComponentInfo& info, int c,
                         const KXComponentDescriptor& d) {
        const std::uint16_t* outputs = recalcOutputs(db, &d);
        if (!outputs)
            return;
        // A declaration without a component function to bound is a mistake
        // the generator refuses.
        ASSERT_TRUE(d.componentFn) << d.name;
        ++declaring;
        SCOPED_TRACE(d.name);
        const std::set<std::pair<int, int>> declared = declaredPairs(outputs);
        forEachAmpMode(info, c, d, [&](ModeBlock& mode, std::int32_t ampMode) {
            ComponentBlock& block = mode.block;
            const std::vector<bool> outputCell = declaredCells(block, d, declared);
            // The table defaults as they stand, and the consistent state a
            // new component starts from: a state taken in from a file need
            // not be consistent.
            ComponentBlock consistent = block;
            makeConsistent(consistent, d, mode.selected);
            if (HasFatalFailure())
                return;
            block.commit();
            for (const ComponentBlock* state : {&block, &consistent}) {
                for (const int e : mode.selected) {
                    const KXElementEntry& element = d.elements[e];
                    forEachWritableParameter(element, [&](int, const KXParameterRecord& parameter) {
                        forEachTestWrite(
                            *state, element, parameter,
                            [&](ComponentBlock& written, int instance, std::uint32_t value) {
                                if (element.elementFn && written.runElement(element.name, instance, kxModeEdit) < 0)
                                    return;
                                const std::vector<std::uint32_t> values = written.values;
                                const std::vector<std::uint16_t> flags = written.flags;
                                if (written.runComponent(kxModeEdit) < 0)
                                    return;
                                const std::string what = writeName(element, instance, parameter, value);
                                for (std::size_t k = 0; k < values.size(); ++k) {
                                    if (outputCell[k])
                                        continue;
                                    EXPECT_EQ(written.values[k], values[k])
                                        << "cell " << k << " after " << what << " (amplifier mode " << ampMode << ")";
                                    EXPECT_EQ(written.flags[k], flags[k]) << "flag " << k << " after " << what;
                                }
                            });
                    });
                    if (HasFatalFailure())
                        return;
                }
            }
        });
    });
    if (HasFatalFailure())
        return;
    EXPECT_GT(declaring, 0);
}

// The element functions' declarations let the engine skip an element
// function, and its compare, for a write to anything else of its instance.
// The states cover each declared input at each of its test values, since a
// function may read a parameter only in some of them (a horn EQ clamps its
// gain).
TEST(ElementInputs, AWriteToAnUndeclaredParameterLeavesTheElementAsItWas)
{
    int declaring = 0;
    forEachComponent([&](const KXDatabaseModule& db, const FirmComponentInfo& info, int c,
                         const KXComponentDescriptor& d) {
        const std::set<std::pair<int, int>> declared = declaredPairs(elementInputs(db, &d));
        SCOPED_TRACE(d.name);
        forEachAmpMode(info, c, d, [&](ModeBlock& mode, std::int32_t ampMode) {
            const ComponentBlock& block = mode.block;
            makeConsistent(mode.block, d, mode.selected);
            if (HasFatalFailure())
                return;
            for (const int e : mode.selected) {
                const KXElementEntry& element = d.elements[e];
                if (!element.elementFn)
                    continue;
                const int instances = instancesOf(element);
                std::vector<std::uint32_t> inputs;
                for (std::uint32_t p = 0; p < element.parameterCount; ++p)
                    if (declared.count({e, int(p)}))
                        inputs.push_back(p);
                // Every element function declares what it reads: without
                // it the engine runs the function on every write.
                EXPECT_FALSE(inputs.empty()) << element.name;
                if (inputs.empty())
                    continue;
                ++declaring;
                // The consistent state, and each input at each test value
                // in every instance, made consistent by the function.
                std::vector<ComponentBlock> states{block};
                for (const std::uint32_t p : inputs) {
                    const KXParameterRecord& parameter = *element.parameters[p];
                    if (parameter.valueType == 0x301)
                        continue;
                    for (const std::uint32_t value : valuesOf(parameter)) {
                        ComponentBlock state = block;
                        bool refused = false;
                        for (int i = 0; i < instances; ++i) {
                            state.values[std::size_t(state.cell(element.name, i, parameter.name))] = value;
                            refused = refused || state.runElement(element.name, i, kxModeAll) < 0;
                        }
                        state.commit();
                        if (!refused)
                            states.push_back(state);
                    }
                }
                for (const ComponentBlock& state : states) {
                    forEachWritableParameter(element, [&](int p, const KXParameterRecord& parameter) {
                        if (declared.count({e, p}))
                            return;
                        forEachTestWrite(
                            state, element, parameter, [&](ComponentBlock& written, int instance, std::uint32_t value) {
                                const std::vector<std::uint32_t> values = written.values;
                                const std::vector<std::uint16_t> flags = written.flags;
                                const std::string what = writeName(element, instance, parameter, value);
                                // Skipped, the function could not refuse the write either.
                                EXPECT_GE(written.runElement(element.name, instance, kxModeEdit), 0)
                                    << what << " (amplifier mode " << ampMode << ")";
                                EXPECT_EQ(written.values, values) << what << " (amplifier mode " << ampMode << ")";
                                EXPECT_EQ(written.flags, flags) << what << " (amplifier mode " << ampMode << ")";
                            });
                    });
                    if (HasFatalFailure())
                        return;
                }
            }
        });
    });
    if (HasFatalFailure())
        return;
    EXPECT_GT(declaring, 0);
}

} // namespace
