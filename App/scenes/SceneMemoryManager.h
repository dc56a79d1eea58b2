#pragma once
// The scene manager: the scene memory of one amplifier of the project, one
// row per scene number its description offers, with store, recall, clear,
// in-place rename and protect (SceneMemoryManagerEdit.cpp), cut, copy, paste
// and insert, the recall safe dialog and the way to the scene link manager.
// The picker at the top chooses the amplifier; beside it the device's network
// state, its address and the amplifier's current scene. The layout is the form
// SceneMemoryManager.ui.
//
// The window changes nothing in its rows by itself: it writes its requests to
// the document and the rows follow the document's announcements. Those arrive
// through notifyDocument, synchronously inside the document's call; it only
// copies what it needs into an event posted to itself, handled from the event
// loop (SceneMemoryManagerNotify.cpp).
//
// The main window makes it at most once per project, when it is first wanted
// (shown, handed a device, or its layout written), not with the project: all
// it shows it reads from the document when it is set up. It stays hidden until
// its scene manager action shows it and reaches it under the names every
// sub-window shares: setDocument, documentNotify, saveSettings and
// loadSettings; it learns of every hide through shownChanged(false). GUI
// thread.

#include "DialogFlags.h"
#include "FormDialog.h"
#include "KXInfo.h"
#include "KXInterfaces.h"
#include "SceneNotify.h"
#include "ui_SceneMemoryManager.h"

#include <QDialog>
#include <QMap>
#include <QPointer>

#include <map>
#include <memory>

class NotifyData;
struct SceneNotifyRow;
class QComboBox;
class QDomElement;
class QTreeWidgetItem;
class ScnViewItem;

class SceneMemoryManager : public FormDialog<Ui::SceneMemoryManager> {
    Q_OBJECT
    Q_DISABLE_COPY(SceneMemoryManager)
public:
    // Flag bits of a scene record.
    static constexpr DWORD ProtectFlag = 0x1;
    static constexpr DWORD KeepNumberFlag = 0x2;
    static constexpr DWORD ReadOnlyFlag = 0x10000;
    static constexpr DWORD FixedFlag = 0x20000;
    // Rights bits of the role: every operation, recall, the editing ones.
    static constexpr DWORD OperateRight = 0x1;
    static constexpr DWORD RecallRight = 0x2;
    static constexpr DWORD EditRight = 0x4;
    // The device state that blocks every editing operation.
    static constexpr DWORD MonitorState = 2;
    // Bytes a scene name may take in Windows-1252.
    static constexpr int nameBytesMax = 18;

    explicit SceneMemoryManager(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                Qt::WindowFlags flags = kDialogFrameFlags);
    ~SceneMemoryManager() override;

    // Binds the window to the document (a counted reference is kept) and
    // shows the picker's first amplifier. False without a document, its
    // interfaces, the Translator or the ID display preference, or when the
    // current user, the role or the picker cannot be read; short of the
    // Translator alone it shows the scenes all the same, without addresses.
    virtual bool initialize(IUnknown* host);
    // Posts the notification to the window when it is one the window
    // follows; reads nothing from the document. Always 0.
    virtual int notifyDocument(const GUID& event, LPCWSTR path, int size, const void* record);
    // While on, the hidden window keeps the posted notifications for when it
    // is shown instead of following each with its picker and rows.
    void holdWhileHidden(bool on);
    // Handles the kept notifications, so that the window shows what one
    // shown all along would.
    void catchUp();
    // The layout under "SceneManagerDlg" and the column widths as page 0.
    virtual void writeDlgState(QDomElement& element);
    virtual void readDlgState(const QDomElement& element);

    bool setDocument(IUnknown* document, const QString& /*argument*/) { return initialize(document); }
    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* record);
    void saveSettings(QDomElement& element) { writeDlgState(element); }
    void loadSettings(QDomElement& element) { readDlgState(element); }

    // What the window shows and holds.
    [[nodiscard]] const QString& shownPath() const { return m_shownPath; }
    [[nodiscard]] DWORD deviceState() const { return m_deviceState; }
    [[nodiscard]] bool recallSafeMode() const { return m_recallSafeMode; }
    [[nodiscard]] bool recallSafeAvailable() const { return m_recallSafeAvailable; }
    [[nodiscard]] const QString& currentModel() const { return m_currentModel; }
    [[nodiscard]] const QString& copyBufferModel() const { return m_copyModel; }
    [[nodiscard]] QComboBox* protectEditor() const { return m_protectEditor; }
    [[nodiscard]] ScnViewItem* row(unsigned number) const { return m_rowByNumber.value(number); }
    // The stored scene a row shows; null for an empty row.
    [[nodiscard]] const tagKXSCN* sceneOf(const QTreeWidgetItem* item) const;
    // The icon file the network state shows; empty for none.
    [[nodiscard]] const QString& iconFile() const { return m_iconFile; }

    // Whether a cut or an insert at the row would move a protected or
    // read-only scene, and whether an insert would push a stored scene off
    // the list.
    [[nodiscard]] bool canCutAt(unsigned number) const;
    [[nodiscard]] bool canInsertAt(unsigned number) const;

signals:
    // The window was hidden (false), whoever did it.
    void shownChanged(bool);
    // A key pressed on one of the window's controls, for the main window's
    // accelerators; a receiver that takes it sets taken. Connect directly.
    void accelKeyPressed(const tagKXACCELKEY* key, bool& taken);
    // The Scene Link Manager button: the main window shows that window.
    void sceneLinkManagerWanted();

public slots:
    void viewCurSceneName(const tagKXSCN& scene);
    void notifyDevice(DWORD event, NotifyData* data);
    void notifyAmp(DWORD event, NotifyData* data);
    void notifyAppPrefs(NotifyData* data);
    // Selects the picker's entry of the path ({device}/{amplifier}), which
    // then shows it.
    void setCurrentDeviceChange(const QString& path);

public:
    // Every hide passes here, the protect editor goes with it.
    void setVisible(bool visible) override;

protected slots:
    void listViewScene_Scroll(int value);
    void CmbboxAmpList_activated(const QString& text);
    void listViewScene_selectionChanged();
    void listViewScene_pressed(QTreeWidgetItem* item, int column);
    void listViewScene_itemRenamed(QTreeWidgetItem* item, int column, const QString& text);
    void slotCmbProtectSelChg(int index);
    void pushBtnStore_clicked();
    void pushBtnRecall_clicked();
    void pushBtnClear_clicked();
    void pushBtnCut_clicked();
    void pushBtnCopy_clicked();
    void pushBtnPaste_clicked();
    void pushBtnInsert_clicked();
    void pushButtonSceneLink_clicked();
    void pushBtnRecallSafe_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    virtual void init();
    virtual void clearView();
    virtual void loadScenes(const QString& path);
    virtual bool writeScene(const tagKXSCN& scene);
    virtual void setSceneRow(bool stored, ScnViewItem* item, DWORD number, const QString& name, DWORD flags);
    virtual void readModels();
    virtual void updateNetworkStatus();
    virtual void paste(bool confirm);

private:
    struct Handler;
    static const SceneNotifyRow notifyTable[];
    static const Handler handlerTable[];

    void hideProtectEditor();
    // The buttons by the rights, the device state and the selected row's
    // scene. The document's announcements apply them without counting as
    // the user's selection, so that the next press into a row still opens
    // its protect editor.
    void applyButtonRules();
    [[nodiscard]] ScnViewItem* selectedRow() const;
    [[nodiscard]] DWORD rights() const { return m_role.record()->security; }
    [[nodiscard]] bool hasRights(DWORD bits) const { return (rights() & bits) == bits; }
    [[nodiscard]] bool readUserAndRole();
    [[nodiscard]] bool readHexIdPreference(bool& hex) const;
    // The confirmation preference for scene stores; a failed read is 0.
    [[nodiscard]] bool confirmSceneStore() const;
    // The scene count of the shown device's description; false when the
    // device record or the description cannot be read.
    [[nodiscard]] bool readSceneCount(unsigned& count);
    [[nodiscard]] QString iconBase(const QString& model);
    [[nodiscard]] QString scenePath(const GUID& scene) const;
    // Whether the notification's path names the shown amplifier.
    [[nodiscard]] bool isShownAmp(const QString& path) const;
    [[nodiscard]] bool isCurrentScene(const tagKXSCN& scene) const;
    [[nodiscard]] static bool staysInPlace(DWORD flags);
    [[nodiscard]] QString proposeName(const QString& proposal, QString& accepted);
    // The text cut to nameBytesMax bytes of Windows-1252.
    [[nodiscard]] static QString cutName(const QString& text);
    // What a rename or a protect builds on: the record this window last
    // wrote for the row's scene while the document has not yet announced it
    // back, else the scene the row shows.
    [[nodiscard]] const tagKXSCN* writtenOrShown(const QTreeWidgetItem* item) const;
    // Writes a rename or a protect and, once the document takes it, keeps
    // it for the next of them until the document's announcement.
    bool writeSceneField(const tagKXSCN& scene);
    void setRowScene(ScnViewItem* item, const tagKXSCN& scene);
    void setRowEmpty(ScnViewItem* item, DWORD number);
    // The list again, the row of the number current and the scroll position
    // kept.
    void reloadAt(unsigned number, int scroll);
    // Moves the scene to its new number; false when the document refuses.
    bool moveScene(const tagKXSCN& scene, DWORD number);
    [[nodiscard]] bool forwardAccelKey(QKeyEvent* event);

    void onAreaChanged(NotifyData* data);
    void onDeviceInserted(NotifyData* data);
    void onDeviceRemoved(NotifyData* data);
    void onDeviceChanged(NotifyData* data);
    void onAmpInserted(NotifyData* data);
    void onAmpRemoved(NotifyData* data);
    void onAmpChanged(NotifyData* data);
    void onCurrentChanged(NotifyData* data);
    void onStateChanged(NotifyData* data);
    void onSceneRecalled(NotifyData* data);
    void onSceneStored(NotifyData* data);
    void onSceneChanged(NotifyData* data);
    void onSceneDeleted(NotifyData* data);
    void onScenesCleared(NotifyData* data);

    KXComPtr<IUnknown> m_host;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    KXComPtr<IKXTrans> m_trans;
    QString m_shownPath;
    GUID m_currentScene{};
    DWORD m_deviceState = MonitorState;
    QString m_currentModel;
    QString m_copyModel;
    bool m_recallSafeMode = true;
    bool m_recallSafeAvailable = false;
    bool m_hexIds = false;
    bool m_initialized = false;
    KXUserInfo m_user;
    KXRoleInfo m_role;
    QMap<unsigned, ScnViewItem*> m_rowByNumber;
    std::map<const QTreeWidgetItem*, std::unique_ptr<KXScnInfo>> m_sceneByRow;
    // By scene GUID text, the renames and protects the document took and has
    // not yet announced: online the announcement waits for the device, and a
    // second change built on the row alone would write the first one back.
    // The document's record of the scene, read again, ends the entry, a
    // refused change included; the rows always show the document's record.
    std::map<QString, std::unique_ptr<KXScnInfo>> m_unconfirmed;
    QMap<QString, QString> m_sceneCountCache;
    QMap<QString, QString> m_imageCache;
    QString m_iconFile;
    QComboBox* m_protectEditor = nullptr;
    // The row the last selection by the mouse chose, so that the press that
    // selected it does not open the protect editor; only compared, and
    // dropped with the rows.
    const QTreeWidgetItem* m_lastSelected = nullptr;
    // A key moved the selection: the row's first press opens the editor.
    bool m_keyNavigation = false;
    bool m_holdWhileHidden = false;
    HeldSceneEvents m_held;
};
