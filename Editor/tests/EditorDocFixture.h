#pragma once
// The shipped document, made by class id from the test's registry, with a
// server object of this process made for it (not yet initialised on it).

#include "ComRuntime.h"
#include "DocServerFixture.h"
#include "KXEditorInit.h"

class EditorOnDocument : public DocServerFixture {
protected:
    // The document server must be registered.
    void createDocumentAndEditor()
    {
        IKXInitialize* document = nullptr;
        ASSERT_EQ(CoCreateInstance(CLSID_KXDoc, nullptr, CLSCTX_INPROC_SERVER, IID_IKXInitialize,
                                   reinterpret_cast<void**>(&document)),
                  S_OK);
        openDocument(document);
        editorObject = new KXEditorInit(nullptr);
        editor = KXComPtr<IKXInitialize>::adopt(editorObject);
    }
    void releaseDocument() override
    {
        if (editor)
            editor->Uninitialize();
        editor.reset();
        DocServerFixture::releaseDocument();
        EXPECT_EQ(KXEditorInit::serverCounts().objects(), 0);
    }

    KXEditorInit* editorObject = nullptr;
    KXComPtr<IKXInitialize> editor;
};
