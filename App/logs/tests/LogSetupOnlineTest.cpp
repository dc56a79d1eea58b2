// The log setup dialog on the document made with the Translator from the
// registry, against a simulated device with two amplifiers on loopback: the
// logs of the device and of both amplifiers land in one CSV file.
#include "DocPath.h"
#include "DocumentLists.h"
#include "KXData.h"
#include "LogSetupDlg.h"
#include "MyProgressDialog.h"
#include "OnlineDocFixture.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cstring>
#include <memory>

namespace {

// One 44-byte log record as the device stores it (big-endian): its key,
// severity (2: error), log ID and the time it happened.
QByteArray storedLog(quint32 key, quint32 logID, quint8 hour)
{
    // Bytes that are not set stay zero. storedLog(7, 30, 8) puts 7 in bytes 0 to 3, 30 in bytes 8
    // to 11 and 8 in byte 21. Records have a fixed size, so a log file is simply several of them
    // joined.
    QByteArray record(44, '\0');
    auto* bytes = reinterpret_cast<uchar*>(record.data());
    qToBigEndian<quint32>(key, bytes);
    qToBigEndian<quint16>(2, bytes + 4);
    qToBigEndian<quint32>(logID, bytes + 8);
    qToBigEndian<quint16>(1, bytes + 12);
    qToBigEndian<quint16>(2026, bytes + 16);
    bytes[18] = 12;
    bytes[19] = 19;
    bytes[21] = hour;
    return record;
}

// Each entry becomes a text parameter of its own, all in one block, in the order given.
SimBlock announcement(const QStringList& entries)
{
    SimBlock block;
    for (const QString& entry : entries)
        block.append(SimParam::text(entry));
    return block;
}

class LogSetupOnline : public OnlineDocFixture {
protected:
    void SetUp() override
    {
        OnlineDocFixture::SetUp();
        // The event log window hands every notification on to the dialog.
        sink1.onNotify = [this](const Note& note) {
            GUID event{};
            if (!dialog || !stringToGuid(note.event, event))
                return;
            DocPath path(note.path);
            dialog->onDocumentNotify(&event, note.pathIsNull ? nullptr : path.record()->str, note.size,
                                     note.dataPointer);
        };
    }
    void TearDown() override
    {
        // The sink goes first, so that no notification reaches the dialog while it is being
        // destroyed or afterwards.
        sink1.onNotify = nullptr;
        dialog.reset();
        OnlineDocFixture::TearDown();
    }

    // The amplifiers of the device that are present.
    int presentAmps(const QString& device)
    {
        KXAmpData amps;
        DocPath path(device);
        // Without a list yet the answer is 0, so a caller that polls simply tries again.
        if (!getDocRecords(list.get(), &DocGuid::Amplifier, path.record(), amps.list()))
            return 0;
        int present = 0;
        // Starts at 1, so entry 0 of the list is never counted as an amplifier.
        for (ULONG i = 1; i < amps.count(); ++i) {
            KXRecordArea state{};
            DocPath at(device + QLatin1Char('/') + guidToString(amps.items()[i].id));
            // Stays 0 when the status record cannot be read, and the amplifier then counts as not
            // present.
            DWORD value = 0;
            if (getDocRecord(list.get(), &DocGuid::DeviceStatus, at.record(), state.bytes))
                std::memcpy(&value, state.bytes, sizeof value);
            present += value != 0 ? 1 : 0;
        }
        return present;
    }

    std::unique_ptr<LogSetupDlg> dialog;
};

TEST_F(LogSetupOnline, TheLogsOfADeviceAndTwoAmplifiersLandInOneCsvFile)
{
    SimDeviceProfile profile = SimDeviceProfile::numbered(0, loopback(10));
    // The fixture model has no version description: only an "R" version
    // passes the screening of the device list.
    for (auto& item : profile.identity) {
        if (item.first == QLatin1String("PVER"))
            item.second = QStringLiteral("R1.20");
    }
    // AMP00 is the device's own log, here with two records; AMP01 and AMP02 belong to the
    // amplifiers. The keys 7, 8, 3 and 4 differ across the files, so each line of the CSV can be
    // traced to its record.
    profile.files.insert(QStringLiteral("LOG:\\AMP00\\ALRT.LST"), storedLog(7, 30, 8) + storedLog(8, 31, 9));
    profile.files.insert(QStringLiteral("LOG:\\AMP01\\ALRT.LST"), storedLog(3, 40, 10));
    profile.files.insert(QStringLiteral("LOG:\\AMP02\\ALRT.LST"), storedLog(4, 50, 11));
    ASSERT_TRUE(startAndDiscover({profile}));
    ASSERT_TRUE(waitForPresentDevices(1));
    const DocumentDevice device = documentDevices(list.get()).at(0);
    const QString deviceKey = guidToString(device.id);
    // Sent only once the device is present. The label becomes the text looked for in the CSV at
    // the end.
    for (const char* number : {"1", "2"}) {
        sim.sendMessage(
            0, 0x0000, 0xF0, 0x02,
            {announcement({QStringLiteral("AMPNO=%1").arg(QLatin1String(number)), QStringLiteral("AMPNAME=PA-S"),
                           QStringLiteral("AMPLABEL=Out%1").arg(QLatin1String(number))})});
    }
    // The dialog lists amplifiers that are present when it is set up, so both must have arrived
    // first. Events are processed on each try so that the document can take in the news.
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return presentAmps(deviceKey) == 2;
    }));

    const QString csv = dir.filePath(QStringLiteral("logs/Log.csv"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("logs"))));
    dialog = std::make_unique<LogSetupDlg>();
    ASSERT_TRUE(dialog->setDocument(init.get()));
    dialog->setOutputFileName(csv);
    ASSERT_EQ(dialog->listViewDevice->topLevelItemCount(), 1);
    ASSERT_EQ(dialog->listViewDevice->topLevelItem(0)->childCount(), 2);

    dialog->pushButtonGetLog->click();
    // The device and its two amplifiers, since all rows start out checked.
    ASSERT_EQ(dialog->pendingTargets().size(), 3);
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        // Both conditions must hold before the file is read: no target still waiting and the
        // progress dialog closed.
        return dialog->pendingTargets().isEmpty() && !dialog->progressDialog();
    }));

    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lines end in CR LF; skipping empty parts drops the piece after the last one.
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The header and four records: two from the device and one from each amplifier.
    ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Log ID,")));
    QStringList keys;
    // Starts after the header. The first field keeps its quotes, which is why the expected keys
    // have them too.
    for (int i = 1; i < lines.size(); ++i)
        keys << lines.at(i).section(QLatin1Char(','), 0, 0);
    // Sorted so that the check does not depend on the order in which the logs were written.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("\"3\""), QStringLiteral("\"4\""), QStringLiteral("\"7\""),
                                 QStringLiteral("\"8\"")}));
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("\"Out1\"")));
    EXPECT_TRUE(all.contains(QStringLiteral("\"Out2\"")));
}

} // namespace
