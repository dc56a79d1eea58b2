#pragma once
// Scene memory operated at the device itself (message 26): a scene recalled,
// stored, cleared or its settings changed from the device's panel or another
// controller. The report's progress and outcome reach the user as device
// messages and the device's scene list in the document follows. A stored
// scene also fetches its one or two preset files from the device and keeps
// them, scrambled, in the project's setup folder; this is the only report
// that outlives its first event (states 1 and 2 wait for a file).

#include "DevSeqBase.h"

#include <KXRecords.h>

// The settings a device's store report carries as "key=value" entries.
class SCENE_STORE_PARAM {
public:
    SCENE_STORE_PARAM() = default;
    SCENE_STORE_PARAM(const SCENE_STORE_PARAM&) = default;
    SCENE_STORE_PARAM& operator=(const SCENE_STORE_PARAM&) = default;
    virtual ~SCENE_STORE_PARAM() = default;

    void reset() { *this = SCENE_STORE_PARAM(); }

    QString name;        // "NAME"
    QString ctrlPreset;  // "CTRLPST": the device's file of the "Amp Control" preset
    QString sgprPreset;  // "SGPRPST": the device's file of the "Signal Path" preset
    quint32 protect = 0; // 0 absent, 1 "OFF", 2 "ON"
    quint8 deviceIndex = 255;
    quint16 sceneNumber = 0xFFFF;
    quint32 emergency = 0; // 0 absent, 2 "ON", 1 any other value
};

class DevSeqNotifySystemScene final : public DevSeqBase {
public:
    using DevSeqBase::DevSeqBase;
    int handle(int kind, int code, DevSeqData* data) override;

private:
    enum class Operation { Recall, Store, Clear, Update };

    void report(Operation operation, DevSeqData* data);
    void recallDone(DevSeqData* data, quint8 index, quint16 number);
    void clearDone(quint8 index, quint16 number);
    void updateDone(DevSeqData* data, quint8 index, quint16 number);
    void storeDone(DevSeqData* data, quint8 index, quint16 number);
    void firstPresetFile(DevSeqData* data);
    void secondPresetFile(DevSeqData* data);
    void storeFinished(bool ok);

    bool findScene(quint8 index, quint16 number, tagKXSCN& out) const;
    bool postSceneRecall(quint8 index, quint16 number, quint32 emergency);
    bool updateStoredScene(tagKXSCN& scene, const SCENE_STORE_PARAM& settings);
    bool createStoredScene(const SCENE_STORE_PARAM& settings);
    bool findSceneMemory(const QString& component, quint8 index, QString& memoryKey) const;
    bool addSceneItem(const QString& scenePath, quint32 memory, const QString& presetFile);
    bool requestPresetFile(const char* folder, const QString& preset);
    bool saveScenePreset(const QString& deviceFile, const QByteArray& data, const QString& component);

    [[nodiscard]] QString devicePath(quint8 index) const;
    [[nodiscard]] QString scenePath(quint8 index, const GUID& scene) const;
    void postDeviceMessage(const GUID& command, quint32 result, quint8 index, QString text);

    SCENE_STORE_PARAM m_kept;
};
