#pragma once
// The synchronisation of the RLQ series: the online machine with a check of
// five steps (sync mode, device label, input select, Dante preference, the
// direction) and transfers of ten steps each way. Besides the label it moves
// the input select (compared, and written when the project wins) and the
// Dante preference (never compared, always written from the project), the
// selective-store elements of every memory, and the current data of the
// "Device Setup" and "Amp Control" memories, which always come from the
// devices. After a transfer from the devices every amplifier's channel
// setting is spread to all its channels.

#include "DevSeqOnline.h"

class DevSeqOnlineRLQ final : public DevSeqOnline {
public:
    static constexpr int kLastRlqCheckStep = 5;
    static constexpr int kLastRlqTransferStep = 10;

    DevSeqOnlineRLQ(DeviceManager* owner, const GUID& requestGuid);

    // The truncated progress of a step of states 1 to 3.
    [[nodiscard]] static quint32 rlqPercent(int state, int step);

private:
    [[nodiscard]] int requestCode() const override;
    bool requestText(const DevSeqData* data, QString& text) const override;
    [[nodiscard]] const StepRow* stepRow(int state, int step) const override;
    [[nodiscard]] int lastTransferStep(int state) const override;
    [[nodiscard]] quint32 stepPercent(int state, int step) const override;
    void finishTransfer() override;
    bool compareDeviceValues(const QStringList& keys, bool& noDifference) override;
    [[nodiscard]] bool storesElementsOf(const QString& memoryAttributes) const override;
    [[nodiscard]] bool toleratesElementRefusal(const QString& ampNumber, const KXPRM_ID& id) const override;
    bool buildSetupFileList() override;

    void startGetInputSelect();
    void startGetDantePreference();
    void onGetInputSelectReply(DevSeqData* data);
    void onGetDantePreferenceReply(DevSeqData* data);
    void startSetInputSelect();
    void startSetDantePreference();
    void postRecallFlags();
    // Copies each Online amplifier's channel setting into every channel, in
    // the project and on the device; nothing of it is reported.
    void spreadChannelSetting();

    QMap<QString, quint32> m_inputSelectValues;
    QMap<QString, quint32> m_dantePrefValues;
    // The transfer reached its end and posted its success.
    bool m_transferDone = false;
};
