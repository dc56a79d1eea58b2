#pragma once
// The amplifier picker of the scene manager ("CmbboxAmpList"): the devices of
// the current area, each with its amplifiers below it, of which only those
// whose description has a scene memory are offered. Keys are paths:
// "<device>/<null GUID>" for a device, "<device>/<amplifier>" for an
// amplifier. After the first fill it follows the document's device and
// amplifier notifications row by row.
//
// A choice, or the row the combo falls back on, is reported as textActivated
// with the row's key, or a null text when nothing can be chosen. Every
// selectKey argument is the key of the row the host shows, empty while it
// shows none; the operations keep that row current. GUI thread.

#include "KXInterfaces.h"
#include "PickerCombo.h"

#include <QMap>

struct tagKXAMP;
struct tagKXDEV;

class scnAmpList : public PickerCombo {
    Q_OBJECT
    Q_DISABLE_COPY(scnAmpList)

public:
    explicit scnAmpList(QWidget* parent = nullptr, const QString& name = QString());
    ~scnAmpList() override;

    // Rebuilds everything from the document. False, with nothing listed and
    // nothing reported, when the current state or the device list cannot be
    // read.
    bool fillList(const QString& selectKey);
    // The incremental operations for the device and amplifier notifications;
    // records of other areas or keys not listed change nothing.
    bool addDevice(const tagKXDEV& device, const QString& selectKey);
    bool updateDevice(const tagKXDEV& device, const QString& selectKey);
    bool removeDevice(const tagKXDEV& device, const QString& selectKey);
    // ampKey is "<device>/<amplifier>"; removeAmp does not read the record.
    bool addAmp(const QString& ampKey, const tagKXAMP& amp, const QString& selectKey);
    bool updateAmp(const QString& ampKey, const tagKXAMP& amp, const QString& selectKey);
    bool removeAmp(const QString& ampKey, const tagKXAMP& amp, const QString& selectKey);
    // Shows and reports the row of the key when it is listed and not greyed.
    void selectByKey(const QString& key);
    // Reports the current entry's row again; false without one.
    bool selectCurrent();

    // Assigned by the host before fillList.
    KXComPtr<IKXEventList> eventList;
    bool hexIds = false;

protected:
    // Only entries are choices: a greyed device row or an amplifier without
    // scene memory leaves the popup open.
    void closePopup(QTreeWidgetItem* item) override;

private:
    // Sorts the rows, makes the entries again and returns the last row whose
    // key is selectKey, its entry now current; null when none is.
    QTreeWidgetItem* rebuildEntries(const QString& selectKey);
    void addEntries(QTreeWidgetItem* row, const QString& selectKey, QTreeWidgetItem*& found);
    // Puts a device row made outside the list, with its amplifiers, at its
    // place and adds its entries, with the result rebuildEntries would give.
    QTreeWidgetItem* insertEntries(QTreeWidgetItem* deviceRow, const QString& selectKey);
    // Makes the last entry of the key current, else the first; its row.
    QTreeWidgetItem* selectedEntryRow(const QString& selectKey);
    // Reports the row, or without one the first entry, or a null text.
    void selectRow(QTreeWidgetItem* row, const QString& key);
    void markCurrent(QTreeWidgetItem* row);
    // Whether the description of that name has a memory stored in the scene
    // memory. A description that cannot be loaded is no and is asked again
    // next time.
    bool hasSceneMemory(const QString& name);
    // The device's row with its amplifiers, in list, or outside any list
    // when list is null.
    QTreeWidgetItem* addDeviceRows(const tagKXDEV& device, QTreeWidget* list);
    void addAmpRow(QTreeWidgetItem* deviceRow, const QString& ampKey, const tagKXAMP& amp);
    [[nodiscard]] QString ampLabel(const tagKXAMP& amp) const;

    GUID areaKey{};
    QMap<QString, QTreeWidgetItem*> rowsByKey;
    // A key was given to a second row since the last fill.
    bool keysRepeated = false;
    // The row of each entry, in the order of the entries.
    QList<QTreeWidgetItem*> rowsByEntry;
    QMap<QString, bool> sceneMemoryCache;
};
