#include "DevSeqNotifyCalib.h"

#include <DSDReceiveMsg.h>
#include <DeviceManager.h>
#include <DocumentAccess.h>
#include <RequestCodes.h>
#include <TranslatorGuids.h>

namespace {

constexpr qint32 kCalibrating = 1;
constexpr qint32 kFinished = 0;
constexpr qint32 kCancelling = 2;

// The two calibrations a device runs, told apart by the report's kind byte.
KX_DEFINE_GUID(kCalibrationOther, 0xE20A160A, 0xCA6F, 0x4F5D, 0xA9, 0xC0, 0x6C, 0x97, 0x70, 0xE4, 0xC1, 0x85);
KX_DEFINE_GUID(kCalibrationZero, 0x6D860D68, 0x103E, 0x4632, 0x84, 0xA9, 0x01, 0xC7, 0x2C, 0xE2, 0xDE, 0x68);

} // namespace

int DevSeqNotifySystemCalib::handle(int kind, int code, DevSeqData* data)
{
    setState(0);
    if (kind != 1 || code != MessageCode::Calibration || !owner() || !checkMessage(data, {0x01, 0x01, 0x04}))
        return 0;
    const ParameterDatas& p = receivedMessage(data)->parameters;
    const quint8 index = p.at(0)->toUInt8();
    const quint8 calibrationKind = p.at(1)->toUInt8();
    const qint32 status = p.at(2)->toInt32();
    QList<quint8>& cancels = owner()->calibrationCancels();
    if (status == kCancelling) {
        cancels.append(index);
        return 0;
    }
    quint32 result = 0;
    QString text;
    if (status < 0) {
        result = kFailed;
        text = QStringLiteral("Calibration Error.");
    } else if (status == kCalibrating) {
        result = kInProgress;
        text = QStringLiteral("Calibrating...");
    } else if (status == kFinished) {
        result = kSucceeded;
        text = cancels.contains(index) ? QStringLiteral("Canceled.") : QStringLiteral("Completed.");
    } else {
        return 0;
    }
    // An unknown index has no key: the text then joins the manager's GUID alone.
    const QString device = managerPath(owner()->keyOfIndex(index));
    postCalibMessage(result, device + QLatin1Char('/') + text, calibrationKind);
    cancels.removeAll(index);
    return 0;
}

void DevSeqNotifySystemCalib::postCalibMessage(quint32 result, const QString& text, quint8 calibrationKind)
{
    notifyResult(TransGuid::Message, QString(), result, text,
                 calibrationKind != 0 ? kCalibrationOther : kCalibrationZero, kInProgress);
}
