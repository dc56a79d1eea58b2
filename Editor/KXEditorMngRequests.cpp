// Window requests and the commands of IKXEditor::Execute. A window is never
// built in answer to a request: the manager broadcasts an open-window record
// through the document, and every sink (this server's own included) acts on
// it, so the main program sees the same requests it sends.

#include "DevDesc.h"
#include "DocPath.h"
#include "EditorGuids.h"
#include "EditorLog.h"
#include "EditorWindow.h"
#include "GuidPath.h"
#include "KXEditorInit.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "KXMemEngine.h"
#include "LibMng.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

enum class ItemKind { None, Amp, Cpt, Panel, Group };

// The number of the component of the model's memory that a library request
// means: the component so numbered, else the first whose database and
// component type the request names. The speaker-processor library asks with
// its request code in place of a number, since one list serves every speaker
// processor of a device; empty when the memory has neither.
QString libraryComponentNumber(const QString& model, const QString& memory, quint32 number, const QString& typeName,
                               const QString& database)
{
    DevDesc desc;
    const QString descPath = deviceFilePath(model);
    if (descPath.isEmpty() || !desc.load(descPath))
        return QString();
    QMap<QString, MyCptToAttrs*> mems;
    desc.getMemCptAttrs(mems, true);
    const std::unique_ptr<MyCptToAttrs> cpts(mems.take(memory));
    qDeleteAll(mems);
    if (!cpts)
        return QString();
    const QString asked = QString::number(number);
    QString byType;
    // type/db/cpt/label/library/link/uid
    for (const QString& cpt : std::as_const(*cpts)) {
        const QString uid = pathPart(cpt, 6);
        if (uid == asked)
            return uid;
        if (byType.isEmpty() && pathPart(cpt, 1).compare(database, Qt::CaseInsensitive) == 0
            && pathPart(cpt, 2).compare(typeName, Qt::CaseInsensitive) == 0)
            byType = uid;
    }
    return byType;
}

// One kind text of a window request: its kind identifier, the item record
// read before sending, whether the path sent is cut to device/amplifier, and
// whether the request's property page is kept for the window it opens.
struct OpenKind {
    const char* text;
    GUID kind;
    ItemKind item;
    bool twoPartPath;
    bool keepsPropertyPage = false;
};

const OpenKind openKinds[] = {
    {"PrmLinkList", DocGuid::ParameterLinkWindow, ItemKind::None, false},
    {"AmpSgPr", DocGuid::SignalPathWindow, ItemKind::Amp, true},
    {"AmpDetail", DocGuid::Amplifier, ItemKind::Amp, false},
    {"AmpProp", DocGuid::PropertiesWindow, ItemKind::Amp, true, true},
    {"AmpCh", EditorGuid::AmpChannelWindow, ItemKind::Amp, true},
    {"CptEditor", DocGuid::Component, ItemKind::Cpt, false},
    {"CCPanel", DocGuid::CCPanel, ItemKind::Panel, false},
    {"GpDetail", DocGuid::Group, ItemKind::Group, false},
    {"GpCh", EditorGuid::GroupChannelWindow, ItemKind::Group, false},
};

// The open-window record's flag: open the window or raise the open one.
constexpr DWORD openOrRaise = 0x1;
// queryCptForm's answer yes.
constexpr DWORD hasForm = 0x80000000;
// The custom control panel's editor kind.
constexpr int panelKind = 6;

} // namespace

void CKXEditorMngCore::broadcastOpenWindow(const GUID& kind, const QString& path, const void* item, std::size_t size)
{
    tagKXOPENWND request{};
    request.kind = kind;
    request.flags = openOrRaise;
    if (item)
        std::memcpy(request.item.bytes, item, std::min(size, sizeof request.item.bytes));
    KXStrInfo wide(path);
    m_server->notifyAll(EditorGuid::OpenWindow, wide.record(), int(kxOpenWndRecordSize), &request);
}

void CKXEditorMngCore::openEditor(const QString& kindText, const QString& path, int onlyIfMarked, int propertyPage)
{
    const auto* kind = std::find_if(std::begin(openKinds), std::end(openKinds),
                                    [&kindText](const OpenKind& k) { return kindText == QLatin1String(k.text); });
    if (kind == std::end(openKinds))
        return;
    switch (kind->item) {
    case ItemKind::None:
        broadcastOpenWindow(kind->kind, QString(), nullptr, 0);
        return;
    case ItemKind::Amp: {
        const QString ampPath = pathHead(2, path);
        KXAmpInfo amp;
        if (!getAmp(ampPath, amp.record()))
            return;
        setCurAmp(ampPath);
        if (kind->keepsPropertyPage)
            m_propertyPage = propertyPage;
        broadcastOpenWindow(kind->kind, kind->twoPartPath ? ampPath : path, amp.record(), sizeof(tagKXAMP));
        return;
    }
    case ItemKind::Cpt: {
        KXCptInfo cpt;
        if (!getCpt(pathHead(4, path), cpt))
            return;
        // A further part asks for another form of the same component.
        if (pathPartCount(path) > 4) {
            CoTaskMemFree(cpt.record()->name);
            cpt.record()->name = toWideString(lastPathPart(path));
        }
        if (!hasCptForm(*cpt.record()))
            return;
        setCurAmp(pathHead(2, path));
        broadcastOpenWindow(kind->kind, path, cpt.record(), sizeof(tagKXCPT));
        return;
    }
    case ItemKind::Panel: {
        KXCCPanelInfo panel;
        if (!getCCPanel(path, panel.record()))
            return;
        if (onlyIfMarked && panel.record()->open == 0)
            return;
        broadcastOpenWindow(kind->kind, path, panel.record(), sizeof(tagKXCCPANEL));
        return;
    }
    case ItemKind::Group: {
        KXGpInfo group;
        if (!getGp(path, group.record()))
            return;
        broadcastOpenWindow(kind->kind, path, group.record(), sizeof(tagKXGP));
        return;
    }
    }
}

void CKXEditorMngCore::exitApp()
{
    KXStrInfo empty{QString()};
    m_server->notifyAll(EditorGuid::ExitApp, empty.record(), 0, nullptr);
}

// ---- IKXEditor::Execute ------------------------------------------------------------------------------

HRESULT CKXEditorMngCore::listOpenPanels(tagKXSTR*, LONG, void* data)
{
    auto* out = static_cast<tagKXSTRS*>(data);
    QList<EditorWindow*> shown;
    for (EditorWindow* window : m_windowSet.windows()) {
        if (window->editorKind() == panelKind && window->isWindowVisible())
            shown.append(window);
    }
    out->count = ULONG(2 * shown.size());
    if (out->count == 0)
        return S_OK;
    out->items = static_cast<tagKXSTR*>(CoTaskMemAlloc(out->count * sizeof(tagKXSTR)));
    if (!out->items)
        return E_FAIL;
    for (int i = 0; i < shown.size(); ++i) {
        out->items[2 * i].str = toWideString(shown[i]->caption());
        out->items[2 * i + 1].str = toWideString(shown[i]->itemPath());
    }
    return S_OK;
}

HRESULT CKXEditorMngCore::loadLibraryPreset(tagKXSTR* path, LONG, void* data)
{
    auto* preset = static_cast<tagKXCPT_PRESET*>(data);
    // "<model>/<memory>/<component type>/<database>/<library file>". The
    // document makes the off-line component from the model's description for
    // "<model>/<memory>/<number>".
    const QString text = DocPath::text(path);
    const QString number = libraryComponentNumber(pathPart(text, 0), pathPart(text, 1), preset->number,
                                                  pathPart(text, 2), pathPart(text, 3));
    bool numbered = false;
    const quint32 cptNumber = number.toUInt(&numbered, 10);
    if (!numbered)
        return S_FALSE;
    // The record names the component whose preset comes back in it.
    preset->number = cptNumber;
    const QString request = appendPath(pathHead(2, text), number);
    KXStrInfo wide(request);
    IUnknown* component = nullptr;
    if (!m_server->getValueOf(EditorGuid::ComponentInterface, wide.record(), int(kxStrRecordSize), &component)
        || !component)
        return S_FALSE;
    KXComPtr<IKXMemEngine> object;
    component->QueryInterface(kxIidOf<IKXMemEngine>(), object.putVoid());
    component->Release();
    if (!object)
        return S_FALSE;
    QString libraryFile = text;
    for (int i = 0; i < 4; ++i)
        libraryFile = removeFirstPathPart(libraryFile);
    // The library image names its entry's file as one section, with "\" for
    // each "/" of the path.
    libraryFile.replace(QLatin1Char('\\'), QLatin1Char('/'));
    CLibMng library(object.get(), request, pathPart(text, 2), pathPart(text, 3), preset);
    library.recallLibraryFile(libraryFile);
    return S_OK;
}

HRESULT CKXEditorMngCore::queryCptForm(tagKXSTR*, LONG, void* data)
{
    auto* request = static_cast<tagKXOPENWND*>(data);
    if (request->kind == DocGuid::Component) {
        tagKXCPT cpt{};
        std::memcpy(&cpt, request->item.bytes, sizeof cpt);
        if (hasCptForm(cpt))
            request->flags = hasForm;
    }
    return S_OK;
}
