/*
 * Builds the editor manager's starting state from the host document, takes it down again, and
 * carries preferences between the two. Construction makes the collaborators, then reads
 * preferences and the user's role through m_server into m_kept, a record owned by the notification
 * dispatch. Flag getters answer from the values kept there, while text preferences are fetched
 * from the document at each call. Setters write to the document and leave m_kept untouched. Host
 * notifications enter through notify, which hands them to the dispatch.
 */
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

// The initialisers depend on the member order in the class: m_kept is a reference into the
// dispatch, so m_dispatch must be declared before it. The collaborators receive `this` while the
// constructor body, and with it every preference and role value, is still to run.
CKXEditorMngCore::CKXEditorMngCore(KXEditorInit* server, const QString& serverFolder, const QString& dataFolder,
                                   const QString& libraryFolder, const QString& projectPath,
                                   const QString& documentsFolder)
    : EditorDocAccess(server), m_server(server), m_serverFolder(QDir::cleanPath(serverFolder)),
      m_dataFolder(QDir::cleanPath(dataFolder)), m_libraryFolder(QDir::cleanPath(libraryFolder)),
      m_projectPath(QDir::cleanPath(projectPath)), m_documentsFolder(QDir::cleanPath(documentsFolder)),
      m_propertyMng(std::make_unique<CPropertyMng>(this)), m_linkMng(std::make_unique<CPrmLinkMng>(this)),
      m_dispatch(std::make_unique<EditorNotificationDispatch>(*this)), m_kept(m_dispatch->kept())
{
    // The widget plug-ins live in the "designer" folder beside the folder of
    // the libraries, which the toolkit searches below each library path.
    if (QCoreApplication::instance() && !m_serverFolder.isEmpty()) {
        // cleanPath resolves the "..", so "/opt/app/lib" gives "/opt/app". The result is kept
        // because the destructor must remove exactly the path that was added.
        m_pluginRoot = QDir::cleanPath(m_serverFolder + QLatin1String("/.."));
        QCoreApplication::addLibraryPath(m_pluginRoot);
    }
    // The tool palette's paste tool follows the clipboard.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CKXEditorMngCore::clipboardChanged);
    // Must come before the two loadPrefFlag calls below, which look only in the map this fills.
    readPreferences();
    // The level is the role value of the role part (offset 168), not the
    // role's rights word beside it.
    KXCurInfo cur;
    // When the role cannot be read, the level and m_roleId both keep their initial values.
    if (readRolePart(cur.record())) {
        m_kept.accessLevel = LONG(cur.record()->role.id);
        m_roleId = cur.record()->role.id;
    }
    // A preference the document did not list leaves the kept flag at its default, here and for the
    // peak hold.
    bool on = false;
    if (loadPrefFlag1(on))
        m_kept.meterFlag = on ? 1 : 0;
    loadPrefFlag2(m_kept.peakHold);
    m_uiTypes.scanUiTypeFiles(devicesDirPath());
}

CKXEditorMngCore::~CKXEditorMngCore()
{
    // The windows it built go with the manager, while the rest of it is
    // still there; each leaves the list as it goes.
    m_windowSet.deleteOwned();
    // The QPointer is null when the box was never made or is already gone, and deleting null does
    // nothing.
    delete m_formFailureBox;
    // The link manager is still alive here, since members are destroyed after this body ends.
    m_linkMng->showLinkDialog(false);
    if (!m_pluginRoot.isEmpty() && QCoreApplication::instance())
        QCoreApplication::removeLibraryPath(m_pluginRoot);
}

void CKXEditorMngCore::readPreferences()
{
    // Two separate lists are read. This one yields two known kinds, and other kinds in it are
    // ignored; a failed read leaves both operation types as they were.
    KXPrefData first;
    if (m_server->getValueRecord(EditorGuid::FirstPreferenceList, int(kxPrefRecordSize), first.list())) {
        for (ULONG i = 0; i < first.count(); ++i) {
            const tagKXPREFERENCE& pref = first.items()[i];
            if (pref.kind == EditorGuid::OperationType1)
                m_kept.operationType1 = pref.value.value.u32;
            else if (pref.kind == EditorGuid::OperationType2)
                m_kept.operationType2 = pref.value.value.u32;
        }
    }
    KXPrefData editor;
    if (m_server->getValueRecord(EditorGuid::EditorPreferenceList, int(kxPrefRecordSize), editor.list())) {
        for (ULONG i = 0; i < editor.count(); ++i) {
            const tagKXPREFERENCE& pref = editor.items()[i];
            const QString kind = guidToString(pref.kind);
            // The key is the GUID's text from guidToString, which preferenceValue must build the
            // same way to find it. If a kind is listed twice, the later value wins.
            m_kept.prefValues.insert(kind, pref.value.value.u32);
            qCDebug(lcEditor).noquote() << QStringLiteral("%1->%2").arg(kind).arg(pref.value.value.u32);
        }
    }
}

// On false, `value` is left untouched, so callers can keep a default in it.
bool CKXEditorMngCore::preferenceValue(const GUID& kind, DWORD& value) const
{
    const auto it = m_kept.prefValues.constFind(guidToString(kind));
    if (it == m_kept.prefValues.constEnd())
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
    // Any non-zero value becomes 1, so a stored 5 reads as 1. With no stored value, `on` keeps
    // what the caller put there.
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

// Leaves `text` alone when the read fails, which lets linkDialogGeometry answer with an empty
// string and libFolderPref keep its caller's folder.
bool CKXEditorMngCore::textPreference(const GUID& kind, QString& text) const
{
    tagKXPREFERENCE pref{};
    pref.kind = kind;
    const bool ok = m_server->getValueRecord(EditorGuid::Preference, int(kxPrefRecordSize), &pref);
    if (ok)
        text = prmValToString(pref.value);
    // Runs after a failed read too, because getValueRecord copies the area back whatever the
    // result. It must follow the conversion above, which still reads the record.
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
    // A copy, so the separator change below does not reach the stored folders: "D:\Lib\User" is
    // returned as "D:/Lib/User" while the member keeps its text.
    QString root = m_kept.notifiedLibraryFolder.isEmpty() ? m_libraryFolder : m_kept.notifiedLibraryFolder;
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

// Sends the whole device list in one request with an empty path. Nothing is sent when the list
// cannot be read, and the request's own result is not reported.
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
    // Set before the windows are told, so that one asking editMode() while applying the change
    // sees the new mode.
    m_editMode = on;
    // The loop walks a copy because applyEditMode may make windows leave the set. The live() check
    // then skips those that went during an earlier turn.
    const QList<EditorWindow*> windows = m_windowSet.windows();
    for (EditorWindow* window : windows) {
        if (m_windowSet.live(window))
            window->applyEditMode();
    }
    // A copied selection of one mode is no use in the other.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->clear();
}

HRESULT CKXEditorMngCore::notify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    return m_dispatch->notify(event, path, size, data);
}

// ---- folders ------------------------------------------------------------------------------------

QString CKXEditorMngCore::moduleFolder()
{
    // dladdr looks up the address of this very function, so the name it gives is that of the
    // module containing this code, not of the host program that loaded it. A module at
    // "/opt/app/lib/editor.so" gives "/opt/app/lib/"; a failed lookup gives a null string.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&CKXEditorMngCore::moduleFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QLatin1Char('/');
}

QString CKXEditorMngCore::editorDocumentsFolder(const QString& sub)
{
    return tarnelDocumentsFolder(sub);
}
