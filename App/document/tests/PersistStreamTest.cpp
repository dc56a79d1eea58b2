// The "Panel" section: the layout the window writes comes back to it through a
// stream, and every other stream the document may hand over is answered.

#include "ComRuntime.h"
#include "GuidLiteral.h"
#include "KXPersistStream.h"

#include <QDomDocument>
#include <QStringList>

#include <gtest/gtest.h>

// A window that writes one element per panel and records what it is told.
class PanelWindow : public KXPanelReceiver {
public:
    // The three notifications and restoreLayout log to one list, so a test can check their order
    // as well as their number.
    void rebuildPanels() override { calls << "rebuild"; }
    void showWindow() override { calls << "show"; }
    void resetUntitled() override { calls << "untitled"; }
    void writeLayout(QDomDocument& doc) override
    {
        QDomElement root = doc.createElement(QStringLiteral("MainPanel"));
        doc.appendChild(root);
        for (const QString& panel : panels) {
            QDomElement e = doc.createElement(QStringLiteral("Panel"));
            e.setAttribute(QStringLiteral("name"), panel);
            root.appendChild(e);
        }
    }
    // A document without a root element leaves both the list and the root name empty, which is how
    // the tests recognise an empty or damaged section.
    void restoreLayout(const QDomDocument& doc) override
    {
        calls << "restore";
        restored.clear();
        const QDomElement root = doc.documentElement();
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            restored << e.attribute(QStringLiteral("name"));
        restoredRoot = root.tagName();
    }
    QStringList panels;
    QStringList calls;
    QStringList restored;
    QString restoredRoot;
};

namespace {

// The stream owns its memory and frees it with the last reference. It is rewound after the write,
// because a reader would otherwise start at the end; empty input gives a stream of size zero.
KXComPtr<IStream> streamOf(const QByteArray& bytes)
{
    KXComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    ULONG written = 0;
    if (!bytes.isEmpty())
        stream->Write(bytes.constData(), ULONG(bytes.size()), &written);
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return stream;
}

} // namespace

// A stream that tells a size but cannot be read, or cannot even tell its size.
class BrokenStream final : public IStream {
public:
    // Made for the stack: AddRef and Release return fixed numbers and never delete the object.
    // Stat is the one call that can succeed, and the test may change the size it tells.
    explicit BrokenStream(bool tellsSize) : m_tellsSize(tellsSize) {}
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT Read(void*, ULONG, ULONG*) override { return E_FAIL; }
    HRESULT Write(const void*, ULONG, ULONG*) override { return E_FAIL; }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_FAIL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_FAIL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_FAIL; }
    HRESULT Commit(DWORD) override { return E_FAIL; }
    HRESULT Revert() override { return E_FAIL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_FAIL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_FAIL; }
    HRESULT Stat(STATSTG* stat, DWORD) override
    {
        if (!m_tellsSize)
            return E_FAIL;
        *stat = STATSTG{};
        stat->cbSize.QuadPart = size;
        return S_OK;
    }
    HRESULT Clone(IStream**) override { return E_FAIL; }
    ULONGLONG size = 64;

private:
    bool m_tellsSize;
};

// The section object is created with one reference, and TearDown expects its own Release to bring
// the count to zero. A test that keeps a reference it obtained therefore fails there. The receiver
// is detached first, as the window is only borrowed.
class PanelSection : public ::testing::Test {
protected:
    void SetUp() override { persist->setReceiver(&window); }
    void TearDown() override
    {
        persist->setReceiver(nullptr);
        EXPECT_EQ(persist->Release(), 0u);
    }
    PanelWindow window;
    KXPersistStream* persist = new KXPersistStream;
};

TEST_F(PanelSection, RoundTripsTheLayoutAsUtf8Xml)
{
    window.panels = {QStringLiteral("Tree"), QStringLiteral("Bühne")};
    KXComPtr<IStream> stream = streamOf({});
    ASSERT_EQ(persist->Save(stream.get(), TRUE), S_OK);

    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    // The buffer starts as zeros and has the size the stream tells, so a zero at the end would
    // mean a short read or a terminator saved with the text.
    QByteArray saved(qsizetype(stat.cbSize.QuadPart), '\0');
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream->Read(saved.data(), ULONG(saved.size()), &read);
    EXPECT_FALSE(saved.endsWith('\0'));
    // The u umlaut has to arrive as the two UTF-8 bytes C3 BC.
    EXPECT_TRUE(saved.contains("B\xC3\xBChne"));

    // A second window loads the section, so what it restores can only come from the stream.
    PanelWindow other;
    persist->setReceiver(&other);
    ASSERT_EQ(persist->Load(streamOf(saved).get()), S_OK);
    EXPECT_EQ(other.calls, (QStringList{"rebuild", "show", "restore"}));
    EXPECT_EQ(other.restoredRoot, "MainPanel");
    EXPECT_EQ(other.restored, window.panels);
}

TEST_F(PanelSection, EmptyDamagedOrMissingSectionsRestoreNothingOrANewProject)
{
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {{"empty", QByteArray()}, {"damaged", QByteArray("<MainPanel><Panel name=")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.calls.clear();
        // The old entry shows that restoreLayout really ran: it disappears only when the window is
        // handed the empty document.
        window.restored = {QStringLiteral("stale")};
        EXPECT_EQ(persist->Load(streamOf(c.bytes).get()), S_OK);
        EXPECT_EQ(window.calls, (QStringList{"rebuild", "show", "restore"}));
        EXPECT_TRUE(window.restored.isEmpty());
        EXPECT_TRUE(window.restoredRoot.isEmpty());
    }

    // A stream that fails leaves the window as it was.
    window.calls.clear();
    BrokenStream unreadable(true);
    EXPECT_EQ(persist->Load(&unreadable), E_FAIL);
    // 2^40 does not fit the 32-bit count that Read takes, and its low 32 bits are all zero. Cut
    // down to that width, it would pass for an empty section instead of failing.
    unreadable.size = ULONGLONG(1) << 40;
    EXPECT_EQ(persist->Load(&unreadable), E_FAIL);
    BrokenStream sizeless(false);
    // Not knowing the size is answered with S_FALSE, unlike a failed read, and the window is left
    // alone in both cases.
    EXPECT_EQ(persist->Load(&sizeless), S_FALSE);
    EXPECT_TRUE(window.calls.isEmpty());

    // No stream at all means a new project: the window is reset to untitled where a section would
    // have been restored.
    EXPECT_EQ(persist->Load(nullptr), S_OK);
    EXPECT_EQ(window.calls, (QStringList{"rebuild", "show", "untitled"}));
}

TEST_F(PanelSection, AnswersTheRestOfItsInterface)
{
    const CLSID marker = kxGuid("{0A0B0C0D-1111-2222-3333-444455556666}");
    CLSID id = marker;
    EXPECT_EQ(persist->GetClassID(&id), S_OK);
    // The call succeeds but leaves the caller's value as it was.
    EXPECT_EQ(id, marker);
    EXPECT_EQ(persist->GetClassID(nullptr), E_POINTER);
    EXPECT_EQ(persist->IsDirty(), E_FAIL);
    EXPECT_EQ(persist->GetSizeMax(nullptr), E_FAIL);
    EXPECT_EQ(persist->Save(nullptr, FALSE), E_POINTER);

    void* out = nullptr;
    ASSERT_EQ(persist->QueryInterface(IID_IPersist, &out), S_OK);
    EXPECT_EQ(out, static_cast<IPersistStream*>(persist));
    // Gives back the reference the successful QueryInterface added; without this the count in
    // TearDown would not reach zero.
    persist->Release();
    EXPECT_EQ(persist->QueryInterface(IID_IStream, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    persist->setReceiver(nullptr);
    // With no receiver there is nobody to tell, so even the new-project case answers S_FALSE.
    EXPECT_EQ(persist->Load(nullptr), S_FALSE);
    EXPECT_TRUE(window.calls.isEmpty());
}
