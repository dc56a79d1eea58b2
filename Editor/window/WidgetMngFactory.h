#pragma once
// The editor windows' builder for the manager: every window an editor event
// asks for is a CWidgetMng of the event's kind.

#include "EditorWindow.h"

class CWidgetMngFactory : public EditorWindowFactory {
public:
    EditorWindow* create(CKXEditorMngCore* core, const QString& path, const void* record, int kind) override;
    int handleEstimate(CKXEditorMngCore* core, const QString& path, const tagKXOPENWND& request) override;
    void generatePanel(CKXEditorMngCore* core, EditorWindow* panel, const QString& path) override;

    // Makes this builder the manager's (once per process; the module and
    // tests that build windows call it).
    static void install();
};
