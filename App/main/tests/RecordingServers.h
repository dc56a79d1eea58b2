#pragma once
// Recording stand-ins for the address server and the Translator as the main
// window holds them: the address server lists the adapters a test sets and
// records what it is asked, the Translator records its commands.

#include "GuidPath.h"
#include "KXInfo.h"
#include "KXInterfaces.h"
#include "SharedGuids.h"

#include <QList>
#include <QStringList>

#include <array>
#include <cstring>

// Every MAC write is the full 8 bytes the real server writes. calls holds
// "select:<n>", "range:<first address in hex>:<last octet>", "start" and
// "stop" in order. Start answers startResult; S_FALSE leaves the outcome to
// a call of the callback.
class RecordingAddressServer final : public IIPAdrsAssign {
public:
    struct Adapter {
        DWORD ip;
        std::array<BYTE, 6> mac;
        DWORD systemMask;
    };
    QList<Adapter> adapters;
    LONG selected = 0;
    QStringList calls;
    HRESULT startResult = S_OK;
    // What the window set for the outcome of starts under way.
    KXComPtr<IIPAdrsAssignCallback> callback;

    HRESULT QueryInterface(const GUID&, void** out) override
    {
        *out = this;
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SetParams(BYTE a, BYTE b, BYTE c, BYTE d, BYTE last) override
    {
        const DWORD start = DWORD(a) << 24 | DWORD(b) << 16 | DWORD(c) << 8 | d;
        calls << QStringLiteral("range:%1:%2").arg(start, 8, 16, QLatin1Char('0')).arg(last);
        return S_OK;
    }
    HRESULT Start() override
    {
        calls << QStringLiteral("start");
        return startResult;
    }
    HRESULT Stop(BYTE) override
    {
        calls << QStringLiteral("stop");
        return S_OK;
    }
    HRESULT GetRange(DWORD*, DWORD*, BYTE*) override { return S_OK; }
    HRESULT ShowDialog(BYTE) override { return S_OK; }
    HRESULT SetCallback(IUnknown* object) override
    {
        callback.reset();
        if (object)
            object->QueryInterface(IID_IIPAdrsAssignCallback, callback.putVoid());
        return S_OK;
    }
    HRESULT SelectAdapter(LONG n) override
    {
        if (n >= 0 && n < adapters.size()) {
            selected = n;
            calls << QStringLiteral("select:%1").arg(n);
        }
        return S_OK;
    }
    HRESULT GetAdapterCount(LONG* count) override
    {
        *count = LONG(adapters.size());
        return S_OK;
    }
    HRESULT GetAdapterInfo(LONG* index, char16_t* name, DWORD* ip, BYTE* mac, DWORD* mask) override
    {
        const Adapter& a = adapters.at(selected);
        *index = selected;
        name[0] = u'n';
        name[1] = char16_t(u'0' + selected);
        name[2] = 0;
        *ip = a.ip;
        std::memcpy(mac, a.mac.data(), 6);
        mac[6] = 0xEE;
        mac[7] = 0xEE;
        *mask = a.systemMask;
        return S_OK;
    }
    HRESULT GetCounter(LONG* count, BYTE) override
    {
        *count = 0;
        return S_OK;
    }
};

// The Translator's commands as "<kind>:<GUID>" with the record's bytes.
class RecordingTrans final : public IKXTrans {
public:
    QStringList calls;
    QByteArray lastRecord;
    tagKXIP lastIp{};
    QString lastMac;

    HRESULT QueryInterface(const GUID&, void** out) override
    {
        *out = this;
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Configure(const GUID*, tagKXSTR*, int, void*) override { return S_OK; }
    HRESULT Query(const GUID* command, tagKXSTR*, int size, void* data) override
    {
        calls << QStringLiteral("query:") + guidToString(*command);
        if (size == int(kxIpRecordSize) && data) {
            std::memcpy(&lastIp, data, sizeof lastIp);
            lastMac = wideToString(lastIp.mac);
        }
        return S_OK;
    }
    HRESULT Request(const GUID* command, tagKXSTR*, int size, void* data) override
    {
        calls << QStringLiteral("request:") + guidToString(*command);
        lastRecord = data ? QByteArray(static_cast<const char*>(data), size) : QByteArray();
        return S_OK;
    }
};
