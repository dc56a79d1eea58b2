/*
 * Feeds raw notification records to the panel's documentNotify and checks the outcome: the return
 * value, the one event posted or a window that closes. The first test builds a byte buffer from
 * each row of a table, passes it in, calls deliver() and compares the posted code, kind, path and
 * record. Filler bytes in the buffer make data copied from beyond a request show up. The other
 * tests cover the quit request and the sub windows without a document.
 */
#include "MainTestSupport.h"

#include "GuidPath.h"
#include "KXInfo.h"
#include "SubWindows.h"
#include "TreeView.h"

#include <algorithm>
#include <cstring>

namespace {

GUID guidOf(const char* text)
{
    GUID g{};
    stringToGuid(QString::fromLatin1(text), g);
    return g;
}

// One notification and the reaction expected to it. The rows are filled by position, so a new
// field or a changed order has to be carried through the table.
struct IntakeCase {
    const char* what;
    const char* event;
    int size;
    // Bytes 0-15: a GUID text the record starts with (or null); word: the
    // 32-bit value at `wordAt`.
    const char* leadingGuid;
    int wordAt;
    DWORD word;
    // 0 also for a request that posts nothing, such as another preference or an unknown event; 1
    // marks a size that does not fit the event.
    int result;
    int code; // 0: nothing posted
    int kind; // -1: no data
};

// Taken from the struct so that the flag rows follow its layout.
const int curFlags = int(offsetof(tagKXCUR, flags));

// The rows for the current record show which flag bit wins: 0x21 holds both 0x01 and 0x20, yet the
// single event expected is 1003, while 0x20 alone gives 1018. Code 1018 carries kind 46 when it
// comes from a scene link record, but no data when it comes from the flags.
const IntakeCase intakeCases[] = {
    {"area added", "{273C8073-45C1-47D3-B42A-C94F35C485DD}", 0, nullptr, 0, 0, 0, 1003, -1},
    {"area changed", "{D2EE6A13-1E51-47FA-9FBB-23C35BD0F5C9}", 3, nullptr, 0, 0, 0, 1005, -1},
    {"area removed", "{E6272269-EA90-4264-A939-81CA44688D00}", 0, nullptr, 0, 0, 0, 1004, -1},
    {"scene link recalled", "{2D516FD5-335C-4734-A5BC-6DF36D542065}", int(kxSLinkRecordSize), nullptr, 0, 5, 0, 1021,
     46},
    {"scene link added", "{AABE640C-D3F4-451C-9446-608EEBFA9815}", int(kxSLinkRecordSize), nullptr, 0, 6, 0, 1018, 46},
    {"scene link changed", "{E84F7013-BBFF-4C55-9C26-38C63394FF1B}", 0, nullptr, 0, 0, 0, 1020, -1},
    {"scene link removed", "{54D702F0-A932-4095-89FC-E5EAA792B195}", 0, nullptr, 0, 0, 0, 1019, -1},
    {"device state", "{BB4FE79D-1D9F-4997-BC4E-66D7288B41AA}", 4, nullptr, 0, 3, 0, 1045, 51},
    {"device state of 8 bytes", "{BB4FE79D-1D9F-4997-BC4E-66D7288B41AA}", 8, nullptr, 0, 3, 1, 0, -1},
    {"current area", "{9FAECFC0-D809-4FD5-940D-E221DDC2F510}", int(kxCurRecordSize), nullptr, curFlags, 0x01, 0, 1003,
     -1},
    {"current area and scene link", "{9FAECFC0-D809-4FD5-940D-E221DDC2F510}", int(kxCurRecordSize), nullptr, curFlags,
     0x21, 0, 1003, -1},
    {"current scene link", "{9FAECFC0-D809-4FD5-940D-E221DDC2F510}", int(kxCurRecordSize), nullptr, curFlags, 0x20, 0,
     1018, -1},
    {"current user", "{9FAECFC0-D809-4FD5-940D-E221DDC2F510}", int(kxCurRecordSize), nullptr, curFlags, 0x08, 0, 1044,
     14},
    {"current of a wrong size", "{9FAECFC0-D809-4FD5-940D-E221DDC2F510}", 40, nullptr, 0, 0, 1, 0, -1},
    {"solo", "{C7AD251E-97B7-4506-B9E3-68D8DA20A1EB}", 8, nullptr, 4, 2, 0, 1035, 50},
    {"flash writing", "{053F372A-E85A-4861-AC33-ABD450523760}", 4, nullptr, 0, 1, 0, 1063, 58},
    {"flash writing of 8 bytes", "{053F372A-E85A-4861-AC33-ABD450523760}", 8, nullptr, 0, 1, 1, 0, -1},
    {"preference list", "{7C8E6B7E-AC49-4940-BB58-3E7945C57C8B}", 0, nullptr, 0, 0, 0, 1061, -1},
    {"auto-save on", "{2880FBC6-4A23-478E-A157-C03B991DD979}", 32, "{7AF1B0E0-B498-4775-A84F-273DDEBA2E98}", 16, 1, 0,
     1060, -1},
    {"auto-save minutes", "{2880FBC6-4A23-478E-A157-C03B991DD979}", 32, "{5E539E81-313C-4B78-9ECF-C6C05E8BF04F}", 16, 5,
     0, 1060, -1},
    {"another preference", "{2880FBC6-4A23-478E-A157-C03B991DD979}", 32, "{579D8FEB-70AF-4948-B329-B9A74869DAA9}", 16,
     1, 0, 0, -1},
    {"open-window request", "{FD0BA8A6-B774-4CF3-BD9E-2263DC7D41E6}", int(kxOpenWndRecordSize),
     "{472AA9A8-9378-45EF-8A16-F136447D3164}", 16, 7, 0, 1051, 57},
    {"other window request", "{FD0BA8A6-B774-4CF3-BD9E-2263DC7D41E6}", int(kxOpenWndRecordSize),
     "{C1AA56BD-EFEA-493B-BB22-E343C0FBDD8F}", 16, 7, 0, 0, -1},
    {"window request of a wrong size", "{FD0BA8A6-B774-4CF3-BD9E-2263DC7D41E6}", 100,
     "{472AA9A8-9378-45EF-8A16-F136447D3164}", 16, 7, 1, 0, -1},
    {"accelerator key", "{0F9564A1-994C-42B7-BA6B-2D71110F5AAA}", int(kxAccelKeyRecordSize), nullptr, 0, 'S', 0, 1078,
     59},
    {"show device", "{B52EDC4E-01E8-4976-8F84-557804661E25}", int(kxResultRecordSize), nullptr, 0, 0, 0, 1066, 37},
    {"unknown", "{11111111-2222-3333-4444-555555555555}", 4, nullptr, 0, 0, 0, 0, -1},
};

} // namespace

TEST(NotificationIntake, EveryRowPostsItsEventAndWrongSizesAreRefused)
{
    for (const IntakeCase& c : intakeCases) {
        SCOPED_TRACE(c.what);
        // A new panel for each row, so that posted holds this row's events alone.
        RecordingPanel panel;
        panel.dispatch = false;
        alignas(8) BYTE record[std::max(kxRecordAreaSize, kxNotifyRawSize)];
        // Whatever a sender leaves behind the request must not travel on.
        std::memset(record, 0xAB, sizeof record);
        std::memset(record, 0, 40);
        if (c.leadingGuid) {
            const GUID g = guidOf(c.leadingGuid);
            std::memcpy(record, &g, sizeof g);
        }
        // Clears the filler and a leading GUID alike, so the word has to be written after it; the
        // rows matched here have no leading GUID.
        if (c.code == 1044 || c.code == 1003 || c.code == 1018 || c.size == int(kxCurRecordSize))
            std::memset(record, 0, sizeof record);
        std::memcpy(record + c.wordAt, &c.word, sizeof c.word);
        const GUID event = guidOf(c.event);
        KXStrInfo path(QStringLiteral("{A}/{B}"));
        EXPECT_EQ(panel.documentNotify(&event, path.record(), c.size, record), c.result);
        panel.deliver();
        if (c.code == 0) {
            EXPECT_TRUE(panel.posted.isEmpty());
            continue;
        }
        // Guards the posted[0] reads below; a wrong count ends the whole test, and later rows do
        // not run.
        ASSERT_EQ(panel.posted.size(), 1);
        EXPECT_EQ(panel.posted[0].code, c.code);
        EXPECT_EQ(panel.posted[0].kind, c.kind);
        if (c.kind >= 0) {
            EXPECT_EQ(panel.posted[0].path, "{A}/{B}");
        }
        // The posted record is 64 bytes long: the word, then 60 zeros. For the device state row
        // that is 3 and zeros, although the buffer holds 0xAB from byte 40 on, so a copy of 64
        // bytes from the buffer would fail here.
        if (c.kind == 51 || c.kind == 58) {
            DWORD value = 0;
            std::memcpy(&value, panel.posted[0].record.constData(), sizeof value);
            EXPECT_EQ(value, c.word);
            EXPECT_EQ(panel.posted[0].record.mid(4), QByteArray(60, '\0'));
        }
        // The first 36 bytes travel, with the GUID at 0 to 15 and the word 7 at 16 to 19; the rest
        // up to kxNotifyRawSize must be zeros, not filler.
        if (c.kind == 57) {
            const QByteArray raw = panel.posted[0].record;
            EXPECT_EQ(raw.left(36), QByteArray(reinterpret_cast<const char*>(record), 36));
            EXPECT_EQ(raw.mid(36), QByteArray(int(kxNotifyRawSize) - 36, '\0'));
        }
    }
}

TEST(NotificationIntake, TheQuitRequestClosesTheWindowAtOnce)
{
    RecordingPanel panel;
    panel.show();
    const GUID quit = guidOf("{21585C73-BB77-4F74-8D97-CEDC0674CD80}");
    // No deliver() follows, so the window has to be closed before the call returns.
    EXPECT_EQ(panel.documentNotify(&quit, nullptr, 0, nullptr), 0);
    EXPECT_FALSE(panel.isVisible());
}

TEST(NotificationIntake, TheSubWindowsHeldTakeEveryNotificationWithoutADocument)
{
    RecordingPanel panel;
    panel.dispatch = false;
    panel.createSubWindows();
    const GUID unknown = guidOf("{11111111-2222-3333-4444-555555555555}");
    const GUID badState = guidOf("{BB4FE79D-1D9F-4997-BC4E-66D7288B41AA}");
    DWORD word = 3;
    panel.documentNotify(&unknown, nullptr, 0, nullptr);
    EXPECT_EQ(panel.documentNotify(&badState, nullptr, 8, &word), 1);
    for (const SubWindowRow& row : subWindowTable) {
        QWidget* window = panel.subWindow(row.id);
        // Dialogs are held only while they are open; the windows held took
        // both notifications without a document (the tree copies what it
        // needs, and without one, nothing).
        if (window)
            EXPECT_STREQ(window->metaObject()->className(), row.className);
    }
    // The loop passes over a null window, so this line is what requires the tree to exist.
    EXPECT_TRUE(qobject_cast<CTreeView*>(panel.subWindow(SubWindowId::TreeView)));
}
