/*
 * Names the GUIDs by which requests, changes, events and client services are told apart, each
 * built at compile time from its registry text. hexDigit turns one character into a number, hexAt
 * joins several of them, and kxGuid places the groups into the fields of a GUID. The isOneOf
 * overloads test a GUID against a short list of such constants. The constants are inline, so the
 * sources that include them share one object per name.
 */
#pragma once
// The request types, change GUIDs, event GUIDs and client-service keys that the
// document server itself looks at. Collections keep the ones only they use.

#include "WinTypes.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace docguid_detail {

// The value of one hexadecimal digit, 0 to 15, in either case: '7' gives 7, 'B' and 'b' both give
// 11. Any other character reaches the throw, which cannot be part of a constant expression, so a
// mistyped digit in a constexpr GUID stops the build instead of yielding a wrong value.
constexpr unsigned hexDigit(char c)
{
    // A throw may stand as the last operand because the conditional then takes its type from the
    // other branch, so the result stays unsigned.
    return (c >= '0' && c <= '9')   ? unsigned(c - '0')
           : (c >= 'A' && c <= 'F') ? unsigned(c - 'A' + 10)
           : (c >= 'a' && c <= 'f') ? unsigned(c - 'a' + 10)
                                    : throw "not a hexadecimal digit";
}

// Reads `digits` characters starting at `position` as one number, most significant digit first.
// The caller keeps the range within the text and asks for at most 16 digits, which is what the
// 64-bit result can hold; kxGuid needs no more than 8.
constexpr unsigned long long hexAt(const char* text, int position, int digits)
{
    unsigned long long value = 0;
    // Each round makes room for one digit of four bits: the text 4C2B grows as 0x4, 0x4C, 0x4C2,
    // 0x4C2B.
    for (int i = 0; i < digits; ++i)
        value = (value << 4) | hexDigit(text[position + i]);
    return value;
}

} // namespace docguid_detail

// A GUID from its registry text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", at
// compile time, so that tables can be written in the form the GUIDs are known by.
constexpr GUID kxGuid(const char (&t)[39])
{
    using docguid_detail::hexAt;
    // The offsets step over the brace at 0 and the hyphens at 9, 14, 19 and 24. For Device,
    // offsets 1, 10 and 15 give 0x05BD5C4B, 0x7E87 and 0x45A6, and the last two groups are read
    // byte by byte: A8 AA from 20, then CD ED 54 5E 46 9D from 25. The array size of 39 is 38
    // characters and the terminator, so a literal with a digit missing does not compile, and a
    // hyphen moved to a digit position fails in hexDigit.
    return GUID{DWORD(hexAt(t, 1, 8)),
                WORD(hexAt(t, 10, 4)),
                WORD(hexAt(t, 15, 4)),
                {BYTE(hexAt(t, 20, 2)), BYTE(hexAt(t, 22, 2)), BYTE(hexAt(t, 25, 2)), BYTE(hexAt(t, 27, 2)),
                 BYTE(hexAt(t, 29, 2)), BYTE(hexAt(t, 31, 2)), BYTE(hexAt(t, 33, 2)), BYTE(hexAt(t, 35, 2))}};
}

// Whether the GUID is one of the given ones.
inline bool isOneOf(const GUID& guid, std::initializer_list<GUID> guids)
{
    // A linear search that stops at the first match; an empty list gives false, and a duplicate in
    // it does no harm.
    return std::find(guids.begin(), guids.end(), guid) != guids.end();
}
// The same test for a named table, as an array variable does not convert to an initializer_list. N
// is deduced from the argument, so the table must be passed as an array; a plain pointer has lost
// its length and is not accepted.
template <std::size_t N>
bool isOneOf(const GUID& guid, const GUID (&guids)[N])
{
    return std::find(std::begin(guids), std::end(guids), guid) != std::end(guids);
}

namespace DocGuid {

// ---- request types -----------------------------------------------------------------
inline constexpr GUID Device = kxGuid("{05BD5C4B-7E87-45A6-A8AA-CDED545E469D}");
// Routing goes by these values, not by the names or their order here: DocItem looks up the child
// by the GUID in the request, and a type it has no child for ends in E_FAIL. A value must
// therefore stay the same for whoever sends it and whoever registers for it. It also fixes the
// order in which Broadcast visits the children, which is that of the GUID text: an item registered
// for Amplifier (0882F4F2) comes before one for Area (B9E01546).
inline constexpr GUID Amplifier = kxGuid("{0882F4F2-AE3F-44A7-A75A-0746A08588D2}");
inline constexpr GUID Area = kxGuid("{B9E01546-3997-4081-AE89-940609A318F2}");
inline constexpr GUID DeviceStatus = kxGuid("{BB4FE79D-1D9F-4997-BC4E-66D7288B41AA}");
inline constexpr GUID CurrentState = kxGuid("{9FAECFC0-D809-4FD5-940D-E221DDC2F510}");
inline constexpr GUID LogSetup = kxGuid("{EE188E65-B89B-4F74-937B-F6EA12927A4C}");
inline constexpr GUID AutoLogin = kxGuid("{B8726789-BD6A-4C2B-925E-D3704BFA1888}");
inline constexpr GUID LinkOfParameter = kxGuid("{8382C6EB-1E4F-4F8D-8206-86AF498DDF5E}");
inline constexpr GUID ClipboardModel = kxGuid("{1EA666A1-F7C4-40A9-8B7C-9FD2F4F31B5F}");
inline constexpr GUID CustomPanelOfUser = kxGuid("{C4FFCEE8-0D78-4AAF-B4D7-66697A15976E}");
inline constexpr GUID AreaOffset = kxGuid("{CC13BEB2-8261-4A1E-B2D2-55E047F8D7CF}");
inline constexpr GUID SoloState = kxGuid("{543B66AF-8A38-4168-9A48-F39FAEBAE3E5}");
inline constexpr GUID Parameter = kxGuid("{9C355F33-02E1-4979-B376-64F198BC5368}");
// A type and its Received form are separate keys: Parameter starts with 9C355F33, this one with
// ACCA8868. An item that is to handle both has to be registered for both.
inline constexpr GUID ReceivedParameter = kxGuid("{ACCA8868-DA52-483B-ADA3-EADAD8D6DE5C}");
inline constexpr GUID CptPreset = kxGuid("{EE8AC39A-4B29-4360-93BC-180F3113224B}");
inline constexpr GUID ReceivedCptPreset = kxGuid("{52C86236-E0CE-4987-B2C4-8D3E99FCD60D}");
inline constexpr GUID ElmPreset = kxGuid("{0042C7A4-2666-4631-AB50-E4861A42D8A9}");
inline constexpr GUID ReceivedElmPreset = kxGuid("{0EC8EBBA-9E3A-4279-BA22-1E21D3DA50A8}");
inline constexpr GUID SceneRecall = kxGuid("{6310DD2B-8AE5-48A1-92F1-9936A64ADC9A}");
inline constexpr GUID ReceivedRecall = kxGuid("{20483DDE-C747-40F0-B107-0CFA0EFF6B04}");
inline constexpr GUID RecallVariant = kxGuid("{6B107615-97DF-4C14-B3ED-13A66A1F9497}");
inline constexpr GUID Scene = kxGuid("{D9C9CC59-5A39-4563-9AC4-728A55D36687}");
inline constexpr GUID ReceivedScene = kxGuid("{A33F6F9F-AD48-4EC0-B4C7-EA21D00B93BB}");
inline constexpr GUID SceneSet = kxGuid("{F8157331-F262-49FF-ACA5-B9A828984DCD}");
inline constexpr GUID SceneStore = kxGuid("{CAB1894E-F8CE-43FD-98C8-853BF093F42C}");
// SceneDeleted and SceneRemoved are different GUIDs despite the close names, so a test for one
// does not match the other.
inline constexpr GUID SceneDeleted = kxGuid("{68C71B2F-0A0C-4B8A-B962-F153EAAC81A8}");
inline constexpr GUID SceneRemoved = kxGuid("{4FDD7AD9-68F0-4F1F-9AD7-9918AE8D0809}");
inline constexpr GUID StoreAllScenes = kxGuid("{0F39C866-A92B-4FDC-BD96-15A9EDBF972B}");
inline constexpr GUID SceneCopy = kxGuid("{B8001422-8DCB-4D36-A362-0A0D6C7AC743}");
inline constexpr GUID ScenePaste = kxGuid("{E13E63D3-5D35-4F02-AC3B-517EB92219BA}");
// CptLock below is this same GUID under a second name, so a comparison cannot tell the two apart;
// which one is meant depends on the item the request reaches. Registering both names with one
// DocItem would set off the duplicate-key warning in addFunc.
inline constexpr GUID PresetWorkItem = kxGuid("{999DAEB2-CC85-4B98-9FA7-9D5BAC03DF88}");
inline constexpr GUID ApplyCptPreset = kxGuid("{EA7F647F-7F64-4832-B762-553EDB9E9AC9}");
inline constexpr GUID AreaReset = kxGuid("{E7DB7E89-76D0-466E-98FE-9832ECE46835}");
inline constexpr GUID PresetHeader = kxGuid("{2753196D-0BA7-4708-A021-3E73C73E996B}");
inline constexpr GUID MemoryValue = kxGuid("{75282A26-29F3-4688-831A-5E788A1343E9}");
inline constexpr GUID Link = kxGuid("{D25485F0-5276-46EA-8563-4797343763D3}");
inline constexpr GUID LinkData = kxGuid("{6012936F-BD4D-42E5-8E84-034FD45D1F57}");
inline constexpr GUID LinkEntry = kxGuid("{C6292764-DCCE-42A9-A7A5-91BC4389542C}");
inline constexpr GUID LinkCreate = kxGuid("{F95E384A-A861-4CDA-AFD8-2078F59295BE}");
inline constexpr GUID LinkNew = kxGuid("{C9DFB78D-2AAB-4AE7-B470-51346D2D3323}");
inline constexpr GUID LinkItem = kxGuid("{E6809C76-BCF6-4BBC-BF7B-875410223BAA}");
inline constexpr GUID SceneLinkItem = kxGuid("{72D3D976-FE7E-462D-B25B-84365988DAA0}");
inline constexpr GUID SceneLinkRecall = kxGuid("{2D516FD5-335C-4734-A5BC-6DF36D542065}");
inline constexpr GUID AmpValue = kxGuid("{C413A720-5C0F-4FB8-919F-560BDB2FFD13}");
inline constexpr GUID SceneStateCleared = kxGuid("{D28B127A-5D8C-4112-BB87-4D9B5ACB7B54}");
inline constexpr GUID DeviceValue = kxGuid("{D9527884-CE13-4023-9622-2FADB4C43608}");
inline constexpr GUID AmpState = kxGuid("{C4902005-E63A-46EF-A7B0-E4B70297A9C8}");

// ---- memories: request types a memory answers ------------------------------------------
inline constexpr GUID Memory = kxGuid("{D6F47731-862C-4198-88CD-895C41B1D122}");
inline constexpr GUID Component = kxGuid("{D79B891D-E6B7-452A-982B-3341B33093C8}");
inline constexpr GUID Element = kxGuid("{933CBD4D-E7BC-4952-B1E0-50694E62D9F7}");
inline constexpr GUID ComponentSummary = kxGuid("{61224302-BDB0-49F4-90A8-040413AD22E6}");
inline constexpr GUID MemoryState = kxGuid("{08AA4590-AA7A-4214-9247-A41F90964373}");
inline constexpr GUID CptPresetNames = kxGuid("{5706B2B1-7D02-4D5C-8CE0-B04BFE0FAF04}");
inline constexpr GUID PresetCatalogue = kxGuid("{5F8FC91B-8047-4791-A175-41CCDB4AC4F9}");
// The component lock record; the preset work of the root uses the same type.
inline constexpr GUID CptLock = PresetWorkItem;
inline constexpr GUID ElementName = kxGuid("{677817B2-37C9-4CBC-9379-35EC7536AEBE}");
inline constexpr GUID ElementExtension = kxGuid("{385D770B-E79E-4575-A37F-ACA72496E4A9}");
inline constexpr GUID RecallSafeElement = kxGuid("{871F4916-5348-40AD-A8CE-C788C78F90FB}");
inline constexpr GUID RecallSafe = kxGuid("{BA75B0EA-9DFB-4BF6-99FC-07D274A63987}");
inline constexpr GUID InitComponent = kxGuid("{CBDDE170-6EA5-42BD-9E19-FD41C653C24C}");
inline constexpr GUID SampleRate = kxGuid("{2C124000-530B-499E-8755-F7FA2D1697AE}");
inline constexpr GUID LinkRange = kxGuid("{86545D06-1B19-4E7C-94F9-422B57D7FBC5}");
inline constexpr GUID LinkOffsetMode = kxGuid("{055860D7-38F0-430E-BBCE-DA90A00FC07B}");
inline constexpr GUID LinkWrite = kxGuid("{516AE657-8BB4-4CA5-9821-1884F8F73991}");
inline constexpr GUID SameCptLink = kxGuid("{A1506E66-0206-4BED-8803-866A10A414FC}");
// LinkItem, LinkItems and LinkItemList are three unrelated values (E6809C76, C3C252F8, 1AC79807).
// The compiler cannot notice a mix-up, since they all have the same type.
inline constexpr GUID LinkItems = kxGuid("{C3C252F8-716A-47FA-9E3A-E3C34D54B2F9}");
inline constexpr GUID LinkItemList = kxGuid("{1AC79807-37A3-4556-AEE7-AF9375896BCD}");
inline constexpr GUID GroupLinkMember = kxGuid("{9EE38FFB-D188-46D1-85CD-4B297BB544C8}");
inline constexpr GUID GlobalLinkMember = kxGuid("{91290A5B-3CFC-4A45-A936-58E8E81159FC}");

// ---- memories: the changes they announce ------------------------------------------------
inline constexpr GUID LinkChanged = kxGuid("{3E628771-18B0-4EA6-ACB4-E5255CAE3A4A}");
// A change like this one is written into the GUID the caller has zeroed, for instance by
// reportChange. Zero there means nothing to announce, so a change GUID must not itself be zero.
inline constexpr GUID LinkRemoved = kxGuid("{981A4CE2-CD69-4FE9-816C-85A9B274CF94}");
inline constexpr GUID LinkEntryRemoved = kxGuid("{B229E34C-1403-4104-955F-42CDD67D5828}");
inline constexpr GUID LinkItemRemoved = kxGuid("{25F4294D-0619-44AC-A4F2-3C0167656BBA}");
inline constexpr GUID GlobalMemberAdded = kxGuid("{3FF3ADEA-9A6F-4266-ACE7-FB4BA2D2FB9C}");
inline constexpr GUID GlobalMemberRemoved = kxGuid("{C1E340DD-2661-451A-A474-AF0BA5D9E473}");
// Not interchangeable with RecallSafe: that one goes into an operation as its `type`, this one
// comes out through `change`.
inline constexpr GUID RecallSafeChanged = kxGuid("{5CF6BBDE-7CE3-4B44-A7CC-354E37C71949}");
inline constexpr GUID CardCptAdded = kxGuid("{78D2050C-550F-407D-B055-490E396CDCFD}");
inline constexpr GUID CptRemoved = kxGuid("{C8CEE6C2-8923-4442-8C08-EA651B9C6A85}");

// ---- memories: the memory engine's own request types ---------------------------------------
inline constexpr GUID EngineMemoryType = kxGuid("{2144A999-C2DA-4217-AAA8-A37BC67AA034}");
inline constexpr GUID EngineParameterNames = kxGuid("{72D3203E-1817-481D-B4A6-3B2D14B60D52}");
inline constexpr GUID EngineParameterMinimums = kxGuid("{99C0D962-C370-4954-BFBE-6321578333B7}");
inline constexpr GUID EngineLinks = kxGuid("{40B54BF2-0BEC-4981-BA9E-B2FB4D7A019D}");
inline constexpr GUID EngineLinkZero = kxGuid("{C45C3363-5DC0-4FA1-8511-59B455EB0443}");
inline constexpr GUID EngineLinkSwitches = kxGuid("{9FC2DC7F-3B39-4898-A1D1-236ECB69A3C3}");

// ---- changes and events --------------------------------------------------------------
inline constexpr GUID EndOfUpdate = kxGuid("{945061EC-2FA3-4364-823D-AF9FE926E4C7}");
inline constexpr GUID LinkNumbered = kxGuid("{57D1790D-7C69-47F0-A2D5-A76096B1691A}");
// Its counterpart LinkRemoved stands with the memories' changes above; one isOneOf call with both
// covers the pair.
inline constexpr GUID LinkAdded = kxGuid("{FA549640-C3E1-4547-B41D-E1F436C6222A}");

// ---- preference groups (single, list) and the clock --------------------------------------
inline constexpr GUID AppPreference = kxGuid("{2880FBC6-4A23-478E-A157-C03B991DD979}");
// One letter parts this name from AppPreference, but the values have nothing in common; the same
// holds for the editor and meter pairs. Registering an item for the single form does not make it
// answer the list form.
inline constexpr GUID AppPreferences = kxGuid("{7C8E6B7E-AC49-4940-BB58-3E7945C57C8B}");
inline constexpr GUID EditorPreference = kxGuid("{B4AEB63A-B7CC-46BA-A174-EA31DEBE5730}");
inline constexpr GUID EditorPreferences = kxGuid("{8CF7144A-E3B2-4F21-B657-7210F09B48E6}");
inline constexpr GUID MeterPreference = kxGuid("{C5933050-B9B9-4229-BB13-B11986A9801B}");
inline constexpr GUID MeterPreferences = kxGuid("{AB6177CB-D56C-4984-A6CE-6BD09ED9437E}");
inline constexpr GUID AutoSaveOn = kxGuid("{7AF1B0E0-B498-4775-A84F-273DDEBA2E98}");
inline constexpr GUID AutoSaveMinutes = kxGuid("{5E539E81-313C-4B78-9ECF-C6C05E8BF04F}");
inline constexpr GUID Clock = kxGuid("{92DC0FAB-C6BE-44CA-B3BE-7F1050254E76}");

// ---- client-service keys -----------------------------------------------------------------
inline constexpr GUID NextGlobalLink = kxGuid("{CFB563FF-C130-4F9C-B067-D1CE2B589561}");
// Service keys have the same C++ type as request types, so a key passed as a request type
// compiles. findFunc then returns null unless an item was registered under that key.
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
