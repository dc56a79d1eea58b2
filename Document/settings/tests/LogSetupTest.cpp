// The log setup: its defaults, the record's get and set, and its "Logsetup"
// element of the project file.

#include "LogGuids.h"
#include "LogSetup.h"

#include <QDir>
#include <QDomDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so each one gets its own temporary folder. The
// documents folder is only named here, not created.
class LogSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        documents = dir.filePath("documents");
        // Must run before a LogSetup is built, since the default folder comes from this variable.
        // The last argument lets it replace the value left by the test before, whose folder is
        // already deleted.
        setenv("TARNEL_DOCUMENTS", documents.toLocal8Bit().constData(), 1);
    }

    QTemporaryDir dir;
    QString documents;
};

TEST_F(LogSetupTest, ANewProjectHasTheDefaults)
{
    LogSetup setup(nullptr);
    const tagKXLOGSETUP& r = setup.record();
    EXPECT_EQ(r.enable, 0);
    EXPECT_EQ(r.recDay, 1u);
    EXPECT_EQ(r.autoDel, 0);
    EXPECT_EQ(r.delDay, 3u);
    EXPECT_EQ(r.filter, 15u);
    EXPECT_EQ(wideToString(r.folder), QDir::cleanPath(documents));
    // SetUp did not make the folder, so its presence shows that building the setup did.
    EXPECT_TRUE(QDir(documents).exists());
}

TEST_F(LogSetupTest, RecordsAreHandedOutAndTakenInAsCopies)
{
    LogSetup setup(nullptr);
    tagKXLOGSETUP a{};
    tagKXLOGSETUP b{};
    ASSERT_EQ(setup.getRecord(&a), S_OK);
    ASSERT_EQ(setup.getRecord(&b), S_OK);
    // Compares the pointers, not the texts: each record handed out has its own folder string, so
    // freeing one leaves the other and the setup's own intact.
    EXPECT_NE(a.folder, b.folder);
    EXPECT_NE(a.folder, setup.record().folder);
    freeLogSetupRecord(&b);
    EXPECT_EQ(setup.getRecord(nullptr), E_POINTER);

    // The record owns its folder text. The old one is released before the pointer is overwritten,
    // or it would leak; the new one goes with freeLogSetupRecord below.
    CoTaskMemFree(a.folder);
    a.folder = toWideString("/logs");
    a.enable = 1;
    ASSERT_EQ(setup.setRecord(&a, nullptr), S_OK);
    // Freed before the setup is looked at, so the checks below hold only if setRecord made its own
    // copy of the folder.
    freeLogSetupRecord(&a);
    EXPECT_EQ(setup.record().enable, 1);
    EXPECT_EQ(wideToString(setup.record().folder), "/logs");

    // Every set reports the change, also one that changes nothing.
    tagKXLOGSETUP same{};
    ASSERT_EQ(setup.getRecord(&same), S_OK);
    GUID change = GUID_NULL;
    EXPECT_EQ(setup.setRecord(&same, &change), S_OK);
    EXPECT_EQ(change, DocGuid::LogSetup);
    freeLogSetupRecord(&same);

    // A null folder comes in as an empty one.
    tagKXLOGSETUP noFolder{};
    ASSERT_EQ(setup.setRecord(&noFolder, nullptr), S_OK);
    // The stored folder is an empty string and not a null pointer, so code that reads the record
    // can rely on having a text.
    ASSERT_NE(setup.record().folder, nullptr);
    EXPECT_EQ(wideToString(setup.record().folder), QString());

    // The record just set had a filter of 0, so the 15 below can only come from the reset.
    ASSERT_EQ(setup.resetToDefaults(), S_OK);
    EXPECT_EQ(setup.record().filter, 15u);
}

TEST_F(LogSetupTest, TheElementReadsEveryFieldFromItsAttributes)
{
    struct Case {
        const char* name;
        const char* xml;
        LONG enable;
        DWORD recDay;
        LONG autoDel;
        DWORD delDay;
        const char* folder;
        DWORD filter;
    };
    // Each case starts from a new setup with its defaults (delDay 3, filter 15), so a 0 shows that
    // the field was overwritten. "0x0f" would be 15 as hexadecimal, the same as the default; the
    // expected 0 rules out both a hexadecimal reading and a skipped field.
    const Case cases[] = {
        {"no attributes gives zeros, not the defaults", "<Logsetup/>", 0, 0, 0, 0, "", 0},
        {"a missing filter reads 0", "<Logsetup Enable=\"1\" RecDay=\"7\" AutoDel=\"1\" DelDay=\"30\" Folder=\"/l\"/>",
         1, 7, 1, 30, "/l", 0},
        {"non-numbers read 0", "<Logsetup Enable=\"on\" RecDay=\"-\" Filter=\"0x0f\"/>", 0, 0, 0, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogSetup setup(nullptr);
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(QString::fromLatin1(c.xml)));
        ASSERT_EQ(setup.readXml(doc.documentElement()), S_OK);
        const tagKXLOGSETUP& r = setup.record();
        EXPECT_EQ(r.enable, c.enable);
        EXPECT_EQ(r.recDay, c.recDay);
        EXPECT_EQ(r.autoDel, c.autoDel);
        EXPECT_EQ(r.delDay, c.delDay);
        ASSERT_NE(r.folder, nullptr);
        EXPECT_EQ(wideToString(r.folder), c.folder);
        EXPECT_EQ(r.filter, c.filter);
    }
}

TEST_F(LogSetupTest, SavedAndLoadedThroughTheProjectFileText)
{
    LogSetup setup(nullptr);
    tagKXLOGSETUP r{};
    r.enable = -1; // any non-zero value is "on"
    // Above 2147483647, the largest signed 32-bit value, so it survives only if it is written and
    // read as unsigned. The filter below, 2147483653 in decimal, tests the same.
    r.recDay = 4000000000u;
    r.autoDel = 1;
    r.delDay = 14;
    // Letters from outside ASCII take the folder through the wide string, the attribute and the
    // UTF-8 bytes of the file.
    r.folder = toWideString(QString::fromUtf8("/ログ/Überwachung"));
    r.filter = 0x80000005u;
    ASSERT_EQ(setup.setRecord(&r, nullptr), S_OK);

    QDomDocument doc;
    QDomElement main = doc.createElement("Main");
    doc.appendChild(main);
    ASSERT_EQ(setup.writeXml(main), S_OK);
    const QDomElement written = main.firstChildElement();
    EXPECT_EQ(written.tagName(), "Logsetup");
    QStringList names;
    const QDomNamedNodeMap attributes = written.attributes();
    for (int i = 0; i < attributes.count(); ++i)
        names << attributes.item(i).nodeName();
    // QDomNamedNodeMap promises no order, so the names are sorted before they are compared.
    names.sort();
    EXPECT_EQ(names, QStringList({"AutoDel", "DelDay", "Enable", "Filter", "Folder", "RecDay"}));

    QDomDocument reread;
    // Goes through the text and a second parse instead of reusing the DOM, so that escaping and
    // encoding are tested too.
    ASSERT_TRUE(reread.setContent(doc.toString().toUtf8()));
    LogSetup loaded(nullptr);
    // writeXml appends its own element to the parent it is given, while readXml expects that
    // element itself, hence the step down to the child.
    ASSERT_EQ(loaded.readXml(reread.documentElement().firstChildElement("Logsetup")), S_OK);
    const tagKXLOGSETUP& back = loaded.record();
    EXPECT_EQ(back.enable, -1);
    EXPECT_EQ(back.recDay, r.recDay);
    EXPECT_EQ(back.autoDel, 1);
    EXPECT_EQ(back.delDay, 14u);
    EXPECT_EQ(wideToString(back.folder), wideToString(r.folder));
    EXPECT_EQ(back.filter, r.filter);
    // Freed only now, because the comparison above still reads its folder.
    freeLogSetupRecord(&r);
}

} // namespace
