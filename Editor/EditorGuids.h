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
inline constexpr GUID LastLibraryFolder = DocGuid::LastLibraryFolder;

// Commands of IKXEditor::Execute.
inline constexpr GUID ListOpenPanels = DocGuid::CCPanel;
inline constexpr GUID LoadLibraryPreset = DocGuid::LoadLibraryPreset;
inline constexpr GUID QueryCptForm = DocGuid::QueryCptForm;

// Broadcasts through the document's notify operation.
inline constexpr GUID OpenWindow = DocGuid::WindowRequest;
inline constexpr GUID ExitApp = DocGuid::ExitApp;
// The document's interface of one component, by component path.
inline constexpr GUID ComponentInterface = DocGuid::DeviceDescription;

// The main program's window request that asks it to go online or offline.
inline constexpr GUID OnlineRequest = DocGuid::OnlineRequest;

// Window kinds of a window request: an amplifier's channel window ("AmpCh"),
// which only the editor opens, and a group's ("GpCh").
inline constexpr GUID AmpChannelWindow = kxGuid("{A11D94DC-5769-4515-8F71-6FF286EF5DDD}");
inline constexpr GUID GroupChannelWindow = DocGuid::GroupChannelWindow;

// Translator commands.
inline constexpr GUID StartMeters = DocGuid::StartMeters;
inline constexpr GUID StopMeters = DocGuid::StopMeters;
inline constexpr GUID ResetPeakHold = DocGuid::ResetPeakHold;
inline constexpr GUID StartCalibration = DocGuid::StartCalibration;
inline constexpr GUID StopCalibration = DocGuid::StopCalibration;

} // namespace EditorGuid
