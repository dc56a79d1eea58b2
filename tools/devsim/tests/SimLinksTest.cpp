// A simulated device's link lists and alert security files: what it refuses
// as a device would, and the link file it keeps.

#include <SimDevice.h>

#include <ScopedBuffer.h>

#include <gtest/gtest.h>

namespace simlinks {

// Builds a request of one block. The defaults, class 0x01 and code 0x8000, fit the link changes;
// securityWrite passes class 0x02 instead.
SimRecord change(quint16 subClass, const SimBlock& parameters, quint16 commandClass = 0x01, quint16 code = 0x8000)
{
    SimRecord r;
    r.sequence = 5;
    r.command = code;
    r.commandClass = commandClass;
    r.subClass = subClass;
    r.blocks = {parameters};
    return r;
}

// A parameter left at its defaults, which holds a place in a list so that those after it keep
// their positions.
SimParam none()
{
    return {};
}

// A well-formed L-link list of ten parameters for unit 0x0102: operation 0 adds the link and 1
// deletes it. The blob at index 6 has to be empty, and the refused cases break one such rule at a
// time.
SimBlock lLink(quint16 op, quint32 link)
{
    return {SimParam::u16(op),
            SimParam::u16(0),
            SimParam::u16(0x0102),
            SimParam::u32(link),
            none(),
            SimParam::u16(0),
            SimParam::blob({}),
            none(),
            none(),
            none()};
}

// Returns a copy of the scrambled bytes, so the result does not depend on the buffer object once
// this function ends. A failure is recorded but does not stop the test.
QByteArray scrambled(const QString& text)
{
    ScopedBuffer scrambler;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    EXPECT_TRUE(scrambler.scrambleText(text, &bytes, &length));
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length));
}

SimRecord securityWrite(const QString& path, const QByteArray& bytes)
{
    return change(0x01, {SimParam::text(path), SimParam::blob(bytes)}, 0x02);
}

// A device together with the deviations from all requests sent to it, so a single check at the end
// covers a whole series.
struct LinkDevice {
    LinkDevice() : device(SimDeviceProfile::numbered(0, 0x7F00000A)) {}
    quint32 status(const SimRecord& r)
    {
        // Taking each step with value() keeps a request without a reply from reading out of range,
        // which matters for the refused requests.
        return device.handle(r, SimTransport::Tcp, 0, deviations).replies.value(0).blocks.value(0).value(0).toU32();
    }
    SimDevice device;
    QStringList deviations;
};

TEST(SimLinks, RefusesWhatADeviceWouldNot)
{
    const QString securityPath = QStringLiteral("g:\\AMP01\\ALERT\\ALRT_SECURITY.DAT");
    const QByteArray good = scrambled(QStringLiteral("<AlertSecurity><Password Pass=\"x\"/></AlertSecurity>"));
    SimBlock shortList = lLink(0, 1);
    // Nine parameters instead of ten, with the rest unchanged.
    shortList.removeLast();
    SimBlock filledBlock = lLink(0, 1);
    filledBlock[6] = SimParam::blob("x");
    // Some rows are refused for the device's state and not their form: link 9 was never added, so
    // neither deleting it nor giving it an item can work. In others two fields disagree, such as
    // the component words 5 and 6.
    const struct {
        const char* name;
        SimRecord bad;
    } cases[] = {
        {"L-link list one short", change(0x10, shortList)},
        {"L-link list with a filled block", change(0x10, filledBlock)},
        {"operation 2", change(0x10, lLink(2, 1))},
        {"L-link sent as a read", change(0x10, lLink(0, 1), 0x01, 0x8010)},
        {"deleting a missing L-link", change(0x10, lLink(1, 9))},
        {"item of a missing L-link",
         change(0x11, {SimParam::u16(0), SimParam::u16(0), SimParam::u16(0x0102), SimParam::u32(9), none(),
                       SimParam::blob(QByteArray(16, '\0')), none(), none(), none()})},
        {"C-link addition without its component",
         change(0x18, {SimParam::u16(0), SimParam::u16(0), SimParam::u16(0x0102), SimParam::u32(1), none()})},
        {"C-link deletion with a component",
         change(0x18, {SimParam::u16(1), SimParam::u16(0), SimParam::u16(0x0102), SimParam::u32(1), SimParam::u32(0)})},
        {"component words that differ",
         change(0x19, {SimParam::u16(0), SimParam::u16(0), SimParam::u16(0x0102), SimParam::u32(1), SimParam::u32(5),
                       SimParam::u16(0), SimParam::u32(6)})},
        {"set C-link with half a switch", change(0x1A, {SimParam::u16(0), SimParam::u16(0x0102), SimParam::u32(1),
                                                        SimParam::u16(1), none(), none(), none()})},
        {"set L-link with mode 2", change(0x12, {SimParam::u16(0), SimParam::u16(0x0102), SimParam::u32(1), none(),
                                                 SimParam::u16(2), none(), none(), none()})},
        {"security file not scrambled", securityWrite(securityPath, "<AlertSecurity/>")},
        {"security file without a password",
         securityWrite(securityPath, scrambled(QStringLiteral("<AlertSecurity/>")))},
        {"security file of another root",
         securityWrite(securityPath, scrambled(QStringLiteral("<Alert><Password Pass=\"x\"/></Alert>")))},
        {"security file in the wrong folder",
         securityWrite(QStringLiteral("g:\\AMP1\\ALERT\\ALRT_SECURITY.DAT"), good)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each row, so that no link or deviation is carried over from the row
        // before.
        LinkDevice d;
        d.status(c.bad);
        EXPECT_FALSE(d.deviations.isEmpty());
    }

    // The counterpart of the security rows: the right folder, scrambling, root and password
    // together are accepted, so each of those rows fails by its own fault.
    LinkDevice d;
    EXPECT_EQ(d.status(securityWrite(securityPath, good)), 0u);
    EXPECT_EQ(d.deviations, QStringList());
}

// The link file follows every accepted change and names its unit.
TEST(SimLinks, KeepsTheUnitsLinkFile)
{
    LinkDevice d;
    // Link 4 has to exist before the next request gives it an item, since an item of a missing
    // link is refused.
    EXPECT_EQ(d.status(change(0x10, lLink(0, 4))), 0u);
    EXPECT_EQ(d.status(change(0x11, {SimParam::u16(0), SimParam::u16(0), SimParam::u16(0x0102), SimParam::u32(4),
                                     none(), SimParam::blob(QByteArray::fromHex("0000000100020003000400050000000a")),
                                     none(), none(), none()})),
              0u);
    EXPECT_EQ(d.status(change(0x18, {SimParam::u16(0), SimParam::u16(0), SimParam::u16(0x0102), SimParam::u32(2),
                                     SimParam::u32(7)})),
              0u);
    EXPECT_EQ(d.deviations, QStringList());
    // The C line comes first although the L-link was added earlier, so the file does not follow
    // the order of the changes. Switch and mode read -1 because no request here has set them.
    EXPECT_EQ(d.device.file(QStringLiteral("CURRENT:\\0102\\CURRENT.LNK")),
              QByteArray("C 2 components=7 switch=-1 mode=-1\nL 4 items=0000000100020003000400050000000a switch=-1 "
                         "mode=-1\n"));
    // The null check means no file at all, not an empty one: changes on unit 0x0102 must not
    // create a file for 0x0002.
    EXPECT_TRUE(d.device.file(QStringLiteral("CURRENT:\\0002\\CURRENT.LNK")).isNull());
}

} // namespace simlinks
