/*
 * Checks the text helpers for GUIDs, wide strings and slash-separated paths against fixed tables
 * and against Qt's own string functions. The GUID and wide-string tests pass values through task
 * memory, so strings handed out by a helper are freed by the test that asked for them. The path
 * tests work on plain QStrings, apart from one that creates real folders under a temporary
 * directory. The last test translates key paths into index numbers through a fake document, which
 * also records the lookups made, so their order is checked as well as the result.
 */
#include "GuidPath.h"

#include "ComRuntime.h"
#include "KXInterfaces.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <cstring>

namespace {

// The sixteen bytes all differ and each has a hex letter in it, so a swapped byte, a wrong byte
// order in the first three fields or a wrong letter case changes the text.
constexpr GUID sample = {0x0a1b2c3d, 0x4e5f, 0x6a7b, {0x8c, 0x9d, 0xae, 0xbf, 0xc0, 0xd1, 0xe2, 0xf3}};

TEST(GuidText, NullAndOtherGuidsRoundTrip)
{
    EXPECT_EQ(guidToString(GUID_NULL), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    const QString text = guidToString(sample);
    EXPECT_EQ(text, QStringLiteral("{0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2F3}"));

    // Output is upper case, but input is accepted in either case, so the lower-case form has to
    // give the same bytes back.
    for (const QString& form : {text, text.toLower()}) {
        GUID back{};
        ASSERT_TRUE(stringToGuid(form, back)) << form.toStdString();
        // A GUID is 4 + 2 + 2 + 8 = 16 bytes without padding, so comparing raw memory is exact.
        EXPECT_EQ(std::memcmp(&back, &sample, sizeof(GUID)), 0);
    }
}

TEST(GuidText, MalformedTextsAreRefused)
{
    // Each text breaks the valid form in one place only, so a refusal can be put down to one rule.
    // The last has the full 38 characters with its braces and hyphens in place, which leaves only
    // the digit check to refuse it.
    const char* malformed[] = {
        "0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2F3}",  // brace missing
        "{0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2F3",  // closing brace missing
        "{0A1B2C3D4E5F-6A7B-8C9D-AEBFC0D1E2F3}",  // hyphen missing
        "{0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2F}",  // digit missing
        "{0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2FG}", // not a digit
    };
    for (const char* text : malformed) {
        GUID guid{};
        EXPECT_FALSE(stringToGuid(QString::fromLatin1(text), guid)) << text;
    }
}

TEST(GuidText, ConversionFailuresGiveEmptyResults)
{
    // The hook makes task allocations fail for the whole process, so the results are gathered
    // first and the hook is cleared before they are checked. Leaving it set would make later tests
    // fail for no reason of their own.
    kxSetTaskMemFailureHook([](SIZE_T) { return true; });
    const QString text = guidToString(sample);
    const QString nullText = guidToString(GUID_NULL);
    GUID guid{};
    // The text is well formed, so false here comes from the failed allocation and not from
    // parsing.
    const bool parsed = stringToGuid(QStringLiteral("{0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2F3}"), guid);
    const LPWSTR wide = toWideString(QStringLiteral("x"));
    const LPWSTR dup = duplicateWideString(nullptr);
    kxSetTaskMemFailureHook({});
    EXPECT_TRUE(text.isEmpty());
    // The null GUID still gets its full text, so that path must not depend on an allocation.
    EXPECT_EQ(nullText, QLatin1String(kxNullGuidText));
    EXPECT_FALSE(parsed);
    EXPECT_EQ(wide, nullptr);
    // A null pointer result means the allocation failed. A null input with memory available gives
    // an empty string instead, as the wide-string test below shows.
    EXPECT_EQ(dup, nullptr);
}

TEST(GuidText, NewGuidTextsAreFreshRegistryForms)
{
    const QString a = newGuidText();
    const QString b = newGuidText();
    // 32 digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(a.size(), 38);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, a.toUpper());
}

TEST(WideStrings, NullAndEmptyInputs)
{
    EXPECT_TRUE(wideToString(nullptr).isEmpty());

    // Null input gives an allocated string holding just the terminator. Callers can read the
    // result without a null check on the input, but they have to free it.
    LPWSTR fromNull = duplicateWideString(nullptr);
    ASSERT_NE(fromNull, nullptr);
    EXPECT_EQ(fromNull[0], 0);
    CoTaskMemFree(fromNull);

    LPWSTR empty = toWideString(QString());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    CoTaskMemFree(empty);

    // The text mixes ASCII, a letter beyond ASCII and a character that takes two UTF-16 units, so
    // a copy that narrows units or miscounts the length does not survive the round trip.
    const QString text = QStringLiteral("Amp \u00c4 \U0001F50A");
    LPWSTR wide = toWideString(text);
    LPWSTR copy = duplicateWideString(wide);
    // The copy has to be a block of its own, because both pointers are freed below and a shared
    // one would be freed twice.
    EXPECT_NE(copy, wide);
    EXPECT_EQ(wideToString(copy), text);
    CoTaskMemFree(wide);
    CoTaskMemFree(copy);
}

TEST(WideStrings, LoweredCopyMatchesUnicodeLowering)
{
    EXPECT_TRUE(lowerWideToString(nullptr).isEmpty());
    const QString texts[] = {
        QString(),
        QStringLiteral("{0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2F3}/{00000000-0000-0000-0000-000000000000}/17/3"),
        QStringLiteral("@[\\]`{~} AZaz09"),
        QStringLiteral("Amp\u00c4/\u00dfX"),
        QStringLiteral("DEV/\u0130/Z"), // lowers to two units
        QStringLiteral("A\U00010400B"), // a capital outside the basic plane
        QStringLiteral("\u0391\u03a3 END"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        LPWSTR wide = toWideString(text);
        ASSERT_NE(wide, nullptr);
        // Qt's lowering is the reference, so any shortcut for plain ASCII has to agree with it on
        // the mixed texts too.
        EXPECT_EQ(lowerWideToString(wide), text.toLower());
        CoTaskMemFree(wide);
    }
}

TEST(WideStrings, AnyCaseComparisonMatchesQtsFolding)
{
    // Pairs that differ in length appear with the shorter text on either side, so neither end may
    // be read past or ignored. In the last row the wide text ends after "ab" while the other has 3
    // units, the third a NUL; stopping at the first zero on both sides would wrongly call them
    // equal.
    const struct {
        QString text;
        QString other;
    } cases[] = {
        {QString(), QString()},
        {QString(), QStringLiteral("a")},
        {QStringLiteral("02:00:00:00:00:0A"), QStringLiteral("02:00:00:00:00:0a")},
        {QStringLiteral("02:00:00:00:00:0A"), QStringLiteral("02:00:00:00:00:0")},
        {QStringLiteral("02:00:00:00:00:0"), QStringLiteral("02:00:00:00:00:0a")},
        {QStringLiteral("02:00:00:00:00:0B"), QStringLiteral("02:00:00:00:00:0a")},
        {QStringLiteral("@[`{"), QStringLiteral("`{@[")},           // neighbours of the letters
        {QStringLiteral("Amp\u00c4"), QStringLiteral("amp\u00e4")}, // folded beyond ASCII
        {QStringLiteral("Amp\u00c4"), QStringLiteral("amp\u00e5")},
        {QStringLiteral("\u212a"), QStringLiteral("k")}, // the Kelvin sign folds to k
        {QStringLiteral("A\U00010400"), QStringLiteral("a\U00010428")},
        {QStringLiteral("ab"), QString(QStringLiteral("ab") + QChar(u'\0'))}, // a NUL in the other text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.text + QStringLiteral(" | ") + c.other).toStdString());
        // The null rows pass a null pointer rather than an empty string. It counts as equal to an
        // empty text and different from "a".
        LPWSTR wide = c.text.isNull() ? nullptr : toWideString(c.text);
        const bool expected = QStringView(c.text).compare(c.other, Qt::CaseInsensitive) == 0;
        EXPECT_EQ(sameTextAnyCase(wide, c.other), expected);
        CoTaskMemFree(wide);
    }
}

// One row per call: the function, its arguments and the expected text.
struct PathCase {
    // Only a label for the failure trace; the call itself is written out again beside it, so both
    // have to be changed together.
    const char* call;
    QString result;
    QString expected;
};

TEST(Paths, PartsAndJoins)
{
    // A null string. QString's comparison treats null and empty as equal, so this table does not
    // tell them apart; the split test below checks nullness where it matters.
    const QString none;
    // Empty parts count: "a//b" has 3 parts and "/" has 2, while an empty path has 0. Part indexes
    // start at 0, and -1 turns into the largest unsigned value, which is out of range like any
    // other. Out-of-range handling differs by function: replacePathPart(3, "a/b/c", "x") returns
    // the path unchanged, and removePathPart on four parts returns it unchanged for index 4 but
    // gives nothing for index 5.
    const PathCase cases[] = {
        {"pathPartCount('')", QString::number(pathPartCount("")), "0"},
        {"pathPartCount(a)", QString::number(pathPartCount("a")), "1"},
        {"pathPartCount(a/b)", QString::number(pathPartCount("a/b")), "2"},
        {"pathPartCount(a//b)", QString::number(pathPartCount("a//b")), "3"},
        {"pathPartCount(/a)", QString::number(pathPartCount("/a")), "2"},
        {"pathPartCount(/)", QString::number(pathPartCount("/")), "2"},
        {"pathPart(a/b/c,1)", pathPart("a/b/c", 1), "b"},
        {"pathPart(a/b/c,3)", pathPart("a/b/c", 3), none},
        {"pathPart(a/b/c,-1)", pathPart("a/b/c", static_cast<unsigned int>(-1)), none},
        {"pathPart('',0)", pathPart("", 0), none},
        {"pathPart(a//c,1)", pathPart("a//c", 1), none},
        {"firstPathPart(a)", firstPathPart("a"), "a"},
        {"lastPathPart(a)", lastPathPart("a"), "a"},
        {"firstPathPart('')", firstPathPart(""), none},
        {"firstPathPart(/a)", firstPathPart("/a"), none},
        {"lastPathPart(a/)", lastPathPart("a/"), none},
        {"lastPathPart(a/b/c)", lastPathPart("a/b/c"), "c"},
        {"isScenePath(scn/0/0)", QString::number(isScenePath("scn/0/0")), "1"},
        {"isScenePath(scnx/0)", QString::number(isScenePath("scnx/0")), "0"},
        {"isScenePath(dev/scn)", QString::number(isScenePath("dev/scn")), "0"},
        {"removeFirstPathPart(a/b/c)", removeFirstPathPart("a/b/c"), "b/c"},
        {"removeLastPathPart(a/b/c)", removeLastPathPart("a/b/c"), "a/b"},
        {"removeFirstPathPart(a)", removeFirstPathPart("a"), none},
        {"removeLastPathPart(a)", removeLastPathPart("a"), none},
        {"removeFirstPathPart(/a)", removeFirstPathPart("/a"), "a"},
        {"removeLastPathPart(a/)", removeLastPathPart("a/"), "a"},
        {"appendPath('',x)", appendPath("", "x"), "x"},
        {"appendPath(x,'')", appendPath("x", ""), "x"},
        {"appendPath('','')", appendPath("", ""), none},
        {"appendPath(a,b)", appendPath("a", "b"), "a/b"},
        {"concatPath('',x)", concatPath("", "x"), "/x"},
        {"concatPath(x,'')", concatPath("x", ""), "x/"},
        {"pathHead(3,a/b)", pathHead(3, "a/b"), none},
        {"pathHead(2,a/b/c)", pathHead(2, "a/b/c"), "a/b"},
        {"replacePathPart(1,a/b/c,x)", replacePathPart(1, "a/b/c", "x"), "a/x/c"},
        {"replacePathPart(3,a/b/c,x)", replacePathPart(3, "a/b/c", "x"), "a/b/c"},
        {"replacePathPart(1,a//c,x)", replacePathPart(1, "a//c", "x"), "a/x/c"},
        {"replacePathPart(0,a/b,x/y)", replacePathPart(0, "a/b", "x/y"), "x/y/b"},
        {"pathTail(2,a/b/c)", pathTail(2, "a/b/c"), "b/c"},
        {"pathTail(4,a/b/c)", pathTail(4, "a/b/c"), none},
        {"removePathPart(a/b/c/d,2)", removePathPart("a/b/c/d", 2), "a/b/d"},
        {"removePathPart(a/b/c/d,3)", removePathPart("a/b/c/d", 3), "a/b/c"},
        {"removePathPart(a/b/c/d,4)", removePathPart("a/b/c/d", 4), "a/b/c/d"},
        {"removePathPart(a/b/c/d,5)", removePathPart("a/b/c/d", 5), none},
        {"removePathPart(a//c,1)", removePathPart("a//c", 1), "a/c"},
        {"monthName(0)", monthName(0), "January"},
        {"monthName(11)", monthName(11), "December"},
        {"monthName(12)", monthName(12), none},
        {"monthName(-1)", monthName(-1), none},
        {"dayName(0)", dayName(0), "Sunday"},
        {"dayName(6)", dayName(6), "Saturday"},
        {"dayName(7)", dayName(7), none},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(c.result, c.expected);
    }
}

// The one-part forms scan for the separators; a split of the whole path is
// the reference, null texts included, on paths with empty parts and at the
// ends.
TEST(Paths, OnePartAgreesWithASplitOfThePath)
{
    // Null and empty paths are both listed, since a function may return its argument as it came.
    const QString paths[] = {QString(), "", "a", "/", "//", "a/", "/a", "a//b", "ab/cd/ef", "/a/b/", "{GUID}/1/scn"};
    const auto split = [](const QString& path) { return path.split(QLatin1Char('/')); };
    // An empty remainder is expected as a null string. For "a/" the split is "a" and "", so
    // removing the first part leaves "", which becomes null here.
    const auto joinedOrNull = [](const QStringList& list) {
        const QString text = list.join(QLatin1Char('/'));
        return text.isEmpty() ? QString() : text;
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.isNull() ? std::string("(null)") : path.toStdString());
        const QStringList list = split(path);
        EXPECT_EQ(firstPathPart(path), list.size() > 1 ? list.first() : path);
        EXPECT_EQ(lastPathPart(path), list.size() > 1 ? list.last() : path);
        // Splitting an empty text still yields one empty part, so the list size would say 1 where
        // the count has to be 0.
        EXPECT_EQ(pathPartCount(path), path.isEmpty() ? 0 : int(list.size()));
        const QString rest = list.size() > 1 ? joinedOrNull(list.mid(1)) : QString();
        const QString head = list.size() > 1 ? joinedOrNull(list.mid(0, list.size() - 1)) : QString();
        EXPECT_EQ(removeFirstPathPart(path), rest);
        // The comparison above passes for null against empty, so nullness is compared separately.
        EXPECT_EQ(removeFirstPathPart(path).isNull(), rest.isNull());
        EXPECT_EQ(removeLastPathPart(path), head);
        EXPECT_EQ(removeLastPathPart(path).isNull(), head.isNull());
        // The loop runs one index past the last part on purpose, to cover the first index out of
        // range.
        for (unsigned int n = 0; n <= unsigned(list.size()); ++n)
            EXPECT_EQ(pathPart(path, n), n < unsigned(list.size()) ? list.at(n) : QString()) << "part " << n;
    }
}

TEST(Paths, SplitsFromHeadAndTail)
{
    // On a refused split, head and tail hold the texts the outputs had before the call.
    struct Row {
        bool fromTail;
        int n;
        const char* path;
        bool ok;
        const char* head;
        const char* tail;
    };
    const Row rows[] = {
        {false, 2, "a/b/c/d", true, "a/b", "c/d"},
        {false, 4, "a/b/c/d", true, "a/b/c/d", ""},
        {false, 5, "a/b/c/d", false, "old head", "old tail"},
        {false, 1, "/a", true, "", "a"},
        {false, 2, "a//b", true, "a/", "b"},
        {true, 1, "a/b/c", true, "a/b", "c"},
        {true, 3, "a/b/c", true, "", "a/b/c"},
        {true, 4, "a/b/c", false, "old head", "old tail"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.fromTail ? "tail " : "head ") + std::to_string(row.n) + " " + row.path);
        // The outputs start with marker texts, so a failing split that clears or half fills them
        // is noticed.
        QString head = QStringLiteral("old head");
        QString tail = QStringLiteral("old tail");
        const QString path = QString::fromLatin1(row.path);
        const bool ok = row.fromTail ? splitPathTail(row.n, path, head, tail) : splitPath(row.n, path, head, tail);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(head, QString::fromLatin1(row.head));
        EXPECT_EQ(tail, QString::fromLatin1(row.tail));
        // Joining restores the path only when both sides were cut at a separator. With an empty
        // tail, "a/b/c/d" would come back as "a/b/c/d/", so that row is left out.
        if (ok && !row.fromTail && !tail.isEmpty()) {
            EXPECT_EQ(head + "/" + tail, path);
        }
    }
}

TEST(Paths, MakePathCreatesMissingLevels)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString x = root.path();

    EXPECT_FALSE(makePath(QString()));
    EXPECT_TRUE(makePath(x));
    // Succeeding on an existing folder must not create anything inside it.
    EXPECT_EQ(QDir(x).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);

    // Neither "a" nor "b" exists yet, so two levels have to be made in one call.
    EXPECT_TRUE(makePath(x + "/a/b"));
    EXPECT_TRUE(QFileInfo(x + "/a/b").isDir());

    // A relative path whose first part does not exist has no ancestor to start from.
    EXPECT_FALSE(makePath(QStringLiteral("no-such-root-4711/a/b")));
    // The refused call must not leave a first level behind in the working directory.
    EXPECT_FALSE(QFileInfo(QStringLiteral("no-such-root-4711")).exists());

    // A level that cannot be created (a file is in the way) fails.
    QFile blocker(x + "/file");
    // The file has to exist before the call below, or "file" would simply be created as a folder
    // and the call would succeed.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(makePath(x + "/file/sub"));
}

// A document that knows index numbers for some key paths.
class FakeEventList : public IKXEventList {
public:
    QMap<QString, LONG> indexes;
    // Keys in the order they were looked up, including those that were not found.
    QStringList asked;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The counts are constant and nothing is deleted on release, because the test keeps the object
    // on its stack.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT BeginUpdate(int) override { return E_NOTIMPL; }
    HRESULT EndUpdate() override { return E_NOTIMPL; }
    // Looks the key up in the map and writes its LONG to the caller's buffer. An unknown key
    // returns E_FAIL and leaves the buffer untouched, so callers have to test the result before
    // using the number.
    HRESULT Get(const GUID* type, tagKXSTR* path, void* out) override
    {
        EXPECT_EQ(guidToString(*type), QStringLiteral("{E89986A3-8E07-448E-9BA3-CCE653083F1E}"));
        const QString key = wideToString(path->str);
        asked.append(key);
        const auto it = indexes.constFind(key);
        if (it == indexes.constEnd())
            return E_FAIL;
        // The output is untyped, so the caller must provide room for a LONG.
        std::memcpy(out, &it.value(), sizeof(LONG));
        return S_OK;
    }
    HRESULT GetList(const GUID*, tagKXSTR*, void*) override { return E_NOTIMPL; }
    HRESULT Set(const GUID*, tagKXSTR*, const void*) override { return E_NOTIMPL; }
    HRESULT SetParams(const GUID*, tagKXSTR*, void*) override { return E_NOTIMPL; }
    HRESULT Insert(const GUID*, tagKXSTR*, const void*, int*) override { return E_NOTIMPL; }
    HRESULT Remove(const GUID*, tagKXSTR*, const void*) override { return E_NOTIMPL; }
};

TEST(Paths, IndexPathReplacesTheKnownParts)
{
    FakeEventList doc;
    doc.indexes.insert(QStringLiteral("{dev}"), 3);
    // A negative index still counts as found: it appears in the path as -1, and the key goes on
    // being extended below it.
    doc.indexes.insert(QStringLiteral("{dev}/{amp}"), -1);
    doc.indexes.insert(QStringLiteral("{dev}/{amp}/mem"), 12);

    // "Devs" is unknown, so it stays as text and is left out of the next key. "{dev}" gives 3,
    // "{dev}/{amp}" gives -1 and "{dev}/{amp}/mem" gives 12.
    EXPECT_EQ(pathToIndexPath(&doc, QStringLiteral("Devs/{dev}/{amp}/mem")), QStringLiteral("Devs/3/-1/12"));
    // Each part is looked up below the last part that was found.
    EXPECT_EQ(doc.asked, QStringList({"Devs", "{dev}", "{dev}/{amp}", "{dev}/{amp}/mem"}));

    struct Row {
        const char* path;
        const char* expected;
    };
    // Backslashes work as separators, and repeated or trailing ones disappear, while a leading
    // slash is kept. In the fourth row "unknown" is not added to the key, so "{amp}" is still
    // found as "{dev}/{amp}".
    const Row rows[] = {
        {"Devs\\{dev}\\{amp}", "Devs/3/-1"},
        {"Devs//{dev}///{amp}/", "Devs/3/-1"},
        {"/home/user/Setup/Devs/{dev}", "/home/user/Setup/Devs/3"},
        {"{dev}/unknown/{amp}", "3/unknown/-1"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(pathToIndexPath(&doc, QString::fromLatin1(row.path)), QString::fromLatin1(row.expected));
    }

    // Below a folder only the keys are looked up, and the whole comes out as
    // the path of both would.
    const struct {
        const char* folder;
        const char* keys;
        const char* expected;
    } below[] = {
        {"/home/user/Setup/Devs", "{dev}/{amp}/mem", "/home/user/Setup/Devs/3/-1/12"},
        {"/home/user/Setup//Devs/", "{dev}\\{amp}", "/home/user/Setup/Devs/3/-1"},
        {"C:\\Setup\\Devs", "{dev}", "C:/Setup/Devs/3"},
        {"Devs", "unknown/{dev}", "Devs/unknown/3"},
        {"", "{dev}", "3"},
    };
    for (const auto& row : below) {
        SCOPED_TRACE(row.folder);
        // Cleared for each row, so the check below sees only the lookups of this call.
        doc.asked.clear();
        EXPECT_EQ(pathToIndexPath(&doc, QString::fromLatin1(row.folder), QString::fromLatin1(row.keys)),
                  QString::fromLatin1(row.expected));
        for (const QString& asked : doc.asked)
            EXPECT_FALSE(asked.contains(QStringLiteral("Setup")) || asked.startsWith(QStringLiteral("Devs")))
                << asked.toStdString();
    }
}

} // namespace
