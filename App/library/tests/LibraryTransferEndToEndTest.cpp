// The library window against the document made through the registry, which
// makes the Translator, and two simulated devices on loopback: a list read
// from a list file is built into each device's image by the worker, sent,
// and held by each device byte for byte; fetched back, it is the device's
// list again.

#include "AppDocTestSupport.h"
#include "DocPath.h"
#include "DocQueries.h"
#include "DocumentLists.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "LibListManager.h"
#include "LibraryTestSupport.h"
#include "MyMessageBox.h"
#include "OnlineDocFixture.h"
#include "SPLibraryManagerDlg.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <DeviceSimulator.h>
#include <TransportTestSupport.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

// The window with its file dialog and its boxes answered as a user would.
class AnsweredDlg : public SPLibraryManagerDlg {
public:
    using SPLibraryManagerDlg::SPLibraryManagerDlg;
    QString fileAnswer;

protected:
    QString askImportFile(const QString&) override { return fileAnswer; }
};

class LibraryTransferEndToEnd : public OnlineDocFixture {
protected:
    void SetUp() override
    {
        OnlineDocFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The fixture model's amplifier component offers a speaker-processor
        // library here.
        QFile model(dir.filePath("app/Devices/TestAmp"));
        ASSERT_TRUE(model.open(QIODevice::ReadWrite));
        QByteArray text = model.readAll();
        const QByteArray amp("label=\"Amp\" library=\"0\"");
        ASSERT_TRUE(text.contains(amp));
        text.replace(amp, "label=\"Amp\" library=\"2\"");
        ASSERT_TRUE(model.resize(0));
        model.seek(0);
        model.write(text);
    }

    // Answers every box that opens with OK.
    void answerBoxes()
    {
        auto* poll = new QTimer(&context);
        QObject::connect(poll, &QTimer::timeout, poll, [this] {
            if (auto* box = qobject_cast<MyMessageBox*>(QApplication::activeModalWidget())) {
                seen << box->text();
                box->codedButton(MyButton::Ok)->click();
            }
        });
        poll->start(1);
    }

    QObject context;
    QStringList seen;
    EntryEditor editor;
};

TEST_F(LibraryTransferEndToEnd, EachDeviceHoldsItsImageAndSendsItBack)
{
    QList<SimDeviceProfile> profiles;
    for (int n = 0; n < 2; ++n) {
        SimDeviceProfile profile = SimDeviceProfile::numbered(n, loopback(10 + n));
        // The fixture model has no version description: only an "R"
        // version passes the screening of the device list.
        for (auto& item : profile.identity) {
            if (item.first == QLatin1String("PVER"))
                item.second = QStringLiteral("R1.20");
        }
        profiles << profile;
    }
    ASSERT_TRUE(startAndDiscover(profiles));
    ASSERT_TRUE(waitForPresentDevices(2));
    for (const DocumentDevice& device : documentDevices(list.get())) {
        DocPath unit(appendPath(guidToString(device.id), QString::fromLatin1(kxNullGuidText)));
        DWORD online = 3;
        ASSERT_EQ(services->Notify(&DocGuid::DeviceStatus, unit.record(), int(sizeof online), &online), S_OK);
    }
    KXComPtr<IKXTrans> trans;
    DocPath none(QString{});
    ASSERT_EQ(services->Get(&DocGuid::TranslatorInterface, none.record(), int(kxStrRecordSize), trans.putVoid()), S_OK);
    // The document of this test makes no editor server: the window's
    // images ask the test's, which the entries read from a file never need.
    DocumentOverlay document(init.get(), services.get(), list.get(), trans.get());
    document.editor = &editor;

    auto window = std::make_unique<AnsweredDlg>(nullptr, "SPLibraryManagerDlg");
    AnsweredDlg* shown = window.get();
    sink1.onNotify = [shown](const Note& note) {
        GUID event{};
        if (!stringToGuid(note.event, event))
            return;
        DocPath path(note.path);
        shown->documentNotify(&event, path.record(), note.size, note.data.constData());
    };
    ASSERT_TRUE(window->initialize(&document));
    ASSERT_EQ(window->listViewDevList->topLevelItemCount(), 2);
    QCoreApplication::processEvents();

    const QString file = dir.filePath("two.sla");
    QFile listFile(file);
    ASSERT_TRUE(listFile.open(QIODevice::WriteOnly));
    listFile.write("<LibraryData><SpkProc_1Way Num=\"2\"><List0 Title=\"low\" Size=\"5\" Data=\"BBBBCCCC\"/>"
                   "<List1 Title=\"high\" Size=\"2\" Data=\"==E=\"/></SpkProc_1Way></LibraryData>");
    listFile.close();
    answerBoxes();
    window->listViewDevList->selectAll();
    window->fileAnswer = file;
    window->pushButtonImport->click();
    ASSERT_EQ(window->libraryList(window->listViewDevList->topLevelItem(0)->text(SPLibraryManagerDlg::DevKey))->size(),
              2);

    window->listViewDevList->selectAll();
    ASSERT_TRUE(window->pushButtonUploadList->isEnabled());
    window->pushButtonUploadList->click();
    const QString devicePath = QStringLiteral("j:\\LIBRARY\\SpkProc\\Speaker Processor  1 Way\\LIB.DAT");
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return !window->workerRunning() && window->pendingRequests().isEmpty();
    }));
    // The send ends with its result once both devices took it.
    EXPECT_EQ(seen.size(), 3) << seen.join(" / ").toStdString();
    EXPECT_EQ(seen.value(2), "Speaker Processor Library data has been sent to device.");
    const QByteArray held = sim.file(0, devicePath);
    EXPECT_FALSE(held.isEmpty());
    EXPECT_EQ(sim.file(1, devicePath), held) << "both devices hold the same list";
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(window->listViewDevList->topLevelItem(row)->text(SPLibraryManagerDlg::DevEdit), "");

    // Fetched back, the image is each device's list again.
    window->listViewDevList->selectAll();
    window->pushButtonDownloadList->click();
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return window->pendingRequests().isEmpty();
    }));
    EXPECT_EQ(seen.size(), 4) << seen.join(" / ").toStdString();
    EXPECT_EQ(seen.value(3), "Speaker Processor Library data has been received from device.");
    for (int row = 0; row < 2; ++row) {
        const QTreeWidgetItem* device = window->listViewDevList->topLevelItem(row);
        const CLibListManager* received = window->libraryList(device->text(SPLibraryManagerDlg::DevKey));
        ASSERT_EQ(received->size(), 2);
        EXPECT_EQ(received->itemName(1), "high");
        EXPECT_EQ(window->entryCache().value(received->itemPath(1)), QByteArray("\x00\x01", 2));
        EXPECT_EQ(device->text(SPLibraryManagerDlg::DevFromDevice), "*");
    }
    sink1.onNotify = nullptr;
    window.reset();
}

} // namespace
