#pragma once
// The keys, preference kinds and commands the editor server exchanges with the
// document and the Translator. The data types of the document access are in
// the table of KXEditorMngDocAccess.cpp, one row per operation.

#include "SharedGuids.h"

namespace EditorGuid {

// Keyed values of the document's client services.
inline constexpr GUID Preference = DocGuid::AppPreference;
inline constexpr GUID FirstPreferenceList = DocGuid::EditorPreferences;
inline constexpr GUID EditorPreferenceList = DocGuid::MeterPreferences;
inline constexpr GUID EditorPreferenceSet = DocGuid::MeterPreference;

// Preference kinds.
inline constexpr GUID LibraryFolder = DocGuid::LibraryFolder;
inline constexpr GUID LinkDialogGeometry = DocGuid::LinkDialogGeometry;
inline constexpr GUID OperationType1 = DocGuid::KnobMouseMode;
inline constexpr GUID OperationType2 = DocGuid::SliderMouseMode;
inline constexpr GUID MeterFlag = DocGuid::MeterSwitch;
inline constexpr GUID PeakHold = DocGuid::PeakHold;

// Commands of IKXEditor::Execute.
inline constexpr GUID ListOpenPanels = DocGuid::CCPanel;
inline constexpr GUID LoadLibraryPreset = kxGuid("{0FDBB15D-F606-403B-A778-E76C7364047C}");
inline constexpr GUID QueryCptForm = kxGuid("{A3A2D463-A5E6-4A5F-92F4-FDDA5A0A95D7}");

// Translator commands.
inline constexpr GUID StartCalibration = DocGuid::StartCalibration;
inline constexpr GUID StopCalibration = DocGuid::StopCalibration;

} // namespace EditorGuid
