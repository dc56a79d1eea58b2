// A system view of a GR8x and an RLQ4 online in the simulator, built from
// the shipped simple views and panel template: its all-channel buttons set
// every channel of both devices, and its standby buttons switch each device
// by its own parameter, the RLQ's Standby with the opposite sense of the
// GRx's PowerSwitch.

#include "WindowOnlineFixture.h"

#include "EditorEvents.h"
#include "WidgetMngFactory.h"

#include <QTest>

namespace {

// Where each model keeps its power and its channels' mutes, in the
// document's numbering: memory, element, parameter; the channel is x.
struct DeviceParameters {
    quint8 memory;
    quint16 powerElement;
    quint16 powerParameter;
    quint16 muteElement;
    quint16 muteParameter;
    int channels;
};
constexpr DeviceParameters kGr8x{1, 10, 1, 11, 1, 2};
constexpr DeviceParameters kRlq4{2, 7, 1, 5, 3, 4};

// The channels' values as one text for a failure message.
std::string shown(const QList<int>& values)
{
    QStringList texts;
    for (const int value : values)
        texts << QString::number(value);
    return texts.join(',').toStdString();
}

void copyFile(const QString& from, const QString& to)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(from, to)) << qPrintable(from);
}

} // namespace

class SystemViewOnline : public WindowOnline {
protected:
    QString simulatedModelOf(int n) const override { return n == 0 ? "GR8x" : "RLQ4"; }
    void addDescriptions() override
    {
        const QString shipped = QString::fromUtf8(TARNEL_SHIPPED_APPDIR);
        copyDescriptions(QDir(shipped + "/Devices"));
        for (const char* form : {"UI/AmpSimple/Standard/GR8x.ui", "UI/AmpSimple/Standard/RLQ4.ui",
                                 "UI/CCPanel/CCPanelSimpleAll1.ui", "UI/CCPanel/CCPanel.ui"})
            copyFile(shipped + "/" + form, dir.filePath("app/") + form);
    }
    void SetUp() override
    {
        CWidgetMngFactory::install();
        WindowOnline::SetUp();
    }
    QString firstAmp(const QString& device)
    {
        KXAmpData amps;
        EXPECT_TRUE(mng->getAmpList(device, amps));
        return amps.count() > 0 ? guidToString(amps.items()[0].id) : QString();
    }
    // The system view of both devices side by side, with both kinds of
    // all-channel buttons; without a layout, a new custom control panel of
    // the area, which shows no amplifier.
    CWidgetMng* buildView(bool layout = true)
    {
        QStringList parts{layout ? kDocArea : devicesArea(), kDocPanel};
        if (layout) {
            parts << "3"
                  << "STANDARD"
                  << "2"
                  << "1";
            for (const QString& device : devices)
                parts << device << firstAmp(device);
        }
        tagKXCCPANEL panel{};
        stringToGuid(kDocPanel, panel.id);
        QCoreApplication::postEvent(mng, new OpenCustomControlPanelEvent(parts.join('/').toUpper(), panel));
        QCoreApplication::sendPostedEvents(mng, 0);
        return mng->windows().isEmpty() ? nullptr : dynamic_cast<CWidgetMng*>(mng->windows().last());
    }
    // A parameter of component 1 as device n keeps it, of one or two bytes;
    // -1 when it holds none.
    int simNumber(int n, quint8 memory, quint16 element, quint16 x, quint16 parameter) const
    {
        const QByteArray value = sim.parameterValue(n, simAddress(element, x, 0, parameter, memory)).second;
        if (value.size() == 1)
            return quint8(value[0]);
        if (value.size() == 2)
            return (quint8(value[0]) << 8) | quint8(value[1]);
        return -1;
    }
    int simPower(int n, const DeviceParameters& p) const
    {
        return simNumber(n, p.memory, p.powerElement, 0, p.powerParameter);
    }
    QList<int> simMutes(int n, const DeviceParameters& p) const
    {
        QList<int> mutes;
        for (int x = 0; x < p.channels; ++x)
            mutes << simNumber(n, p.memory, p.muteElement, quint16(x), p.muteParameter);
        return mutes;
    }
    // Both devices online and the system view of both shown; null when
    // either failed, with the failure recorded.
    // The area the document put the found devices in.
    QString devicesArea()
    {
        KXDevInfo record;
        EXPECT_TRUE(!devices.isEmpty() && mng->getDev(devices.first(), record.record()));
        return guidToString(record.record()->area);
    }
    // The channels that hold 1.
    static QList<int> set(const QList<int>& values)
    {
        QList<int> channels;
        for (int x = 0; x < values.size(); ++x) {
            if (values[x] == 1)
                channels << x;
        }
        return channels;
    }
    CWidgetMng* onlineView(bool layout = true)
    {
        EXPECT_EQ(devices.size(), 2);
        if (devices.size() != 2)
            return nullptr;
        for (const QString& device : devices)
            goOnline(device);
        CWidgetMng* view = buildView(layout);
        if (view)
            view->window()->show();
        return view;
    }
    void click(CWidgetMng* view, const char* name)
    {
        auto* button = control<QWidget>(view, name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_STREQ(button->metaObject()->className(), "KXETotalButton");
        ASSERT_TRUE(button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
};

TEST_F(SystemViewOnline, ItsAllChannelButtonsSetEveryChannelOfBothDevices)
{
    CWidgetMng* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(view = onlineView());
    ASSERT_NE(view, nullptr);

    struct Step {
        const char* button;
        int mute;
    };
    for (const Step& step : {Step{"all_mute_1", 1}, Step{"all_mute_2", 0}}) {
        SCOPED_TRACE(step.button);
        click(view, step.button);
        const QList<int> gr(kGr8x.channels, step.mute);
        const QList<int> rlq(kRlq4.channels, step.mute);
        EXPECT_TRUE(waitFor([&] {
            QCoreApplication::processEvents();
            return simMutes(0, kGr8x) == gr && simMutes(1, kRlq4) == rlq;
        })) << "GR8x "
            << shown(simMutes(0, kGr8x)) << ", RLQ4 " << shown(simMutes(1, kRlq4));
    }
}

// "Standby All" writes 0 to the GRx's PowerSwitch and 1 to the RLQ's
// Standby; "Power On All" the other way round.
TEST_F(SystemViewOnline, StandbyAllPutsEachDeviceInStandbyByItsOwnSwitchAndPowerOnAllBack)
{
    CWidgetMng* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(view = onlineView());
    ASSERT_NE(view, nullptr);

    struct Step {
        const char* button;
        int grxPowerSwitch;
        int rlqStandby;
    };
    for (const Step& step : {Step{"all_stanby_1", 0, 1}, Step{"all_stanby_2", 1, 0}, Step{"all_stanby_1", 0, 1}}) {
        SCOPED_TRACE(step.button);
        click(view, step.button);
        EXPECT_TRUE(waitFor([&] {
            QCoreApplication::processEvents();
            return simPower(0, kGr8x) == step.grxPowerSwitch && simPower(1, kRlq4) == step.rlqStandby;
        })) << "GR8x "
            << simPower(0, kGr8x) << ", RLQ4 " << simPower(1, kRlq4);
    }
}

// A name of one channel sets that channel alone, on every model: the first
// channel's name is no name for all of them.
TEST_F(SystemViewOnline, ATotalButtonNamingOneChannelSetsThatChannelAlone)
{
    CWidgetMng* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(view = onlineView());
    ASSERT_NE(view, nullptr);
    auto* button = control<QWidget>(view, "all_mute_1");
    ASSERT_NE(button, nullptr);
    button->setProperty("namedID", "Output/1/0/Mute/0,SignalProcessing/0/0/Mute/0");
    ASSERT_NO_FATAL_FAILURE(click(view, "all_mute_1"));
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return set(simMutes(0, kGr8x)) == QList<int>{1} && set(simMutes(1, kRlq4)) == QList<int>{0};
    })) << "GR8x "
        << shown(simMutes(0, kGr8x)) << ", RLQ4 " << shown(simMutes(1, kRlq4));
}

// A new custom control panel shows no amplifier: its Mute All and Standby
// All act on every amplifier of its area.
TEST_F(SystemViewOnline, ANewCustomPanelsAllButtonsActOnTheAreasAmplifiers)
{
    for (const QString& device : devices) {
        KXDevInfo record;
        ASSERT_TRUE(mng->getDev(device, record.record()));
        ASSERT_EQ(guidToString(record.record()->area), devicesArea());
    }
    CWidgetMng* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(view = onlineView(false));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->addressMap().isEmpty());
    ASSERT_NO_FATAL_FAILURE(click(view, "all_mute"));
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simMutes(0, kGr8x) == QList<int>(kGr8x.channels, 1)
               && simMutes(1, kRlq4) == QList<int>(kRlq4.channels, 1);
    })) << "GR8x "
        << shown(simMutes(0, kGr8x)) << ", RLQ4 " << shown(simMutes(1, kRlq4));
    ASSERT_NO_FATAL_FAILURE(click(view, "all_stanby"));
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return simPower(0, kGr8x) == 0 && simPower(1, kRlq4) == 1;
    })) << "GR8x "
        << simPower(0, kGr8x) << ", RLQ4 " << simPower(1, kRlq4);
}
