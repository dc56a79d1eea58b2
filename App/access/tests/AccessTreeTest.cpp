// The parameter rights tree: its rows built from the device's role memory,
// the summed icons, stepping by press and double click, the twelve buttons,
// and the records kept across rebuilds and written by OK.
#include "AccessTestSupport.h"

#include "GuidPath.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QApplication>
#include <QPushButton>

#include <array>

namespace {

namespace TreeIds {
const QString tree = QStringLiteral("{7EEE0000-0000-4000-8000-000000000011}");
const QString control = QStringLiteral("{C0417000-0000-4000-8000-000000000012}");
const QString ampB = QStringLiteral("{A4B00000-0000-4000-8000-000000000013}");
const QString ampC = QStringLiteral("{A4C00000-0000-4000-8000-000000000014}");
const QString missing = QStringLiteral("{0155E000-0000-4000-8000-000000000015}");
const QString crooked = QStringLiteral("{C4003000-0000-4000-8000-000000000016}");
} // namespace TreeIds

constexpr int edit = 0;
constexpr int view = 1;
constexpr int hide = 2;

QStringList childTexts(const QTreeWidgetItem* row)
{
    QStringList texts;
    for (int i = 0; i < row->childCount(); ++i)
        texts << row->child(i)->text(0);
    return texts;
}

QTreeWidgetItem* childNamed(const QTreeWidgetItem* row, const QString& text)
{
    for (int i = 0; row && i < row->childCount(); ++i) {
        if (row->child(i)->text(0) == text)
            return row->child(i);
    }
    ADD_FAILURE() << "no row " << text.toStdString();
    return nullptr;
}

qint64 iconKey(const QTreeWidgetItem* row, int column)
{
    return row->data(column, Qt::DecorationRole).value<QPixmap>().cacheKey();
}

// Every parameter row below a row, in list order.
void collectParameters(QTreeWidgetItem* row, const AccessDialog& dlg, QList<QTreeWidgetItem*>& out)
{
    if (dlg.prmRights[0].contains(row))
        out << row;
    for (int i = 0; i < row->childCount(); ++i)
        collectParameters(row->child(i), dlg, out);
}

} // namespace

// The project of AccessFixture with a device of the tree's model and an
// amplifier control device whose two amplifiers are of that model.
class AccessTree : public AccessFixture {
protected:
    void SetUp() override
    {
        AccessFixture::SetUp();
        addDevice(TreeIds::tree, QStringLiteral("Tree"), QStringLiteral("AccTree"), 5);
        addDevice(TreeIds::control, QStringLiteral("Ctl"), QStringLiteral("WOP3"), 6);
        addAmp(TreeIds::control, TreeIds::ampB, QStringLiteral("Amp B"), QStringLiteral("AccTree"), 2);
        addAmp(TreeIds::control, TreeIds::ampC, QStringLiteral("Amp C"), QStringLiteral("AccTree"), 3);
    }
    static int entryOf(AccessDialog& dlg, const QString& key)
    {
        for (int i = 0; i < dlg.comboBoxAmp->count(); ++i) {
            if (dlg.comboBoxAmp->itemGuidText(i) == key)
                return i;
        }
        ADD_FAILURE() << "no entry " << key.toStdString();
        return -1;
    }
    AccessDialog& openOn(const QString& key)
    {
        AccessDialog& dlg = openDialog();
        dlg.comboBoxAmp_activated(entryOf(dlg, key));
        return dlg;
    }
    static QList<QTreeWidgetItem*> parametersBelow(AccessDialog& dlg, QTreeWidgetItem* row)
    {
        QList<QTreeWidgetItem*> rows;
        collectParameters(row, dlg, rows);
        return rows;
    }
    static int rightOf(AccessDialog& dlg, QTreeWidgetItem* row, int role)
    {
        const CDevPrmSecurity* record = dlg.prmRights[role - 1].value(row, nullptr);
        return record ? record->right : -1;
    }
};

// The summing rules over every count 0 to 2 of each state, in the order
// edit, view, disable (the last counting fastest): the largest count wins;
// a tie of Edit and View gives View, of Edit and Disable Edit, of View and
// Disable Disable; all alike gives Edit.
TEST(AccessTreeRules, DominantAndUniformStatesOverEveryCount)
{
    const AccessDialog dlg;
    const char dominant[] = "022122112002102112000000110";
    // Children alike: at most one state counted.
    const char uniform[] = "111100100100000000100000000";
    int i = 0;
    for (unsigned e = 0; e <= 2; ++e) {
        for (unsigned v = 0; v <= 2; ++v) {
            for (unsigned d = 0; d <= 2; ++d, ++i) {
                SCOPED_TRACE(testing::Message() << e << " " << v << " " << d);
                EXPECT_EQ(dlg.dominantState(e, v, d), dominant[i] - '0');
                EXPECT_EQ(dlg.isUniformState(int(e + v + d), int(e), int(v), int(d)), uniform[i] == '1');
            }
        }
    }
    EXPECT_FALSE(dlg.isUniformState(3, 1, 1, 0)) << "the total counts, not only the states";
    EXPECT_TRUE(dlg.securityIcon(false, false, 3).isNull());
    EXPECT_TRUE(dlg.securityIcon(true, true, -1).isNull());
    EXPECT_FALSE(dlg.isVisibleName("_Reserved"));
    EXPECT_TRUE(dlg.isVisibleName(QString()));
}

// An element's icon sums its parameters; its component and the root follow.
TEST_F(AccessTree, SummedRowsShowTheDominantStateAndWhetherItIsMixed)
{
    AccessDialog dlg;
    ASSERT_FALSE(dlg.iconView2.isNull()) << "the icons come from the program's image folder";
    struct Case {
        std::vector<int> states;
        const QPixmap AccessDialog::*icon;
        int state;
    };
    const Case cases[] = {
        {{view, view}, &AccessDialog::iconView1, view},
        {{edit, edit, view, view, hide}, &AccessDialog::iconView2, view},
        {{edit, hide}, &AccessDialog::iconEdit2, edit},
        {{view, hide}, &AccessDialog::iconDisable2, hide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.states.size());
        dlg.listViewDevicePrm->clear();
        for (int role = 0; role < 4; ++role) {
            dlg.componentRights[role].clear();
            dlg.elementRights[role].clear();
            dlg.prmRights[role].clear();
        }
        auto* root = new CListViewItemColor(dlg.listViewDevicePrm);
        dlg.prmTopItem = root;
        auto* component = new CListViewItemColor(root, nullptr);
        auto* element = new CListViewItemColor(component, nullptr);
        dlg.componentRights[0].insert(component, 0);
        dlg.elementRights[0].insert(element, 0);
        std::vector<std::unique_ptr<CDevPrmSecurity>> records;
        for (const int state : c.states) {
            records.push_back(std::make_unique<CDevPrmSecurity>());
            records.back()->right = state;
            dlg.prmRights[0].insert(new SortedListViewItem(element, QStringLiteral("P")), records.back().get());
        }
        // A parameter without a record of the role counts in no sum.
        dlg.prmRights[0].insert(new SortedListViewItem(element, QStringLiteral("Q")), nullptr);
        dlg.updateRoleColumn(1, dlg.componentRights[0], dlg.elementRights[0], dlg.prmRights[0]);
        EXPECT_EQ(iconKey(element, 1), (dlg.*c.icon).cacheKey());
        EXPECT_EQ(dlg.elementRights[0].value(element), c.state);
        EXPECT_EQ(dlg.componentRights[0].value(component), c.state);
        EXPECT_EQ(iconKey(component, 1), dlg.securityIcon(false, false, c.state).cacheKey());
        EXPECT_EQ(root->text(6), QString::number(c.state));
        dlg.prmTopItem = nullptr;
        dlg.listViewDevicePrm->clear();
        for (int role = 0; role < 4; ++role) {
            dlg.componentRights[role].clear();
            dlg.elementRights[role].clear();
            dlg.prmRights[role].clear();
        }
    }
}

TEST_F(AccessTree, TheTreeListsTheVisibleComponentsElementsAndParameters)
{
    AccessDialog& dlg = openOn(TreeIds::tree);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(dlg.prmTopItem);
    QTreeWidget* list = dlg.listViewDevicePrm;
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTreeWidgetItem* root = list->topLevelItem(0);
    EXPECT_EQ(root->text(0), "All Parameter");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(root->background(0).color(), QColor(225, 225, 225));
    // The input block holds only a hidden element: no row.
    EXPECT_EQ(childTexts(root), (QStringList{"Bus", "Mix", "Small"}));
    QTreeWidgetItem* small = childNamed(root, "Small");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->text(5), "1");
    EXPECT_EQ(small->background(4).color(), QColor(235, 235, 235));
    // 1 x 1 shows the label alone, 2 x 1 the first index.
    EXPECT_EQ(childTexts(small), (QStringList{"Ch/0", "Ch/1", "In/0", "In/1", "Out"}));
    QTreeWidgetItem* out = childNamed(small, "Out");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->text(5), "3");
    EXPECT_EQ(out->background(0).color(), QColor(245, 245, 245));
    EXPECT_EQ(childTexts(out), (QStringList{"Gain 2", "Gain 10"})) << "natural order";
    EXPECT_EQ(childTexts(childNamed(small, "In/1")), (QStringList{"Level", "On", "Phase", "Solo"}))
        << "no \"__SoloResult\"";
    // 2 x 2 shows both indices; the "_Spare" instance is dropped with its
    // parameters.
    QTreeWidgetItem* mix = childNamed(root, "Mix");
    ASSERT_TRUE(mix);
    EXPECT_EQ(childTexts(mix), (QStringList{"Ch/0/0", "Ch/0/1", "Ch/1/1", "In/0", "In/1", "Out/0", "Out/1"}));
    // 8 x 1 with its index; the labelled instance shows its label.
    QTreeWidgetItem* bus = childNamed(root, "Bus");
    ASSERT_TRUE(bus);
    const QStringList busRows = childTexts(bus);
    EXPECT_TRUE(busRows.contains("Out/3"));
    EXPECT_TRUE(busRows.contains("Main/2"));
    EXPECT_FALSE(busRows.contains("Out/2"));
    EXPECT_EQ(busRows.count(), 32 + 4 + 8);

    // Every row shows a state icon in each role column; parameter rows the
    // parameter icon of their record.
    QTreeWidgetItem* gain = out->child(0);
    for (int role = 1; role <= 4; ++role) {
        EXPECT_EQ(iconKey(gain, role), dlg.iconEditChild.cacheKey());
        EXPECT_EQ(iconKey(out, role), dlg.iconEdit1.cacheKey());
        EXPECT_EQ(iconKey(root, role), dlg.iconEdit1.cacheKey());
        EXPECT_EQ(root->text(role + 5), "0");
    }
    // The records of an ordinary device are the device's own.
    const CDevPrmSecurity* record = dlg.prmRights[0].value(gain);
    ASSERT_TRUE(record);
    EXPECT_EQ(guidToString(record->target), TreeIds::tree);
    EXPECT_EQ(record->device, GUID_NULL);
    EXPECT_EQ(record->memId, 1);

    // A look at the page: the tree with a mixed element opened.
    dlg.show();
    dlg.tabWidget->setCurrentIndex(2);
    dlg.comboBoxAmp->setCurrentIndex(entryOf(dlg, TreeIds::tree));
    dlg.comboBoxAmp_activated(entryOf(dlg, TreeIds::tree));
    QTreeWidgetItem* shown = childNamed(childNamed(dlg.prmTopItem, "Small"), "Out");
    ASSERT_TRUE(shown);
    dlg.setPrmRight(shown->child(0), 2, view);
    dlg.setPrmRight(shown->child(1), 3, hide);
    shown->parent()->setExpanded(true);
    shown->setExpanded(true);
    grab(&dlg, QStringLiteral("AccessManagementTree"));
}

TEST_F(AccessTree, AnAmplifierOfAControlDeviceBuildsUnderTheDevicesPath)
{
    AccessDialog& dlg = openDialog();
    // The control device's first amplifier stands for the device: no entry.
    QStringList keys;
    for (int i = 0; i < dlg.comboBoxAmp->count(); ++i)
        keys << dlg.comboBoxAmp->itemGuidText(i);
    EXPECT_FALSE(keys.contains(TreeIds::control));
    dlg.comboBoxAmp_activated(entryOf(dlg, TreeIds::ampC));
    ASSERT_TRUE(dlg.prmTopItem);
    EXPECT_EQ(childTexts(dlg.prmTopItem), (QStringList{"Bus", "Mix", "Small"}));
    const QList<QTreeWidgetItem*> parameters = parametersBelow(dlg, dlg.prmTopItem);
    ASSERT_FALSE(parameters.isEmpty());
    const CDevPrmSecurity* record = dlg.prmRights[0].value(parameters.first());
    ASSERT_TRUE(record);
    EXPECT_EQ(guidToString(record->target), TreeIds::ampC);
    EXPECT_EQ(guidToString(record->device), TreeIds::control);
    EXPECT_EQ(dlg.comboBoxAmp->listView()->selectedItems().value(0),
              dlg.comboBoxAmp->rows().at(entryOf(dlg, TreeIds::ampC)));
}

TEST_F(AccessTree, AnUnknownDeviceOrDescriptionLeavesTheListEmpty)
{
    addDevice(TreeIds::missing, QStringLiteral("Lost"), QStringLiteral("NoSuchModel"), 7);
    addDevice(TreeIds::crooked, QStringLiteral("Path"), QStringLiteral("../Devices/AccTree"), 8);
    AccessDialog& dlg = openOn(TreeIds::tree);
    ASSERT_TRUE(dlg.prmTopItem);
    for (const QString& key : {TreeIds::missing, TreeIds::crooked}) {
        SCOPED_TRACE(key.toStdString());
        dlg.comboBoxAmp_activated(entryOf(dlg, key));
        EXPECT_EQ(dlg.prmTopItem, nullptr);
        EXPECT_EQ(dlg.listViewDevicePrm->topLevelItemCount(), 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(dlg.prmRights[0].isEmpty());
    }
    dlg.comboBoxAmp_activated(QStringLiteral("{12345678-0000-4000-8000-000000000000}"));
    EXPECT_EQ(dlg.listViewDevicePrm->topLevelItemCount(), 0);
    dlg.comboBoxAmp_activated(QStringLiteral("no GUID"));
    EXPECT_EQ(dlg.listViewDevicePrm->topLevelItemCount(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AccessTree, PressesStepAStateAndCarryItDown)
{
    AccessDialog& dlg = openOn(TreeIds::tree);
    ASSERT_TRUE(dlg.prmTopItem);
    QTreeWidgetItem* root = dlg.prmTopItem;
    QTreeWidgetItem* small = childNamed(root, "Small");
    QTreeWidgetItem* out = childNamed(small, "Out");
    ASSERT_TRUE(out);
    QTreeWidgetItem* gain = out->child(0);

    // A parameter of role 2 set to View steps to Disable, then to Edit.
    dlg.setPrmRight(gain, 2, view);
    EXPECT_EQ(rightOf(dlg, gain, 2), view);
    dlg.listViewDevicePrm_pressed(gain, 2);
    EXPECT_EQ(rightOf(dlg, gain, 2), hide);
    EXPECT_EQ(iconKey(gain, 2), dlg.iconDisableChild.cacheKey());
    EXPECT_EQ(iconKey(out, 2), dlg.iconEdit2.cacheKey()) << "one Edit, one Disable";
    dlg.listViewDevicePrm_pressed(gain, 2);
    EXPECT_EQ(rightOf(dlg, gain, 2), edit);
    EXPECT_EQ(iconKey(gain, 2), dlg.iconEditChild.cacheKey());
    EXPECT_EQ(iconKey(out, 2), dlg.iconEdit1.cacheKey());

    // Column 1 of an Edit element: it and its parameters become View; the
    // component and the root are summed again.
    dlg.listViewDevicePrm_pressed(out, 1);
    for (QTreeWidgetItem* parameter : parametersBelow(dlg, out))
        EXPECT_EQ(rightOf(dlg, parameter, 1), view);
    EXPECT_EQ(iconKey(out, 1), dlg.iconView1.cacheKey());
    EXPECT_EQ(dlg.componentRights[0].value(small), edit);
    EXPECT_EQ(iconKey(small, 1), dlg.iconEdit2.cacheKey());
    // The root sums its components' states, all Edit.
    EXPECT_EQ(iconKey(root, 1), dlg.iconEdit1.cacheKey());

    // The root's column 3 from "2" sets every row to Edit for role 3.
    dlg.setPrmRight(root, 3, hide);
    dlg.updateRoleColumn(3, dlg.componentRights[2], dlg.elementRights[2], dlg.prmRights[2]);
    ASSERT_EQ(root->text(8), "2");
    dlg.listViewDevicePrm_pressed(root, 3);
    EXPECT_EQ(root->text(8), "0");
    const QList<QTreeWidgetItem*> all = parametersBelow(dlg, root);
    for (QTreeWidgetItem* parameter : all)
        EXPECT_EQ(rightOf(dlg, parameter, 3), edit);
    for (auto it = dlg.elementRights[2].cbegin(); it != dlg.elementRights[2].cend(); ++it)
        EXPECT_EQ(it.value(), edit);

    // Column 0, and a press beyond the role columns, change nothing.
    QList<int> before;
    for (QTreeWidgetItem* parameter : all)
        for (int role = 1; role <= 4; ++role)
            before << rightOf(dlg, parameter, role);
    for (QTreeWidgetItem* row : {root, small, out, gain}) {
        dlg.listViewDevicePrm_pressed(row, 0);
        dlg.listViewDevicePrm_pressed(row, 5);
    }
    dlg.listViewDevicePrm_pressed(nullptr, 1);
    QList<int> after;
    for (QTreeWidgetItem* parameter : all)
        for (int role = 1; role <= 4; ++role)
            after << rightOf(dlg, parameter, role);
    EXPECT_EQ(after, before);

    // A double click on a closed component opens it and steps it.
    QTreeWidgetItem* mix = childNamed(root, "Mix");
    ASSERT_FALSE(mix->isExpanded());
    dlg.listViewDevicePrm_doubleClicked(mix, 4);
    EXPECT_TRUE(mix->isExpanded());
    for (QTreeWidgetItem* parameter : parametersBelow(dlg, mix))
        EXPECT_EQ(rightOf(dlg, parameter, 4), view);
}

TEST_F(AccessTree, TheButtonsSetTheSelectedRowForTheirRole)
{
    AccessDialog& dlg = openOn(TreeIds::tree);
    ASSERT_TRUE(dlg.prmTopItem);
    QTreeWidgetItem* root = dlg.prmTopItem;
    const QList<QTreeWidgetItem*> all = parametersBelow(dlg, root);

    // With no row selected nothing changes.
    dlg.listViewDevicePrm->clearSelection();
    dlg.pushButtonDpDisableRole2->click();
    for (QTreeWidgetItem* parameter : all)
        ASSERT_EQ(rightOf(dlg, parameter, 2), edit);

    // Disable for role 2 on the root: every parameter, and every summed row
    // shows iconDisable1 in column 2.
    root->setSelected(true);
    dlg.pushButtonDpDisableRole2->click();
    for (QTreeWidgetItem* parameter : all) {
        EXPECT_EQ(rightOf(dlg, parameter, 2), hide);
        EXPECT_EQ(rightOf(dlg, parameter, 1), edit);
    }
    EXPECT_EQ(iconKey(root, 2), dlg.iconDisable1.cacheKey());
    for (auto it = dlg.elementRights[1].cbegin(); it != dlg.elementRights[1].cend(); ++it)
        EXPECT_EQ(iconKey(it.key(), 2), dlg.iconDisable1.cacheKey());
    for (auto it = dlg.componentRights[1].cbegin(); it != dlg.componentRights[1].cend(); ++it)
        EXPECT_EQ(iconKey(it.key(), 2), dlg.iconDisable1.cacheKey());

    // setPrmRight on one parameter changes that role's record only.
    QTreeWidgetItem* gain = childNamed(childNamed(root, "Small"), "Out")->child(1);
    dlg.setPrmRight(gain, 4, view);
    EXPECT_EQ(rightOf(dlg, gain, 4), view);
    int views = 0;
    for (QTreeWidgetItem* parameter : all)
        for (int role = 1; role <= 4; ++role)
            views += rightOf(dlg, parameter, role) == view ? 1 : 0;
    EXPECT_EQ(views, 1);

    // Each button of the table: its role, its state.
    const struct {
        QPushButton* button;
        int role;
        int state;
    } buttons[] = {
        {dlg.pushButtonDpEditRole1, 1, edit},    {dlg.pushButtonDpViewRole1, 1, view},
        {dlg.pushButtonDpDisableRole1, 1, hide}, {dlg.pushButtonDpEditRole2, 2, edit},
        {dlg.pushButtonDpViewRole2, 2, view},    {dlg.pushButtonDpDisableRole2, 2, hide},
        {dlg.pushButtonDpEditRole3, 3, edit},    {dlg.pushButtonDpViewRole3, 3, view},
        {dlg.pushButtonDpDisableRole3, 3, hide}, {dlg.pushButtonDpEditRole4, 4, edit},
        {dlg.pushButtonDpViewRole4, 4, view},    {dlg.pushButtonDpDisableRole4, 4, hide},
    };
    QTreeWidgetItem* element = gain->parent();
    dlg.listViewDevicePrm->clearSelection();
    element->setSelected(true);
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button->objectName().toStdString());
        b.button->click();
        for (int p = 0; p < element->childCount(); ++p)
            EXPECT_EQ(rightOf(dlg, element->child(p), b.role), b.state);
        EXPECT_EQ(dlg.elementRights[b.role - 1].value(element), b.state);
    }
}

// The records outlast the tree: another device and back shows the states
// set before, and OK writes them as role words.
TEST_F(AccessTree, StatesSurviveARebuildAndOkWritesThem)
{
    AccessDialog& dlg = openOn(TreeIds::tree);
    ASSERT_TRUE(dlg.prmTopItem);
    QTreeWidgetItem* out = childNamed(childNamed(dlg.prmTopItem, "Small"), "Out");
    ASSERT_TRUE(out);
    QTreeWidgetItem* first = out->child(0);
    QTreeWidgetItem* second = out->child(1);
    dlg.setPrmRight(first, 1, view);
    dlg.setPrmRight(first, 4, hide);
    dlg.setPrmRight(second, 2, hide);
    const KXPRM_ID firstId = dlg.prmRights[0].value(first)->prmId;
    const KXPRM_ID secondId = dlg.prmRights[0].value(second)->prmId;
    const std::size_t records = dlg.roleSets().at(1)->prmSecurity.size();

    dlg.comboBoxAmp_activated(entryOf(dlg, TreeIds::ampB));
    ASSERT_TRUE(dlg.prmTopItem);
    dlg.comboBoxAmp_activated(entryOf(dlg, TreeIds::tree));
    ASSERT_TRUE(dlg.prmTopItem);
    EXPECT_EQ(dlg.roleSets().at(1)->prmSecurity.size(), records * 2) << "the amplifier's, once";
    out = childNamed(childNamed(dlg.prmTopItem, "Small"), "Out");
    ASSERT_TRUE(out);
    first = out->child(0);
    second = out->child(1);
    EXPECT_EQ(rightOf(dlg, first, 1), view);
    EXPECT_EQ(rightOf(dlg, first, 4), hide);
    EXPECT_EQ(iconKey(first, 4), dlg.iconDisableChild.cacheKey());
    EXPECT_EQ(rightOf(dlg, second, 2), hide);
    EXPECT_EQ(iconKey(out, 1), dlg.iconView2.cacheKey()) << "one View, one Edit";

    dlg.pushButtonOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const auto word = [this](const KXPRM_ID& id) {
        KXPrmInfo prm;
        prm.record()->id = id;
        prm.record()->select = 256;
        KXStrInfo path(TreeIds::tree + "/" + kxNullGuidText + "/1");
        EXPECT_TRUE(getDocRecord(list.get(), &DocGuid::Parameter, path.record(), prm.record()));
        return prm.record()->flags & 0x3FCu;
    };
    // Role 1 View (bit 2), role 4 Disable (bit 9); role 2 Disable (bit 5).
    EXPECT_EQ(word(firstId), (1u << 2) | (2u << 8));
    EXPECT_EQ(word(secondId), 2u << 4);
}
