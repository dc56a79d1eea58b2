// The meters of an editor window on the shipped document: block requests
// through the manager's counts, reports taken from the document's
// notifications, the 50 ms step pushing changes only, the two preferences and
// a device going offline.

#include "MeterProbe.h"
#include "WindowDocFixture.h"

#include <QTest>

namespace {

class WindowMeters : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        startWithFormDevices();
        if (HasFatalFailure())
            return;
        panel = openPanel("GroupGainPanel.ui");
        ASSERT_NE(panel->window(), nullptr);
        // Key 2 names block 7 of the first amplifier's memory 1.
        panel->setTemplateTable("2=" + ampOf(kFormDev1) + "/1/7");
        for (int i = 0; i < 2; ++i) {
            meters[i] = new MeterProbe(panel->formWidget());
            meters[i]->namedAddress = QStringLiteral("_2_-1_-1_-1_%1_").arg(5 + i);
            panel->setupWidget(meters[i]);
            QMap<QString, QString> scratch;
            panel->prepareWidget(meters[i], scratch);
            panel->registerNamedAddress(meters[i]->namedAddress, meters[i]);
        }
    }
    // A report of the block as the Translator hands it to the document.
    void report(const QString& block, const QList<MeterItem>& items)
    {
        auto* array = static_cast<MeterItem*>(CoTaskMemAlloc(sizeof(MeterItem) * std::max<qsizetype>(1, items.size())));
        for (int i = 0; i < items.size(); ++i)
            array[i] = items[i];
        KXRecordList<MeterItem> list{ULONG(items.size()), array};
        KXRecordArea area{};
        std::memcpy(area.bytes, &list, sizeof list);
        DocPath path(block);
        EXPECT_EQ(services->Notify(&DocGuid::Meters, path.record(), int(sizeof(MeterItem)), area.bytes), S_OK);
        CoTaskMemFree(array);
    }
    void showPanel()
    {
        panel->window()->show();
        QCoreApplication::processEvents();
    }
    QString owner() const { return ampOf(kFormDev1) + "/1"; }

    CWidgetMng* panel = nullptr;
    MeterProbe* meters[2] = {};
};

TEST_F(WindowMeters, TwoMetersOfOneBlockAskOnceAndTheStepPushesOnlyChanges)
{
    EXPECT_EQ(mng->meterCount(owner(), 7), 0);
    showPanel();
    EXPECT_EQ(mng->meterCount(owner(), 7), 1) << "one request for both meters of block 7";
    EXPECT_TRUE(panel->isMeterTimerRunning());
    panel->window()->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(mng->meterCount(owner(), 7), 0) << "hiding releases";
    EXPECT_FALSE(panel->isMeterTimerRunning());
    showPanel();
    panel->showWindow(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(mng->meterCount(owner(), 7), 1) << "showing again while shown asks nothing more";

    for (MeterProbe* meter : meters)
        meter->meters.clear();
    // The first report is pushed even when it is 0/0; the block path may
    // differ in case.
    report(owner().toLower() + "/7", {{5, 0, 0}, {6, -12, -3}});
    panel->meterTick();
    EXPECT_EQ(meters[0]->meters, QList<int>{0});
    EXPECT_EQ(meters[1]->meters, QList<int>{-12});
    report(owner() + "/7", {{5, 0, 0}, {6, -9, -3}});
    panel->meterTick();
    panel->meterTick();
    EXPECT_EQ(meters[0]->meters, QList<int>{0}) << "an unchanged value is not pushed again";
    EXPECT_EQ(meters[1]->meters, (QList<int>{-12, -9}));
    EXPECT_EQ(meters[1]->peaks.last(), kNoMeterValue) << "peak hold is off by default";

    // Another block and another meter number reach nothing.
    report(ampOf(kFormDev2) + "/1/7", {{5, 4, 4}});
    report(owner() + "/7", {{9, 4, 4}});
    panel->meterTick();
    EXPECT_EQ(meters[0]->meters, QList<int>{0});
}

TEST_F(WindowMeters, PreferencesAndAnOfflineDeviceShowNoValue)
{
    showPanel();
    ASSERT_TRUE(mng->setPrefFlag2(true));
    report(owner() + "/7", {{5, -20, -6}});
    panel->meterTick();
    EXPECT_EQ(meters[0]->meters.last(), -20);
    EXPECT_EQ(meters[0]->peaks.last(), -6) << "peak hold on shows the peak";

    ASSERT_TRUE(mng->setPrefFlag1(false));
    EXPECT_EQ(meters[0]->meters.last(), kNoMeterValue) << "a preference change resets the meters";
    report(owner() + "/7", {{5, -20, -6}});
    panel->meterTick();
    EXPECT_EQ(meters[0]->meters.last(), kNoMeterValue) << "display off";
    EXPECT_EQ(meters[0]->peaks.last(), kNoMeterValue);

    ASSERT_TRUE(mng->setPrefFlag1(true));
    report(owner() + "/7", {{5, -18, -6}});
    panel->meterTick();
    EXPECT_EQ(meters[0]->meters.last(), -18);
    // The device goes offline: no value at once, without a step.
    setAmpState(kFormDev1, 1);
    EXPECT_EQ(meters[0]->meters.last(), kNoMeterValue);
    EXPECT_EQ(meters[1]->meters.last(), kNoMeterValue);
    EXPECT_EQ(panel->meterTable().value("_2_-1_-1_-1_5_").fresh, 1);
}

TEST_F(WindowMeters, AMeterBoundWithASixthNumberTakesTheReportOfItsMeter)
{
    auto* six = new MeterProbe(panel->formWidget());
    six->namedAddress = QStringLiteral("_2_-1_-1_-1_8_0_");
    panel->setupWidget(six);
    panel->registerNamedAddress(six->namedAddress, six);
    showPanel();
    report(owner() + "/7", {{8, 33, 0}});
    panel->meterTick();
    ASSERT_FALSE(six->meters.isEmpty());
    EXPECT_EQ(six->meters.last(), 33);
    // A closing window takes no more reports.
    panel->closeWindow();
    EXPECT_EQ(mng->meterCount(owner(), 7), 0);
    report(owner() + "/7", {{8, 34, 0}});
    panel->meterTick();
    EXPECT_EQ(six->meters.last(), 33);
}

// A device whose memory 2 holds the shipped GRx status: thermal meters 0 and
// 1 (0..100 %), fan speed 2, line voltage 3 (70..270 V), input level 4 and
// 5, gain reduction 6 and 7, output level 8 and 9 (codes 0..4095), output
// power 10 and 11, load impedance 12 and 13; it describes no meter 14.
const char* const kStatusDescription = R"(<?xml version="1.0" encoding="UTF-8"?>
<DeviceDescription>
 <Dev model="TestStatus" version="V1.0" type="Slave" ch="2" ui_type="1" series="GRx"/>
 <Mems>
  <Mem id="2" storage="dev" role="0" alert="1" linkmax="0" label="Amp Status" safe="0">
   <Cpt type="built_in" db="GRx_Status" cpt="GRx Status" label="Status" library="0" link="0" uid="1"/>
  </Mem>
 </Mems>
</DeviceDescription>
)";

class GroupMeterValues : public WindowMeters {
protected:
    void SetUp() override
    {
        WindowMeters::SetUp();
        if (HasFatalFailure())
            return;
        writeFile(dir.filePath("app/Devices/TestStatus"), kStatusDescription);
        KXDevInfo device;
        stringToGuid(kStatusDev, device.record()->id);
        device.setLabel(QStringLiteral("Status"));
        device.record()->desc = toWideString(QStringLiteral("TestStatus"));
        ASSERT_EQ(insertInWrite(DocGuid::Device, kStatusDev, device.record(), sizeof(tagKXDEV)), S_OK);
        panel->setTemplateTable("2=" + ampOf(kFormDev1) + "/1/7\r\n3=" + ampOf(kStatusDev) + "/2/1");
    }
    // A meter of the status block; a group's when it names a template.
    MeterProbe* meterAt(int number, bool group)
    {
        auto* probe = new MeterProbe(panel->formWidget());
        probe->namedAddress = QStringLiteral("_3_-1_-1_-1_%1_").arg(number);
        panel->setupWidget(probe);
        if (group)
            probe->setProperty("templateNamedID", QStringLiteral("Status/0/0/_Meter/0"));
        panel->registerNamedAddress(probe->namedAddress, probe);
        return probe;
    }
    QString block() const { return ampOf(kStatusDev) + "/2/1"; }

    static inline const QString kStatusDev = QStringLiteral("{D0000000-0000-4000-8000-0000000000A1}");
};

// A group meter reads every value in 0..1024: each member's value reaches it
// mapped from its meter's own range, whatever the kind; a single meter of the
// same meter keeps the device's code.
TEST_F(GroupMeterValues, AGroupMeterTakesEachMeterMappedFromItsOwnRange)
{
    struct Case {
        const char* what;
        int number;
        short value;
        int shown;
    };
    const Case cases[] = {
        {"thermal at its top", 1, 100, 1024},
        {"thermal at half", 0, 50, 512},
        {"line voltage from its minimum", 3, 170, 512},
        {"line voltage below its range", 3, 20, 0},
        {"output level code at its top", 9, 4095, 1024},
        {"output level code at a quarter", 8, 1024, 256},
    };
    QList<MeterProbe*> group;
    for (const Case& c : cases)
        group.append(meterAt(c.number, true));
    MeterProbe* single = meterAt(9, false);
    MeterProbe* outside = meterAt(14, true);
    showPanel();
    ASSERT_TRUE(mng->setPrefFlag2(true));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].what);
        report(block(), {{WORD(cases[i].number), cases[i].value, cases[i].value}, {14, 77, 77}});
        panel->meterTick();
        ASSERT_FALSE(group[i]->meters.isEmpty());
        EXPECT_EQ(group[i]->meters.last(), cases[i].shown);
        EXPECT_EQ(group[i]->peaks.last(), cases[i].shown) << "the held peak in the same range";
    }
    ASSERT_FALSE(single->meters.isEmpty());
    EXPECT_EQ(single->meters.last(), 4095);
    ASSERT_FALSE(outside->meters.isEmpty());
    EXPECT_EQ(outside->meters.last(), 77) << "a meter the block does not describe is left as it is";
}

} // namespace
