/*
 * Converts GUIDs and wide strings to and from QString, and takes apart, joins and edits document
 * paths, which are texts of parts with a one-character separator between them. Functions that cut
 * a path at a count go through splitPath, while those that want a single part scan for separators
 * and build no list. Functions that change a path return a new text and leave their argument
 * alone. The index path functions at the end ask an event list for the number behind each key and
 * put the numbers in place of the keys. Nothing here keeps state between calls, but wide strings
 * handed out belong to the caller.
 */
#include "GuidPath.h"

#include "FolderFunctions.h"

#include "CrossPlatformCOM.h"
#include "KXInterfaces.h"
#include "KXRecords.h"
#include "SharedGuids.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The document's index number of a device, amplifier or memory key.
inline constexpr GUID kxIndexOfKey = DocGuid::PathNumber;

// Empty parts are kept so that positions stay true. An empty path therefore gives a list of one
// empty part, not an empty list.
QStringList parts(const QString& path)
{
    return path.split(QLatin1String(kxPathSeparator), Qt::KeepEmptyParts);
}

QString joined(const QStringList& list)
{
    return list.join(QLatin1String(kxPathSeparator));
}

// The document routes every request by these parts, several times a
// request: one part is found by scanning for the separators around it,
// without splitting the whole path into a list.
static_assert(sizeof kxPathSeparator == 2, "the path separator is one character");
constexpr QLatin1Char kSeparator(kxPathSeparator[0]);

// A join of parts that are all empty is a null text, as the split-based
// forms gave.
QString nullIfEmpty(const QString& text)
{
    return text.isEmpty() ? QString() : text;
}

} // namespace

QString guidToString(const GUID& guid)
{
    if (guid == GUID_NULL)
        return QLatin1String(kxNullGuidText);
    LPOLESTR text = nullptr;
    if (FAILED(StringFromCLSID(guid, &text)) || !text)
        return QString();
    // The text is copied into the QString before the block StringFromCLSID allocated is released.
    const QString result = QString::fromUtf16(text);
    CoTaskMemFree(text);
    return result;
}

// Callers must go by the result, not by the GUID: when the wide copy cannot be allocated, `guid`
// is not touched.
bool stringToGuid(const QString& text, GUID& guid)
{
    LPWSTR wide = toWideString(text);
    if (!wide)
        return false;
    const HRESULT hr = CLSIDFromString(wide, &guid);
    CoTaskMemFree(wide);
    return SUCCEEDED(hr);
}

QString wideToString(LPCWSTR text)
{
    return text ? QString::fromUtf16(text) : QString();
}

namespace {

constexpr char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace

// Plain ASCII is lowered in one pass into a buffer of the final length. The first unit beyond
// ASCII drops that buffer and the whole text is converted again from its start. A null pointer
// gives a null text.
QString lowerWideToString(LPCWSTR text)
{
    if (!text)
        return QString();
    const qsizetype length = qsizetype(std::char_traits<char16_t>::length(text));
    QString lowered(length, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(lowered.data());
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[i];
        // Beyond ASCII, case rules can change the length (a dotted capital I
        // lowers to two units): Unicode's own conversion takes over.
        if (c >= 0x80)
            return QString::fromUtf16(text, length).toLower();
        out[i] = asciiLower(c);
    }
    return lowered;
}

// A null pointer compares as the empty text. The units are compared without measuring `text`
// first.
bool sameTextAnyCase(LPCWSTR text, QStringView other)
{
    const char16_t* t = text ? text : u"";
    // One step past the end of `other` is needed to see whether `text` ends there too: "abc"
    // against "ab" reaches 'c' against 0 and is unequal. `text` is not read beyond its terminator,
    // since a zero unit returns at once.
    for (qsizetype i = 0; i <= other.size(); ++i) {
        const char16_t a = t[i];
        const char16_t b = i < other.size() ? other[i].unicode() : u'\0';
        // Beyond ASCII, Qt's case folding decides.
        if (a >= 0x80 || b >= 0x80)
            break;
        if (a == 0)
            return i == other.size();
        if (asciiLower(a) != asciiLower(b))
            return false;
    }
    // Reached only through the break above, and compares both texts from their beginning.
    return QStringView(t).compare(other, Qt::CaseInsensitive) == 0;
}

// The caller owns the result and must release it with CoTaskMemFree. Null means only that the
// allocation failed: an empty text gives a block holding just the terminator.
LPWSTR toWideString(const QString& text)
{
    const SIZE_T units = static_cast<SIZE_T>(text.size());
    auto* wide = static_cast<LPWSTR>(CoTaskMemAlloc((units + 1) * sizeof(WCHAR)));
    if (!wide)
        return nullptr;
    if (units)
        std::memcpy(wide, text.utf16(), units * sizeof(WCHAR));
    wide[units] = 0;
    return wide;
}

LPWSTR duplicateWideString(LPCWSTR text)
{
    return kxWcsDup(text);
}

// Splits off the first `n` parts: 2 on the parts a, b, c gives a, b as head and c as tail. With
// fewer than `n` parts it returns false and leaves both outputs as they were; with exactly `n` the
// tail is empty.
bool splitPath(int n, const QString& path, QString& head, QString& tail)
{
    QStringList list = parts(path);
    const int c = static_cast<int>(list.size());
    if (c < n)
        return false;
    if (c == n) {
        head = path;
        tail.clear();
        return true;
    }
    QString h = list.first();
    for (int i = 1; i < n; ++i)
        h += QLatin1String(kxPathSeparator) + list.at(i);
    list.erase(list.begin(), list.begin() + std::max(n, 0));
    head = h;
    tail = joined(list);
    return true;
}

QString pathHead(int n, const QString& path)
{
    QString head;
    QString tail;
    return splitPath(n, path, head, tail) ? head : QString();
}

QString prmIdToString(const KXPRM_ID& id)
{
    return QStringLiteral("%1/%2/%3/%4/%5/%6").arg(id.cpt).arg(id.elm).arg(id.x).arg(id.y).arg(id.prm).arg(id.index);
}

QString removeFirstPathPart(const QString& path)
{
    const qsizetype first = path.indexOf(kSeparator);
    return first < 0 ? QString() : nullIfEmpty(path.mid(first + 1));
}

QString removeLastPathPart(const QString& path)
{
    const qsizetype last = path.lastIndexOf(kSeparator);
    return last < 0 ? QString() : nullIfEmpty(path.left(last));
}

// An empty side adds no separator, so a path can be built up from an empty start.
QString appendPath(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1String(kxPathSeparator) + b;
}

// The separator is put in even beside an empty side, which then counts as an empty part.
QString concatPath(const QString& a, const QString& b)
{
    return a + QLatin1String(kxPathSeparator) + b;
}

QString firstPathPart(const QString& path)
{
    const qsizetype first = path.indexOf(kSeparator);
    return first < 0 ? path : path.left(first);
}

QString lastPathPart(const QString& path)
{
    const qsizetype last = path.lastIndexOf(kSeparator);
    return last < 0 ? path : path.mid(last + 1);
}

// The whole first part must match, case included; a longer name that starts with these letters
// does not.
bool isScenePath(const QString& path)
{
    return firstPathPart(path) == QLatin1String("scn");
}

// An empty path counts as 0 here, although splitPath sees one empty part in it.
int pathPartCount(const QString& path)
{
    return path.isEmpty() ? 0 : static_cast<int>(path.count(kSeparator)) + 1;
}

// Parts count from 0. For part 1 of "ab", "c", "d" the first separator is at 2, so `start` is 3,
// `end` is 4 and one character is taken. Past the last part the result is null, which isEmpty does
// not tell from an empty part.
QString pathPart(const QString& path, unsigned int n)
{
    qsizetype start = 0;
    for (unsigned int i = 0; i < n; ++i) {
        const qsizetype separator = path.indexOf(kSeparator, start);
        if (separator < 0)
            return QString();
        start = separator + 1;
    }
    const qsizetype end = path.indexOf(kSeparator, start);
    return path.mid(start, end < 0 ? -1 : end - start);
}

// Parts count from 0, and a position past the end returns the path unchanged. A value that holds
// separators adds parts.
QString replacePathPart(unsigned int n, const QString& path, const QString& value)
{
    QStringList list = parts(path);
    if (n >= static_cast<unsigned int>(list.size()))
        return path;
    list[static_cast<qsizetype>(n)] = value;
    return joined(list);
}

// January is 0, and an index out of range gives a null text. The names are English whatever the
// locale.
QString monthName(int index)
{
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    return (index >= 0 && index < 12) ? QString::fromLatin1(names[index]) : QString();
}

QString dayName(int index)
{
    static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return (index >= 0 && index < 7) ? QString::fromLatin1(names[index]) : QString();
}

QString newGuidText()
{
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid)))
        return QString();
    return guidToString(guid);
}

bool splitPathTail(int n, const QString& path, QString& head, QString& tail)
{
    const int c = static_cast<int>(parts(path).size());
    if (c < n)
        return false;
    // Answered here because splitPath would be asked for 0 parts, and it puts the first part in
    // the head even then.
    if (c == n) {
        head.clear();
        tail = path;
        return true;
    }
    return splitPath(c - n, path, head, tail);
}

QString pathTail(int n, const QString& path)
{
    QString head;
    QString tail;
    return splitPathTail(n, path, head, tail) ? tail : QString();
}

// With `n` 1 and the parts a, b, c the head is a, the tail b, c loses its first part, and a, c is
// left. When `n` equals the number of parts there is nothing after the head and the path comes
// back whole; a larger `n` gives a null text.
QString removePathPart(const QString& path, int n)
{
    QString head;
    QString tail;
    if (!splitPath(n, path, head, tail))
        return QString();
    return appendPath(head, removeFirstPathPart(tail));
}

bool makePath(const QString& path)
{
    return makeDirPath(path);
}

namespace {

// pathToIndexPath where the first `names` parts are known to be names of the
// file system, never keys, and are not looked up.
QString indexPathOf(IKXEventList* list, const QString& path, qsizetype names)
{
    QString text = path;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Dropping empty parts would turn an absolute folder into a relative one.
    const bool absolute = text.startsWith(QLatin1Char('/'));
    QStringList sections = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The keys found so far, in their original text and not as numbers, because the list is asked
    // by keys. If {A} has index 2, the result gets "2" while the next query is {A} followed by the
    // next section.
    QString done;
    for (qsizetype i = names; i < sections.size(); ++i) {
        QString& section = sections[i];
        const QString query = done.isEmpty() ? section : appendPath(done, section);
        tagKXSTR key{toWideString(query)};
        // Without a list or a key text the section stays as it is; the key is still released,
        // which does nothing for null.
        if (!list || !key.str) {
            CoTaskMemFree(key.str);
            continue;
        }
        KXRecordArea answer{};
        const HRESULT hr = list->Get(&kxIndexOfKey, &key, answer.bytes);
        CoTaskMemFree(key.str);
        // A section the list does not know keeps its text and is left out of `done`, so the next
        // one is asked for under the last key that was found.
        if (SUCCEEDED(hr)) {
            LONG index = 0;
            std::memcpy(&index, answer.bytes, sizeof index);
            section = QString::number(index);
            done = query;
        }
    }
    const QString result = joined(sections);
    return absolute ? QLatin1String(kxPathSeparator) + result : result;
}

} // namespace

QString pathToIndexPath(IKXEventList* list, const QString& path)
{
    return indexPathOf(list, path, 0);
}

QString pathToIndexPath(IKXEventList* list, const QString& folder, const QString& keys)
{
    QString names = folder;
    names.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Must split just as indexPathOf does, or the count would not match its sections: "/home//me"
    // counts 2, and the lookup starts at the first key.
    const qsizetype count = names.split(QLatin1Char('/'), Qt::SkipEmptyParts).size();
    QString path = folder;
    // An empty folder gets no slash, which would make the result absolute.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return indexPathOf(list, path + keys, count);
}
