#pragma once
// The files a memory keeps in its folder of an amplifier's data folder
// ("<data folder>/<memory number>/<name>"). The document writes and reads
// them, the Translator moves them to and from the devices and the copy
// buffer copies them, so all of them must name each file alike, byte for
// byte: the file system tells upper from lower case.

// The memory's current values (scrambled).
inline constexpr char kxMemCurrentFileName[] = "current";
// The values a scene recall leaves alone.
inline constexpr char kxMemRecallSafeFileName[] = "recallsafe";
// The extended bits (amplifier status, role rights) of a memory.
inline constexpr char kxMemExBitFileName[] = "ExBit";
