#pragma once
// The engine's listings of a memory's components, elements and parameters, its
// parameter search by name, and the memory's name and minimum tables
// (docs/memory-engine.md, "Components and elements" and "Strings"). Records
// handed out are task memory that the caller frees with the record's
// RecordRoutines free function.

#include "MemComponent.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace MemElements {

// {933CBD4D} get: area = {u32 component; u32 element} in, a tagKXELM out.
HRESULT getElement(const MemComponents& components, void* area);
// {933CBD4D} getList: key = u32 component number.
HRESULT listElements(const MemComponents& components, const void* key, tagKXELMS* out);
// {385D770B} getList: key = u32 component number; per element its channels x
// instances grid of parameter lists, as a read with request word 0x1FF fills them.
HRESULT listElementsEx(const MemComponents& components, const void* key, std::int32_t rateSelector, tagKXELM_EXS* out);
// {9C355F33} getList: key = {u32 component; u16 element, x, y}.
HRESULT listParameters(const MemComponents& components, const void* key, std::int32_t rateSelector, tagKXPRMS* out);
// {930CA137} getList: the components in number order.
HRESULT listComponents(const MemComponents& components, tagKXCPTS* out);
// {61224302} get: the parameter number of the named parameter of (cpt, elm).
HRESULT findParameter(const MemComponents& components, tagKXPRM* record);

// The formatters' code of a sampling rate in hertz (0: none known).
[[nodiscard]] std::int32_t rateSelector(DWORD rate);

} // namespace MemElements

// One entry of a name or minimum table.
struct MemStringEntry {
    KXPRM_ID id{};
    QString text;
    double number = 0;
};

// Reads a table of "cpt/elm/x/y/prm/index/text" entries. With `numbers` the
// text must be a decimal number; an entry whose text is empty is left out.
// False, with `error` naming the first bad entry, when any entry is malformed.
bool parseStringTable(const tagKXSTRS* strings, bool numbers, std::vector<MemStringEntry>& out, QString& error);
