#pragma once
// One device of the project: its record, its amplifiers (with the common
// amplifier keyed by the null GUID), its data folder, its sampling frequency
// and its master-select table. It answers the device record, its word, the
// unbinding, the sampling frequency and the state, and routes the requests of
// its amplifiers, memories, components, parameters and scenes to them.
//
// The host (the document object) is not counted: the document outlives every
// item of its tree, and a counted reference from inside would keep it alive.
// Not thread-safe: called inside the document's update transaction.

#include "Amps.h"
#include "DeviceCandidateIndex.h"
#include "DocItem.h"
#include "KXInfo.h"
#include "MasterSelect.h"

#include <QDomElement>
#include <QString>

#include <memory>

class Dev : public DocItem {
public:
    Dev(IUnknown* host, const tagKXDEV& record);
    ~Dev() override;

    // The device's folder, <setup>/Devs/<folder index>; computed once the
    // device's folder index is known to the collection.
    void computeFolder();
    // Inserts the common amplifier; false when that fails.
    bool addDefaultAmp();
    // Reads the master-select parameter and sets the sampling frequency it
    // selects; true when the model has no master select.
    bool initSamplingRate();
    [[nodiscard]] MasterSelect& masterSelect() { return m_masterSelect; }

    // Reads "Fs" and the amplifiers; false on the first failing amplifier.
    bool readXml(const QDomElement& element);
    // Appends the "Device" element with "FIndex" = index and its "AmpMap".
    HRESULT writeXml(QDomElement& deviceMap, int index);
    // Hands the sampling frequency to every amplifier.
    HRESULT broadcastSamplingRate();

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;

    // From now on the device tells the index of every change of its number
    // or address, and leaves it when deleted.
    void joinIndex(DeviceCandidateIndex* index) { m_index = index; }

    [[nodiscard]] const tagKXDEV* record() const { return m_info.record(); }
    [[nodiscard]] const QString& folder() const { return m_folder; }
    [[nodiscard]] DWORD samplingRate() const { return m_fs; }
    [[nodiscard]] Amps& amps() { return *m_amps; }
    [[nodiscard]] const Amps& amps() const { return *m_amps; }

private:
    HRESULT setState(const GUID* type, const QString& path, void* record, GUID* change);
    HRESULT unbind();
    HRESULT updateRecord(const tagKXDEV& in);
    [[nodiscard]] QString idText() const { return guidToString(record()->id); }
    void noteIdentityChanged();

    IUnknown* m_host;
    KXDevInfo m_info;
    std::unique_ptr<Amps> m_amps;
    QString m_folder;
    MasterSelect m_masterSelect;
    DWORD m_fs = 96000;
    DeviceCandidateIndex* m_index = nullptr;
};
