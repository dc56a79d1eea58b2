#pragma once
// A component's own logic: the initial-values, element and component
// functions its database names, called on the values and edit-flag blocks the
// tables lay out (docs/memory-engine.md, "Component logic"). The blocks are
// kept beside the component's values and in step with them, so that a write
// copies one cell in and compares the blocks out instead of building them.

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
        ElementFn function;
    };
    // One block layout: the elements a selection names, in table order.
    struct Layout {
        std::vector<std::uint32_t> slotOfCell;
        // Per cell: the value's type code, 0 for the cells of a text, which
        // the functions do not change and are never read back.
        std::vector<std::uint8_t> codeOfCell;
        // Per value slot: its cell, and the element instance it belongs to,
        // -1 outside the block (the copy the mode does not select).
        std::vector<std::int32_t> cellOfSlot;
        std::vector<std::int32_t> instanceOfSlot;
        std::vector<Instance> instances;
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
    // Per value slot: whether the component function reads it to find what
    // changed; empty where the database declares nothing, and the function
    // then runs on every write.
    std::vector<bool> recalcInput;
};

// One change the logic made besides the host's own write: a value, or only
// an edit flag or the selection (reported with KXPrmLogic::LookAgain).
struct MemLogicChange {
    std::size_t slot;
    bool lookAgain;
};
