#pragma once
// The three inner objects of the editor server object (IKXEditor,
// IPersistStream, IKXNotificationSink) and the editor manager they serve.

#include "ComInner.h"
#include "KXEditorInit.h"

template <class Interface>
class KXEditorInner : public KXInnerObject<KXEditorInit, Interface> {
protected:
    explicit KXEditorInner(KXEditorInit* owner) : KXInnerObject<KXEditorInit, Interface>(owner) {}
    [[nodiscard]] CKXEditorMngCore* manager() const { return this->m_owner->manager(); }
};
