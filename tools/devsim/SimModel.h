#pragma once
#include "SimDevice.h"
#include "SimMeters.h"
#include "SimScenes.h"

#include <QList>
#include <QPair>
#include <QString>

class DeviceSimulator;

// A device model as the installation's descriptions give it, for the
// simulator to play: what a device of the model says about itself when it
// answers discovery and identify. The description is read from the Devices
// folder of the application folder (TARNEL_APPDIR, else the program's own
// folder), the same folder the suite reads, so that a simulated device is
// always one the suite knows.
class SimModel {
public:
    // Reads the model's description. False with a message for the user when
    // the Devices folder is missing, the name is not a plain file name, the
    // folder holds no file of that name, or the file is no device description.
    [[nodiscard]] static bool load(const QString& model, SimModel& out, QString& error);

    [[nodiscard]] const QString& name() const { return m_name; }
    // The description's version, which the device reports as its firmware:
    // the version descriptions accept the firmware a description was made for.
    [[nodiscard]] const QString& version() const { return m_version; }
    // The card in each slot: the slot's number (from 1, in label order) and the
    // card's name, which names its card database by the type its records carry.
    [[nodiscard]] const QList<QPair<int, QString>>& cards() const { return m_cards; }

    // The model's preset scenes as a new device's scene memory holds them
    // (device index 0), and the number of its startup scene (0 without one),
    // which a new device has current.
    [[nodiscard]] const SimSceneState& presetScenes() const { return m_presets; }
    [[nodiscard]] quint16 startupScene() const { return m_startupScene; }

    // Device number n (from 0) of this model at address: the numbered
    // device's address, label, ID and serial number with the model's identity.
    [[nodiscard]] SimDeviceProfile profile(int n, quint32 address) const;
    // Gives a device of the simulator what a new device of the model holds:
    // the preset scenes, the startup scene current, and its unit label
    // (the profile's "DLABEL") in the parameter the description names for it.
    void makeNew(DeviceSimulator& simulator, int device) const;

    // Builds the current-state file of each of the model's memories with
    // the values a new device holds, through the memory engine and the
    // component databases the registry names (COM initialised on this
    // thread). False with a message for the user when one cannot be built.
    // makeNew then gives every device its files.
    [[nodiscard]] bool loadCurrentState(QString& error);
    // The meters of the model's memories, found with their current state;
    // makeNew gives every device its own copy.
    [[nodiscard]] const SimMeters& meters() const { return m_meters; }
    // The memory number and current-state file of each memory.
    [[nodiscard]] const QList<QPair<quint8, QByteArray>>& currentFiles() const { return m_currentFiles; }

private:
    // The wire address of the unit label's parameter (unit word and the six
    // identifier words); empty when the description names none.
    QByteArray m_labelAddress;
    QByteArray m_idAddress;
    QList<QPair<QByteArray, QByteArray>> m_mirrors; // see SimDeviceProfile::mirrors
    QString m_name;
    QString m_version;
    QList<QPair<int, QString>> m_cards;
    SimSceneState m_presets;
    quint16 m_startupScene = 0;
    QList<QPair<quint8, QByteArray>> m_currentFiles;
    SimMeters m_meters;
};
