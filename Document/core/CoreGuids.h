#pragma once
// The request types, events and client-service keys of the document's own
// objects: the root, the event list and the client services.

#include "GuidLiteral.h"

namespace DocGuid {

inline constexpr GUID Device = kxGuid("{05BD5C4B-7E87-45A6-A8AA-CDED545E469D}");
inline constexpr GUID Amplifier = kxGuid("{0882F4F2-AE3F-44A7-A75A-0746A08588D2}");
inline constexpr GUID Area = kxGuid("{B9E01546-3997-4081-AE89-940609A318F2}");
inline constexpr GUID DeviceStatus = kxGuid("{BB4FE79D-1D9F-4997-BC4E-66D7288B41AA}");
inline constexpr GUID CurrentState = kxGuid("{9FAECFC0-D809-4FD5-940D-E221DDC2F510}");
inline constexpr GUID AutoLogin = kxGuid("{B8726789-BD6A-4C2B-925E-D3704BFA1888}");
inline constexpr GUID LinkOfParameter = kxGuid("{8382C6EB-1E4F-4F8D-8206-86AF498DDF5E}");
inline constexpr GUID ClipboardModel = kxGuid("{1EA666A1-F7C4-40A9-8B7C-9FD2F4F31B5F}");
inline constexpr GUID CustomPanelOfUser = kxGuid("{C4FFCEE8-0D78-4AAF-B4D7-66697A15976E}");
inline constexpr GUID AreaOffset = kxGuid("{CC13BEB2-8261-4A1E-B2D2-55E047F8D7CF}");
inline constexpr GUID SoloState = kxGuid("{543B66AF-8A38-4168-9A48-F39FAEBAE3E5}");
inline constexpr GUID Parameter = kxGuid("{9C355F33-02E1-4979-B376-64F198BC5368}");
inline constexpr GUID ReceivedParameter = kxGuid("{ACCA8868-DA52-483B-ADA3-EADAD8D6DE5C}");
inline constexpr GUID CptPreset = kxGuid("{EE8AC39A-4B29-4360-93BC-180F3113224B}");
inline constexpr GUID ReceivedCptPreset = kxGuid("{52C86236-E0CE-4987-B2C4-8D3E99FCD60D}");
inline constexpr GUID ElmPreset = kxGuid("{0042C7A4-2666-4631-AB50-E4861A42D8A9}");
inline constexpr GUID ReceivedElmPreset = kxGuid("{0EC8EBBA-9E3A-4279-BA22-1E21D3DA50A8}");
inline constexpr GUID PresetWorkItem = kxGuid("{999DAEB2-CC85-4B98-9FA7-9D5BAC03DF88}");
inline constexpr GUID ApplyCptPreset = kxGuid("{EA7F647F-7F64-4832-B762-553EDB9E9AC9}");
inline constexpr GUID AreaReset = kxGuid("{E7DB7E89-76D0-466E-98FE-9832ECE46835}");
inline constexpr GUID PresetHeader = kxGuid("{2753196D-0BA7-4708-A021-3E73C73E996B}");
inline constexpr GUID MemoryValue = kxGuid("{75282A26-29F3-4688-831A-5E788A1343E9}");
inline constexpr GUID AmpValue = kxGuid("{C413A720-5C0F-4FB8-919F-560BDB2FFD13}");
inline constexpr GUID DeviceValue = kxGuid("{D9527884-CE13-4023-9622-2FADB4C43608}");
inline constexpr GUID AmpState = kxGuid("{C4902005-E63A-46EF-A7B0-E4B70297A9C8}");
inline constexpr GUID EndOfUpdate = kxGuid("{945061EC-2FA3-4364-823D-AF9FE926E4C7}");
inline constexpr GUID TranslatorInterface = kxGuid("{8B7267AA-0AC5-47B9-AB13-66EF73852D01}");
inline constexpr GUID EditorInterface = kxGuid("{72BAA5A6-779E-4E29-BD77-A40170787862}");
inline constexpr GUID WorkingSetupFolder = kxGuid("{0972C023-10F6-4A08-B676-BF9BF92DF619}");
inline constexpr GUID ProjectPath = kxGuid("{9E5EE053-50F9-4953-B014-916F07538780}");
inline constexpr GUID Modified = kxGuid("{3BF5CB60-1984-4A6E-B3C1-B011F18A4D17}");
inline constexpr GUID SaveProject = kxGuid("{E3A651EB-F22E-4C5F-BE63-294EEBA55148}");
inline constexpr GUID OpenProject = kxGuid("{74B0D91B-0944-4744-ADA8-EB77D982FC73}");
inline constexpr GUID DeviceDescription = kxGuid("{2E7E0B57-8EAC-4EAA-A9B1-D040716BD8A8}");
inline constexpr GUID ComponentDatabase = kxGuid("{2565CB6A-01FD-45F8-9217-56F31F08790B}");

} // namespace DocGuid
