#pragma once
// A device reports the progress of a calibration unasked (message 27):
// "Calibrating...", then "Completed.", "Canceled." or "Calibration Error."
// as a device message for the user. A cancelling report posts nothing but
// marks the unit in its manager's cancel list, so that the next finished
// report says "Canceled.". No status gate: the user started it.

#include "DevSeqBase.h"

class DevSeqNotifySystemCalib final : public DevSeqBase {
public:
    using DevSeqBase::DevSeqBase;
    int handle(int kind, int code, DevSeqData* data) override;

private:
    void postCalibMessage(quint32 result, const QString& text, quint8 calibrationKind);
};
