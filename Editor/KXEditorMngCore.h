#pragma once
// The editor manager: one per editor server, made by the server object's
// start-up and replaced by every later one, so that a new or opened project
// begins with a fresh manager. It keeps the editor state that outlives a
// single window and is the editor server's only road to the document's
// records. Its work is shared with collaborators that each own their state:
//   EditorDocAccess             the document access, one table row a member;
//                               the manager is one, so that the windows call
//                               the members by their names on it
//   EditorNotificationDispatch  the table of notifications, their handlers
//                               and the state kept from them (current area
//                               and user, bulk update, preferences, level)
//   EditorWindowSet             the open windows, the current one, the
//                               windows it deletes, geometries and the
//                               snapshots closed component editors left
//
// Why the class declares more than 100 functions: the editor windows, the
// widget plug-ins' dialogs, the link and property managers and the tests
// call some 130 services on the manager by name (rights, scenes, link
// lookup, lists, preferences, shared meters, window requests); they stay its
// public face, the window set's as one-line forwards.
//
// GUI thread only; nothing is locked.

#include "EditorDocAccess.h"
#include "EditorEvents.h"
#include "EditorNotificationDispatch.h"
#include "EditorSection.h"
#include "EditorWindow.h"
#include "EditorWindowSet.h"
#include "KXData.h"
#include "SnapState.h"
#include "KXRecords.h"
#include "KXSignalTypes.h"
#include "UiTypeTables.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class EditorWindow;
class KXEditorInit;
class CPrmLinkMng;
class CPropertyMng;
class QKeyEvent;

class CKXEditorMngCore : public QObject, public EditorDocAccess {
public:
    // The five texts are cleaned; the folders as the start-up found them.
    CKXEditorMngCore(KXEditorInit* server, const QString& serverFolder, const QString& dataFolder,
                     const QString& libraryFolder, const QString& projectPath, const QString& documentsFolder);
    ~CKXEditorMngCore() override;
    Q_DISABLE_COPY(CKXEditorMngCore)

    // ---- notifications and commands ------------------------------------------------------------
    // The dispatcher of the server's sink; E_NOTIMPL for a notification it
    // does not take.
    HRESULT notify(const GUID* event, tagKXSTR* path, int size, const void* data);
    // Handlers of IKXEditor::Execute; the record is checked before they run.
    HRESULT listOpenPanels(tagKXSTR* path, LONG size, void* data);

    // ---- the state the notifications keep -------------------------------------------------------
    [[nodiscard]] const QString& currentAreaId() const { return m_kept.areaId; }
    [[nodiscard]] const QString& currentUserId() const { return m_kept.userId; }
    [[nodiscard]] const QString& bulkUpdatePath() const { return m_kept.bulkPath; }
    [[nodiscard]] bool firstLogOnPending() const { return m_kept.firstLogOn; }
    [[nodiscard]] QString notifiedLibraryFolder() const { return m_kept.notifiedLibraryFolder; }
    HRESULT loadLibraryPreset(tagKXSTR* path, LONG size, void* data);
    HRESULT queryCptForm(tagKXSTR* path, LONG size, void* data);

    // ---- state ----------------------------------------------------------------------------------
    [[nodiscard]] bool isModified() const { return m_modified != 0; }
    void setModified(bool modified) { m_modified = modified ? 1 : 0; }
    [[nodiscard]] bool editMode() const { return m_editMode; }
    // Every window takes the change; the clipboard is cleared.
    void setEditMode(bool on);

    // ---- window list ----------------------------------------------------------------------------
    // The window library's builder; none until it is installed (then no
    // window is built).
    static void setWindowFactory(EditorWindowFactory* factory);
    [[nodiscard]] static EditorWindowFactory* windowFactory();
    // Takes the window over: one without a window widget is deleted and the
    // answer is null; with `show` it is shown, not activated.
    EditorWindow* registerEditor(EditorWindow* window, bool show) { return m_windowSet.adopt(window, show); }
    // A registered window reports its close: it leaves the list and is
    // deleted once control returns to the event loop.
    void checkCloseEditor(EditorWindow* window) { m_windowSet.closed(window); }
    [[nodiscard]] EditorWindow* currentEditor() const { return m_windowSet.current(); }
    // The previous current window drops its tool palette; the new one shows
    // its own when it has one to show.
    void setCurrentEditor(EditorWindow* window) { m_windowSet.setCurrent(window); }
    // A custom control panel's palette sets its tools again.
    void refreshPalette(EditorWindow* window, bool undoRedoOnly);
    void clipboardChanged();
    // The clipboard holds a widget selection and a window is current.
    [[nodiscard]] bool canPaste() const;
    void repaintPanels();
    // The grid choices "OFF", "5", "10", "15", "20" by index.
    void gridChanged(int index);
    // The snapshots a closed component editor of the path left; null when
    // none closed yet.
    [[nodiscard]] SnapState* lookupSnapState(const QString& path) const { return m_windowSet.snapState(path); }
    // The snapshot manager whose area is `area`; null when no window has it.
    [[nodiscard]] QObject* findSnapManager(QObject* area) const { return m_windowSet.snapManager(area); }
    [[nodiscard]] bool gridOn() const { return m_gridOn; }
    [[nodiscard]] int gridStepX() const { return m_gridX; }
    [[nodiscard]] int gridStepY() const { return m_gridY; }
    [[nodiscard]] QString sectionVersion() const { return m_sectionVersion; }
    void setSectionVersion(const QString& version) { m_sectionVersion = version; }
    [[nodiscard]] const QList<tagOPEN_EDITOR_INFO>& savedEditors() const { return m_savedEditors; }
    void appendSavedEditor(const tagOPEN_EDITOR_INFO& editor) { m_savedEditors.append(editor); }
    // The link dialog's geometry text, kept as a document preference.
    [[nodiscard]] QString linkDialogGeometry() const;
    bool storeLinkDialogGeometry(const QString& geometry);
    // The stored value of an editor preference; false when the document
    // listed none under that kind.
    bool preferenceValue(const GUID& kind, DWORD& value) const;
    [[nodiscard]] DWORD operationType1() const { return m_kept.operationType1; }
    [[nodiscard]] DWORD operationType2() const { return m_kept.operationType2; }
    // The logged-on user's role as the document numbers roles (0, 1, 2, 4 or
    // 8): what the controls take as their current role id. Read anew, since
    // another user logs on while the server lives; the last one read when the
    // document cannot answer.
    [[nodiscard]] DWORD currentRoleId();

    // ---- rights of the current user (read anew at every check) ----------------------------------
    // The role value of the current user's role part (the access level); the
    // last one read when the document cannot answer. The rights word is the
    // role's, never the level.
    LONG accessLevel();
    // Load (non-zero) or store component libraries; refused without a record.
    bool canUseLibrary(DWORD load);
    // Design work (edit mode, adding to links): rights bit 0. Without a
    // readable record, mayDesign allows it only while the project uses no
    // access management; hasDesignRight never does.
    bool mayDesign();
    bool hasDesignRight();
    // The right to change links: the design right, which a missing role
    // record never grants.
    bool mayEditLinks();
    // Scene rights. Without a readable record, recall is allowed and store is
    // left to the scene's own protection only while the project uses no
    // access management; otherwise both are refused.
    bool mayRecallScenes();
    bool mayStoreScenes();
    // The 2-bit field of the access word for the current level (two bits per
    // role number) and the general field (bits 12 and 13).
    void accessBits(DWORD accessWord, DWORD& levelField, DWORD& generalField);
    // Either field's high bit hides the parameter from the current user.
    bool isPrmHidden(DWORD accessWord);

    // ---- component and parameter lists ----------------------------------------------------------
    // Four texts per component of the area `key`: path, device label,
    // amplifier label, component name. Kind 0 components of scene memories
    // that offer parameters, kind 1 of "Signal Path" memories with a form,
    // other kinds every component.
    void getCptList(const QString& key, int kind, QStringList& list);
    // Three texts per offered parameter: address, element label, name.
    void getParameterList(const QString& cptPath, QStringList& list);
    // The first file of the form folder whose name holds the component name;
    // empty when none, or when the folder is no plain name.
    [[nodiscard]] QString findFormFile(const QString& cptName, const QString& formFolder) const;
    // The component's form under the forms folder, else findFormFile.
    [[nodiscard]] bool hasCptForm(const tagKXCPT& cpt) const;
    bool getPathLabel(const QString& path, QString& label);
    // Where the shipped forms live: the application folder's "UI".
    [[nodiscard]] static QString formsFolder();

    // ---- parameter type tables ------------------------------------------------------------------
    bool lookupPrmType(int uiType, const QString& prmType, QString& address, QString& channel) const
    {
        return m_uiTypes.lookupPrmType(uiType, prmType, address, channel);
    }

    // ---- window requests ------------------------------------------------------------------------
    // Broadcasts the open-window request of a kind text ("PrmLinkList",
    // "AmpSgPr", "AmpDetail", "AmpProp", "AmpCh", "CptEditor", "CCPanel",
    // "GpDetail", "GpCh"); nothing for another text or an unreadable item.
    void openEditor(const QString& kind, const QString& path, int onlyIfMarked, int propertyPage);
    void exitApp();
    [[nodiscard]] int requestedPropertyPage() const { return m_propertyPage; }

    // ---- scenes for scene widgets (key: the window's area identifier) ---------------------------
    // The area's scene links, then every scene of its amplifiers; false when
    // the device list cannot be read.
    bool getSceneRecallList(const QString& key, SCENE_RECALL_LIST& list);
    // Recalls only with the user's right to recall scenes.
    void setCurrentScene(const QString& key, const SCENE_RECALL_INFO& entry);
    // One entry per amplifier of the area's devices whose description and
    // scene list can be read.
    bool getSceneStoreList(const QString& key, SCENE_STORE_LIST& list);
    // Stores only where checkSceneStore allows it: "Scene %03d" for a new
    // number, the scene as it is for an existing one.
    void setSceneStore(const QString& key, const SCENE_STORE_INFO& entry);
    // `allowed` is left alone when the device list cannot be read.
    void checkSceneStore(const QString& key, const SCENE_STORE_INFO& entry, bool& allowed);
    void checkSceneRecall(const QString& key, const SCENE_RECALL_INFO& entry, bool& allowed);

    // ---- parameter links ------------------------------------------------------------------------
    // The first link (memory links, then the key's, then the grouped ones)
    // holding the parameter of `path`.
    bool findParameterLink(const QString& key, const QString& path, const KXPRM_ID& prm, KXLinkInfo& link);
    // Every walk to its end: the last memory link and the last key or grouped
    // link holding the parameter.
    bool findParameterLinks(const QString& key, const QString& path, const KXPRM_ID& prm, KXLinkInfo& memLink,
                            KXLinkInfo& keyLink);
    // One flag bit of a link in the mask-and-value form: bit 15, 0 and 4.
    bool writeLink(const QString& linkPath, int value, int firstKind, const tagKXLINK_ITEM* item);
    bool writeLinkBit0(const QString& linkPath, int value, int firstKind);
    bool writeLinkBit4(const QString& linkPath, int value, int firstKind, const tagKXLINK_ITEM* item);
    bool readLinkBit0(const QString& linkPath);
    static QString linkItemToPath(const tagKXLINK_ITEM& item);
    static bool samePrmId(const KXPRM_ID& prm, const tagKXLINK_ITEM& item);
    // Whether a memory link (first: its group word, else second: its number)
    // or a key or grouped link (second: the key link's number, first: the
    // group's number) holds a parameter of the component.
    bool findCptMemLink(const QString& cptPath, int* first, int* second);
    bool findCptKeyLink(const QString& keyedCptPath, int* first, int* second);
    // Shows the members of a link in every window, after the caller's own
    // handling (event 1012).
    void selectLinkGroup(int category, const QString& linkPath);
    void showLinkGroup(int category, const QString& linkPath);
    void refreshLinkDialog();

    // ---- shared meters and group links ----------------------------------------------------------
    // The Translator polls a meter while at least one window shows it.
    // A start the Translator refuses (it has no device manager before the
    // program first goes online) is kept and asked again when a device of
    // its path becomes active (retryMeters).
    void meterSubscribe(const QString& cptPath, int meter, bool on);
    [[nodiscard]] int meterCount(const QString& cptPath, int meter) const;
    // A device state reached the editor: the refused starts under `path`
    // are asked again while the state is an active one.
    void retryMeters(const QString& path, DWORD state);
    // One document link per group and widget index, whatever the number of
    // controls that drive it; the last release removes it (event 1077).
    bool acquireGpLink(const QString& path, int n, const tagKXLINK* link, int* index, bool* existed);
    void releaseGpLink(const QString& path, int n);
    // "<device>/<amplifier>/<channel>" of every member, nested groups too.
    bool collectGpMembers(const QString& groupPath, QStringList& list);

    // ---- services for the windows ---------------------------------------------------------------
    void closeEditors();
    void closeShownNonPanelEditors();
    // Room for more window objects, `extra` of them beyond the margin.
    bool handleQuotaOk(DWORD extra);
    bool hasOnlineAmp(const QString& key);
    [[nodiscard]] QStringList onlineList(const QString& key);
    DWORD ampState(const QString& device, const QString& amp);
    // Asks the main program to go online (or offline); the path is not used.
    void requestOnline(const QString& path, bool online);
    bool forwardAccelKey(const QKeyEvent& event);
    [[nodiscard]] bool hasFullScreenEditor() const;
    static bool copyFile(const QString& source, const QString& target);

    // ---- window layouts -------------------------------------------------------------------------
    // The geometry last stored under a window key; false, with the record
    // left as it was, when there is none.
    bool storedGeometry(const QString& key, WindowGeometry& geometry) const
    {
        return m_windowSet.storedGeometry(key, geometry);
    }
    void storeGeometry(const QString& key, const WindowGeometry& geometry) { m_windowSet.storeGeometry(key, geometry); }

    // ---- editor windows -------------------------------------------------------------------------
    // The open windows, in the order they were added; the manager does not
    // own them. A window removes itself before it goes.
    void addWindow(EditorWindow* window) { m_windowSet.add(window); }
    void removeWindow(EditorWindow* window) { m_windowSet.remove(window); }
    [[nodiscard]] const QList<EditorWindow*>& windows() const { return m_windowSet.windows(); }
    [[nodiscard]] EditorWindowSet& windowSet() { return m_windowSet; }
    [[nodiscard]] bool meterFlag() const { return m_kept.meterFlag != 0; }
    [[nodiscard]] bool peakHold() const { return m_kept.peakHold != 0; }
    [[nodiscard]] bool prefFlag2() const { return peakHold(); }

    [[nodiscard]] KXEditorInit* server() const { return m_server; }
    [[nodiscard]] CPrmLinkMng* linkManager() const { return m_linkMng.get(); }
    [[nodiscard]] CPropertyMng* propertyManager() const { return m_propertyMng.get(); }
    [[nodiscard]] QString serverFolder() const { return m_serverFolder; }
    [[nodiscard]] QString dataFolder() const { return m_dataFolder; }
    [[nodiscard]] QString libraryFolder() const { return m_libraryFolder; }
    // The user library folder setting with "/" separators: the one the
    // document last announced, else the one taken at start-up.
    [[nodiscard]] QString userLibraryRoot() const;
    [[nodiscard]] QString projectPath() const { return m_projectPath; }
    [[nodiscard]] QString documentsFolder() const { return m_documentsFolder; }

    // ---- folders --------------------------------------------------------------------------------
    // The folder of the editor server's own module, with a closing "/".
    static QString moduleFolder();
    // The editor documents folder with `sub` below it (created); null when
    // there is no documents folder.
    static QString editorDocumentsFolder(const QString& sub);

    // Writes the meter preference; the manager's copy follows the document's
    // notification, not this call.
    bool setPrefFlag1(bool on);
    [[nodiscard]] bool prefFlag1() const { return meterFlag(); }
    bool loadPrefFlag1(bool& on) const;
    // The peak hold preference: loadPrefFlag2 reads the preference values
    // taken at construction; setPrefFlag2 writes the document, whose
    // announcement then changes prefFlag2.
    bool loadPrefFlag2(int& on) const;
    bool setPrefFlag2(bool on);
    // Asks the Translator to reset the peak hold of every device listed (the
    // online ones act on it).
    void resetPeakHold();
    // The folder last used for component library files; the text is left as
    // it was when the document does not answer.
    void libFolderPref(QString& folder) const;
    void setLibFolderPref(const QString& folder);

    // Every amplifier of the devices whose area is `key`, in list order, with
    // its device and its path; a device whose amplifiers cannot be read is
    // passed over. `visit` returns true to end the walk. False when the
    // device list cannot be read.
    using AmpVisitor = std::function<bool(const tagKXDEV& device, const tagKXAMP& amp, const QString& ampPath)>;
    bool forEachAmpOfArea(const QString& key, const AmpVisitor& visit);

protected:
    // The editor events of EditorEvents.h.
    void customEvent(QEvent* event) override;

private:
    bool sendMeterCommand(const QString& cptPath, int meter, bool on);
    void readPreferences();
    // The role part of the current state, into a zeroed record.
    bool readRolePart(tagKXCUR* cur);
    // The string value of a preference kind, as text; false when the document
    // does not answer.
    bool textPreference(const GUID& kind, QString& text) const;
    bool storeTextPreference(const GUID& kind, const QString& text);
    // The forms folder's "<form folder>/<form name>.ui"; empty unless both
    // are plain names, so that no project text leads out of the folder.
    [[nodiscard]] QString namedFormFile(const QString& formFolder, const QString& formName) const;
    void broadcastOpenWindow(const GUID& kind, const QString& path, const void* item, std::size_t size);
    void buildWindow(const QString& path, const void* record, int kind);
    // Says which form a window that was asked for could not read. Not modal:
    // the request comes from an event, which waits for nobody's answer.
    void showFormFailure(const QString& text);
    void restoreAfterLogOn();
    // Event 1005: the panel window, shown once built.
    void buildCCPanel(const QString& path, const tagKXCCPANEL& panel);
    void loadAccessLevel();
    void applySetScene(const SetSceneEvent& event);

    // First, so that it goes last: a window leaves it as it goes.
    EditorWindowSet m_windowSet;
    int m_modified = 0;
    QString m_sectionVersion;
    QList<tagOPEN_EDITOR_INFO> m_savedEditors;
    bool m_editMode = false;
    KXEditorInit* m_server;
    QString m_serverFolder;
    QString m_dataFolder;
    QString m_libraryFolder;
    QString m_projectPath;
    QString m_documentsFolder;
    int m_propertyPage = 0;
    UiTypeTables m_uiTypes;
    DWORD m_roleId = 0;
    std::unique_ptr<CPropertyMng> m_propertyMng;
    std::unique_ptr<CPrmLinkMng> m_linkMng;
    std::unique_ptr<EditorNotificationDispatch> m_dispatch;
    // The dispatch's record of the notifications, which the manager reads.
    EditorNotifiedState& m_kept;
    // "<component path>/<meter>" -> the windows that show it.
    QMap<QString, int> m_meterCounts;
    // The shown meters whose start the Translator refused, by component path.
    QMap<QString, QList<int>> m_meterRefused;
    // "<path>/<n>" -> "<document index>/<users>".
    QMap<QString, QString> m_gpLinkUses;
    bool m_gridOn = true;
    int m_gridX = 10;
    int m_gridY = 10;
    // The installation's root, added to the toolkit's library paths so that
    // forms find the widget plug-ins in its "designer" folder.
    QString m_pluginRoot;
    QPointer<QWidget> m_formFailureBox;
};
