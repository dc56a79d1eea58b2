// End to end: the document makes the real Translator, which finds two
// simulated devices of a shipped model on loopback. One device's amplifier
// settings, changed in the project, are copied and pasted onto the other
// while it is online; the paste synchronises it, and the simulated device
// then holds the pasted data.
#include "CopyCtrManager.h"
#include "CopyDlg.h"
#include "DocPath.h"
#include "DocumentDiscovery.h"
#include "DocTestSupport.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MessageBoxScript.h"
#include "PasteDlg.h"
#include "ScopedBuffer.h"
#include "SharedGuids.h"
#include "TestDatabases.h"
#include "TestPaths.h"

#include <DeviceSimulator.h>
#include <SimModel.h>
#include <TransportTestSupport.h>

#include <QApplication>
#include <QFile>
#include <QSignalSpy>

#include <optional>

namespace {

const QString kPasteModel = QStringLiteral("GR8x");
// Memory 1 ("Amp Control") of the main unit, as the device files it.
const QString kAmpControlFile = QStringLiteral("CURRENT:\\0100\\CURRENT.PST");
// The Translator's answer to "which address does this device have".
constexpr GUID kPasteDeviceAddress = kxGuid("{58AE26F9-F1D5-4C84-BBCE-02DEFBAA15B7}");

QByteArray unscrambledFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("(no file)");
    QByteArray container = file.readAll();
    ScopedBuffer buffer;
    BYTE* payload = nullptr;
    DWORD length = DWORD(container.size());
    if (!buffer.unscramble(container.constData(), &length, &payload))
        return QByteArray("(not scrambled)");
    return QByteArray(reinterpret_cast<const char*>(payload), int(length));
}

class PasteOnline : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        // The program's release, whose firmware the shipped version
        // descriptions accept.
        savedVersion = qApp->property("version");
        qApp->setProperty("version", QStringLiteral("V1.0.3"));
        qputenv("TARNEL_APPDIR", TARNEL_PASTE_SHIPPED_APPDIR);
        ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
        registerServer(QString::fromUtf8(TARNEL_PASTE_TRANSLATOR_SERVER));
        SimModel model;
        QString error;
        ASSERT_TRUE(SimModel::load(kPasteModel, model, error)) << qPrintable(error);
        for (int n = 0; n < 2; ++n)
            sim.addDevice(model.profile(n, loopback(10 + n)));
        ASSERT_TRUE(sim.start());
        qputenv("TARNEL_TEST_DEVICE_PORT", QByteArray::number(sim.port()));
        createDocument(Core::Ordinary);
        DocPath none(QString{});
        ASSERT_EQ(services->Get(&DocGuid::TranslatorInterface, none.record(), int(kxStrRecordSize), real.putVoid()),
                  S_OK);
        ASSERT_TRUE(discoverIntoDocument(real.get(), list.get(), 2, loopback(2), 10000));
        // The tree hands the paste dialog every result the document passes on.
        sink1.onNotify = [this](const Note& note) {
            if (!paste || note.event != guidToString(DocGuid::RequestResult) || !note.dataPointer
                || note.size != int(kxResultRecordSize))
                return;
            paste->onSyncResult(note.path, *static_cast<const KXRESULT*>(note.dataPointer));
        };
    }

    void TearDown() override
    {
        sink1.onNotify = nullptr;
        paste.reset();
        real.reset();
        DocFixture::TearDown();
        sim.stop();
        EXPECT_EQ(sim.deviations(), QStringList());
        qApp->setProperty("version", savedVersion);
    }

    // The simulated device that plays the project's unit: the Translator
    // knows the address it answered from.
    int simDeviceOf(const QString& unit)
    {
        DocPath where(unit);
        DWORD address = 0;
        if (FAILED(real->Configure(&kPasteDeviceAddress, where.record(), int(sizeof address), &address)))
            return -1;
        return int(address) - int(loopback(10));
    }

    QByteArray simFile(int device, const QString& path)
    {
        QByteArray bytes;
        sim.editDevice(device, [&](SimDevice& d) { bytes = d.file(path); });
        return bytes;
    }

    DeviceSimulator sim;
    KXComPtr<IKXTrans> real;
    std::optional<PasteDlg> paste;
    QVariant savedVersion;
};

TEST_F(PasteOnline, APasteOntoAnOnlineDeviceSynchronisesItWithThePastedData)
{
    const QList<DocumentDevice> devices = documentDevices(list.get());
    ASSERT_EQ(devices.size(), 2);
    const QString source = guidToString(devices.at(0).id) + QLatin1Char('/') + kxNullGuidText;
    const QString target = guidToString(devices.at(1).id) + QLatin1Char('/') + kxNullGuidText;
    const int targetDevice = simDeviceOf(target);
    ASSERT_TRUE(targetDevice == 0 || targetDevice == 1) << targetDevice;

    // The target is online; the source stays present only, so that the
    // change below stays in the project.
    DocPath targetPath(target);
    DWORD online = 3;
    ASSERT_EQ(services->Notify(&DocGuid::DeviceStatus, targetPath.record(), int(sizeof online), &online), S_OK);
    ASSERT_EQ(mainUnitStatus(list.get(), devices.at(1).id), 3u);

    // The source's attenuation, a 16-bit value of memory 1.
    const KXPRM_ID attenuation{1, 5, 0, 0, 1, 0, 0};
    KXPrmInfo write;
    write.record()->id = attenuation;
    write.record()->select = 16;
    DocPath sourceMemory(source + QStringLiteral("/1"));
    ASSERT_EQ(list->Get(&DocGuid::Parameter, sourceMemory.record(), write.record()), S_OK);
    write.record()->vals[kxPrmValueSlot].value.i16 = -20;
    ASSERT_EQ(setInWrite(DocGuid::Parameter, source + QStringLiteral("/1"), write.record()), S_OK);

    // Copied as the tree copies a device without asking: every memory that
    // keeps scenes.
    {
        CopyDlg copy;
        ASSERT_TRUE(copy.setup(services.get(), source.section(QLatin1Char('/'), 0, 0)));
        ASSERT_TRUE(copy.copyAll());
    }
    const QString buffer = copyBufferPath(services.get(), false);
    ASSERT_FALSE(buffer.isEmpty());
    const QByteArray copied = unscrambledFile(buffer + QStringLiteral("/1/current"));
    ASSERT_FALSE(copied.startsWith('('));
    // The device holds no such file yet: the model ships none.
    ASSERT_NE(simFile(targetDevice, kAmpControlFile), copied);

    paste.emplace();
    ASSERT_TRUE(paste->setup(services.get(), {{kPasteModel, {kPasteModel}}}));
    ASSERT_TRUE(paste->prepare({target}));
    QSignalSpy ended(&*paste, &PasteDlg::pasteEnded);
    MessageBoxScript script({MyButton::Yes});
    ASSERT_TRUE(paste->pasteDirect()) << qPrintable(script.texts.join(QLatin1Char('#')));
    ASSERT_TRUE(waitFor(
        [&] {
            QApplication::processEvents();
            return ended.count() > 0;
        },
        20000));
    // The question alone: no failure was reported.
    EXPECT_EQ(script.texts.size(), 1) << qPrintable(script.texts.join(QLatin1Char('#')));

    EXPECT_EQ(simFile(targetDevice, kAmpControlFile), copied);
    EXPECT_EQ(mainUnitStatus(list.get(), devices.at(1).id), 3u);
}

} // namespace
