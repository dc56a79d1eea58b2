#pragma once
// The "Link Setup" panel of the scene link manager: every device and
// amplifier of the shown area as a check row with the scene that the shown
// scene link assigns to it and that scene's protection. The layout is the form
// SceneLinkWidget.ui.
//
// The widget keeps the user's edits in its rows only and writes nothing into
// the document: the manager asks for the rows' scenes when it stores a link
// (collectSceneLinkItems) and writes them itself. A row is known by its
// device path, the device's GUID text and the amplifier's (the null GUID text
// for the device itself) joined by "/", kept in the hidden column Path.
//
// The manager hands every document notification to notify, synchronously
// inside the document's broadcast; notify only copies what it needs into an
// event posted to the widget, and the rows follow from the event loop. A
// widget told to holdWhileHidden keeps the events while it is hidden and
// handles them, in order, when it is shown or asked for its rows. GUI thread.

#include "KXInfo.h"
#include "KXInterfaces.h"
#include "FileStamp.h"
#include "FormDialog.h"
#include "SceneNotify.h"
#include "ui_SceneLinkWidget.h"

#include <QHash>
#include <QIcon>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include <map>
#include <memory>

class CCustomCheckListItem;
class KXScnData;
class NotifyData;
class QButtonGroup;
class QComboBox;
class QDomElement;
class QTreeWidgetItem;

// The scenes collectSceneLinkItems hands the manager, by device path; the
// manager owns them.
using SceneLinkScenes = std::map<QString, std::unique_ptr<KXScnInfo>>;
// A stored scene link's items: device path -> the GUID text of its scene.
using SceneLinkItemMap = QMap<QString, QString>;

// The item's scene GUID text when the device path is a key of the map.
bool lookupSLinkItem(const SceneLinkItemMap& items, const QString& path, QString& scene);
// The role of the user in the area; false (role untouched) when the user's
// role number or that role cannot be read.
bool readUserRoleInArea(IKXEventList* list, const GUID& user, const GUID& area, KXRoleInfo& role);

class SceneLinkWidget : public FormDialog<Ui::SceneLinkWidget, QWidget> {
    Q_OBJECT
    Q_DISABLE_COPY(SceneLinkWidget)
public:
    // Columns of a row; 4 to 9 are never shown and hold the row's data.
    enum Column {
        ColName = 0,
        ColId = 1,
        ColScene = 2,
        ColProtect = 3,
        ColPath = 4,        // device path
        ColSceneGuid = 5,   // GUID text of the assigned scene
        ColFlags = 6,       // flags of the assigned scene in decimal
        ColSceneNumber = 7, // an assigned number that holds no scene
        ColNumber = 8,      // device number, or amplifier number - 1, in decimal
        ColModel = 9,       // description name
        ColumnCount = 10,
    };
    // Ids of buttonGroupSceneAssign's buttons.
    enum AssignMode { CurrentScene = 0, SceneNumber = 1 };

    explicit SceneLinkWidget(QWidget* parent = nullptr, const char* name = nullptr,
                             Qt::WindowFlags flags = Qt::WindowFlags());
    ~SceneLinkWidget() override;

    // Binds the widget to the document (it takes its own reference) and shows
    // the current area with the current role. False without a document, its
    // interfaces or the "Device ID Display" preference, or when the current
    // state or the area's devices cannot be read.
    virtual bool initialize(IUnknown* document);
    [[nodiscard]] virtual bool hasSceneMemory(const QString& name);
    [[nodiscard]] virtual int sceneCount(const QString& name);
    // Posts the notification to the widget when it is one the list follows;
    // reads nothing from the document. Always 0.
    virtual int notify(const GUID* change, LPCWSTR path, int size, const void* record);
    // While on, a hidden widget keeps the posted notifications for when it
    // is shown instead of following each with its rows.
    void holdWhileHidden(bool on);
    // Handles the kept notifications, so that the rows are those a widget
    // shown all along would have.
    void catchUp();
    // Shows a stored scene link: every row with scene memory takes its item's
    // scene (none when items is null or has no entry), all in normal weight.
    virtual void loadSceneLink(int link, const SceneLinkItemMap* items);
    // Re-reads the scenes the rows show, from their GUIDs or, without one, by
    // the number.
    virtual void refreshSceneTexts(int number);
    // The scene of every row with scene memory for storing link number
    // `link`: an existing scene or a new one (a fresh GUID, named `name` when
    // useName is set) in scenes, or the row's path in unassigned. False, with
    // both emptied, when a row's scene list cannot be read, so that nothing
    // partial is stored.
    virtual bool collectSceneLinkItems(int link, SceneLinkScenes& scenes, QStringList& unassigned, const QString& name,
                                       bool useName);
    virtual void restoreSettings(const QDomElement& element);
    virtual void saveSettings(const QDomElement& element);
    virtual void hideEditors();

    // The row operations.
    virtual bool setArea(const tagKXAREA& area);
    virtual void applyRole(const tagKXROLE& role);
    virtual CCustomCheckListItem* addDeviceRow(const tagKXDEV& device, DWORD state);
    virtual CCustomCheckListItem* updateDeviceRow(const QString& path, const tagKXDEV& device);
    virtual CCustomCheckListItem* addAmpRow(CCustomCheckListItem* deviceRow, const tagKXAMP& amp, DWORD state);
    virtual CCustomCheckListItem* updateAmpRow(const QString& path, const tagKXAMP& amp);
    virtual void removeRow(const QString& path);
    virtual CCustomCheckListItem* setRowScene(const QString& path, const tagKXSCN& scene);
    virtual CCustomCheckListItem* setRowState(const QString& path, DWORD state);
    [[nodiscard]] CCustomCheckListItem* findRow(const QString& path) const;
    // Indexes the row and the rows below it by their paths (findRow), as
    // the list gains them.
    void listRow(QTreeWidgetItem* row);
    // Drops the row and the rows below it from the index, as the list
    // removes them.
    void unlistRow(QTreeWidgetItem* row);
    // Every row below row, or of the list: descendants before their row,
    // siblings in list order.
    [[nodiscard]] QList<CCustomCheckListItem*> allRows(QTreeWidgetItem* row = nullptr) const;
    [[nodiscard]] QString iconPath(const QString& name, DWORD state);
    [[nodiscard]] static QString sceneText(const tagKXSCN& scene);
    [[nodiscard]] static QString protectText(const tagKXSCN& scene);
    [[nodiscard]] static QString protectText(DWORD flags);
    // `count` parts of the path from `first` on, each GUID in the case the
    // rows keep (the document may announce its paths in lower case).
    [[nodiscard]] static QString canonicalPath(const QString& path, int first, int count);

    // What the widget shows and holds.
    [[nodiscard]] bool editRight() const { return m_editRight; }
    [[nodiscard]] bool hexIds() const { return m_hexIds; }
    [[nodiscard]] int linkNumber() const { return m_linkNumber; }
    [[nodiscard]] const tagKXAREA& shownArea() const { return *m_area.record(); }
    [[nodiscard]] QComboBox* sceneEditor() const { return m_sceneEditor; }
    [[nodiscard]] QComboBox* protectEditor() const { return m_protectEditor; }
    [[nodiscard]] QButtonGroup* sceneAssignGroup() const { return m_assignGroup; }
    // Whether columns 2 and 3 of the row carry the edited mark.
    [[nodiscard]] static bool isBold(const CCustomCheckListItem* row, int column);

signals:
    // True while the shown assignment differs from what is stored.
    void setStoreButtonBold(bool bold);
    void newSceneLinkWidget(DWORD);
    void setSelectionChange(DWORD);

public slots:
    void notifyAppPrefs(NotifyData* data);
    void cmbScene_activated(int index);
    void cmbProtect_activated(int index);
    void listViewScene_pressed(QTreeWidgetItem* item, int column);
    void listViewScene_selectionChanged(QTreeWidgetItem* item);
    void listViewScene_verticalSliderPressed();
    void listViewScene_horizontalSliderPressed();
    void checkBoxAllSelect_toggled(bool on);
    void buttonGroupSceneAssign_clicked(int id);
    void spinBoxSceneNo_valueChanged(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    virtual void init();
    virtual void destroy();
    virtual void createEditors();
    virtual void setupColumns();
    virtual void connectEditors();
    virtual bool loadCurrent();
    virtual void assignCurrentScenes();
    virtual void assignSceneNumber(int number);
    virtual bool fillSceneCombo(CCustomCheckListItem* row);
    virtual bool fillProtectCombo(CCustomCheckListItem* row);
    virtual void placeEditor(QComboBox* editor, QTreeWidgetItem* row, int column);

private:
    struct NotifyRow;
    struct Handler;
    static const NotifyRow notifyTable[];
    static const Handler handlerTable[];

    // Payload makers: a copy of the record when size is the record's own,
    // else an empty record of the kind.
    NotifyData* makeAreaPayload(const QString& path, int size, const void* record);
    NotifyData* makeDevicePayload(const QString& path, int size, const void* record);
    NotifyData* makeAmpPayload(const QString& path, int size, const void* record);
    NotifyData* makeSceneLinkItemPayload(const QString& path, int size, const void* record);
    NotifyData* makeScenePayload(const QString& path, int size, const void* record);
    NotifyData* makeCurrentPayload(const QString& path, int size, const void* record);
    NotifyData* makeValuePayload(const QString& path, int size, const void* record);
    NotifyData* makePreferencePayload(const QString& path, int size, const void* record);

    void handleNotification(int code, NotifyData* data);

    // Handlers of the posted notifications.
    void onAreaInserted(NotifyData* data);
    void onAreaRemoved(NotifyData* data);
    void onDeviceInserted(NotifyData* data);
    void onDeviceChanged(NotifyData* data);
    void onDeviceRemoved(NotifyData* data);
    void onAmpInserted(NotifyData* data);
    void onAmpChanged(NotifyData* data);
    void onAmpRemoved(NotifyData* data);
    void onCurrentChanged(NotifyData* data);
    void onSceneChanged(NotifyData* data);
    void onSceneDeleted(NotifyData* data);
    void onScenesCleared(NotifyData* data);
    void onSceneStored(NotifyData* data);
    void onSLinkItemSet(NotifyData* data);
    void onSLinkItemRemoved(NotifyData* data);
    void onStateChanged(NotifyData* data);

    // Adds the device's rows from its amplifier records; false at the first
    // failed read, the rows added so far staying.
    bool addDeviceRows(const tagKXDEV& device);
    bool readState(const QString& path, DWORD& state) const;
    bool readScenes(const QString& path, KXScnData& scenes) const;
    bool readScene(const QString& path, const QString& sceneGuid, KXScnInfo& scene) const;
    bool readHexIdPreference(bool& hex) const;
    // The row's model for scene numbers: an amplifier row uses its device's.
    [[nodiscard]] static QString sceneModelOf(const QTreeWidgetItem* row);
    [[nodiscard]] bool rowHasSceneMemory(const QTreeWidgetItem* row);
    [[nodiscard]] QString idText(unsigned number) const;
    void setRowIcon(CCustomCheckListItem* row, const QString& model, DWORD state);
    // The picture of the file for a row, null for none.
    [[nodiscard]] QIcon rowIcon(const QString& file);
    // Columns 2 and 3 (or 3 alone) in the weight, repainted.
    void markRow(CCustomCheckListItem* row, bool bold, bool protectOnly = false);
    // The highest scene number of the listed models' top-level rows, -1
    // without rows.
    void updateSceneNoMaximum();
    // The same without reading every row again, for rows only added since.
    void showSceneNoTop();
    // Whether the scene-link item path names the shown area and link.
    [[nodiscard]] bool isShownLinkPath(const QString& path) const;

    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    KXAreaInfo m_area;
    KXRoleInfo m_role;
    int m_linkNumber = 0;
    // The highest top of the rows listed, -1 without any: what
    // updateSceneNoMaximum last found, raised by each device row added since.
    int m_sceneNoTop = -1;
    // Every row of the list by its path, entered as it is made and dropped
    // as the list removes it; null for a path listed twice, which findRow
    // looks for by the walk.
    QHash<QString, CCustomCheckListItem*> m_rowsByPath;
    bool m_hexIds = false;
    bool m_editRight = false;
    QMap<QString, bool> m_sceneMemoryCache;
    QMap<QString, int> m_sceneCountCache;
    QMap<QString, QString> m_iconCache;
    // The rows' pictures by file, each with the stamp of the file it was
    // read from.
    struct KeptIcon {
        FileStamp stamp;
        QIcon icon;
    };
    QHash<QString, KeptIcon> m_rowIcons;
    QComboBox* m_sceneEditor = nullptr;
    QComboBox* m_protectEditor = nullptr;
    QButtonGroup* m_assignGroup = nullptr;
    bool m_holdWhileHidden = false;
    HeldSceneEvents m_held;
};
