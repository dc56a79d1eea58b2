/*
 * Passes device-wide announcements on as small values under the manager's path. Each handler
 * checks the kind, code and parameter type of its message, does its work in one call and returns
 * 0, so no state is kept. General texts are split at the first '=' and chosen by key: the word
 * clock and flash states go out through notify, the "LASTFS" number through postReceived.
 */
#include "DevSeqNotifyText.h"

#include <ComRuntime.h>
#include <CommandGuids.h>
#include <DSDReceiveMsg.h>
#include <DeviceManager.h>
#include <RequestCodes.h>
#include <TranslatorGuids.h>

namespace {

inline constexpr GUID kFlashWriting = DocGuid::FlashWriting;

// Element i of the lock states is the character at 2i + 1, as a signed byte.
LONG lockState(QChar c)
{
    // The byte is sign-extended, so 0xFF gives -1. A character beyond one byte counts as 0.
    return c.unicode() < 256 ? LONG(qint8(quint8(c.unicode()))) : 0;
}

} // namespace

int DevSeqNotifyGeneralStr::handle(int kind, int code, DevSeqData* data)
{
    if (kind != 1 || code != MessageCode::GeneralText || !owner() || !checkMessage(data, {0x80}))
        return 0;
    const QString text = receivedMessage(data)->parameters.at(0)->toString();
    if (text.isEmpty())
        return 0;
    // A text without '=' is taken as a key with an empty value.
    const qsizetype split = text.indexOf(QLatin1Char('='));
    const QString key = split < 0 ? text : text.left(split);
    const QString value = split < 0 ? QString() : text.mid(split + 1);
    const bool known =
        key == QLatin1String("FLASH_WRITING") || key == QLatin1String("WC_LOCK") || key == QLatin1String("LASTFS");
    if (!known || !unitReachable(DeviceManager::kMainUnitKey))
        return 0;
    const QString path = managerPath();
    if (key == QLatin1String("FLASH_WRITING")) {
        DWORD writing = value == QLatin1String("ON") ? 1 : 0;
        notify(kFlashWriting, path, int(sizeof writing), &writing);
    } else if (key == QLatin1String("WC_LOCK")) {
        // Each state takes two characters and a last odd one is dropped, which keeps the index 2i
        // + 1 within the text. "A1B0" gives two states, the character codes of '1' (49) and '0'
        // (48).
        KXRecordList<LONG> states{ULONG(value.size() / 2), nullptr};
        if (states.count > 0) {
            states.items = static_cast<LONG*>(CoTaskMemAlloc(states.count * sizeof(LONG)));
            if (!states.items)
                return 0;
            for (ULONG i = 0; i < states.count; ++i)
                states.items[i] = lockState(value.at(qsizetype(2 * i + 1)));
        }
        // The size names the count alone; receivers copy the array during the call.
        notify(CommandGuid::GetWordClock, path, int(sizeof(DWORD)), &states);
        // Runs after the call because the receivers read the array during it. With no states the
        // pointer is null, which CoTaskMemFree accepts.
        CoTaskMemFree(states.items);
    } else {
        bool ok = false;
        DWORD number = value.toUInt(&ok, 10);
        // A value that is not a decimal number is posted as 0 rather than dropped.
        if (!ok)
            number = 0;
        postReceived(TransGuid::LastFs, path, int(sizeof number), &number);
    }
    return 0;
}

int DevSeqNotifySenseIdentify::handle(int kind, int code, DevSeqData* data)
{
    if (kind != 1 || code != MessageCode::SenseIdentify || !owner() || !checkMessage(data, {0x02}))
        return 0;
    DWORD on = receivedMessage(data)->parameters.at(0)->toUInt16();
    // Any other value is ignored without a notification.
    if (on == 0 || on == 1)
        notify(CommandGuid::Identify, managerPath(), int(sizeof on), &on);
    return 0;
}
