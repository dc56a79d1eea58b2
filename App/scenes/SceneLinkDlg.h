#pragma once
// The scene link manager: the scene links of the current area, one row per
// link number 01 to 99, with store, recall, delete, in-place rename, copy and
// paste (SceneLinkDlgEdit.cpp), and the "Link Setup" panel (SceneLinkWidget)
// that shows and edits which scene of which amplifier a link holds. The layout
// is the form SceneLinkDlg.ui.
//
// The window writes its requests to the document and follows the document's
// announcements. Those arrive through notifyDocument, synchronously inside the
// document's call; it hands them to the panel and only copies what it needs
// into an event posted to itself, handled from the event loop
// (SceneLinkDlgNotify.cpp). That is why an operation that waits for its
// members' announcements keeps an operation state, its link number and the
// member keys it awaits.
//
// The main window makes it at most once per project, when it is first wanted
// (shown, handed a device, or its layout written), not with the project: all
// it shows it reads from the document when it is set up. It stays hidden until
// its scene link manager action shows it and reaches it under the names every
// sub-window shares: setDocument, documentNotify, saveSettings and
// loadSettings; it learns of every hide through shownChanged(false). GUI
// thread.

#include "DialogFlags.h"
#include "FormDialog.h"
#include "KXInfo.h"
#include "KXInterfaces.h"
#include "SceneLinkWidget.h"
#include "ui_SceneLinkDlg.h"

#include <QDialog>
#include <QMap>
#include <QStringList>

#include <map>
#include <memory>

class NotifyData;
struct SceneNotifyRow;
class QDomElement;
class QKeyEvent;
class QTreeWidgetItem;

// One scene link of the shown area: its record and its members, member key
// {device}/{amplifier} -> the GUID text of its scene (GUIDs upper case).
struct SceneLinkEntry {
    KXSLinkInfo link;
    SceneLinkItemMap items;
};

class SceneLinkDlg : public FormDialog<Ui::SceneLinkDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(SceneLinkDlg)
public:
    // What an operation is waiting for; the values are those the window's
    // operations are known by.
    enum class SLinkOperation {
        Idle = 0,
        StoreNewWithScenes = 1,
        StoreNewLinkOnly = 2,
        StoreWithScenes = 3,
        StoreLinkOnly = 4,
        Paste = 5,
    };
    // Columns of a row; ColHasLink is never shown.
    enum Column { ColNumber = 0, ColTitle = 1, ColHasLink = 2 };
    // Rights bits of the role.
    static constexpr DWORD EditRight = 0x1;
    static constexpr DWORD RecallRight = 0x2;
    static constexpr DWORD StoreScenesRight = 0x4;
    static constexpr DWORD linkNumberMax = 99;

    explicit SceneLinkDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                          Qt::WindowFlags flags = kDialogFrameFlags);
    ~SceneLinkDlg() override;

    // Binds the window and its panel to the document (counted references are
    // kept) and shows the current area's links with the current role. False
    // without a document, its interfaces or the Translator, when the panel
    // cannot be bound or when the current state or the area's links cannot be
    // read; short of the Translator alone it shows the links all the same.
    virtual bool initialize(IUnknown* document);
    // Hands the notification to the panel and posts it to the window when it
    // is one the window follows; reads nothing from the document. Always 0.
    virtual int notifyDocument(const GUID& event, LPCWSTR path, int size, const void* record);
    // The layout under "SceneLinkDlg" (the width without the Link Setup
    // panel), the width of the number column as page 0, "extension" with
    // "LinkSetup", and the panel's own.
    virtual void writeDlgState(QDomElement& element);
    virtual void readDlgState(const QDomElement& element);

    bool setDocument(IUnknown* document, const QString& /*argument*/) { return initialize(document); }
    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* record);
    void saveSettings(QDomElement& element) { writeDlgState(element); }
    void loadSettings(QDomElement& element) { readDlgState(element); }

    // What the window shows and holds.
    [[nodiscard]] SceneLinkWidget* linkWidget() const { return m_linkWidget; }
    [[nodiscard]] const tagKXAREA& shownArea() const { return *m_area.record(); }
    [[nodiscard]] DWORD rights() const { return m_role.record()->security; }
    [[nodiscard]] SLinkOperation operation() const { return m_operation; }
    [[nodiscard]] DWORD operationLink() const { return m_operationLink; }
    [[nodiscard]] const QStringList& awaitedMembers() const { return m_awaited; }
    [[nodiscard]] const SceneLinkEntry* cachedLink(DWORD number) const;
    [[nodiscard]] const SceneLinkEntry* copyBuffer() const { return m_copyBuffer.get(); }
    [[nodiscard]] QTreeWidgetItem* row(DWORD number) const;
    // Whether the row's title may be edited in place now.
    [[nodiscard]] bool titleEditable(const QTreeWidgetItem* item) const;
    [[nodiscard]] bool storeButtonBold() const;

signals:
    // The window was hidden (false), whoever did it.
    void shownChanged(bool);
    // A key pressed on one of the window's controls, for the main window's
    // accelerators; a receiver that takes it sets taken. Connect directly.
    void accelKeyPressed(const tagKXACCELKEY* key, bool& taken);
    // A store of an existing link that succeeded: its number and title.
    void setSceneLinkStore(DWORD number, QString title);
    // Part of the window's interface that nothing emits.
    void addSceneLinkItem(GUID area, DWORD number, QMap<QString, QString> items);
    void setSceneLinkItem(GUID area, DWORD number, QMap<QString, QString> items);
    void delSceneLinkItem(GUID area, DWORD number, QMap<QString, QString> items);
    void saveSceneLinkStore();

public slots:
    // Selects the first row without a link.
    void newSceneLinkFromMainPanel();
    void setStoreButtonBold(bool bold);

public:
    // Every hide passes here, and is reported.
    void setVisible(bool visible) override;

protected slots:
    void listViewSceneLink_selectionChanged(QTreeWidgetItem* item);
    void listViewSceneLink_itemRenamed(QTreeWidgetItem* item, int column, const QString& text);
    void pushButtonDelete_clicked();
    void pushButtonCopy_clicked();
    void pushButtonPaste_clicked();
    void pushButtonRecall_clicked();
    void pushButtonStore_clicked();
    void pushButtonDetail_toggled(bool on);
    void pushButtonClose_clicked();
    void checkBoxStore_toggled(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

    virtual void init();
    virtual bool refreshFromCurrent();
    virtual bool fillSceneLinkList(const tagKXAREA& area, const tagKXROLE& role);
    virtual void updateButtons();
    virtual void applyRole(const tagKXROLE& role);

private:
    struct Handler;
    static const SceneNotifyRow notifyTable[];
    static const Handler handlerTable[];
    using SceneLinkScenes = ::SceneLinkScenes;
    // One line of the overwrite question: the device part, the amplifier
    // part (a single space for a device-level scene) and the address, empty
    // when none was read.
    struct OverwriteLine {
        QString device;
        QString amp;
        QString address;
    };

    // The rows.
    [[nodiscard]] QTreeWidgetItem* currentRow() const;
    [[nodiscard]] static DWORD numberOf(const QTreeWidgetItem* item);
    [[nodiscard]] static bool hasLink(const QTreeWidgetItem* item);
    void setRowLink(QTreeWidgetItem* item, const tagKXSLINK& link);
    void setRowEmpty(QTreeWidgetItem* item);
    void showRow(QTreeWidgetItem* item);
    [[nodiscard]] bool readLinkMembers(DWORD number, SceneLinkItemMap& items) const;
    [[nodiscard]] bool readRole(KXRoleInfo& role) const;
    [[nodiscard]] bool isShownArea(const QString& path) const;
    [[nodiscard]] QString linkPath(DWORD number) const;
    [[nodiscard]] bool forwardAccelKey(QKeyEvent* event);

    // The document requests of the operations.
    bool insertSceneLink(DWORD number, const QString& title);
    bool setSceneLink(DWORD number, const QString& title);
    bool removeSceneLink(DWORD number);
    bool existsSLinkItem(DWORD number, const QString& key) const;
    // The member of the key set to the scene: a set when the link has one,
    // else an insert.
    bool writeSLinkItem(DWORD number, const QString& key, const GUID& scene);
    bool removeSLinkItem(DWORD number, const QString& key);
    bool recallSceneLink(DWORD number);
    bool readScene(const QString& key, const GUID& scene, KXScnInfo& stored) const;
    bool writeScene(const QString& key, const tagKXSCN& scene, const GUID& request);

    // The operations' steps.
    void beginOperation(SLinkOperation operation, DWORD number);
    void endOperation();
    [[nodiscard]] bool askLinkTitle(DWORD number, QString& title);
    [[nodiscard]] bool isConfirmSceneStore() const;
    // The device and amplifier parts of a member's line; false when either
    // record cannot be read.
    [[nodiscard]] bool describeMember(const QString& key, OverwriteLine& line) const;
    [[nodiscard]] static QString memberText(const OverwriteLine& line);
    [[nodiscard]] QList<OverwriteLine> listOverwrittenScenes(const SceneLinkScenes& scenes) const;
    // True, after telling the user which, when a scene of the selection is
    // read only: nothing of the store is written then.
    bool refuseReadOnlyStore(const SceneLinkScenes& scenes);
    [[nodiscard]] bool confirmOverwrite(const QList<OverwriteLine>& lines);
    void removeUnassigned(DWORD number, const QStringList& unassigned);
    bool storeLinkScenes(DWORD number, const SceneLinkScenes& scenes);
    bool linkExistingScenes(DWORD number, const SceneLinkScenes& scenes);
    // Store on a row with a link and the store box on; false when nothing
    // was stored.
    bool storeExistingWithScenes(DWORD number);
    void deleteLink(DWORD number);
    // The member writes that follow a link insert or change notification.
    void continueOperation(DWORD number, bool inserted);
    // The members of the copy buffer linked into the link of the number,
    // none of the target's others.
    bool pasteMembers(DWORD number);

    void onAreaInserted(NotifyData* data);
    void onAreaRemoved(NotifyData* data);
    void onSceneWritten(NotifyData* data);
    void onSceneDeleted(NotifyData* data);
    void onScenesCleared(NotifyData* data);
    void onLinkInserted(NotifyData* data);
    void onLinkRemoved(NotifyData* data);
    void onLinkChanged(NotifyData* data);
    void onLinkRecalled(NotifyData* data);
    void onMemberSet(NotifyData* data);
    void onMemberRemoved(NotifyData* data);
    void onCurrentChanged(NotifyData* data);
    void linkInsertedOrChanged(NotifyData* data, bool inserted);
    // The cached link's member set (or removed) as announced.
    void memberChanged(NotifyData* data, bool set);
    void memberConfirmed(DWORD number, const QString& key);

    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    KXComPtr<IKXTrans> m_trans;
    KXAreaInfo m_area;
    KXRoleInfo m_role;
    std::map<DWORD, std::unique_ptr<SceneLinkEntry>> m_links;
    std::unique_ptr<SceneLinkEntry> m_copyBuffer;
    SLinkOperation m_operation = SLinkOperation::Idle;
    // The link the operation under way writes its members into.
    DWORD m_operationLink = 0;
    QStringList m_awaited;
    // Paste is offered from a Copy until the edit right goes.
    bool m_pasteArmed = false;
    bool m_initialized = false;
    SceneLinkWidget* m_linkWidget = nullptr;
};
