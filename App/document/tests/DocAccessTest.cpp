// The access functions against the whole document: each call is a transaction
// of its own, refused inside another, and a write's end of update reaches the
// sinks before the function returns.

#include "AppDocTestSupport.h"
#include "AppDocAccess.h"
#include "UpdateGuard.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "SharedGuids.h"

// Checks three things about the record access functions against a live document: a record written
// by one call is seen by the next, a failing call leaves no transaction open, and a call made
// while another is still notifying is turned down without changing data. Results are judged
// through later reads on list and through the events that sink1 receives. The wrapping of
// backslash paths is covered by a table at the end that needs no document.
class DocAccess : public AppDocFixture {};

TEST_F(DocAccess, WritesReadAndRemoveThroughTheirOwnTransactions)
{
    const QString id = deviceId(1);
    addDevice(id, areaGuid(1), QStringLiteral("Stage left"));
    // The insert's end of update was broadcast before the function returned.
    EXPECT_EQ(sink1.events().last(), text(DocGuid::EndOfUpdate));

    KXStrInfo path(id);
    KXDevInfo read;
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), read.record()));
    EXPECT_EQ(wideToString(read.record()->label), "Stage left");
    EXPECT_EQ(guidToString(read.record()->area), guidToString(areaGuid(1)));

    read.setLabel(QStringLiteral("Stage right"));
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Device, path.record(), read.record()));
    KXDevData all;
    // The braces matter: with parentheses this line would declare a function instead of an object.
    // The path without text lists the devices rather than addressing one.
    KXStrInfo everything{QString()};
    ASSERT_TRUE(getDocRecords(list.get(), &DocGuid::Device, everything.record(), all.list()));
    ASSERT_EQ(all.count(), 1u);
    EXPECT_EQ(wideToString(all.items()[0].label), "Stage right");

    ASSERT_TRUE(removeDocRecord(list.get(), &DocGuid::Device, path.record(), read.record()));
    KXDevInfo gone;
    EXPECT_FALSE(getDocRecord(list.get(), &DocGuid::Device, path.record(), gone.record()));
}

TEST_F(DocAccess, UnknownTypeFailsAndStillClosesItsTransaction)
{
    const GUID unknown = kxGuid("{40000000-0000-0000-0000-0000000000A1}");
    KXStrInfo path(deviceId(1));
    KXRecordArea record{};
    EXPECT_FALSE(getDocRecord(list.get(), &unknown, path.record(), record.bytes));
    EXPECT_FALSE(getDocRecords(list.get(), &unknown, path.record(), record.bytes));
    EXPECT_FALSE(setDocRecord(list.get(), &unknown, path.record(), record.bytes));
    EXPECT_FALSE(insertDocRecord(list.get(), &unknown, path.record(), record.bytes, nullptr));
    EXPECT_FALSE(removeDocRecord(list.get(), &unknown, path.record(), record.bytes));
    // No transaction was left open: a write transaction opens at once.
    ASSERT_EQ(list->BeginUpdate(1), S_OK);
    EXPECT_EQ(list->EndUpdate(), S_OK);
    // A null event list is answered with false instead of being dereferenced.
    EXPECT_FALSE(getDocRecord(nullptr, &DocGuid::Device, path.record(), record.bytes));
}

TEST_F(DocAccess, CallsFromInsideANotificationAreRefusedAndWriteNothing)
{
    addDevice(deviceId(1), areaGuid(1));
    bool tried = false;
    bool answers[3] = {true, true, true};
    // The handler runs for every notification, so tried is set before the calls and keeps a nested
    // notification from entering again. The end-of-update event is passed over, so the attempt
    // happens while the update is still being reported.
    sink1.onNotify = [&](const Note& note) {
        if (tried || note.event == text(DocGuid::EndOfUpdate))
            return;
        tried = true;
        KXDevInfo second;
        stringToGuid(deviceId(2), second.record()->id);
        second.record()->desc = toWideString(QStringLiteral("TestNamed"));
        KXStrInfo path(deviceId(2));
        answers[0] = insertDocRecord(list.get(), &DocGuid::Device, path.record(), second.record(), nullptr);
        KXStrInfo first(deviceId(1));
        KXDevInfo read;
        answers[1] = getDocRecord(list.get(), &DocGuid::Device, first.record(), read.record());
        // This would put the second device's data over device 1 if it were accepted; the label
        // "Rack" read at the end shows it was not.
        answers[2] = setDocRecord(list.get(), &DocGuid::Device, first.record(), second.record());
    };
    addDevice(deviceId(3), areaGuid(1), QStringLiteral("Trigger"));
    ASSERT_TRUE(tried);
    EXPECT_FALSE(answers[0]);
    EXPECT_FALSE(answers[1]);
    EXPECT_FALSE(answers[2]);
    // The handler refers to locals of this test, so it is removed before they go out of scope.
    sink1.onNotify = nullptr;

    KXStrInfo second(deviceId(2));
    KXDevInfo read;
    EXPECT_FALSE(getDocRecord(list.get(), &DocGuid::Device, second.record(), read.record()));
    KXStrInfo first(deviceId(1));
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, first.record(), read.record()));
    EXPECT_EQ(wideToString(read.record()->label), "Rack");
}

TEST(WrapBackslashPath, BreaksTheLineAfterEveryNthPart)
{
    // Empty parts from leading, doubled or trailing backslashes vanish, and no break follows the
    // last part: "\a\b\" with 1 has the parts a and b and breaks once. A count of 0 acts like 1.
    const struct {
        const char* text;
        int n;
        const char* wrapped;
    } cases[] = {
        {"a\\b\\c", 2, "a\\b\\\nc"},
        {"a\\b\\c", 7, "a\\b\\c"},
        {"a\\\\b\\c", 7, "a\\b\\c"},
        {"\\a\\b\\", 1, "a\\\nb"},
        {"a\\b\\c\\d\\e", 2, "a\\b\\\nc\\d\\\ne"},
        {"", 7, ""},
        {"a\\b", 0, "a\\\nb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wrapBackslashPath(QString::fromLatin1(c.text), c.n), QString::fromLatin1(c.wrapped));
    }
}
