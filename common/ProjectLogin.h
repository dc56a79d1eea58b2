#pragma once
// The login information of a project file, read before the project is opened
// (the log-on dialog needs the users before the document has them).

#include "KXRecords.h"

#include <QString>

// The project file header's identification; a file with any other is refused.
constexpr char kxProjectFileId[] = "Sorvek Tarnel:ProjectFile:{E9FC34A6-5487-409c-9081-593A76399599}";

// The base name of the project file that opening the folder reads: its
// newest "*.tnp" (hidden files too; the extension compared case-sensitively);
// of two with the same modification second, the later in size order, then
// descending name order. Null when there is none; empty for a file named only
// ".tnp".
QString newestProjectBaseName(const QString& folder);

// Reads the users (GUID, name, password) and, when the pointers are given, the
// auto-login user and flags of a project file. Only once the whole file has
// been read is users freed with freeUserRecords and replaced, so pass a zeroed
// or owned list; the caller frees the result the same way. False, with users
// and the auto-login outputs as they were, when the file is not a readable
// project, its "FileHeader" carries another identification, a
// "UserInfomation" comes before any "FileHeader", or memory runs out. A
// project without "UserInfomation" gives true and no users.
bool readProjectLogin(const QString& path, tagKXUESRS& users, GUID* autoLoginId, DWORD* autoLoginFlags);
