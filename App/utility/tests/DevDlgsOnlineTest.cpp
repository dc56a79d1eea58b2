// End to end: the document makes the real Translator, which finds two
// simulated devices of a shipped model on loopback. The restoration dialog
// brings the project the devices' own settings; the port dialog reads a
// device's port and sets a new one, which the device keeps.
#include "DevDesc.h"
#include "DocPath.h"
#include "DocTestSupport.h"
#include "DocumentDiscovery.h"
#include "ExternalDevicePortDlg.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MessageBoxScript.h"
#include "ReconstructFromDeviceDlg.h"
#include "SharedGuids.h"
#include "TestDatabases.h"
#include "TestPaths.h"
#include "UpdateGuard.h"

#include <DeviceSimulator.h>
#include <SimModel.h>
#include <TransportTestSupport.h>

#include <QApplication>
#include <QCoreApplication>

#include <functional>
#include <memory>

namespace {

// A shipped model with the external control port in its description.
const QString kOnlineModel = QStringLiteral("GR8x");

class DevDlgsOnline : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        // The program's release, whose firmware the shipped version
        // descriptions accept.
        savedVersion = qApp->property("version");
        qApp->setProperty("version", QStringLiteral("V1.0.3"));
        qputenv("TARNEL_APPDIR", TARNEL_DEVDLGS_SHIPPED_APPDIR);
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        registerServer(QString::fromUtf8(TARNEL_DEVDLGS_TRANSLATOR));
        SimModel model;
        QString error;
        ASSERT_TRUE(SimModel::load(kOnlineModel, model, error)) << qPrintable(error);
        ASSERT_TRUE(model.loadCurrentState(error)) << qPrintable(error);
        for (int n = 0; n < 2; ++n)
            sim.addDevice(model.profile(n, loopback(10 + n)));
        ASSERT_TRUE(sim.start());
        // Each device holds the model's preset scenes, the startup scene
        // current, and its memories' current state, as a new device does.
        for (int n = 0; n < 2; ++n)
            model.makeNew(sim, n);
        qputenv("TARNEL_TEST_DEVICE_PORT", QByteArray::number(sim.port()));
        createDocument(Core::Ordinary);
        DocPath none(QString{});
        ASSERT_EQ(services->Get(&DocGuid::TranslatorInterface, none.record(), int(kxStrRecordSize), trans.putVoid()),
                  S_OK);
        ASSERT_TRUE(discoverIntoDocument(trans.get(), list.get(), 2, loopback(2), 10000));
        // The main window's sink hands the open dialog every notification.
        sink1.onNotify = [this](const Note& note) {
            GUID event{};
            if (!tell || !stringToGuid(note.event, event))
                return;
            KXStrInfo path(note.path);
            tell(&event, path.record(), note.size, note.dataPointer);
        };
    }

    void TearDown() override
    {
        sink1.onNotify = nullptr;
        tell = nullptr;
        trans.reset();
        DocFixture::TearDown();
        sim.stop();
        EXPECT_EQ(sim.deviations(), QStringList());
        qApp->setProperty("version", savedVersion);
    }

    static bool pump(const std::function<bool()>& condition, int timeoutMs = 20000)
    {
        return waitFor(
            [&] {
                QCoreApplication::processEvents();
                return condition();
            },
            timeoutMs);
    }

    // The device's label in the project.
    QString projectLabel(const GUID& device)
    {
        KXDevInfo record;
        KXStrInfo path(guidToString(device));
        EXPECT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), record.record()));
        return wideToString(record.record()->label);
    }

    void setProjectLabel(const GUID& device, const QString& label)
    {
        KXDevInfo record;
        KXStrInfo path(guidToString(device));
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), record.record()));
        CoTaskMemFree(record.record()->label);
        record.record()->label = toWideString(label);
        ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Device, path.record(), record.record()));
    }

    // The wire address of a setting of the model's main unit: the unit word
    // and the six identifier words its description gives; empty when it
    // names no such setting.
    static QByteArray mainUnitAddress(const QString& setting)
    {
        DevDesc description;
        unsigned int memory = 0;
        QString address;
        KXPRM_ID id{};
        if (!description.load(deviceFilePath(kOnlineModel)) || !description.getPrmAddress(setting, memory, address)
            || !stringToPrmId(&id, address))
            return {};
        QByteArray out;
        const auto put = [&out](quint32 value, int bytes) {
            for (int i = bytes - 1; i >= 0; --i)
                out.append(char((value >> (8 * i)) & 0xFF));
        };
        // The memory number in the high byte, the unit's index (0) in the low.
        put((memory & 0xFF) << 8, 2);
        put(id.cpt, 4);
        for (const quint32 word : {quint32(id.elm), quint32(id.x), quint32(id.y), quint32(id.prm)})
            put(word, 2);
        put(id.index, 4);
        return out;
    }

    // The value-type word of a text.
    static constexpr quint16 kTextWord = 0x0301;

    DeviceSimulator sim;
    KXComPtr<IKXTrans> trans;
    std::function<void(const GUID*, tagKXSTR*, int, const void*)> tell;
    QVariant savedVersion;
};

// The project's devices lost their labels; the restoration takes every
// setting from the devices, the labels with them, and ends successful.
TEST_F(DevDlgsOnline, TheRestorationBringsTheDevicesSettingsIntoTheProject)
{
    const QList<DocumentDevice> devices = documentDevices(list.get());
    ASSERT_EQ(devices.size(), 2);
    // The devices carry labels of their own; the project has lost them.
    const QStringList deviceLabels{QStringLiteral("Stage Left"), QStringLiteral("Stage Right")};
    const QByteArray labelAddress = mainUnitAddress(QStringLiteral("devSetupLabel"));
    ASSERT_FALSE(labelAddress.isEmpty());
    for (int n = 0; n < 2; ++n)
        sim.setParameterValue(n, labelAddress, kTextWord, deviceLabels.at(n).toLatin1() + '\0');
    for (const DocumentDevice& device : devices)
        setProjectLabel(device.id, QStringLiteral("Blank"));
    ReconstructFromDeviceDlg dialog(nullptr, "ReconstructFromDeviceDlg");
    tell = [&](const GUID* event, tagKXSTR* path, int size, const void* data) {
        dialog.documentNotify(event, path, size, data);
    };
    ASSERT_TRUE(dialog.initialize(init.get()));
    EXPECT_EQ(dialog.textLabelLog->text(), "Click Restoration button to begin.");
    dialog.show();
    {
        MessageBoxScript boxes({MyButton::Ok});
        dialog.pushButtonRestoration->click();
        EXPECT_EQ(boxes.texts,
                  QStringList{"Proceeding to restore a project file from device.\nAre you sure you want to continue?"});
    }
    EXPECT_EQ(dialog.phase(), ReconstructFromDeviceDlg::Phase::Restoring);
    MessageBoxScript unexpected;
    ASSERT_TRUE(pump([&] { return dialog.phase() == ReconstructFromDeviceDlg::Phase::Idle; }))
        << qPrintable(dialog.textLabelLog->text());
    EXPECT_EQ(unexpected.texts, QStringList());
    EXPECT_EQ(dialog.textLabelLog->text(), "Restoration successful.");
    EXPECT_EQ(dialog.progressBarRestoration->value(), 2);
    QStringList restored;
    for (const DocumentDevice& device : devices)
        restored << projectLabel(device.id);
    restored.sort();
    EXPECT_EQ(restored, deviceLabels);
    tell = nullptr;
}

// The port read from the device, a new one sent, and read back from the
// device by the dialog opened again.
TEST_F(DevDlgsOnline, TheNewPortIsSentAndTheDeviceKeepsIt)
{
    const auto openAndRead = [&](std::unique_ptr<ExternalDevicePortDlg>& dialog) {
        dialog = std::make_unique<ExternalDevicePortDlg>(nullptr, "ExternalDevicePortDlg");
        ExternalDevicePortDlg* shown = dialog.get();
        tell = [shown](const GUID* event, tagKXSTR* path, int size, const void* data) {
            shown->documentNotify(event, path, size, data);
        };
        MessageBoxScript unexpected;
        ASSERT_TRUE(dialog->initialize(init.get()));
        ASSERT_TRUE(pump([&] { return !dialog->isWaiting(); }));
        EXPECT_EQ(unexpected.texts, QStringList());
    };
    std::unique_ptr<ExternalDevicePortDlg> dialog;
    openAndRead(dialog);
    ASSERT_TRUE(dialog->spinBoxPort->isEnabled());
    const int first = dialog->spinBoxPort->value();
    const int next = first == 49300 ? 49301 : 49300;
    ASSERT_GE(next, dialog->spinBoxPort->minimum());
    ASSERT_LE(next, dialog->spinBoxPort->maximum());
    dialog->spinBoxPort->setValue(next);
    {
        MessageBoxScript boxes({MyButton::Yes});
        dialog->pushButtonOK->click();
        EXPECT_EQ(boxes.texts.size(), 1);
    }
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const GUID chosen = dialog->chosenDevice();
    tell = nullptr;
    dialog.reset();
    // The set goes out before the next get: the device answers them in turn.
    openAndRead(dialog);
    ASSERT_EQ(guidToString(dialog->chosenDevice()), guidToString(chosen));
    EXPECT_EQ(dialog->reportedPort(), DWORD(next));
    EXPECT_EQ(dialog->spinBoxPort->value(), next);
    tell = nullptr;
    dialog.reset();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
