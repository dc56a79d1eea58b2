// Loading the users, areas and roles, what a logged-on user may do, and the
// pure rules of the role word.
#include "AccessTestSupport.h"

#include "EmbeddedImages.h"
#include "GuidPath.h"
#include "PrmValue.h"
#include "SharedGuids.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSet>

namespace {

QStringList rowTexts(QTreeWidgetItem* row, int columns)
{
    QStringList texts;
    for (int column = 0; column < columns; ++column)
        texts << row->text(column);
    return texts;
}

// A row's texts with the area columns in the order of the names given (the
// document lists its areas in an order of its own).
QStringList rowByAreas(QTreeWidget* list, QTreeWidgetItem* row, const QStringList& areas)
{
    QStringList texts{row->text(0), row->text(1)};
    for (const QString& area : areas) {
        for (int column = 2; column < list->columnCount(); ++column) {
            if (list->headerItem()->text(column) == area)
                texts << row->text(column);
        }
    }
    return texts;
}

QStringList functionColumn(const AccessDialog& dlg, int role)
{
    QStringList texts;
    for (QTreeWidgetItem* row : dlg.functionRows())
        texts << row->text(role);
    return texts;
}

} // namespace

using AccessLoad = AccessFixture;

TEST_F(AccessLoad, TheAdministratorSeesEveryUserWithItsRolePerArea)
{
    AccessDialog& dlg = openDialog();
    QTreeWidget* users = dlg.listViewUser;
    ASSERT_EQ(users->columnCount(), 4);
    const QStringList areas{"Hall", "Stage"};
    EXPECT_EQ(rowByAreas(users, users->headerItem(), areas), (QStringList{"User Name      ", "Save", "Hall", "Stage"}));
    // The area columns follow the document's area list.
    ASSERT_EQ(dlg.areaData.count(), 2u);
    EXPECT_EQ(users->headerItem()->text(2), wideToString(dlg.areaData.items()[0].name));
    EXPECT_EQ(users->headerItem()->text(3), wideToString(dlg.areaData.items()[1].name));
    ASSERT_EQ(users->topLevelItemCount(), 3) << "the designer's sample rows are gone";
    EXPECT_EQ(rowTexts(users->topLevelItem(0), 4), (QStringList{"Administrator", "---", "---", "---"}));
    EXPECT_EQ(rowByAreas(users, users->topLevelItem(1), areas),
              (QStringList{"Alice", "ON", "Engineer (Role 3)", "Guest (Role 4)"}));
    // Bob's role on the stage was never set: it reads as role 1.
    EXPECT_EQ(rowByAreas(users, users->topLevelItem(2), areas),
              (QStringList{"Bob", "OFF", "Viewer (Role 2)", "Operator (Role 1)"}));
    EXPECT_EQ(dlg.users().size(), 3u);
    EXPECT_EQ(dlg.roleSets().size(), 5u);

    // The logged-on Administrator's row is bold and selected; it cannot be deleted.
    EXPECT_TRUE(users->topLevelItem(0)->data(0, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(users->topLevelItem(1)->data(0, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(users->currentItem(), users->topLevelItem(0));
    EXPECT_FALSE(dlg.pushButtonDelete->isEnabled());
    users->setCurrentItem(users->topLevelItem(2));
    EXPECT_TRUE(dlg.pushButtonDelete->isEnabled());

    EXPECT_TRUE(dlg.tabWidget->isTabEnabled(1));
    EXPECT_TRUE(dlg.tabWidget->isTabEnabled(2));
    for (QPushButton* button :
         {dlg.pushButtonAdd, dlg.pushButtonAutoLogin, dlg.pushButtonChangePass, dlg.pushButtonOK, dlg.pushButtonCancel})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(dlg.pushButtonSend->isHidden());
    EXPECT_FALSE(dlg.pushButtonSend->isEnabled()) << "no device is online";

    EXPECT_EQ(dlg.lineEditRole1->text(), "Operator");
    EXPECT_EQ(dlg.lineEditRole4->text(), "Guest");
    EXPECT_EQ(functionColumn(dlg, 1), (QStringList{"Enable", "Disable", "Disable", "Enable"}));
    EXPECT_EQ(functionColumn(dlg, 3), (QStringList{"Enable", "Enable", "Enable", "Disable"}));
    EXPECT_EQ(dlg.functionRows().at(0)->text(5), "\"GPI\",\"Event Scheduler\"");
    ASSERT_EQ(dlg.roleCombo()->count(), 4);
    EXPECT_EQ(dlg.roleCombo()->itemText(2), "Engineer (Role 3)");
    EXPECT_EQ(dlg.comboBoxAmp->count(), 1);
    EXPECT_TRUE(dlg.autoLogOn().isEmpty());

    dlg.show();
    for (int page = 0; page < dlg.tabWidget->count(); ++page) {
        dlg.tabWidget->setCurrentIndex(page);
        grab(&dlg, QStringLiteral("AccessManagement%1").arg(page));
    }
}

// A user other than the Administrator edits nothing but, with "Save" and the
// Edit function, the own password; without either only Cancel closes.
TEST_F(AccessLoad, AnotherUserSeesOnlyWhatItsRightsAllow)
{
    struct Case {
        const char* name;
        GUID user;
        DWORD hallRole;
        bool mayWrite;
    };
    const Case cases[] = {
        {"Save ON, role with Edit", AccessIds::alice, 4, true},
        {"Save ON, role without Edit", AccessIds::alice, 2, false},
        {"Save OFF, role with Edit", AccessIds::bob, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setAreaRole(c.user, currentArea(), c.hallRole);
        logOn(c.user);
        AccessDialog& dlg = openDialog();
        EXPECT_FALSE(dlg.tabWidget->isTabEnabled(1));
        EXPECT_FALSE(dlg.tabWidget->isTabEnabled(2));
        for (QPushButton* button : {dlg.pushButtonAdd, dlg.pushButtonDelete, dlg.pushButtonAutoLogin})
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_EQ(dlg.pushButtonOK->isEnabled(), c.mayWrite);
        EXPECT_EQ(dlg.pushButtonChangePass->isEnabled(), c.mayWrite);
        EXPECT_TRUE(dlg.pushButtonCancel->isEnabled());
        QTreeWidget* users = dlg.listViewUser;
        const int own = c.user == AccessIds::alice ? 1 : 2;
        EXPECT_TRUE(users->topLevelItem(own)->data(0, Qt::FontRole).value<QFont>().bold());
        users->setCurrentItem(users->topLevelItem(3 - own));
        EXPECT_FALSE(dlg.pushButtonChangePass->isEnabled());
        users->setCurrentItem(users->topLevelItem(own));
        EXPECT_EQ(dlg.pushButtonChangePass->isEnabled(), c.mayWrite);
    }
}

// The null GUID is the Administrator only while the document grants it the
// Edit right: once access management is in use and its role cannot be read,
// it edits nothing.
TEST_F(AccessLoad, TheNullUserWithoutRightsIsNoAdministrator)
{
    setAreaRole(GUID_NULL, currentArea(), 16);
    AccessDialog& dlg = openDialog();
    EXPECT_FALSE(dlg.tabWidget->isTabEnabled(1));
    EXPECT_FALSE(dlg.tabWidget->isTabEnabled(2));
    EXPECT_FALSE(dlg.pushButtonAdd->isEnabled());
    EXPECT_FALSE(dlg.pushButtonOK->isEnabled());
    dlg.show();
    dlg.listViewUser_pressed(dlg.listViewUser->topLevelItem(1), 1);
    EXPECT_FALSE(dlg.saveCombo()->isVisible());
}

TEST_F(AccessLoad, TheAutoLogOnUserIsTakenOnlyWithItsFlag)
{
    const struct {
        QString stored;
        QString expected;
    } cases[] = {
        {guidToString(AccessIds::alice) + "/1", guidToString(AccessIds::alice)},
        {guidToString(AccessIds::alice) + "/0", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        KXStrInfo value(c.stored);
        KXStrInfo root{QString()};
        ASSERT_EQ(services->Set(&DocGuid::AutoLogin, root.record(), int(kxStrRecordSize), value.record()), S_OK);
        EXPECT_EQ(openDialog().autoLogOn(), c.expected);
    }
}

// The role list cannot be read: the dialog shows what it has, but OK, which
// would remove every user it did not load, stays disabled.
TEST_F(AccessLoad, AFailedLoadDisablesOkAndKeepsEveryUser)
{
    EventListGate gate(init.get());
    gate.refusedLists << DocGuid::Role;
    AccessDialog& dlg = openDialog(&gate);
    EXPECT_FALSE(dlg.pushButtonOK->isEnabled());
    EXPECT_TRUE(dlg.pushButtonCancel->isEnabled());
    dlg.show();
    dlg.pushButtonOK->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(userNames(), (QStringList{"Administrator", "Alice", "Bob"}));
    dlg.pushButtonCancel->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    dialog.reset();
    EXPECT_EQ(gate.refs(), 1u) << "the dialog let the gate go";
}

TEST(AccessRules, RoleWordsAndMemoryMarks)
{
    AccessManagementDlg dlg;
    const struct {
        int role;
        unsigned bits;
        int right;
    } rights[] = {
        {1, 4, 1}, {1, 8, 2}, {1, 12, 1}, {2, 16, 1}, {4, 512, 2}, {3, 0, 0}, {0, 4, -1}, {5, 4, -1},
    };
    for (const auto& c : rights) {
        SCOPED_TRACE(testing::Message() << "role " << c.role << " bits " << c.bits);
        EXPECT_EQ(dlg.rightFromRoleBits(c.role, c.bits), c.right);
    }
    // Each role's bits before the shift by 2, and back through the role word.
    for (int role = 1; role <= 4; ++role) {
        EXPECT_EQ(dlg.roleBitsFromRight(role, 0), 0u);
        for (int right = 1; right <= 2; ++right) {
            const unsigned bits = dlg.roleBitsFromRight(role, right);
            EXPECT_EQ(bits, unsigned(right) << (2 * (role - 1)));
            EXPECT_EQ(dlg.rightFromRoleBits(role, bits << 2), right);
        }
        EXPECT_EQ(dlg.roleBitsFromRight(role, 3), 0u);
    }
    EXPECT_EQ(dlg.roleBitsFromRight(0, 1), 0u);
    EXPECT_EQ(dlg.roleBitsFromRight(5, 2), 0u);

    const struct {
        const char* attributes;
        bool role;
    } memories[] = {
        {"dev/1/0/16/Amp/0//", true}, {"dev/0/0/16/Amp/0//", false}, {"dev/10/0", false}, {"dev", false}, {"", false},
    };
    for (const auto& c : memories) {
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(isRoleMemory(QString::fromLatin1(c.attributes)), c.role);
    }

    // Addresses match on their six numbers; the two unused bytes do not count.
    KXPRM_ID a{1, 2, 3, 4, 5, 0, 6};
    KXPRM_ID b = a;
    b.reserved = 0xBEEF;
    EXPECT_EQ(comparePrmId(a, b), 0);
    b.index = 7;
    EXPECT_EQ(comparePrmId(a, b), 1);
    b = a;
    b.y = 9;
    EXPECT_EQ(comparePrmId(a, b), 1);
}

// The right buttons' pictures: 61 x 16, a white outer and a black inner frame,
// the fill, and the word in black left of centre; three colours in all.
TEST(AccessPictures, EachRightButtonShowsItsFramedWord)
{
    AccessManagementDlg dlg;
    const struct {
        QPushButton* button;
        const char* picture;
        QRgb fill;
    } cases[] = {
        {dlg.pushButtonDpEditRole1, "accessEdit.png", qRgb(0x9e, 0xb8, 0xfc)},
        {dlg.pushButtonDpViewRole3, "accessView.png", qRgb(0xff, 0xff, 0x00)},
        {dlg.pushButtonDpDisableRole4, "accessHide.png", qRgb(0xc0, 0xc0, 0xc0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_FALSE(c.button->icon().isNull());
        EXPECT_TRUE(c.button->text().isEmpty());
        EXPECT_EQ(c.button->minimumSize(), QSize(65, 20));
        EXPECT_EQ(c.button->maximumSize(), QSize(65, 20));
        const QImage image = embeddedImage(QString::fromLatin1(c.picture)).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(61, 16));
        QSet<QRgb> colours;
        long wordX = 0;
        long wordPixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
                colours.insert(pixel);
                const bool outer = x == 0 || y == 0 || x == 60 || y == 15;
                const bool inner = !outer && (x == 1 || y == 1 || x == 59 || y == 14);
                if (outer)
                    EXPECT_EQ(pixel, qRgb(255, 255, 255)) << x << "," << y;
                else if (inner)
                    EXPECT_EQ(pixel, qRgb(0, 0, 0)) << x << "," << y;
                else if (pixel == qRgb(0, 0, 0)) {
                    wordX += x;
                    ++wordPixels;
                }
            }
        }
        EXPECT_EQ(colours, (QSet<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0), c.fill}));
        ASSERT_GT(wordPixels, 0);
        EXPECT_LT(double(wordX) / double(wordPixels), 30.0) << "the word lies left of centre";
    }
}
