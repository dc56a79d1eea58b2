#pragma once
// The document's request types, events, preference kinds and client-service
// keys, and the Translator's commands, that more than one server names: the
// document, the main program, the editor, the Translator and the memory
// engine. Each is defined here once; a server's own headers add those only it
// uses, or give one of these the name it knows it by.

#include "GuidLiteral.h"

namespace DocGuid {

// Data types of the document's event list.
inline constexpr GUID Device = kxGuid("{05BD5C4B-7E87-45A6-A8AA-CDED545E469D}");
// Read as a device list (tagKXDEVS) at "<model>/<number>/<MAC address>": the
// devices an identified device may be, those of the model with that address
// and those that hold that number, matched without regard to case. Asked for
// every device a search finds, so it copies no other device's record.
inline constexpr GUID DeviceCandidates = kxGuid("{60838249-849E-4255-944B-13B562CA1462}");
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
// Changes of the groups and their members, at every depth of the groups.
inline constexpr GUID GroupInserted = kxGuid("{139739E4-33E6-427E-AF60-F499EF88542F}");
inline constexpr GUID GroupSet = kxGuid("{92E9A671-CC2F-45F4-BA18-DA47841E7331}");
inline constexpr GUID GroupRemoved = kxGuid("{39153512-FABC-47D6-BC3F-CA6652ED747F}");
inline constexpr GUID GroupMemberInserted = kxGuid("{B7F0D0F5-9C6F-43C8-BA80-1839AE0C10BE}");
inline constexpr GUID GroupMemberChanged = kxGuid("{7EB0493E-BDDF-4505-9641-1093356A699C}");
inline constexpr GUID GroupMemberRemoved = kxGuid("{6B91C7D3-1507-4247-9A80-1A7A852E66B2}");

// Devices, their amplifiers and scenes, and the components of their cards,
// coming and going.
inline constexpr GUID DeviceInserted = kxGuid("{3876B4CC-CF07-42D6-B038-D1E1D7871DA8}");
inline constexpr GUID DeviceRemoved = kxGuid("{3F774413-EAE2-494C-8101-D59566245022}");
inline constexpr GUID AmpInserted = kxGuid("{42DC447C-D164-4AE0-895D-BC23300114E0}");
inline constexpr GUID AmpRemoved = kxGuid("{CE27BAF2-5EE4-4042-896A-F00BCC897EF4}");
inline constexpr GUID SceneInserted = kxGuid("{65D20CA5-7147-4962-957C-9C785106B235}");
inline constexpr GUID AllScenesRemoved = kxGuid("{4DCDBF88-C1DF-4E78-B4AF-C3CE83289142}");
inline constexpr GUID CardCptAdded = kxGuid("{78D2050C-550F-407D-B055-490E396CDCFD}");
inline constexpr GUID CptRemoved = kxGuid("{C8CEE6C2-8923-4442-8C08-EA651B9C6A85}");

// A run of writes to many parameters (the component locks of a memory; the
// access dialog's role words end one as well): a sink may hold its refreshes
// from the first to the second.
inline constexpr GUID LockWorkBegins = kxGuid("{DF51F3C5-F9CA-4834-8193-133F698BB6A9}");
inline constexpr GUID LockWorkEnds = kxGuid("{87787601-FB93-41E3-B601-A27725519CBF}");
// A 4-byte text record, announced without a meaning of its own.
inline constexpr GUID ShortTextRecord = kxGuid("{E6E72473-8886-4642-B545-795F354F62C3}");

// Keyed values of the document's client services.
inline constexpr GUID TranslatorInterface = kxGuid("{8B7267AA-0AC5-47B9-AB13-66EF73852D01}");
inline constexpr GUID EditorInterface = kxGuid("{72BAA5A6-779E-4E29-BD77-A40170787862}");
inline constexpr GUID WorkingSetupFolder = kxGuid("{0972C023-10F6-4A08-B676-BF9BF92DF619}");
inline constexpr GUID ProjectPath = kxGuid("{9E5EE053-50F9-4953-B014-916F07538780}");
inline constexpr GUID Modified = kxGuid("{3BF5CB60-1984-4A6E-B3C1-B011F18A4D17}");
inline constexpr GUID OpenProject = kxGuid("{74B0D91B-0944-4744-ADA8-EB77D982FC73}");
inline constexpr GUID SaveProject = kxGuid("{E3A651EB-F22E-4C5F-BE63-294EEBA55148}");
// The project's automatic log-on: a tagKXSTR "<user GUID text>/<flag>".
inline constexpr GUID AutoLogin = kxGuid("{B8726789-BD6A-4C2B-925E-D3704BFA1888}");
// Opens the project of the folder (tagKXSTR) as OpenProject does, but takes
// its setup folder as it is when that was saved with another project file:
// the answer to OpenProject's DocResult::SetupOfAnotherFile.
inline constexpr GUID OpenProjectAsItIs = kxGuid("{BDE17394-917C-4BE3-8838-73E1853A8691}");
// Read with a tagKXSTR: what the user is to know of the last open that
// succeeded, one line per setup file it missed, each file first and then
// what stands in for it (the caller frees the text); empty when there is
// nothing to tell or the open failed.
inline constexpr GUID OpenNotice = kxGuid("{6DFD39C1-252E-4107-A276-0E7CD7141581}");
// Read with a tagKXSTR: why the last open failed, the file or folder first
// and then what is wrong with it (the caller frees the text); empty after an
// open that succeeded.
inline constexpr GUID OpenFailure = kxGuid("{BBD95AFB-BAD6-412F-8E5E-4B486FEF30FF}");
// Writes the project into the folder (tagKXSTR) as SaveProject does, as a
// recovery copy of its unsaved changes: the project keeps its folder and its
// changes stay unsaved; nothing is remembered and no message is sent.
inline constexpr GUID SaveRecoveryCopy = kxGuid("{1A3646BD-A549-44E9-9D70-26BE9678C9DE}");
// Written after a recovery copy was opened with OpenProject: the project is
// the one of the folder (tagKXSTR; empty for an untitled one) again, with
// its changes unsaved.
inline constexpr GUID RecoveredProject = kxGuid("{FC7CB917-0FE4-4AAF-8214-8004F86F8A83}");
// Written at the root with an empty record: the devices that are offline
// forget the MAC address they were bound to.
inline constexpr GUID DeviceValue = kxGuid("{D9527884-CE13-4023-9622-2FADB4C43608}");
inline constexpr GUID ComponentDatabase = kxGuid("{2565CB6A-01FD-45F8-9217-56F31F08790B}");
// A new memory model object (memory engine) for "<model>/<memory>[/<uid>]".
inline constexpr GUID DeviceDescription = kxGuid("{2E7E0B57-8EAC-4EAA-A9B1-D040716BD8A8}");

} // namespace DocGuid

// Results of an open (OpenProject, OpenProjectAsItIs) besides S_OK and
// E_FAIL, which means the open project was let go before the open failed and
// could not be put back.
namespace DocResult {

// Refused: the project that was open still is, or is again as it was where
// the open failed after letting it go.
inline constexpr HRESULT OpenRefused = KX_HR(0x80040A01);
// Refused as OpenRefused, because the setup folder was saved with another
// project file; OpenProjectAsItIs would open it with that setup folder.
inline constexpr HRESULT SetupOfAnotherFile = KX_HR(0x80040A02);

} // namespace DocResult

namespace DocGuid {

// Changes the main program and the document both name.
inline constexpr GUID AreaInserted = kxGuid("{273C8073-45C1-47D3-B42A-C94F35C485DD}");
inline constexpr GUID AreaRenamed = kxGuid("{D2EE6A13-1E51-47FA-9FBB-23C35BD0F5C9}");
inline constexpr GUID AreaRemoved = kxGuid("{E6272269-EA90-4264-A939-81CA44688D00}");
inline constexpr GUID SoloStateSet = kxGuid("{C7AD251E-97B7-4506-B9E3-68D8DA20A1EB}");
inline constexpr GUID SceneLinkRecall = kxGuid("{2D516FD5-335C-4734-A5BC-6DF36D542065}");
inline constexpr GUID SceneLinkInserted = kxGuid("{AABE640C-D3F4-451C-9446-608EEBFA9815}");
inline constexpr GUID SceneLinkChanged = kxGuid("{E84F7013-BBFF-4C55-9C26-38C63394FF1B}");
inline constexpr GUID SceneLinkRemoved = kxGuid("{54D702F0-A932-4095-89FC-E5EAA792B195}");
// A window request between components: a raw block.
inline constexpr GUID WindowRequest = kxGuid("{FD0BA8A6-B774-4CF3-BD9E-2263DC7D41E6}");
// Asks the editor server to close every editor window that may be closed: no
// data.
inline constexpr GUID CloseEditors = kxGuid("{2B008C58-325B-4B35-BC16-4D9FD3CF3632}");
// A key pressed in one window of the main program for the main window's
// accelerators: a tagKXACCELKEY.
inline constexpr GUID AccelKey = kxGuid("{0F9564A1-994C-42B7-BA6B-2D71110F5AAA}");
// Window kinds of a window request besides the amplifier (detail window) and
// component (editor window) record types.
inline constexpr GUID SignalPathWindow = kxGuid("{5D364E32-2F90-451C-BEDC-EF531048EB70}");
inline constexpr GUID PropertiesWindow = kxGuid("{E331009E-A282-43B3-8BF0-9569C6C9F58B}");
inline constexpr GUID EventLogWindow = kxGuid("{65D9F09C-20CA-48ED-9399-3A6B1413F0A9}");
inline constexpr GUID ParameterLinkWindow = kxGuid("{C1AA56BD-EFEA-493B-BB22-E343C0FBDD8F}");
// A group's channel view, which the group manager opens beside its group view.
inline constexpr GUID GroupChannelWindow = kxGuid("{1EA88C9E-8402-4334-89DF-E07D3CC3730D}");
// The tree window's own kind: it brings the tree window to the top.
inline constexpr GUID TreeWindow = kxGuid("{258E2B0D-F335-4E06-8265-DB79BD5C7CF0}");
// The window request that asks the main program to go online or offline.
inline constexpr GUID OnlineRequest = kxGuid("{472AA9A8-9378-45EF-8A16-F136447D3164}");
// Raised by the tree with a result record naming a device: the tree windows
// show that device.
inline constexpr GUID ShowDevice = kxGuid("{B52EDC4E-01E8-4976-8F84-557804661E25}");
// Broadcast when a window asks the program to end.
inline constexpr GUID ExitApp = kxGuid("{21585C73-BB77-4F74-8D97-CEDC0674CD80}");
// The editor's command that asks whether a component has a form.
inline constexpr GUID QueryCptForm = kxGuid("{A3A2D463-A5E6-4A5F-92F4-FDDA5A0A95D7}");
// The editor's command that recalls a component library file into an
// off-line component and hands back its preset: the library image's entries.
inline constexpr GUID LoadLibraryPreset = kxGuid("{0FDBB15D-F606-403B-A778-E76C7364047C}");
inline constexpr GUID DeviceChanged = kxGuid("{6B5551F5-C6FF-4064-9F54-33F02C26B083}");
inline constexpr GUID AmpChanged = kxGuid("{9D1BDAA5-83B8-4019-9891-2E7D89B59C4F}");
// A device's 32-bit word; the Translator writes a bound device's record a
// second time under it.
inline constexpr GUID DeviceWord = kxGuid("{027D465E-C10E-4DB6-AE09-8CB9F1115FE1}");

// Notifications the Translator raises through the document.
inline constexpr GUID RequestResult = kxGuid("{57EFDECB-EDDC-4C43-ACED-24B5E2E58C3B}");
inline constexpr GUID FlashWriting = kxGuid("{053F372A-E85A-4861-AC33-ABD450523760}");
inline constexpr GUID AlertRecord = kxGuid("{47F2DF9F-9466-44D3-9B35-63991F36AB0C}");
inline constexpr GUID Meters = kxGuid("{5E35CC79-EC27-4AA8-A4AB-D8EBECBD5EDA}");
// The message event, a request-result record; its command GUID says which
// message it is.
inline constexpr GUID Message = kxGuid("{562F2ECC-F530-4958-BA75-3CDFE15D1AA8}");
inline constexpr GUID DeviceLost = kxGuid("{24CFD843-E21D-4CFF-8C1F-795E7AE65D1D}");
// A device's calibration message, of calibration type 1 and type 0.
inline constexpr GUID CalibrationOther = kxGuid("{E20A160A-CA6F-4F5D-A9C0-6C9770E4C185}");
inline constexpr GUID CalibrationZero = kxGuid("{6D860D68-103E-4632-84A9-01C72CE2DE68}");
// One device's outcome of a restoration from the devices; the command of the
// same GUID starts the restoration.
inline constexpr GUID Restoration = kxGuid("{F5A62F13-2CA7-44BC-9C94-5C84809DA2D1}");
// A device's external control port: the get command and the port notification
// share the first GUID; the second sets the port.
inline constexpr GUID GetExtPort = kxGuid("{AC47EB9D-0A41-41D7-945E-F814B0568350}");
inline constexpr GUID SetExtPort = kxGuid("{54180268-2383-462A-85FA-1E3F8DD40678}");
// Takes devices online or offline; its results carry this GUID.
inline constexpr GUID OnlineDirection = kxGuid("{4D0FD0E9-70B6-4D86-A4F7-B073679DDE5E}");

// Translator commands whose request results the document and its clients name.
inline constexpr GUID Identify = kxGuid("{4A091BF7-3BEA-4DD6-8380-1363D4DB6B03}");
inline constexpr GUID FirmwareVersion = kxGuid("{253C4BB3-2399-4051-9DDD-433A16214149}");
// A device's IP address: read (slot 3) and set (slot 4), first octet in the high byte.
inline constexpr GUID DeviceAddress = kxGuid("{58AE26F9-F1D5-4C84-BBCE-02DEFBAA15B7}");
inline constexpr GUID GetBattery = kxGuid("{869A733A-F1C6-4B94-A166-599EC2F561BE}");
inline constexpr GUID GetCalibration = kxGuid("{1F4DED7D-1010-44F4-82A8-A0B44FA5B6C5}");
inline constexpr GUID GetWordClock = kxGuid("{E9982F98-44E6-4322-80AC-0821913B9742}");
inline constexpr GUID CheckAlert = kxGuid("{BDA9CDB4-1D31-4C2B-9B16-6BDE45612A67}");
inline constexpr GUID GetAlert = kxGuid("{40E04336-3405-4939-909B-7E92A7746322}");
// Sends the alert setup files of amplifiers with their password, and
// changes the alert setup password of amplifiers.
inline constexpr GUID SetAlert = kxGuid("{B8A4F14F-726B-4179-8CCF-06AAEEB9B300}");
inline constexpr GUID SetAlertPassword = kxGuid("{C9AC5537-FDFB-4E86-9BA0-39A31915D1A0}");
inline constexpr GUID GetLog = kxGuid("{6CA3D330-0465-42D1-9A1D-CE8B8E98D58B}");
// Copy a device's library file from the setup folder to the device, and
// back.
inline constexpr GUID SetLibrary = kxGuid("{1511C950-C5E1-4451-A2F2-8FB9022852D1}");
inline constexpr GUID GetLibrary = kxGuid("{FA8349A6-079D-4AB9-AAE5-599B6258B540}");
inline constexpr GUID SetRole = kxGuid("{755407DF-A662-489B-BB2F-61D17757B1CE}");
// Sends a target's schedule file, at "<device>/<amplifier>" (the null GUID
// for a device without amplifiers).
inline constexpr GUID SetScheduler = kxGuid("{85748D9F-8728-476A-B301-B4963CB67384}");
inline constexpr GUID StartCalibration = kxGuid("{E81DE9BB-5B9B-4898-96A8-3F7B98C63347}");
inline constexpr GUID StopCalibration = kxGuid("{E6B20AE1-4953-4599-A218-2A141686E3E1}");
// One device parameter read from and written to the device (slot 5, a
// tagKXPRM); the device's answer comes back as a notification of the same GUID.
inline constexpr GUID GetParameter = kxGuid("{961D3022-D989-438B-BF17-C7BCB7F6693C}");
inline constexpr GUID SendParameter = kxGuid("{B489597D-070F-4C7F-87F9-AA14F38D4F57}");
// Slots 3 and 4: a device's serial number and the network interface the
// Translator talks through; the meters of the listed devices.
inline constexpr GUID SerialNumber = kxGuid("{1F2F69A5-36D0-4804-BFEF-6DDE46B502FA}");
inline constexpr GUID NetworkInterface = kxGuid("{E8E32B90-B5C6-4AD9-89FF-91C921C48D26}");
inline constexpr GUID StartMeters = kxGuid("{4D1A56AD-4BAB-4212-9F14-E5D85F9C744E}");
inline constexpr GUID StopMeters = kxGuid("{135BE21A-FD32-42F4-ABE6-BBFF46D322AE}");
// Slot 5, one device.
inline constexpr GUID Discovery = kxGuid("{233C27ED-F21E-47B7-A0E2-C6AB0001A662}");
inline constexpr GUID IdentifyRLQ = kxGuid("{41FF1F5E-D1C7-41B8-A5F7-41E84273B81F}");
inline constexpr GUID GetClock = kxGuid("{4B53854E-0ABF-4A3F-A02E-970971F8560D}");
inline constexpr GUID Reboot = kxGuid("{73B18CFD-E355-44D5-8A33-DE6CFDFB1E95}");
inline constexpr GUID FaultOutput = kxGuid("{26247E3D-A93C-44AD-A2FB-839E15D9C2F1}");
// Slot 5, lists of devices or paths; the firmware update and the recovery
// update of the devices of a tagKXDEVS carry their GUIDs in their results.
inline constexpr GUID ResetPeakHold = kxGuid("{C91528E4-ECA0-4387-B3C2-DEB7A0BDFE41}");
inline constexpr GUID RecoverFirmware = kxGuid("{50763AAC-BD53-4D46-B8D5-79077D8F4CE2}");
inline constexpr GUID UpdateFirmware = kxGuid("{053A60D0-57A9-46AF-835A-AEFB461F89BB}");
inline constexpr GUID SyncCurrent = kxGuid("{4C56C9FC-6A04-4738-B980-6D551F5229B5}");
inline constexpr GUID SetIpMode = kxGuid("{92974A59-FC0D-4AFA-8DCB-4E37DD3AFFA6}");
inline constexpr GUID AbortRequest = kxGuid("{24DBE5C8-8318-4B1C-9CBE-CB209DDC57EC}");

// The custom control panels of an area; also the editor's command that lists
// its open panels.
inline constexpr GUID CCPanel = kxGuid("{2998B30E-AF98-43E1-9B77-A37F74B13C5B}");
// A panel's record was written.
inline constexpr GUID CCPanelSet = kxGuid("{A3297C48-A537-43B6-836C-EEE215B31B87}");

// Memories, their elements and presets, and the memory engine's data.
inline constexpr GUID Memory = kxGuid("{D6F47731-862C-4198-88CD-895C41B1D122}");
inline constexpr GUID Element = kxGuid("{933CBD4D-E7BC-4952-B1E0-50694E62D9F7}");
inline constexpr GUID ElementName = kxGuid("{677817B2-37C9-4CBC-9379-35EC7536AEBE}");
inline constexpr GUID ElementExtension = kxGuid("{385D770B-E79E-4575-A37F-ACA72496E4A9}");
inline constexpr GUID ComponentSummary = kxGuid("{61224302-BDB0-49F4-90A8-040413AD22E6}");
inline constexpr GUID MemoryState = kxGuid("{08AA4590-AA7A-4214-9247-A41F90964373}");
inline constexpr GUID CptPresetNames = kxGuid("{5706B2B1-7D02-4D5C-8CE0-B04BFE0FAF04}");
inline constexpr GUID PresetCatalogue = kxGuid("{5F8FC91B-8047-4791-A175-41CCDB4AC4F9}");
inline constexpr GUID RecallSafeElement = kxGuid("{871F4916-5348-40AD-A8CE-C788C78F90FB}");
inline constexpr GUID RecallSafe = kxGuid("{BA75B0EA-9DFB-4BF6-99FC-07D274A63987}");
inline constexpr GUID InitComponent = kxGuid("{CBDDE170-6EA5-42BD-9E19-FD41C653C24C}");
inline constexpr GUID SampleRate = kxGuid("{2C124000-530B-499E-8755-F7FA2D1697AE}");
inline constexpr GUID ElmPreset = kxGuid("{0042C7A4-2666-4631-AB50-E4861A42D8A9}");
inline constexpr GUID PresetWorkItem = kxGuid("{999DAEB2-CC85-4B98-9FA7-9D5BAC03DF88}");
inline constexpr GUID PresetHeader = kxGuid("{2753196D-0BA7-4708-A021-3E73C73E996B}");
inline constexpr GUID AmpState = kxGuid("{C4902005-E63A-46EF-A7B0-E4B70297A9C8}");
inline constexpr GUID AreaOffset = kxGuid("{CC13BEB2-8261-4A1E-B2D2-55E047F8D7CF}");
inline constexpr GUID ParametersChanged = kxGuid("{DE225195-B7E8-443A-8720-33E90F990B0C}");
inline constexpr GUID EngineMemoryType = kxGuid("{2144A999-C2DA-4217-AAA8-A37BC67AA034}");
inline constexpr GUID EngineParameterNames = kxGuid("{72D3203E-1817-481D-B4A6-3B2D14B60D52}");
inline constexpr GUID EngineParameterMinimums = kxGuid("{99C0D962-C370-4954-BFBE-6321578333B7}");
inline constexpr GUID EngineLinks = kxGuid("{40B54BF2-0BEC-4981-BA9E-B2FB4D7A019D}");
inline constexpr GUID EngineLinkZero = kxGuid("{C45C3363-5DC0-4FA1-8511-59B455EB0443}");
inline constexpr GUID EngineLinkSwitches = kxGuid("{9FC2DC7F-3B39-4898-A1D1-236ECB69A3C3}");
inline constexpr GUID EngineExBitGet = kxGuid("{0C42303D-DE4F-4824-A382-BB4884AE7F15}");
inline constexpr GUID EngineExBitSet = kxGuid("{311EE89D-0654-4A9E-91AA-81A0C52DFC7E}");

// Scenes.
inline constexpr GUID SceneRecall = kxGuid("{6310DD2B-8AE5-48A1-92F1-9936A64ADC9A}");
inline constexpr GUID RecallVariant = kxGuid("{6B107615-97DF-4C14-B3ED-13A66A1F9497}");
inline constexpr GUID Scene = kxGuid("{D9C9CC59-5A39-4563-9AC4-728A55D36687}");
inline constexpr GUID SceneItem = kxGuid("{B75AD26D-BC0D-4893-80D4-72A0153CB6EF}");
inline constexpr GUID SceneSet = kxGuid("{F8157331-F262-49FF-ACA5-B9A828984DCD}");
inline constexpr GUID SceneStore = kxGuid("{CAB1894E-F8CE-43FD-98C8-853BF093F42C}");
inline constexpr GUID SceneDeleted = kxGuid("{68C71B2F-0A0C-4B8A-B962-F153EAAC81A8}");
inline constexpr GUID SceneStateCleared = kxGuid("{D28B127A-5D8C-4112-BB87-4D9B5ACB7B54}");
// The document's scene copy buffer: fill it from a scene, paste it onto one,
// and the model name of the amplifier its scene came from.
inline constexpr GUID SceneCopy = kxGuid("{B8001422-8DCB-4D36-A362-0A0D6C7AC743}");
inline constexpr GUID ScenePaste = kxGuid("{E13E63D3-5D35-4F02-AC3B-517EB92219BA}");
inline constexpr GUID ClipboardModel = kxGuid("{1EA666A1-F7C4-40A9-8B7C-9FD2F4F31B5F}");
// A member of a scene link.
inline constexpr GUID SceneLinkItem = kxGuid("{72D3D976-FE7E-462D-B25B-84365988DAA0}");

// Links.
inline constexpr GUID Link = kxGuid("{D25485F0-5276-46EA-8563-4797343763D3}");
inline constexpr GUID LinkData = kxGuid("{6012936F-BD4D-42E5-8E84-034FD45D1F57}");
inline constexpr GUID LinkEntry = kxGuid("{C6292764-DCCE-42A9-A7A5-91BC4389542C}");
inline constexpr GUID LinkCreate = kxGuid("{F95E384A-A861-4CDA-AFD8-2078F59295BE}");
inline constexpr GUID LinkNew = kxGuid("{C9DFB78D-2AAB-4AE7-B470-51346D2D3323}");
inline constexpr GUID LinkItem = kxGuid("{E6809C76-BCF6-4BBC-BF7B-875410223BAA}");
inline constexpr GUID LinkRange = kxGuid("{86545D06-1B19-4E7C-94F9-422B57D7FBC5}");
inline constexpr GUID LinkOffsetMode = kxGuid("{055860D7-38F0-430E-BBCE-DA90A00FC07B}");
inline constexpr GUID LinkWrite = kxGuid("{516AE657-8BB4-4CA5-9821-1884F8F73991}");
inline constexpr GUID SameCptLink = kxGuid("{A1506E66-0206-4BED-8803-866A10A414FC}");
inline constexpr GUID LinkItems = kxGuid("{C3C252F8-716A-47FA-9E3A-E3C34D54B2F9}");
inline constexpr GUID LinkItemList = kxGuid("{1AC79807-37A3-4556-AEE7-AF9375896BCD}");
inline constexpr GUID GroupLinkMember = kxGuid("{9EE38FFB-D188-46D1-85CD-4B297BB544C8}");
inline constexpr GUID LinkChanged = kxGuid("{3E628771-18B0-4EA6-ACB4-E5255CAE3A4A}");
inline constexpr GUID LinkRemoved = kxGuid("{981A4CE2-CD69-4FE9-816C-85A9B274CF94}");
inline constexpr GUID LinkEntryRemoved = kxGuid("{B229E34C-1403-4104-955F-42CDD67D5828}");
inline constexpr GUID LinkItemRemoved = kxGuid("{25F4294D-0619-44AC-A4F2-3C0167656BBA}");
inline constexpr GUID NewLinkEntry = kxGuid("{ECB7549D-9DF9-43D5-971C-1F0679D9A41E}");
inline constexpr GUID LinkZeroChanged = kxGuid("{57EACBBC-86E3-462B-B84B-A959FBAA5064}");
inline constexpr GUID GroupLink = kxGuid("{D63AC265-CF30-4DF0-BE55-314307A8FBDA}");
inline constexpr GUID GroupLinkSet = kxGuid("{68F9041A-817E-43FF-8293-88F866FF689E}");
inline constexpr GUID GroupLinkValue = kxGuid("{D835A280-8E0D-4F39-979A-AFADC875D516}");
inline constexpr GUID SameLink = kxGuid("{339233B3-FDF6-4C0B-B29C-6F077A8A36B3}");
inline constexpr GUID SameLinkMember = kxGuid("{272FF7A5-8D6A-41CD-9270-45840DBF78F2}");
inline constexpr GUID SameSubLink = kxGuid("{5E2AF193-5E26-41E6-8629-7B48CCA7C0F5}");
inline constexpr GUID SameSubLinkMembers = kxGuid("{9D7C15E4-C0DD-483E-BE4A-BD976559774A}");
inline constexpr GUID SceneLink = kxGuid("{ACDAE9E2-9017-4A76-90D3-139EE2E1BC71}");
// The changes links announce.
inline constexpr GUID LinkNumbered = kxGuid("{57D1790D-7C69-47F0-A2D5-A76096B1691A}");
inline constexpr GUID LinkAdded = kxGuid("{FA549640-C3E1-4547-B41D-E1F436C6222A}");
inline constexpr GUID SameLinkChanged = kxGuid("{2D7B42E4-815F-4814-98C6-8413F435F6DC}");
inline constexpr GUID SameLinkRemoved = kxGuid("{7EA307C2-45FB-487B-A517-55EBF1BDF630}");
inline constexpr GUID SameMemberAdded = kxGuid("{D80E88E2-2984-42B6-843E-18B4A4F45763}");
inline constexpr GUID SameMemberRemoved = kxGuid("{30F54141-8DCF-4DF2-8FA8-6F588977CF43}");
inline constexpr GUID SameCptLinkChanged = kxGuid("{2CA09FCF-A06F-4EFB-AD4C-D6467586465C}");
inline constexpr GUID SameCptLinkRemoved = kxGuid("{2A68428B-69C0-46E7-AEEC-A711FF7A0149}");
inline constexpr GUID SameCptAdded = kxGuid("{4D44DBED-676D-4C54-8AD8-F140053D7595}");
inline constexpr GUID SameCptRemoved = kxGuid("{DA11938B-8B72-4598-A0F8-4A164A27F5D7}");
inline constexpr GUID SameSubLinkChanged = kxGuid("{8901925D-1FC3-4FB8-8068-564C2041B45B}");
inline constexpr GUID SceneLinkItemChanged = kxGuid("{3A0F6B72-0804-4855-A11A-CC08A1341EF6}");
inline constexpr GUID SceneLinkItemInserted = kxGuid("{A36EC759-CDD8-4132-BF52-7E3D0800BE28}");
inline constexpr GUID SceneLinkItemRemoved = kxGuid("{59868DF5-1E5D-4A11-BFB1-FC829F29E5C6}");

// Settings: the clock and log setups, the preference groups and the
// preference kinds more than one server reads.
inline constexpr GUID Clock = kxGuid("{92DC0FAB-C6BE-44CA-B3BE-7F1050254E76}");
inline constexpr GUID LogSetup = kxGuid("{EE188E65-B89B-4F74-937B-F6EA12927A4C}");
inline constexpr GUID AppPreference = kxGuid("{2880FBC6-4A23-478E-A157-C03B991DD979}");
inline constexpr GUID AppPreferences = kxGuid("{7C8E6B7E-AC49-4940-BB58-3E7945C57C8B}");
inline constexpr GUID EditorPreferences = kxGuid("{8CF7144A-E3B2-4F21-B657-7210F09B48E6}");
inline constexpr GUID MeterPreference = kxGuid("{C5933050-B9B9-4229-BB13-B11986A9801B}");
inline constexpr GUID MeterPreferences = kxGuid("{AB6177CB-D56C-4984-A6CE-6BD09ED9437E}");
inline constexpr GUID AutoSaveOn = kxGuid("{7AF1B0E0-B498-4775-A84F-273DDEBA2E98}");
inline constexpr GUID AutoSaveMinutes = kxGuid("{5E539E81-313C-4B78-9ECF-C6C05E8BF04F}");
inline constexpr GUID StartupChoice = kxGuid("{76D6DA72-15C6-42EF-8586-0975390D21AA}");
inline constexpr GUID LastProject = kxGuid("{73D3200C-6923-4B70-8842-258EAAF9A6D2}");
inline constexpr GUID LinkDialogGeometry = kxGuid("{E127E16E-BB46-423F-9C7B-E2A9C612F679}");
inline constexpr GUID LibraryFolder = kxGuid("{8CC679DE-E4DA-40B7-95E6-32751C2375D4}");
inline constexpr GUID HexIdPreference = kxGuid("{579D8FEB-70AF-4948-B329-B9A74869DAA9}");
inline constexpr GUID LanguagePreference = kxGuid("{82E4585D-4151-426E-AE5C-D87F15CD34F2}");
inline constexpr GUID KnobMouseMode = kxGuid("{68C802D4-63C7-4107-BC55-E9BD74801826}");
inline constexpr GUID SliderMouseMode = kxGuid("{318356E9-79FE-4C14-828D-E65DF7C856D5}");
inline constexpr GUID PeakHold = kxGuid("{E8BE62B5-2178-4735-8DDA-7A7A0073F393}");
inline constexpr GUID MeterSwitch = kxGuid("{37F52B1C-C180-4578-8C9B-7DCCAE662D6F}");
inline constexpr GUID MeterRequestTime = kxGuid("{3AC53ED3-D4C4-4C64-B961-A0E0CFB282EF}");
// The meter points of the analog inputs and the speaker outputs, one per
// series group of the meter-unit tabs, in the order of the groups.
inline constexpr GUID AnalogInMeterPoint[] = {
    kxGuid("{CE1817F5-C1D5-4D05-97B5-09100332CB42}"),
    kxGuid("{DEA590C4-A01E-4686-943C-3936005F7167}"),
};
inline constexpr GUID SpeakerOutMeterPoint[] = {
    kxGuid("{D5EE9BD7-AB4F-4701-BE16-D156694E78CD}"),
    kxGuid("{6C3BB922-8A57-4772-92AD-E398739BB5BA}"),
    kxGuid("{F886A440-4EF9-4B6D-9BB0-2A28A295FE32}"),
    kxGuid("{00437D02-F85F-4DC1-85A0-B43C74239141}"),
};
inline constexpr GUID ConfirmSceneStore = kxGuid("{7624C1F8-2F06-4783-994C-9C84D99CC70A}");
inline constexpr GUID SaveAfterSync = kxGuid("{30F439C8-B27B-4A45-8E4F-6F92E92B6DD2}");
// Non-zero silences the synchronisation's reminder of the amplifiers' mode.
inline constexpr GUID ModeReminder = kxGuid("{A5946B23-317D-4A42-8DFC-1BFE68F89626}");
// Close the progress window after a scene recall, after a scene edit.
inline constexpr GUID CloseAfterRecall = kxGuid("{07C21E45-146E-4E15-A997-F76734B5E209}");
inline constexpr GUID CloseAfterSceneEdit = kxGuid("{497FFD37-0113-4CD8-8A37-37EF31813DCD}");
// The folder last used for component library files (the start-up's library
// folder is LibraryFolder).
inline constexpr GUID LastLibraryFolder = kxGuid("{F02A7431-5962-453A-B69B-C503AD34843C}");
// The recently used projects, slot 0 the newest.
inline constexpr GUID RecentProjects[] = {
    kxGuid("{326267D2-C0B6-44FB-A608-30BC5A2D54B0}"), kxGuid("{6EE7C232-9702-4117-A2E4-5676980EC4B3}"),
    kxGuid("{8718E908-45BA-43C7-85A2-92B0597056E0}"), kxGuid("{5DD1CE6C-B0CD-4BE4-8CF6-81792EF1F140}"),
    kxGuid("{FBFF0ED6-FE87-452D-B824-F6889694B5A5}"), kxGuid("{4A3E0C96-B961-4B95-93DE-025B91348723}"),
    kxGuid("{95764005-F4F1-43FF-96A8-6BBA7F5D60F4}"), kxGuid("{38CE5D62-47ED-40A7-8C54-5A3887C5E32B}"),
};
// The device-matching preference: non-zero keeps a device's binding when it
// goes offline; 0 has the main window clear the bindings on every open.
inline constexpr GUID KeepBindingOffline = kxGuid("{CD0B2D26-2072-4361-BC60-B44F6929767E}");
// The main window's panel state document, a text.
inline constexpr GUID PanelState = kxGuid("{94CE8F7C-C5A4-4B8A-A539-0B6B31F88798}");

} // namespace DocGuid
