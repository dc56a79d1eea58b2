#pragma once
// A server object made in this process and initialised on a recording host,
// with its own documents folder. Every test checks on the way out that the
// object is gone and gave the host back every reference.

#include "EditorTestSupport.h"
#include "KXEditorInit.h"
#include "KXEditorMngCore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

class EditorOnHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        documents = folder.filePath("documents");
        setenv("TARNEL_DOCUMENTS", documents.toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        if (init)
            init->Uninitialize();
        init.reset();
        EXPECT_FALSE(host.advised());
        EXPECT_EQ(host.refs(), 1u);
        EXPECT_EQ(KXEditorInit::serverCounts().objects(), 0);
    }
    // A new object, initialised on the host as it is configured now.
    HRESULT start()
    {
        object = new KXEditorInit(nullptr);
        init = KXComPtr<IKXInitialize>::adopt(object);
        return init->Initialize(static_cast<IKXEventList*>(&host));
    }
    CKXEditorMngCore* mng() const { return object->manager(); }
    template <class T>
    KXComPtr<T> query() const
    {
        return init.query<T>();
    }

    QTemporaryDir folder;
    QString documents;
    RecordingHost host;
    KXEditorInit* object = nullptr;
    KXComPtr<IKXInitialize> init;
};
