#pragma once
// The current area, kept fixed while devices are online, and the solo of the
// current area: the commands of the Tools > Solo menu and the panel's solo
// buttons, and the display of the area's solo record on the panel and in the
// menu. It owns the area list and the solo state last shown; the panel's
// solo controls it is given. GUI thread.

#include "KXInterfaces.h"
#include "OnlineState.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class KXSoloInfo;
class MainDocument;
class NotifyData;
class PushButton;
class QAction;
class QLabel;

class AreaSolo : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AreaSolo)
public:
    // What the solo commands ask of the rest of the window.
    struct Asks {
        // The overall online state.
        std::function<OnlineState()> onlineState;
        // A question of the solo commands; the box's answer (Yes 3).
        std::function<int(const QString& text)> askSolo;
        // The mode popup's choice (0 Mix, 1 Last), -1 for none.
        std::function<int()> chooseSoloMode;
    };
    // The window's solo controls.
    struct Controls {
        QAction* solo = nullptr;
        QAction* masterEnable = nullptr;
        QAction* masterDisable = nullptr;
        QAction* mix = nullptr;
        QAction* last = nullptr;
        PushButton* soloButton = nullptr;
        QLabel* modeLabel = nullptr;
    };
    // The state the window also names as its own (MainPanel.h).
    struct State {
        QStringList areaNames;
        QMap<int, QString> areaIds;
        int currentAreaIndex = -1;
        GUID currentAreaId{};
        QString currentAreaName;
        bool soloAvailable = false;
        // 0 Mix, 1 Last.
        int soloMode = 0;
    };

    AreaSolo(const MainDocument& document, Asks asks);
    ~AreaSolo() override;

    void setControls(const Controls& controls);
    [[nodiscard]] State& state() { return m_state; }

    // The current area.
    bool loadAreaList();
    bool syncCurrentArea();

    // The display of the solo record.
    void notifySoloSet(NotifyData* data);
    void displayOutSoloState(bool on);
    void showSoloModeMix();
    void showSoloModeLast();
    // Whether a device of the current area is online (its main unit in
    // state 3), read from the document: the solo master is available only
    // then.
    void refreshSoloState();
    // The same after one device state notification (path "device/unit",
    // value its new state): the devices online are kept from the
    // notifications, so that a search or Going Online of hundreds of devices
    // does not read every device for each notification.
    void takeDeviceState(const QString& path, int value);

    // The solo record of an area.
    bool getSoloModeStatus(const QString& areaId, KXSoloInfo& solo);
    void setSoloModeStatus(const QString& areaId, KXSoloInfo& solo);
    void clearSoloInAllAreas();
    // The current area's GUID text and solo record; false when either read
    // fails, which ends every solo command.
    bool readAreaSolo(QString& areaId, KXSoloInfo& solo);
    // Whether the solo commands may run: the event list, the solo right and
    // a device online.
    [[nodiscard]] bool soloCommandAllowed();

    // The commands.
    void soloButtonClicked();
    void masterEnable();
    void masterDisable();
    void mix();
    void last();
    void modeButtonClicked();
    // The mode popup at the pointer as a user answers it.
    int chooseModeFromMenu();

private:
    [[nodiscard]] int askSolo(const QString& text) const;
    // Whether one of m_online is a device of the current area still online;
    // members the document no longer has online are dropped.
    [[nodiscard]] bool onlineInCurrentArea();
    void showSoloAvailable(bool available);

    const MainDocument& m_document;
    Asks m_asks;
    Controls m_controls;
    State m_state;
    // The devices whose main unit was last seen in state 3, in any area.
    QSet<QString> m_online;
};
