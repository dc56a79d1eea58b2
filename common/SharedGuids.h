#pragma once
// The document's request types, events and client-service keys that the main
// program, the editor and the Translator name as well as the document itself.
// Each is defined here once; the document's own headers add those only it uses
// to the same namespace.

#include "GuidLiteral.h"

namespace DocGuid {

// Data types of the document's event list.
inline constexpr GUID Device = kxGuid("{05BD5C4B-7E87-45A6-A8AA-CDED545E469D}");
inline constexpr GUID Amplifier = kxGuid("{0882F4F2-AE3F-44A7-A75A-0746A08588D2}");
inline constexpr GUID Area = kxGuid("{B9E01546-3997-4081-AE89-940609A318F2}");
inline constexpr GUID DeviceStatus = kxGuid("{BB4FE79D-1D9F-4997-BC4E-66D7288B41AA}");
inline constexpr GUID CurrentState = kxGuid("{9FAECFC0-D809-4FD5-940D-E221DDC2F510}");
inline constexpr GUID CustomPanelOfUser = kxGuid("{C4FFCEE8-0D78-4AAF-B4D7-66697A15976E}");
inline constexpr GUID SoloState = kxGuid("{543B66AF-8A38-4168-9A48-F39FAEBAE3E5}");
inline constexpr GUID Parameter = kxGuid("{9C355F33-02E1-4979-B376-64F198BC5368}");
inline constexpr GUID CptPreset = kxGuid("{EE8AC39A-4B29-4360-93BC-180F3113224B}");
inline constexpr GUID ApplyCptPreset = kxGuid("{EA7F647F-7F64-4832-B762-553EDB9E9AC9}");
inline constexpr GUID MemoryValue = kxGuid("{75282A26-29F3-4688-831A-5E788A1343E9}");
inline constexpr GUID EndOfUpdate = kxGuid("{945061EC-2FA3-4364-823D-AF9FE926E4C7}");
// A component record, at "<device>/<amp>/<mem>/<uid>"; also the Translator's
// command for the component it knows in that slot.
inline constexpr GUID Component = kxGuid("{D79B891D-E6B7-452A-982B-3341B33093C8}");
// The number the document gives the item at a path (its folder index).
inline constexpr GUID PathNumber = kxGuid("{E89986A3-8E07-448E-9BA3-CCE653083F1E}");

// Data types of the collections.
inline constexpr GUID Group = kxGuid("{DDADAA08-906D-429C-BE2F-DA22776AD176}");
inline constexpr GUID GroupMember = kxGuid("{A713F887-A98F-4173-9E48-EDD70B9C316C}");
inline constexpr GUID User = kxGuid("{A714757E-AF3E-40E8-9996-195B9B82766F}");
// A user's role number in an area, at "<user>/<area>".
inline constexpr GUID UserAreaRole = kxGuid("{EA71AC82-1404-4CC0-B5E8-546A1F32A43F}");
// A role record, at the role number in decimal.
inline constexpr GUID Role = kxGuid("{ACBD0E8B-305A-424A-9CFE-0D7B4CA14E18}");

// Keyed values of the document's client services.
inline constexpr GUID TranslatorInterface = kxGuid("{8B7267AA-0AC5-47B9-AB13-66EF73852D01}");
inline constexpr GUID EditorInterface = kxGuid("{72BAA5A6-779E-4E29-BD77-A40170787862}");
inline constexpr GUID WorkingSetupFolder = kxGuid("{0972C023-10F6-4A08-B676-BF9BF92DF619}");
inline constexpr GUID ProjectPath = kxGuid("{9E5EE053-50F9-4953-B014-916F07538780}");
inline constexpr GUID Modified = kxGuid("{3BF5CB60-1984-4A6E-B3C1-B011F18A4D17}");
inline constexpr GUID OpenProject = kxGuid("{74B0D91B-0944-4744-ADA8-EB77D982FC73}");
inline constexpr GUID ComponentDatabase = kxGuid("{2565CB6A-01FD-45F8-9217-56F31F08790B}");

} // namespace DocGuid
