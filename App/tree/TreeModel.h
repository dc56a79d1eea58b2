#pragma once
// The tree window's picture of the project. So far it holds the facts about
// each device model that the project records do not carry, read once from the
// "Devices" folder when the model is made and never changed afterwards. Every
// table is keyed by the device model name: the file name of the description,
// which is also the "Desc" text of device and amp records.
//
// GUI thread only. Lookups answer empty, 0 or false for a model that has no
// entry.

#include <QMap>
#include <QString>
#include <QStringList>

class DevDesc;

class CTreeModel {
public:
    CTreeModel();
    ~CTreeModel();
    CTreeModel(const CTreeModel&) = delete;
    CTreeModel& operator=(const CTreeModel&) = delete;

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

    QMap<QString, QString> m_labelParameters;        // <model>/5 -> <mem>/<address>
    QMap<QString, QString> m_labelParameterRoles;    // <model>/<mem>/<address> -> "5"
    QMap<QString, QString> m_channelCounts;          // model -> "ch"
    QMap<QString, bool> m_setupLabelFlags;           // model -> has "ampSetupLabel"
    QMap<QString, QString> m_defaultChannelLabels;   // model -> "label" of the label parameter
    QMap<QString, QStringList> m_removableSlots;     // model -> <mem>/<uid> of "removal" slots
    QMap<QString, QString> m_slotRegisters;          // <model>/<mem>/<uid> -> "reg"
    QMap<QString, QString> m_idRanges;               // ID-space key -> <idmin>/<idmax>
    QMap<QString, QString> m_idSpaces;               // model -> ID-space key
    QMap<QString, QString> m_series;                 // model -> "series"
    QStringList m_ampControlModels;                  // models with an "Amp Control" memory
    QStringList m_signalPathModels;                  // models with a "Signal Path" memory
};
