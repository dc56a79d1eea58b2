// The recall safe dialog on a device whose scene memory holds an oscillator
// to list, one covered by the selective store and one without a visible
// parameter.
#include "SceneTestSupport.h"

#include "GuidPath.h"
#include "KXData.h"
#include "RecallSafeDlg.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

// Drives the recall safe dialog against one ScnEight device and checks what it lists and what it
// stores. A test may first plant a flag with setSafe, then opens the dialog through openDialog and
// works its public widgets by hand. Results are read from two sides: safeFlag fetches the record
// that is now stored, while safeWrites counts what the gate logged. The planted flag has to come
// before openDialog, because the tests look at the rows as soon as the dialog is initialized.
class RecallSafe : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // A fatal assertion in the base SetUp ends that function alone, so without this check
        // addDevice would run on a fixture that is half built.
        if (HasFatalFailure())
            return;
        addDevice(SceneIds::rack, area, QStringLiteral("Rack"), QStringLiteral("ScnEight"), 1);
        // Component records lie one level below this path: component 1 is memoryPath + "/1", the
        // address setSafe builds and the dialog's path column shows.
        memoryPath = path(SceneIds::rack) + QStringLiteral("/1");
    }

    std::unique_ptr<RecallSafeDlg> openDialog(bool safeMode, const QString& model = QStringLiteral("ScnEight"))
    {
        auto dialog = std::make_unique<RecallSafeDlg>(nullptr, nullptr, false, Qt::WindowFlags());
        // The mode is set before initialize, so the first rows are already built for it.
        dialog->setRecallSafeMode(safeMode);
        // EXPECT is needed here, as the fatal ASSERT macros compile only in functions returning
        // void. A dialog that failed to initialize is therefore still returned to the caller.
        EXPECT_TRUE(dialog->initialize(gate.get(), path(SceneIds::rack), model));
        return dialog;
    }

    // The component's stored safe flag.
    DWORD safeFlag(DWORD component)
    {
        KXSafeData safes;
        KXStrInfo at(memoryPath);
        EXPECT_TRUE(getDocRecords(list.get(), &DocGuid::PresetCatalogue, at.record(), safes.list()));
        // word0 holds the component number and word1 its flag, so the search goes by word0 and
        // does not rely on the order of the records.
        for (ULONG i = 0; i < safes.count(); ++i) {
            if (safes.items()[i].word0 == component)
                return safes.items()[i].word1;
        }
        ADD_FAILURE() << "no safe record of component " << component;
        // This value is neither 0 nor 1, so a missing record also fails the comparison in the
        // calling test.
        return 0xFFFFFFFF;
    }

    void setSafe(DWORD component, DWORD safe)
    {
        // Writes through list and not through the gate. The Select All test counts a single write
        // although it calls setSafe first, so planted flags do not show up in safeWrites.
        KXSafeInfo record;
        record.record()->word0 = component;
        record.record()->word1 = safe;
        KXStrInfo at(memoryPath + QLatin1Char('/') + QString::number(component));
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::PresetCatalogue, at.record(), record.record()));
    }

    // Gives the first listed component, or null when the list is empty or the memory has no
    // children. Callers that would dereference a missing row should assert on it first.
    static QTreeWidgetItem* component(const RecallSafeDlg& dialog)
    {
        QTreeWidgetItem* memory = dialog.listView->topLevelItem(0);
        return memory && memory->childCount() > 0 ? memory->child(0) : nullptr;
    }

    [[nodiscard]] int safeWrites() const
    {
        // Log entries have the form guid|path, and filter keeps those containing the catalogue's
        // guid, whatever path was written.
        return int(gate->writes.filter(guidToString(DocGuid::PresetCatalogue)).size());
    }

    QString memoryPath;
};

TEST_F(RecallSafe, TheRecallSafeMemoryListsItsComponentsButTheCoveredAndHiddenOnes)
{
    auto dialog = openDialog(true);
    ASSERT_EQ(dialog->listView->topLevelItemCount(), 1);
    QTreeWidgetItem* memory = dialog->listView->topLevelItem(0);
    EXPECT_EQ(memory->text(0), "Scene Memory");
    EXPECT_EQ(memory->text(RecallSafeDlg::PathColumn), "");
    EXPECT_TRUE(memory->isExpanded());
    QStringList listed;
    for (int i = 0; i < memory->childCount(); ++i)
        listed << memory->child(i)->text(0);
    // Comparing the complete list also proves that the covered component and the one without a
    // visible parameter are absent.
    ASSERT_EQ(listed, QStringList{"Osc A"}) << listed.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(memory->child(0)->text(RecallSafeDlg::PathColumn), memoryPath + "/1");
    EXPECT_TRUE(dialog->isEditable());
    EXPECT_TRUE(dialog->buttonOk->isEnabled());
    EXPECT_TRUE(dialog->pushBtnSelectAll->isEnabled());
    EXPECT_TRUE(memory->child(0)->flags() & Qt::ItemIsEnabled);
    // isHidden tells whether the widget was hidden explicitly. isVisible would be false for any
    // child here, since the dialog is never shown.
    EXPECT_TRUE(dialog->buttonGroup1->isHidden());
}

TEST_F(RecallSafe, AModelWithoutARecallSafeMemoryGivesAnEmptyListAndNoOk)
{
    // openDialog expects initialize to succeed, so a known model without this memory is a valid,
    // empty case. The unknown model, the empty path and the null gate below must instead make
    // initialize return false.
    auto dialog = openDialog(true, QStringLiteral("ScnFour"));
    EXPECT_EQ(dialog->listView->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog->buttonOk->isEnabled());
    RecallSafeDlg bare;
    EXPECT_FALSE(bare.initialize(gate.get(), path(SceneIds::rack), QStringLiteral("NoSuchModel")));
    EXPECT_FALSE(bare.initialize(gate.get(), QString(), QStringLiteral("ScnEight")));
    EXPECT_FALSE(bare.initialize(nullptr, path(SceneIds::rack), QStringLiteral("ScnEight")));
}

TEST_F(RecallSafe, TheSameStoredFlagShowsCheckedInOneModeAndUncheckedInTheOther)
{
    // With 1 stored, a tick in safe mode means "is safe" and the row is checked. In selective mode
    // a tick means "is recalled", so the same 1 shows unchecked.
    setSafe(1, 1);
    auto safe = openDialog(true);
    ASSERT_TRUE(component(*safe));
    EXPECT_EQ(component(*safe)->checkState(0), Qt::Checked);
    auto selective = openDialog(false);
    EXPECT_EQ(component(*selective)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(selective->recallSafeMode());
    // Switching the mode keeps the stored meaning.
    selective->radioButtonSafe->setChecked(true);
    EXPECT_TRUE(selective->recallSafeMode());
    // The stored 1 was not touched, so the tick flips from unchecked to checked as the mode
    // changes.
    EXPECT_EQ(component(*selective)->checkState(0), Qt::Checked);
}

TEST_F(RecallSafe, SelectAllInSelectiveRecallStoresEveryComponentAsRecalled)
{
    setSafe(1, 1);
    auto dialog = openDialog(false);
    dialog->pushBtnSelectAll->click();
    EXPECT_EQ(component(*dialog)->checkState(0), Qt::Checked);
    dialog->buttonOk->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Every row is ticked, and in selective mode a tick is stored as 0, so the planted 1 has to be
    // replaced.
    EXPECT_EQ(safeFlag(1), 0u);
    EXPECT_EQ(safeWrites(), 1);
}

TEST_F(RecallSafe, OkWithoutChangesStillWritesEveryListedComponent)
{
    setSafe(1, 1);
    auto dialog = openDialog(true);
    // Drops whatever was logged up to here, so that the exact comparison below sees just the
    // writes made by OK.
    gate->writes.clear();
    dialog->buttonOk->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(gate->writes, QStringList{guidToString(DocGuid::PresetCatalogue) + "|" + memoryPath + "/1"});
    EXPECT_EQ(safeFlag(1), 1u);
    // The new dialog is built before the assignment destroys the old one. It reads the flag that
    // the first OK stored.
    dialog = openDialog(true);
    dialog->pushBtnClearAll->click();
    dialog->buttonOk->click();
    EXPECT_EQ(safeFlag(1), 0u);
}

TEST_F(RecallSafe, AMonitoredOrOnlineDeviceOrARoleWithoutBitOneIsReadOnly)
{
    // The first two cases are read-only through the device state. The last uses state 1 with
    // rights 0x1, where bit 1 is clear, so there the role alone must lock the dialog.
    const struct {
        const char* name;
        DWORD state;
        DWORD rights;
    } cases[] = {{"monitored", 2, 0}, {"online", 3, 0}, {"role without bit 1", 1, 0x1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setState(path(SceneIds::rack), c.state);
        // Zero rights mean that the login is left as it is. The case that does log on stands last,
        // so its role cannot influence the others.
        if (c.rights)
            logOnWithRights(c.rights);
        auto dialog = openDialog(true);
        EXPECT_FALSE(dialog->isEditable());
        EXPECT_FALSE(dialog->buttonOk->isEnabled());
        EXPECT_FALSE(dialog->pushBtnSelectAll->isEnabled());
        EXPECT_FALSE(dialog->pushBtnClearAll->isEnabled());
        ASSERT_TRUE(component(*dialog));
        // A read-only dialog still lists its component; the row is merely disabled.
        EXPECT_FALSE(component(*dialog)->flags() & Qt::ItemIsEnabled);
        EXPECT_FALSE(dialog->listView->topLevelItem(0)->flags() & Qt::ItemIsEnabled);
        EXPECT_TRUE(dialog->buttonCancel->isEnabled());
    }
}

TEST_F(RecallSafe, ARefusedWriteOrLostRightsShowTheErrorAndKeepTheDialog)
{
    auto dialog = openDialog(true);
    QStringList seen;
    const auto answer = [&seen] {
        // The message box blocks inside accept, so the answer must be queued beforehand. The timer
        // fires once the box runs its own event loop, notes the text and closes the box, which
        // lets accept return.
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            seen << box->text();
            box->done(0);
        });
    };
    gate->refusedSets << DocGuid::PresetCatalogue;
    answer();
    dialog->accept();
    EXPECT_EQ(seen, QStringList{"Internal Error ( 0001 )"});
    EXPECT_NE(dialog->result(), QDialog::Accepted);

    // Rights that went while the dialog was open are asked again at OK.
    gate->refusedSets.clear();
    // The dialog was opened as editable, so this change can be noticed only if accept checks the
    // state again.
    setState(path(SceneIds::rack), 3);
    gate->writes.clear();
    answer();
    dialog->accept();
    // seen keeps growing over both attempts: one box for the refused write and one for the lost
    // rights.
    EXPECT_EQ(seen.size(), 2);
    EXPECT_EQ(safeWrites(), 0);
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

} // namespace
