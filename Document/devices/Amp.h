#pragma once
// One amplifier of a device: its record, its memories and scenes, its device
// state, its data folder (<setup>/Devs/<device index>/<amplifier index>), its
// current scene and scene-edited flag. Requests of the memory and scene types
// go to its memory or scene collection; it answers the amplifier record, the
// state, the scene store, recall and removal, and the data-file requests.
//
// The host (the document object) is not counted: the document outlives every
// item of its tree. Not thread-safe: called inside the document's update
// transaction.

#include "DocItem.h"
#include "KXInfo.h"

#include <QDomElement>
#include <QString>

#include <memory>

class Mems;
class Scns;
class IUnknown;

class Amp : public DocItem {
public:
    Amp(IUnknown* host, const tagKXAMP& record);
    ~Amp() override;

    // Sets up a new amplifier at "<device id>/<amplifier id>": memories from
    // the description, preset scenes, the startup scene recalled, the folder.
    bool init(const QString& path);
    // Reads an amplifier of the project file at the same kind of path: its
    // memories, cards and scenes, its folder and its data files.
    bool readXml(const QString& path, const QDomElement& element, const GUID& deviceId);
    // Appends its "Amp" element with cards, scenes and "FIndex" = index, and
    // writes the data files of every memory.
    HRESULT writeXml(QDomElement& ampMap, int index);

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;

    // Flags as Mems::writeMemFiles, and 2 for the scene memories' recall-safe files.
    HRESULT saveData(DWORD flags);
    // `fromDevice`: the files were just taken from the device (see
    // Mems::CurrentSource).
    HRESULT loadData(DWORD flags, const GUID& deviceId, bool fromDevice = false);

    // Whether a state change tells memory 2 the sampling rate: amplifiers
    // outside the RLQ series going from online (2, 3) to offline (0, 1).
    [[nodiscard]] static bool tellsMemoryOnStateChange(const QString& desc, DWORD from, DWORD to);
    [[nodiscard]] bool isSceneMemory(const QString& memoryPath) const;

    [[nodiscard]] const tagKXAMP* record() const { return m_info.record(); }
    [[nodiscard]] const QString& folder() const { return m_folder; }
    [[nodiscard]] DWORD state() const { return m_state; }

private:
    void registerTypes();
    // The amplifier's data folder; false without the document's interfaces.
    bool folderOf(const QString& path, QString& folder) const;
    [[nodiscard]] QString desc() const;
    HRESULT setState(const GUID* type, const QString& path, void* record, GUID* change);
    HRESULT storeOrRecall(const GUID& type, const QString& path, void* record, GUID* change);

    IUnknown* m_host;
    KXAmpInfo m_info;
    std::unique_ptr<Mems> m_mems;
    std::unique_ptr<Scns> m_scns;
    DWORD m_state = 0;
    QString m_folder;
    GUID m_currentScene = GUID_NULL;
    DWORD m_sceneEdited = 1;
};
