/*
 * Translates a calibration status report into a user message. A cancelling status is only
 * remembered, in a list held by the manager, because the outcome arrives in a later message; that
 * later report reads the mark to choose its text and then clears it.
 */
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

} // namespace

int DevSeqNotifySystemCalib::handle(int kind, int code, DevSeqData* data)
{
    setState(0);
    // The type check also guarantees that the message and its three parameters exist, so they are
    // used below without null checks.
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
        // An unknown positive status, such as 3, posts nothing and leaves a cancel mark in place.
        return 0;
    }
    // An unknown index has no key: the text then joins the manager's GUID alone.
    const QString device = managerPath(owner()->keyOfIndex(index));
    postCalibMessage(result, device + QLatin1Char('/') + text, calibrationKind);
    // Removes repeated marks too, so that the unit's next calibration does not end as "Canceled."
    // because of an old one.
    cancels.removeAll(index);
    return 0;
}

void DevSeqNotifySystemCalib::postCalibMessage(quint32 result, const QString& text, quint8 calibrationKind)
{
    // The path argument stays empty because the text already begins with the unit's path.
    notifyResult(TransGuid::Message, QString(), result, text,
                 calibrationKind != 0 ? DocGuid::CalibrationOther : DocGuid::CalibrationZero, kInProgress);
}
