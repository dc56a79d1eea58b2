#pragma once
#include "SimAlertSetup.h"
#include "SimFiles.h"
#include "SimFirmware.h"
#include "SimLinks.h"
#include "SimMeters.h"
#include "SimOneStep.h"
#include "SimOnlineStore.h"
#include "SimPowerSequencer.h"
#include "SimScenes.h"
#include "SimSetup.h"
#include "SimSync.h"
#include "SimTextFlags.h"
#include "SimWire.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

enum class SimTransport { Tcp, Udp };

// What one simulated device is: its identity as it answers discovery, and the
// files it holds.
struct SimDeviceProfile {
    QString mac;         // "02:11:22:33:44:55"
    quint32 address = 0; // IPv4, host order
    // The mask of the device's network (127.0.0.0/8 on loopback): the device
    // takes a broadcast only to that network's broadcast address, as a
    // broadcast sent on another network never reaches it.
    quint32 netmask = 0xFF000000;
    // Identify items after "MAC=" and "IP=", in answer order ("DNAME", ...).
    QList<QPair<QString, QString>> identity;
    // Files the device holds, by device path ("g:\AMP01\...").
    QMap<QString, QByteArray> files;
    // The fixed-address parameter as sent without its index word: the unit
    // address and the first five identifier words. Empty: the device keeps
    // its address. Otherwise, once indices 0 to 3 hold the four octets of
    // another address, the device moves there.
    QByteArray addressParameter;
    // The power sequencer's parameters; none: the device has none.
    SimPowerSequencerProfile powerSequencer;
    // Settings the device keeps in two parameters: a change of the first
    // address sets the second to the same value. Addresses as sent, on the
    // main unit; a change on another unit sets the second on that unit.
    QList<QPair<QByteArray, QByteArray>> mirrors;

    // Device number n (from 0) at address, with a plausible identity.
    [[nodiscard]] static SimDeviceProfile numbered(int n, quint32 address);
};

// How the device answers one class and sub-class.
enum class SimReplyMode {
    Normal, // the device's own answer
    Silent, // no answer at all
    Hold,   // the answer is kept until released
};

struct SimRequest {
    SimTransport transport = SimTransport::Tcp;
    SimRecord record;
};

// The protocol behaviour of one device, without sockets: it takes a request
// and gives the records to send back. It checks each request as strictly as a
// device would and reports every deviation. Not thread-safe: the simulator
// guards it.
class SimDevice {
public:
    struct Outcome {
        QList<SimRecord> replies;
        bool closeConnection = false;
    };

    explicit SimDevice(const SimDeviceProfile& profile);

    [[nodiscard]] const SimDeviceProfile& profile() const { return m_profile; }
    // The address the fixed-address parameter names; 0 while any of its four
    // octets is unset or the profile names no such parameter.
    [[nodiscard]] quint32 configuredAddress() const;
    void setAddress(quint32 address) { m_profile.address = address; }
    [[nodiscard]] const QByteArray& wireMac() const { return m_wireMac; }

    // A new TCP connection starts with the control connection closed.
    void connectionOpened();
    Outcome handle(const SimRecord& request, SimTransport transport, qint64 nowMs, QStringList& deviations);

    void setReplyMode(quint16 commandClass, quint16 subClass, SimReplyMode mode);
    // Replaces the parameter blocks of the device's own answer; no blocks
    // bring the device's own answer back.
    void setReplyBlocks(quint16 commandClass, quint16 subClass, const QList<SimBlock>& blocks);
    [[nodiscard]] QList<SimRecord> takeHeldReplies();

    // Fixed values for every meter block, in place of the moving values of
    // the model's meters (SimMeters.h).
    void setMeterValues(const QList<QPair<quint16, quint16>>& values);
    // The model's meters; a block it has no meters in reports two zero pairs.
    [[nodiscard]] SimMeters& meters() { return m_meterTable; }
    // Meter messages due at nowMs; nextMeterDue is -1 while none streams.
    [[nodiscard]] QList<SimRecord> dueMeterRecords(qint64 nowMs);
    [[nodiscard]] qint64 nextMeterDue() const;
    // The power sequencer's unasked announcements due at nowMs; its next
    // one is due at nextPowerDue, -1 while none is awaited.
    [[nodiscard]] QList<SimRecord> duePowerRecords(qint64 nowMs);
    [[nodiscard]] qint64 nextPowerDue() const { return m_power.nextDue(); }
    // How often the power sequence was started.
    [[nodiscard]] int powerSequenceRuns() const { return m_power.runs(); }

    // An unasked message from the device, with the device's own numbering.
    [[nodiscard]] SimRecord makeMessage(quint16 command, quint16 commandClass, quint16 subClass,
                                        const QList<SimBlock>& blocks);

    // An alert the device's own monitoring raises at a unit: what its alert
    // setup makes of it (see simRaiseAlert), kept in the unit's log, and the
    // unasked report to send; false, with why, when the setup does not
    // switch it on.
    [[nodiscard]] bool raiseAlert(const SimRaisedAlert& alert, SimRecord& message, QString& why);

    [[nodiscard]] const QList<SimRequest>& requests() const { return m_requests; }
    [[nodiscard]] QByteArray file(const QString& path) const { return m_fs.file(path); }
    [[nodiscard]] QList<QString> filePaths() const { return m_fs.paths(); }
    // A file changed at the device itself, as by its own panel.
    void putFile(const QString& path, const QByteArray& bytes) { m_fs.put(path, bytes); }
    [[nodiscard]] bool controlOpen() const { return m_plainOpen || m_logOnOpen; }
    [[nodiscard]] int reboots() const { return m_reboots; }
    // How long after the reboot command the device restarts. Below 0 (as it
    // starts): at once, without an answer. Otherwise it answers the command
    // as the real devices do and restarts that many milliseconds later
    // (theirs take 50 ms to 1 s), until then answering everything as before.
    void setRestartLag(qint64 ms) { m_restartLagMs = ms; }
    // The time of a restart still to come; -1 when none is.
    [[nodiscard]] qint64 nextRestartDue() const { return m_restartDueMs; }
    // Restarts when the restart is due at nowMs; true when it did, and the
    // device's connections are then to go.
    bool restartIfDue(qint64 nowMs, QStringList& deviations);
    // The firmware version the device runs, as it answers identify: the
    // program image it restarted with, else the one it came with.
    [[nodiscard]] QString firmwareVersion() const { return identityItem(QStringLiteral("PVER")); }
    // The value a parameter holds: its value-type word and value bytes, as the
    // last change set them; {0, empty} when never changed. The address is the
    // unit address followed by the six identifier words, as sent.
    [[nodiscard]] QPair<quint16, QByteArray> parameterValue(const QByteArray& address) const
    {
        return m_parameters.value(address);
    }
    // Every parameter a change has set, by address as above.
    [[nodiscard]] const QMap<QByteArray, QPair<quint16, QByteArray>>& parameterValues() const { return m_parameters; }
    // Every parameter the device holds: the values of its memories'
    // current-state files, and over them those a change or the profile set.
    [[nodiscard]] QMap<QByteArray, QPair<quint16, QByteArray>> heldValues() const;
    [[nodiscard]] bool updateMode() const { return m_updateMode; }
    [[nodiscard]] const SimOneStepState& oneStep() const { return m_oneStep; }
    void setBattery(const QString& state) { m_oneStep.battery = state; }
    [[nodiscard]] SimTextFlags& textFlags() { return m_textFlags; }
    // The scene memory read from the device's files, and what it logged.
    [[nodiscard]] SimSceneState scenes() const;
    void setScenes(const SimSceneState& state);
    [[nodiscard]] SimSetupState& setup() { return m_setup; }
    // A value changed at the device itself, as on its own panel: held, kept
    // in its current file, and announced by the change message it gives
    // (to send on its connection). False, with error, for an address or
    // value a parameter change could not carry.
    [[nodiscard]] bool changeAtDevice(const QByteArray& address, quint16 typeWord, const QByteArray& value,
                                      SimRecord& message, QString& error);
    // A value the device holds before any change, for its reads: its
    // current file holds it too, so that a read of the whole memory (the
    // synchronisation's) answers it as a read of the one parameter does.
    void setParameterValue(const QByteArray& address, quint16 typeWord, const QByteArray& value)
    {
        m_parameters.insert(address, {typeWord, value});
        keepInCurrentFile(address, typeWord, value);
    }
    [[nodiscard]] const SimSync& sync() const { return m_sync; }
    // The meter blocks the device streams, each until its duration runs out
    // or a request with duration 0 stops it.
    [[nodiscard]] QList<quint32> meterBlocks() const
    {
        QList<quint32> blocks;
        for (const MeterStream& meter : m_meters)
            blocks << meter.block;
        return blocks;
    }
    [[nodiscard]] SimElementStore& elements() { return m_elements; }

private:
    struct MeterStream {
        quint16 unitAddress = 0;
        quint32 block = 0;
        qint64 intervalMs = 0;
        qint64 untilMs = 0;
        qint64 nextMs = 0;
    };

    using Key = quint32;
    [[nodiscard]] static Key key(quint16 commandClass, quint16 subClass)
    {
        return (quint32(commandClass) << 16) | subClass;
    }

    // Requests that fit no expectation are reported with this prefix.
    [[nodiscard]] QString describe(const SimRecord& request, SimTransport transport) const;
    // The value of an identify item ("DNAME", "PVER"); empty without one.
    [[nodiscard]] QString identityItem(const QString& name) const;
    // A restart after the reboot command: the program written meanwhile runs.
    void restart(QStringList& deviations);
    bool expect(const SimRecord& request, SimTransport transport, quint16 command, const QByteArray& types,
                QStringList& deviations) const;

    [[nodiscard]] QList<SimBlock> identifyAnswer() const;
    [[nodiscard]] QList<SimBlock> plainConnection(const SimRecord& request, SimTransport transport,
                                                  QStringList& deviations);
    [[nodiscard]] QList<SimBlock> logOnConnection(const SimRecord& request, SimTransport transport,
                                                  QStringList& deviations);
    [[nodiscard]] QList<SimBlock> extendedAccess(const SimRecord& request, SimTransport transport,
                                                 QStringList& deviations);
    [[nodiscard]] QList<SimBlock> meterControl(const SimRecord& request, SimTransport transport, qint64 nowMs,
                                               QStringList& deviations);
    [[nodiscard]] QList<SimBlock> parameter(const SimRecord& request, SimTransport transport, QStringList& deviations);
    // The changed value into the current file of its memory, when the
    // device holds one (SimCurrentFile.h).
    void keepInCurrentFile(const QByteArray& address, quint16 typeWord, const QByteArray& value);
    // The value the current file of its memory holds for the address; false
    // when the device holds no such file or value.
    [[nodiscard]] bool valueInCurrentFile(const QByteArray& address, QPair<quint16, QByteArray>& value) const;
    // The unasked message that announces a held value (address as above).
    [[nodiscard]] SimRecord changeMessage(const QByteArray& address, quint16 typeWord, const QByteArray& value);
    [[nodiscard]] QList<SimBlock> clockCommand(const SimRecord& request, SimTransport transport, qint64 nowMs,
                                               QStringList& deviations);
    [[nodiscard]] static bool isOneStepCommand(const SimRecord& request);
    [[nodiscard]] QList<SimBlock> oneStepCommand(const SimRecord& request, SimTransport transport,
                                                 QStringList& deviations);
    [[nodiscard]] QList<SimBlock> identifyLamp(const SimRecord& request, SimTransport transport,
                                               QStringList& deviations);
    [[nodiscard]] QList<SimBlock> sceneCommand(const SimRecord& request, SimTransport transport,
                                               QStringList& deviations);
    [[nodiscard]] QList<SimBlock> unitCommand(const SimRecord& request, SimTransport transport,
                                              QStringList& deviations);
    // The scene memory as the device's files hold it (SimScenes.cpp): the
    // unit's scene list, the presets it names and the unit's current scene
    // number. Each gives the status of the scene command's answer.
    [[nodiscard]] quint32 storeScene(quint8 unit, quint16 number, const QByteArray& name, bool protect);
    [[nodiscard]] quint32 changeScene(quint16 action, quint8 unit, quint16 number, const QByteArray& name,
                                      bool protect);
    // The held values of the unit's scene memories back to those its scene
    // was stored with, each one that changes announced as a change at the
    // device would be.
    void recallValues(quint8 unit, const QMap<QByteArray, QPair<quint16, QByteArray>>& stored);
    // The scene report (0x00, 0x06 unasked) a device gives once a scene
    // command it took is done: the sub-command word, device index, scene
    // number, status 0 and the scene's texts and preset files as it holds
    // them now.
    void reportScene(quint16 action, quint8 unit, quint16 number);
    // Role files among the file writes: the role list first, then files of
    // the device's own names and sizes.
    void checkRoleFile(const SimRecord& request, SimTransport transport, QStringList& deviations);
    [[nodiscard]] QList<SimBlock> parameterSets(const SimRecord& request, SimTransport transport,
                                                QStringList& deviations);
    [[nodiscard]] QList<SimBlock> identifyCommand(const SimRecord& request, SimTransport transport,
                                                  QStringList& deviations);

    SimDeviceProfile m_profile;
    QByteArray m_wireMac;
    SimFiles m_fs;
    SimLinks m_links;
    SimTextFlags m_textFlags;
    SimSync m_sync;
    QMap<Key, SimReplyMode> m_modes;
    QMap<Key, QList<SimBlock>> m_replyBlocks;
    QList<SimRecord> m_held;
    QList<SimRequest> m_requests;
    QList<MeterStream> m_meters;
    // Parameter values by address (unit address and identifiers as sent).
    QMap<QByteArray, QPair<quint16, QByteArray>> m_parameters;
    SimOneStepState m_oneStep;
    SimSceneState m_scenes;
    // (unit, scene number) -> the unit's held values when the scene was
    // stored, by address as m_parameters.
    QMap<QPair<quint8, quint16>, QMap<QByteArray, QPair<quint16, QByteArray>>> m_sceneValues;
    // The unasked messages a scene command gives, sent after its answer:
    // the values a recall changes, then the scene report.
    QList<SimRecord> m_sceneMessages;
    SimSetupState m_setup;
    SimElementStore m_elements;
    SimPowerSequencer m_power;
    QList<QPair<quint16, quint16>> m_meterValues{{0, 0}, {0, 0}};
    bool m_fixedMeterValues = false;
    SimMeters m_meterTable;
    bool m_plainOpen = false;
    bool m_logOnOpen = false;
    bool m_extendedOpen = false;
    bool m_updateMode = false;
    SimFirmware m_firmware;
    int m_reboots = 0;
    qint64 m_restartLagMs = -1;
    qint64 m_restartDueMs = -1;
    quint16 m_sequence = 0;
};
