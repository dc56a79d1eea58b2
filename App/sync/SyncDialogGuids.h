#pragma once
// What the synchronisation dialogs name that SharedGuids.h does not: the
// Translator's online and offline command, the preference that silences the
// amplifier-mode reminder, the document's device-inserted notification and
// the dialog's own event numbers.

#include "SharedGuids.h"

namespace SyncGuid {

inline constexpr GUID GoOnline = kxGuid("{4D0FD0E9-70B6-4D86-A4F7-B073679DDE5E}");
inline constexpr GUID DeviceAddress = kxGuid("{58AE26F9-F1D5-4C84-BBCE-02DEFBAA15B7}");
inline constexpr GUID ModeReminder = kxGuid("{A5946B23-317D-4A42-8DFC-1BFE68F89626}");
inline constexpr GUID DeviceInserted = kxGuid("{3876B4CC-CF07-42D6-B038-D1E1D7871DA8}");

} // namespace SyncGuid

// Custom events of SynchronizationDlg; the numbers are the dialog's own.
namespace SyncEvent {
constexpr int DeviceInserted = 1006;
constexpr int DeviceChanged = 1008;
constexpr int RequestResult = 1047;
constexpr int DeviceState = 1076;
} // namespace SyncEvent

// Result codes of the Translator's request results.
namespace SyncResult {
constexpr DWORD Completed = 0;
constexpr DWORD Progress = 1;
constexpr DWORD Error = 0x80000000u;
constexpr DWORD Aborted = 0x80000001u;
} // namespace SyncResult
