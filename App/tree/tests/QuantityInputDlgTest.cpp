// The Add Range dialog: the quantity limit that follows the start, the block
// check on OK, hexadecimal entry, and running it through runAddRangeDialog.
#include "HexSpinBox.h"
#include "QuantityInputDlg.h"
#include "TreeQueries.h"
#include "TreeViewTestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Both ends are included: 1 and 32 give 32 IDs. A first ID above the last gives an empty list.
TreeIdList idRange(ulong first, ulong last)
{
    TreeIdList ids;
    for (ulong id = first; id <= last; ++id)
        ids.append(id);
    return ids;
}

// The start box the user types into: the hexadecimal one when it is there.
QSpinBox* startBox(CQuantityInputDlg& dialog)
{
    // To be asked after setRange, since the hexadecimal box does not exist before a range is set
    // in that mode.
    return dialog.hexStartBox() ? static_cast<QSpinBox*>(dialog.hexStartBox()) : dialog.m_startIDSpinBox;
}

} // namespace

TEST(QuantityInputDlg, FormAndTexts)
{
    CQuantityInputDlg dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("CQuantityInputDlg"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Range"));
    EXPECT_EQ(dialog.textLabel1->text(), QStringLiteral("ID Starting from"));
    EXPECT_EQ(dialog.m_label->text(), QStringLiteral("Number of devices"));
    EXPECT_EQ(dialog.buttonOk->text(), QStringLiteral("&OK"));
    EXPECT_EQ(dialog.buttonCancel->text(), QStringLiteral("&Cancel"));
    // Lower bounds rather than exact sizes, so a larger layout passes too.
    EXPECT_GE(dialog.width(), 254);
    EXPECT_GE(dialog.height(), 233);
    EXPECT_EQ(dialog.hexStartBox(), nullptr);
}

// The limit is the smaller of the caller's maximum and the IDs left from the start to the end of
// the range. With 10 and 1 to 32, a start of 30 leaves 3, 20 leaves 13 and is capped at 10, and 25
// leaves 8.
TEST(QuantityInputDlg, QuantityFollowsTheStartInBothModes)
{
    for (bool hex : {false, true}) {
        SCOPED_TRACE(hex ? "hex" : "decimal");
        CQuantityInputDlg dialog;
        EXPECT_TRUE(dialog.setRange(10, QStringLiteral("1/32"), idRange(1, 32), 30, hex));
        // The dialog is never shown here, so isVisible would be false for both modes; isHidden
        // tells whether the box itself was hidden.
        EXPECT_EQ(dialog.m_startIDSpinBox->isHidden(), hex);
        ASSERT_EQ(dialog.hexStartBox() != nullptr, hex);
        QSpinBox* start = startBox(dialog);
        EXPECT_EQ(start->minimum(), 1);
        EXPECT_EQ(start->maximum(), 32);
        EXPECT_EQ(dialog.m_quantSpnBox->maximum(), 3) << "30, 31 and 32";
        EXPECT_EQ(dialog.m_quantSpnBox->value(), 1);

        start->setValue(20);
        EXPECT_EQ(dialog.m_quantSpnBox->maximum(), 10) << "the caller's maximum";
        // Raised to the full 10 so that the next start has something to lower: the value must
        // follow the limit down to 8.
        dialog.m_quantSpnBox->setValue(10);
        start->setValue(25);
        EXPECT_EQ(dialog.m_quantSpnBox->maximum(), 8);
        EXPECT_EQ(dialog.m_quantSpnBox->value(), 8);
    }
}

TEST(QuantityInputDlg, QuantityLimitHoldsWhenTheStartBoxAlreadyShowsTheStart)
{
    // The start box starts at 0: setting 0 is no change and reports none.
    CQuantityInputDlg dialog;
    dialog.setRange(10, QStringLiteral("0/5"), idRange(0, 5), 0, false);
    // IDs 0 to 5 are six devices, fewer than the caller's 10. A limit updated only by the box's
    // change signal would miss this case.
    EXPECT_EQ(dialog.m_quantSpnBox->maximum(), 6);
}

TEST(QuantityInputDlg, StartBelowTheRangeShowsTheFirstId)
{
    for (bool hex : {false, true}) {
        SCOPED_TRACE(hex ? "hex" : "decimal");
        CQuantityInputDlg dialog;
        // The start of 0 lies below the range and is raised to 1. From there 32 IDs are left, so
        // the caller's 10 is the limit.
        dialog.setRange(10, QStringLiteral("1/32"), idRange(1, 32), 0, hex);
        EXPECT_EQ(startBox(dialog)->value(), 1);
        EXPECT_EQ(dialog.m_quantSpnBox->maximum(), 10);
    }
}

TEST(QuantityInputDlg, BlockWithOneUsedIdIsRefusedWhole)
{
    for (bool hex : {false, true}) {
        SCOPED_TRACE(hex ? "hex" : "decimal");
        TreeIdList free = idRange(1, 32);
        // With 5 in use, a block of four from 3 would cover 3, 4, 5 and 6. The start itself is
        // free, so checking only that one would let the block through.
        free.removeAll(5ul);
        CQuantityInputDlg dialog;
        dialog.setRange(10, QStringLiteral("1/32"), free, 3, hex);
        dialog.m_quantSpnBox->setValue(4);

        // accept() is called directly and puts up a message box; the helper closes it and returns
        // the texts shown. An empty list therefore means that no box appeared.
        const QStringList refused = closingBoxes([&dialog] { dialog.accept(); });
        EXPECT_EQ(refused, QStringList{QStringLiteral("Same device ID already exists.")});
        EXPECT_NE(dialog.result(), int(QDialog::Accepted));
        EXPECT_TRUE(dialog.selectedIds().isEmpty());

        // The number stays at 4, so the block is now 6 to 9 and clear of the used ID. This also
        // shows that a refused dialog can be corrected and accepted.
        startBox(dialog)->setValue(6);
        EXPECT_TRUE(closingBoxes([&dialog] { dialog.accept(); }).isEmpty());
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(dialog.selectedIds(), (TreeIdList{6, 7, 8, 9}));
    }
}

TEST(QuantityInputDlg, RunAddRangeDialogHandsBackTheBlockOnlyOnOk)
{
    // An ID that neither answer can produce, so an untouched list can be told from one that was
    // emptied or filled.
    const TreeIdList before{99};
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        TreeIdList chosen = before;
        QTimer answer;
        // runAddRangeDialog blocks until the dialog closes, so the answer has to come from inside
        // its event loop. The timer keeps firing until the dialog is the active modal widget.
        QObject::connect(&answer, &QTimer::timeout, [&answer, ok] {
            auto* dialog = qobject_cast<CQuantityInputDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before the click, so that the dialog is answered just once.
            answer.stop();
            dialog->m_quantSpnBox->setValue(2);
            if (ok)
                dialog->buttonOk->click();
            else
                dialog->buttonCancel->click();
        });
        answer.start(0);
        EXPECT_EQ(runAddRangeDialog(nullptr, 10, QStringLiteral("0/255"), idRange(0, 255), chosen, 16, false), ok);
        // A start of 16 and a number of 2 give 16 and 17; Cancel leaves the caller's list as it
        // was.
        EXPECT_EQ(chosen, ok ? (TreeIdList{16, 17}) : before);
    }
}

// What a user types outside a box's range is refused, in both notations,
// and the line under the boxes says the range; an entry the box takes
// clears it.
TEST(QuantityInputDlg, AnEntryOutsideItsRangeIsRefusedWithTheRange)
{
    struct Case {
        const char* what;
        unsigned maxCount;
        const char* range;
        bool hex;
        bool intoStart;
        const char* typed;
        const char* kept;
        int value;
        const char* reason;
    };
    // Keys arrive one at a time and each is judged alone, so the part that still fits is kept. Of
    // "500" the 5 stays and both zeros are refused, as 50 is above 32; of "FF" the first F stays
    // as 15, as FFh is above 20h. An empty reason marks an entry taken whole.
    const Case cases[] = {
        {"start above the range", 10, "1/32", false, true, "500", "5", 5, "The ID must be from 1 to 32."},
        {"number above the maximum", 99, "0/255", false, false, "999", "99", 99,
         "The number of devices must be from 1 to 99."},
        {"number above what the range leaves", 99, "1/32", false, false, "50", "5", 5,
         "The number of devices must be from 1 to 32."},
        {"hexadecimal start above the range", 10, "1/32", true, true, "FF", "F", 15, "The ID must be from 01h to 20h."},
        {"start in the range", 10, "1/32", false, true, "12", "12", 12, ""},
        {"hexadecimal start in the range", 10, "1/32", true, true, "1f", "1f", 31, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQuantityInputDlg dialog;
        // The free IDs run to 255 in every row, so a limit of 32 can only come from the range
        // text.
        dialog.setRange(c.maxCount, QString::fromLatin1(c.range), idRange(0, 255), 1, c.hex);
        dialog.show();
        QSpinBox* box = c.intoStart ? startBox(dialog) : dialog.m_quantSpnBox;
        box->setFocus();
        // The first key then replaces the 1 already in the box instead of joining it.
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.kept));
        EXPECT_EQ(box->value(), c.value);
        EXPECT_EQ(dialog.m_reasonLabel->text().toStdString(), c.reason);
        // Holds for the rows without a reason too: the line stays visible and only its text is
        // emptied.
        EXPECT_TRUE(dialog.m_reasonLabel->isVisible());
        if (*c.reason != '\0') {
            // A taken entry puts the line away again.
            box->selectAll();
            // 2 lies within the limits of every row that has a reason, for the start as well as
            // for the number.
            QTest::keyClicks(box, QStringLiteral("2"));
            EXPECT_TRUE(dialog.m_reasonLabel->text().isEmpty());
        }
    }
}

// A number below the range stays in the box until it is left, and then the
// box puts its value back: an OK at that moment is refused with the reason,
// so that the user sees what the next OK takes. The box lowering the number
// of devices for a higher start says why too.
TEST(QuantityInputDlg, AValueTheBoxPutsBackIsNotTakenWithoutAWord)
{
    for (bool hex : {false, true}) {
        SCOPED_TRACE(hex ? "hex" : "decimal");
        CQuantityInputDlg dialog;
        dialog.setRange(10, QStringLiteral("1/32"), idRange(1, 32), 3, hex);
        dialog.show();
        QSpinBox* start = startBox(dialog);
        start->setFocus();
        start->selectAll();
        QTest::keyClicks(start, QStringLiteral("0"));
        EXPECT_EQ(dialog.m_reasonLabel->text(), hex ? QStringLiteral("The ID must be from 01h to 20h.")
                                                    : QStringLiteral("The ID must be from 1 to 32."));
        // The first OK meets the 0 and is refused with the text of the reason line, and the box
        // returns to 3. The second OK finds 3 standing there and takes it, with the number still
        // at 1.
        const QStringList refused = closingBoxes([&] { QTest::mouseClick(dialog.buttonOk, Qt::LeftButton); });
        EXPECT_EQ(refused, QStringList{dialog.m_reasonLabel->text()});
        EXPECT_NE(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(start->value(), 3);
        EXPECT_TRUE(closingBoxes([&] { QTest::mouseClick(dialog.buttonOk, Qt::LeftButton); }).isEmpty());
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(dialog.selectedIds(), TreeIdList{3});

        // An accepted dialog is only hidden, so its boxes still react.
        dialog.m_quantSpnBox->setValue(10);
        // Emptied first, so that the text checked below can come only from the new start. From 25,
        // eight IDs are left, which lowers the 10 to 8.
        dialog.m_reasonLabel->clear();
        start->setValue(25);
        EXPECT_EQ(dialog.m_quantSpnBox->value(), 8);
        EXPECT_EQ(dialog.m_reasonLabel->text(), QStringLiteral("The number of devices must be from 1 to 8."));
    }
}
