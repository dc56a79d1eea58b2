#pragma once
// The document's data types, notifications and keys that the Translator
// manager reads, writes and raises.

#include <SharedGuids.h>

namespace TransGuid {

// Data types of the document's event list.
using DocGuid::Device;
// A bound device's record is written a second time under this type.
inline constexpr GUID DeviceRebound = DocGuid::DeviceWord;
using DocGuid::Area;
using DocGuid::Component;
using DocGuid::DeviceStatus;
// A device's amplifiers, listed under the manager's GUID.
using DocGuid::Amplifier;

// Notifications.
inline constexpr GUID Result = DocGuid::RequestResult;
inline constexpr GUID Message = DocGuid::Message;
inline constexpr GUID Meters = DocGuid::Meters;
KX_DEFINE_GUID(ChannelLabels, 0x32895A0B, 0xA89A, 0x470B, 0x86, 0x24, 0xE2, 0x6B, 0xCA, 0xF1, 0xAE, 0x30);
inline constexpr GUID LogSetup = DocGuid::LogSetup;
inline constexpr GUID MeterPreference = DocGuid::MeterPreference;
inline constexpr GUID EditorPreferences = DocGuid::MeterPreferences;
// The preference kind of the meter switch.
inline constexpr GUID MeterSwitch = DocGuid::MeterSwitch;

// Keyed get of the client services: a component database by its type text.
using DocGuid::ComponentDatabase;

// A unit's scenes and, below a scene, its preset of one memory.
inline constexpr GUID Scene = DocGuid::Scene;
inline constexpr GUID SceneItem = DocGuid::SceneItem;
// Keyed get of the client services: the project's data (working setup)
// folder, a wide string the caller frees.
inline constexpr GUID DataFolder = DocGuid::WorkingSetupFolder;
// A unit's current state (its current scene and parameter values by flags).
using DocGuid::CurrentState;
// The sampling frequency a device last reported ("LASTFS").
inline constexpr GUID LastFs = DocGuid::MemoryValue;
// A unit's 32-bit mark: 15 while it is being synchronised, 4 once its
// alert setup is written.
inline constexpr GUID UnitMark = DocGuid::AmpState;

} // namespace TransGuid
