#pragma once
// Loads a preset into one component of an online device and hands the data
// the component then holds to the document as received data, so that the
// document and its clients see the component as the device holds it.
//
// Request path: manager, device key, amplifier number, component number
// ("/"-separated; further sections ignored). States: 0 idle or finished, 1
// waiting for the (0x01, 0x20) reply.

#include "DevSeqSteps.h"

#include <QString>

class DevSeqCptPreset final : public DevSeqSteps<DevSeqCptPreset> {
public:
    DevSeqCptPreset(DeviceManager* owner, const GUID& requestGuid);
    ~DevSeqCptPreset() override;

    [[nodiscard]] static int eventOf(int kind, int code);
    static const Table& table();

    // The kind word of the records this sequence hands to the document.
    static constexpr DWORD kReceivedKind = 4;

protected:
    [[nodiscard]] QString resultPath() const override;
    [[nodiscard]] GUID resultGuid() const override;

private:
    friend class DevSeqSteps<DevSeqCptPreset>;
    void start(DevSeqData* data);
    void replied(DevSeqData* data);
    bool prepareAndSend(DevSeqData* data);
    bool store(DevSeqData* data);

    QString m_deviceKey;
    quint16 m_unitAddress = 0;
    quint32 m_component = 0;
};
