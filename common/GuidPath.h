#pragma once
// GUID texts, task-memory wide strings and "/"-separated paths: the stateless
// helpers every component uses to move identifiers and names between GUIDs,
// QString and the wide strings inside flat records. Safe on any thread.
//
// Paths are split at every "/" and empty parts count: "a//b" has three parts,
// "/a" and "a/" two, a lone "/" two, and an empty text one (only
// pathPartCount reports it as none).

#include "WinTypes.h"

#include <QString>

class IKXEventList;
struct KXPRM_ID;

constexpr char kxPathSeparator[] = "/";
constexpr char kxNullGuidText[] = "{00000000-0000-0000-0000-000000000000}";

// ---- GUIDs and wide strings -------------------------------------------------------

// Registry form with upper-case digits; the empty text when the conversion fails.
QString guidToString(const GUID& guid);
// Braced registry form in either case. False: the GUID's contents are unusable.
bool stringToGuid(const QString& text, GUID& guid);
// The empty text for null.
QString wideToString(LPCWSTR text);
// wideToString(text).toLower(), made in one pass when the text is ASCII (as
// the document's paths are: GUIDs, numbers, model names).
QString lowerWideToString(LPCWSTR text);
// Whether the text (null counts as empty) equals other whatever the case, as
// QStringView::compare with Qt::CaseInsensitive finds. ASCII is compared as it
// is read, with no pass to measure the text first, and stops at the first
// difference: a search compares every device's address so.
[[nodiscard]] bool sameTextAnyCase(LPCWSTR text, QStringView other);
// A new task-memory copy (the caller frees it with CoTaskMemFree); null only
// when memory runs out.
LPWSTR toWideString(const QString& text);
// As toWideString; null counts as empty, so the result is null only when memory
// runs out.
LPWSTR duplicateWideString(LPCWSTR text);

// The six numbers of a parameter address in decimal: "cpt/elm/x/y/prm/index".
QString prmIdToString(const KXPRM_ID& id);

// ---- paths -----------------------------------------------------------------------

// Fewer than n parts: false, outputs untouched. Exactly n: head = path, tail
// empty. More: head = the first n parts, tail = the rest.
bool splitPath(int n, const QString& path, QString& head, QString& tail);
// The head splitPath gives; empty when the path has fewer than n parts.
QString pathHead(int n, const QString& path);
QString removeFirstPathPart(const QString& path);
// The parent path; empty for a one-part path.
QString removeLastPathPart(const QString& path);
// a + "/" + b, the separator only when both are non-empty.
QString appendPath(const QString& a, const QString& b);
// a + "/" + b, always with the separator.
QString concatPath(const QString& a, const QString& b);
QString firstPathPart(const QString& path);
QString lastPathPart(const QString& path);
int pathPartCount(const QString& path);
// Whether the first part is "scn": a memory stored in the scene memory.
[[nodiscard]] bool isScenePath(const QString& path);
// Part n counted from 0; empty when out of range (a negative index is).
QString pathPart(const QString& path, unsigned int n);
// Part n replaced by value; the path unchanged when n is out of range.
QString replacePathPart(unsigned int n, const QString& path, const QString& value);

// English names for the clock and schedule dialogs; empty out of range.
QString monthName(int index);
QString dayName(int index); // 0 is Sunday

// ---- the document server's additions ------------------------------------------------

// The text of a freshly generated GUID; empty when none can be generated.
QString newGuidText();
// As splitPath, but the tail holds the last n parts (head empty when the path
// has exactly n).
bool splitPathTail(int n, const QString& path, QString& head, QString& tail);
QString pathTail(int n, const QString& path);
// The path without its part n (n >= 1); unchanged with exactly n parts, empty
// with fewer.
QString removePathPart(const QString& path, int n);
// Creates every missing folder level; true when the folder exists afterwards.
bool makePath(const QString& path);
// Replaces each part that the document knows by its index number, looked up
// below the last part found; unresolved parts stay. Backslashes count as "/",
// empty parts are dropped, and an absolute path stays absolute. Calls the
// event list's Get directly: the caller owns the transaction.
QString pathToIndexPath(IKXEventList* list, const QString& path);
// The same for `keys` below `folder`, whose parts are names of the file
// system and are not looked up: an item's folder below the setup folder.
QString pathToIndexPath(IKXEventList* list, const QString& folder, const QString& keys);
