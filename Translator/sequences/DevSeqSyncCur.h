#pragma once
// Brings the current-memory and recall-safe files of chosen units in step
// with the project, without taking anything online or offline: the check
// (sync mode, the files' digests, the direction), then the project's files
// to the units (delete, write, mark synchronised, normal mode) or the units'
// files into the project (read, recall, normal mode). The request's text
// carries the sub-mode as its second item, as the online request does.
//
// Every progress and the final result go to each requested unit, under its
// own path and the current-state command's GUID.

#include "DevSeqOnline.h"

class DevSeqSyncCur final : public DevSeqOnline {
public:
    static constexpr int kLastSyncCurToDeviceStep = 4;
    static constexpr int kLastSyncCurFromDeviceStep = 3;
    static constexpr int kNothingAsked = 4;

    DevSeqSyncCur(DeviceManager* owner, const GUID& requestGuid);

    // The truncated progress of a step of states 1 to 3.
    [[nodiscard]] static quint32 syncCurPercent(int state, int step);

private:
    [[nodiscard]] int requestCode() const override;
    void start(DevSeqData* data) override;
    [[nodiscard]] const StepRow* stepRow(int state, int step) const override;
    [[nodiscard]] int lastTransferStep(int state) const override;
    [[nodiscard]] quint32 stepPercent(int state, int step) const override;
    void postResult(quint32 result, const QString& message, quint32 percent) override;
    void finishTransfer() override;
    void checkedUnits(QStringList& keys) const override;
    bool compareDeviceValues(const QStringList& keys, bool& noDifference) override;
    [[nodiscard]] bool toleratesRefusedDigest(int kind) const override;

    void startGetUnitFileDigests();
    void startSetUnitsSynchronized();
    void startPostRecallMasks();
};
