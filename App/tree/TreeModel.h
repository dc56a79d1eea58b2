#pragma once
// The tree window's picture of the project: the areas, the devices each area
// lists, the amps of each device with their channel labels, the flags behind
// the tree icons, and the facts about each device model that the project
// records do not carry.
//
// The model reads every area and device from the document once, when it is
// attached; afterwards only the notifications the tree window hands to
// dispatch() change it. It never writes to the document. The description
// tables are read once from the "Devices" folder when the model is made and
// never changed; they are keyed by the device model name: the file name of the
// description, which is also the "Desc" text of device and amp records.
// Devices, amps and areas are keyed by their GUID texts (guidToString); the
// null GUID's text names the default area and, inside a device, the amp that
// carries the device's own label.
//
// GUI thread only. Lookups answer null, empty, 0 or false for what the model
// does not hold.

#include "ComBase.h"
#include "KXInterfaces.h"
#include "TreeArea.h"
#include "TreeDevice.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class DevDesc;
class NotifyData;

// The event codes the tree window gives the document's notifications.
namespace TreeEvent {
constexpr int AreaInserted = 1003;
constexpr int AreaRemoved = 1004;
constexpr int AreaChanged = 1005;
constexpr int DeviceInserted = 1006;
constexpr int DeviceRemoved = 1007;
constexpr int DeviceChanged = 1008;
constexpr int AmpInserted = 1009;
constexpr int AmpRemoved = 1010;
constexpr int AmpChanged = 1011;
constexpr int ComponentSet = 1031;
constexpr int ComponentCleared = 1032;
constexpr int ParameterList = 1034;
constexpr int LogRecord = 1040;
constexpr int CurrentState = 1044;
constexpr int DeviceStatus = 1045;
constexpr int RequestResult = 1047;
constexpr int OpenWindow = 1051;
constexpr int IdentifyState = 1052;
// Without data: the preferences changed.
constexpr int Preferences = 1060;
// The tree window's wake for its queued notifications; never dispatched.
constexpr int Notifications = 1070;
} // namespace TreeEvent

class CTreeModel {
public:
    CTreeModel();
    // Deletes the devices with their amps, then releases the Translator, the
    // client services and the event list.
    ~CTreeModel();
    CTreeModel(const CTreeModel&) = delete;
    CTreeModel& operator=(const CTreeModel&) = delete;

    // Takes over one reference to the document's IUnknown and releases it
    // before returning. Obtains the event list, the client services and the
    // Translator, then builds; false when one of them fails (what was built so
    // far stays).
    bool attach(IUnknown* document);
    // Applies one notification; data stays the caller's and may be null for
    // codes the model ignores. False only when an inserted device is already
    // held: the tree window then does not pass the event on.
    bool dispatch(int code, const NotifyData* data);

    // The document interfaces the tree code reads and requests through; null
    // until attached.
    [[nodiscard]] IKXEventList* eventList() const { return m_events.get(); }
    [[nodiscard]] IKXClientServices* clientServices() const { return m_services.get(); }
    [[nodiscard]] IKXTrans* translator() const { return m_trans.get(); }

    // ---- the hierarchy ----------------------------------------------------------------------

    // Reads the areas, the devices and every device's amps; makes the default
    // area when the project has none under the null GUID. Stops with false at
    // the first list that cannot be read.
    bool build();
    // A new area unless one is held under the record's GUID text.
    void addArea(const tagKXAREA& area);
    void renameArea(const tagKXAREA& area);
    // Its devices stay in the device table and in no area.
    void removeArea(const tagKXAREA& area);
    // False when the device is held already. Lists it in its area, or in the
    // default area when its area is not held, and checks its slots.
    bool addDevice(const tagKXDEV& device);
    // Replaces the record; moves the device between two held areas, or within
    // its area gives the device-level amp the device label.
    bool updateDevice(const tagKXDEV& device);
    // False, keeping the device, when its area is not held.
    bool removeDevice(const tagKXDEV& device);
    // The device's amps from the document: all of them (build), or only those
    // numbered 0 (a newly inserted device).
    bool loadDeviceAmps(const QString& device);
    bool addNewDeviceAmps(const QString& device);
    bool addAmp(const QString& device, const tagKXAMP& amp);
    // path <device>/.../<amp>.
    bool updateAmp(const QString& path, const tagKXAMP& amp);
    bool removeAmp(const QString& path);
    // Reads the channel labels of the amp at <device>/<amp> from the document.
    void loadAmpNames(const QString& path, const QString& model);
    // Sets the device's state byte: 1 when every removable slot holds the card
    // the Translator reports.
    void checkSlots(const tagKXDEV& device);
    // path <device>/<amp>/<mem>/<uid>; the text is kept under <mem>/<uid>.
    bool setComponentText(const QString& path, const QString& text);
    bool markAmpLog(const QString& path);
    // Status 0 clears the identify bytes and the amp's log mark.
    bool setDeviceStatus(const QString& path, int status);
    void setIdentifying(const QString& device, int value);
    // A successful identify request toggles the device's identify byte.
    bool onResult(const QString& path, const KXRESULT& result);
    // Channel labels of the amp at <device>/<amp>, keyed channel index + 1.
    bool setAmpNames(const QString& path, quint16 count, const tagKXPRM* records);

    // ---- lookups ----------------------------------------------------------------------------

    [[nodiscard]] int areaCount() const { return int(m_areas.size()); }
    // Compared exactly, letter case included.
    [[nodiscard]] bool isAreaNameUnused(const QString& name) const;
    [[nodiscard]] CTreeArea* findArea(const QString& area) const;
    [[nodiscard]] const QMap<QString, CTreeArea*>& areas() const { return m_areas; }
    [[nodiscard]] QStringList devicesOfArea(const QString& area) const;
    [[nodiscard]] CTreeDevice* findDevice(const QString& device) const;
    [[nodiscard]] const CTreeDeviceTable& deviceTable() const { return *m_devices; }
    // The paths of the labelled amps (to l1) and of their labels (to l2) of
    // every device the area lists; false for an area not held.
    bool collectAreaPaths(const QString& area, QStringList& l1, QStringList& l2) const;
    // The device number, amp number, amp label and amp model name; false when
    // the device or amp is not held or has no record.
    bool getAmpInfo(const GUID& device, const GUID& amp, quint32& deviceNumber, quint32& ampNumber, QString& label,
                    QString& model) const;
    // As getAmpInfo, plus the amp's channel label under the 1-based key.
    bool getChannelInfo(const GUID& device, const GUID& amp, quint16 key, quint32& deviceNumber, quint32& ampNumber,
                        QString& label, QString& model, QString& channel) const;

    // ---- device models ----------------------------------------------------------------------

    // The only role filed in the label-parameter tables; callers build the key
    // <model>/5 and the role text from it.
    static constexpr int labelRole = 5;

    // The <mem>/<address> text of the channel-label parameter under <model>/5.
    [[nodiscard]] QString labelParameterOf(const QString& key) const;
    // True when <model>/<mem>/<six address numbers> with its channel number
    // (fifth part) set to 0 is the model's label parameter for the role text.
    [[nodiscard]] bool isLabelParameter(const QString& path, const QString& role) const;
    // The default channel label: n = 0 the whole "/"-separated text, n >= 1
    // its part n - 1.
    [[nodiscard]] QString nameOf(const QString& model, int n) const;
    // The channel count; 0 when absent or not a number.
    [[nodiscard]] quint16 numberValue(const QString& model) const;
    // Whether the description has the "ampSetupLabel" parameter.
    [[nodiscard]] bool boolValue(const QString& model) const;
    // The <mem>/<uid> texts of the removable-card slots, in slot-label order.
    [[nodiscard]] QStringList stringList(const QString& model) const;
    // The "reg" text of a removable slot <mem>/<uid>; reg untouched on false.
    bool slotRegister(const QString& model, const QString& slot, QString& reg) const;
    // The <idmin>/<idmax> device numbers of the model's ID space.
    bool lookupText(const QString& model, QString& range) const;
    // The model's series.
    bool lookupString(const QString& model, QString& series) const;
    // The names of the description files that could be read, ascending.
    [[nodiscard]] const QStringList& descriptionTable() const { return m_descriptionNames; }
    // Whether the model has an "Amp Control" / a "Signal Path" memory.
    [[nodiscard]] bool inFirstSet(const QString& model) const;
    [[nodiscard]] bool inSecondSet(const QString& model) const;

private:
    void loadDescriptions();
    void readLabelParameter(const DevDesc& desc, const QString& model);
    void readSetupLabelFlag(const DevDesc& desc, const QString& model);
    void readChannelCount(const DevDesc& desc, const QString& model);
    void readSlots(const DevDesc& desc, const QString& model);
    void readIdRanges(const DevDesc& desc, const QString& model);
    void readSeries(const DevDesc& desc, const QString& model);
    void readMemories(const DevDesc& desc, const QString& model);

    std::unique_ptr<CTreeDeviceTable> m_devices;
    QMap<QString, CTreeArea*> m_areas;             // area GUID text -> entry, owned
    QMap<QString, QString> m_labelParameters;      // <model>/5 -> <mem>/<address>
    QMap<QString, QString> m_labelParameterRoles;  // <model>/<mem>/<address> -> "5"
    QMap<QString, QString> m_channelCounts;        // model -> "ch"
    QMap<QString, bool> m_setupLabelFlags;         // model -> has "ampSetupLabel"
    QMap<QString, QString> m_defaultChannelLabels; // model -> "label" of the label parameter
    QMap<QString, QStringList> m_removableSlots;   // model -> <mem>/<uid> of "removal" slots
    QMap<QString, QString> m_slotRegisters;        // <model>/<mem>/<uid> -> "reg"
    QMap<QString, QString> m_idRanges;             // ID-space key -> <idmin>/<idmax>
    QMap<QString, QString> m_idSpaces;             // model -> ID-space key
    QMap<QString, QString> m_series;               // model -> "series"
    QStringList m_ampControlModels;                // models with an "Amp Control" memory
    QStringList m_signalPathModels;                // models with a "Signal Path" memory
    QStringList m_descriptionNames;                // readable description files, ascending
    KXComPtr<IKXEventList> m_events;
    KXComPtr<IKXClientServices> m_services;
    KXComPtr<IKXTrans> m_trans;
};
