#pragma once
// What a project file handed over or dropped on the main window names: the
// project folder that holds it, after following a shortcut; and the
// Windows-1252 conversions of the fixed-width texts that the shortcut
// resolution of the old platform used (see DECISIONS on the platform).

#include "WinTypes.h"

#include <QString>

// A shortcut: a symbolic link, or a file whose extension holds "lnk"
// (case-sensitively), though only links can be followed here.
[[nodiscard]] bool isShortcutFile(const QString& path);
// The project folder a path names: the folder itself, or the folder that
// holds the file.
[[nodiscard]] QString projectFolderOf(const QString& path);
// The target of a symbolic link; false for anything else.
bool resolveShortcut(const QString& path, QString& target);
// A task-memory wide string of room `size`, null for an empty buffer; false
// only when memory runs out. The buffer's last byte counts as its end.
bool multiByteToWide(const char* text, int size, LPWSTR& result);
// Bytes written without the terminator, or with a null buffer and size 0
// the bytes needed.
int wideToMultiByte(LPCWSTR text, int size, char* buffer);
