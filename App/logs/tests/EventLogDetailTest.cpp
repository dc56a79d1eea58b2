// The individual event log against the document and the Translator's
// recording stand-in: its rows and the "&All logs" toggle, the device's
// label, network status picture and address.

#include "LogsTestSupport.h"

#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QFile>

namespace {

class EventLogDetailTest : public EventLogFixture {
protected:
    void SetUp() override
    {
        EventLogFixture::SetUp();
        if (HasFatalFailure())
            return;
        KXDevInfo device;
        KXStrInfo path(deviceId(1));
        ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
        entry.emplace(*device.record());
        for (int i = 0; i < 5; ++i)
            pictures[i] = QPixmap(4 + i, 4);
        for (QPixmap& picture : pictures)
            picture.fill(Qt::red);
    }

    void append(DWORD logID, DWORD number, DWORD sub, DWORD severity = 0x2, bool occurred = true)
    {
        KXLogInfo record;
        record.record()->logId = number;
        record.record()->count = sub;
        record.record()->alertType = severity;
        record.record()->status = occurred ? 1 : 0;
        record.record()->text = toWideString(QStringLiteral("Log %1").arg(number));
        entry->appendLog(logID, *record.record());
    }
    bool setUpDetail(EventLogDetail& detail, DWORD logID, const QString& key = deviceKey(1))
    {
        return detail.setupDetail(static_cast<IKXClientServices*>(&*gate), key, logID, &*entry, {}, pictures,
                                  pictures[4]);
    }
    static QStringList markers(const EventLogDetail& detail)
    {
        QStringList out;
        for (const QString& row : RecordingEventLog::rowsOf(detail))
            out << row.section(QLatin1Char('|'), 0, 0) + QLatin1Char('/') + row.section(QLatin1Char('|'), 3);
        return out;
    }

    std::optional<CFromDeviceInfo> entry;
    QPixmap pictures[5];
};

TEST_F(EventLogDetailTest, OneLogIdAndAllLogs)
{
    append(3, 30, 1);
    for (DWORD sub = 1; sub <= 3; ++sub)
        append(7, 70, sub);
    append(12, 120, 1);
    // A group without severity is never listed.
    append(20, 200, 1, 0);
    translator.addresses.insert(deviceId(1), 0xC0A80001);
    setStatus(deviceId(1), 1);

    EventLogDetail detail;
    ASSERT_TRUE(setUpDetail(detail, 7));
    EXPECT_EQ(detail.windowTitle(), QStringLiteral("Individual Event Log"));
    EXPECT_EQ(detail.size(), QSize(585, 438).expandedTo(detail.minimumSizeHint()));
    EXPECT_TRUE(detail.isModal());
    EXPECT_TRUE(detail.textLabelDeviceArea->isHidden());
    EXPECT_EQ(detail.listViewLog->header()->visualIndex(EventLogDetail::LogId), EventLogDetail::Received);
    EXPECT_EQ(markers(detail), QStringList({"70(1)/7", "70(2)/7", "70(3)/7"}));
    EXPECT_TRUE(detail.pushButton2->isEnabled());
    EXPECT_FALSE(detail.pushButton2->isChecked());

    detail.pushButton2->click();
    EXPECT_EQ(markers(detail), QStringList({"30(1)/", "70(1)/7", "70(2)/7", "70(3)/7", "120(1)/"}));
    detail.show();
    grab(detail, QStringLiteral("EventLogDetail"));
    detail.pushButton2->click();
    EXPECT_EQ(markers(detail), QStringList({"70(1)/7", "70(2)/7", "70(3)/7"}));
    // The dialog keeps its own copies: the entry may go while it runs.
    entry.reset();
    detail.pushButton2->click();
    EXPECT_EQ(detail.listViewLog->topLevelItemCount(), 5);

    KXDevInfo device;
    KXStrInfo path(deviceId(1));
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
    entry.emplace(*device.record());
    append(7, 70, 1);
    EventLogDetail all;
    ASSERT_TRUE(setUpDetail(all, 0));
    EXPECT_EQ(markers(all), QStringList({"70(1)/"}));
    EXPECT_TRUE(all.pushButton2->isChecked());
    EXPECT_FALSE(all.pushButton2->isEnabled());
}

TEST_F(EventLogDetailTest, RowsSortNaturallyAndShowTheirPictures)
{
    append(1, 10, 1, 0x4);
    append(1, 9, 1, 0x4, false);
    append(2, 11, 1, 0x0);
    append(2, 12, 1, 0x8);
    EventLogDetail detail;
    ASSERT_TRUE(setUpDetail(detail, 0));
    EXPECT_EQ(markers(detail), QStringList({"9(1)/", "10(1)/", "11(1)/", "12(1)/"}));
    const auto iconOf = [&](int row) { return detail.listViewLog->topLevelItem(row)->icon(EventLogDetail::AlertText); };
    EXPECT_EQ(iconOf(0).pixmap(8, 4).size(), pictures[4].size());
    EXPECT_EQ(detail.listViewLog->topLevelItem(0)->text(EventLogDetail::Status), QStringLiteral("Resolved"));
    EXPECT_EQ(iconOf(1).pixmap(8, 4).size(), pictures[2].size());
    EXPECT_TRUE(iconOf(2).isNull());
    EXPECT_EQ(iconOf(3).pixmap(8, 4).size(), pictures[3].size());
}

// The label, the network status picture of the device's series and the
// address the Translator reports.
TEST_F(EventLogDetailTest, TheDeviceLineShowsIdStatusAndAddress)
{
    append(1, 1, 1);
    translator.addresses.insert(deviceId(1), 0xC0A80001);
    struct Case {
        const char* what;
        bool hex;
        int status; // -1: none stored
        QString label;
        QString picture;
    };
    const QString image = applicationFolder() + QStringLiteral("/image/");
    const Case cases[] = {
        {"decimal, connected", false, 1, QStringLiteral("10:Front"), image + QStringLiteral("grx_on.png")},
        {"hexadecimal, synchronised", true, 3, QStringLiteral("0Ah:Front"), image + QStringLiteral("grx_syn.png")},
        {"a status out of range", false, 4, QStringLiteral("10:Front"), QString()},
        {"no status", false, -1, QStringLiteral("10:Front"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setHexIds(c.hex);
        KXStrInfo path(deviceKey(1));
        if (c.status >= 0)
            setStatus(deviceId(1), DWORD(c.status));
        else
            overlay->failingReads << deviceKey(1);
        EventLogDetail detail;
        ASSERT_TRUE(setUpDetail(detail, 1));
        EXPECT_EQ(detail.textLabelDeviceLabel->text(), c.label);
        EXPECT_EQ(detail.statusPicture(), c.picture);
        EXPECT_EQ(detail.textLabelMode->pixmap().isNull(), c.picture.isEmpty());
        EXPECT_EQ(detail.txtDevIPAddr->text(), QStringLiteral("192.168.000.001"));
    }
    translator.addresses.clear();
    EventLogDetail unknown;
    ASSERT_TRUE(setUpDetail(unknown, 1));
    EXPECT_TRUE(unknown.txtDevIPAddr->text().isEmpty());
}

// A description's series names a picture only as one plain file-name
// component.
TEST_F(EventLogDetailTest, ASeriesThatIsNoFileNameShowsNoPicture)
{
    QFile description(appDir + QStringLiteral("/Devices/Crooked"));
    ASSERT_TRUE(description.open(QIODevice::WriteOnly));
    description.write("<?xml version=\"1.0\"?>\n<DeviceDescription>\n <Dev model=\"Crooked\" version=\"V1.0\" "
                      "type=\"Slave\" ch=\"2\" ui_type=\"2\" series=\"../../grx\"/>\n</DeviceDescription>\n");
    description.close();
    AppDocFixture::addDevice(deviceId(4), areaGuid(1), QStringLiteral("Odd"), QStringLiteral("Crooked"), 4);
    setStatus(deviceId(4), 1);
    KXDevInfo device;
    KXStrInfo path(deviceId(4));
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
    entry.emplace(*device.record());
    append(1, 1, 1);
    EventLogDetail detail;
    ASSERT_TRUE(setUpDetail(detail, 1, deviceKey(4)));
    EXPECT_TRUE(detail.statusPicture().isEmpty());
    EXPECT_TRUE(EventLogDetail::statusPicturePath(QStringLiteral("a/b"), 1).isEmpty());
    EXPECT_TRUE(EventLogDetail::statusPicturePath(QStringLiteral(".."), 1).isEmpty());
    EXPECT_TRUE(
        EventLogDetail::statusPicturePath(QStringLiteral("GRx"), 1).endsWith(QStringLiteral("/image/grx_on.png")));
    EXPECT_EQ(EventLogDetail::addressText(0x0A00FF01), QStringLiteral("010.000.255.001"));
}

TEST_F(EventLogDetailTest, SetUpRefusesWhatItCannotShow)
{
    EventLogDetail detail;
    EXPECT_FALSE(detail.setupDetail(nullptr, deviceKey(1), 1, &*entry, {}, pictures, pictures[4]));
    EXPECT_FALSE(detail.setupDetail(static_cast<IKXClientServices*>(&*gate), deviceKey(1), 1, nullptr, {}, pictures,
                                    pictures[4]));
    EXPECT_FALSE(detail.setupDetail(static_cast<IKXClientServices*>(&*gate), deviceKey(1), 1, &*entry, {}, nullptr,
                                    pictures[4]));
    // The area row stays hidden; its name is looked up all the same.
    const QMap<QString, QString> names{{guidToString(areaGuid(1)), QStringLiteral("Hall")}};
    ASSERT_TRUE(detail.setupDetail(static_cast<IKXClientServices*>(&*gate), deviceKey(1), 1, &*entry, names, pictures,
                                   pictures[4]));
    EXPECT_EQ(detail.textLabelDeviceArea->text(), QStringLiteral("Hall"));
}

} // namespace
