// The new custom control panel dialog against the whole document: the name
// rules, the creator's role granted, the close button that does nothing and
// the panel the main window's command inserts.
#include "CustomControlNewDlg.h"
#include "PanelsTestSupport.h"

#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "RecordRoutines.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QCloseEvent>
#include <QTest>
#include <QTreeWidgetItem>

namespace {

// Collects the warnings instead of showing them, so a refused OK does not stop the test at a
// message box.
class TestNew : public CustomControlNewDlg {
public:
    using CustomControlNewDlg::CustomControlNewDlg;
    QStringList warnings;

protected:
    void showWarning(const QString& text) override { warnings << text; }
};

} // namespace

class NewPanel : public PanelFixture {};

TEST_F(NewPanel, OkWaitsForACharacterAndTheNameRulesAreExact)
{
    TestNew dialog;
    ASSERT_TRUE(dialog.initialize(&*host, 0));
    dialog.setExistingNames({QStringLiteral("panel"), QStringLiteral("Desk")});
    EXPECT_FALSE(dialog.pushButtonOK->isEnabled());
    QTest::keyClicks(dialog.lineEditName, QStringLiteral("D"));
    EXPECT_TRUE(dialog.pushButtonOK->isEnabled());
    dialog.lineEditName->clear();
    EXPECT_FALSE(dialog.pushButtonOK->isEnabled());

    // Calls the slot directly because click() does nothing on a disabled button. The empty name
    // must be refused here as well, not only by the button's state.
    dialog.pushButtonOK_clicked();
    EXPECT_EQ(dialog.warnings, QStringList{QStringLiteral("Enter a name.")});
    dialog.lineEditName->setText(QStringLiteral("Desk"));
    dialog.pushButtonOK->click();
    EXPECT_EQ(dialog.warnings.last(), QStringLiteral("Name already exists.\nPlease type a new name."));
    EXPECT_EQ(dialog.result(), 0);

    // "Panel" and "desk" differ from the existing "panel" and "Desk" only in case and are
    // accepted. Three blanks pass too, since only a name without characters counts as empty.
    const char* accepted[] = {"Panel", "   ", "desk"};
    for (const char* name : accepted) {
        SCOPED_TRACE(name);
        dialog.warnings.clear();
        // The result stays Accepted from the round before, so without this reset a refused name
        // could pass as accepted.
        dialog.setResult(0);
        dialog.lineEditName->setText(QString::fromLatin1(name));
        dialog.pushButtonOK->click();
        EXPECT_TRUE(dialog.warnings.isEmpty());
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(dialog.panelName(), QString::fromLatin1(name)) << "the name is kept untrimmed";
    }
}

TEST_F(NewPanel, TheCreatorsRoleIsGrantedAndNoOther)
{
    // Role n owns bit n - 1 of the mask: role 3 gives 4 and role 4 gives 8. Role number 0 matches
    // no row, so nothing is checked or locked and the mask stays 0.
    const struct {
        int roleNumber;
        DWORD mask;
    } cases[] = {{0, 0}, {1, 1}, {3, 4}, {4, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roleNumber);
        TestNew dialog;
        ASSERT_TRUE(dialog.initialize(&*host, c.roleNumber));
        ASSERT_EQ(dialog.roleRows().size(), 4);
        for (int k = 0; k < 4; ++k) {
            const bool creators = k + 1 == c.roleNumber;
            EXPECT_EQ(dialog.roleRows()[k]->text(0), QStringLiteral("Role %1 (Role %1)").arg(k + 1));
            EXPECT_EQ(dialog.roleRows()[k]->checkState(0) == Qt::Checked, creators);
            EXPECT_EQ(dialog.roleRows()[k]->isDisabled(), creators);
        }
        dialog.lineEditName->setText(QStringLiteral("Desk"));
        dialog.checkBoxStartup->setChecked(true);
        KXCCPanelInfo record;
        ASSERT_TRUE(dialog.panelRecord(*record.record()));
        EXPECT_EQ(record.record()->role, c.mask);
        EXPECT_EQ(record.record()->open, 1);
        EXPECT_EQ(wideToString(record.record()->label), QStringLiteral("Desk"));
        EXPECT_NE(record.record()->id, GUID_NULL);
    }
}

TEST_F(NewPanel, TheCloseButtonDoesNothing)
{
    // The close hint is passed in on purpose, to see that the dialog takes it out of its window
    // flags.
    TestNew dialog(nullptr, nullptr, false, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ASSERT_TRUE(dialog.initialize(&*host, 0));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    dialog.show();
    // Removing the button is not enough, since close() can be reached in other ways. It returns
    // false when the dialog ignores the close event, and Cancel remains the way out.
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    dialog.pushButtonCancel->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
}

TEST_F(NewPanel, WithoutTheDocumentsInterfacesOrRolesItCannotBeUsed)
{
    {
        TestNew dialog;
        EXPECT_FALSE(dialog.initialize(nullptr, 0));
    }
    {
        host->withoutEventList = true;
        TestNew dialog;
        EXPECT_FALSE(dialog.initialize(&*host, 0));
        // Put back so that the last case fails for its own reason, the failing list read, and not
        // for this one.
        host->withoutEventList = false;
    }
    overlay->failingListReads << QString();
    TestNew dialog;
    EXPECT_FALSE(dialog.initialize(&*host, 0));
}

// The main window's command: the role comes as the argument and the taken
// names as a list, the panel goes into the current area at once, each with an
// identifier of its own.
TEST_F(NewPanel, TheMainWindowsPanelIsInsertedAtOnce)
{
    KXCCPanelInfo first;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TestNew dialog;
        // The role arrives as text: "2" locks the row at index 1 and later yields mask 2.
        ASSERT_TRUE(dialog.setDocument(&*host, QStringLiteral("2")));
        dialog.setExistingNames({QStringLiteral("Desk"), QStringLiteral("Stage")});
        EXPECT_TRUE(dialog.roleRows()[1]->isDisabled());
        dialog.lineEditName->setText(QStringLiteral("Stage"));
        dialog.pushButtonOK->click();
        // The taken name gives one warning and leaves the dialog open. The count is still 1 after
        // the second OK only if "Front" raises none; the result below confirms that it was
        // accepted.
        EXPECT_EQ(dialog.warnings.size(), 1);
        dialog.lineEditName->setText(QStringLiteral("Front"));
        dialog.pushButtonOK->click();
        ASSERT_EQ(dialog.result(), int(QDialog::Accepted));
        KXCCPanelInfo made;
        ASSERT_TRUE(dialog.createPanel(*made.record()));
        EXPECT_EQ(wideToString(made.record()->label), QStringLiteral("Front"));
        EXPECT_EQ(made.record()->role, 2u);
        // The first record is copied because made ends with each run, and the second run needs the
        // earlier identifier to compare.
        if (run == 0)
            first.assign(*made.record());
        else
            EXPECT_NE(made.record()->id, first.record()->id);
    }
    // Two panels named Front are possible because the dialog checks only the names handed to it,
    // and that list did not contain Front.
    EXPECT_EQ(areaPanels(), (QStringList{"Front:0:2", "Front:0:2"}));

    recordingList->refused << QStringLiteral("Insert ") + guidToString(DocGuid::CCPanel);
    TestNew dialog;
    ASSERT_TRUE(dialog.setDocument(&*host, QStringLiteral("0")));
    dialog.lineEditName->setText(QStringLiteral("Back"));
    KXCCPanelInfo untouched;
    // The output record is filled beforehand, so the checks below can tell that a refused
    // insertion leaves the caller's record as it was.
    untouched.setName(QStringLiteral("kept"));
    EXPECT_FALSE(dialog.createPanel(*untouched.record()));
    EXPECT_EQ(wideToString(untouched.record()->label), QStringLiteral("kept"));
    EXPECT_EQ(areaPanels().size(), 2);
}
