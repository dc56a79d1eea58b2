#include "KXEditorMngCore.h"

#include "DocPath.h"
#include "EditorGuids.h"
#include "EditorLog.h"
#include "EditorWindow.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXEditorInit.h"
#include "KXInfo.h"
#include "PrmLinkMng.h"
#include "SharedGuids.h"
#include "PropertyMng.h"
#include "PrmValText.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A notification the dispatcher takes: its handler and the record size it
// requires. noCheck: neither size nor record is looked at; nullCheck: only a
// null record is refused.
constexpr int noCheck = -1;
constexpr int nullCheck = -2;

struct NotifyRule {
    GUID event;
    HRESULT (CKXEditorMngCore::*handler)(const QString& path, int size, const void* data);
    int size;
};

using M = CKXEditorMngCore;

// Every notification the editor takes, in the order of comparison; one it
// does not list answers E_NOTIMPL. A size names one record; where the data is
// a list, it is the size of one element.
const std::vector<NotifyRule>& notifyRules()
{
    static const std::vector<NotifyRule> rules = {
        {DocGuid::WindowRequest, &M::takeOpenRequest, int(kxOpenWndRecordSize)},
        {DocGuid::ParametersChanged, &M::forwardParameters, int(kxPrmRecordSize)},
        {DocGuid::SoloStateSet, &M::forwardSoloState, int(kxSoloRecordSize)},
        {DocGuid::Meters, &M::forwardMeters, int(sizeof(MeterItem))},
        {DocGuid::AreaRenamed, &M::takeAreaChanged, int(kxAreaRecordSize)},
        {DocGuid::DeviceChanged, &M::takeDeviceChanged, int(kxDevRecordSize)},
        {DocGuid::AmpChanged, &M::takeAmpChanged, int(kxAmpRecordSize)},
        {DocGuid::GroupSet, &M::takeGroupChanged, int(kxGpRecordSize)},
        {DocGuid::CCPanelSet, &M::takePanelChanged, int(kxCCPanelRecordSize)},
        {DocGuid::SceneStateCleared, &M::takeSceneValue, int(kxDwordRecordSize)},
        {DocGuid::SceneStore, &M::takeSceneChange, int(kxScnRecordSize)},
        {DocGuid::SceneRecall, &M::takeSceneChange, int(kxScnRecordSize)},
        {DocGuid::SceneLinkRecall, &M::takeSceneLinkRecalled, noCheck},
        {DocGuid::SceneSet, &M::takeSceneSet, int(kxScnRecordSize)},
        {DocGuid::User, &M::takeUsersChanged, noCheck},
        {DocGuid::CptPreset, &M::takePresetChanged, int(kxCptPresetRecordSize)},
        {DocGuid::EndOfUpdate, &M::takeEndOfUpdate, noCheck},
        {DocGuid::EditorPreferences, &M::takeFirstPreferences, int(kxPrefRecordSize)},
        {DocGuid::MeterPreferences, &M::takeEditorPreferences, int(kxPrefRecordSize)},
        {DocGuid::MeterPreference, &M::takeMeterPreference, int(kxPrefRecordSize)},
        {DocGuid::AreaRemoved, &M::takeAreaRemoved, noCheck},
        {DocGuid::DeviceRemoved, &M::takeDeviceRemoved, noCheck},
        {DocGuid::AmpRemoved, &M::takeAmpRemoved, noCheck},
        {DocGuid::CptRemoved, &M::takeCptRemoved, noCheck},
        {DocGuid::CurrentState, &M::takeCurrentState, int(kxCurRecordSize)},
        // The link notifications: the link manager's dialog reads them.
        {DocGuid::LinkNew, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::LinkRemoved, &M::takeLinkChange, noCheck},
        {DocGuid::LinkItem, &M::takeLinkChange, int(kxLinkItemRecordSize)},
        {DocGuid::LinkItemRemoved, &M::takeLinkChange, noCheck},
        {DocGuid::LinkChanged, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::LinkAdded, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::SameLinkRemoved, &M::takeLinkChange, noCheck},
        {DocGuid::SameMemberAdded, &M::takeLinkChange, int(kxLinkItemRecordSize)},
        {DocGuid::SameMemberRemoved, &M::takeLinkChange, noCheck},
        {DocGuid::SameLinkChanged, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::LinkCreate, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::LinkEntryRemoved, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::LinkNumbered, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::SameCptLinkRemoved, &M::takeLinkChange, noCheck},
        {DocGuid::SameCptLinkChanged, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::SameCptAdded, &M::takeLinkChange, int(kxLinkItemRecordSize)},
        {DocGuid::SameCptRemoved, &M::takeLinkChange, noCheck},
        {DocGuid::SameSubLinkChanged, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::MemoryValue, &M::takeWordClock, int(kxDwordRecordSize)},
        {DocGuid::GroupRemoved, &M::takeGroupRemoved, noCheck},
        {DocGuid::GroupInserted, &M::takeGroupInserted, noCheck},
        {DocGuid::DeviceStatus, &M::forwardDeviceState, int(kxDwordRecordSize)},
        {DocGuid::GroupMemberRemoved, &M::takeMembershipChanged, noCheck},
        {DocGuid::GroupMemberInserted, &M::takeMembershipChanged, int(kxGpItemRecordSize)},
        {DocGuid::PresetHeader, &M::takeLinksRewritten, noCheck},
        {DocGuid::LockWorkBegins, &M::takeBulkBegins, noCheck},
        {DocGuid::LockWorkEnds, &M::takeBulkEnds, noCheck},
        {DocGuid::CloseEditors, &M::takeCloseRequest, noCheck},
        {DocGuid::AppPreferences, &M::takePreferenceListForm, nullCheck},
    };
    return rules;
}

} // namespace

CKXEditorMngCore::CKXEditorMngCore(KXEditorInit* server, const QString& serverFolder, const QString& dataFolder,
                                   const QString& libraryFolder, const QString& projectPath,
                                   const QString& documentsFolder)
    : m_server(server), m_serverFolder(QDir::cleanPath(serverFolder)), m_dataFolder(QDir::cleanPath(dataFolder)),
      m_libraryFolder(QDir::cleanPath(libraryFolder)), m_projectPath(QDir::cleanPath(projectPath)),
      m_documentsFolder(QDir::cleanPath(documentsFolder)), m_propertyMng(std::make_unique<CPropertyMng>(this)),
      m_linkMng(std::make_unique<CPrmLinkMng>(this))
{
    // The widget plug-ins live in the "designer" folder beside the folder of
    // the libraries, which the toolkit searches below each library path.
    if (QCoreApplication::instance() && !m_serverFolder.isEmpty()) {
        m_pluginRoot = QDir::cleanPath(m_serverFolder + QLatin1String("/.."));
        QCoreApplication::addLibraryPath(m_pluginRoot);
    }
    // The tool palette's paste tool follows the clipboard.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CKXEditorMngCore::clipboardChanged);
    readPreferences();
    // The level is the role value of the role part (offset 168), not the
    // role's rights word beside it.
    KXCurInfo cur;
    if (readRolePart(cur.record())) {
        m_accessLevel = LONG(cur.record()->role.id);
        m_roleId = cur.record()->role.id;
    }
    bool on = false;
    if (loadPrefFlag1(on))
        m_meterFlag = on ? 1 : 0;
    loadPrefFlag2(m_peakHold);
    m_uiTypes.scanUiTypeFiles(devicesDirPath());
}

CKXEditorMngCore::~CKXEditorMngCore()
{
    // The windows it built go with the manager; each leaves the list as it
    // goes.
    const QList<EditorWindow*> owned = m_owned;
    m_owned.clear();
    qDeleteAll(owned);
    m_linkMng->showLinkDialog(false);
    if (!m_pluginRoot.isEmpty() && QCoreApplication::instance())
        QCoreApplication::removeLibraryPath(m_pluginRoot);
}

void CKXEditorMngCore::readPreferences()
{
    KXPrefData first;
    if (m_server->getValueRecord(EditorGuid::FirstPreferenceList, int(kxPrefRecordSize), first.list())) {
        for (ULONG i = 0; i < first.count(); ++i) {
            const tagKXPREFERENCE& pref = first.items()[i];
            if (pref.kind == EditorGuid::OperationType1)
                m_operationType1 = pref.value.value.u32;
            else if (pref.kind == EditorGuid::OperationType2)
                m_operationType2 = pref.value.value.u32;
        }
    }
    KXPrefData editor;
    if (m_server->getValueRecord(EditorGuid::EditorPreferenceList, int(kxPrefRecordSize), editor.list())) {
        for (ULONG i = 0; i < editor.count(); ++i) {
            const tagKXPREFERENCE& pref = editor.items()[i];
            const QString kind = guidToString(pref.kind);
            m_prefValues.insert(kind, pref.value.value.u32);
            qCDebug(lcEditor).noquote() << QStringLiteral("%1->%2").arg(kind).arg(pref.value.value.u32);
        }
    }
}

bool CKXEditorMngCore::preferenceValue(const GUID& kind, DWORD& value) const
{
    const auto it = m_prefValues.constFind(guidToString(kind));
    if (it == m_prefValues.constEnd())
        return false;
    value = it.value();
    return true;
}

bool CKXEditorMngCore::loadPrefFlag1(bool& on) const
{
    DWORD value = 0;
    if (!preferenceValue(EditorGuid::MeterFlag, value))
        return false;
    on = value != 0;
    return true;
}

bool CKXEditorMngCore::setPrefFlag1(bool on)
{
    tagKXPREFERENCE pref{};
    pref.kind = EditorGuid::MeterFlag;
    pref.value.type = KXPrmType::UInt32;
    pref.value.value.u32 = on ? 1 : 0;
    return m_server->setValue(EditorGuid::EditorPreferenceSet, int(kxPrefRecordSize), &pref);
}

bool CKXEditorMngCore::loadPrefFlag2(int& on) const
{
    DWORD value = 0;
    if (!preferenceValue(EditorGuid::PeakHold, value))
        return false;
    on = value != 0 ? 1 : 0;
    return true;
}

bool CKXEditorMngCore::setPrefFlag2(bool on)
{
    tagKXPREFERENCE pref{};
    pref.kind = EditorGuid::PeakHold;
    pref.value.type = KXPrmType::UInt32;
    pref.value.value.u32 = on ? 1 : 0;
    return m_server->setValue(EditorGuid::EditorPreferenceSet, int(kxPrefRecordSize), &pref);
}

bool CKXEditorMngCore::textPreference(const GUID& kind, QString& text) const
{
    tagKXPREFERENCE pref{};
    pref.kind = kind;
    const bool ok = m_server->getValueRecord(EditorGuid::Preference, int(kxPrefRecordSize), &pref);
    if (ok)
        text = prmValToString(pref.value);
    freePrefRecord(&pref);
    return ok;
}

bool CKXEditorMngCore::storeTextPreference(const GUID& kind, const QString& text)
{
    KXPrefInfo pref;
    pref.record()->kind = kind;
    pref.record()->value.type = KXPrmType::Text;
    stringToPrmVal(text, &pref.record()->value);
    return m_server->setValue(EditorGuid::Preference, int(kxPrefRecordSize), pref.record());
}

QString CKXEditorMngCore::linkDialogGeometry() const
{
    QString text;
    textPreference(EditorGuid::LinkDialogGeometry, text);
    return text;
}

bool CKXEditorMngCore::storeLinkDialogGeometry(const QString& geometry)
{
    return storeTextPreference(EditorGuid::LinkDialogGeometry, geometry);
}

QString CKXEditorMngCore::userLibraryRoot() const
{
    QString root = m_notifiedLibraryFolder.isEmpty() ? m_libraryFolder : m_notifiedLibraryFolder;
    return root.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void CKXEditorMngCore::libFolderPref(QString& folder) const
{
    textPreference(EditorGuid::LastLibraryFolder, folder);
}

void CKXEditorMngCore::setLibFolderPref(const QString& folder)
{
    storeTextPreference(EditorGuid::LastLibraryFolder, folder);
}

void CKXEditorMngCore::resetPeakHold()
{
    KXDevData devices;
    if (!getDevList(devices))
        return;
    KXStrInfo noDevice{QString()};
    m_server->transRequest(EditorGuid::ResetPeakHold, noDevice.record(), int(kxDevRecordSize), devices.list());
}

void CKXEditorMngCore::setEditMode(bool on)
{
    m_editMode = on;
    const QList<EditorWindow*> windows = m_windows;
    for (EditorWindow* window : windows) {
        if (liveWindow(window))
            window->applyEditMode();
    }
    // A copied selection of one mode is no use in the other.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->clear();
}

// ---- notifications and commands ------------------------------------------------------------------

HRESULT CKXEditorMngCore::notify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    if (!event)
        return E_POINTER;
    const std::vector<NotifyRule>& rules = notifyRules();
    const auto rule =
        std::find_if(rules.begin(), rules.end(), [event](const NotifyRule& r) { return r.event == *event; });
    if (rule == rules.end())
        return E_NOTIMPL;
    if (rule->size != noCheck && !data)
        return E_POINTER;
    if (rule->size >= 0 && size != rule->size)
        return E_INVALIDARG;
    // The link rows share one handler: the link manager tells them apart by
    // the notification's GUID.
    if (rule->handler == &M::takeLinkChange)
        return m_linkMng->takeLinkNotification(*event, DocPath::text(path), data) ? S_OK : E_NOTIMPL;
    return (this->*rule->handler)(DocPath::text(path), size, data);
}

HRESULT CKXEditorMngCore::forwardMeters(const QString& path, int, const void* data)
{
    const auto* list = static_cast<const KXRecordList<MeterItem>*>(data);
    if (list->count > 0 && !list->items)
        return E_POINTER;
    const QList<EditorWindow*> windows = m_windows;
    for (EditorWindow* window : windows) {
        if (m_windows.contains(window))
            window->receiveMeterData(path, list->items, list->count);
    }
    return S_OK;
}

HRESULT CKXEditorMngCore::forwardDeviceState(const QString& path, int, const void* data)
{
    DWORD state = 0;
    std::memcpy(&state, data, sizeof state);
    // Only an amplifier's state concerns the windows.
    if (pathPartCount(path) >= 2) {
        const QList<EditorWindow*> windows = m_windows;
        for (EditorWindow* window : windows) {
            if (m_windows.contains(window))
                window->deviceStateChanged(pathHead(2, path), state);
        }
    }
    m_propertyMng->deviceStateChanged(path, int(state));
    m_linkMng->deviceStateChanged(int(state));
    return S_OK;
}

bool CKXEditorMngCore::storedGeometry(const QString& key, WindowGeometry& geometry) const
{
    const auto it = m_geometries.constFind(key);
    if (it == m_geometries.constEnd())
        return false;
    geometry = it.value();
    return true;
}

void CKXEditorMngCore::storeGeometry(const QString& key, const WindowGeometry& geometry)
{
    m_geometries.insert(key, geometry);
}

void CKXEditorMngCore::addWindow(EditorWindow* window)
{
    if (window && !m_windows.contains(window))
        m_windows.append(window);
}

void CKXEditorMngCore::removeWindow(EditorWindow* window)
{
    m_windows.removeAll(window);
    if (window == m_currentEditor)
        m_currentEditor = nullptr;
}

// ---- folders ------------------------------------------------------------------------------------

QString CKXEditorMngCore::moduleFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&CKXEditorMngCore::moduleFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QLatin1Char('/');
}

QString CKXEditorMngCore::editorDocumentsFolder(const QString& sub)
{
    return tarnelDocumentsFolder(sub);
}
