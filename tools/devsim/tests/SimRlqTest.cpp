// The RLQ series' unanswered channel setting: an RLQ device applies it
// silently; another series, another parameter or another shape is a deviation.

#include <SimDevice.h>
#include <SimRlq.h>

#include <gtest/gtest.h>

namespace simrlq {

SimRecord channelSetting(quint16 command, quint32 component, quint16 element, quint16 slot, quint16 value)
{
    SimRecord r;
    r.sequence = 9;
    r.command = command;
    r.commandClass = 0x01;
    r.subClass = 0x00;
    // Seven address values and then the bare value. An ordinary change, as in the power
    // sequencer's tests, has a type word before its value.
    r.blocks = {{SimParam::u16(0x0202), SimParam::u32(component), SimParam::u16(element), SimParam::u16(3),
                 SimParam::u16(slot), SimParam::u16(0), SimParam::u16(0), SimParam::u16(value)}};
    return r;
}

SimDeviceProfile rlqProfile(const QString& model)
{
    SimDeviceProfile profile = SimDeviceProfile::numbered(0, 0x7F00000A);
    // Goes by reference so that the new model name lands in the profile itself. Only DNAME
    // changes, so devices in these tests differ in nothing but their series.
    for (auto& item : profile.identity) {
        if (item.first == QLatin1String("DNAME"))
            item.second = model;
    }
    return profile;
}

struct RlqChannelCase {
    const char* name;
    const char* model;
    SimRecord request;
    bool applied;
};

// The address channelSetting() builds for component 1, element 11 and slot 0. Each case is checked
// here, including those aimed at element 7 or slot 1, which must leave this parameter alone.
const QByteArray kChannel3 = simParameterAddress(0x0202, 1, 11, 3, 0, 0, 0);

TEST(SimRlq, TakesOnlyTheSeriesChannelSetting)
{
    // The first row is the accepted setting; each other row departs from it in one respect, so a
    // refusal has a single cause.
    const RlqChannelCase cases[] = {
        {"Rlq", "RLQ-8", channelSetting(0x0000, 1, 11, 0, 1), true},
        {"AnotherSeries", "GX-8", channelSetting(0x0000, 1, 11, 0, 1), false},
        {"AnotherParameter", "RLQ-8", channelSetting(0x0000, 1, 7, 0, 1), false},
        {"ASlotNotEmpty", "RLQ-8", channelSetting(0x0000, 1, 11, 1, 1), false},
        // Asked to answer, it is an ordinary parameter change of the wrong shape.
        {"Answered", "RLQ-8", channelSetting(0x8000, 1, 11, 0, 1), false},
    };
    for (const RlqChannelCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimDevice device(rlqProfile(QString::fromLatin1(c.model)));
        QStringList deviations;
        const SimDevice::Outcome out = device.handle(c.request, SimTransport::Tcp, 0, deviations);
        EXPECT_EQ(deviations.isEmpty(), c.applied) << deviations.join(QLatin1Char('\n')).toStdString();
        // An applied value of 1 is held as the bytes 00 01, with the length given because the
        // literal starts with a zero byte. Otherwise the device must return a default pair, type 0
        // and no bytes, as for a parameter never set.
        const QPair<quint16, QByteArray> held =
            c.applied ? qMakePair(quint16(0x0002), QByteArray("\x00\x01", 2)) : QPair<quint16, QByteArray>();
        EXPECT_EQ(device.parameterValue(kChannel3), held);
        // Command 0x0000 asks for no answer, so even a refused setting stays silent and shows only
        // in the deviations.
        if (c.request.command == 0x0000) {
            EXPECT_TRUE(out.replies.isEmpty());
        }
    }
}

} // namespace simrlq
