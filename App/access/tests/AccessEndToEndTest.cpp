// The access dialog against the document made through the registry, which
// makes the Translator, and simulated devices on loopback: OK sends the role
// list and each unit's role file to both devices, which take them, and the
// send ends "Completed".
#include "AccessManagementDlg.h"
#include "DocPath.h"
#include "GuidPath.h"
#include "OnlineDocFixture.h"

#include <DeviceSimulator.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>

namespace {

// The unit command that makes a unit take its role data.
constexpr quint16 takeRoles = 7;

class AccessEndToEnd : public OnlineDocFixture {};

TEST_F(AccessEndToEnd, OkSendsTheRoleFilesToBothDevicesAndCompletes)
{
    ASSERT_TRUE(
        startAndDiscover({SimDeviceProfile::numbered(0, loopback(10)), SimDeviceProfile::numbered(1, loopback(11))}));
    ASSERT_TRUE(waitForPresentDevices(2));
    AccessManagementDlg dialog(nullptr, "AccessManagementDlg");
    // The main window's sink hands every notification on in the broadcast.
    sink1.onNotify = [&](const Note& note) {
        GUID event{};
        if (!stringToGuid(note.event, event))
            return;
        DocPath path(note.path);
        dialog.documentNotify(&event, path.record(), note.size, note.data.constData());
    };
    ASSERT_TRUE(dialog.initialize(init.get()));
    dialog.show();
    ASSERT_TRUE(dialog.pushButtonSend->isEnabled()) << "the devices are online";
    dialog.lineEditRole2->setText(QStringLiteral("Stage crew"));
    dialog.pushButtonOK->click();
    auto* progress = dialog.findChild<QProgressDialog*>();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->maximum(), 2);
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return progress->labelText() == QLatin1String("Completed");
    }));
    auto* button = progress->findChild<QPushButton*>(QStringLiteral("m_progressBtn"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "OK");
    button->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    for (int device = 0; device < 2; ++device) {
        SCOPED_TRACE(device);
        const SimSceneState state = sim.scenes(device);
        EXPECT_TRUE(state.roleList);
        bool took = false;
        for (const auto& command : state.unitCommands)
            took = took || command.second == takeRoles;
        EXPECT_TRUE(took);
    }
    sink1.onNotify = nullptr;
}

} // namespace
