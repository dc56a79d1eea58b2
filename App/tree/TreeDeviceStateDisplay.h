#pragma once
// What the device tree shows of each device's online state: the state image
// of device and amplifier rows, the Identify lamp and its requests, the alert
// marks, the device-lost message (not for the losses of devices restarting
// after an update, which ask for a search instead), the clashing amplifiers
// drawn red and the IDs in decimal or hexadecimal as the preference says.
//
// It changes the view's rows and nothing of the document but the alert
// marks of the model's entries. GUI thread only.

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <optional>

struct KXRESULT;
class CRestartWatch;
class CTreeDevice;
class CTreeDeviceListView;
class QTreeWidgetItem;

class TreeDeviceStateDisplay {
public:
    // `view` outlives the display and owns its restart watch.
    explicit TreeDeviceStateDisplay(CTreeDeviceListView& view);

    // The restarts of updated devices: their losses raise no alarm.
    [[nodiscard]] CRestartWatch* restartWatch() const { return m_restarts; }

    bool updateItemIcons(QTreeWidgetItem* item, int state);
    // State 0 on a device row raises the device-lost message.
    void onDeviceState(const QString& path, int state);
    // Step 4 of a card event: the device row's image for its current state.
    void refreshDeviceImage(QTreeWidgetItem* deviceItem, const QString& path);
    bool onAlert(const QString& path);
    bool clearAlert(const QString& path);
    void onIdentifyState(const QString& path, bool on);
    void identifyClicked(const QString& deviceGuid, bool pressed, QTreeWidgetItem* item);
    // Asks the Translator to switch the identify lamp; true when it accepted.
    bool sendIdentify(const QString& deviceGuid, const QString& model, bool on, bool fromMenu);
    [[nodiscard]] bool isIdentifyPending() const { return m_identifyPending; }
    // Matching that keeps the device's Identify lamp and alert marks.
    void applyMatch(const QString& deviceGuid, quint8 flag1, quint8 flag2, const QStringList& marked);
    bool updateAmpColors(const QString& deviceGuid);
    void onPreferencesChanged();
    // decimalId as the project shows IDs ("%02Xh" with the hex preference on).
    // The preference is read once and again after each preference
    // notification (onPreferencesChanged) and each rebuild (forgetIdDisplay):
    // a search adds hundreds of rows in between.
    [[nodiscard]] QString deviceIdText(const QString& decimalId) const;
    void forgetIdDisplay() { m_hexIds.reset(); }
    void applyIdDisplay(QTreeWidgetItem* topItem, bool hex);
    void refreshAmpLabels(QTreeWidgetItem* deviceItem);

private:
    void raiseDeviceLost(const QString& deviceGuid, const QString& label);
    void markAmpAlert(QTreeWidgetItem* deviceItem, quint16 number, const QString& modelName, const QPixmap& alert,
                      CTreeDevice* entry);

    CTreeDeviceListView& m_view;
    bool m_identifyPending = false;
    CRestartWatch* m_restarts;
    // The hex preference as last read; empty until read or while unreadable.
    mutable std::optional<bool> m_hexIds;
};
