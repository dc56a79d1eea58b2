// The editor section of the project file: save and load through the server's
// IPersistStream, a stream that fails, and sections that are short or broken.

#include "EditorHostFixture.h"

#include "EditorGuids.h"

namespace {

// Key of the link dialog's geometry in the host's preferences. Saving takes the value for
// PrmLinkDlg from there, and loading puts it back.
const QString geometryKind = "{E127E16E-BB46-423F-9C7B-E2A9C612F679}";

// Compared byte for byte, so the leading newline, the one-space indent and the final newline all
// count. With no editor window open there is no Cpt entry.
const QByteArray savedSection = "\n<EditorData>\n"
                                " <Version>1.0.0</Version>\n"
                                " <PrmLinkDlg>10/20/300/400</PrmLinkDlg>\n"
                                "</EditorData>\n";

// The Unknown element stands between the two entries, so the second is found only if the reader
// skips what it does not know.
const QByteArray twoWindows = "<EditorData>"
                              "<Version>0.9</Version>"
                              "<Cpt><CptType>CptEditor</CptType><CptInfo>a/b/3</CptInfo><FrameID>f1</FrameID>"
                              "<CptRect>10,20,300,200,5,6</CptRect></Cpt>"
                              "<Unknown>x</Unknown>"
                              "<Cpt><CptType>AmpDetail</CptType><CptInfo>a/b</CptInfo><FrameID>f2</FrameID>"
                              "<CptRect>1,2,3</CptRect></Cpt>"
                              "</EditorData>";

// Without Version and PrmLinkDlg, so that anything left over from an earlier load would show.
const QByteArray oneWindow = "<EditorData><Cpt><CptType>CCPanel</CptType><CptInfo>c</CptInfo>"
                             "<FrameID>f3</FrameID><CptRect>0,0,10,10,0,0</CptRect></Cpt></EditorData>";

} // namespace

// The helpers query the object anew on each call, so start() must have run. It may have failed:
// start() sets init before it calls Initialize.
class EditorSection : public EditorOnHost {
protected:
    // TRUE asks the save to clear the modified flag once it has succeeded.
    HRESULT save(ScriptedStream& stream) { return query<IPersistStream>()->Save(&stream, TRUE); }
    HRESULT load(ScriptedStream* stream) { return query<IPersistStream>()->Load(stream); }
    HRESULT isDirty() { return query<IPersistStream>()->IsDirty(); }
};

TEST_F(EditorSection, SavesTheVersionAndTheLinkDialogAndLoadsThemBack)
{
    host.preferences.insert(geometryKind, "10/20/300/400");
    ASSERT_EQ(start(), S_OK);
    mng()->setModified(true);
    ScriptedStream out;
    ASSERT_EQ(save(out), S_OK);
    EXPECT_EQ(out.data, savedSection);
    EXPECT_EQ(isDirty(), S_FALSE);

    // Edit mode is left for the save only.
    mng()->setEditMode(true);
    ScriptedStream again;
    ASSERT_EQ(save(again), S_OK);
    EXPECT_EQ(again.data, savedSection);
    EXPECT_TRUE(mng()->editMode());

    // Loading reads the stream's bytes and no more, on a fresh manager.
    host.preferences.clear();
    // The preferences were emptied first, so the geometry checked below can only have come from
    // this stream.
    ScriptedStream in(out.data);
    ASSERT_EQ(load(&in), S_OK);
    EXPECT_EQ(in.overreads, 0);
    // Edit mode was on before the load. Finding it off shows that the manager was replaced, which
    // is why mng() is asked again each time and its pointer never kept.
    EXPECT_FALSE(mng()->editMode());
    EXPECT_EQ(mng()->sectionVersion(), "1.0.0");
    EXPECT_TRUE(mng()->savedEditors().isEmpty());
    EXPECT_EQ(host.preferences.value(geometryKind), "10/20/300/400");
    EXPECT_EQ(in.refs(), 1u);
}

TEST_F(EditorSection, AStreamThatFailsLeavesTheEditorModified)
{
    ASSERT_EQ(start(), S_OK);
    // The second case leaves the write result at S_OK and allows only 5, far less than the section
    // needs, so there the limit alone makes the save fail.
    struct {
        const char* name;
        HRESULT writeResult;
        int writeLimit;
        HRESULT expected;
    } const cases[] = {
        {"refused", STG_E_ACCESSDENIED, -1, STG_E_ACCESSDENIED},
        {"full", S_OK, 5, STG_E_MEDIUMFULL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mng()->setModified(true);
        ScriptedStream out;
        out.writeResult = c.writeResult;
        out.writeLimit = c.writeLimit;
        EXPECT_EQ(save(out), c.expected);
        // S_OK from IsDirty means there are changes to save; a failed save must not drop them.
        EXPECT_EQ(isDirty(), S_OK);
    }
    // The flag is still set from the last failed round, so the same manager can save again and
    // only now becomes unmodified.
    ScriptedStream out;
    EXPECT_EQ(save(out), S_OK);
    EXPECT_EQ(isDirty(), S_FALSE);
    EXPECT_EQ(query<IPersistStream>()->Save(nullptr, TRUE), E_POINTER);
}

TEST_F(EditorSection, EachLoadStartsAFreshManagerWithOnlyItsOwnWindows)
{
    ASSERT_EQ(start(), S_OK);
    ScriptedStream first(twoWindows);
    ASSERT_EQ(load(&first), S_OK);
    EXPECT_EQ(mng()->sectionVersion(), "0.9");
    const QList<tagOPEN_EDITOR_INFO> editors = mng()->savedEditors();
    ASSERT_EQ(editors.size(), 2);
    EXPECT_EQ(editors[0].kind, "CptEditor");
    EXPECT_EQ(editors[0].path, "a/b/3");
    EXPECT_EQ(editors[0].frameId, "f1");
    // CptRect holds left, top, width, height and the two scroll positions. QRect's corners are
    // inclusive: 10 + 300 - 1 = 309 and 20 + 200 - 1 = 219.
    EXPECT_EQ(editors[0].rect, QRect(QPoint(10, 20), QPoint(309, 219)));
    EXPECT_EQ(editors[0].scrollX, 5);
    EXPECT_EQ(editors[0].scrollY, 6);
    // Three numbers are no rectangle: the entry stays, with the null one.
    EXPECT_EQ(editors[1].kind, "AmpDetail");
    EXPECT_TRUE(editors[1].rect.isNull());
    EXPECT_EQ(editors[1].scrollX, 0);
    EXPECT_EQ(editors[1].scrollY, 0);
    // The section had no link dialog: the document's preference is untouched.
    EXPECT_TRUE(host.calls.filter("SetValue").isEmpty());

    // Set by hand, so that the S_FALSE below is the work of the load.
    mng()->setModified(true);
    ScriptedStream second(oneWindow);
    ASSERT_EQ(load(&second), S_OK);
    // One entry and not three: the windows of the first section are replaced, not added to.
    ASSERT_EQ(mng()->savedEditors().size(), 1);
    EXPECT_EQ(mng()->savedEditors()[0].frameId, "f3");
    EXPECT_TRUE(mng()->sectionVersion().isEmpty());
    EXPECT_EQ(isDirty(), S_FALSE);

    // A new project: a fresh manager and nothing read.
    EXPECT_EQ(load(nullptr), S_OK);
    EXPECT_TRUE(mng()->savedEditors().isEmpty());
}

TEST_F(EditorSection, BrokenSectionsAndStreamsLoseNothingAndCrashNothing)
{
    ASSERT_EQ(start(), S_OK);
    // Bytes that cannot be parsed still load with S_OK and give no windows; only an error of the
    // stream itself, on asking the size or on reading, is returned. The binary case passes its
    // length because its first byte is zero and would otherwise end the string.
    struct {
        const char* name;
        QByteArray bytes;
        HRESULT stat;
        HRESULT read;
        HRESULT expected;
    } const cases[] = {
        {"not XML", "<EditorData><Cpt>", S_OK, S_OK, S_OK},
        {"empty", "", S_OK, S_OK, S_OK},
        {"binary", QByteArray("\0\xff\xfe<", 4), S_OK, S_OK, S_OK},
        {"no size", twoWindows, STG_E_ACCESSDENIED, S_OK, STG_E_ACCESSDENIED},
        {"no bytes", twoWindows, S_OK, STG_E_ACCESSDENIED, STG_E_ACCESSDENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedStream in(c.bytes);
        in.statResult = c.stat;
        in.readResult = c.read;
        EXPECT_EQ(load(&in), c.expected);
        // A failed load must leave a manager too; the next line and the next round use it.
        ASSERT_NE(mng(), nullptr);
        EXPECT_TRUE(mng()->savedEditors().isEmpty());
    }
}

TEST_F(EditorSection, WithoutAManagerNothingIsSavedOrLoaded)
{
    // Initialize fails on such a host, but the object lives on and still answers for its
    // interfaces.
    host.offerEventList = false;
    EXPECT_EQ(start(), E_FAIL);
    ScriptedStream stream(twoWindows);
    EXPECT_EQ(save(stream), E_NOTIMPL);
    // Unlike Save, Load reports success here, yet it makes no manager.
    EXPECT_EQ(load(&stream), S_OK);
    EXPECT_EQ(mng(), nullptr);
    EXPECT_EQ(isDirty(), S_FALSE);
    CLSID id{};
    EXPECT_EQ(query<IPersistStream>()->GetClassID(&id), S_OK);
    EXPECT_EQ(id, CLSID_KXEditorInit);
    EXPECT_EQ(query<IPersistStream>()->GetClassID(nullptr), E_POINTER);
}
