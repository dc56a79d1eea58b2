// The alert setup file against its golden image (three rules: an enabled
// one with a value, a disabled one whose sub-kind carries none, one with
// every field at its top), loading it back, and the alert data set lists:
// a golden list of two records and its damaged forms.

#include "FilesTestSupport.h"
#include "TestPaths.h"

#include <AlertSetupFile.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace alertsetupfile {

QByteArray goldenBytes(const char* name)
{
    QFile file(QDir(QString::fromUtf8(FILES_GOLDEN)).filePath(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A rule as the dialog hands it over: multi-byte fields big-endian, the
// enabled flag as the bytes 1, 0.
std::shared_ptr<T_ALRT_FL_RULE_ITEM> fileRule(quint32 alertId, bool on, quint16 alertType, quint16 kind,
                                              quint16 subIndex, quint16 faultOutput, quint8 firstFlag, quint8 step)
{
    auto rule = std::make_shared<T_ALRT_FL_RULE_ITEM>();
    std::memset(rule.get(), 0, sizeof *rule);
    rule->alertId = qToBigEndian(alertId);
    reinterpret_cast<quint8*>(&rule->enabled)[0] = on ? 1 : 0;
    rule->alertType = qToBigEndian(alertType);
    rule->kind = qToBigEndian(kind);
    rule->subIndex = qToBigEndian(subIndex);
    rule->faultOutput = qToBigEndian(faultOutput);
    for (int i = 0; i < 16; ++i)
        rule->gpiFlags[i] = quint8(firstFlag + step * i);
    return rule;
}

// The three rules of the golden "ALRT_SETUP.DAT".
AlertRuleRecords goldenRules()
{
    return {fileRule(0x00010001, true, 0, 1, 0x0203, 0x0405, 0x10, 1),
            fileRule(0x00020002, false, 4, 3, 0x7777, 0, 0xAA, 0),
            fileRule(0xDEADBEEF, true, 2, 6, 0xFFFF, 0xFFFF, 0, 1)};
}

} // namespace alertsetupfile

using namespace alertsetupfile;

class AlertSetupFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    [[nodiscard]] QString folder(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

// The rules go out unchanged behind the header, byte for byte as the golden
// file; saved into a folder that does not exist yet, parents included, and
// read back whole.
TEST_F(AlertSetupFileTest, BuildsAndSavesTheGoldenImage)
{
    const QByteArray golden = goldenBytes("ALRT_SETUP.DAT");
    ASSERT_EQ(golden.size(), 40 + 3 * 48);

    AlertSetupFile file;
    EXPECT_EQ(file.fileName(), QStringLiteral("ALRT_SETUP.DAT"));
    ASSERT_TRUE(file.build(goldenRules()));
    EXPECT_EQ(file.image(), golden);

    const QString target = folder("a/b/Alert");
    ASSERT_TRUE(file.save(target));
    QByteArray back;
    ASSERT_TRUE(file.readImage(target, back));
    EXPECT_EQ(back, golden);

    // No rules: a header alone, counting none.
    ASSERT_TRUE(file.build({}));
    EXPECT_EQ(file.image(), testChunk("_ALRT_SETUP_", 0, 48));
    ASSERT_TRUE(file.save(target));
    ASSERT_TRUE(file.readImage(target, back));
    EXPECT_EQ(back.size(), 40);
}

// Nothing built means nothing to write: a stored file stays as it is. A file
// that cannot be read gives nothing.
TEST_F(AlertSetupFileTest, RefusesToSaveWithoutAnImageAndToReadWhatIsNotThere)
{
    const QString target = folder("kept");
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(testWriteFile(target + QStringLiteral("/ALRT_SETUP.DAT"), goldenBytes("ALRT_SETUP.DAT")));
    AlertSetupFile file;
    EXPECT_FALSE(file.save(target));
    QByteArray back("untouched");
    ASSERT_TRUE(file.readImage(target, back));
    EXPECT_EQ(back, goldenBytes("ALRT_SETUP.DAT"));

    back = QByteArray("untouched");
    EXPECT_FALSE(file.readImage(folder("missing"), back));
    EXPECT_EQ(back, QByteArray("untouched"));
}

// Loading turns the rules into host order, keeps the value only for the
// sub-kinds that carry one, appends after what the list holds and keeps the
// header.
TEST_F(AlertSetupFileTest, LoadsTheGoldenRulesInHostOrder)
{
    const QString target = folder("load");
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(testWriteFile(target + QStringLiteral("/ALRT_SETUP.DAT"), goldenBytes("ALRT_SETUP.DAT")));

    AlertSetupFile file;
    AlertRuleRecords rules{std::make_shared<T_ALRT_FL_RULE_ITEM>()};
    ASSERT_TRUE(file.load(target, rules));
    ASSERT_EQ(rules.size(), 4);
    EXPECT_EQ(QByteArray(file.header().tag), QByteArray("_ALRT_SETUP_"));
    EXPECT_EQ(file.header().version, 1u);
    EXPECT_EQ(file.header().format, 100u);
    EXPECT_EQ(file.header().count, 3u);
    EXPECT_EQ(file.header().size, 48u);

    const T_ALRT_FL_RULE_ITEM& a = *rules.at(1);
    EXPECT_EQ(a.alertId, 0x00010001u);
    EXPECT_NE(a.enabled, 0);
    EXPECT_EQ(a.alertType, 0);
    EXPECT_EQ(a.kind, 1);
    EXPECT_EQ(a.subIndex, 0x0203);
    EXPECT_EQ(a.faultOutput, 0x0405);
    EXPECT_EQ(a.gpiFlags[0], 0x10);
    EXPECT_EQ(a.gpiFlags[15], 0x1F);

    const T_ALRT_FL_RULE_ITEM& b = *rules.at(2);
    EXPECT_EQ(b.enabled, 0);
    EXPECT_EQ(b.alertType, 4);
    EXPECT_EQ(b.kind, 3);
    EXPECT_EQ(b.subIndex, 0) << "kind 3 carries no sub-index";
    EXPECT_EQ(b.gpiFlags[7], 0xAA);

    const T_ALRT_FL_RULE_ITEM& c = *rules.at(3);
    EXPECT_EQ(c.alertId, 0xDEADBEEFu);
    EXPECT_EQ(c.kind, 6);
    EXPECT_EQ(c.subIndex, 0xFFFF);
    EXPECT_EQ(c.faultOutput, 0xFFFF);
}

// A rule of kind 5 is left out, the others around it come back; a file
// shorter than its header, or counting more rules than it holds, fails and
// leaves the list as it was.
TEST_F(AlertSetupFileTest, LoadDropsUnknownKindsAndRefusesDamagedFiles)
{
    const QByteArray golden = goldenBytes("ALRT_SETUP.DAT");
    QByteArray kindFive = golden;
    kindFive[40 + 48 + 7] = 5;
    QByteArray countOver = golden;
    countOver[35] = 4;
    const struct {
        const char* name;
        QByteArray bytes;
        bool loads;
        QList<quint32> keys;
    } cases[] = {
        {"golden", golden, true, {0x00010001, 0x00020002, 0xDEADBEEF}},
        {"kind 5 in the middle", kindFive, true, {0x00010001, 0xDEADBEEF}},
        {"header only", testChunk("_ALRT_SETUP_", 0, 48), true, {}},
        {"short of a header", golden.left(39), false, {}},
        {"empty", QByteArray(), false, {}},
        {"last rule cut", golden.left(golden.size() - 1), false, {}},
        {"count beyond the rules", countOver, false, {}},
    };
    const QString target = folder("cases");
    ASSERT_TRUE(QDir().mkpath(target));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target + QStringLiteral("/ALRT_SETUP.DAT"));
        ASSERT_TRUE(testWriteFile(target + QStringLiteral("/ALRT_SETUP.DAT"), c.bytes));
        AlertSetupFile file;
        AlertRuleRecords rules;
        EXPECT_EQ(file.load(target, rules), c.loads);
        QList<quint32> keys;
        for (const auto& rule : std::as_const(rules))
            keys.append(rule->alertId);
        EXPECT_EQ(keys, c.keys);
    }
    AlertSetupFile file;
    AlertRuleRecords rules;
    EXPECT_FALSE(file.load(folder("missing"), rules));
}

// The golden list: every field of a full record, a record whose field at 92
// is 0 (nothing from 94 on, whatever the file holds there, and nothing of
// the parts never read) and a name that fills its field, ended at its last
// byte.
TEST_F(AlertSetupFileTest, LoadsTheGoldenDataSetList)
{
    const QString path = folder("alert_ds.dat");
    ASSERT_TRUE(testWriteFile(path, goldenBytes("ALRT_DS.DAT")));
    AlertSetupFile file;
    AlertDataSetRecords records;
    ASSERT_TRUE(file.loadDataSets(path, records));
    ASSERT_EQ(records.size(), 2);

    const T_ALRT_DS_INFO& full = *records.at(0);
    EXPECT_EQ(full.alertNo, 1001u);
    EXPECT_EQ(full.value8, 1);
    EXPECT_EQ(full.value10, 2);
    EXPECT_EQ(full.value12, 3);
    EXPECT_EQ(QByteArray(full.text1), QByteArray("Output \xb0"
                                                 "C high"));
    EXPECT_EQ(full.kind, 4);
    EXPECT_EQ(full.value74, 5);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(full.placeholders[i / 4][i % 4], i + 1);
    EXPECT_EQ(full.value92, 9);
    EXPECT_EQ(full.value94, 10);
    EXPECT_EQ(full.value96, 0x01020304u);
    EXPECT_EQ(QByteArray(full.text100), QByteArray("LOW"));
    EXPECT_EQ(QByteArray(full.text124), QByteArray("HIGH"));

    const T_ALRT_DS_INFO& cut = *records.at(1);
    EXPECT_EQ(cut.alertNo, 1002u);
    EXPECT_EQ(cut.value8, 0x8001);
    EXPECT_EQ(cut.value12, 0xFFFF);
    EXPECT_EQ(QByteArray(cut.text1), QByteArray(35, 'N'));
    EXPECT_EQ(cut.value74, 6);
    EXPECT_EQ(cut.value92, 0);
    EXPECT_EQ(cut.value94, 0);
    EXPECT_EQ(cut.value96, 0u);
    EXPECT_EQ(cut.text100[0], '\0');
    EXPECT_EQ(cut.text124[0], '\0');
    const quint8 unread[4] = {};
    EXPECT_EQ(std::memcmp(cut.reserved4, unread, sizeof unread), 0);
    EXPECT_EQ(cut.text2[0], '\0');
}

// Damaged lists fail before any record is added: what the list held stays.
TEST_F(AlertSetupFileTest, RefusesDamagedDataSetLists)
{
    const QByteArray golden = goldenBytes("ALRT_DS.DAT");
    ASSERT_FALSE(golden.isEmpty());
    const auto with = [&golden](int offset, quint32 value) {
        QByteArray bytes = golden;
        qToBigEndian(value, bytes.data() + offset);
        return bytes;
    };
    const auto tagged = [&golden](const char* tag) { return testPadded(tag, 24) + golden.mid(24); };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"truncated", golden.left(golden.size() - 1)},
        {"one byte longer", golden + '\0'},
        {"outer count 2", with(32, 2)},
        {"inner count beyond the records", with(40 + 32, 3)},
        {"outer size off", with(36, quint32(golden.size()))},
        {"other tag", tagged("_ALRT_DS_INFO_")},
        {"version 2", with(24, 2)},
        {"header only", golden.left(40)},
        {"empty", QByteArray()},
    };
    const QString path = folder("damaged.dat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        ASSERT_TRUE(testWriteFile(path, c.bytes));
        AlertSetupFile file;
        AlertDataSetRecords records{std::make_shared<T_ALRT_DS_INFO>()};
        EXPECT_FALSE(file.loadDataSets(path, records));
        EXPECT_EQ(records.size(), 1);
    }
    AlertSetupFile file;
    AlertDataSetRecords records;
    EXPECT_FALSE(file.loadDataSets(folder("missing.dat"), records));
}
