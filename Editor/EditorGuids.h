#pragma once
// The keys, preference kinds and commands the editor server exchanges with the
// document and the Translator. The data types of the document access are in
// the table of KXEditorMngDocAccess.cpp, one row per operation.

#include "SharedGuids.h"

namespace EditorGuid {

// Keyed values of the document's client services.
inline constexpr GUID Preference = kxGuid("{2880FBC6-4A23-478E-A157-C03B991DD979}");
inline constexpr GUID FirstPreferenceList = kxGuid("{8CF7144A-E3B2-4F21-B657-7210F09B48E6}");
inline constexpr GUID EditorPreferenceList = kxGuid("{AB6177CB-D56C-4984-A6CE-6BD09ED9437E}");
inline constexpr GUID EditorPreferenceSet = kxGuid("{C5933050-B9B9-4229-BB13-B11986A9801B}");

// Preference kinds.
inline constexpr GUID LibraryFolder = kxGuid("{8CC679DE-E4DA-40B7-95E6-32751C2375D4}");
inline constexpr GUID LinkDialogGeometry = kxGuid("{E127E16E-BB46-423F-9C7B-E2A9C612F679}");
inline constexpr GUID OperationType1 = kxGuid("{68C802D4-63C7-4107-BC55-E9BD74801826}");
inline constexpr GUID OperationType2 = kxGuid("{318356E9-79FE-4C14-828D-E65DF7C856D5}");
inline constexpr GUID MeterFlag = kxGuid("{37F52B1C-C180-4578-8C9B-7DCCAE662D6F}");
inline constexpr GUID PeakHold = kxGuid("{E8BE62B5-2178-4735-8DDA-7A7A0073F393}");

// Commands of IKXEditor::Execute.
inline constexpr GUID ListOpenPanels = kxGuid("{2998B30E-AF98-43E1-9B77-A37F74B13C5B}");
inline constexpr GUID LoadLibraryPreset = kxGuid("{0FDBB15D-F606-403B-A778-E76C7364047C}");
inline constexpr GUID QueryCptForm = kxGuid("{A3A2D463-A5E6-4A5F-92F4-FDDA5A0A95D7}");

// Translator commands.
inline constexpr GUID StartCalibration = kxGuid("{E81DE9BB-5B9B-4898-96A8-3F7B98C63347}");
inline constexpr GUID StopCalibration = kxGuid("{E6B20AE1-4953-4599-A218-2A141686E3E1}");

} // namespace EditorGuid
