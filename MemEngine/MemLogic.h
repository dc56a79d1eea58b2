#pragma once
// A component's own logic: the initial-values, element and component
// functions its database names, called on the values and edit-flag blocks the
// tables lay out (docs/memory-engine.md, "Component logic"). The blocks are
// built from the values only for a write that runs a function, into the
// engine's one MemLogicScratch.

#include "KXRecords.h"
#include "KXTables.h"

#include <cstdint>
#include <memory>
#include <vector>

// The part of a component's logic that its descriptor fixes: shared by every
// copy of a component built from that descriptor.
struct MemLogicTables {
    struct Instance {
        std::uint32_t firstCell;
        std::uint32_t endCell;
        ElementFn function;
    };
    // Where one value slot lies in a layout, in one lookup: a write needs
    // all of it.
    struct SlotCell {
        std::int32_t cell = -1;     // -1 outside the block (the copy the mode does not select)
        std::int32_t instance = -1; // the element instance it belongs to
        std::uint16_t cells = 0;    // 1 for a number, a text's whole length
        std::uint8_t code = 0;      // the value's type code, 0 for a text
        bool input = false;         // the component function reads it (recalcInput)
        // Its instance's element function reads it: true for every value of an
        // element that declares nothing (KXElmRecalcInputs), false where the
        // element has no function.
        bool elementInput = false;
        // A write of this one value runs no function: no element function,
        // no input of the component function, not the amplifier mode.
        bool quiet = false;
    };
    // One block layout: the elements a selection names, in table order.
    struct Layout {
        std::vector<std::uint32_t> slotOfCell;
        // Per cell: the value's type code, 0 for the cells of a text, which
        // the functions do not change and are never read back.
        std::vector<std::uint8_t> codeOfCell;
        std::vector<SlotCell> slotCells;
        std::vector<Instance> instances;
        // The cells of the parameters the component function may write
        // (declaresOutputs), in cell order.
        std::vector<std::uint32_t> outputCells;
    };
    InitFn init = nullptr;
    ComponentFn component = nullptr;
    int n = 0;
    int m = 0;
    // The amplifier mode's value slot, -1 without a selection.
    long long modeSlot = -1;
    // [0] for every mode but Bridge, [1] for Bridge; the same without a
    // selection.
    Layout layouts[2];
    bool selects = false;
    // Per value slot: whether its element is one of a pair that a selection
    // chooses between (both copies are reported when the mode changes).
    std::vector<bool> paired;
    // Per value slot: its address (component number 0).
    std::vector<KXPRM_ID> idOfSlot;
    // Whether the database declares which parameters the component function
    // reads to find what changed (SlotCell::input); where it declares
    // nothing, the function runs on every write.
    bool declaresInputs = false;
    // Whether the database declares which parameters' values and edit flags
    // the component function may write (Layout::outputCells); where it
    // declares nothing, the whole block is compared after it changed
    // something.
    bool declaresOutputs = false;
};

// The blocks the functions run on. Derived from a component's values and
// edit flags whenever a function is to run, so that no component keeps
// blocks of its own: one set serves every component of an engine, and it
// stays filled for the component last written (`owner` at its `stamp`), so
// that a run of writes to one component fills it once. At rest `previous`
// equals `values` and `previousFlags` equals `flags`.
struct MemLogicScratch {
    std::uint64_t owner = 0; // the component's logicId(), 0 for none
    std::uint64_t stamp = 0; // its logicStamp() when the blocks were in step
    int layout = 0;
    std::vector<std::uint32_t> values;
    std::vector<std::uint32_t> previous;
    std::vector<std::uint16_t> flags;
    std::vector<std::uint16_t> previousFlags;
    // The cells a compare bounded by the declared outputs visits.
    std::vector<std::uint32_t> visit;
};

// One change the logic made besides the host's own write: a value, or only
// an edit flag or the selection (reported with KXPrmLogic::LookAgain).
struct MemLogicChange {
    std::size_t slot;
    bool lookAgain;
};
