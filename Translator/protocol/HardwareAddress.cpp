#include "HardwareAddress.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

constexpr size_t kMaxSharedAddresses = 1024;

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

QString hardwareAddressText(const quint8* mac)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString text(2 * kMacLength, Qt::Uninitialized);
    for (int i = 0; i < kMacLength; ++i) {
        text[2 * i] = QLatin1Char(kDigits[mac[i] >> 4]);
        text[2 * i + 1] = QLatin1Char(kDigits[mac[i] & 0x0F]);
    }
    return text;
}

QString sharedHardwareAddressText(const quint8* mac)
{
    static QMutex lock;
    // Never destroyed: a key read by a static object's destructor at exit
    // still points into it.
    static auto* kept = new std::map<quint64, QString>;
    quint64 address = 0;
    std::memcpy(&address, mac, kMacLength);
    QMutexLocker locker(&lock);
    auto found = kept->find(address);
    if (found == kept->end()) {
        if (kept->size() >= kMaxSharedAddresses)
            return hardwareAddressText(mac);
        found = kept->emplace(address, hardwareAddressText(mac)).first;
    }
    return QString::fromRawData(found->second.constData(), found->second.size());
}

bool macTextToWire(const QString& text, quint8* mac)
{
    if (text.size() != 2 * kMacLength)
        return false;
    quint8 bytes[kMacLength];
    for (int i = 0; i < kMacLength; ++i) {
        const int high = hexDigitValue(text.at(2 * i));
        const int low = hexDigitValue(text.at(2 * i + 1));
        if (high < 0 || low < 0)
            return false;
        bytes[kMacLength - 1 - i] = quint8(high << 4 | low);
    }
    std::copy(bytes, bytes + kMacLength, mac);
    return true;
}

QString ipv4AddressText(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}
