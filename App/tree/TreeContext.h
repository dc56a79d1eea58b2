#pragma once
// The device tree's right-click menu. The tree makes one for each right
// click, attaches the document, lets one preparation enable and retitle the
// entries for the kind of item that leads the selection (area, device,
// amplifier, card) and the state of the device behind it, runs it and reads
// the code of the entry chosen (command, 0 when none). The menu changes
// nothing in the project: the tree carries the command out.
//
// Entries of the main menu start disabled; resetEntries leaves only "Device
// In&formation" and "&Alert Setup..." enabled, and each preparation enables
// what its kind of selection allows. The model is the tree window's and is
// not owned. GUI thread.

#include "ComBase.h"
#include "KXInterfaces.h"

#include <QMenu>
#include <QString>
#include <QStringList>

class CTreeModel;
class QAction;

class CTreeContext : public QMenu {
    Q_OBJECT
    Q_DISABLE_COPY(CTreeContext)
public:
    // The command codes the entries record.
    enum Command {
        NoCommand = 0,
        NewAmp = 4,
        Rename = 5,
        Renumber = 6,
        CardColection = 7,
        Delete = 8,
        Remove = 9,
        Identify = 10,
        Properties = 11,
        CopyAll = 12,
        CopySelect = 13,
        Paste = 14,
        Matching = 15,
        ShowDevDetailView = 16,
        ShowSignalPathView = 19,
        ShowCardEditor = 20,
        DeviceInformation = 21,
        Update = 22,
        ShowUtility = 27,
        ShowSceneMng = 28,
        ShowAlrtSetup = 29,
        ShowAlrtLog = 30,
        ResetFaultOut = 31,
        Move = 32,
    };

    // An area holds at most this many devices.
    static constexpr int areaDeviceLimit = 253;

    explicit CTreeContext(CTreeModel* model, QWidget* parent = nullptr, const char* name = nullptr);
    ~CTreeContext() override;

    // Takes the document's event list and client services from document;
    // false when either is missing (the menu is still usable).
    bool attachDocument(IUnknown* document);
    // The code of the entry the user chose; 0 when the menu closed without one.
    [[nodiscard]] int command() const { return chosenCommand; }

    // ---- preparations -----------------------------------------------------------------------

    void prepareArea(const QString& area, const QString& currentArea);
    void prepareAreas(const QStringList& paths, const QString& currentArea);
    // matched: false for a device of the "Unmatched Device" folder, which gets
    // the unmatched menu instead.
    void prepareDevice(const QString& device, bool matched);
    void prepareDevices(const QStringList& paths, bool enable);
    // ampPath "<device GUID>/<amp GUID>".
    void prepareAmp(const QString& ampPath, bool enable);
    void prepareAmps(const QStringList& paths, bool enable);
    void prepareCard(bool hasEditor);
    void setCardEditorEnabled(bool on);
    // Replaces every entry by "Device &Matching...", "&Alert Setup..." and
    // "M&ove"; matching only for a found device of a model outside the RLQ
    // series.
    bool buildUnmatchedMenu(unsigned state, const QString& model);

    // The entries, for the tree's tests and the keyboard's focus.
    QAction* actNewAmp = nullptr;
    QAction* actRename = nullptr;
    QAction* actRenumber = nullptr;
    QAction* actDelete = nullptr;
    QAction* actRemove = nullptr;
    QAction* actCardColection = nullptr;
    QAction* actIdentify = nullptr;
    QAction* actProperties = nullptr;
    QAction* actCopyAll = nullptr;
    QAction* actCopySelect = nullptr;
    QAction* actPaste = nullptr;
    QAction* actShowDevDetailView = nullptr;
    QAction* actShowSignalPathView = nullptr;
    QAction* actShowCardEditor = nullptr;
    QAction* actDeviceInformation = nullptr;
    QAction* actUpdate = nullptr;
    QAction* actShowUtility = nullptr;
    QAction* actShowSceneMng = nullptr;
    QAction* actShowAlrtSetup = nullptr;
    QAction* actShowAlrtLog = nullptr;
    QAction* actResetFaultOut = nullptr;
    // The unmatched menu's own entries; null until buildUnmatchedMenu.
    QAction* actMatching = nullptr;
    QAction* actMove = nullptr;
    QMenu* showMenu = nullptr;
    QMenu* copyMenu = nullptr;

private slots:
    void slotRename() { chosenCommand = Rename; }
    void slotRenumber() { chosenCommand = Renumber; }
    void slotCardColection() { chosenCommand = CardColection; }
    void slotNewAmp() { chosenCommand = NewAmp; }
    void slotDelete() { chosenCommand = Delete; }
    void slotRemove() { chosenCommand = Remove; }
    void slotIdentify() { chosenCommand = Identify; }
    void slotProperties() { chosenCommand = Properties; }
    void slotCopyAll() { chosenCommand = CopyAll; }
    void slotCopySelect() { chosenCommand = CopySelect; }
    void slotPaste() { chosenCommand = Paste; }
    void slotMatching() { chosenCommand = Matching; }
    void slotShowDevDetailView() { chosenCommand = ShowDevDetailView; }
    void slotShowSignalPathView() { chosenCommand = ShowSignalPathView; }
    void slotShowCardEditor() { chosenCommand = ShowCardEditor; }
    void slotDeviceInformation() { chosenCommand = DeviceInformation; }
    void slotUpdate() { chosenCommand = Update; }
    void slotShowUtility() { chosenCommand = ShowUtility; }
    void slotShowSceneMng() { chosenCommand = ShowSceneMng; }
    void slotShowAlrtSetup() { chosenCommand = ShowAlrtSetup; }
    void slotShowAlrtLog() { chosenCommand = ShowAlrtLog; }
    void slotResetFaultOut() { chosenCommand = ResetFaultOut; }
    void slotMove() { chosenCommand = Move; }

private:
    void buildMenu();
    void buildShowMenu();
    void buildCopyMenu();
    void connectEntries();
    // One disabled entry added to menu (the main menu when null).
    QAction* newEntry(const QString& text, QMenu* menu = nullptr);
    void resetEntries();
    void setAllEnabled(bool on);
    void setShowEntriesEnabled(bool on);
    // The "&Show" submenu on with only the views the model has.
    void enableViews(const QString& model, bool cardEditor);
    [[nodiscard]] bool copyBufferExists() const;
    [[nodiscard]] unsigned stateOf(const QString& path) const;

    CTreeModel* model;
    int chosenCommand = 0;
    KXComPtr<IKXEventList> eventList;
    KXComPtr<IKXClientServices> clientServices;
};
