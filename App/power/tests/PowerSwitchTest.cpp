// Switching power: the picture columns and the line buttons write the power
// switch into the document after their questions, and the devices' parameter
// notifications alone move the power states, with the blinking wait display
// while a device runs its sequence.

#include "PowerSequenceSetupDlg.h"
#include "PowerTestSupport.h"

#include "MyMessageBox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

namespace {

using Dlg = PowerSequenceSetupDlg;

// Each name must match a pattern that PowerFixture::SetUp copies into the image folder, or shows()
// has no picture to compare with and answers false.
const QString standbyOn = QStringLiteral("image/Button_PowerSwitch_Standby_On.png");
const QString standbyOff = QStringLiteral("image/Button_PowerSwitch_Standby_Off.png");
const QString powerOnOff = QStringLiteral("image/Button_PowerSwitch_PowerOn_Off.png");
const QString powerOnPreparing = QStringLiteral("image/Button_PowerSwitch_PowerOn_Preparing.png");
const QString powerOnOn = QStringLiteral("image/Button_PowerSwitch_PowerOn_On.png");

// Three connected devices and one offline amplifier. The held switch word decides how a connected
// entry opens: Rack holds 0 and reads "0" in the power column, Desk holds 1 and reads "2".
class PowerSwitch : public PowerTransferFixture {
protected:
    void SetUp() override
    {
        PowerTransferFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this return
        // the devices would be added to a fixture that is half built.
        if (HasFatalFailure())
            return;
        addSwitchedDevice(1, 1, QStringLiteral("Rack"), 2, 0);
        addSwitchedAmp(1, 1, 1, QStringLiteral("Left"), 1, 0);
        addSwitchedDevice(2, 2, QStringLiteral("Desk"), 3, 1);
        addSwitchedDevice(3, 3, QStringLiteral("Wing"), 2, 0);
    }

    // Line 1 holds the device, its amplifier and the second device.
    std::unique_ptr<Dlg> openWithLine()
    {
        auto dialog = openTransferDialog();
        // The order matters: the line button test expects the writes in exactly this order.
        for (const QString& path : {devicePath(1), ampPath(1, 1), devicePath(2)})
            dialog->powerLine(1)->insert(path, 0);
        dialog->showLine(1);
        // press() aims at cell rectangles of the list, so the dialog is shown and laid out before
        // a test uses it.
        dialog->show();
        return dialog;
    }
    // Reads the device list, not the line's list, so it also works for a device outside the shown
    // line. The path must be in that list, as the item found is used unchecked.
    static QString power(const Dlg& dialog, const QString& path)
    {
        return dialog.findItem(dialog.listViewDevice, path)->text(Dlg::DevPower);
    }
    // Compares the rendered pixels of the icon with the expected picture at that picture's size. A
    // picture that did not load counts as not shown; otherwise an empty icon and an empty picture
    // would compare equal.
    static bool shows(Dlg& dialog, const QString& path, int column, const QString& picture)
    {
        const QTreeWidgetItem* entry = dialog.findItem(dialog.listViewSeq, path);
        const QPixmap expected = dialog.cachedPixmap(picture);
        return entry && !expected.isNull()
               && entry->icon(column).pixmap(expected.size()).toImage() == expected.toImage();
    }
    // Goes through real mouse events on the viewport, where an item view receives them, so the
    // dialog's own press handling runs. The row comes from the top-level index, so the entry must
    // be a top-level item. A failed assertion leaves only this helper, not the calling test.
    static void press(Dlg& dialog, const QString& path, int column)
    {
        QTreeWidgetItem* entry = dialog.findItem(dialog.listViewSeq, path);
        ASSERT_TRUE(entry);
        const QRect cell = dialog.listViewSeq->visualRect(
            dialog.listViewSeq->model()->index(dialog.listViewSeq->indexOfTopLevelItem(entry), column));
        QTest::mousePress(dialog.listViewSeq->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseRelease(dialog.listViewSeq->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    // Cuts the overlay's journal down to the power switch. A write that begins with "<path>/17|"
    // and ends with ":1" becomes "<path>/17=1"; writes to other parameters are dropped, so they
    // cannot upset the comparisons.
    [[nodiscard]] QStringList switchWrites() const
    {
        QStringList writes;
        for (const QString& write : overlay->parameterWrites) {
            if (write.contains(PowerModels::switchAddress))
                writes << write.section(QLatin1Char('|'), 0, 0) + QLatin1Char('=')
                              + write.section(QLatin1Char(':'), -1);
        }
        return writes;
    }
};

TEST_F(PowerSwitch, APictureColumnSwitchesOneEntryByItsPowerState)
{
    auto dialog = openWithLine();
    ASSERT_EQ(power(*dialog, devicePath(1)), QStringLiteral("0"));
    ASSERT_EQ(power(*dialog, devicePath(2)), QStringLiteral("2"));
    // The power column and the pictures have to agree from the start: "0" lights the standby
    // picture, "2" the power-on picture.
    EXPECT_TRUE(shows(*dialog, devicePath(1), Dlg::SeqStandby, standbyOn));
    EXPECT_TRUE(shows(*dialog, devicePath(2), Dlg::SeqPowerOn, powerOnOn));
    struct Case {
        const char* what;
        QString path;
        int column;
        QStringList boxes;
        QStringList writes;
    };
    const QString memory = QStringLiteral("/17=");
    // Only a press that asks for the opposite state leads to a question and a write. The state
    // already in force, an offline entry and a column without a power picture give neither.
    const Case cases[] = {
        {"standby entry, power on",
         devicePath(1),
         Dlg::SeqPowerOn,
         {"Are you sure you want to TURN ON the following device?|1: Rack\n\n|/  Line 001\n\n"},
         {devicePath(1) + memory + "1"}},
        {"standby entry, standby", devicePath(1), Dlg::SeqStandby, {}, {}},
        {"entry that is on, standby",
         devicePath(2),
         Dlg::SeqStandby,
         {"Are you sure you want to make the following device STANDBY?|2: Desk\n\n|/  Line 001\n\n"},
         {devicePath(2) + memory + "0"}},
        {"entry that is on, power on", devicePath(2), Dlg::SeqPowerOn, {}, {}},
        {"an offline entry", ampPath(1, 1), Dlg::SeqPowerOn, {}, {}},
        {"the name column", devicePath(1), Dlg::SeqName, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The journal keeps growing over the cases, so it is emptied for each. The entries
        // themselves need no reset, because a write leaves the power column as it was: Rack still
        // reads "0" after the first case.
        overlay->parameterWrites.clear();
        // Without steps an unexpected box is closed and still kept in seen, so the comparison
        // below fails instead of the test hanging in the box.
        ModalAnswers answers(c.boxes.isEmpty() ? QList<ModalAnswers::Step>{}
                                               : QList<ModalAnswers::Step>{ModalAnswers::press(MyButton::Yes)});
        press(*dialog, c.path, c.column);
        EXPECT_EQ(answers.seen, c.boxes);
        EXPECT_EQ(switchWrites(), c.writes);
    }

    // While switching, presses do nothing at all.
    dialog->findItem(dialog->listViewDevice, devicePath(1))->setText(Dlg::DevPower, QStringLiteral("1"));
    overlay->parameterWrites.clear();
    ModalAnswers none({});
    // Both columns are tried because "1" is neither standby nor on, so neither press could be
    // ignored merely for asking what is already so.
    press(*dialog, devicePath(1), Dlg::SeqPowerOn);
    press(*dialog, devicePath(1), Dlg::SeqStandby);
    EXPECT_TRUE(none.seen.isEmpty());
    EXPECT_TRUE(switchWrites().isEmpty());
    // A write changes no state: the notifications do.
    EXPECT_EQ(power(*dialog, devicePath(2)), QStringLiteral("2"));
}

TEST_F(PowerSwitch, TheLineButtonsWriteEveryEntryOfTheShownLineAfterOneQuestion)
{
    auto dialog = openWithLine();
    {
        ModalAnswers answers({ModalAnswers::press(MyButton::No)});
        // One No covers the whole line: no entry is written, not even the first.
        dialog->pushButtonPowerOn->click();
        EXPECT_EQ(answers.seen, QStringList{"Are you sure you want to TURN ON all devices in \"Line 001\"?"});
        EXPECT_TRUE(switchWrites().isEmpty());
    }
    {
        ModalAnswers answers({ModalAnswers::press(MyButton::Yes)});
        dialog->pushButtonStandby->click();
        EXPECT_EQ(answers.seen, QStringList{"Are you sure you want to make all devices in \"Line 001\" STANDBY?"});
        // The offline amplifier too, in the line's order.
        const QString memory = QStringLiteral("/17=");
        // Unlike a picture column, the button does not look at the state of an entry: Rack already
        // reads "0" and still gets a 0 written.
        EXPECT_EQ(switchWrites(), (QStringList{devicePath(1) + memory + "0", ampPath(1, 1) + memory + "0",
                                               devicePath(2) + memory + "0"}));
    }
    // An empty line asks nothing.
    overlay->parameterWrites.clear();
    dialog->showLine(2);
    ModalAnswers none({});
    dialog->pushButtonPowerOn->click();
    EXPECT_TRUE(none.seen.isEmpty());
    EXPECT_TRUE(switchWrites().isEmpty());
}

TEST_F(PowerSwitch, ARunningSequenceBlinksAndKeepsTheLineButtonsDisabledUntilTheTickAfterItEnds)
{
    auto dialog = openWithLine();
    ManualTimer* wait = waitTimer(*dialog);
    ASSERT_TRUE(wait);
    ASSERT_TRUE(dialog->pushButtonPowerOn->isEnabled());

    // An execution value of 3 is none of the device's.
    changed(*dialog, devicePath(1), PowerModels::executionAddress, 3);
    EXPECT_EQ(power(*dialog, devicePath(1)), QStringLiteral("0"));
    EXPECT_FALSE(wait->isActive());

    // A connected entry goes from "0" to "1" here, not straight to "2", and until its sequence has
    // run neither picture is lit.
    changed(*dialog, devicePath(1), PowerModels::switchAddress + QStringLiteral("/0"), 1);
    EXPECT_EQ(power(*dialog, devicePath(1)), QStringLiteral("1"));
    EXPECT_TRUE(shows(*dialog, devicePath(1), Dlg::SeqStandby, standbyOff));
    EXPECT_TRUE(shows(*dialog, devicePath(1), Dlg::SeqPowerOn, powerOnOff));

    changed(*dialog, devicePath(1), PowerModels::executionAddress, 1);
    EXPECT_TRUE(wait->isActive());
    EXPECT_EQ(wait->interval, Dlg::waitTickMs);
    EXPECT_FALSE(dialog->pushButtonPowerOn->isEnabled());
    EXPECT_FALSE(dialog->pushButtonStandby->isEnabled());
    // Each tick swaps the picture: the first shows preparing, the second goes back to off. Firing
    // by hand makes both phases visible without waiting.
    wait->fire();
    EXPECT_TRUE(shows(*dialog, devicePath(1), Dlg::SeqPowerOn, powerOnPreparing));
    wait->fire();
    EXPECT_TRUE(shows(*dialog, devicePath(1), Dlg::SeqPowerOn, powerOnOff));
    // Other changes of the dialog do not enable them meanwhile.
    dialog->updateButtons();
    EXPECT_FALSE(dialog->pushButtonPowerOn->isEnabled());

    // The end of the sequence sets the state to "2" at once, but the wait display is still
    // running. Only the next tick finds nothing left to wait for, stops the timer and enables the
    // buttons.
    changed(*dialog, devicePath(1), PowerModels::executionAddress, 0);
    EXPECT_EQ(power(*dialog, devicePath(1)), QStringLiteral("2"));
    EXPECT_TRUE(shows(*dialog, devicePath(1), Dlg::SeqPowerOn, powerOnOn));
    EXPECT_FALSE(dialog->pushButtonPowerOn->isEnabled());
    wait->fire();
    EXPECT_FALSE(wait->isActive());
    EXPECT_TRUE(dialog->pushButtonPowerOn->isEnabled());
    EXPECT_TRUE(dialog->pushButtonStandby->isEnabled());
}

TEST_F(PowerSwitch, OnlyTheEntrysOwnParametersMoveItsState)
{
    auto dialog = openWithLine();
    struct Case {
        const char* what;
        QString path;
        QString address;
        QString memory;
        WORD value;
        QString power;
    };
    // The switch address is kept one part short, so the "/0" completes it; the execution and line
    // number addresses are already whole.
    const QString switchId = PowerModels::switchAddress + QStringLiteral("/0");
    // The cases run in order on one dialog and build on each other: the offline amplifier reads
    // "2" in the execution case because the case before it switched it on.
    const Case cases[] = {
        // Connected but not in the shown line: its column stays.
        {"switch on outside the line", devicePath(3), switchId, "17", 1, "0"},
        {"switch on in another memory", devicePath(1), switchId, "16", 1, "0"},
        {"another parameter", devicePath(1), PowerModels::lineNoAddress, "17", 1, "0"},
        // An offline entry is on as soon as its switch is.
        {"switch on, offline", ampPath(1, 1), switchId, "17", 1, "2"},
        {"execution, offline", ampPath(1, 1), PowerModels::executionAddress, "17", 1, "2"},
        // The document announces its changes under lower-case paths.
        {"switch off", devicePath(2).toLower(), switchId, "17", 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        changed(*dialog, c.path, c.address, c.value, c.memory);
        // The path goes through entryPathOf so that the lower-case one finds its row too.
        EXPECT_EQ(power(*dialog, Dlg::entryPathOf(c.path)), c.power);
    }
    EXPECT_TRUE(shows(*dialog, devicePath(2), Dlg::SeqStandby, standbyOn));
    // The amplifier was told an execution value of 1, yet an offline entry starts no wait display.
    EXPECT_FALSE(waitTimer(*dialog)->isActive());
}

} // namespace
