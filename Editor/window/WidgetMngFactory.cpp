/*
 * Turns an editor event's kind and raw record into a CWidgetMng, reports the window's closing back
 * to the manager, and passes widget counting and panel building on to free functions, with one
 * shared builder registered through install().
 */
#include "WidgetMngFactory.h"

#include "FormWidgetCount.h"
#include "KXEditorMngCore.h"
#include "PanelBuilder.h"
#include "WidgetMng.h"

EditorWindow* CWidgetMngFactory::create(CKXEditorMngCore* core, const QString& path, const void* record, int kind)
{
    if (!record)
        return nullptr;
    CWidgetMng* window = nullptr;
    switch (kind) {
    case EDITOR_AMP_DETAIL:
    case EDITOR_AMP_CH:
    case EDITOR_AMP_SGPR:
    case EDITOR_AMP_SIMPLE:
        // The record arrives untyped, so the caller must pair kind with the matching structure; a
        // mismatch is not detected here.
        window = new CWidgetMng(core, path, *static_cast<const tagKXAMP*>(record), EDITOR_TYPE(kind));
        break;
    case EDITOR_GP_DETAIL:
    case EDITOR_GP_CH:
        window = new CWidgetMng(core, path, *static_cast<const tagKXGP*>(record), EDITOR_TYPE(kind));
        break;
    case EDITOR_CPT:
        window = new CWidgetMng(core, path, *static_cast<const tagKXCPT*>(record), EDITOR_TYPE(kind));
        break;
    case EDITOR_CCPANEL:
        window = new CWidgetMng(core, path, *static_cast<const tagKXCCPANEL*>(record), EDITOR_TYPE(kind));
        break;
    default:
        return nullptr;
    }
    // With core as context object, Qt drops the connection when core is destroyed, so the lambda
    // cannot run on a dead manager.
    QObject::connect(window, &CWidgetMng::closed, core, [core](CWidgetMng* closed) { core->checkCloseEditor(closed); });
    return window;
}

int CWidgetMngFactory::handleEstimate(CKXEditorMngCore* core, const QString& path, const tagKXOPENWND& request)
{
    return formWidgetCount(core, path, request);
}

void CWidgetMngFactory::generatePanel(CKXEditorMngCore* core, EditorWindow* panel, const QString& path)
{
    // The leading :: matters: unqualified, the name would find this member again and recurse
    // without end.
    if (auto* window = dynamic_cast<CWidgetMng*>(panel))
        ::generatePanel(core, window, path);
}

void CWidgetMngFactory::install()
{
    static CWidgetMngFactory factory;
    CKXEditorMngCore::setWindowFactory(&factory);
}
