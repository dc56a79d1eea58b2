// The parameter functions of the GPI setup dialog against the document's
// oscillators: the parameter list, the ranges chosen and kept, the value
// slider and the texts the document formats.

#include "GpiTestSupport.h"

#include "GpiFile.h"
#include "GuidPath.h"
#include "ObjectCreation.h"
#include "PopupSlider.h"
#include "TestPaths.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstring>

// Every test here works on the same device, built before the dialog opens. The helpers read back
// both sides of an edit: the text in the table and the record behind it.
class GpiParameters : public GpiFixture {
protected:
    // Device 1 with the oscillator amplifiers "Main" and "Sub" and the
    // generator "Gen".
    void SetUp() override
    {
        GpiFixture::SetUp();
        // A fatal assertion only leaves the function it stands in, so the base set-up can return
        // here with its work undone; adding devices must not go on then.
        if (HasFatalFailure())
            return;
        addGpiDevice(1, 1, QStringLiteral("Rack"));
        addGpiAmp(1, 1, 1, QStringLiteral("Main"));
        addGpiAmp(1, 2, 2, QStringLiteral("Sub"));
        addGpiAmp(1, 3, 3, QStringLiteral("Gen"), GpiModels::gen);
        stringToGuid(ampId(1), main);
    }

    // Column 0 holds an entry's own label, column 1 the full path down to it.
    static QStringList children(const QTreeWidgetItem* item, int column = 0)
    {
        QStringList texts;
        for (int i = 0; i < item->childCount(); ++i)
            texts << item->child(i)->text(column);
        return texts;
    }
    // A cell without an item reads as an empty string instead of dereferencing null.
    static QString cell(const QTableWidget* table, int row, int column)
    {
        return table->item(row, column) ? table->item(row, column)->text() : QString();
    }
    // This returns a copy, so a test has to call it again after each edit. Changing the live
    // record means going through inPorts.
    tagKXGPI_IN input(GpiDlg& dialog, int row) { return *dialog.inPorts(deviceId(1))->record(row)->record(); }

    GUID main{};
};

TEST_F(GpiParameters, TheListShowsTheShownInstancesAndParametersAndChoosesOnlyParameters)
{
    auto dialog = openDialog();
    // The last argument is a position in the function combo, not the stored code: position 4 is
    // stored as function 5.
    chooseInFunction(*dialog, 0, 4);
    dialog->tableGpiIn_pressed(0, GpiDlg::ColParameter);
    ASSERT_FALSE(dialog->popupInPrm->isHidden());
    const QTreeWidget* list = dialog->listViewInPrm;
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // The tree has three levels: component, instance and parameter. Only the last level can be
    // chosen.
    QTreeWidgetItem* oscA = list->topLevelItem(0);
    EXPECT_EQ(oscA->text(0), QStringLiteral("Osc A"));
    EXPECT_EQ(children(oscA), (QStringList{QStringLiteral("Oscillator/0"), QStringLiteral("Oscillator/1")}));
    // The second instance of "Osc B" is labelled "_Spare".
    EXPECT_EQ(children(list->topLevelItem(1)), QStringList{QStringLiteral("Oscillator/0")});
    // No "___PairOn" nor "___PairMoveType".
    EXPECT_EQ(children(oscA->child(1)), (QStringList{QStringLiteral("Level"), QStringLiteral("On"),
                                                     QStringLiteral("VariFrequency"), QStringLiteral("Waveform")}));
    EXPECT_EQ(children(oscA->child(1), 1).value(2), QStringLiteral("Osc A/Oscillator/1/VariFrequency"));
    // The row's parameter is the chosen entry.
    ASSERT_TRUE(list->currentItem());
    EXPECT_EQ(list->currentItem()->text(1), QStringLiteral("Osc A/Oscillator/0/Level"));

    // A component or an instance chooses nothing and keeps the list open.
    for (QTreeWidgetItem* entry : {oscA, oscA->child(1)}) {
        dialog->slotClosePopupInPrm(entry);
        EXPECT_FALSE(dialog->popupInPrm->isHidden());
        EXPECT_EQ(cell(dialog->tableGpiIn, 0, GpiDlg::ColParameter), QStringLiteral("Osc A/Oscillator/0/Level"));
    }
    dialog->slotClosePopupInPrm(listEntry(list, QStringLiteral("Osc A/Oscillator/1/VariFrequency")));
    EXPECT_TRUE(dialog->popupInPrm->isHidden());
    EXPECT_EQ(cell(dialog->tableGpiIn, 0, GpiDlg::ColParameter), QStringLiteral("Osc A/Oscillator/1/VariFrequency"));
    const tagKXGPI_IN record = input(*dialog, 0);
    // The instance in the path, "Oscillator/1", becomes x in the address. The bounds change with
    // the parameter too: they are now the frequency's floats and nothing is left of the level's
    // range.
    EXPECT_EQ(record.prm.id.x, 1);
    EXPECT_EQ(record.prm.vals[kxPrmMinSlot].value.f, 20.0f);
    EXPECT_EQ(record.prm.vals[kxPrmMaxSlot].value.f, 20000.0f);
    EXPECT_EQ(cell(dialog->tableGpiIn, 0, GpiDlg::ColMin), QStringLiteral("20.0Hz"));
}

TEST_F(GpiParameters, AParameterFunctionOnAnEmptyInputTakesTheFirstAmplifierAndParameter)
{
    struct Case {
        int index;
        const char* min;
        const char* max;
    };
    // The level's range is -138.01 to 0 dB, its value at the bottom.
    const Case cases[] = {{4, "-INFINITYdB", "0.00dB"}, {5, "---", "-INFINITYdB"}};
    // Position 4 edits a range and fills both cells. Position 5 sends one value, which is shown in
    // the Max column while Min stays "---".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        auto dialog = openDialog();
        chooseInFunction(*dialog, 0, c.index);
        EXPECT_EQ(cell(dialog->tableGpiIn, 0, GpiDlg::ColDevice), QStringLiteral("00:Main"));
        EXPECT_EQ(cell(dialog->tableGpiIn, 0, GpiDlg::ColParameter), QStringLiteral("Osc A/Oscillator/0/Level"));
        EXPECT_EQ(cell(dialog->tableGpiIn, 0, GpiDlg::ColMin), QLatin1String(c.min));
        EXPECT_EQ(cell(dialog->tableGpiIn, 0, GpiDlg::ColMax), QLatin1String(c.max));
        const tagKXGPI_IN record = input(*dialog, 0);
        EXPECT_EQ(record.ampId, main);
        EXPECT_EQ(record.sceneNo, 1u);
        EXPECT_EQ(record.prm.id.cpt, 1);
        // The row's amplifier number is the document's own, 1, although the cell shows it reduced
        // by one as "00:Main".
        EXPECT_EQ(dialog->inPorts(deviceId(1))->ampNumbers.value(0), 1);
        if (c.index == 4) {
            // Levels are stored in hundredths of a dB, so -13801 stands for -138.01 dB; the
            // document writes this bottom value as -INFINITYdB.
            EXPECT_EQ(record.prm.vals[kxPrmMinSlot].value.i16, -13801);
            EXPECT_EQ(record.prm.vals[kxPrmMaxSlot].value.i16, 0);
        } else {
            EXPECT_EQ(record.prm.vals[kxPrmValueSlot].value.i16, -13801);
        }
    }
}

TEST_F(GpiParameters, AnotherAmplifierKeepsTheAddressItOffersAndStartsAtTheFullRange)
{
    auto dialog = openDialog();
    chooseInFunction(*dialog, 0, 4);
    // The slots are not told a row, so the current cell has to name it before they are called.
    dialog->tableGpiIn->setCurrentCell(0, GpiDlg::ColParameter);
    dialog->slotClosePopupInPrm(listEntry(dialog->listViewInPrm, QStringLiteral("Osc B/Oscillator/0/Level")));
    KXPRM_VAL narrow{KXPrmType::Int16, 0, {}};
    narrow.value.i16 = -6000;
    // The first argument is the thumb: 1 for the lower, 2 for the upper. The range is narrowed to
    // -60 dB so that a return to -13801 after the amplifier changes can be seen.
    dialog->slotChangeMinMaxIn(1, narrow);
    ASSERT_EQ(input(*dialog, 0).prm.vals[kxPrmMinSlot].value.i16, -6000);

    struct Case {
        int amp; // index in the combo: "00:Main", "01:Sub", "02:Gen"
        const char* path;
        WORD number;
    };
    // "Sub" offers the same address, so "Osc B" stays chosen rather than falling back to the first
    // entry. "Gen" does not offer it and takes its own first parameter. Both cases run in one
    // dialog, so the second starts from "Sub".
    const Case cases[] = {{1, "Osc B/Oscillator/0/Level", 2}, {2, "Gen/Oscillator/0/Level", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        dialog->tableGpiIn_pressed(0, GpiDlg::ColDevice);
        ASSERT_EQ(openEditors(*dialog), QStringList{QStringLiteral("cmbInDev")});
        dialog->slotCmbInDevSelChange(c.amp);
        EXPECT_EQ(cell(dialog->tableGpiIn, 0, GpiDlg::ColParameter), QLatin1String(c.path));
        const tagKXGPI_IN record = input(*dialog, 0);
        EXPECT_EQ(record.prm.vals[kxPrmMinSlot].value.i16, -13801);
        EXPECT_EQ(record.prm.vals[kxPrmMaxSlot].value.i16, 0);
        EXPECT_EQ(dialog->inPorts(deviceId(1))->ampNumbers.value(0), c.number);
        EXPECT_EQ(cell(dialog->tableGpiIn, 0, GpiDlg::ColMin), QStringLiteral("-INFINITYdB"));
    }
}

// An amplifier without GPI parameters takes none from the one before: the
// row keeps no parameter, and it comes back so from the files instead of
// being dropped as No Assign for a parameter the amplifier does not have.
TEST_F(GpiParameters, AnAmplifierWithoutParametersKeepsNoParameterAndSurvivesTheFiles)
{
    // Added before the dialog opens, as the fourth amplifier, which makes it index 3 in the combo
    // and "03:Plain" in the cell.
    addGpiAmp(1, 4, 4, QStringLiteral("Plain"), GpiModels::amp);
    {
        auto dialog = openDialog();
        for (int row : {0, 1}) {
            SCOPED_TRACE(row);
            // Row 0 takes the range function and row 1 the direct one, so that both kinds of value
            // slot are covered.
            chooseInFunction(*dialog, row, row == 0 ? 4 : 5);
            dialog->tableGpiIn_pressed(row, GpiDlg::ColDevice);
            dialog->slotCmbInDevSelChange(3);
            EXPECT_EQ(cell(dialog->tableGpiIn, row, GpiDlg::ColDevice), QStringLiteral("03:Plain"));
            EXPECT_EQ(cell(dialog->tableGpiIn, row, GpiDlg::ColParameter), QStringLiteral("---"));
            EXPECT_EQ(cell(dialog->tableGpiIn, row, GpiDlg::ColMin), QStringLiteral("---"));
            const tagKXGPI_IN record = input(*dialog, row);
            EXPECT_EQ(record.prm.id.cpt, 0);
            // Type 0 marks a slot without a value. The range slots and the direct slot must both
            // be emptied, or the previous amplifier's bounds would be stored with a row that has
            // no parameter.
            EXPECT_EQ(record.prm.vals[kxPrmMinSlot].type, 0u);
            EXPECT_EQ(record.prm.vals[kxPrmValueSlot].type, 0u);
            EXPECT_FALSE(dialog->inPorts(deviceId(1))->prmData.contains(row));
        }
        // OK writes the files. The block then ends the first dialog, so the next one can only know
        // the rows from what was written.
        dialog->pushButtonOK->click();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
    }
    auto again = openDialog();
    EXPECT_EQ(columnTexts(again->tableGpiIn, GpiDlg::ColFunction).mid(0, 2),
              (QStringList{QStringLiteral("Parameter Value Edit"), QStringLiteral("Direct Parameter Value")}));
    EXPECT_EQ(columnTexts(again->tableGpiIn, GpiDlg::ColDevice).mid(0, 2),
              (QStringList{QStringLiteral("03:Plain"), QStringLiteral("03:Plain")}));
    EXPECT_EQ(columnTexts(again->tableGpiIn, GpiDlg::ColParameter).mid(0, 2),
              (QStringList{QStringLiteral("---"), QStringLiteral("---")}));
}

TEST_F(GpiParameters, TheReversedScaleSwapsWhichBoundAThumbSets)
{
    auto dialog = openDialog();
    chooseInFunction(*dialog, 0, 4);
    // The flag is set on the live record after the cells were filled, so the cells still show the
    // texts of the normal scale.
    dialog->inPorts(deviceId(1))->records[0]->record()->prm.select |= kxPrmReversedScale;
    KXPRM_VAL value{KXPrmType::Int16, 0, {}};
    value.value.i16 = -600;
    dialog->slotChangeMinMaxIn(1, value);
    tagKXGPI_IN record = input(*dialog, 0);
    // On a reversed scale thumb 1 sets the maximum slot, but its text still goes to the Min
    // column. Here -600 lands in the maximum and shows as "-6.00dB" under Min, while the Max cell
    // keeps its old "0.00dB" because only the moved thumb's cell is rewritten.
    EXPECT_EQ(record.prm.vals[kxPrmMaxSlot].value.i16, -600);
    EXPECT_EQ(record.prm.vals[kxPrmMinSlot].value.i16, -13801);
    EXPECT_EQ(cell(dialog->tableGpiIn, 0, GpiDlg::ColMin), QStringLiteral("-6.00dB"));
    EXPECT_EQ(cell(dialog->tableGpiIn, 0, GpiDlg::ColMax), QStringLiteral("0.00dB"));
    value.value.i16 = -1200;
    dialog->slotChangeMinMaxIn(2, value);
    record = input(*dialog, 0);
    // Thumb 2 is the mirror case: -1200 goes to the minimum slot and shows as "-12.00dB" under
    // Max.
    EXPECT_EQ(record.prm.vals[kxPrmMinSlot].value.i16, -1200);
    EXPECT_EQ(cell(dialog->tableGpiIn, 0, GpiDlg::ColMax), QStringLiteral("-12.00dB"));
}

TEST_F(GpiParameters, AOneStepOutputThresholdIsHalfwayAndStaysFixed)
{
    auto dialog = openDialog();
    chooseOutFunction(*dialog, 0, 4);
    // A level threshold starts at the parameter's minimum, shown by the
    // document, and its cell opens the slider.
    EXPECT_EQ(cell(dialog->tableGpiOut, 0, GpiDlg::ColThreshold), QStringLiteral("-INFINITYdB"));
    dialog->tableGpiOut_pressed(0, GpiDlg::ColThreshold);
    EXPECT_EQ(openEditors(*dialog), QStringList{QStringLiteral("popupSlider")});
    // The slider is closed by hand so that the later check for no open editor is not met by this
    // one.
    dialog->popupSlider->hide();

    dialog->tableGpiOut_pressed(0, GpiDlg::ColParameter);
    ASSERT_FALSE(dialog->popupOutPrm->isHidden());
    dialog->slotClosePopupOutPrm(listEntry(dialog->listViewOutPrm, QStringLiteral("Osc A/Oscillator/0/On")));
    EXPECT_TRUE(dialog->popupOutPrm->isHidden());
    const tagKXGPI_OUT record = *dialog->outPorts(deviceId(1))->record(0)->record();
    EXPECT_EQ(record.threshold.type, KXPrmType::Float);
    // Halfway between 0 and 1 is no whole number, which is why the threshold is held as a float.
    EXPECT_EQ(record.threshold.value.f, 0.5f);
    EXPECT_EQ(cell(dialog->tableGpiOut, 0, GpiDlg::ColThreshold), QStringLiteral("0.5"));
    dialog->tableGpiOut_pressed(0, GpiDlg::ColThreshold);
    // With a single step there is nothing to adjust, so pressing the cell opens no editor.
    EXPECT_EQ(openEditors(*dialog), QStringList());

    // The frequency has no step of its own: bounds the document cannot tell
    // make no one-step range of it.
    dialog->tableGpiOut_pressed(0, GpiDlg::ColParameter);
    // The component becomes unreadable only after the press that opens the list, and it stays so
    // until the test ends.
    overlay->failingReads << appendPath(appendPath(deviceId(1), ampId(1)), QStringLiteral("1"));
    dialog->slotClosePopupOutPrm(listEntry(dialog->listViewOutPrm, QStringLiteral("Osc A/Oscillator/0/VariFrequency")));
    const KXPRM_VAL threshold = dialog->outPorts(deviceId(1))->record(0)->record()->threshold;
    EXPECT_EQ(threshold.type, KXPrmType::Float);
    // The threshold starts at the frequency's minimum, 20, as for any parameter with more than one
    // step; taken for a one-step range it would have been put at a midpoint.
    EXPECT_EQ(threshold.value.f, 20.0f);
    EXPECT_EQ(cell(dialog->tableGpiOut, 0, GpiDlg::ColThreshold), QStringLiteral("20.0Hz"));
}

TEST_F(GpiParameters, ADirectOutputKeepsTheBoundsTheDocumentGives)
{
    auto dialog = openDialog();
    chooseOutFunction(*dialog, 1, 5);
    KXPRM_VAL value{KXPrmType::Int16, 0, {}};
    value.value.i16 = -600;
    dialog->tableGpiOut->setCurrentCell(1, GpiDlg::ColThreshold);
    // The slider's value goes to the threshold alone. The parameter's own minimum and maximum
    // remain the full range, -13801 to 0.
    dialog->slotChangeMinMaxOut(1, value);
    const tagKXGPI_OUT record = *dialog->outPorts(deviceId(1))->record(1)->record();
    EXPECT_EQ(record.threshold.value.i16, -600);
    EXPECT_EQ(record.prm.vals[kxPrmMinSlot].value.i16, -13801);
    EXPECT_EQ(record.prm.vals[kxPrmMaxSlot].value.i16, 0);
    EXPECT_EQ(cell(dialog->tableGpiOut, 1, GpiDlg::ColThreshold), QStringLiteral("-6.00dB"));
}

TEST_F(GpiParameters, WithoutTheDocumentsTextAValueIsShownInTheFormatOfItsType)
{
    auto dialog = openDialog();
    chooseInFunction(*dialog, 0, 4);
    // Reads fail only from here on, after the function has chosen its parameter, so the row has a
    // valid address and a known unit to format with.
    overlay->failingReads << appendPath(appendPath(deviceId(1), ampId(1)), QStringLiteral("1"));
    const KXPRM_ID address = input(*dialog, 0).prm.id;
    struct Case {
        DWORD type;
        ULONGLONG raw;
        const char* text; // null: the cell is left as it was
    };
    float half = 2.5f;
    ULONGLONG floatBits = 0;
    // Only the four bytes of the float are copied into the zeroed 64-bit value. On a little-endian
    // machine they are its low bytes, where the union's float member reads them again.
    std::memcpy(&floatBits, &half, sizeof half);
    double third = -1.5;
    ULONGLONG doubleBits = 0;
    std::memcpy(&doubleBits, &third, sizeof third);
    // The same bits are read by type: 0xF6 is 246 unsigned and 246 - 256 = -10 signed, and 0xFFF6
    // is 65526 or 65526 - 65536 = -10. A text value and type 0 have no numeric format and leave
    // the cell alone.
    const Case cases[] = {
        {KXPrmType::Int8, 0xF6, "-10dB"},
        {KXPrmType::Int16, 0xFFF6, "-10dB"},
        {KXPrmType::Int32, 0xFFFFFFF6, "-10dB"},
        {KXPrmType::UInt8, 0xF6, "246dB"},
        {KXPrmType::UInt16, 0xFFF6, "65526dB"},
        {KXPrmType::Float, floatBits, "2.5dB"},
        {KXPrmType::Double, doubleBits, "-1.5dB"},
        {KXPrmType::Text, 0, nullptr},
        {0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A marker text tells a cell that was left alone from one that was written.
        dialog->tableGpiIn->item(0, GpiDlg::ColMin)->setText(QStringLiteral("before"));
        KXPRM_VAL value{c.type, 0, {}};
        value.value.raw = c.raw;
        // The value only points into this string's buffer, so the string has to live until the
        // call below has returned.
        QString text = QStringLiteral("On");
        if (c.type == KXPrmType::Text)
            value.value.str = reinterpret_cast<LPWSTR>(text.data());
        dialog->setTextInMinMax(0, GpiDlg::ColMin, value, address);
        EXPECT_EQ(cell(dialog->tableGpiIn, 0, GpiDlg::ColMin),
                  c.text ? QLatin1String(c.text) : QLatin1String("before"));
    }
}

TEST_F(GpiParameters, OkWritesTheEditedRowsThatTheReadersAndTheNextOpeningKeep)
{
    KXPRM_VAL low{KXPrmType::Int16, 0, {}};
    low.value.i16 = -6000;
    KXPRM_VAL high{KXPrmType::Int16, 0, {}};
    high.value.i16 = -100;
    {
        auto dialog = openDialog();
        chooseInFunction(*dialog, 0, 4);
        dialog->slotChangeMinMaxIn(1, low);
        dialog->slotChangeMinMaxIn(2, high);
        chooseInFunction(*dialog, 1, 5);
        // A direct value is moved with the upper thumb, matching the Max column it is shown in; it
        // ends up in the value slot.
        dialog->slotChangeMinMaxIn(2, low);
        chooseInFunction(*dialog, 2, 6);
        chooseOutFunction(*dialog, 0, 4);
        dialog->tableGpiOut->setCurrentCell(0, GpiDlg::ColThreshold);
        dialog->slotChangeMinMaxOut(1, high);
        chooseOutFunction(*dialog, 1, 2);
        dialog->tableGpiOut->setCurrentCell(1, GpiDlg::ColTerminal);
        dialog->slotCmbOutTerminalSelChange(3);
        dialog->slotCmbOutPolaritySelChange(1);
        dialog->pushButtonOK->click();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
    }
    GpiInPorts in(4);
    ASSERT_TRUE(GpiInFile(deviceId(1), list.get()).read(deviceFolder(1), in));
    // Three records come back, one for each input row that was given a function above.
    ASSERT_EQ(in.records.size(), 3u);
    const tagKXGPI_IN& range = *in.records[0]->record();
    // The files hold function codes, not combo positions: positions 4, 5 and 6 come back as 5, 6
    // and 4.
    EXPECT_EQ(range.function, 5u);
    EXPECT_EQ(range.ampId, main);
    EXPECT_EQ(range.prm.id.cpt, 1);
    EXPECT_EQ(range.prm.vals[kxPrmMinSlot].value.i16, -6000);
    EXPECT_EQ(range.prm.vals[kxPrmMaxSlot].value.i16, -100);
    EXPECT_EQ(in.records[1]->record()->function, 6u);
    EXPECT_EQ(in.records[1]->record()->prm.vals[kxPrmValueSlot].value.i16, -6000);
    // The test sets no trigger type, so the 2 here and in the next record comes with the choice of
    // function.
    EXPECT_EQ(in.records[1]->record()->triggerType, 2u);
    EXPECT_EQ(in.records[2]->record()->function, 4u);
    EXPECT_EQ(in.records[2]->record()->triggerType, 2u);
    GpiOutPorts out(2);
    ASSERT_TRUE(GpiOutFile(deviceId(1), list.get()).read(deviceFolder(1), out));
    EXPECT_EQ(out.records[0]->record()->function, 4u);
    EXPECT_EQ(out.records[0]->record()->threshold.value.i16, -100);
    EXPECT_EQ(out.records[1]->record()->function, 2u);
    EXPECT_EQ(out.records[1]->record()->outputType, 3);
    EXPECT_EQ(out.records[1]->record()->polarity, 1);

    // The rebuilt rows keep the stored range and value; the same parameter
    // chosen again by hand starts at its full range.
    auto again = openDialog();
    EXPECT_EQ(cell(again->tableGpiIn, 0, GpiDlg::ColMin), QStringLiteral("-60.00dB"));
    EXPECT_EQ(cell(again->tableGpiIn, 0, GpiDlg::ColMax), QStringLiteral("-1.00dB"));
    EXPECT_EQ(cell(again->tableGpiIn, 1, GpiDlg::ColMax), QStringLiteral("-60.00dB"));
    EXPECT_EQ(cell(again->tableGpiOut, 0, GpiDlg::ColThreshold), QStringLiteral("-1.00dB"));
    // Filling the tables from the files must not count as an edit. This has to be checked before
    // the presses and choices below.
    EXPECT_TRUE(again->editedDevices().isEmpty());
    again->tableGpiIn_pressed(0, GpiDlg::ColParameter);
    again->slotClosePopupInPrm(listEntry(again->listViewInPrm, QStringLiteral("Osc A/Oscillator/0/Level")));
    // Choosing the parameter by hand discards the stored -6000 even though the parameter is the
    // same one.
    EXPECT_EQ(input(*again, 0).prm.vals[kxPrmMinSlot].value.i16, -13801);
    EXPECT_EQ(cell(again->tableGpiIn, 0, GpiDlg::ColMin), QStringLiteral("-INFINITYdB"));

    again->show();
    const QDir folder(QString::fromUtf8(TARNEL_GPI_SCREENSHOTS));
    // Saving a picture does not create missing folders, so the path is made first.
    QDir().mkpath(folder.path());
    EXPECT_TRUE(again->grab().save(folder.filePath(QStringLiteral("gpi-parameters.png"))));
    again->tableGpiIn_pressed(0, GpiDlg::ColParameter);
    EXPECT_TRUE(again->popupInPrm->grab().save(folder.filePath(QStringLiteral("gpi-parameter-list.png"))));
    again->popupInPrm->hide();
    again->tableGpiIn_pressed(0, GpiDlg::ColMin);
    EXPECT_TRUE(again->popupSlider->grab().save(folder.filePath(QStringLiteral("gpi-slider.png"))));
}

TEST_F(GpiParameters, PressesAndChoicesReachTheSlotsAndTheSliderAnswersTheTableThatOpenedIt)
{
    auto dialog = openDialog();
    dialog->show();
    QTableWidget* in = dialog->tableGpiIn;
    // A real click at the centre of row 1's first cell tests the connection from the table to its
    // slot; the dialog must be shown first so that the cells are laid out.
    QTest::mouseClick(in->viewport(), Qt::LeftButton, {}, in->visualRect(in->model()->index(1, 0)).center());
    ASSERT_EQ(openEditors(*dialog), QStringList{QStringLiteral("cmbInFunc")});
    // Qt sends activated only for a user's choice, not for an index set by code, so the signal is
    // emitted directly.
    emit dialog->cmbInFunc->activated(4);
    EXPECT_EQ(cell(in, 1, GpiDlg::ColParameter), QStringLiteral("Osc A/Oscillator/0/Level"));
    dialog->tableGpiIn_pressed(1, GpiDlg::ColParameter);
    emit dialog->listViewInPrm->itemClicked(
        listEntry(dialog->listViewInPrm, QStringLiteral("Osc A/Oscillator/0/Waveform")), 0);
    EXPECT_EQ(cell(in, 1, GpiDlg::ColParameter), QStringLiteral("Osc A/Oscillator/0/Waveform"));
    EXPECT_TRUE(dialog->popupInPrm->isHidden());

    chooseOutFunction(*dialog, 0, 4);
    // Both tables now have a parameter row and share one slider. The output's threshold is kept
    // here to prove that an answer meant for the input leaves it alone.
    const KXPRM_VAL outBefore = dialog->outPorts(deviceId(1))->record(0)->record()->threshold;
    dialog->tableGpiIn_pressed(1, GpiDlg::ColMax);
    ASSERT_FALSE(dialog->popupSlider->isHidden());
    KXPRM_VAL value{KXPrmType::Int16, 0, {}};
    value.value.i16 = 2;
    emit dialog->popupSlider->changeVal(2, value);
    EXPECT_TRUE(dialog->popupSlider->isHidden());
    EXPECT_EQ(input(*dialog, 1).prm.vals[kxPrmMaxSlot].value.i16, 2);
    const KXPRM_VAL outAfter = dialog->outPorts(deviceId(1))->record(0)->record()->threshold;
    EXPECT_EQ(outAfter.value.i16, outBefore.value.i16);

    dialog->tableGpiOut_pressed(0, GpiDlg::ColThreshold);
    // The same slider, opened from the output table this time, must write to the threshold, while
    // the input's maximum of 2 stays.
    ASSERT_FALSE(dialog->popupSlider->isHidden());
    value.value.i16 = -600;
    emit dialog->popupSlider->changeVal(1, value);
    EXPECT_EQ(dialog->outPorts(deviceId(1))->record(0)->record()->threshold.value.i16, -600);
    EXPECT_EQ(input(*dialog, 1).prm.vals[kxPrmMaxSlot].value.i16, 2);

    // Functions without a parameter give theirs up, and a parameter function
    // starts from none.
    chooseInFunction(*dialog, 1, 2);
    EXPECT_EQ(input(*dialog, 1).prm.id.cpt, 0);
    EXPECT_EQ(input(*dialog, 1).sceneNo, 0u);
    chooseOutFunction(*dialog, 0, 6);
    EXPECT_EQ(dialog->outPorts(deviceId(1))->record(0)->record()->prm.id.cpt, 0);
    chooseInFunction(*dialog, 1, 5);
    // The row had "Waveform" before it lost its parameter. Getting "Level" back shows that the
    // first parameter is taken afresh and the earlier choice is not remembered.
    EXPECT_EQ(cell(in, 1, GpiDlg::ColParameter), QStringLiteral("Osc A/Oscillator/0/Level"));
}
