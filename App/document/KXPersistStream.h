#pragma once
// How the document saves and loads the main window's "Panel" section of the
// project file: the window layout as UTF-8 XML under a root "MainPanel". The
// layout itself and the panels belong to the receiver, the main window.
//
// Lifetime as KXNotificationSink: made with new, the owner holds the first
// reference, clears the receiver and releases. GUI thread only.

#include "ComStreams.h"
#include "OwnedComObject.h"

class QDomDocument;

class KXPanelReceiver {
public:
    virtual ~KXPanelReceiver() = default;
    // Makes the working panels again for the current project and connects them.
    virtual void rebuildPanels() = 0;
    virtual void showWindow() = 0;
    // The state of a new, untitled project.
    virtual void resetUntitled() = 0;
    virtual void writeLayout(QDomDocument& doc) = 0;
    // An empty document restores nothing.
    virtual void restoreLayout(const QDomDocument& doc) = 0;
};

class KXPersistStream final : public OwnedComObject<IPersistStream, IPersist> {
public:
    KXPersistStream() = default;

    // Not owned; null detaches.
    void setReceiver(KXPanelReceiver* receiver) { m_receiver = receiver; }

    // S_OK for a non-null out, which is left as it was.
    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override { return E_FAIL; }
    // Null stream: the panels of a new, untitled project. Otherwise the panels
    // and the layout the section holds; a section that does not parse restores
    // nothing. S_FALSE without a receiver or when the stream cannot tell its
    // size; E_FAIL when it cannot be read, the window then left as it was.
    HRESULT Load(IStream* pStm) override;
    // The layout as UTF-8 bytes without a terminator; S_OK whatever the write
    // answers, E_POINTER for a null stream, S_FALSE without a receiver.
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_FAIL; }

private:
    ~KXPersistStream() override = default;

    KXPanelReceiver* m_receiver = nullptr;
};
