// Rules collected from a page and applied to it, the texts of their values,
// and the marks of edited items.

#include "AlertTestSupport.h"

#include "ChunkFile.h"

#include <QDir>
#include <QTreeWidgetItemIterator>

#include <cstring>

using AlertRules = AlertFixture;

namespace {

int leafCount(QTreeWidget& tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        n += (*it)->childCount() == 0 && (*it)->parent();
    return n;
}

// A rule in file form as a device keeps it.
QByteArray fileRule(quint32 id, bool on, quint16 type, quint16 kind, quint16 subIndex, quint16 fault, int gpi)
{
    QByteArray r(48, '\0');
    putBigEndian32(r.data(), id);
    r[4] = on ? 1 : 0;
    putBigEndian16(r.data() + 6, type);
    putBigEndian16(r.data() + 8, kind);
    putBigEndian16(r.data() + 10, subIndex);
    putBigEndian16(r.data() + 26, fault);
    for (int i = 0; i < 16; ++i)
        r[28 + i] = char(i + 1 == gpi ? 1 : 2);
    return r;
}

QByteArray setupFile(const QList<QByteArray>& rules)
{
    return chunkHeader("_ALRT_SETUP_", quint32(rules.size()), 48) + rules.join();
}

} // namespace

TEST(AlertTexts, GpiOutputs)
{
    AlertGpiFlags three;
    three.fill(2);
    three[2] = 1;
    EXPECT_EQ(gpiOutFlags(QStringLiteral("CH 3")), three);
    AlertGpiFlags none;
    none.fill(2);
    EXPECT_EQ(gpiOutFlags(QStringLiteral("---")), none);
    EXPECT_EQ(gpiOutText(none), QStringLiteral("---"));
    EXPECT_EQ(gpiOutText(three), QStringLiteral("CH 3"));
    EXPECT_EQ(alertTypeValue(QStringLiteral("Warning")), 3);
    EXPECT_EQ(alertTypeText(7), QString());
    EXPECT_EQ(faultOutValue(QString()), -1);
    EXPECT_EQ(alertChannelName(1, 25), QStringLiteral("CH 26"));
    EXPECT_EQ(alertChannelName(2, 25), QStringLiteral("CH Z"));
}

TEST(AlertItems, StoreAnswersForAbsentEntries)
{
    NewAlertItems items;
    EXPECT_TRUE(items.passwordPending(QStringLiteral("1"), QStringLiteral("x")));
    EXPECT_EQ(items.maxGpiOutputs(QStringLiteral("1")), 0u);
    EXPECT_FALSE(items.setMaxGpiOutputs(QStringLiteral("1"), 4));
    tagKXAMP amp{};
    amp.no = 3;
    ASSERT_TRUE(items.add(QStringLiteral("1"), QStringLiteral("b"), amp, QStringLiteral("GRx"), {"2"}));
    ASSERT_TRUE(items.add(QStringLiteral("1"), QStringLiteral("a"), amp, QStringLiteral("Hy"), {"3"}));
    ASSERT_TRUE(items.add(QStringLiteral("1"), QStringLiteral("a"), amp, QStringLiteral("QN"), {"4"}));
    EXPECT_TRUE(items.setMaxGpiOutputs(QStringLiteral("1"), 4));
    EXPECT_TRUE(items.setMaxGpiOutputs(QStringLiteral("1"), 2));
    EXPECT_EQ(items.maxGpiOutputs(QStringLiteral("1")), 4u);
    QStringList keys;
    EXPECT_TRUE(items.keys(QStringLiteral("1"), keys));
    EXPECT_EQ(keys, QStringList({"a", "b"}));
    EXPECT_EQ(items.series(QStringLiteral("1"), QStringLiteral("a")), QStringLiteral("Hy"));
    items.setPassword(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("pw"));
    EXPECT_TRUE(items.passwordPending(QStringLiteral("1"), QStringLiteral("a")));
    items.clearPasswordPending(QStringLiteral("1"), QStringLiteral("a"));
    EXPECT_FALSE(items.passwordPending(QStringLiteral("1"), QStringLiteral("a")));
    KXAmpInfo info;
    EXPECT_TRUE(items.ampInfo(QStringLiteral("1"), QStringLiteral("b"), info));
    EXPECT_EQ(info.record()->no, 3);
}

TEST_F(AlertRules, CollectAndApplyRoundTrip)
{
    fillGroupOne();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QTreeWidgetItem* plain = root->child(0);
    plain->setCheckState(0, Qt::Checked);
    plain->setText(AlertColumn::Type, QStringLiteral("Warning"));
    plain->setText(AlertColumn::GpiOut, QStringLiteral("CH 3"));
    QTreeWidgetItem* secondChannel = root->child(1)->child(1);
    secondChannel->setCheckState(0, Qt::Checked);
    secondChannel->setText(AlertColumn::FaultOut, QStringLiteral("On"));
    QTreeWidgetItem* high = root->child(3)->child(2);
    high->setCheckState(0, Qt::Checked);
    root->child(2)->setCheckState(0, Qt::Checked);

    QMap<QString, bool> enableMap;
    AlertRuleRecords rules;
    ASSERT_TRUE(core->collectRules(root, {QStringLiteral("2")}, enableMap, rules));
    ASSERT_EQ(rules.size(), leafCount(*tree));
    EXPECT_EQ(enableMap.size(), root->child(1)->childCount());
    EXPECT_TRUE(enableMap.value(secondChannel->text(AlertColumn::Path)));

    AlertSetupFile file;
    ASSERT_TRUE(file.build(rules));
    const QString folder = dir.filePath(QStringLiteral("rules"));
    ASSERT_TRUE(file.save(folder));

    QTreeWidget other;
    AlertSetupCore::initAlertList(&other);
    ASSERT_TRUE(core->fillAlertList(QStringLiteral("1"), &other));
    ASSERT_TRUE(core->loadSetupFile(folder, &other));
    QTreeWidgetItemIterator a(&*tree);
    QTreeWidgetItemIterator b(&other);
    for (; *a && *b; ++a, ++b) {
        SCOPED_TRACE((*a)->text(0).toStdString());
        EXPECT_EQ((*b)->checkState(0), (*a)->checkState(0));
        for (int c = AlertColumn::Type; c <= AlertColumn::FaultOut; ++c)
            EXPECT_EQ((*b)->text(c), (*a)->text(c));
        if ((*b)->childCount() == 0 && (*b)->parent())
            EXPECT_EQ((*b)->text(AlertColumn::Modified), QStringLiteral("0"));
    }
    EXPECT_FALSE(*a || *b);
}

// A rule read with type 0 leaves its item without a type; that item alone is
// left out of the rules, not the items after it.
TEST_F(AlertRules, AnItemWithoutATypeIsSkippedAlone)
{
    fillGroupOne();
    const QString folder = dir.filePath(QStringLiteral("typeless"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(AlertSetupCore::writeFile(folder + QStringLiteral("/ALRT_SETUP.DAT"),
                                          setupFile({fileRule(100, true, 0, 0, 0, 1, 0)})));
    ASSERT_TRUE(core->loadSetupFile(folder, &*tree));
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->child(0)->text(AlertColumn::Type), QString());
    QMap<QString, bool> enableMap;
    AlertRuleRecords rules;
    ASSERT_TRUE(core->collectRules(root, {}, enableMap, rules));
    EXPECT_EQ(rules.size(), leafCount(*tree) - 1);
}

TEST_F(AlertRules, RulesOfUnknownTypeOrAlertAreSkipped)
{
    fillGroupOne();
    const QString folder = dir.filePath(QStringLiteral("seven"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(AlertSetupCore::writeFile(
        folder + QStringLiteral("/ALRT_SETUP.DAT"),
        setupFile({fileRule(100, true, 7, 0, 0, 0, 1), fileRule(999, true, 1, 0, 0, 0, 1),
                   fileRule(500, true, 2, 5, 4, 1, 16), fileRule(300, true, 4, 2, 0, 1, 2)})));
    ASSERT_TRUE(core->loadSetupFile(folder, &*tree));
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->child(0)->checkState(0), Qt::Unchecked) << "type 7 is skipped";
    EXPECT_EQ(root->child(0)->text(AlertColumn::Type), QStringLiteral("Fault"));
    QTreeWidgetItem* vhigh = root->child(3)->child(3);
    EXPECT_EQ(vhigh->checkState(0), Qt::Checked);
    EXPECT_EQ(vhigh->text(AlertColumn::GpiOut), QStringLiteral("CH 16"));
    EXPECT_EQ(vhigh->text(AlertColumn::Modified), QStringLiteral("0"));
    EXPECT_EQ(root->child(3)->child(0)->checkState(0), Qt::Unchecked);
    QTreeWidgetItem* childless = root->child(2);
    EXPECT_EQ(childless->checkState(0), Qt::Checked) << "a childless channel parent takes sub-index 0";
    EXPECT_EQ(childless->text(AlertColumn::Type), QStringLiteral("Information"));
}

// Editing a cell is a change like checking: it marks the item.
TEST_F(AlertRules, CellEditsMarkTheItem)
{
    fillGroupOne();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    const int columns[] = {AlertColumn::Type, AlertColumn::GpiOut, AlertColumn::FaultOut};
    const QString texts[] = {QStringLiteral("Error"), QStringLiteral("CH 2"), QStringLiteral("On")};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(columns[i]);
        AlertSetupCore::clearModified(&*tree);
        QTreeWidgetItem* item = root->child(3)->child(i);
        item->setText(columns[i], texts[i]);
        EXPECT_EQ(item->text(AlertColumn::Modified), QStringLiteral("1"));
        EXPECT_TRUE(AlertSetupCore::hasModified(&*tree));
    }
    AlertSetupCore::clearModified(&*tree);
    EXPECT_FALSE(AlertSetupCore::hasModified(&*tree));
}
