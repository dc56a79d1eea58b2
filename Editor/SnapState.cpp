/*
 * Compares and copies snapshot records preset by preset. Each record owns its presets through
 * unique pointers, so copying builds new holders rather than sharing them.
 */
#include "SnapState.h"

#include <cstring>

bool presetsEqual(const tagKXCPT_PRESET& a, const tagKXCPT_PRESET& b)
{
    if (a.preset.size != b.preset.size)
        return false;
    // Empty blocks are equal whatever their pointers; this also keeps null pointers away from
    // memcmp.
    if (a.preset.size == 0)
        return true;
    if (!a.preset.data || !b.preset.data)
        return a.preset.data == b.preset.data;
    return std::memcmp(a.preset.data, b.preset.data, a.preset.size) == 0;
}

bool SnapRecord::equals(const SnapRecord& other, bool compareContents) const
{
    // The modified mark takes no part in the comparison.
    if (presets.size() != other.presets.size())
        return false;
    if (!compareContents)
        return true;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        if (!presetsEqual(*presets[i]->record(), *other.presets[i]->record()))
            return false;
    }
    return true;
}

bool SnapRecord::copyFrom(const SnapRecord& source, bool sameCount)
{
    // Must come before clear(), which would otherwise empty the source as well.
    if (&source == this)
        return true;
    // Tested before anything changes, so a refused copy leaves this record intact.
    if (sameCount && presets.size() != source.presets.size())
        return false;
    clear();
    modified = source.modified;
    for (const auto& preset : source.presets)
        append(*preset->record());
    return true;
}

void SnapRecord::append(const tagKXCPT_PRESET& preset)
{
    presets.push_back(std::make_unique<KXCptPresetInfo>(preset));
}
