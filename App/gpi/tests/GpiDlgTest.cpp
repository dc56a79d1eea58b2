// The GPI setup dialog's loading, tables, rights and saving.

#include "GpiTestSupport.h"

#include "GpiFile.h"
#include "GuidPath.h"
#include "TestPaths.h"

#include <QDir>
#include <QPushButton>
#include <QTableWidget>

namespace {

// An edit of output port row of the shown device, as the output type editor
// makes it.
void chooseOutputType(GpiDlg& dialog, int row, int type)
{
    // The slot takes only the type and no row, so the row must be made current first. Otherwise
    // the edit would go to whichever row was current before.
    dialog.tableGpiOut->setCurrentCell(row, GpiDlg::ColFunction);
    dialog.slotCmbOutTerminalSelChange(type);
}

} // namespace

// The chooser is checked for one entry although two devices exist: the first is created with the
// plain model, so index 0 belongs to device 2.
TEST_F(GpiFixture, ADeviceWithoutFilesShowsDefaultsAndADeviceAfterAGpiLessOneIsListed)
{
    addGpiDevice(1, 1, QStringLiteral("Plain"), 1, GpiModels::plain);
    addGpiDevice(2, 2, QStringLiteral("Rack"));
    auto dialog = openDialog();

    EXPECT_EQ(dialog->dspGrpComboDevice->count(), 1);
    EXPECT_EQ(dialog->currentDevice(), deviceId(2));
    // The list sizes also check the port counts: four input rows and two output rows, although no
    // file describes any port.
    EXPECT_EQ(columnTexts(dialog->tableGpiIn, 0), QStringList(4, QStringLiteral("No Assign")));
    for (int column = 1; column < 6; ++column)
        EXPECT_EQ(columnTexts(dialog->tableGpiIn, column), QStringList(4, QString())) << column;
    // An output without a file is not blank like an input. It shows the Alert function, "---" for
    // the amplifier and a terminal picture.
    EXPECT_EQ(columnTexts(dialog->tableGpiOut, 0), QStringList(2, QStringLiteral("Alert")));
    EXPECT_EQ(columnTexts(dialog->tableGpiOut, 1), QStringList(2, QStringLiteral("---")));
    EXPECT_EQ(columnPictures(dialog->tableGpiOut, 5), QStringList(2, tlh));
    EXPECT_TRUE(dialog->tableGpiIn->isEnabled());
    EXPECT_TRUE(dialog->pushButtonOK->isEnabled());
    // Opening wrote nothing and changed nothing.
    EXPECT_TRUE(dialog->editedDevices().isEmpty());
    // Empty bytes serve throughout these tests as the sign that a file was not written.
    EXPECT_TRUE(fileBytes(2, "GPI-OUT.PLT").isEmpty());
}

// The only device belongs to another area, so neither pass has a device to show, and both must end
// in the same disabled state.
TEST_F(GpiFixture, AnEmptyOrNullAreaLeavesOnlyCancel)
{
    addGpiDevice(1, 1, QStringLiteral("Elsewhere"));
    // The first pass shows area 2, which holds no device. The second shows no area at all, through
    // GUID_NULL.
    for (const bool nullArea : {false, true}) {
        SCOPED_TRACE(nullArea);
        overlay->currentArea = nullArea ? GUID_NULL : areaGuid(2);
        auto dialog = openDialog();
        EXPECT_FALSE(dialog->dspGrpComboDevice->isEnabled());
        EXPECT_FALSE(dialog->pushButtonOK->isEnabled());
        EXPECT_FALSE(dialog->tableGpiIn->isEnabled());
        EXPECT_FALSE(dialog->tableGpiOut->isEnabled());
        EXPECT_TRUE(dialog->pushButtonCancel->isEnabled());
        EXPECT_EQ(dialog->tableGpiIn->rowCount(), 0);
    }
}

// The edit goes through both stages it can be lost in: first in memory while another device is
// shown, then in the file that a second dialog reads.
TEST_F(GpiFixture, EditsSurviveADeviceChangeAndOkWritesOnlyTheEditedDevice)
{
    addGpiDevice(1, 1, QStringLiteral("A"));
    addGpiDevice(2, 2, QStringLiteral("B"));
    auto dialog = openDialog();
    ASSERT_EQ(dialog->currentDevice(), deviceId(1));
    chooseOutputType(*dialog, 0, 2);
    // The argument is the zero-based position in the chooser: 1 shows device 2 and 0 shows device
    // 1 again.
    dialog->dspGrpComboDevice_activated(1);
    ASSERT_EQ(dialog->currentDevice(), deviceId(2));
    // Both rows of B still have the default picture, so the edit made in A's row 0 was not carried
    // over into the same row of B.
    EXPECT_EQ(columnPictures(dialog->tableGpiOut, 5), QStringList(2, tlh));
    // Nothing is on disk yet, so the changed picture in row 0 can only come from what the dialog
    // keeps for device 1. Row 1 was not edited and keeps its default.
    dialog->dspGrpComboDevice_activated(0);
    EXPECT_EQ(columnPictures(dialog->tableGpiOut, 5),
              (QStringList{QStringLiteral("image/TerminalPulse_LHL.png"), tlh}));

    // click() runs the connected handlers before it returns, so the result and the files can be
    // checked straight after it.
    dialog->pushButtonOK->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->reported.isEmpty());
    EXPECT_FALSE(fileBytes(1, "GPI-OUT.PLT").isEmpty());
    // Only an output was edited, yet the input file is expected too: saving works per device and
    // writes both of its files.
    EXPECT_FALSE(fileBytes(1, "GPI-IN.PLT").isEmpty());
    EXPECT_TRUE(fileBytes(2, "GPI-OUT.PLT").isEmpty());
    // The next opening reads the edit back.
    auto again = openDialog();
    EXPECT_EQ(columnPictures(again->tableGpiOut, 5).value(0), QStringLiteral("image/TerminalPulse_LHL.png"));
}

TEST_F(GpiFixture, CancelWritesNothingAndTheNextOpeningShowsTheFilesAsTheyWere)
{
    addGpiDevice(1, 1, QStringLiteral("A"));
    // The output ports have a record for each port from the start, so a test changes records in
    // place. Input ports need insertRecord first.
    GpiOutPorts stored(2);
    // Output type 3 is drawn as the HLH pulse. Only the second port gets it, so the dialog must
    // show the default picture in row 0 and HLH in row 1.
    stored.records[1]->record()->outputType = 3;
    ASSERT_TRUE(GpiOutFile(deviceId(1), list.get()).write(stored, deviceFolder(1)));
    const QByteArray before = fileBytes(1, "GPI-OUT.PLT");
    {
        auto dialog = openDialog();
        EXPECT_EQ(columnPictures(dialog->tableGpiOut, 5),
                  (QStringList{tlh, QStringLiteral("image/TerminalPulse_HLH.png")}));
        // The new type 0 differs from the stored 3. Choosing 3 again would prove nothing, since a
        // write by Cancel could then leave the same bytes.
        chooseOutputType(*dialog, 1, 0);
        dialog->pushButtonCancel->click();
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    EXPECT_EQ(fileBytes(1, "GPI-OUT.PLT"), before);
    EXPECT_TRUE(fileBytes(1, "GPI-IN.PLT").isEmpty());
    auto again = openDialog();
    EXPECT_EQ(columnPictures(again->tableGpiOut, 5).value(1), QStringLiteral("image/TerminalPulse_HLH.png"));
}

// OK must not write every loaded device. If it did, the unreadable contents of device 2 would be
// replaced by defaults and whatever the user had there would be gone.
TEST_F(GpiFixture, ADamagedFileOfAnUntouchedDeviceSurvivesOk)
{
    addGpiDevice(1, 1, QStringLiteral("A"));
    addGpiDevice(2, 2, QStringLiteral("B"));
    const QByteArray damaged("not a GPI file at all");
    writeBytes(2, "GPI-IN.PLT", damaged);
    auto dialog = openDialog();
    // The edit goes to the device shown at opening, which is device 1, so device 2 never counts as
    // edited.
    chooseOutputType(*dialog, 0, 1);
    dialog->pushButtonOK->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(fileBytes(2, "GPI-IN.PLT"), damaged);
    EXPECT_FALSE(fileBytes(1, "GPI-OUT.PLT").isEmpty());
}

TEST_F(GpiFixture, ARefusedWriteIsReportedAndKeepsTheDialogOpen)
{
    addGpiDevice(1, 1, QStringLiteral("A"));
    // A folder where the file belongs cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(deviceFolder(1) + QStringLiteral("/GPI-OUT.PLT")));
    auto dialog = openDialog();
    // A dialog that was never shown is not visible anyway, so without this call the visibility
    // check below could not tell an open dialog from a closed one.
    dialog->show();
    chooseOutputType(*dialog, 0, 1);
    dialog->pushButtonOK->click();
    ASSERT_EQ(dialog->reported.size(), 1);
    // The report names the device with the same text as the chooser, so the user can find it
    // there.
    EXPECT_EQ(dialog->reported.first(), QStringList{dialog->dspGrpComboDevice->currentText()});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    // After the failed write the device still counts as edited, so its changes are not treated as
    // saved.
    EXPECT_TRUE(dialog->editedDevices().contains(deviceId(1)));
}

// One row of the table at the end of the suite: a device state and a logon situation, with the
// answer expected for both tables.
struct EditCase {
    const char* what;
    // The states used are 0 lost, 1 offline, 2 monitored and 3 online, as the case names say. With
    // nobody logged on and no access management, only 0 and 1 allow editing.
    DWORD state;
    // Signed so that -1 can stand for no logon. Other values are cast to DWORD and given to the
    // user's role, where 1 includes the GPI right and 2 does not.
    int rights;     // -1: nobody logged on
    // Read only when rights is negative. A case with a logon brings its own user anyway.
    bool otherUser; // a user besides the administrator: the project uses access management
    bool editable;
};

class GpiEditRights : public GpiFixture, public ::testing::WithParamInterface<EditCase> {};

TEST_P(GpiEditRights, StatesAndRightsDecideWhetherTheTablesCanBeEdited)
{
    const EditCase& c = GetParam();
    addGpiDevice(1, 1, QStringLiteral("A"), c.state);
    // With -1 and no other user neither branch runs, so the device state alone decides.
    if (c.rights >= 0) {
        logOnWithRights(DWORD(c.rights));
    } else if (c.otherUser) {
        // Logging on first puts a user with rights into the project, and clearing the current user
        // afterwards leaves that user there with nobody logged on. Compared with the "offline"
        // case, which has the same state 1, only this user's existence turns editable from true to
        // false.
        logOnWithRights(1);
        overlay->currentUser = GUID_NULL;
    }
    auto dialog = openDialog();
    EXPECT_EQ(dialog->tableGpiIn->isEnabled(), c.editable);
    EXPECT_EQ(dialog->tableGpiOut->isEnabled(), c.editable);
    // The rows are shown either way.
    EXPECT_EQ(dialog->tableGpiOut->rowCount(), 2);
}

// The first four cases vary the state without any logon. The last three stay at state 1, so a
// false there comes from the rights and not from the state.
INSTANTIATE_TEST_SUITE_P(Cases, GpiEditRights,
                         ::testing::Values(EditCase{"lost", 0, -1, false, true},
                                           EditCase{"offline", 1, -1, false, true},
                                           EditCase{"monitored", 2, -1, false, false},
                                           EditCase{"online", 3, -1, false, false},
                                           EditCase{"role with the GPI right", 1, 1, false, true},
                                           EditCase{"role without it", 1, 2, false, false},
                                           EditCase{"nobody logged on under access management", 1, -1, true, false}));

TEST_F(GpiFixture, ADeviceThatBecameOnlineBeforeOkIsNotWritten)
{
    addGpiDevice(1, 1, QStringLiteral("A"));
    auto dialog = openDialog();
    chooseOutputType(*dialog, 0, 1);
    // The state changes after the edit was accepted, so OK has to look at it again and not rely on
    // what it was at opening. The dialog still closes as accepted; only the write is left out.
    setStatus(deviceId(1), 3);
    dialog->pushButtonOK->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(fileBytes(1, "GPI-OUT.PLT").isEmpty());
}

TEST_F(GpiFixture, HexadecimalIdsInTheChooser)
{
    setHexIds(true);
    // The number 10 is printed as 0A, with two upper-case digits and an h behind them, which gives
    // "0Ah:Stage".
    addGpiDevice(1, 10, QStringLiteral("Stage"));
    auto dialog = openDialog();
    EXPECT_EQ(dialog->dspGrpComboDevice->currentText(), QStringLiteral("0Ah:Stage"));
}

// Stored assignments of every kind drawn into the rows; the picture is kept
// in the build's screenshots folder for a look.
TEST_F(GpiFixture, StoredAssignmentsAreDrawnIntoTheirRows)
{
    addGpiDevice(1, 1, QStringLiteral("Rack"));
    addAmp(deviceId(1), ampId(1), GpiModels::amp, 1, QStringLiteral("Main"));
    addAmp(deviceId(1), ampId(2), GpiModels::amp, 2, QStringLiteral("Sub"));
    // A scene hangs below its amplifier, so its parent path is the device id followed by the
    // amplifier id.
    const QString amp = appendPath(deviceId(1), ampId(1));
    addScene(amp, 4, QStringLiteral("Evening"));
    GUID main{};
    // Records hold the amplifier as a binary GUID, while the helpers take its text form.
    ASSERT_TRUE(stringToGuid(ampId(1), main));
    GpiInPorts in(4);
    // Port 0 is function 1 on Main with scene 4, drawn as "Scene Recall", "00:Main" and
    // "04:Evening". Port 1 has its third value set, so it applies to all amplifiers and needs no
    // GUID. Port 2 is function 4, the emergency recall, and shows "---". Port 3 gets no record and
    // must read "No Assign".
    in.insertRecord(0, tagKXGPI_IN{0, 1, 0, main, 0, 4, 0, {}, 1, 0});
    in.insertRecord(1, tagKXGPI_IN{1, 2, 1, GUID_NULL, 0, 0, 0, {}, 3, 0});
    in.insertRecord(2, tagKXGPI_IN{2, 4, 0, GUID_NULL, 0, 0, 0, {}, 2, 0});
    in.ampNumbers.insert(0, 1);
    ASSERT_TRUE(GpiInFile(deviceId(1), list.get()).write(in, deviceFolder(1)));
    GpiOutPorts out(2);
    // Function 3 is shown as "Standby/On", output type 2 as the LHL pulse and polarity 1 as the
    // reverse picture. The second output stays as constructed and reads "Alert".
    out.records[0]->record()->function = 3;
    out.records[0]->record()->ampId = main;
    out.records[0]->record()->outputType = 2;
    out.records[0]->record()->polarity = 1;
    out.ampNumbers.insert(0, 1);
    ASSERT_TRUE(GpiOutFile(deviceId(1), list.get()).write(out, deviceFolder(1)));

    auto dialog = openDialog();
    EXPECT_EQ(columnTexts(dialog->tableGpiIn, 0),
              (QStringList{QStringLiteral("Scene Recall"), QStringLiteral("Mute"),
                           QStringLiteral("Emergency Scene Recall"), QStringLiteral("No Assign")}));
    EXPECT_EQ(columnTexts(dialog->tableGpiIn, 1),
              (QStringList{QStringLiteral("00:Main"), QStringLiteral("All"), QStringLiteral("---"), QString()}));
    EXPECT_EQ(columnTexts(dialog->tableGpiIn, 2).value(0), QStringLiteral("04:Evening"));
    EXPECT_EQ(columnPictures(dialog->tableGpiIn, 5),
              (QStringList{QStringLiteral("image/TerminalReverse.png"), QStringLiteral("image/TerminalTH_L.png"), tlh,
                           QString()}));
    EXPECT_EQ(columnTexts(dialog->tableGpiOut, 0),
              (QStringList{QStringLiteral("Standby/On"), QStringLiteral("Alert")}));
    EXPECT_EQ(columnTexts(dialog->tableGpiOut, 1).value(0), QStringLiteral("00:Main"));
    EXPECT_EQ(columnPictures(dialog->tableGpiOut, 4).value(0), QStringLiteral("image/TerminalReverse.png"));
    EXPECT_EQ(columnPictures(dialog->tableGpiOut, 5).value(0), QStringLiteral("image/TerminalPulse_LHL.png"));
    // Drawing stored rows is no edit.
    EXPECT_TRUE(dialog->editedDevices().isEmpty());

    dialog->show();
    const QDir folder(QString::fromUtf8(TARNEL_GPI_SCREENSHOTS));
    // Saving a pixmap does not create missing folders and would return false, so the folder has to
    // exist first.
    QDir().mkpath(folder.path());
    EXPECT_TRUE(dialog->grab().save(folder.filePath(QStringLiteral("gpi-setup.png"))));
}

// Drawing a stored row makes it the current one; the shown dialog still
// starts at each table's first port, whatever the height leaves in view.
TEST_F(GpiFixture, TheShownDialogStartsAtTheFirstPortOfBothTables)
{
    addGpiDevice(1, 1, QStringLiteral("Rack"));
    GpiInPorts in(4);
    // Each input gets a record, so the last row drawn is the bottom one, the furthest from the
    // expected starting position.
    for (int port = 0; port < 4; ++port)
        in.insertRecord(port, tagKXGPI_IN{DWORD(port), 2, 1, GUID_NULL, 0, 0, 0, {}, 3, 0});
    ASSERT_TRUE(GpiInFile(deviceId(1), list.get()).write(in, deviceFolder(1)));

    auto dialog = openDialog();
    // At a comfortable height all rows would fit and the first would be on top in any case. The
    // smallest height forces the input table to scroll.
    dialog->resize(dialog->width(), dialog->minimumSizeHint().height());
    dialog->show();
    // Layout and scrolling may still be waiting in the event queue, and the positions read below
    // are valid only once they are done.
    QCoreApplication::processEvents();
    for (QTableWidget* table : {dialog->tableGpiIn, dialog->tableGpiOut}) {
        SCOPED_TRACE(table->objectName().toStdString());
        // rowAt takes a vertical position inside the viewport, so 0 asks for the row at its top
        // edge, not for row number 0.
        EXPECT_EQ(table->rowAt(0), 0) << "the first port is the top row in view";
    }
    // Guards the test itself: if four rows fitted into the viewport, the check above would pass
    // without showing anything.
    EXPECT_LT(dialog->tableGpiIn->viewport()->height(), 4 * dialog->tableGpiIn->rowHeight(0))
        << "all four inputs in view";
}
