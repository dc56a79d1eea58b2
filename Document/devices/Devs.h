#pragma once
// The devices of the project, keyed by the lower-case device GUID text. The
// root routes every device, amplifier, memory, component, parameter and scene
// request to it; it answers the device list, the candidates for an identified
// device, insertion and removal, the folder indexes, the scene store and
// recall envelope, the unbinding of offline devices and the data-file
// requests, and hands the rest to the device the first path part names.
//
// The host (the document object) is given by the root once the document
// exists; it is not counted. Not thread-safe: called inside the document's
// update transaction.

#include "Dev.h"
#include "DeviceCandidateIndex.h"
#include "DocObjMap.h"
#include "DocXml.h"
#include "FolderIndexMap.h"

#include <QDomElement>

class Devs : public DocItem, public DocObjMap<Dev, tagKXDEV> {
public:
    Devs() = default;
    ~Devs() override;

    void attachDocument(IUnknown* host) override { m_host = host; }
    void startNewProject() override { clear(); }

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    // The device record with the device's id text as path.
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    // The device record with the device's key: its folder goes too.
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;
    using DocItem::Broadcast;

    // The "DeviceMap" section of the project file: a "Device" per device in
    // key order; E_FAIL when a device or amplifier has no folder index.
    HRESULT writeXml(QDomElement& deviceMap);
    // Reads every "Device" child. A section with a malformed ID, a model or
    // scene data name that is no plain file name, or a folder index used
    // twice is refused as a whole: E_FAIL, nothing changed. Otherwise the
    // first failing device stops the reading with E_FAIL; those before stay.
    // With ReadElements::Release each "Device" element leaves the map once
    // its device is read.
    HRESULT readXml(const QDomElement& deviceMap, docxml::ReadElements elements = docxml::ReadElements::Keep);
    // Whether readXml would take the section; `error` says why not.
    bool checkXml(const QDomElement& deviceMap, QString& error) const;
    // Whether the setup files that readXml reads below `setupFolder` (a
    // project's setup copy) for the section checkXml took are ones it takes:
    // each scene memory's recall-safe file, read into a scratch memory of
    // its number. `error` names the first file refused.
    static bool checkSetupFiles(const QDomElement& deviceMap, const QString& setupFolder, QString& error);
    // Deletes every device, their folder indexes with them.
    void clear();

    // Whether the memory of "<device>/<amplifier>/<memory>..." is a scene
    // memory of that amplifier; false when any of them is missing.
    [[nodiscard]] bool isMemoryInSceneList(const QString& path) const;
    [[nodiscard]] int folderIndex(const QString& key) const { return m_indexes.index(key); }

private:
    // Every device is stored through storeDevice, so that the candidate index
    // knows it.
    using DocObjMap::storeItem;
    void storeDevice(const QString& key, std::unique_ptr<Dev> device);
    // The answer to DocGuid::DeviceCandidates; E_INVALIDARG and an empty list
    // for a path without a number.
    HRESULT getCandidates(const QString& path, tagKXDEVS* out) const;
    HRESULT readDevice(const QDomElement& element);
    HRESULT unbindOffline();
    void removeFolder(const Dev& device);

    IUnknown* m_host = nullptr;
    FolderIndexMap m_indexes;
    DeviceCandidateIndex m_candidates;
};
