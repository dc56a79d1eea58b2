// Loading the dialog from a real document: which devices and amplifiers are
// listed, what their columns hold, the parameter ids through the UI
// descriptions, and the preparation the main window calls.

#include "PowerSequenceSetupDlg.h"
#include "PowerTestSupport.h"

#include "CustomListViewItem.h"
#include "GuidPath.h"
#include "KXInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>

namespace {

using Dlg = PowerSequenceSetupDlg;

class PowerLoading : public PowerFixture {};

TEST_F(PowerLoading, ListsTheCurrentAreasEntriesThatAreNotLost)
{
    addSwitchedDevice(1, 12, QStringLiteral("Stage"), 2, 1);
    addSwitchedAmp(1, 1, 1, QStringLiteral("Left"), 1);
    addSwitchedAmp(1, 2, 2, QStringLiteral("Gone"), 0);
    // Lost itself: neither it nor its amplifier in state 1 is listed.
    addSwitchedDevice(2, 3, QStringLiteral("Lost"), 0);
    addSwitchedAmp(2, 3, 1, QStringLiteral("Orphan"), 1);
    // Another area.
    addDevice(deviceId(3), areaGuid(2), QStringLiteral("Elsewhere"), PowerModels::switched, 4);
    setEntryState(devicePath(3), 3);
    // No power switch in its UI description.
    addDevice(deviceId(4), areaGuid(1), QStringLiteral("Plain"), PowerModels::unswitched, 5);
    setEntryState(devicePath(4), 3);

    auto dialog = openDialog();
    const QTreeWidget* list = dialog->listViewDevice;
    // Sorted by ID in natural order, amplifiers under their device.
    EXPECT_EQ(columnTexts(list, Dlg::DevName), (QStringList{"Plain", "Stage", "0:Left"}));
    EXPECT_EQ(columnTexts(list, Dlg::DevId), (QStringList{"5", "12", ""}));
    EXPECT_EQ(columnTexts(list, Dlg::DevLine), (QStringList{"", "---", "---"}));
    EXPECT_EQ(columnTexts(list, Dlg::DevPath), (QStringList{devicePath(4), devicePath(1), ampPath(1, 1)}));
    EXPECT_EQ(columnTexts(list, Dlg::DevDescription),
              (QStringList{PowerModels::unswitched, PowerModels::switched, PowerModels::switched}));
    EXPECT_EQ(columnTexts(list, Dlg::DevConnection), (QStringList{"3", "2", "1"}));
    EXPECT_EQ(columnTexts(list, Dlg::DevLineNumber), (QStringList{"", "", ""}));
    EXPECT_EQ(columnTexts(list, Dlg::DevPower), (QStringList{"", "2", "0"}));

    const QTreeWidgetItem* plain = dialog->findItem(list, devicePath(4));
    const QTreeWidgetItem* stage = dialog->findItem(list, devicePath(1));
    ASSERT_TRUE(plain && stage);
    EXPECT_TRUE(plain->isDisabled());
    EXPECT_FALSE(stage->isDisabled());
    EXPECT_TRUE(stage->isExpanded());
    EXPECT_FALSE(stage->icon(Dlg::DevName).isNull());
    int weight = 0;
    EXPECT_TRUE(static_cast<const CCustomListViewItem*>(stage)->columnFontWeight(Dlg::DevEdit, weight));
    EXPECT_EQ(weight, 75);
    for (int column = 0; column < Dlg::DevColumnCount; ++column)
        EXPECT_EQ(list->isColumnHidden(column), column >= Dlg::DevPath) << column;
    EXPECT_EQ(list->headerItem()->text(Dlg::DevEdit), QStringLiteral("Edit"));
    // A device in state 2 takes power commands.
    EXPECT_TRUE(dialog->pushButtonStandby->isEnabled());
    EXPECT_TRUE(dialog->pushButtonPowerOn->isEnabled());
}

TEST_F(PowerLoading, AnEmptyAreaStillOpensAndMissingPartsRefuse)
{
    addSwitchedDevice(1, 1, QStringLiteral("Lost"), 0);
    auto dialog = openDialog();
    EXPECT_EQ(dialog->listViewDevice->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog->pushButtonStandby->isEnabled());

    Dlg bare(nullptr);
    EXPECT_FALSE(bare.initialize(nullptr, {}));
    overlay->deviceListFails = true;
    EXPECT_FALSE(bare.initialize(&*document, {}));
    overlay->deviceListFails = false;
    overlay->selectionFails = true;
    EXPECT_FALSE(bare.initialize(&*document, {}));
}

TEST_F(PowerLoading, ParameterIdsComeFromTheFirstEntryAndAreCachedOnlyWhenFound)
{
    addSwitchedDevice(1, 1, QStringLiteral("Rack"), 2, 0);
    // A second entry of the same name further down: reading keeps to the
    // first, a write looks up the last.
    QFile desc(appDir + QStringLiteral("/Devices/UIType41"));
    ASSERT_TRUE(desc.open(QIODevice::WriteOnly));
    desc.write("<?xml version=\"1.0\"?>\n<UIType>\n"
               " <PrmType id=\"Power/0/0/PowerSwitch/0\" address=\"17/3/0/0/1/0/0\"/>\n"
               " <PrmType id=\"PowerSequencer/0/0/_LineNo/0\" address=\"17/6/0/0/1/0/0\"/>\n"
               " <PrmType id=\"Power/0/0/PowerSwitch/0\" address=\"17/9/0/0/9/0/0\"/>\n"
               " <PrmType id=\"PowerSequencer/0/0/_LineNo/0\" address=\"17/6/0/0/2/0/0\"/>\n"
               " <PrmType id=\"Bad/0/0/Short/0\" address=\"17/6/0\"/>\n"
               "</UIType>\n");
    desc.close();
    overlay->parameterWords.insert(devicePath(1) + QStringLiteral("/17|3/0/0/1/0/0"), 1);
    auto dialog = openDialog();

    KXPrmInfo read;
    ASSERT_TRUE(dialog->readPrm(devicePath(1), PowerModels::switched, QStringLiteral("Power/0/0/PowerSwitch/0"), read));
    EXPECT_EQ(read.record()->vals[kxPrmValueSlot].value.u16, 1);

    KXPrmInfo value;
    value.record()->vals[kxPrmValueSlot].value.u16 = 4;
    ASSERT_TRUE(
        dialog->writePrm(devicePath(1), PowerModels::switched, QStringLiteral("PowerSequencer/0/0/_LineNo/0"), value));
    // Once cached, a write uses the read's id.
    ASSERT_TRUE(
        dialog->writePrm(devicePath(1), PowerModels::switched, QStringLiteral("Power/0/0/PowerSwitch/0"), value));
    EXPECT_EQ(overlay->parameterWrites, (QStringList{devicePath(1) + "/17|6/0/0/2/0/0|select 16|0:4",
                                                     devicePath(1) + "/17|3/0/0/1/0/0|select 16|0:4"}));

    // Fewer than six numbers after the first part, an unknown name, an
    // unknown model: nothing read or written.
    EXPECT_FALSE(dialog->readPrm(devicePath(1), PowerModels::switched, QStringLiteral("Bad/0/0/Short/0"), read));
    EXPECT_FALSE(dialog->cachePrmId(devicePath(1), PowerModels::switched, QStringLiteral("No/0/0/Such/0")));
    EXPECT_FALSE(
        dialog->cachePrmId(devicePath(1), QStringLiteral("../escape"), QStringLiteral("Power/0/0/PowerSwitch/0")));
    // A lookup that failed is tried again once the description has the name.
    QFile again(appDir + QStringLiteral("/Devices/UIType41"));
    ASSERT_TRUE(again.open(QIODevice::WriteOnly));
    again.write(
        "<?xml version=\"1.0\"?>\n<UIType>\n <PrmType id=\"No/0/0/Such/0\" address=\"17/1/0/0/1/0/0\"/>\n</UIType>\n");
    again.close();
    EXPECT_TRUE(dialog->cachePrmId(devicePath(1), PowerModels::switched, QStringLiteral("No/0/0/Such/0")));
}

TEST_F(PowerLoading, IconsAndPicturesAreReadOncePerKey)
{
    addSwitchedDevice(1, 1, QStringLiteral("Rack"), 3, 1);
    auto dialog = openDialog();
    const QIcon online = dialog->deviceIcon(PowerModels::switched, 3);
    EXPECT_FALSE(online.isNull());
    EXPECT_TRUE(dialog->deviceIcon(PowerModels::switched, 4).isNull());
    EXPECT_TRUE(dialog->deviceIcon(QStringLiteral("NoSuchModel"), 1).isNull());
    EXPECT_FALSE(dialog->cachedPixmap(QStringLiteral("image/Button_PowerSwitch_PowerOn_On.png")).isNull());
    // Cached: the files going away changes nothing for keys already read,
    // and a missing file is remembered as an empty picture.
    ASSERT_TRUE(QDir(appDir + QStringLiteral("/image")).removeRecursively());
    EXPECT_FALSE(dialog->deviceIcon(PowerModels::switched, 3).isNull());
    EXPECT_FALSE(dialog->cachedPixmap(QStringLiteral("image/Button_PowerSwitch_PowerOn_On.png")).isNull());
    EXPECT_TRUE(dialog->cachedPixmap(QStringLiteral("image/Button_PowerSwitch_Standby_Off.png")).isNull());
}

TEST_F(PowerLoading, TheMainWindowsPreparationCarriesTheLineNumbers)
{
    addSwitchedDevice(1, 1, QStringLiteral("Rack"), 2);
    Dlg dialog(nullptr, "PowerSequenceSetupDlg");
    ASSERT_TRUE(dialog.setDocument(&*document, QStringLiteral("7/3/0/12")));
    QStringList lines;
    EXPECT_EQ(dialog.lineNumbers(lines), 3);
    EXPECT_EQ(lines, (QStringList{"3", "7", "12"}));
    EXPECT_EQ(dialog.comboBoxLine->currentText(), QStringLiteral("Line 003"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("PowerSequenceSetupDlg"));
}

} // namespace
