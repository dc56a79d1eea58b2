#pragma once
// The editor manager's notification dispatch: the table of the document
// notifications the editor takes, with the record each requires, and the
// handler of each row. A handler hands the notification to the open editor
// windows, the parameter-link manager or the property-dialog manager, keeps
// what the manager must remember of it, or posts an editor event on which the
// manager builds windows from the event loop.
//
// Everything runs inside the document's notification. A handler that closes
// windows collects them first, since closing takes a window out of the list.
//
// GUI thread only; nothing is locked.

#include "KXRecords.h"

#include <QEvent>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <vector>

class CKXEditorMngCore;
class EditorWindow;
class EditorWindowSet;

// What the manager keeps of the notifications (and reads at its start).
struct EditorNotifiedState {
    QString areaId;
    QString userId;
    // The item rewritten in bulk; empty when none is.
    QString bulkPath;
    bool firstLogOn = true;
    QString notifiedLibraryFolder;
    // Preference kind (GUID text) -> value.
    QMap<QString, DWORD> prefValues;
    int meterFlag = 0;
    int peakHold = 0;
    DWORD operationType1 = 0;
    DWORD operationType2 = 0;
    // The role value of the current user's role part.
    LONG accessLevel = 0;
};

class EditorNotificationDispatch {
public:
    // `mng` owns the dispatch and outlives it.
    explicit EditorNotificationDispatch(CKXEditorMngCore& mng);
    Q_DISABLE_COPY(EditorNotificationDispatch)

    // The dispatcher of the server's sink; E_NOTIMPL for a notification it
    // does not take.
    HRESULT notify(const GUID* event, tagKXSTR* path, int size, const void* data);
    [[nodiscard]] EditorNotifiedState& kept() { return m_kept; }
    [[nodiscard]] const EditorNotifiedState& kept() const { return m_kept; }

private:
    struct Rule;
    // Every notification the editor takes, in the order of comparison.
    static const std::vector<Rule>& rules();

    // The document's parameter change, handed to every window: a list of
    // records under one memory path.
    HRESULT forwardParameters(const QString& path, int size, const void* data);
    // A meter report (a list of 6-byte items under the block's path) and an
    // amplifier's new state, handed to every window.
    HRESULT forwardMeters(const QString& path, int size, const void* data);
    HRESULT forwardDeviceState(const QString& path, int size, const void* data);
    // A changed meter preference: the manager's flags and preference values
    // follow it, and every window resets its meters (and, for the display
    // switch, shows or hides them) and reads its controls' units again.
    HRESULT takeMeterPreference(const QString& path, int size, const void* data);

    // The handlers of the other rows. Each runs inside the document's notification with the record checked
    // as its row says; work that builds windows is posted as an event.
    HRESULT takeOpenRequest(const QString& path, int size, const void* data);
    HRESULT forwardSoloState(const QString& path, int size, const void* data);
    HRESULT takeAreaChanged(const QString& path, int size, const void* data);
    HRESULT takeDeviceChanged(const QString& path, int size, const void* data);
    HRESULT takeAmpChanged(const QString& path, int size, const void* data);
    HRESULT takeGroupChanged(const QString& path, int size, const void* data);
    HRESULT takePanelChanged(const QString& path, int size, const void* data);
    HRESULT takeSceneValue(const QString& path, int size, const void* data);
    HRESULT takeSceneChange(const QString& path, int size, const void* data);
    HRESULT takeSceneLinkRecalled(const QString& path, int size, const void* data);
    HRESULT takeSceneSet(const QString& path, int size, const void* data);
    HRESULT takeUsersChanged(const QString& path, int size, const void* data);
    HRESULT takePresetChanged(const QString& path, int size, const void* data);
    HRESULT takeEndOfUpdate(const QString& path, int size, const void* data);
    HRESULT takeFirstPreferences(const QString& path, int size, const void* data);
    HRESULT takeEditorPreferences(const QString& path, int size, const void* data);
    HRESULT takeAreaRemoved(const QString& path, int size, const void* data);
    HRESULT takeDeviceRemoved(const QString& path, int size, const void* data);
    HRESULT takeAmpRemoved(const QString& path, int size, const void* data);
    HRESULT takeCptRemoved(const QString& path, int size, const void* data);
    HRESULT takeCurrentState(const QString& path, int size, const void* data);
    HRESULT takeLinkChange(const QString& path, int size, const void* data);
    HRESULT takeWordClock(const QString& path, int size, const void* data);
    HRESULT takeGroupRemoved(const QString& path, int size, const void* data);
    HRESULT takeGroupInserted(const QString& path, int size, const void* data);
    HRESULT takeMembershipChanged(const QString& path, int size, const void* data);
    HRESULT takeLinksRewritten(const QString& path, int size, const void* data);
    HRESULT takeBulkBegins(const QString& path, int size, const void* data);
    HRESULT takeBulkEnds(const QString& path, int size, const void* data);
    HRESULT takeCloseRequest(const QString& path, int size, const void* data);
    HRESULT takePreferenceListForm(const QString& path, int size, const void* data);

    // The open requests (answer S_OK): `open` raises the window open for the path or posts the event that
    // builds it; clear, it closes that window.
    HRESULT openAmpViewReq(const QString& path, const tagKXAMP& amp, bool open, bool propertyDialog);
    HRESULT openAmpChViewReq(const QString& path, const tagKXAMP& amp, bool open);
    HRESULT openGpViewReq(const QString& path, const tagKXGP& group, bool open);
    HRESULT openChGpViewReq(const QString& path, const tagKXGP& group, bool open);
    HRESULT openCptEditorReq(const QString& path, const tagKXCPT& cpt, bool open);
    HRESULT openSignalPathReq(const QString& path, const tagKXAMP& amp, bool open);
    HRESULT openCCPanelReq(const QString& path, const tagKXCCPANEL& panel, bool open);

    // Posts to the link manager that its dialog reads links and scenes again.
    void postLinksChanged();
    void sceneChange(const QString& path, const tagKXSCN& scene);
    void reopenAmpViews(const QString& path);
    void reopenGroupViews(const QString& path);
    // Closes each window still listed, keeping its geometry under
    // geometryKey (its own item path when null), and asks for it again with
    // the element.
    void closeAndReopen(const QList<EditorWindow*>& windows, const QString& geometryKey, const QString& element);
    void bulkUpdate(const QString& path, bool begins);
    void storePreference(const tagKXPREFERENCE& pref, bool trace);
    // Posts a window's event to the manager, which builds it later.
    void post(QEvent* event) const;

    CKXEditorMngCore& m_mng;
    EditorWindowSet& m_windows;
    EditorNotifiedState m_kept;
};
