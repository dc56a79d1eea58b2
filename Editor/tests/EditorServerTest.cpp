// The shipped editor module: the document that creates it by class id, and
// the edge cases of its COM surface.

#include "DocServerFixture.h"
#include "EditorGuids.h"
#include "EditorTestSupport.h"
#include "KXInfo.h"
#include "SharedGuids.h"

#include "ComRuntime.h"
#include "DocServerPaths.h"
#include "TestPaths.h"

#include <QApplication>
#include <QWidget>

#include <functional>

namespace {

// The Editor interface key of the document's client services.
constexpr GUID editorInterfaceKey = kxGuid("{72BAA5A6-779E-4E29-BD77-A40170787862}");
// The document answers this key with a DWORD, which is 0 while nothing is modified.
constexpr GUID modifiedKey = kxGuid("{3BF5CB60-1984-4A6E-B3C1-B011F18A4D17}");

} // namespace

// Works on the built module through the registry, not on an object of this process, so
// registerServer must come before anything is created.
class EditorServer : public DocServerFixture {
protected:
    KXComPtr<IKXInitialize> createEditor()
    {
        KXComPtr<IKXInitialize> editor;
        // A fatal assertion cannot be used in a function that returns a value, so callers have to
        // check the pointer they get.
        EXPECT_EQ(
            CoCreateInstance(CLSID_KXEditorInit, nullptr, CLSCTX_INPROC_SERVER, IID_IKXInitialize, editor.putVoid()),
            S_OK);
        return editor;
    }
    // The shipped document by class id, which makes the shipped editor.
    void openWithEditor(KXComPtr<IKXEditor>& editor)
    {
        // Both servers are registered before the document is made, because the document in turn
        // creates the editor by its class id.
        registerServer(TARNEL_DOC_SERVER);
        registerServer(TARNEL_EDITOR_SERVER);
        IKXInitialize* document = nullptr;
        ASSERT_EQ(CoCreateInstance(CLSID_KXDoc, nullptr, CLSCTX_INPROC_SERVER, IID_IKXInitialize,
                                   reinterpret_cast<void**>(&document)),
                  S_OK);
        openDocument(document);
        IUnknown* server = nullptr;
        ASSERT_EQ(services->Get(&editorInterfaceKey, nullptr, int(kxStrRecordSize), &server), S_OK);
        // Takes over the reference that Get handed out. The temporary gives it back at the end of
        // the statement, and editor keeps only the one from its own query.
        editor = KXComPtr<IUnknown>::adopt(server).query<IKXEditor>();
    }
};

TEST_F(EditorServer, TheDocumentCreatesInitialisesAndShutsDownTheRealServer)
{
    KXComPtr<IKXEditor> editor;
    // A fatal failure inside the helper ends only the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(openWithEditor(editor));
    ASSERT_TRUE(editor);
    // A command that reaches a handler's record check proves the manager.
    KXRecordArea record{};
    // Size 1 is not this command's record size, hence E_INVALIDARG. Without a manager the answer
    // would be E_NOTIMPL, as expectNoManager checks.
    EXPECT_EQ(editor->Execute(&EditorGuid::QueryCptForm, nullptr, 1, &record), E_INVALIDARG);
    EXPECT_EQ(editor.query<IPersistStream>()->IsDirty(), S_FALSE);
    // Starts at a value other than 0, so the 0 below must have been written by Get.
    DWORD modified = 7;
    EXPECT_EQ(services->Get(&modifiedKey, nullptr, int(kxDwordRecordSize), &modified), S_OK);
    EXPECT_EQ(modified, 0u);

    auto canUnloadNow = loadedEntryPoint<PFN_DllCanUnloadNow>(TARNEL_EDITOR_SERVER, "DllCanUnloadNow");
    ASSERT_TRUE(canUnloadNow);
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    // The test's own reference has to go first, or the object would outlive the document and the
    // module would still refuse to unload.
    editor.reset();
    // Shut down and released: the sink's reference came back, so no object
    // of the module lives on.
    releaseDocument();
    EXPECT_EQ(canUnloadNow(), S_OK);
}

// The main window's "Parameter Link" request shows the module's link window.
TEST_F(EditorServer, TheParameterLinkRequestShowsTheLinkWindow)
{
    KXComPtr<IKXEditor> editor;
    ASSERT_NO_FATAL_FAILURE(openWithEditor(editor));

    tagKXOPENWND request{};
    request.kind = DocGuid::ParameterLinkWindow;
    KXStrInfo path{QString()};
    ASSERT_EQ(services->Notify(&DocGuid::WindowRequest, path.record(), int(kxOpenWndRecordSize), &request), S_OK);
    // No event loop runs in the test, so whatever the request has posted is delivered by hand
    // before the windows are searched.
    QCoreApplication::sendPostedEvents();
    QWidget* shown = nullptr;
    // The window belongs to the module, so it is found by its object name among the application's
    // top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("KXEPrmLinkDlg"))
            shown = widget;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), "Parameter Link / Component Link");
    editor.reset();
    releaseDocument();
}

namespace {

// One edge case. The check gets the editor by reference so that it can release it itself. A fatal
// assertion inside ends only the check, and the loop's final checks still run.
struct ComCase {
    const char* name;
    std::function<void(KXComPtr<IKXInitialize>&, RecordingHost&)> check;
};

const GUID unknownCommand = kxGuid("{11111111-2222-3333-4444-555555555555}");

// Borrows the pointer: held adds a reference of its own and returns it. The record size 1 is wrong
// on purpose, since E_NOTIMPL instead of E_INVALIDARG shows that the missing manager is noticed
// before the record is looked at.
void expectNoManager(IKXInitialize* editor)
{
    KXRecordArea record{};
    KXComPtr<IKXInitialize> held(editor);
    EXPECT_EQ(held.query<IKXEditor>()->Execute(&EditorGuid::QueryCptForm, nullptr, 1, &record), E_NOTIMPL);
    EXPECT_EQ(held.query<IKXNotificationSink>()->Notify(&unknownCommand, nullptr, 0, nullptr), E_NOTIMPL);
    EXPECT_EQ(held.query<IPersistStream>()->IsDirty(), S_FALSE);
}

const ComCase comCases[] = {
    {"before Initialize", [](KXComPtr<IKXInitialize>& editor, RecordingHost&) { expectNoManager(editor.get()); }},
    {"after Uninitialize",
     [](KXComPtr<IKXInitialize>& editor, RecordingHost& host) {
         ASSERT_EQ(editor->Initialize(static_cast<IKXEventList*>(&host)), S_OK);
         EXPECT_TRUE(host.advised());
         EXPECT_EQ(editor->Uninitialize(), S_OK);
         EXPECT_FALSE(host.advised());
         expectNoManager(editor.get());
     }},
    {"released without Uninitialize",
     [](KXComPtr<IKXInitialize>& editor, RecordingHost& host) {
         ASSERT_EQ(editor->Initialize(static_cast<IKXEventList*>(&host)), S_OK);
         // The host holds the sink without keeping the server alive; the
         // server takes it back before it goes.
         editor.reset();
         EXPECT_FALSE(host.advised());
     }},
    {"another class id",
     [](KXComPtr<IKXInitialize>&, RecordingHost&) {
         auto getClassObject = loadedEntryPoint<PFN_DllGetClassObject>(TARNEL_EDITOR_SERVER, "DllGetClassObject");
         ASSERT_TRUE(getClassObject);
         // Not null beforehand, so the test sees that the failing call clears the out pointer, as
         // COM requires.
         void* other = reinterpret_cast<void*>(1);
         EXPECT_EQ(getClassObject(CLSID_KXDoc, IID_IClassFactory, &other), CLASS_E_CLASSNOTAVAILABLE);
         EXPECT_EQ(other, nullptr);
     }},
    {"unload with an object or a lock",
     [](KXComPtr<IKXInitialize>& editor, RecordingHost&) {
         auto canUnloadNow = loadedEntryPoint<PFN_DllCanUnloadNow>(TARNEL_EDITOR_SERVER, "DllCanUnloadNow");
         ASSERT_TRUE(canUnloadNow);
         KXComPtr<IClassFactory> factory;
         ASSERT_EQ(
             CoGetClassObject(CLSID_KXEditorInit, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.putVoid()),
             S_OK);
         EXPECT_EQ(canUnloadNow(), S_FALSE);
         editor.reset();
         // The factory is still held here: a class factory alone does not keep the module loaded,
         // only objects and locks do.
         EXPECT_EQ(canUnloadNow(), S_OK);
         // With no object left, the lock by itself must block unloading.
         EXPECT_EQ(factory->LockServer(TRUE), S_OK);
         EXPECT_EQ(canUnloadNow(), S_FALSE);
         EXPECT_EQ(factory->LockServer(FALSE), S_OK);
         EXPECT_EQ(canUnloadNow(), S_OK);
     }},
    {"IPersist alone",
     [](KXComPtr<IKXInitialize>& editor, RecordingHost&) {
         void* persist = reinterpret_cast<void*>(1);
         // Refused although IPersistStream derives from IPersist; the object offers only the
         // derived interface.
         EXPECT_EQ(editor->QueryInterface(IID_IPersist, &persist), E_NOINTERFACE);
         EXPECT_EQ(persist, nullptr);
         // COM identity: asking any interface of one object for IUnknown must give the same
         // pointer, so clients can compare objects by it.
         KXComPtr<IUnknown> identity = editor.query<IUnknown>();
         for (KXComPtr<IUnknown> inner :
              {editor.query<IKXEditor>().query<IUnknown>(), editor.query<IPersistStream>().query<IUnknown>(),
               editor.query<IKXNotificationSink>().query<IUnknown>()})
             EXPECT_EQ(inner.get(), identity.get());
     }},
    {"Initialize(nullptr)",
     [](KXComPtr<IKXInitialize>& editor, RecordingHost& host) {
         EXPECT_EQ(editor->Initialize(nullptr), E_POINTER);
         // The count of 1 is the host's own reference; the refused call has not touched the host.
         EXPECT_EQ(host.refs(), 1u);
         expectNoManager(editor.get());
     }},
    {"a host without IKXEventList",
     [](KXComPtr<IKXInitialize>& editor, RecordingHost& host) {
         // Must be set before Initialize, which asks the host for the interface and gives up
         // without it.
         host.offerEventList = false;
         EXPECT_EQ(editor->Initialize(static_cast<IKXEventList*>(&host)), E_FAIL);
         EXPECT_FALSE(host.advised());
         expectNoManager(editor.get());
     }},
};

} // namespace

TEST_F(EditorServer, ComEdgeCases)
{
    registerServer(TARNEL_EDITOR_SERVER);
    for (const ComCase& c : comCases) {
        SCOPED_TRACE(c.name);
        // A new host for each case, so counts and settings do not carry over. Declared before the
        // editor, it also outlives it, as a server lets go of its host only when it shuts down or
        // is destroyed.
        RecordingHost host;
        KXComPtr<IKXInitialize> editor = createEditor();
        ASSERT_TRUE(editor);
        c.check(editor, host);
        // Some checks have released the editor already, and then this does nothing. The host is
        // examined only afterwards, because a live server may still hold references to it.
        editor.reset();
        EXPECT_EQ(host.refs(), 1u);
        EXPECT_FALSE(host.advised());
    }
}
