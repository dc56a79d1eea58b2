// The link sequences against a simulated device that keeps each unit's links
// and checks every list: each kind's command and the link file handed to the
// document afterwards, the set lists' flag rules, the paths, and the replies
// that end a sequence with a failure.

#include "SeqFixture.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <ManagerRequests.h>
#include <DevSeqLink.h>

namespace linkseq {

const QString kLinkAmp = QStringLiteral("{3D7E9A10-55C2-4B8E-9F01-6A2B3C4D5E60}");
constexpr int kLinkAmpIndex = 2;
// Amplifier 1 of the unit at index 2.
const QString kLinkFile = QStringLiteral("CURRENT:\\0102\\CURRENT.LNK");

constexpr quint32 bit(int n)
{
    return 1u << n;
}

class LinkSeqTest : public SeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        startDevice();
        device->registerUnit(kLinkAmpIndex, kLinkAmp, DevExistInfo());
        use<DevSeqAddCLink>(LinkRequest::AddCLink);
        use<DevSeqAddCLinkCpt>(LinkRequest::AddCLinkCpt);
        use<DevSeqDelCLinkCpt>(LinkRequest::DelCLinkCpt);
        use<DevSeqSetCLink>(LinkRequest::SetCLink);
        use<DevSeqAddLLink>(LinkRequest::AddLLink);
        use<DevSeqDelLLink>(LinkRequest::DelLLink);
        use<DevSeqAddLLinkItem>(LinkRequest::AddLLinkItem);
        use<DevSeqDelLLinkItem>(LinkRequest::DelLLinkItem);
        use<DevSeqSetLLink>(LinkRequest::SetLLink);
    }

    // The request of a link: the path after the manager's GUID, the flag
    // word and the component number.
    std::unique_ptr<DevSeqData> link(const QString& rest, quint32 flags = 0, quint16 component = 0) const
    {
        auto data = std::make_unique<DSDLink>();
        data->path = device->guidString() + QLatin1Char('/') + rest;
        tagKXLINK record{};
        record.flags = flags;
        record.componentItem.prm.cpt = component;
        data->link = HeldRecord<KXLinkInfo>(record);
        return data;
    }

    std::unique_ptr<DevSeqData> item(const QString& rest, const KXPRM_ID& id = {}) const
    {
        auto data = std::make_unique<DSDLinkItem>();
        data->path = device->guidString() + QLatin1Char('/') + rest;
        tagKXLINK_ITEM record{};
        record.prm = id;
        data->item = HeldRecord<KXLinkItemInfo>(record);
        return data;
    }

    // The parameters of the last link command of the sub-class.
    [[nodiscard]] SimBlock lastList(quint16 subClass) const
    {
        SimBlock last;
        for (const SimRequest& r : sim.requests(0)) {
            if (r.record.commandClass == 0x01 && r.record.subClass == subClass)
                last = r.record.blocks.value(0);
        }
        return last;
    }

    [[nodiscard]] QString linkPath() const { return kLinkAmp + QStringLiteral("/1/"); }
};

// Each kind in an order the device accepts: its command, the unit's link
// file as the device then holds it, handed to the document under the unit's
// path, and no result.
TEST_F(LinkSeqTest, EveryKindSendsItsListAndPostsTheLinkFile)
{
    const QString itemTail =
        QStringLiteral("/{AAAAAAAA-0000-0000-0000-000000000001}/{AAAAAAAA-0000-0000-0000-000000000002}/0/");
    const QString address = QStringLiteral("00000001000200030004000500000006");
    struct {
        const char* name;
        int code;
        std::unique_ptr<DevSeqData> data;
        quint16 subClass;
        QString file;
    } steps[] = {
        {"add C-link", LinkRequest::AddCLink, link(linkPath() + QStringLiteral("7")), 0x18,
         QStringLiteral("C 7 components=0 switch=-1 mode=-1\n")},
        {"add component C-link", LinkRequest::AddCLinkCpt, link(linkPath() + QStringLiteral("8"), 0, 5), 0x19,
         QStringLiteral("C 7 components=0 switch=-1 mode=-1\nC 8 components=5 switch=-1 mode=-1\n")},
        {"set C-link", LinkRequest::SetCLink,
         link(linkPath() + QStringLiteral("8"), bit(31) | bit(15) | bit(16) | bit(0)), 0x1A,
         QStringLiteral("C 7 components=0 switch=-1 mode=-1\nC 8 components=5 switch=1 mode=4\n")},
        {"delete component C-link", LinkRequest::DelCLinkCpt, link(linkPath() + QStringLiteral("8"), 0, 5), 0x19,
         QStringLiteral("C 7 components=0 switch=-1 mode=-1\n")},
        {"delete C-link", LinkRequest::DelCLinkCpt, link(linkPath() + QStringLiteral("7")), 0x18, QString()},
        {"add L-link", LinkRequest::AddLLink, link(linkPath() + QStringLiteral("3")), 0x10,
         QStringLiteral("L 3 items= switch=-1 mode=-1\n")},
        {"add item", LinkRequest::AddLLinkItem,
         item(linkPath() + QStringLiteral("3") + itemTail + QStringLiteral("9/9/9/9/9/9"), {1, 2, 3, 4, 5, 0, 6}), 0x11,
         QStringLiteral("L 3 items=%1 switch=-1 mode=-1\n").arg(address)},
        {"set L-link by five parts", LinkRequest::SetLLink, link(linkPath() + QStringLiteral("99/3"), bit(20) | bit(4)),
         0x12, QStringLiteral("L 3 items=%1 switch=-1 mode=0\n").arg(address)},
        {"delete item", LinkRequest::DelLLinkItem,
         item(linkPath() + QStringLiteral("3") + itemTail + QStringLiteral("1/2/3/4/5/6")), 0x11,
         QStringLiteral("L 3 items= switch=-1 mode=0\n")},
        {"delete L-link", LinkRequest::DelLLink, link(linkPath() + QStringLiteral("3")), 0x10, QString()},
    };
    for (auto& step : steps) {
        SCOPED_TRACE(step.name);
        doc.received.clear();
        const int sent = requestsOf(0, 0x01, step.subClass);
        request(step.code, std::move(step.data));
        ASSERT_TRUE(settle());
        EXPECT_EQ(requestsOf(0, 0x01, step.subClass), sent + 1);
        ASSERT_EQ(doc.received.size(), 1);
        const FakeDocument::Note& posted = doc.received.at(0);
        EXPECT_EQ(posted.event, DevSeqBaseLink::kLinkFileType);
        EXPECT_EQ(posted.path, device->guidString() + QLatin1Char('/') + kLinkAmp + QStringLiteral("/1"));
        EXPECT_EQ(posted.size, int(kxPresetRecordSize));
        EXPECT_EQ(QString::fromLatin1(posted.presetData), step.file);
        EXPECT_EQ(sim.file(0, kLinkFile), posted.presetData);
        EXPECT_TRUE(results().isEmpty());
    }
    EXPECT_EQ(sim.deviations(), QStringList());
}

// The set lists' switch and mode words under each flag word.
TEST_F(LinkSeqTest, SetListsFollowTheFlagBits)
{
    request(LinkRequest::AddCLink, link(linkPath() + QStringLiteral("4")));
    request(LinkRequest::AddLLink, link(linkPath() + QStringLiteral("4")));
    ASSERT_TRUE(settle());
    const struct {
        const char* name;
        quint32 flags;
        int onOff; // -1: sent without a value
        int mode;
    } cases[] = {
        {"no bits", 0, -1, -1},
        {"switch off", bit(31), 0, -1},
        {"switch on", bit(31) | bit(15), 1, -1},
        {"bit 15 alone", bit(15), -1, -1},
        {"bit 16", bit(16), -1, 1},
        {"bits 16 and 0", bit(16) | bit(0), -1, 4},
        {"bit 20", bit(20), -1, 1},
        {"bits 20 and 4", bit(20) | bit(4), -1, 0},
        {"bits 16 and 20 take bit 16's", bit(16) | bit(20) | bit(4), -1, 1},
        {"everything", bit(31) | bit(15) | bit(16) | bit(20) | bit(0), 1, 4},
    };
    const auto expectWord = [](const SimParam& p, int value) {
        if (value < 0) {
            EXPECT_EQ(p.type, 0x00);
        } else {
            EXPECT_EQ(p.type, 0x02);
            EXPECT_EQ(p.toU32(), quint32(value));
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        request(LinkRequest::SetCLink, link(linkPath() + QStringLiteral("4"), c.flags));
        request(LinkRequest::SetLLink, link(linkPath() + QStringLiteral("4"), c.flags));
        ASSERT_TRUE(settle());

        const SimBlock cList = lastList(0x1A);
        ASSERT_EQ(cList.size(), 7);
        EXPECT_EQ(cList.at(1).toU32(), 0x0102u);
        EXPECT_EQ(cList.at(2).toU32(), 4u);
        expectWord(cList.at(3), c.onOff);
        expectWord(cList.at(4), c.onOff < 0 ? -1 : 0);
        EXPECT_EQ(cList.at(5).type, c.onOff < 0 ? 0x00 : 0x04);
        if (c.onOff >= 0) {
            EXPECT_EQ(cList.at(5).toU32(), 0xFFFFFFFFu);
        }
        expectWord(cList.at(6), c.mode);

        const SimBlock lList = lastList(0x12);
        ASSERT_EQ(lList.size(), 8);
        expectWord(lList.at(3), c.onOff);
        expectWord(lList.at(4), c.mode);
    }
    EXPECT_TRUE(results().isEmpty());
    EXPECT_EQ(sim.deviations(), QStringList());
}

// Paths with the wrong number of parts send nothing; a refused command or
// file read, a time-out and an abort leave the document's links alone. Each
// failure is one result under the command's GUID and the manager's path.
TEST_F(LinkSeqTest, FailuresPostOneResultAndNoLinkFile)
{
    const QString manager = device->guidString();
    const struct {
        const char* name;
        int code;
        QString path; // after the manager's GUID
        quint16 heldClass = 0;
        quint16 heldSub = 0;
        QList<SimBlock> reply;
        bool silent = false;
        bool abort = false;
        quint32 result;
        int linkCommands;
    } cases[] = {
        {"three parts", LinkRequest::AddCLink, kLinkAmp + QStringLiteral("/1"), 0, 0, {}, false, false, 0x80000000, 0},
        {"five parts",
         LinkRequest::AddLLink,
         linkPath() + QStringLiteral("1/2"),
         0,
         0,
         {},
         false,
         false,
         0x80000000,
         0},
        {"item path of four parts",
         LinkRequest::DelLLinkItem,
         linkPath() + QStringLiteral("1"),
         0,
         0,
         {},
         false,
         false,
         0x80000000,
         0},
        {"command refused",
         LinkRequest::AddLLink,
         linkPath() + QStringLiteral("11"),
         0x01,
         0x10,
         {{SimParam::u32(0x80000000)}},
         false,
         false,
         0x80000000,
         1},
        {"file read refused",
         LinkRequest::AddLLink,
         linkPath() + QStringLiteral("12"),
         0x02,
         0x00,
         {{SimParam::u32(0x80000000), SimParam::text(kLinkFile), SimParam::blob("x")}},
         false,
         false,
         0x80000000,
         1},
        {"file reply too short",
         LinkRequest::AddLLink,
         linkPath() + QStringLiteral("13"),
         0x02,
         0x00,
         {{SimParam::u32(0)}},
         false,
         false,
         0x80000000,
         1},
        {"no answer",
         LinkRequest::AddLLink,
         linkPath() + QStringLiteral("14"),
         0x01,
         0x10,
         {},
         true,
         false,
         0x80000000,
         1},
        {"aborted",
         LinkRequest::AddLLink,
         linkPath() + QStringLiteral("15"),
         0x01,
         0x10,
         {},
         false,
         true,
         0x80000001,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        doc.received.clear();
        if (!c.reply.isEmpty())
            sim.setReplyBlocks(0, c.heldClass, c.heldSub, c.reply);
        if (c.silent || c.abort)
            sim.setReplyMode(0, c.heldClass, c.heldSub, c.silent ? SimReplyMode::Silent : SimReplyMode::Hold);
        const int before = requestsOf(0, 0x01, 0x10) + requestsOf(0, 0x01, 0x18) + requestsOf(0, 0x01, 0x11);
        std::unique_ptr<DevSeqData> data = c.code == LinkRequest::DelLLinkItem ? item(c.path) : link(c.path);
        const GUID guid = request(c.code, std::move(data));
        if (c.silent) {
            ASSERT_TRUE(pumpUntil([&] { return requestsOf(0, 0x01, 0x10) > before; }));
            tick(52);
        }
        if (c.abort) {
            ASSERT_TRUE(pumpUntil([&] { return requestsOf(0, 0x01, 0x10) > before; }));
            device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(guid)), GUID{});
            device->runSequencer();
            sim.setReplyMode(0, c.heldClass, c.heldSub, SimReplyMode::Normal);
            sim.releaseHeldReplies(0);
        }
        ASSERT_TRUE(settle());
        sim.setReplyMode(0, c.heldClass, c.heldSub, SimReplyMode::Normal);
        if (!c.reply.isEmpty())
            sim.setReplyBlocks(0, c.heldClass, c.heldSub, {});

        EXPECT_EQ(requestsOf(0, 0x01, 0x10) + requestsOf(0, 0x01, 0x18) + requestsOf(0, 0x01, 0x11),
                  before + c.linkCommands);
        EXPECT_TRUE(doc.received.isEmpty());
        ASSERT_EQ(results().size(), 1);
        EXPECT_EQ(results().at(0).result, c.result);
        EXPECT_EQ(results().at(0).path, manager);
        EXPECT_TRUE(results().at(0).message.isEmpty());
        const GUID& command = c.code == LinkRequest::AddCLink   ? CommandGuid::AddCLink
                              : c.code == LinkRequest::AddLLink ? CommandGuid::AddLLink
                                                                : CommandGuid::DelLLinkItem;
        EXPECT_EQ(results().at(0).guid, command);
    }
    EXPECT_EQ(sim.deviations(), QStringList());
}

// A status word of 0x7FFFFFFF passes; doubled and leading separators are
// dropped from the path.
TEST_F(LinkSeqTest, HighStatusWordAndLooseSeparatorsPass)
{
    sim.setReplyBlocks(0, 0x01, 0x10, {{SimParam::u32(0x7FFFFFFF)}});
    auto data = std::make_unique<DSDLink>();
    data->path =
        QStringLiteral("/") + device->guidString() + QStringLiteral("//") + kLinkAmp + QStringLiteral("/1//21/");
    data->link = HeldRecord<KXLinkInfo>(tagKXLINK{});
    request(LinkRequest::AddLLink, std::move(data));
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastList(0x10).value(3).toU32(), 21u);
    EXPECT_EQ(lastList(0x10).value(2).toU32(), 0x0102u);
    ASSERT_EQ(doc.received.size(), 1);
    EXPECT_EQ(doc.received.at(0).presetData, QByteArray("L 21 items= switch=-1 mode=-1\n"));
    EXPECT_TRUE(results().isEmpty());
    EXPECT_EQ(sim.deviations(), QStringList());
}

} // namespace linkseq
