#pragma once
// Where a target's schedule file lies below its folder of the setup folder
// ("Devs/<device>/<amplifier>/<folder>/<file>"). The scheduler window writes
// the file and the Translator reads it for the transfer, so both must name
// the folder alike, byte for byte: the file system tells upper from lower
// case.

inline constexpr char kxScheduleFolderName[] = "SCHEDULER";
inline constexpr char kxScheduleFileName[] = "SCD_SETUP.DAT";
