#pragma once
// The preference groups (single record, list) and the auto-save preferences.

#include "SharedGuids.h"

namespace DocGuid {

inline constexpr GUID EditorPreference = kxGuid("{B4AEB63A-B7CC-46BA-A174-EA31DEBE5730}");

// The recently used projects, slot 0 the newest.
inline constexpr GUID RecentProjects[] = {
    kxGuid("{326267D2-C0B6-44FB-A608-30BC5A2D54B0}"), kxGuid("{6EE7C232-9702-4117-A2E4-5676980EC4B3}"),
    kxGuid("{8718E908-45BA-43C7-85A2-92B0597056E0}"), kxGuid("{5DD1CE6C-B0CD-4BE4-8CF6-81792EF1F140}"),
    kxGuid("{FBFF0ED6-FE87-452D-B824-F6889694B5A5}"), kxGuid("{4A3E0C96-B961-4B95-93DE-025B91348723}"),
    kxGuid("{95764005-F4F1-43FF-96A8-6BBA7F5D60F4}"), kxGuid("{38CE5D62-47ED-40A7-8C54-5A3887C5E32B}"),
};

// The device-matching preference: non-zero keeps a device's binding when it
// goes offline.
inline constexpr GUID KeepBindingOffline = kxGuid("{CD0B2D26-2072-4361-BC60-B44F6929767E}");

} // namespace DocGuid
