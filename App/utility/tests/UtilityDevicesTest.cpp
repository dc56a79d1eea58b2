// The utility dialog's device list, the tabs a selection shows, the
// Information tab and the checks of its notifications.
#include "UtilityTestSupport.h"

#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "UpdateGuard.h"
#include "SharedGuids.h"

#include <gtest/gtest.h>

namespace {

// The tests prepare devices, cards, parameters and the answers of the fake Translator, open the
// utility dialog on them and read its widgets. That data has to be in place before openDialog();
// tests that change it later discard the dialog and open a new one. The selection, given at
// opening or through select(), decides which tabs exist and which controls are enabled. The
// notification test passes events straight to notify() and checks the returned codes only.
class UtilityDevices : public UtilityFixture {};

// Collects the titles in tab order, so that comparing lists checks the position of the tabs as
// well as their presence.
QStringList tabTitles(const QTabWidget* tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

const QStringList allTabTitles{"Information", "Setup", "Date/Time", "GPI"};

} // namespace

TEST_F(UtilityDevices, AnEmptyAreaShowsFourTabsWithEverythingDisabled)
{
    ASSERT_TRUE(openDialog());
    EXPECT_EQ(dialog->listViewDevice->topLevelItemCount(), 0);
    EXPECT_EQ(tabTitles(dialog->tabWidget), allTabTitles);
    // The element type is spelled out because the pointers have different widget types, from which
    // no common list type can be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{dialog->textLabelBatteryTxt, dialog->textLabelFVerTxt,
                                                            dialog->spinBoxLCDContrast, dialog->buttonGroupUserLock,
                                                            dialog->groupBoxDimmer, dialog->checkBoxGPIAll,
                                                            dialog->pushButtonGPIMin, dialog->textLabelDTLabel})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    shoot(QStringLiteral("utility-empty.png"));
}

TEST_F(UtilityDevices, InitializeRefusesWhatItCannotWorkWith)
{
    // Built directly, so that initialize() can be given a null document.
    dialog = std::make_unique<UtilityDlg>();
    EXPECT_FALSE(dialog->initialize(nullptr, QString()));
    // Each obstacle is removed before the next is set, so every refusal has a single cause. The
    // success at the end shows that nothing else stood in the way.
    view->withoutTranslator = true;
    EXPECT_FALSE(openDialog());
    view->withoutTranslator = false;
    overlay->currentArea = GUID_NULL;
    EXPECT_FALSE(openDialog());
    overlay->currentArea = areaGuid(1);
    overlay->deviceListFails = true;
    EXPECT_FALSE(openDialog());
    overlay->deviceListFails = false;
    EXPECT_TRUE(openDialog());
}

TEST_F(UtilityDevices, DevicesAndCardsAreListedWithTheirSlotsAndHiddenColumns)
{
    setHexIds(true);
    // The device with ID 26 is added before the one with ID 3, so the order of insertion cannot
    // pass for sorting.
    addUtilDevice(1, QStringLiteral("UtilGR"), 3, 26, QStringLiteral("Stage"));
    addCard(1, 1, QStringLiteral("UtilCard"), 10, 3, QStringLiteral("Input"));
    events->nullCards << deviceId(1);
    addUtilDevice(2, QStringLiteral("UtilPlain"), 0, 3, QStringLiteral("Lobby"));
    // A device of another area is not listed.
    addDevice(deviceId(3), areaGuid(2), QStringLiteral("Elsewhere"), QStringLiteral("UtilGR"), 4);
    // The card name is found under the device path followed by 5/2.
    translator.cards.insert(appendPath(devicePath(1), QStringLiteral("5/2")), {QStringLiteral("NZ"), QString()});
    ASSERT_TRUE(openDialog());

    ASSERT_EQ(dialog->listViewDevice->topLevelItemCount(), 2);
    // Sorted by ID: 03h before 1Ah.
    QTreeWidgetItem* lobby = dialog->listViewDevice->topLevelItem(0);
    QTreeWidgetItem* stage = dialog->listViewDevice->topLevelItem(1);
    EXPECT_EQ(lobby->text(0), "Lobby");
    // A device with status 0 is listed but cannot be selected.
    EXPECT_TRUE(lobby->isDisabled());
    EXPECT_EQ(stage->text(0), "Stage");
    EXPECT_EQ(stage->text(UtilityDlg::IdColumn), "1Ah");
    EXPECT_EQ(stage->text(UtilityDlg::ModelColumn), "UtilGR");
    EXPECT_EQ(stage->text(UtilityDlg::StatusColumn), "3");
    EXPECT_EQ(stage->text(UtilityDlg::DeviceGuidColumn), deviceId(1));
    EXPECT_EQ(stage->text(UtilityDlg::CardGuidColumn), QString::fromLatin1(kxNullGuidText));
    EXPECT_EQ(stage->text(UtilityDlg::UiTypeColumn), "UIType91");
    EXPECT_EQ(stage->text(UtilityDlg::SlotCardColumn), "NZ");
    EXPECT_EQ(stage->text(UtilityDlg::SceneCountColumn), "8");
    EXPECT_TRUE(stage->isExpanded());
    // The stored slot number less one; the null card gets no item.
    ASSERT_EQ(stage->childCount(), 1);
    QTreeWidgetItem* card = stage->child(0);
    EXPECT_EQ(card->text(0), "09h:Input");
    EXPECT_EQ(card->text(UtilityDlg::ModelColumn), "UtilCard");
    EXPECT_EQ(card->text(UtilityDlg::CardGuidColumn), ampId(11));
    // The card's row repeats the slot card name and the scene count of its device.
    EXPECT_EQ(card->text(UtilityDlg::SlotCardColumn), "NZ");
    EXPECT_EQ(card->text(UtilityDlg::SceneCountColumn), "8");
    EXPECT_EQ(dialog->itemOfPath(cardPath(1, 1)), card);
    EXPECT_EQ(dialog->listViewDevice->selectionMode(), QAbstractItemView::ExtendedSelection);
    // From the status column on, the columns only hold data for the row and are never shown.
    for (int column = UtilityDlg::StatusColumn; column < UtilityDlg::columnCount; ++column)
        EXPECT_TRUE(dialog->listViewDevice->isColumnHidden(column));

    dialog.reset();
    setHexIds(false);
    ASSERT_TRUE(openDialog());
    // The same stored values in decimal: slot 10 less one gives 9, without padding or suffix, and
    // the ID 1Ah reads 26.
    EXPECT_EQ(dialog->itemOfPath(cardPath(1, 1))->text(0), "9:Input");
    EXPECT_EQ(dialog->itemOfPath(devicePath(1))->text(UtilityDlg::IdColumn), "26");
}

TEST_F(UtilityDevices, AMonitoredDeviceMakesTheListSingleSelectionAndIsReadOnly)
{
    // Status 2 is the monitored state and status 3 the online one. One monitored device is enough
    // to limit the whole list to single selection.
    const QString watched = addUtilDevice(1, QStringLiteral("UtilGR"), 2, 1);
    const QString online = addUtilDevice(2, QStringLiteral("UtilGR"), 3, 2);
    setAllParams(watched);
    setAllParams(online);
    ASSERT_TRUE(openDialog(watched));
    EXPECT_EQ(dialog->listViewDevice->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(dialog->itemOfPath(watched)->isSelected());
    // Shown, but not to be changed.
    EXPECT_TRUE(dialog->textLabelUserLock->isEnabled());
    EXPECT_FALSE(dialog->buttonGroupUserLock->isEnabled());
    // The value is loaded even though the group is disabled.
    EXPECT_TRUE(dialog->radioButtonUserLockOff->isChecked());
    // Read-only follows the selected device: moving to the online one enables the controls,
    // although the list still allows one selection only.
    select({online});
    EXPECT_TRUE(dialog->buttonGroupUserLock->isEnabled());
    EXPECT_TRUE(dialog->spinBoxLCDContrast->isEnabled());
}

TEST_F(UtilityDevices, WithoutTheEditRightEverythingIsReadOnly)
{
    const QString device = addUtilDevice(1, QStringLiteral("UtilGR"), 3, 1);
    setAllParams(device);
    // 0x0E is 1110 in binary, so bit 0 is off. The device is online, which leaves the missing
    // right as the only reason for read-only.
    events->roleRights = 0x0E;
    ASSERT_TRUE(openDialog(device));
    EXPECT_EQ(dialog->listViewDevice->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(dialog->textLabelUserLock->isEnabled());
    EXPECT_FALSE(dialog->buttonGroupUserLock->isEnabled());
    EXPECT_FALSE(dialog->spinBoxLCDContrast->isEnabled());
}

TEST_F(UtilityDevices, ACardLeavesOnlySetupAndADeviceBringsTheTabsBackInPlace)
{
    const QString device = addUtilDevice(1, QStringLiteral("UtilGR"), 3, 1);
    const QString card = addCard(1, 1, QStringLiteral("UtilCard"), 2, 3);
    const QString other = addUtilDevice(2, QStringLiteral("UtilGR"), 3, 2);
    ASSERT_TRUE(openDialog(card));
    EXPECT_EQ(tabTitles(dialog->tabWidget), QStringList{"Setup"});
    select({device});
    EXPECT_EQ(tabTitles(dialog->tabWidget), allTabTitles);
    // Titles alone would not show that the same page returned to its old index.
    EXPECT_EQ(dialog->tabWidget->widget(3), dialog->TabPage_3);
    // Several devices reduce the tabs like a card does.
    select({device, other});
    EXPECT_EQ(tabTitles(dialog->tabWidget), QStringList{"Setup"});
    select({});
    // An empty selection brings back all four tabs, but with their controls disabled.
    EXPECT_EQ(tabTitles(dialog->tabWidget), allTabTitles);
    EXPECT_FALSE(dialog->textLabelUserLock->isEnabled());
}

TEST_F(UtilityDevices, AnUnknownPreselectionSelectsNothing)
{
    addUtilDevice(1, QStringLiteral("UtilGR"), 3, 1);
    // No device 9 exists. The dialog still opens and behaves as if nothing had been preselected.
    ASSERT_TRUE(openDialog(devicePath(9)));
    EXPECT_TRUE(dialog->listViewDevice->selectedItems().isEmpty());
    EXPECT_FALSE(dialog->textLabelFVerTxt->isEnabled());
    EXPECT_FALSE(dialog->buttonGroupMuteLock->isEnabled());
}

TEST_F(UtilityDevices, InformationShowsWhatTheTranslatorAndTheDocumentReport)
{
    const QString device = addUtilDevice(1, QStringLiteral("UtilGR"), 3, 1);
    setParam(device, QStringLiteral("UIType91"), QStringLiteral("Network/0/0/DhcpOn/0"), KXPrmType::UInt16, 1);
    setParam(device, QStringLiteral("UIType91"), QStringLiteral("Network/0/0/ExDevCtrlPort/0"), KXPrmType::UInt16,
             49153);
    translator.versions.insert(deviceId(1), QStringLiteral("V1.20"));
    // Split from the highest byte down, C0 A8 00 0A is 192, 168, 0 and 10; the label pads each
    // part to three digits.
    translator.addresses.insert(deviceId(1), 0xC0A8000AU);
    translator.cards.insert(appendPath(device, QStringLiteral("5/2")), {QStringLiteral("Card name"), QString()});
    ASSERT_TRUE(openDialog(device));
    EXPECT_EQ(dialog->textLabelFVer->text(), "V1.20");
    EXPECT_TRUE(dialog->textLabelFVerTxt->isEnabled());
    // The Translator stand-in knows no serial numbers.
    EXPECT_FALSE(dialog->textLabelSerialNoTxt->isEnabled());
    EXPECT_EQ(dialog->textLabelSerialNo->text(), "");
    EXPECT_EQ(dialog->textLabelSlot->text(), "Card name");
    EXPECT_EQ(dialog->textLabelIpMode->text(), "DHCP");
    EXPECT_EQ(dialog->textLabelIpAdd->text(), "192.168.000.010");
    EXPECT_EQ(dialog->textLabelExtPort->text(), "49153");
    EXPECT_TRUE(dialog->textLabelMacTxt->isEnabled());
    shoot(QStringLiteral("utility-information.png"));
}

TEST_F(UtilityDevices, AnRlqModelShowsItsFixedPortAndUnitIdMode)
{
    const QString device = addUtilDevice(1, QStringLiteral("UtilRLQ"), 3, 1);
    setParam(device, QStringLiteral("UIType92"), QStringLiteral("Network/0/0/DhcpOn/0"), KXPrmType::UInt16, 1);
    setParam(device, QStringLiteral("UIType92"), QStringLiteral("Network/0/0/ExDevCtrlPort/0"), KXPrmType::UInt16,
             49153);
    ASSERT_TRUE(openDialog(device));
    // The stored port 49153 is ignored for this model, and the DhcpOn value 1, shown as DHCP for
    // UtilGR, reads UNIT ID here.
    EXPECT_EQ(dialog->textLabelExtPort->text(), "49280");
    EXPECT_EQ(dialog->textLabelIpMode->text(), "UNIT ID");
    // No removable slot: no card.
    EXPECT_FALSE(dialog->textLabelSlotTxt->isEnabled());
    // Bit 5 of the flags word (which the Translator writes): the address
    // comes from the computer.
    dialog.reset();
    KXDevInfo record;
    KXStrInfo at(deviceId(1));
    // The record is read first so that the write below starts from the device's stored contents,
    // with only the flags word replaced. 0x20 is 1 shifted left by 5.
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, at.record(), record.record()));
    record.record()->word = 0x20;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::DeviceWord, at.record(), record.record()));
    ASSERT_TRUE(openDialog(device));
    EXPECT_EQ(dialog->textLabelIpMode->text(), "PC (DHCP)");
    // A model without the setting leaves its caption off.
    dialog.reset();
    // With no parameters left, even the mode caption is disabled.
    events->parameters.clear();
    ASSERT_TRUE(openDialog(device));
    EXPECT_FALSE(dialog->textLabelIpModeTxt->isEnabled());
}

TEST_F(UtilityDevices, NotificationsOfTheWrongSizeOrWithoutDataAreRefused)
{
    ASSERT_TRUE(openDialog());
    const GUID clock = kxGuid("{4B53854E-0ABF-4A3F-A02E-970971F8560D}");
    const GUID other = kxGuid("{12345678-0000-4000-8000-000000000000}");
    tagKXSTR text{};
    // Longer than the largest wrong size passed with it, 151, so a read of the announced length
    // would stay inside the array.
    const char block[160] = {};
    struct Case {
        const GUID* event;
        int size;
        const void* data;
        HRESULT expected;
    };
    // Each refused case breaks one rule only: a wrong size gives E_INVALIDARG, and the right size
    // without data gives E_POINTER. An unknown event is accepted even with size 0 and no data,
    // because the checks belong to the known events.
    const Case cases[] = {
        {&DocGuid::GetBattery, 3, &text, E_INVALIDARG},
        {&DocGuid::GetBattery, int(kxStrRecordSize), nullptr, E_POINTER},
        {&DocGuid::GetBattery, int(kxStrRecordSize), &text, S_OK},
        {&clock, 39, block, E_INVALIDARG},
        {&clock, int(kxClockRecordSize), nullptr, E_POINTER},
        {&DocGuid::GetCalibration, 8, block, E_INVALIDARG},
        {&DocGuid::ParametersChanged, 151, block, E_INVALIDARG},
        {&DocGuid::ParametersChanged, int(kxPrmRecordSize), nullptr, E_POINTER},
        {&other, 0, nullptr, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(dialog->notify(c.event, nullptr, c.size, c.data), c.expected);
    }
}
