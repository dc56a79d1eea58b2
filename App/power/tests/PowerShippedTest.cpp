// The dialog over a device of a model the suite ships: its power switch, its
// power sequence and its line come from the shipped UI description and are
// parameters the document holds for it.

#include "PowerSequenceSetupDlg.h"
#include "PowerTestSupport.h"

#include "KXInfo.h"
#include "TestDatabases.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

namespace {

using Dlg = PowerSequenceSetupDlg;

const QString kPowerShippedModel = QStringLiteral("GR8x");

class PowerShipped : public PowerFixture {
protected:
    void SetUp() override
    {
        PowerFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The shipped descriptions, and the databases a device's memories are
        // made of (the registry is read again when the document asks it).
        qputenv("TARNEL_APPDIR", TARNEL_POWER_SHIPPED_APPDIR);
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
    }
};

TEST_F(PowerShipped, AShippedModelIsListedEnabledAndItsSequenceParametersAreFound)
{
    addDevice(deviceId(1), areaGuid(1), QStringLiteral("Stage"), kPowerShippedModel, 12);
    setEntryState(devicePath(1), 2);

    auto dialog = openDialog();
    const QTreeWidgetItem* stage = dialog->findItem(dialog->listViewDevice, devicePath(1));
    ASSERT_TRUE(stage);
    EXPECT_FALSE(stage->isDisabled());
    EXPECT_EQ(stage->text(Dlg::DevLine), QStringLiteral("---"));
    // The model's power switch starts on.
    EXPECT_EQ(stage->text(Dlg::DevPower), QStringLiteral("2"));
    EXPECT_TRUE(dialog->pushButtonPowerOn->isEnabled());

    // What switching follows and the transfer reads and sends.
    for (const char* name :
         {"PowerSequencer/0/0/Execution/0", "PowerSequencer/0/0/_LineNo/0", "PowerSequencer/0/0/PowerOnDelay/0"}) {
        SCOPED_TRACE(name);
        KXPrmInfo record;
        ASSERT_TRUE(dialog->readPrm(devicePath(1), kPowerShippedModel, QLatin1String(name), record));
        EXPECT_EQ(record.record()->vals[kxPrmValueSlot].type, DWORD(KXPrmType::UInt16));
        EXPECT_EQ(record.record()->vals[kxPrmValueSlot].value.u16, 0);
    }
}

} // namespace
