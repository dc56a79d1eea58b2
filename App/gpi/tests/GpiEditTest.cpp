// Editing a GPI assignment: which cell opens which editor for the row's
// function, and what a new function, output type or amplifier resets.

#include "GpiTestSupport.h"

#include "GuidPath.h"
#include "PopupSlider.h"
#include "SliderLabel.h"

#include <QComboBox>
#include <QTableWidget>

// Two devices that differ in their number of amplifiers, because that number decides which cells
// may open an editor.
class GpiEdit : public GpiFixture {
protected:
    // Device 1 with the amplifiers "Main" and "Sub", device 2 with "Solo".
    void SetUp() override
    {
        GpiFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the devices would be added to a fixture that is not ready.
        if (HasFatalFailure())
            return;
        addGpiDevice(1, 1, QStringLiteral("Rack"));
        addGpiAmp(1, 1, 1, QStringLiteral("Main"));
        addGpiAmp(1, 2, 2, QStringLiteral("Sub"), GpiModels::amp);
        addGpiDevice(2, 2, QStringLiteral("Single"));
        // Amplifier ids go on across the devices, here 3, while the number starts again at 1. That
        // is why Solo is shown as "00:Solo", just as Main is "00:Main".
        addGpiAmp(2, 3, 1, QStringLiteral("Solo"));
    }

    // Reads columns 0 to 4. A cell without an item gives an empty text, so a row can be compared
    // whole whether its unused cells are missing or blank.
    static QStringList rowTexts(const QTableWidget* table, int row)
    {
        QStringList texts;
        for (int column = 0; column < 5; ++column)
            texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
        return texts;
    }
    // Picture cells keep the picture's path under Qt::UserRole, which lets a test compare names
    // instead of pixels. No item and no path both give an empty string.
    static QString picture(const QTableWidget* table, int row, int column)
    {
        return table->item(row, column) ? table->item(row, column)->data(Qt::UserRole).toString() : QString();
    }
};

TEST_F(GpiEdit, EmergencySceneRecallAndDirectValueForceTheRisingEdge)
{
    auto dialog = openDialog();
    // Starting from Mute fills in an amplifier, so the "---" expected after the next choice shows
    // that it was really cleared.
    chooseInFunction(*dialog, 0, 2);
    ASSERT_EQ(rowTexts(dialog->tableGpiIn, 0).value(1), QStringLiteral("00:Main"));
    chooseInFunction(*dialog, 0, 6);
    EXPECT_EQ(rowTexts(dialog->tableGpiIn, 0), (QStringList{QStringLiteral("Emergency Scene Recall"),
                                                            QStringLiteral("---"), QString(), QString(), QString()}));
    EXPECT_EQ(picture(dialog->tableGpiIn, 0, GpiDlg::ColTerminal), tlh);
    const GpiInPorts* ports = dialog->inPorts(deviceId(1));
    // The combo index is not the stored function: index 6 is stored as 4, and index 5 further down
    // as 6.
    EXPECT_EQ(ports->record(0)->record()->function, 4u);
    EXPECT_EQ(ports->triggerTypeOf(0), 2u);
    // With the edge forced there is nothing to choose, so the terminal cell must stay closed.
    dialog->tableGpiIn_pressed(0, GpiDlg::ColTerminal);
    EXPECT_EQ(openEditors(*dialog), QStringList());

    chooseInFunction(*dialog, 1, 3);
    // Another terminal entry is picked first, so that trigger type 2 afterwards comes from the
    // change of function and not from what the row had before.
    dialog->tableGpiIn->setCurrentCell(1, GpiDlg::ColTerminal);
    dialog->slotCmbInTerminalSelChange(1);
    chooseInFunction(*dialog, 1, 5);
    EXPECT_EQ(ports->record(1)->record()->function, 6u);
    EXPECT_EQ(ports->triggerTypeOf(1), 2u);
    EXPECT_EQ(picture(dialog->tableGpiIn, 1, GpiDlg::ColTerminal), tlh);
    EXPECT_TRUE(dialog->editedDevices().contains(deviceId(1)));
}

TEST_F(GpiEdit, NoAssignDeletesTheInputsRecordAndItsCellsOpenNothing)
{
    auto dialog = openDialog();
    chooseInFunction(*dialog, 2, 2);
    GpiInPorts* ports = dialog->inPorts(deviceId(1));
    // Both the record and the amplifier number have to be there before the deletion, or the checks
    // after it would hold for a port that never had them.
    ASSERT_TRUE(ports->hasRecord(2));
    ASSERT_TRUE(ports->ampNumbers.contains(2));
    chooseInFunction(*dialog, 2, 0);
    EXPECT_FALSE(ports->hasRecord(2));
    EXPECT_FALSE(ports->ampNumbers.contains(2));
    EXPECT_EQ(rowTexts(dialog->tableGpiIn, 2),
              (QStringList{QStringLiteral("No Assign"), QString(), QString(), QString(), QString()}));
    EXPECT_EQ(picture(dialog->tableGpiIn, 2, GpiDlg::ColTerminal), QString());
    for (const int column : {GpiDlg::ColDevice, GpiDlg::ColParameter, GpiDlg::ColMax, GpiDlg::ColTerminal}) {
        dialog->tableGpiIn_pressed(2, column);
        EXPECT_EQ(openEditors(*dialog), QStringList()) << column;
    }
    // The function cell is the way back to an assignment, so it still opens, with its combo on
    // entry 0 for "No Assign".
    dialog->tableGpiIn_pressed(2, GpiDlg::ColFunction);
    EXPECT_EQ(openEditors(*dialog), QStringList{QStringLiteral("cmbInFunc")});
    EXPECT_EQ(dialog->cmbInFunc->currentIndex(), 0);
}

// Function combo index, the column pressed and the editor that opens on a
// device with two amplifiers. The first amplifier has no scene: its Scene
// Recall row shows "---" and opens nothing.
struct OpenCase {
    int function;
    int column;
    // An empty string means that the press must open nothing.
    const char* editor; // none when empty
};

TEST_F(GpiEdit, InputCellsOpenTheirEditorsOnlyWithSeveralAmplifiers)
{
    const OpenCase cases[] = {
        {2, GpiDlg::ColDevice, "cmbInDev"},        {2, GpiDlg::ColParameter, ""},
        {2, GpiDlg::ColTerminal, "cmbInTerminal"}, {1, GpiDlg::ColParameter, ""},
        {4, GpiDlg::ColParameter, "popupInPrm"},   {4, GpiDlg::ColMin, "popupSlider"},
        {4, GpiDlg::ColMax, "popupSlider"},        {5, GpiDlg::ColMin, ""},
        {5, GpiDlg::ColMax, "popupSlider"},        {5, GpiDlg::ColTerminal, ""},
    };
    for (const int device : {1, 2}) {
        // A new dialog for each device, with nothing saved in between, starts the second pass from
        // untouched rows.
        auto dialog = openDialog();
        dialog->dspGrpComboDevice_activated(device - 1);
        ASSERT_EQ(dialog->currentDevice(), deviceId(device));
        // The slider's value texts are asked below the shown device.
        EXPECT_EQ(guidToString(dialog->popupSlider->slider()->pathKey1), deviceId(device));
        for (const OpenCase& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "device " << device << " function " << c.function << " column " << c.column);
            chooseInFunction(*dialog, 0, c.function);
            dialog->tableGpiIn_pressed(0, c.column);
            // *c.editor is the first character and so zero for "". Function 4 in the parameter
            // column expects popupInPrm on device 1 and an empty list on device 2, whose only
            // amplifier leaves nothing to choose.
            const QStringList expected =
                device == 1 && *c.editor ? QStringList{QLatin1String(c.editor)} : QStringList();
            EXPECT_EQ(openEditors(*dialog), expected);
            // A popup left open would be counted in the next case. The slider case of function 4
            // is directly followed by one of function 5 that expects nothing.
            dialog->popupInPrm->hide();
            dialog->popupSlider->hide();
        }
    }
}

TEST_F(GpiEdit, OnOneAmplifierOnlyNoAssignOutputsOpenTheirOutputTypeAndPulsesTheirPolarity)
{
    auto dialog = openDialog();
    dialog->dspGrpComboDevice_activated(1);
    chooseOutFunction(*dialog, 0, 2);
    EXPECT_EQ(rowTexts(dialog->tableGpiOut, 0).value(1), QStringLiteral("00:Solo"));
    chooseOutFunction(*dialog, 1, 0);
    // Both rows get the same pulse type, so the different results below come from the function and
    // not from the output type.
    for (const int row : {0, 1}) {
        dialog->tableGpiOut->setCurrentCell(row, GpiDlg::ColTerminal);
        dialog->slotCmbOutTerminalSelChange(2);
    }
    const std::pair<int, QStringList> presses[] = {
        {GpiDlg::ColDevice, {}},
        {GpiDlg::ColThreshold, {}},
        {GpiDlg::ColTerminal, {}},
        {GpiDlg::ColPolarity, {}},
    };
    for (const auto& [column, none] : presses) {
        dialog->tableGpiOut_pressed(0, column);
        EXPECT_EQ(openEditors(*dialog), none) << "Mute, column " << column;
    }
    dialog->tableGpiOut_pressed(1, GpiDlg::ColTerminal);
    EXPECT_EQ(openEditors(*dialog), QStringList{QStringLiteral("cmbOutTerminal")});
    // The combo must open on the type chosen above, not on its first entry.
    EXPECT_EQ(dialog->cmbOutTerminal->currentIndex(), 2);
    dialog->tableGpiOut_pressed(1, GpiDlg::ColPolarity);
    EXPECT_EQ(openEditors(*dialog), QStringList{QStringLiteral("cmbOutPolarity")});
}

TEST_F(GpiEdit, AlertAndTheLevelOutputTypesResetThePolarity)
{
    struct Case {
        const char* what;
        // When this is -1 the outputType member is used, otherwise only the function changes and
        // outputType is ignored.
        int function; // -1: the output type changes instead
        int outputType;
    };
    const Case cases[] = {{"Alert", 6, -1}, {"pulse to level high", -1, 0}, {"pulse to level low", -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = openDialog();
        chooseOutFunction(*dialog, 0, 2);
        dialog->tableGpiOut->setCurrentCell(0, GpiDlg::ColTerminal);
        // A pulse type and reversed polarity are set first, since a reset to 0 shows only on
        // values that were not 0 before.
        dialog->slotCmbOutTerminalSelChange(3);
        dialog->slotCmbOutPolaritySelChange(1);
        ASSERT_EQ(picture(dialog->tableGpiOut, 0, GpiDlg::ColPolarity), QStringLiteral("image/TerminalReverse.png"));
        if (c.function >= 0)
            chooseOutFunction(*dialog, 0, c.function);
        else
            dialog->slotCmbOutTerminalSelChange(c.outputType);
        const tagKXGPI_OUT record = *dialog->outPorts(deviceId(1))->record(0)->record();
        // Alert resets the output type as well as the polarity, so its case expects 0 and not the
        // -1 from the table.
        EXPECT_EQ(record.outputType, c.function >= 0 ? 0 : c.outputType);
        EXPECT_EQ(record.polarity, 0);
        EXPECT_EQ(picture(dialog->tableGpiOut, 0, GpiDlg::ColPolarity), QString());
        // Type 0 has the default picture and type 1 the low one. Alert shares the default because
        // it puts the type back to 0.
        EXPECT_EQ(picture(dialog->tableGpiOut, 0, GpiDlg::ColTerminal),
                  c.function >= 0 || c.outputType == 0 ? tlh : QStringLiteral("image/TerminalTH_L.png"));
        if (c.function >= 0)
            EXPECT_EQ(rowTexts(dialog->tableGpiOut, 0).value(1), QStringLiteral("---"));
    }
}

TEST_F(GpiEdit, SceneRecallOnAllListsTheNumberedScenesOfTheLongestAmplifier)
{
    // Main's only scene has number 4 and Sub has none, so the length of the list for "All" is
    // decided by this one number.
    addScene(appendPath(deviceId(1), ampId(1)), 4, QStringLiteral("Evening"));
    auto dialog = openDialog();
    chooseInFunction(*dialog, 0, 1);
    // The first amplifier and its first scene are taken.
    EXPECT_EQ(rowTexts(dialog->tableGpiIn, 0).mid(1, 2),
              (QStringList{QStringLiteral("00:Main"), QStringLiteral("04:Evening")}));
    dialog->tableGpiIn_pressed(0, GpiDlg::ColDevice);
    // The slot below is given a position, so this makes sure that position 0 really is "All".
    ASSERT_EQ(comboTexts(dialog->cmbInDev).value(0), QStringLiteral("All"));
    dialog->slotCmbInDevSelChange(0);
    // Under "All" the position equals the scene number. Position 3 gives "03:Scene 03" although no
    // amplifier has such a scene.
    dialog->slotCmbInPrmSelChange(3);
    EXPECT_EQ(rowTexts(dialog->tableGpiIn, 0).mid(1, 2),
              (QStringList{QStringLiteral("All"), QStringLiteral("03:Scene 03")}));

    dialog->tableGpiIn_pressed(0, GpiDlg::ColParameter);
    EXPECT_EQ(openEditors(*dialog), QStringList{QStringLiteral("cmbInPrm")});
    // The highest number is 4, so the list has five entries, 0 to 4. Their names are general ones:
    // number 4 reads "Scene 04" here and not "Evening".
    EXPECT_EQ(comboTexts(dialog->cmbInPrm),
              (QStringList{QStringLiteral("00:Scene 00"), QStringLiteral("01:Scene 01"), QStringLiteral("02:Scene 02"),
                           QStringLiteral("03:Scene 03"), QStringLiteral("04:Scene 04")}));
    // The combo opens on entry 0 while the record holds scene 3, so the checks below also show
    // that merely opening it does not change the assignment.
    EXPECT_EQ(dialog->cmbInPrm->currentIndex(), 0);
    const tagKXGPI_IN record = *dialog->inPorts(deviceId(1))->record(0)->record();
    EXPECT_EQ(record.allAmps, 1u);
    EXPECT_EQ(record.sceneNo, 3u);
}
