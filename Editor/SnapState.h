#pragma once
// The snapshots of a component editor: four records of component presets,
// which the window's snapshot manager fills and the editor manager keeps per
// component path when the window closes, so that the next editor of the path
// finds them again.

#include "KXInfo.h"

#include <memory>
#include <vector>

// One snapshot: its modified mark and the presets it holds (in practice one).
struct SnapRecord {
    bool modified = false;
    std::vector<std::unique_ptr<KXCptPresetInfo>> presets;

    // False for different numbers of presets; otherwise, with contents, true
    // only when the presets at each position are equal.
    [[nodiscard]] bool equals(const SnapRecord& other, bool compareContents) const;
    // With the same-count rule, false (and nothing done) for a different
    // number of presets; otherwise this record becomes a copy of `source`,
    // its mark included.
    bool copyFrom(const SnapRecord& source, bool sameCount);
    void append(const tagKXCPT_PRESET& preset);
    void clear() { presets.clear(); }
};

// Two presets are equal when their data blocks have the same size and bytes.
[[nodiscard]] bool presetsEqual(const tagKXCPT_PRESET& a, const tagKXCPT_PRESET& b);

constexpr int kSnapCount = 4;

// What the manager keeps of a closed component editor.
struct SnapState {
    int current = -1;
    SnapRecord snaps[kSnapCount];
};
