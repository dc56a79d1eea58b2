#pragma once
// The amplifiers of one device, keyed by the lower-case amplifier GUID text;
// the common amplifier, keyed by the null GUID, carries the device-level
// memories. Each amplifier has a folder index that names its data folder.
//
// Not thread-safe: called inside the document's update transaction.

#include "Amp.h"
#include "DocObjMap.h"
#include "FolderIndexMap.h"

#include <QDomElement>

class Amps : public DocItem, public DocObjMap<Amp, tagKXAMP> {
public:
    explicit Amps(IUnknown* host) : m_host(host) {}
    ~Amps() override;

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    // The amplifier record with the path "<device id>/<amplifier id>".
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    // The amplifier record with the amplifier's key: its folder goes too.
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;
    using DocItem::Broadcast;

    // The "AmpMap" section of a device.
    HRESULT writeXml(const GUID& deviceId, QDomElement& ampMap);
    HRESULT readXml(const QDomElement& ampMap, const GUID& deviceId);
    // Whether readXml would take the section; `error` says why not.
    static bool checkXml(const QDomElement& ampMap, QString& error);

    // Whether the memory of "<device>/<amplifier>/<memory>..." is a scene
    // memory of that amplifier; false when the amplifier is missing.
    [[nodiscard]] bool isMemoryInSceneList(const QString& path) const;
    [[nodiscard]] int folderIndex(const QString& key) const { return m_indexes.index(key); }

private:
    HRESULT readAmp(const QDomElement& element, const GUID& deviceId);
    // Takes the amplifier out again after a failed set-up or read.
    void discard(const QString& key);

    IUnknown* m_host;
    FolderIndexMap m_indexes;
};
