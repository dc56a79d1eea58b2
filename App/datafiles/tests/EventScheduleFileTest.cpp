// The schedule file of a target: events into records and back.

#include "DataFilesTestSupport.h"
#include "EventScheduleFile.h"

#include <KXData.h>

#include <cstring>
#include <vector>

namespace {

// One event with its exceptions, built field by field; the file object
// borrows the records while it writes them.
struct EventSpec {
    // The exception count and pointer in here are not used as they stand: viewOf sets both from
    // the vector below.
    tagKXEVT_ITEM item{};
    std::vector<tagKXEX_EVT> exceptions;
};

// repeat stays 0, which marks a one-shot event. Operation 1 is stored as switch value 1 and
// operation 0 as value 0; an event with operation 2 gets no record.
EventSpec oneShot(LONG operation, WORD year, BYTE month, BYTE day, BYTE hour, BYTE minute, BYTE second)
{
    EventSpec e;
    e.item.operation = operation;
    e.item.enabled = 1;
    e.item.year = year;
    e.item.month = month;
    e.item.day = day;
    e.item.hour = hour;
    e.item.minute = minute;
    e.item.second = second;
    return e;
}

// The cycle codes run 0 yearly, 1 monthly, 2 weekly, 3 daily and 4 hourly. Months and days of the
// month count from 0, so month 2 with day 2 is March 3, while weekdays go into the file unchanged,
// Friday being 5.
EventSpec repeating(LONG cycle, LONG byWeekday, BYTE month, BYTE week, BYTE day, BYTE hour, BYTE minute, BYTE second)
{
    EventSpec e;
    e.item.operation = 1;
    e.item.enabled = 1;
    e.item.repeat = 1;
    e.item.cycle = cycle;
    e.item.byWeekday = byWeekday;
    e.item.cycleMonth = month;
    e.item.cycleWeek = week;
    e.item.cycleDay = day;
    e.item.cycleHour = hour;
    e.item.cycleMinute = minute;
    e.item.cycleSecond = second;
    return e;
}

// Filling the whole record with 0xFF first also fixes any bytes that are not assigned below. The
// tests compare these records with memcmp, so a stray byte would make equal exceptions differ.
tagKXEX_EVT exceptionOf(WORD year, BYTE month, BYTE day, BYTE hour, BYTE weekday, BYTE week)
{
    tagKXEX_EVT e;
    std::memset(&e, 0xFF, sizeof e);
    e.year = year;
    e.month = month;
    e.day = day;
    e.hour = hour;
    e.weekday = weekday;
    e.week = week;
    return e;
}

// All bits set marks a field that an exception leaves open.
constexpr BYTE kNone = 0xFF;
constexpr WORD kNoYear = 0xFFFF;

// The events as an array that views the specs.
tagKXEVT_ITEMS viewOf(std::vector<EventSpec>& specs, std::vector<tagKXEVT_ITEM>& items)
{
    // The returned view points into items, and each item into the exceptions of its spec. Both
    // vectors must outlive the view and must not be resized while it is in use.
    items.clear();
    for (EventSpec& s : specs) {
        tagKXEVT_ITEM item = s.item;
        item.exceptionCount = DWORD(s.exceptions.size());
        // Overwrites whatever pointer the item brought along. An item taken from a reader still
        // has the reader's exception pointer, which must not be mixed with the spec's own list.
        item.exceptions = s.exceptions.empty() ? nullptr : s.exceptions.data();
        items.push_back(item);
    }
    return tagKXEVT_ITEMS{ULONG(items.size()), items.data()};
}

} // namespace

class EventScheduleFileTest : public DataFilesFixture {
protected:
    void SetUp() override
    {
        // The base has to run first: it creates the folder that the descriptions go into and sets
        // the GUIDs used in the parameter path.
        DataFilesFixture::SetUp();
        addModel(QStringLiteral("SchedAmp"), 77);
        // The last six numbers of the address, 3/0/0/1/0/0, are the parameter id under which
        // setSwitchType registers the value type. If the two differ, the switch is not found and
        // no image can be built.
        addUiDescription(77, " <PrmType id=\"Power/0/0/PowerSwitch/0\" address=\"1/3/0/0/1/0/0\"/>\n");
        setSwitchType(KXPrmType::UInt16);
    }
    void setSwitchType(DWORD type) { doc.parameterTypes.insert(ampPath(amp1) + "/1|3/0/0/1/0/0", type); }

    // specs is taken by value so that the view has storage of its own to point into until
    // buildImage returns.
    bool build(std::vector<EventSpec> specs, QByteArray& image)
    {
        std::vector<tagKXEVT_ITEM> items;
        EventScheduleFile file(&doc, device, amp1, 1);
        return file.buildImage(viewOf(specs, items), image);
    }
    QByteArray built(std::vector<EventSpec> specs)
    {
        QByteArray image;
        // An expectation rather than an assertion, because a function that returns a value cannot
        // use the latter. A failed build is reported here and the test carries on with whatever
        // image holds.
        EXPECT_TRUE(build(std::move(specs), image));
        return image;
    }
    // Record r of an image.
    static QByteArray recordOf(const QByteArray& image, int r) { return image.mid(40 + 96 * r, 96); }
};

TEST_F(EventScheduleFileTest, EventsGiveTheirTimePatterns)
{
    // A pattern is ten bytes: the year with its high byte first, month, day, week, weekday, hour,
    // minute, second and a closing FF. FF elsewhere means that any value matches. 2010 is 07 DA,
    // week 5 becomes FE for the last one, and week 1 becomes 02. The hourly case is given hour 23
    // to show that it is dropped.
    const struct {
        const char* what;
        EventSpec event;
        const char* pattern;
    } cases[] = {
        {"one-shot", oneShot(1, 2010, 5, 7, 8, 30, 15), "07 DA 05 07 FF FF 08 1E 0F FF"},
        {"last Friday", repeating(1, 1, 0, 5, 5, 22, 0, 0), "FF FF FF FF FE 05 16 00 00 FF"},
        {"second Monday", repeating(1, 1, 0, 1, 1, 6, 5, 4), "FF FF FF FF 02 01 06 05 04 FF"},
        {"yearly on March 3", repeating(0, 0, 2, 0, 2, 12, 0, 0), "FF FF 03 03 FF FF 0C 00 00 FF"},
        {"monthly on the 31st", repeating(1, 0, 0, 0, 30, 1, 2, 3), "FF FF FF 1F FF FF 01 02 03 FF"},
        {"weekly on Tuesday", repeating(2, 1, 0, 0, 2, 7, 8, 9), "FF FF FF FF FF 02 07 08 09 FF"},
        {"daily", repeating(3, 0, 0, 0, 0, 23, 59, 58), "FF FF FF FF FF FF 17 3B 3A FF"},
        {"hourly", repeating(4, 0, 0, 0, 0, 23, 15, 0), "FF FF FF FF FF FF FF 0F 00 FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray record = recordOf(built({c.event}), 0);
        EXPECT_EQ(record.left(10), hexBytes(c.pattern));
        // A Power On of an unsigned switch: class 1, size 4, the value 1.
        EXPECT_EQ(record.mid(82, 6), hexBytes("01 04 00 00 00 01"));

        const QString path = filePath(QStringLiteral("SCD_SETUP.DAT"));
        writeBytes(path, built({c.event}));
        // Reading needs neither document nor target, so a default-constructed object will do.
        EventScheduleFile reader;
        tagKXEVT_ITEMS read{};
        ASSERT_TRUE(reader.read(path, read));
        ASSERT_EQ(read.count, 1u);
        // Building again from the record just read shows that the decoded fields, zero-based ones
        // included, lead back to the same pattern.
        EXPECT_EQ(recordOf(built({EventSpec{read.items[0], {}}}), 0).left(10), hexBytes(c.pattern));
    }
}

TEST_F(EventScheduleFileTest, ARecordCarriesTheSwitchAndTheTarget)
{
    EventSpec standby = oneShot(0, 2010, 5, 7, 8, 30, 15);
    standby.item.enabled = 0;
    const QByteArray image = built({oneShot(2, 2011, 1, 1, 0, 0, 0), standby});
    // Two events go in and one record comes out, because operation 2 has no switch value.
    ASSERT_EQ(image.size(), 40 + 96);
    const QByteArray record = recordOf(image, 0);
    // Index 1: the event before it was left out.
    EXPECT_EQ(record.mid(50, 16), hexBytes("0001 000000000000 0000 00000003 FFFF"));
    // From byte 66: the unit word 0101, the switch's id with component 3 in four bytes and the
    // other numbers in two each, then class 1, size 4 and the value 0 for operation 0.
    EXPECT_EQ(record.mid(66, 30), hexBytes("0101 00000003 0000 0000 0001 0000 0000 01 04 00000000 0000000000000000"));
}

TEST_F(EventScheduleFileTest, ExceptionsFollowTheirEventInOrder)
{
    EventSpec yearly = repeating(0, 0, 2, 0, 2, 12, 0, 0);
    yearly.exceptions = {exceptionOf(2012, kNone, kNone, kNone, kNone, kNone)};
    EventSpec weekly = repeating(2, 1, 0, 0, 3, 10, 20, 30);
    weekly.exceptions = {exceptionOf(kNoYear, kNone, kNone, kNone, kNone, 5),
                         exceptionOf(2011, 12, 25, kNone, kNone, kNone),
                         exceptionOf(kNoYear, 6, kNone, kNone, kNone, kNone)};
    EventSpec hourly = repeating(4, 0, 0, 0, 0, 0, 45, 0);
    hourly.exceptions = {exceptionOf(kNoYear, kNone, kNone, 13, kNone, kNone),
                         exceptionOf(kNoYear, kNone, kNone, kNone, 0, kNone)};
    const QByteArray image = built({yearly, weekly, hourly});
    // Three events with one, three and two exceptions make nine records.
    ASSERT_EQ(image.size(), 40 + 9 * 96);

    // An exception's pattern starts from its event's and replaces the fields it names, so the
    // yearly event's exception differs only in its year. Under the weekly event the weekday 03 is
    // dropped and just the time 0A 14 1E stays. A month given alone counts from 0, so 6 is written
    // as 07, whereas the full date 2011-12-25 is written unshifted as 0C 19.
    const char* patterns[] = {
        "FF FF 03 03 FF FF 0C 00 00 FF", "07 DC 03 03 FF FF 0C 00 00 FF", "FF FF FF FF FF 03 0A 14 1E FF",
        "FF FF FF FF FE FF 0A 14 1E FF", "07 DB 0C 19 FF FF 0A 14 1E FF", "FF FF 07 FF FF FF 0A 14 1E FF",
        "FF FF FF FF FF FF FF 2D 00 FF", "FF FF FF FF FF FF 0D 2D 00 FF", "FF FF FF FF FF 00 FF 2D 00 FF",
    };
    // The word at byte 60 tells main records, 3, from exceptions, 0x10003.
    const quint32 kinds[] = {3, 0x10003, 3, 0x10003, 0x10003, 0x10003, 3, 0x10003, 0x10003};
    // An exception repeats the index of its event; that is what ties the two together on reading.
    const quint16 indexes[] = {0, 0, 1, 1, 1, 1, 2, 2, 2};
    for (int r = 0; r < 9; ++r) {
        SCOPED_TRACE(r);
        const QByteArray record = recordOf(image, r);
        EXPECT_EQ(record.left(10), hexBytes(patterns[r]));
        EXPECT_EQ(readBigEndian32(record.constData() + 60), kinds[r]);
        EXPECT_EQ(readBigEndian16(record.constData() + 50), indexes[r]);
    }

    EventScheduleFile reader;
    tagKXEVT_ITEMS read{};
    ASSERT_TRUE(reader.readImage(image, read));
    ASSERT_EQ(read.count, 3u);
    ASSERT_EQ(read.items[0].exceptionCount, 1u);
    const tagKXEX_EVT year = exceptionOf(2012, kNone, kNone, kNone, kNone, kNone);
    // The whole record is compared, so fields taken over from the event's pattern, such as March
    // 3, must come back as 0xFF and not as part of the exception.
    EXPECT_EQ(std::memcmp(&read.items[0].exceptions[0], &year, sizeof year), 0);
    ASSERT_EQ(read.items[1].exceptionCount, 3u);
    for (DWORD e = 0; e < 3; ++e)
        EXPECT_EQ(std::memcmp(&read.items[1].exceptions[e], &weekly.exceptions[e], sizeof(tagKXEX_EVT)), 0) << e;
    ASSERT_EQ(read.items[2].exceptionCount, 2u);
    for (DWORD e = 0; e < 2; ++e)
        EXPECT_EQ(std::memcmp(&read.items[2].exceptions[e], &hourly.exceptions[e], sizeof(tagKXEX_EVT)), 0) << e;
    // Every record round-trips byte for byte.
    std::vector<EventSpec> again;
    // The exceptions are copied into vectors of their own because viewOf takes count and pointer
    // from the spec, not from the item.
    for (ULONG i = 0; i < read.count; ++i)
        again.push_back(
            {read.items[i], std::vector<tagKXEX_EVT>(read.items[i].exceptions,
                                                     read.items[i].exceptions + read.items[i].exceptionCount)});
    EXPECT_EQ(built(again), image);
}

TEST_F(EventScheduleFileTest, ANameKeepsItsFirst39Bytes)
{
    EventSpec named = oneShot(1, 2010, 5, 7, 8, 30, 15);
    const QString name = QString(45, QLatin1Char('x'));
    // The item borrows the characters of name, which therefore has to outlive every build that
    // uses named.
    named.item.name = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(name.utf16()));
    const QByteArray record = recordOf(built({named, oneShot(0, 2010, 5, 7, 9, 0, 0)}), 0);
    // The name field is 40 bytes from offset 10, and the last one is kept for the terminator: of
    // 45 characters, 39 remain.
    EXPECT_EQ(record.mid(10, 40), QByteArray(39, 'x') + '\0');

    EventScheduleFile reader;
    tagKXEVT_ITEMS read{};
    ASSERT_TRUE(reader.readImage(built({named, oneShot(0, 2010, 5, 7, 9, 0, 0)}), read));
    ASSERT_EQ(read.count, 2u);
    EXPECT_EQ(wideToString(read.items[0].name), QString(39, QLatin1Char('x')));
    // An event without a name reads back as a null pointer, not as an empty string.
    EXPECT_EQ(read.items[1].name, nullptr);
    EXPECT_EQ(read.items[0].enabled, 1);
}

TEST_F(EventScheduleFileTest, AnEmptyScheduleIsAHeaderAndReadsBackEmpty)
{
    const QString path = filePath(QStringLiteral("SCD_SETUP.DAT"));
    EventScheduleFile file(&doc, device, amp1, 1);
    ASSERT_TRUE(file.write(KXEvtItemData(), path));
    const QByteArray bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 40);
    EXPECT_EQ(readBigEndian32(bytes.constData() + 32), 0u);
    EventScheduleFile reader;
    // The count starts at 1, so the 0 below shows that the read really stored it.
    tagKXEVT_ITEMS read{1, nullptr};
    ASSERT_TRUE(reader.read(path, read));
    EXPECT_EQ(read.count, 0u);
    // The header states the record size even when no record follows.
    EXPECT_EQ(reader.header().size, 96u);
    EXPECT_FALSE(doc.inTransaction());
}

TEST_F(EventScheduleFileTest, RecordsThatCannotBeDecodedAreSkipped)
{
    EventSpec daily = repeating(3, 0, 0, 0, 0, 8, 0, 0);
    daily.exceptions = {exceptionOf(kNoYear, kNone, kNone, kNone, 2, kNone)};
    // The records are the daily event, its exception, and the two one-shot events.
    QByteArray image = built({daily, oneShot(1, 2010, 5, 7, 8, 30, 15), oneShot(0, 2012, 1, 2, 3, 4, 5)});
    ASSERT_EQ(image.size(), 40 + 4 * 96);
    // The exception first, before any main record; the one-shot's value 2.
    QByteArray moved =
        image.left(40) + recordOf(image, 1) + recordOf(image, 0) + recordOf(image, 2) + recordOf(image, 3);
    // Byte 84 of a record is where its four-byte switch value starts. 2 is neither on nor off, so
    // this record has no operation to decode to.
    putBigEndian32(moved.data() + 40 + 96 * 2 + 84, 2);

    EventScheduleFile reader;
    tagKXEVT_ITEMS read{};
    ASSERT_TRUE(reader.readImage(moved, read));
    // Left are the daily event, without the exception that came too early, and the one-shot event
    // of 2012. Skipped records do not fail the read.
    ASSERT_EQ(read.count, 2u);
    EXPECT_EQ(read.items[0].cycle, 3);
    EXPECT_EQ(read.items[0].exceptionCount, 0u);
    EXPECT_EQ(read.items[1].year, 2012);
    EXPECT_EQ(read.items[1].operation, 0);

    // The exceptions of an event whose pattern names no time do not land on
    // the event before it, and an exception under a one-shot event's index is
    // no exception of it.
    EventSpec weekly = repeating(2, 1, 0, 0, 3, 10, 20, 30);
    weekly.exceptions = {exceptionOf(kNoYear, 6, kNone, kNone, kNone, kNone)};
    // Records 0 to 4 are the daily event, its exception, the weekly event, its exception, and the
    // one-shot event with index 2.
    QByteArray skipped = built({daily, weekly, oneShot(1, 2010, 5, 7, 8, 30, 15)});
    ASSERT_EQ(skipped.size(), 40 + 5 * 96);
    // Overwrites month to second of the weekly event. Its year is FF already, so the pattern is
    // left with no field set.
    std::memset(skipped.data() + 40 + 96 * 2 + 2, 0xFF, 7);
    QByteArray underOneShot = recordOf(skipped, 3);
    // The copied exception now claims index 2, the one-shot event's.
    putBigEndian16(underOneShot.data() + 50, 2);
    skipped += underOneShot;
    // The count in the header has to include the appended record, or the reader would have no
    // reason to look at it.
    putBigEndian32(skipped.data() + 32, 6);
    EventScheduleFile again;
    ASSERT_TRUE(again.readImage(skipped, read));
    ASSERT_EQ(read.count, 2u);
    EXPECT_EQ(read.items[0].exceptionCount, 1u);
    EXPECT_EQ(read.items[1].repeat, 0);
    EXPECT_EQ(read.items[1].exceptionCount, 0u);
}

TEST_F(EventScheduleFileTest, AFloatSwitchsPowerOnReadsBack)
{
    setSwitchType(KXPrmType::Float);
    const QByteArray image = built({oneShot(1, 2010, 5, 7, 8, 30, 15), oneShot(0, 2010, 5, 7, 9, 0, 0)});
    // With a Float switch the class is 4 and the value is the bit pattern of 1.0f, 3F 80 00 00.
    // The reader has to go by the class, since taken as an integer this would be neither 0 nor 1.
    EXPECT_EQ(recordOf(image, 0).mid(82, 6), hexBytes("04 04 3F 80 00 00"));
    EXPECT_EQ(recordOf(image, 1).mid(82, 6), hexBytes("04 04 00 00 00 00"));
    EventScheduleFile reader;
    tagKXEVT_ITEMS read{};
    ASSERT_TRUE(reader.readImage(image, read));
    ASSERT_EQ(read.count, 2u);
    EXPECT_EQ(read.items[0].operation, 1);
    EXPECT_EQ(read.items[1].operation, 0);

    setSwitchType(KXPrmType::Int8);
    // A signed integer has class 0, where the unsigned switch of the other tests has class 1; the
    // size stays 4.
    EXPECT_EQ(recordOf(built({oneShot(1, 2010, 5, 7, 8, 30, 15)}), 0).mid(82, 6), hexBytes("00 04 00 00 00 01"));
}

TEST_F(EventScheduleFileTest, AnUnresolvableSwitchKeepsThePreviousFile)
{
    const QString path = filePath(QStringLiteral("SCD_SETUP.DAT"));
    // Built while the switch can still be resolved; the cases below break that one at a time.
    const QByteArray previous = built({oneShot(1, 2010, 5, 7, 8, 30, 15)});
    addModel(QStringLiteral("NoSwitch"), 78);
    addUiDescription(78, " <PrmType id=\"Output/0/0/Mute/0\" address=\"1/3/0/0/2/0/0\"/>\n");
    // Names description 79, for which no file is written.
    addModel(QStringLiteral("Described"), 79);
    const struct {
        const char* what;
        QString model;
        DWORD type;
    } cases[] = {
        {"no UI description", QStringLiteral("Described"), KXPrmType::UInt16},
        {"no power switch entry", QStringLiteral("NoSwitch"), KXPrmType::UInt16},
        {"a model that is no plain name", QStringLiteral("../Devices/SchedAmp"), KXPrmType::UInt16},
        {"no model description", QStringLiteral("Missing"), KXPrmType::UInt16},
        {"a text switch", QStringLiteral("SchedAmp"), KXPrmType::Text},
        {"a bit-field switch", QStringLiteral("SchedAmp"), KXPrmType::Bits16},
        {"no parameter record", QStringLiteral("SchedAmp"), 0xFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restored for each case, so that one overwritten file cannot affect the next.
        writeBytes(path, previous);
        doc.amps[deviceKey()][1].model = c.model;
        doc.parameterTypes.clear();
        if (c.type != 0xFFFF)
            setSwitchType(c.type);
        // The year differs from the one in previous, so a file written despite the failure would
        // show up in the comparison.
        std::vector<EventSpec> specs{oneShot(1, 2011, 5, 7, 8, 30, 15)};
        std::vector<tagKXEVT_ITEM> items;
        const tagKXEVT_ITEMS view = viewOf(specs, items);
        KXEvtItemData events;
        ASSERT_TRUE(copyEvtItemRecords(&view, events.list()));
        EventScheduleFile file(&doc, device, amp1, 1);
        EXPECT_FALSE(file.write(events, path));
        EXPECT_EQ(readBytes(path), previous);
    }
}

TEST_F(EventScheduleFileTest, ADeviceWithoutAmplifiersUsesItsOwnSwitch)
{
    addModel(QStringLiteral("SchedRack"), 77);
    // The switch is registered under the all-zero GUID, which stands in the path where an
    // amplifier's would.
    doc.parameterTypes.insert(appendPath(deviceKey(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"))
                                  + "/1|3/0/0/1/0/0",
                              KXPrmType::Int32);
    std::vector<EventSpec> specs{oneShot(1, 2010, 5, 7, 8, 30, 15)};
    std::vector<tagKXEVT_ITEM> items;
    QByteArray image;
    EventScheduleFile file(&doc, device, GUID_NULL, 0x1203);
    ASSERT_TRUE(file.buildImage(viewOf(specs, items), image));
    // Only the low byte of the number is kept, under a high byte of 01: 0x1203 gives 0x0103.
    EXPECT_EQ(file.unitWord(), 0x0103);
    EXPECT_EQ(recordOf(image, 0).mid(66, 2), hexBytes("0103"));
    EXPECT_EQ(recordOf(image, 0).mid(82, 2), hexBytes("0004"));
}

TEST_F(EventScheduleFileTest, DamagedFilesFailTheRead)
{
    // Two records make 232 bytes, against which the counts and sizes below are wrong.
    const QByteArray good = built({oneShot(1, 2010, 5, 7, 8, 30, 15), oneShot(0, 2010, 5, 8, 8, 30, 15)});
    QByteArray countTooLarge = good;
    putBigEndian32(countTooLarge.data() + 32, 3);
    QByteArray hugeCount = good;
    putBigEndian32(hugeCount.data() + 32, 0xFFFFFFFF);
    QByteArray smallRecords = good;
    // Three records of 1 byte would fit into the file, so comparing count times size with the file
    // length is not enough to reject this one.
    putBigEndian32(smallRecords.data() + 36, 1);
    putBigEndian32(smallRecords.data() + 32, 3);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"a short header", good.left(39)},
        {"a truncated record", good.left(40 + 96 + 95)},
        {"a count too large", countTooLarge},
        {"a count beyond any file", hugeCount},
        {"records too small for their count", smallRecords},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = filePath(QStringLiteral("damaged.dat"));
        writeBytes(path, c.bytes);
        EventScheduleFile reader;
        // The count of 7 must survive: a read that fails leaves the caller's list as it was.
        tagKXEVT_ITEMS read{7, nullptr};
        EXPECT_FALSE(reader.read(path, read));
        EXPECT_EQ(read.count, 7u);
    }
    EventScheduleFile reader;
    tagKXEVT_ITEMS read{};
    EXPECT_FALSE(reader.read(filePath(QStringLiteral("missing.dat")), read));
}
