#pragma once
// The synchronisation dialogs' own event numbers and the result codes they
// read from the Translator's request results; the GUIDs they name are in
// SharedGuids.h.

#include "SharedGuids.h"

// Custom events of SynchronizationDlg; the numbers are the dialog's own.
namespace SyncEvent {
constexpr int DeviceInserted = 1006;
constexpr int DeviceChanged = 1008;
constexpr int RequestResult = 1047;
constexpr int DeviceState = 1076;
// Takes what the dialog's notification queue holds (SynchronizationDlg::notify).
constexpr int Notifications = 1090;
} // namespace SyncEvent

// Result codes of the Translator's request results.
namespace SyncResult {
constexpr DWORD Completed = 0;
constexpr DWORD Progress = 1;
constexpr DWORD Error = 0x80000000u;
constexpr DWORD Aborted = 0x80000001u;
} // namespace SyncResult
