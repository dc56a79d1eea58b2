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
// The folder last used for component library files (the start-up's library
// folder is another preference).
inline constexpr GUID LastLibraryFolder = kxGuid("{F02A7431-5962-453A-B69B-C503AD34843C}");

// Commands of IKXEditor::Execute.
inline constexpr GUID ListOpenPanels = DocGuid::CCPanel;
inline constexpr GUID LoadLibraryPreset = kxGuid("{0FDBB15D-F606-403B-A778-E76C7364047C}");
inline constexpr GUID QueryCptForm = kxGuid("{A3A2D463-A5E6-4A5F-92F4-FDDA5A0A95D7}");

// Broadcasts through the document's notify operation.
inline constexpr GUID OpenWindow = DocGuid::WindowRequest;
inline constexpr GUID ExitApp = kxGuid("{21585C73-BB77-4F74-8D97-CEDC0674CD80}");
// The document's interface of one component, by component path.
inline constexpr GUID ComponentInterface = DocGuid::DeviceDescription;

// Translator commands.
inline constexpr GUID ResetPeakHold = kxGuid("{C91528E4-ECA0-4387-B3C2-DEB7A0BDFE41}");
inline constexpr GUID StartCalibration = DocGuid::StartCalibration;
inline constexpr GUID StopCalibration = DocGuid::StopCalibration;

} // namespace EditorGuid
