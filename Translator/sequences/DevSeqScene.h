#pragma once
// The scene memory of one device: store the current settings as a scene,
// recall one, rename or (un)protect one, delete one. Each is one (0x00, 0x06)
// command whose first word says which, answered with the status and an echo
// of that word, the device index and the scene number; the sequence accepts
// the answer only when all three echoes match what it sent.

#include "DevSeqOneStep.h"

class DevSeqScene : public DevSeqOneStep {
public:
    // The first word of the command.
    enum class Action : quint16 { Recall = 0, Store = 1, Delete = 2, Set = 3 };

    DevSeqScene(DeviceManager* owner, const GUID& requestGuid, Action action);
    ~DevSeqScene() override;

protected:
    Prepared prepare(DevSeqData* data, SeqParams& params) override;
    [[nodiscard]] bool replyPasses(const DSDReceiveMsg& reply) const override;
    // The manager's GUID alone while the device index names no unit.
    [[nodiscard]] QString resultPath() const override;

private:
    template <class Request>
    bool takeScene(DevSeqData* data);
    bool takeDeletion(DevSeqData* data);
    void lookUpIndex(const QString& path);

    Action m_action;
    // -1 while the manager knows no unit under the path's device key; sent
    // as 0xFF, which no echo matches.
    int m_index = 0;
    quint32 m_number = 0;
    QString m_name;
    quint32 m_flags = 0;
};

class DevSeqStore final : public DevSeqScene {
public:
    DevSeqStore(DeviceManager* owner, const GUID& requestGuid);
};

class DevSeqRecall final : public DevSeqScene {
public:
    DevSeqRecall(DeviceManager* owner, const GUID& requestGuid);
};

class DevSeqSetScn final : public DevSeqScene {
public:
    DevSeqSetScn(DeviceManager* owner, const GUID& requestGuid);
};

class DevSeqDelScn final : public DevSeqScene {
public:
    DevSeqDelScn(DeviceManager* owner, const GUID& requestGuid);
};
