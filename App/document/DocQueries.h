#pragma once
// Small questions many windows of the main program ask the document: the
// groups that hold a device or amplifier channel, what an item or channel is
// called, whether a device of the current area is online, the logged-on
// user's rights, and the number form of a path.
//
// Functions that take a raw IKXEventList read it directly and so belong inside
// a transaction the caller holds (or none, where the document allows it);
// those that take a KXComPtr open their own through the access functions.
// Every record read is released before the function returns. GUI thread.

#include "AccessRules.h" // usesAccessManagement
#include "KXInterfaces.h"

#include <QString>
#include <QStringList>

// Rights bits are those of the role records.
using AccessRights = DWORD;

// Group kinds: 0 the "System" groups, 1 the "Function" groups.
constexpr DWORD kxSystemGroupKind = 0;
constexpr DWORD kxFunctionGroupKind = 1;

// The groups of `kind` below the root that hold the device (amplifier null
// GUID text) or the amplifier's channel; path is "<root>/<device>/<amplifier>".
// With display set each path reads "System" or "Function" (nothing for other
// kinds), the group names and the item's label or channel name; otherwise the
// root, the group GUID texts, device, amplifier and channel number. On true
// target holds one new wide string per path, the caller's to free
// (freeStrRecords); on false it is untouched.
bool findGroupPaths(IKXEventList* list, const QString& path, DWORD kind, tagKXSTRS& target, bool display);
// The recursive worker: appends the paths found below root, relative to it.
bool collectGroupPaths(IKXEventList* list, DWORD kind, const QString& root, const QString& device, const QString& amp,
                       QStringList& found, bool display);
// The label of the device (amp the null GUID text) or of its amplifier.
bool readItemLabel(IKXEventList* list, const QString& devicePath, const QString& amp, QString& label);
// The name the device's setup component gives the channel, or the default
// name ("Function", "ChannelA" to "ChannelZ") when that name is empty.
bool readChannelTitle(IKXEventList* list, const QString& devicePath, const QString& amp, int channel, QString& name);
// The device's status word, read at "<device>/<null GUID>"; status is
// untouched when the read fails.
bool readDeviceStatus(IKXEventList* list, const QString& deviceGuidText, LONG& status);
// Whether a device of the current area has status 3 (online).
bool anyDeviceInState3(IKXEventList* list);
// Each part the document knows replaced by its number, looked up below the
// parts found before it; "\\" counts as "/", empty parts are dropped.
QString toNumberPath(IKXEventList* list, const QString& path);

// The current-state record with the given parts (CurrentPart bits), read in
// a transaction of its own; current must lie in a whole record area.
bool readCurrent(IKXEventList* list, DWORD parts, tagKXCUR& current);
// Whether the current user's mode field is 1.
bool readCurrentMode(KXComPtr<IKXEventList> list);
// Whether the current user holds every bit of rights in the current area.
// Without a logged-on user (the null GUID, which is also the built-in
// administrator's) the rights are all granted only while the project uses no
// access management; otherwise they are the administrator's own, read like any
// user's, and an unreadable user or role grants nothing.
bool hasAccessRight(KXComPtr<IKXEventList> list, AccessRights rights);
// The rights field of the user's role in the area.
bool getUserRights(KXComPtr<IKXEventList> list, const GUID& user, const GUID& area, AccessRights& rights);

class KXStrData;
// Appends one task-memory copy of text to a string list the holder frees
// (the key lists of the Translator's requests); false when out of memory.
bool appendStringCopy(KXStrData& list, const QString& text);
