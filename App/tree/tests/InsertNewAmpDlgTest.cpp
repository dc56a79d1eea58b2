// The insert dialog against the whole document and the tree model: the models
// it offers and the 3-ID reserve of an area, labels and IDs as rows come and
// go, the in-place ID editor, and the inserts on OK with their failures.
#include "DeviceDialogTestSupport.h"
#include "InsertNewAmpDlg.h"
#include "KXData.h"
#include "QuantityInputDlg.h"
#include "TreeViewTestSupport.h"

#include <QComboBox>
#include <QTest>

namespace {

using InsertNewAmpDlgTest = DeviceDialogFixture;

// Searches column 0 at every depth, so it finds series rows as well as the models below them. With
// no match, value(0) yields nullptr, which the tests use to show that a model is not offered.
QTreeWidgetItem* rowOf(QTreeWidget* list, const QString& text)
{
    return list->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
}

// Makes the row both current and selected, as a click would. The ASSERT leaves only this helper
// when the key is missing; the calling test goes on.
void choose(CInsertNewAmpDlg& dialog, const QString& modelKey)
{
    QTreeWidgetItem* row = rowOf(dialog.m_ampListView, modelKey);
    ASSERT_NE(row, nullptr);
    dialog.m_ampListView->setCurrentItem(row);
    row->setSelected(true);
}

// Device rows as "label=id" in list order.
QStringList rows(const CInsertNewAmpDlg& dialog)
{
    QStringList out;
    // Top-level items are series rows, and the device rows are their children. The ID comes from
    // idColumn, which stays decimal, and not from idTextColumn, which may show hex.
    for (int i = 0; i < dialog.selectedList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* series = dialog.selectedList->topLevelItem(i);
        for (int j = 0; j < series->childCount(); ++j)
            out << series->child(j)->text(0) + QLatin1Char('=') + series->child(j)->text(CInsertNewAmpDlg::idColumn);
    }
    return out;
}

} // namespace

TEST_F(InsertNewAmpDlgTest, AreaKeepsThreeIdsBack)
{
    // RLQ IDs 1 to 127: 123 taken leaves 4.
    for (int id = 1; id <= 123; ++id)
        AppDocFixture::addDevice(deviceId(id), areaGuid(1), QStringLiteral("R%1").arg(id), DialogModels::rlq, WORD(id));
    attach();
    CInsertNewAmpDlg dialog;
    ASSERT_TRUE(dialog.init(doc(), &*model, DocGuid::Area, areaKey()));
    EXPECT_TRUE(dialog.textLabelDevice->isHidden());
    EXPECT_NE(rowOf(dialog.m_ampListView, DialogModels::wop3), nullptr) << "masters";
    EXPECT_EQ(rowOf(dialog.m_ampListView, DialogModels::grouped), nullptr) << "no slaves";
    choose(dialog, DialogModels::rlq);
    EXPECT_TRUE(dialog.pushBtnAdd->isEnabled());
    EXPECT_TRUE(dialog.pushButtonAddMulti->isEnabled());

    // Of the 4 free IDs, 124 to 127, three are held back, so the range dialog may offer 4 - 3 = 1.
    // A value still at -1 would show that the dialog never opened.
    int offered = -1;
    answering<CQuantityInputDlg>(
        [&offered](CQuantityInputDlg& range) {
            offered = range.m_quantSpnBox->maximum();
            range.buttonOk->click();
        },
        [&dialog] { dialog.pushButtonAddMulti->click(); });
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(rows(dialog), QStringList{QStringLiteral("TreeRLQ4=124")});
    // Three IDs are still free, but they are the reserve, so the model counts as used up and its
    // series row is disabled along with it.
    EXPECT_TRUE(rowOf(dialog.m_ampListView, DialogModels::rlq)->isDisabled());
    EXPECT_TRUE(rowOf(dialog.m_ampListView, QStringLiteral("RLQ Series"))->isDisabled());
    EXPECT_FALSE(dialog.pushBtnAdd->isEnabled());
    EXPECT_TRUE(dialog.pushBtnOK->isEnabled());
}

TEST_F(InsertNewAmpDlgTest, LabelsIdsAndDeleteInDeviceMode)
{
    AppDocFixture::addDevice(deviceId(1), areaGuid(1), QStringLiteral("Master"), DialogModels::wop3, 4);
    addAmp(deviceId(1), ampId(1), DialogModels::duo, 1, DialogModels::duo);
    attach();
    CInsertNewAmpDlg dialog;
    ASSERT_TRUE(dialog.init(doc(), &*model, DocGuid::Device, deviceId(1)));
    EXPECT_EQ(dialog.lineEditPlace->text(), QStringLiteral("4:Master"));
    EXPECT_EQ(rowOf(dialog.m_ampListView, DialogModels::rlq), nullptr) << "no masters";

    // One free amp ID (1): Add only.
    choose(dialog, DialogModels::duo);
    EXPECT_TRUE(dialog.pushBtnAdd->isEnabled());
    EXPECT_FALSE(dialog.pushButtonAddMulti->isEnabled());

    choose(dialog, DialogModels::grouped);
    // The bare label counts as label number 0, so three adds take the label numbers 0, 1 and 2
    // together with the IDs 1, 2 and 3.
    for (int i = 0; i < 3; ++i)
        dialog.pushBtnAdd->click();
    // The grouped model's IDs 0 to 31: the amp numbered 1 holds 0.
    EXPECT_EQ(rows(dialog), (QStringList{QStringLiteral("TreeGrouped=1"), QStringLiteral("TreeGrouped #1=2"),
                                         QStringLiteral("TreeGrouped #2=3")}));
    // ID 1 was the one free ID of the duo model. A row of the grouped model now uses it, and as
    // the models share the device's IDs, duo has none left and is disabled.
    EXPECT_FALSE(dialog.freeIds().value(DialogModels::duo).contains(1ul)) << "taken from every model";
    EXPECT_TRUE(rowOf(dialog.m_ampListView, DialogModels::duo)->isDisabled());

    // Delete the first two: their IDs go back to every model whose range
    // holds them, their label numbers to their model.
    QTreeWidgetItem* series = dialog.selectedList->topLevelItem(0);
    series->child(0)->setSelected(true);
    series->child(1)->setSelected(true);
    // One click removes both selected rows, which frees the IDs 1 and 2. Only 1 goes back to duo,
    // because 2 is outside its range; the label numbers 0 and 1 return to the grouped model.
    dialog.pushBtnDel->click();
    EXPECT_EQ(rows(dialog), QStringList{QStringLiteral("TreeGrouped #2=3")});
    EXPECT_EQ(dialog.freeIds().value(DialogModels::duo), TreeIdList{1});
    EXPECT_FALSE(rowOf(dialog.m_ampListView, DialogModels::duo)->isDisabled());
    EXPECT_EQ(dialog.freeNames().value(DialogModels::grouped).mid(0, 2), (TreeIdList{0, 1}));
    // Add takes the lowest free label number and ID again, 0 and 1, and the row is listed ahead of
    // #2 instead of at the end.
    dialog.pushBtnAdd->click();
    EXPECT_EQ(rows(dialog), (QStringList{QStringLiteral("TreeGrouped=1"), QStringLiteral("TreeGrouped #2=3")}));

    // The ID editor changes the ID and keeps the label.
    dialog.show();
    QTreeWidgetItem* first = dialog.selectedList->topLevelItem(0)->child(0);
    dialog.selectedList->setCurrentItem(first);
    // The slot is called directly in place of a mouse press. The dialog has to be shown first,
    // since a child of a hidden window does not report isVisible().
    dialog.selectedList_mouseButtonPressed(1, first, QPoint(), CInsertNewAmpDlg::idTextColumn);
    ASSERT_TRUE(dialog.idEditor()->isVisible());
    EXPECT_EQ(dialog.idEditor()->currentText(), QStringLiteral("1"));
    // The slot gets just the chosen text, so the row it changes is the current item set above. The
    // row's old ID 1 is free again afterwards.
    dialog.cmbID_actived(QStringLiteral("0"));
    EXPECT_FALSE(dialog.idEditor()->isVisible());
    EXPECT_EQ(first->text(0), QStringLiteral("TreeGrouped"));
    EXPECT_EQ(first->text(CInsertNewAmpDlg::idColumn), QStringLiteral("0"));
    EXPECT_TRUE(dialog.freeIds().value(DialogModels::grouped).contains(1ul));

    // Deleting the last row drops its series row.
    dialog.selectedList->clearSelection();
    // The remaining rows are all selected, so this delete empties the series. With no rows left,
    // OK is disabled too.
    for (int i = 0; i < dialog.selectedList->topLevelItem(0)->childCount(); ++i)
        dialog.selectedList->topLevelItem(0)->child(i)->setSelected(true);
    dialog.pushBtnDel->click();
    EXPECT_EQ(dialog.selectedList->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.pushBtnOK->isEnabled());
}

TEST_F(InsertNewAmpDlgTest, OkCreatesTheRowsAndListsThoseTakenMeanwhile)
{
    AppDocFixture::addDevice(deviceId(1), areaGuid(1), QStringLiteral("Master"), DialogModels::wop3, 4);
    attach();
    CInsertNewAmpDlg dialog;
    ASSERT_TRUE(dialog.init(doc(), &*model, DocGuid::Device, deviceId(1)));
    choose(dialog, DialogModels::grouped);
    for (int i = 0; i < 3; ++i)
        dialog.pushBtnAdd->click();
    // ID 1 is taken by OK time.
    addAmp(deviceId(1), ampId(9), DialogModels::grouped, 2, QStringLiteral("Late"));
    // The late amp has number 2, which is ID 1, and the dialog chose its IDs before that amp
    // existed. The clash with TreeGrouped #1 therefore shows only when OK inserts the rows.
    catchUp();
    QStringList boxes = closingBoxes([&dialog] { dialog.pushBtnOK->click(); });
    // A row that fails does not stop the others: its label is listed in one box, the rows with IDs
    // 0 and 2 are written, and the dialog still closes as accepted.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Insert Failed \n TreeGrouped #1\n")});
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));

    // ID 0 is stored as number 1.
    EXPECT_EQ(storedAmps(deviceId(1)),
              (QStringList{QStringLiteral("Late=2"), QStringLiteral("Master=0"), QStringLiteral("TreeGrouped #2=3"),
                           QStringLiteral("TreeGrouped=1")}));
}

TEST_F(InsertNewAmpDlgTest, AreaModeWritesDevicesOfTheArea)
{
    attach();
    CInsertNewAmpDlg dialog;
    ASSERT_TRUE(dialog.init(doc(), &*model, DocGuid::Area, areaKey()));
    choose(dialog, DialogModels::rlq);
    dialog.pushBtnAdd->click();
    EXPECT_TRUE(closingBoxes([&dialog] { dialog.pushBtnOK->click(); }).isEmpty());
    KXStrInfo everything{QString()};
    KXDevData devices;
    ASSERT_TRUE(getDocRecords(list.get(), &DocGuid::Device, everything.record(), devices.list()));
    ASSERT_EQ(devices.count(), 1u);
    EXPECT_EQ(devices.items()[0].area, areaGuid(1));
    // A device keeps its ID as its number, so the first RLQ ID is stored as 1, while an amp's ID
    // is stored one higher. The model key serves as both label and description.
    EXPECT_EQ(devices.items()[0].no, 1);
    EXPECT_EQ(wideToString(devices.items()[0].label), DialogModels::rlq);
    EXPECT_EQ(wideToString(devices.items()[0].desc), DialogModels::rlq);
}

TEST_F(InsertNewAmpDlgTest, InsertAndDeleteKeysActOnlyWhereTheirButtonsWould)
{
    AppDocFixture::addDevice(deviceId(1), areaGuid(1), QStringLiteral("Master"), DialogModels::wop3, 4);
    attach();
    CInsertNewAmpDlg dialog;
    ASSERT_TRUE(dialog.init(doc(), &*model, DocGuid::Device, deviceId(1)));
    choose(dialog, DialogModels::grouped);
    QTest::keyClick(dialog.m_ampListView, Qt::Key_Insert);
    QTest::keyClick(dialog.m_ampListView, Qt::Key_Insert);
    ASSERT_EQ(rows(dialog), (QStringList{QStringLiteral("TreeGrouped=0"), QStringLiteral("TreeGrouped #1=1")}));
    // On a series row Add is disabled, and so is the key.
    dialog.m_ampListView->setCurrentItem(rowOf(dialog.m_ampListView, QStringLiteral("Hy Series")));
    // Asserted before the key is sent: the unchanged row count below says something about a
    // disabled Add only if the button really is disabled.
    ASSERT_FALSE(dialog.pushBtnAdd->isEnabled());
    QTest::keyClick(dialog.m_ampListView, Qt::Key_Insert);
    EXPECT_EQ(rows(dialog).size(), 2);

    // Nothing selected: Delete is disabled, and so is the key.
    QTest::keyClick(dialog.selectedList, Qt::Key_Delete);
    EXPECT_EQ(rows(dialog).size(), 2);
    dialog.selectedList->topLevelItem(0)->child(0)->setSelected(true);
    ASSERT_TRUE(dialog.pushBtnDel->isEnabled());
    QTest::keyClick(dialog.selectedList, Qt::Key_Delete);
    EXPECT_EQ(rows(dialog), QStringList{QStringLiteral("TreeGrouped #1=1")});
    EXPECT_FALSE(dialog.pushBtnDel->isEnabled());
}

TEST_F(InsertNewAmpDlgTest, HexIdsOnRowsAndInTheEditorAreStoredPlain)
{
    // The setting is made before the dialog exists and changes just the shown text: idTextColumn
    // reads 00h, while idColumn keeps the decimal 0.
    setHexIds(1);
    AppDocFixture::addDevice(deviceId(1), areaGuid(1), QStringLiteral("Master"), DialogModels::wop3, 4);
    attach();
    CInsertNewAmpDlg dialog;
    ASSERT_TRUE(dialog.init(doc(), &*model, DocGuid::Device, deviceId(1)));
    choose(dialog, DialogModels::grouped);
    dialog.pushBtnAdd->click();
    ASSERT_EQ(rows(dialog).size(), 1);
    QTreeWidgetItem* row = dialog.selectedList->topLevelItem(0)->child(0);
    EXPECT_EQ(row->text(CInsertNewAmpDlg::idTextColumn), QStringLiteral("00h"));
    EXPECT_EQ(row->text(CInsertNewAmpDlg::idColumn), QStringLiteral("0"));

    dialog.show();
    dialog.selectedList->setCurrentItem(row);
    dialog.selectedList_mouseButtonPressed(1, row, QPoint(), CInsertNewAmpDlg::idTextColumn);
    ASSERT_TRUE(dialog.idEditor()->isVisible());
    EXPECT_EQ(dialog.idEditor()->itemText(0), QStringLiteral("00h"));
    EXPECT_EQ(dialog.idEditor()->itemText(1), QStringLiteral("01h"));
    // The chosen text is read as hex, so 0Ah becomes 10 in idColumn. ID 0 goes back to the free
    // list, 10 leaves it, and OK stores 10 + 1 = 11.
    dialog.cmbID_actived(QStringLiteral("0Ah"));
    EXPECT_EQ(row->text(0), QStringLiteral("TreeGrouped"));
    EXPECT_EQ(row->text(CInsertNewAmpDlg::idTextColumn), QStringLiteral("0Ah"));
    EXPECT_EQ(row->text(CInsertNewAmpDlg::idColumn), QStringLiteral("10"));
    EXPECT_TRUE(dialog.freeIds().value(DialogModels::grouped).contains(0ul));
    EXPECT_FALSE(dialog.freeIds().value(DialogModels::grouped).contains(10ul));

    EXPECT_TRUE(closingBoxes([&dialog] { dialog.pushBtnOK->click(); }).isEmpty());
    EXPECT_EQ(storedAmps(deviceId(1)), (QStringList{QStringLiteral("Master=0"), QStringLiteral("TreeGrouped=11")}));
}

TEST_F(InsertNewAmpDlgTest, AddRangeStartsAtTheFreeRunBelowTheRangesEnd)
{
    // The grouped model's amp IDs 0 to 31; the run counts down from 31 while
    // the IDs are free at the device and on no row.
    struct Case {
        const char* what;
        WORD takenNumber; // an amp's stored number, ID + 1; 0 for none
        int rowId;        // a row moved to this ID; -1 for none
        int start;
        int most;
    };
    // Number 30 is ID 29, so the run is 31 and 30: start 30, at most 2. Number 32 is ID 31, so
    // there is no run at the end and the start falls back to 0, with IDs 0 to 30 giving 31. A row
    // on 30 leaves a run of 31 alone.
    const Case cases[] = {
        {"ID 29 taken", 30, -1, 30, 2},
        {"the last ID taken", 32, -1, 0, 31},
        {"ID 30 on a row", 0, 30, 31, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A device per case keeps the IDs taken in one case from counting in the next. The
        // increment is done before the next line, so in the first case both the device's index and
        // its number are 1.
        const QString device = deviceId(1 + n++);
        AppDocFixture::addDevice(device, areaGuid(1), QStringLiteral("Master"), DialogModels::wop3, WORD(n));
        if (c.takenNumber)
            addAmp(device, ampId(10 + n), DialogModels::grouped, c.takenNumber);
        attach();
        CInsertNewAmpDlg dialog;
        ASSERT_TRUE(dialog.init(doc(), &*model, DocGuid::Device, device));
        choose(dialog, DialogModels::grouped);
        // The new row starts on ID 0 and is then moved to 30. cmbID_actived() needs the row to be
        // the current item, but the editor need not be open.
        if (c.rowId >= 0) {
            dialog.pushBtnAdd->click();
            ASSERT_EQ(rows(dialog).size(), 1);
            dialog.selectedList->setCurrentItem(dialog.selectedList->topLevelItem(0)->child(0));
            dialog.cmbID_actived(QString::number(c.rowId));
        }
        // One row in the case that moved a row, none in the others; cancelling the range dialog
        // must leave the count as it was.
        const int rowsBefore = int(rows(dialog).size());
        int start = -1;
        int most = -1;
        answering<CQuantityInputDlg>(
            [&](CQuantityInputDlg& range) {
                start = range.m_startIDSpinBox->value();
                most = range.m_quantSpnBox->maximum();
                range.buttonCancel->click();
            },
            [&dialog] { dialog.pushButtonAddMulti->click(); });
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(most, c.most);
        EXPECT_EQ(rows(dialog).size(), rowsBefore) << "cancelled";
    }
}
