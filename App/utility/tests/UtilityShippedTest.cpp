// The dialog over a device of a model the suite ships: the settings of its
// Setup pages and the limits of its GPI page come from the shipped UI
// description and are parameters the document holds for it.
#include "UtilityTestSupport.h"

#include "TestDatabases.h"
#include "UtilityDlgTestPaths.h"

#include <QIcon>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

class UtilityShipped : public UtilityFixture {
protected:
    void SetUp() override
    {
        UtilityFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The shipped descriptions, and the databases a device's memories are
        // made of (the registry is read again when the document asks it).
        qputenv("TARNEL_APPDIR", TARNEL_UTILITY_SHIPPED_APPDIR);
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        events->documentParameters = true;
    }
};

// The setup pages' tool box marks its open item with the installation's
// pictures: one for the open item, another for every closed one.
TEST_F(UtilityShipped, TheToolBoxMarksItsOpenItem)
{
    ASSERT_TRUE(openDialog(addUtilDevice(1, QStringLiteral("GR8x"), 3)));
    dialog->tabWidget->setCurrentIndex(1);
    for (int open = 0; open < dialog->toolBoxSeup->count(); ++open) {
        SCOPED_TRACE(open);
        dialog->toolBoxSeup->setCurrentIndex(open);
        const QImage opened = dialog->toolBoxSeup->itemIcon(open).pixmap(16, 16).toImage();
        ASSERT_FALSE(opened.isNull());
        for (int item = 0; item < dialog->toolBoxSeup->count(); ++item) {
            if (item == open)
                continue;
            const QImage closed = dialog->toolBoxSeup->itemIcon(item).pixmap(16, 16).toImage();
            ASSERT_FALSE(closed.isNull()) << item;
            EXPECT_NE(closed, opened) << item;
        }
    }
    shoot(QStringLiteral("utility-shipped-toolbox.png"));
}

TEST_F(UtilityShipped, AShippedModelShowsItsUnitSetupAndCalibratesItsFourGpiInputs)
{
    const QString rack = addUtilDevice(1, QStringLiteral("GR8x"), 3);
    ASSERT_TRUE(openDialog(rack));
    dialog->tabWidget->setCurrentIndex(1);
    dialog->toolBoxSeup->setCurrentIndex(2);
    shoot(QStringLiteral("utility-shipped-gr8x-setup.png"));
    dialog->tabWidget->setCurrentIndex(3);
    shoot(QStringLiteral("utility-shipped-gr8x-gpi.png"));

    // The unit setup's settings, readable and, online with every right, editable.
    const QList<QPair<QWidget*, QWidget*>> settings{
        {dialog->textLabelPnlLabel, dialog->buttonGroupPnlLabel},
        {dialog->textLabelPwrDelay, dialog->groupBoxPwrDelay},
        {dialog->textLabelEvtScd, dialog->buttonGroupEventSheduler},
        {dialog->textLabelLastMemResume, dialog->buttonGroupLastMem},
        {dialog->textLabelUserLock, dialog->buttonGroupUserLock},
        {dialog->textLabelMuteLockTitle, dialog->buttonGroupMuteLock},
        {dialog->textLabelAttLockTitle, dialog->buttonGroupAttLock},
        {dialog->textLabelUserLockPass, dialog->pushButtonChgLockPass},
        {dialog->textLabelLCDContrastTitle, dialog->spinBoxLCDContrast},
        {dialog->textLabelBKLight, dialog->buttonGroupLCDBacl},
    };
    for (const auto& [caption, control] : settings) {
        SCOPED_TRACE(caption->objectName().toStdString());
        EXPECT_TRUE(caption->isEnabled());
        EXPECT_TRUE(control->isEnabled());
    }
    // Its values as the model starts: home screen "Scene Name", the last
    // memory resumed, contrast 50 %, a panel password of four set digits.
    EXPECT_TRUE(dialog->radioButtonPnlScene->isChecked());
    EXPECT_TRUE(dialog->radioButtonLastMemOn->isChecked());
    EXPECT_EQ(dialog->spinBoxLCDContrast->value(), 50);
    EXPECT_EQ(dialog->lineEditPwrDelay->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog->textLabelLockPass->text(), QStringLiteral("****"));
    // The setup has no scene recall switch, emergency scene or dimmer.
    EXPECT_FALSE(dialog->textLabelSceneRecall->isEnabled());
    EXPECT_FALSE(dialog->groupBoxDimmer->isEnabled());
    // The network data of the Information tab.
    EXPECT_EQ(dialog->textLabelIpMode->text(), QStringLiteral("Manual"));
    EXPECT_EQ(dialog->textLabelExtPort->text(), QStringLiteral("49152"));

    // The four GPI inputs with their full range.
    for (QLabel* port : {dialog->textLabelP1, dialog->textLabelP2, dialog->textLabelP3, dialog->textLabelP4})
        EXPECT_TRUE(port->isEnabled()) << port->objectName().toStdString();
    EXPECT_TRUE(dialog->textLabelAllPorts->isEnabled());
    EXPECT_TRUE(dialog->pushButtonGPIReset->isEnabled());

    // A change goes to the unit setup's memory of the device.
    dialog->radioButtonLastMemOff->click();
    EXPECT_EQ(events->writes, QStringList{rack + QStringLiteral("/17|1/5/0/0/1/0=0")});
}

} // namespace
