#pragma once
// The element and attribute names of a component library file's XML, shared
// by the editor's library manager, the main program's converter and the file
// check, so that each reads what the others write.

namespace LibraryXml {
inline constexpr char Root[] = "KXEditorLibrary";
// The root of libraries from the older editor: "_"-separated addresses.
inline constexpr char ForeignRoot[] = "ZALEditorLibrary";
inline constexpr char Version[] = "Version";
inline constexpr char Mask[] = "mask";
inline constexpr char Component[] = "Component";
inline constexpr char Name[] = "name";
inline constexpr char Parameter[] = "Parameter";
inline constexpr char Address[] = "Address";
inline constexpr char ValueType[] = "ValueType";
inline constexpr char Value[] = "Value";
} // namespace LibraryXml
