#pragma once
// The device tree's own commands behind the context menu, the tab widget's
// new-device command and the Delete key: inserting devices or amplifiers,
// choosing cards, deleting, disengaging devices from their area, moving
// unmatched devices into the area within its limits, resetting the fault
// output, and handing the utility, scene manager and alert setup requests to
// the tree window (through the view's signals). They only write the document
// (or ask the Translator or the tree window); the rows change when the
// document's notifications come back.
//
// GUI thread only. Dialogs and messages open on the view.

#include "KXRecords.h"

#include <QString>
#include <QStringList>

class CTreeDeviceListView;
class TreeDeviceMoves;

class TreeDeviceCommands {
public:
    // `view` and `moves` outlive the commands.
    TreeDeviceCommands(CTreeDeviceListView& view, TreeDeviceMoves& moves) : m_view(view), m_moves(moves) {}

    // False when inserting fails (the caller says so).
    bool insertNewDevices(const QStringList& paths);
    void selectCards(const QStringList& paths);
    // Areas are not deleted; devices and amps only while lost (virtual).
    void deleteSelected(const QStringList& paths);
    bool deleteDevices(const QStringList& paths);
    // Deletes nothing unless every amp entry of the device has its record.
    bool deleteDevice(const QString& deviceKey, bool current);
    bool deleteAmps(const QStringList& paths);
    bool deleteAmp(const QString& ampPath, const tagKXAMP& record, bool current);
    // Takes offline devices out of their area ("Disen&gage Device Matching").
    void removeSelected(const QStringList& paths);
    bool removeDevices(const QStringList& paths);
    bool removeDevice(const QString& deviceKey);
    // The selected devices of the folder into the area, within its limits.
    void moveToArea();
    void resetFaultOutSelected(const QStringList& paths);
    bool resetFaultOut(const QStringList& paths);
    bool sendResetFaultOut(const QString& devicePath);
    void showUtility(const QStringList& paths);
    void showSceneManager(const QStringList& paths);
    void showAlertSetup(const QStringList& paths);

private:
    // Writes the current-state fields the mask names as null GUIDs.
    bool clearCurrent(DWORD parts);

    CTreeDeviceListView& m_view;
    TreeDeviceMoves& m_moves;
};
