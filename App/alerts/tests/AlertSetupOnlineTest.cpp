// The alert setup window on the document made with the Translator from the
// registry, against a simulated device with three amplifiers of one alert
// group on loopback: a setup received from one amplifier, the page sent to
// all three (one of which refuses the first password, and takes one holding
// a "/") and a new password for all three. What the devices end up holding
// is read back from them.
#include "AlertPassDlg.h"
#include "AlertSetupFile.h"
#include "AlertTestSupport.h"
#include "DocPath.h"
#include "DocumentLists.h"
#include "GuidPath.h"
#include "KXData.h"
#include "ManualDialogTimer.h"
#include "MyAlertCheckItem.h"
#include "MyMessageBox.h"
#include "NewAlertSetup.h"
#include "OnlineDocFixture.h"
#include "SharedGuids.h"
#include "SimAlertFiles.h"
#include "UpdateGuard.h"

#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QTreeWidget>
#include <QtEndian>

#include <cstring>
#include <optional>

namespace {

QString devicePath(int amp, const char* file)
{
    return QStringLiteral("g:\\AMP%1\\ALERT\\%2").arg(amp, 2, 10, QLatin1Char('0')).arg(QLatin1String(file));
}

// The setup an amplifier holds before the test: alert 100 switched on as an
// error with the fault output on.
QByteArray heldSetup(const QString& folder)
{
    auto rule = std::make_shared<T_ALRT_FL_RULE_ITEM>();
    std::memset(rule.get(), 0, sizeof *rule);
    rule->alertId = qToBigEndian(quint32(100));
    reinterpret_cast<quint8*>(&rule->enabled)[0] = 1;
    rule->alertType = qToBigEndian(quint16(2));
    rule->faultOutput = qToBigEndian(quint16(1));
    AlertSetupFile file;
    QByteArray image;
    if (!file.build({rule}) || !file.save(folder) || !file.readImage(folder, image))
        return QByteArray();
    return image;
}

class AlertSetupOnline : public OnlineDocFixture {
protected:
    void SetUp() override
    {
        OnlineDocFixture::SetUp();
        if (HasFatalFailure())
            return;
        const QString devices = dir.filePath(QStringLiteral("app/Devices/"));
        QFile model(devices + QStringLiteral("AlertSimAmp"));
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        // An amplifier model of alert group 1, as the shipped models have it.
        model.write(alertModelDescription("AlertSimAmp", "1", "GRx", 0));
        model.close();
        QFile alerts(devices + QStringLiteral("alert1.LST"));
        ASSERT_TRUE(alerts.open(QIODevice::WriteOnly));
        alerts.write(alertListFile(groupOneEntries()));
        alerts.close();
        // The main window hands every notification on to the window.
        sink1.onNotify = [this](const Note& note) {
            GUID event{};
            if (!window || !stringToGuid(note.event, event))
                return;
            DocPath path(note.path);
            window->documentNotify(&event, note.pathIsNull ? nullptr : path.record(), note.size, note.dataPointer);
        };
    }
    void TearDown() override
    {
        sink1.onNotify = nullptr;
        window.reset();
        OnlineDocFixture::TearDown();
    }

    // The keys of the device's amplifiers by their labels, once all of them
    // are present.
    bool waitForAmps(const QString& deviceKey, const QStringList& labels)
    {
        return waitFor([&] {
            QCoreApplication::processEvents();
            KXAmpData amps;
            DocPath path(deviceKey);
            if (!getDocRecords(list.get(), &DocGuid::Amplifier, path.record(), amps.list()))
                return false;
            keys.clear();
            for (ULONG i = 0; i < amps.count(); ++i) {
                const QString key = deviceKey + QLatin1Char('/') + guidToString(amps.items()[i].id);
                KXRecordArea state{};
                DWORD value = 0;
                DocPath at(key);
                if (getDocRecord(list.get(), &DocGuid::DeviceStatus, at.record(), state.bytes))
                    std::memcpy(&value, state.bytes, sizeof value);
                const QString label = wideToString(amps.items()[i].label);
                if (value != 0 && labels.contains(label))
                    keys.insert(label, key);
            }
            return keys.size() == labels.size();
        });
    }

    int answer(QDialog* dialog)
    {
        if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            seen << QStringLiteral("input:") + input->labelText();
            if (typed.isEmpty())
                return QDialog::Rejected;
            input->setTextValue(typed.takeFirst());
            return QDialog::Accepted;
        }
        if (auto* pass = qobject_cast<AlertPassDlg*>(dialog)) {
            pass->lineEditNewPass->setText(newPassword);
            pass->lineEditConfirm->setText(newPassword);
            pass->accept();
            return pass->result();
        }
        auto* box = qobject_cast<QMessageBox*>(dialog);
        seen << (box ? box->text() : dialog->objectName());
        return MyButton::Ok;
    }

    void select(const QStringList& labels)
    {
        window->listViewDevice->clearSelection();
        for (const QString& label : labels) {
            QTreeWidgetItem* row = window->rowOfKey(keys.value(label));
            ASSERT_TRUE(row) << label.toStdString();
            row->setSelected(true);
        }
    }

    bool waitForTransfer()
    {
        return waitFor([&] {
            QCoreApplication::processEvents();
            return window->pendingRequests().isEmpty();
        });
    }

    QString storedPassword(const QString& label)
    {
        QString password;
        window->core().items().password(QStringLiteral("1"), keys.value(label), password);
        return password;
    }

    std::optional<NewAlertSetup> window;
    ManualTimer* timer = nullptr;
    QMap<QString, QString> keys;
    QStringList seen;
    QStringList typed;
    QString newPassword;
};

TEST_F(AlertSetupOnline, ReceiveSendAndPasswordChangeReachTheAmplifiers)
{
    SimDeviceProfile profile = SimDeviceProfile::numbered(0, loopback(10));
    // The fixture model has no version description: only an "R" version
    // passes the screening of the device list.
    for (auto& item : profile.identity) {
        if (item.first == QLatin1String("PVER"))
            item.second = QStringLiteral("R1.20");
    }
    const QByteArray held = heldSetup(dir.filePath(QStringLiteral("held")));
    ASSERT_FALSE(held.isEmpty());
    profile.files.insert(devicePath(1, "ALRT_SETUP.DAT"), held);
    profile.files.insert(devicePath(1, "ALRT_SECURITY.DAT"), simAlertSecurityFile(QStringLiteral("Shared1")));
    profile.files.insert(devicePath(2, "ALRT_SECURITY.DAT"), simAlertSecurityFile(QStringLiteral("Oth/er2")));
    profile.files.insert(devicePath(3, "ALRT_SECURITY.DAT"), simAlertSecurityFile(QStringLiteral("Shared1")));
    ASSERT_TRUE(startAndDiscover({profile}));
    ASSERT_TRUE(waitForPresentDevices(1));
    const QString deviceKey = guidToString(documentDevices(list.get()).at(0).id);
    for (int n = 1; n <= 3; ++n) {
        SimBlock block{SimParam::text(QStringLiteral("AMPNO=%1").arg(n)),
                       SimParam::text(QStringLiteral("AMPNAME=AlertSimAmp")),
                       SimParam::text(QStringLiteral("AMPLABEL=Out%1").arg(n))};
        sim.sendMessage(0, 0x0000, 0xF0, 0x02, {block});
    }
    const QStringList labels{QStringLiteral("Out1"), QStringLiteral("Out2"), QStringLiteral("Out3")};
    ASSERT_TRUE(waitForAmps(deviceKey, labels));

    window.emplace();
    timer = new ManualTimer;
    window->setTimer(timer);
    window->setModalRunner([this](QDialog* dialog) { return answer(dialog); });
    ASSERT_TRUE(window->setDocument(init.get(), QString()));
    ASSERT_EQ(window->currentGroup(), QStringLiteral("1"));
    QTreeWidget* page = window->currentAlertList();
    ASSERT_TRUE(page);
    QTreeWidgetItem* protection = page->topLevelItem(0)->child(0);
    ASSERT_EQ(protection->text(AlertColumn::AlertId), QStringLiteral("100"));

    // Receive: the Translator leaves the file where the window reads it.
    select({QStringLiteral("Out1")});
    window->pushButtonDownloadList->click();
    ASSERT_TRUE(waitForTransfer());
    EXPECT_EQ(seen, QStringList{QStringLiteral("Alert Setup data has been received from device.")});
    EXPECT_EQ(window->rowOfKey(keys.value(QStringLiteral("Out1")))->text(3), QStringLiteral("*"));
    EXPECT_EQ(protection->checkState(0), Qt::Checked);
    EXPECT_EQ(protection->text(AlertColumn::Type), alertTypeText(2));
    EXPECT_EQ(protection->text(AlertColumn::FaultOut), QStringLiteral("On"));
    EXPECT_FALSE(AlertSetupCore::hasModified(page));
    EXPECT_FALSE(QFile::exists(window->core().alertFolder(keys.value(QStringLiteral("Out1")))
                               + QStringLiteral("/ALRT_SETUP.DAT")));

    // Send with the password two of them share; the third asks for its own.
    seen.clear();
    protection->setText(AlertColumn::Type, QStringLiteral("Warning"));
    select(labels);
    QString outTwo;
    (void)window->resolveKey(keys.value(QStringLiteral("Out2")), &outTwo);
    typed = {QStringLiteral("Shared1"), QStringLiteral("Oth/er2")};
    window->pushButtonUploadList->click();
    ASSERT_TRUE(waitForTransfer());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("input:Please enter current alert setup password."),
                                 QStringLiteral("input:%1 has different Alert Setup password.\nPlease enter Alert "
                                                "Setup password for this device.")
                                     .arg(outTwo),
                                 QStringLiteral("Alert Setup data has been sent to device.")}));
    QByteArray sent;
    ASSERT_TRUE(window->core().buildSetupImage(QStringLiteral("1"), keys.value(QStringLiteral("Out1")), page, sent));
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(sim.file(0, devicePath(n, "ALRT_SETUP.DAT")), sent);
        EXPECT_FALSE(sim.file(0, QStringLiteral("g:\\AMP%1\\MEMAPI\\ExBit").arg(n, 2, 10, QLatin1Char('0'))).isEmpty());
        EXPECT_TRUE(sim.scenes(0).unitCommands.contains(qMakePair(quint8(n), quint16(2)))) << "the setup taken up";
    }
    EXPECT_EQ(storedPassword(QStringLiteral("Out2")), QStringLiteral("Oth/er2"));
    EXPECT_FALSE(AlertSetupCore::hasModified(page));

    // A new password for all three, the current ones (one holding the
    // separator of the two) taken whole.
    seen.clear();
    newPassword = QStringLiteral("New9x");
    window->pushButtonSendPass->click();
    ASSERT_TRUE(waitForTransfer());
    EXPECT_EQ(seen, QStringList()) << "every password is known";
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        QString holding;
        ASSERT_TRUE(simAlertSecurityPassword(sim.file(0, devicePath(n, "ALRT_SECURITY.DAT")), holding));
        EXPECT_EQ(holding, newPassword);
        EXPECT_EQ(storedPassword(labels.at(n - 1)), newPassword);
    }
    EXPECT_FALSE(timer->active);
}

} // namespace
