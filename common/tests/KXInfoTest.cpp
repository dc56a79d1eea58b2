// Holders and list objects own their records: the sanitizers report any block
// a destructor misses or frees twice.

#include "GuidLiteral.h"
#include "KXData.h"
#include "KXInfo.h"
#include "RecordCases.h"

#include <gtest/gtest.h>

namespace kxinfotest {

using namespace kxtest;

namespace {

TEST(KXInfo, HoldersStartZeroAndDeepCopyTheirRecord)
{
    KXDevInfo empty;
    EXPECT_TRUE(allZero(*empty.record()));
    // The byte area beside the record has to start at zero too, over its full size.
    EXPECT_TRUE(std::all_of(empty.area().bytes, empty.area().bytes + kxRecordAreaSize, [](BYTE b) { return b == 0; }));

    tagKXDEV source{};
    DevCase::fill(source);
    KXDevInfo held(source);
    EXPECT_TRUE(same<DevCase>(*held.record(), source));
    // The source is freed before the holder is read again, so a string shared between the two
    // would show up as a read of freed memory.
    freeDevRecord(&source);
    EXPECT_EQ(wideToString(held.record()->mac), QStringLiteral("s2"));
}

// A holder built from the key of a read (a head record: its strings null, a
// parameter asking for its name as a text value) and then read into, the
// read writing every string fresh as the document does, frees all it was
// given: the holder brought no block of its own to be written over.
template <class Holder, class Case>
void readIntoHolderOfHead(const typename Case::Record& head)
{
    Holder held(head);
    // Checked before the slots are filled: a string already present here would be overwritten
    // below and leak.
    for (const Owned& o : Case::owned(*held.record()))
        EXPECT_EQ(*o.slot, nullptr);
    // Text slots get a real string and the others a raw block of the size the case names. From
    // here on the holder's destructor is the only thing that frees them.
    for (const Owned& o : Case::owned(*held.record()))
        *o.slot = o.isText ? static_cast<void*>(text(QStringLiteral("read"))) : CoTaskMemAlloc(o.bytes);
}

TEST(KXInfo, AHolderOfAHeadRecordCanBeReadInto)
{
    tagKXLINK link{};
    link.id = 7;
    readIntoHolderOfHead<KXLinkInfo, LinkCase>(link);
    tagKXDEV device{};
    device.id = kxGuid("{6F1D0A38-2C77-4E0B-9A41-6B7E5C3D2F10}");
    readIntoHolderOfHead<KXDevInfo, DevCase>(device);
    tagKXPRM parameter{};
    parameter.id.cpt = 3;
    // The value is marked as text while its string pointer is still null, so a copy that turns
    // null texts into empty strings would fail the null check.
    parameter.vals[kxPrmNameSlot].type = KXPrmType::Text;
    readIntoHolderOfHead<KXPrmInfo, PrmCase>(parameter);
    tagKXPREFERENCE preference{};
    preference.value.type = KXPrmType::Text;
    readIntoHolderOfHead<KXPrefInfo, PrefCase>(preference);
    tagKXCUR current{};
    current.flags = 0x09;
    readIntoHolderOfHead<KXCurInfo, CurCase>(current);

    // The record's own routines still give a null string an empty copy.
    tagKXLINK copied{};
    // The plain record copy behaves differently from the holders: the null label becomes an
    // allocated empty string, which the caller has to free.
    ASSERT_TRUE(copyLinkRecord(&link, &copied));
    ASSERT_NE(copied.label, nullptr);
    EXPECT_EQ(*copied.label, 0);
    freeLinkRecord(&copied);
}

TEST(KXInfo, FailedCopyLeavesTheHolderZero)
{
    tagKXCPT_PRESET preset{};
    CptPresetCase::fill(preset);
    {
        const SIZE_T blockSize = preset.preset.size;
        // Only requests of exactly the preset block's size are refused. The other allocations go
        // through, so the copy fails partway and has to give back what it already holds.
        FailAllocations refuse([blockSize](SIZE_T n) { return n == blockSize; });
        KXCptPresetInfo held(preset);
        EXPECT_TRUE(allZero(*held.record()));
    }
    freeCptPresetRecord(&preset);
}

TEST(KXInfo, SettersReplaceOneStringEach)
{
    KXDevInfo dev;
    EXPECT_TRUE(dev.setLabel(QStringLiteral("Stage left")));
    // The second call has to free the first label, or that block is lost.
    EXPECT_TRUE(dev.setLabel(QStringLiteral("Stage right")));
    EXPECT_TRUE(dev.setMac(QStringLiteral("00:11:22:33:44:55")));
    EXPECT_EQ(wideToString(dev.record()->label), QStringLiteral("Stage right"));
    EXPECT_EQ(wideToString(dev.record()->mac), QStringLiteral("00:11:22:33:44:55"));
    // A string that was not set stays null; setting its neighbours must not touch it.
    EXPECT_EQ(dev.record()->desc, nullptr);

    KXRoleInfo role;
    role.setName(QStringLiteral("Role 1"));
    role.setPassword(QStringLiteral("secret"));
    EXPECT_EQ(wideToString(role.record()->label), QStringLiteral("Role 1"));
    EXPECT_EQ(wideToString(role.record()->password), QStringLiteral("secret"));

    KXAreaInfo area;
    KXGpInfo gp;
    KXAmpInfo amp;
    KXScnInfo scn;
    KXSLinkInfo sLink;
    KXCCPanelInfo panel;
    area.setName("a");
    gp.setName("g");
    amp.setName("m");
    scn.setName("s");
    sLink.setName("l");
    panel.setName("p");
    EXPECT_EQ(wideToString(area.record()->name), QStringLiteral("a"));
    EXPECT_EQ(wideToString(gp.record()->label), QStringLiteral("g"));
    EXPECT_EQ(wideToString(amp.record()->label), QStringLiteral("m"));
    EXPECT_EQ(wideToString(scn.record()->label), QStringLiteral("s"));
    EXPECT_EQ(wideToString(sLink.record()->label), QStringLiteral("l"));
    EXPECT_EQ(wideToString(panel.record()->label), QStringLiteral("p"));

    // A setter reports success even when the copy could not be made.
    FailAllocations refuse([](SIZE_T) { return true; });
    // The old name "m" is gone as well, since the label ends up null. A caller that needs to know
    // whether the name was stored has to look at the record, not at the return value.
    EXPECT_TRUE(amp.setName(QStringLiteral("lost")));
    EXPECT_EQ(amp.record()->label, nullptr);
}

TEST(KXInfo, ConstructorsFromFields)
{
    KXStrInfo path(QStringLiteral("{A}/{B}"));
    EXPECT_EQ(wideToString(path.record()->str), QStringLiteral("{A}/{B}"));

    const DWORD version = 0x01020300;
    const DWORD inputs = 2;
    const DWORD outputs = 4;
    const ULONGLONG inMask = 0x3;
    // The mask uses bits 32 to 35, so passing it through a 32-bit type anywhere on the way would
    // turn it into 0.
    const ULONGLONG outMask = 0xF00000000ULL;
    KXCptInfo cpt(7, "label", "Eq", "SpkProc", "type", version, inputs, outputs, inMask, outMask);
    EXPECT_EQ(cpt.record()->number, 7u);
    EXPECT_EQ(wideToString(cpt.record()->dbName), QStringLiteral("SpkProc"));
    EXPECT_EQ(cpt.record()->outMask, outMask);

    KXScnItemInfo item(3, QStringLiteral("{SCENE}"));
    EXPECT_EQ(item.record()->mem, 3u);
    EXPECT_EQ(wideToString(item.record()->data), QStringLiteral("{SCENE}"));

    static WCHAR memPath[] = u"{dev}/{amp}/1";
    KXMemTypeInfo memType(memPath);
    // The path has to be copied, because the holder frees its strings and this one is a static
    // array that was not allocated.
    EXPECT_NE(memType.record()->path, memPath);
    EXPECT_EQ(wideToString(memType.record()->path), QStringLiteral("{dev}/{amp}/1"));
    {
        FailAllocations refuse([](SIZE_T) { return true; });
        KXMemTypeInfo failed(memPath);
        // When the path cannot be copied, the record stays zero rather than pointing at the
        // caller's array.
        EXPECT_TRUE(allZero(*failed.record()));
    }

    tagKXUESR user{};
    UserCase::fill(user);
    tagKXUESR old{};
    old.name = text(QStringLiteral("old"));
    KXUserInfo held(old);
    // The holder has its own copy of the name by now. Replacing the record below has to free that
    // copy, and the new record must again be independent of its source.
    freeUserRecord(&old);
    EXPECT_TRUE(held.setRecord(user));
    EXPECT_TRUE(same<UserCase>(*held.record(), user));
    freeUserRecord(&user);
}

TEST(KXData, CopyConstructionDeepCopiesTheList)
{
    KXPrmData original;
    tagKXPRMS* list = original.list();
    list->count = 3;
    // The array must come from the task allocator, because the list object frees it on destruction
    // along with the strings of its records.
    list->items = static_cast<tagKXPRM*>(CoTaskMemAlloc(3 * sizeof(tagKXPRM)));
    // The index is passed on to the fill, and the comparison below goes position by position.
    for (BYTE i = 0; i < 3; ++i)
        PrmCase::fill(list->items[i], i);

    auto copy = std::make_unique<KXPrmData>(original);
    ASSERT_EQ(copy->count(), 3u);
    for (ULONG i = 0; i < 3; ++i)
        EXPECT_TRUE(same<PrmCase>(copy->items()[i], original.items()[i]));

    {
        // Only the array of three records is refused. The failed copy then reports count 0
        // together with null items, so a loop over the count never follows the null pointer.
        FailAllocations refuse([](SIZE_T n) { return n == 3 * sizeof(tagKXPRM); });
        KXPrmData failed(original);
        EXPECT_EQ(failed.count(), 0u);
        EXPECT_EQ(failed.items(), nullptr);
    }

    KXPrmData empty;
    KXPrmData emptyCopy(empty);
    EXPECT_EQ(emptyCopy.items(), nullptr);
}

TEST(KXData, ListClassesFreeTheirListOnDestruction)
{
    KXElmSafeData safe;
    safe.list()->count = 2;
    // These two records are not filled in, unlike the scene item below, whose contents have to be
    // freed along with the array.
    safe.list()->items = static_cast<tagKXELM_SAFE*>(CoTaskMemAlloc(2 * sizeof(tagKXELM_SAFE)));
    // Checked at compile time, so a change to what can be copied stops the build instead of
    // failing in a test run.
    static_assert(!std::is_copy_constructible_v<KXElmExData>, "element extensions are only freed");
    static_assert(std::is_copy_constructible_v<KXDevData>, "device lists copy");

    KXScnItemData items;
    items.list()->count = 1;
    items.list()->items = static_cast<tagKXSCN_ITEM*>(CoTaskMemAlloc(sizeof(tagKXSCN_ITEM)));
    ScnItemCase::fill(items.list()->items[0]);
}

} // namespace

} // namespace kxinfotest
