/*
 * Checks which firmware versions are accepted for a device model under the running application's
 * version. VersionDesc finds the model's description in the application folder and answers from
 * it, while VersionModel supplies the parsing and shortening of version texts. The application
 * version is a property of the global application object, so each test that needs one sets it
 * through a guard, beside an application folder that is either the authored one or a temporary
 * one.
 */
#include "VersionDesc.h"
#include "VersionModel.h"

#include "TestFolders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

namespace {

// Sets the application version for one test.
class AppVersion {
public:
    explicit AppVersion(const char* version) { qApp->setProperty("version", QString::fromLatin1(version)); }
    // An invalid value removes the dynamic property again, so no later test inherits this version.
    ~AppVersion() { qApp->setProperty("version", QVariant()); }
};

struct Check {
    const char* firmware;
    bool accepted;
};

// Takes the caller's object rather than making its own, so all checks of a list run on the same
// VersionDesc, including whatever it has read before.
void expectChecks(VersionDesc& desc, const char* model, std::initializer_list<Check> checks)
{
    for (const Check& c : checks) {
        SCOPED_TRACE(c.firmware);
        EXPECT_EQ(desc.isSupported(QString::fromLatin1(model), QString::fromLatin1(c.firmware)), c.accepted);
    }
}

TEST(VersionDesc, AcceptsTheFirmwareListedForTheApplicationVersion)
{
    FixtureAppDir app;
    // The first two parts are the key, so this version is looked up as V2.1.
    AppVersion version("V2.1.0.4");
    VersionDesc desc;
    expectChecks(desc, "GRx4",
                 {
                     {"V1.2", false},
                     {"V1.3", true},
                     {"V1.9", true},
                     {"V2.0", true},
                     {"V2.1", true},
                     {"v2.1", true},
                     {"V2.2", false},
                     {"V3.0", false}, // "note" is no "firm"
                     {"V1.35", true}, // single digits: looked up as V1.3
                     {"V1", false},   // looked up as V1.0
                     {"beta1", true}, // no version text: upper-cased as it is
                     {"R0.9", true},
                     {"r5.0", true},
                     {"", false},
                 });
}

TEST(VersionDesc, LaterAppEntryWinsAndShortVersionsGiveShortKeys)
{
    FixtureAppDir app;
    {
        AppVersion version("v2.0.1");
        VersionDesc desc;
        // The small "v" and the third part make no difference: V1.1 is accepted just as under V2.0
        // below. V1.15 is looked up as V1.1.
        expectChecks(desc, "GRx4", {{"V1.1", true}, {"V1.0", false}, {"V1.15", true}});
    }
    {
        // Exactly two parts are the key themselves.
        AppVersion version("V2.0");
        VersionDesc desc;
        expectChecks(desc, "GRx4", {{"V1.1", true}});
    }
    {
        // One part gives the empty key: only an "app" without "ver" matches.
        AppVersion version("V2");
        VersionDesc desc;
        expectChecks(desc, "GRx4", {{"V0.9", true}, {"V1.1", false}});
    }
    {
        AppVersion version("V9.9");
        VersionDesc desc;
        // Nothing is listed for this application version, so V1.3 is refused, while R1.3 passes
        // without a listing.
        expectChecks(desc, "GRx4", {{"V1.3", false}, {"R1.3", true}});
    }
}

TEST(VersionDesc, MissingForeignOrUnsafeDescriptionsAcceptOnlyR)
{
    FixtureAppDir app;
    AppVersion version("V2.1");
    VersionDesc desc;
    // RLQ4_VerDesc names "rlq4": the type must match the model exactly.
    expectChecks(desc, "RLQ4", {{"V1.0", false}, {"R1.0", true}});
    expectChecks(desc, "RLQ8-D", {{"V1.0", false}, {"R1.0", true}});
    // As a path this name would lead back to the description of GRx4, which accepts V1.3 for this
    // application version. The refusal shows that it was not followed.
    expectChecks(desc, "../Devices/GRx4", {{"V1.3", false}, {"R1.3", true}});
    expectChecks(desc, "GRx4/..", {{"V1.3", false}});
    // No model name, no model: even "R" is refused.
    EXPECT_FALSE(desc.isSupported(QString(), QStringLiteral("R1.0")));
}

TEST(VersionDesc, ReadsEachModelOnce)
{
    TempAppDir app;
    AppVersion version("V2.1");
    // A copy in the temporary folder, because the test deletes the file later on.
    QFile::copy(fixtureAppDir() + QStringLiteral("/Devices/GRx4_VerDesc"),
                app.devices() + QStringLiteral("/GRx4_VerDesc"));
    VersionDesc desc;
    VersionModel* model = desc.modelFor(QStringLiteral("GRx4"));
    EXPECT_TRUE(desc.isSupported(QStringLiteral("GRx4"), QStringLiteral("V1.3")));
    // An assertion, because with the file still in place the checks after it would prove nothing
    // about what was kept.
    ASSERT_TRUE(QFile::remove(app.devices() + QStringLiteral("/GRx4_VerDesc")));
    EXPECT_TRUE(desc.isSupported(QStringLiteral("GRx4"), QStringLiteral("V1.3")));
    EXPECT_EQ(desc.modelFor(QStringLiteral("GRx4")), model);
    EXPECT_EQ(model->modelName(), QStringLiteral("GRx4"));
    // A fresh screening run sees the folder as it is now.
    VersionDesc later;
    EXPECT_FALSE(later.isSupported(QStringLiteral("GRx4"), QStringLiteral("V1.3")));
}

TEST(VersionModel, ParsingNormalisingAndPrefixes)
{
    struct Normal {
        const char* text;
        const char* normalized; // null: does not parse
    };
    // One digit is kept for each of the first two numbers, and missing ones become 0. "V12"
    // therefore gives V1.2, its second digit taken as the second number, and "V" gives V0.0. The
    // letter keeps its case, and a text that does not start with V or R in these rows fails.
    const Normal normals[] = {
        {"v1.23", "v1.2"}, {"V1", "V1.0"},    {"R2.5.1", "R2.5"}, {"V12", "V1.2"},
        {"V", "V0.0"},     {"X1.2", nullptr}, {"", nullptr},      {"1.2", nullptr},
    };
    for (const Normal& n : normals) {
        SCOPED_TRACE(n.text);
        QString normalized;
        const bool ok = VersionModel::normalizeVersion(QString::fromLatin1(n.text), normalized);
        EXPECT_EQ(ok, n.normalized != nullptr);
        if (n.normalized) {
            EXPECT_EQ(normalized, QString::fromLatin1(n.normalized));
        }
    }

    int major = 0;
    int minor = 0;
    int third = 0;
    QString suffix;
    EXPECT_TRUE(VersionModel::parseVersion(QStringLiteral("V1.2.3b"), 3, major, minor, third, suffix));
    // Three numbers are asked for, and weighting them as 100, 20 and 3 checks them all in one
    // comparison. What follows them is the suffix.
    EXPECT_EQ(major * 100 + minor * 10 + third, 123);
    EXPECT_EQ(suffix, QStringLiteral("b"));

    struct Prefix {
        const char* text;
        int n;
        const char* prefix;
    };
    // Unlike normalising, this cuts the text at its dots and fills in nothing: too few parts give
    // an empty prefix. An empty part counts as one, so the first two parts of "V2..1" are "V2" and
    // nothing, joined to "V2.".
    const Prefix prefixes[] = {
        {"V2.1.0.4", 2, "V2.1"}, {"V2.1", 2, "V2.1"}, {"V2", 2, ""}, {"V2..1", 2, "V2."}, {"", 1, ""},
    };
    for (const Prefix& p : prefixes) {
        SCOPED_TRACE(p.text);
        EXPECT_EQ(VersionModel::versionPrefix(QString::fromLatin1(p.text), p.n), QString::fromLatin1(p.prefix));
    }
}

} // namespace
