/*
 * Turns an unasked alert report into log records, one parameter block at a time. Each block names
 * its unit by index, which is resolved to a key and checked for reachability before the rest is
 * decoded. The record then goes to the Translator's log and after that to the document's clients.
 * Entries handled before a damaged one stay logged and announced.
 */
#include "DevSeqNotifyAlert.h"
#include "AlertLevel.h"
#include "SharedGuids.h"

#include <DSDReceiveMsg.h>
#include <DeviceManager.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <RequestCodes.h>
#include <TranslatorManager.h>
#include <Windows1252.h>

#include <QtEndian>

namespace {

constexpr int kEntrySize = 68;
constexpr quint16 kTextField = 36;
// An entry holds the unit index at 0, the text length at 2, the text at 4 to 39, this length at 40
// and the values from 44 on: 44 + 24 = 68.
constexpr quint16 kValueFields = 24;

inline constexpr GUID kAlertRecord = DocGuid::AlertRecord;

// Does not check bounds; the caller must have made sure that the entry reaches past offset plus
// the size of T.
template <class T>
T field(const QByteArray& entry, int offset)
{
    return qFromBigEndian<T>(entry.constData() + offset);
}

// False for a damaged entry: a short block or the two field lengths wrong.
bool readEntry(const QByteArray& entry, tagKXLOG& record)
{
    if (entry.size() < kEntrySize || field<quint16>(entry, 2) != kTextField
        || field<quint16>(entry, 40) != kValueFields)
        return false;
    record.logId = field<quint32>(entry, 44);
    record.alertType = alertLevelOfType(field<quint16>(entry, 48));
    record.alertNo = field<quint32>(entry, 52);
    record.status = field<quint16>(entry, 56);
    record.count = field<quint16>(entry, 58);
    record.year = field<quint16>(entry, 60);
    record.month = BYTE(entry.at(62));
    record.day = BYTE(entry.at(63));
    record.hour = BYTE(entry.at(65));
    record.minute = BYTE(entry.at(66));
    record.second = BYTE(entry.at(67));
    const QByteArray text = entry.mid(4, kTextField);
    // A text that fills all 36 bytes has no terminator and is then taken whole.
    const qsizetype end = text.indexOf('\0');
    record.text =
        toWideString(decodeWindows1252(reinterpret_cast<const quint8*>(text.constData()), end < 0 ? text.size() : end));
    return true;
}

} // namespace

int DevSeqNotifyAlertAlertNotify::handle(int kind, int code, DevSeqData* data)
{
    const DSDReceiveMsg* message = receivedMessage(data);
    if (kind != 1 || code != MessageCode::Alert || !message || !owner())
        return 0;
    for (int i = 0; i < message->parameters.count(); ++i) {
        const ParameterData* parameter = message->parameters.at(i);
        if (!parameter || parameter->type() != 0x80)
            break;
        const QByteArray entry = blockBytes(*parameter);
        // Two bytes are enough to read the unit index; readEntry checks the full length later.
        if (entry.size() < 2)
            break;
        const QString key = owner()->keyOfIndex(field<quint16>(entry, 0));
        // Comes before readEntry, so a damaged entry of an unreachable unit is skipped and does
        // not end the report.
        if (!unitReachable(key))
            continue;
        KXLogInfo holder;
        if (!readEntry(entry, *holder.record()))
            break;
        const QString path = managerPath(key);
        if (TranslatorManager* translator = owner()->owner()) {
            KXStrInfo pathRecord(path);
            translator->logAlert(pathRecord.record(), int(kxLogRecordSize), holder.record());
        }
        notify(kAlertRecord, path, int(kxLogRecordSize), holder.record());
    }
    return 0;
}
