#pragma once
// The computer's usable network adapters, at most eight, for the dialogs that
// let the user pick the adapter for device communication and automatic
// address assignment. Addresses are IPv4 values with the first byte most
// significant (a.b.c.d = a<<24 | b<<16 | c<<8 | d).
//
// Readers loop over slots 0 to count() - 1; slots between count and capacity
// keep what an earlier refresh stored. GUI thread.

#include "WinTypes.h"

#include <QList>
#include <QString>

#include <array>

// One adapter as the system enumerates it.
struct NicAdapter {
    QString name;
    DWORD ip = 0;
    std::array<BYTE, 6> mac{};
    DWORD mask = 0;
};

class CNicList {
public:
    static constexpr int maxAdapters = 8;

    // n when it is below 9, else 8 (negative counts as 0); the new capacity.
    int setCapacity(int n);
    [[nodiscard]] int capacity() const { return m_capacity; }
    // False for a null MAC or a slot outside the capacity.
    bool setAdapter(int slot, const QString& name, DWORD ip, const BYTE* mac, DWORD mask, int serverIndex);
    // Empty, 0 or null for a slot outside the capacity.
    [[nodiscard]] QString name(int slot) const;
    [[nodiscard]] DWORD ipAddress(int slot) const;
    [[nodiscard]] const BYTE* macAddress(int slot) const;
    [[nodiscard]] DWORD netmask(int slot) const;
    // The adapter's number in the enumeration; 0 outside the slots.
    [[nodiscard]] int value3(int slot) const;
    void setValue3(int slot, int value);
    void setCount(int n) { m_count = n; }
    [[nodiscard]] int count() const { return m_count; }

    // Fills the list from an enumeration: adapters without an address or with
    // 127.0.0.1 are left out, the others take the next slots with their
    // position in the enumeration as server index.
    void refresh(const QList<NicAdapter>& adapters);

    // The system's adapters through QNetworkInterface, each with its first
    // IPv4 address (0 when it has none).
    static QList<NicAdapter> systemAdapters();

private:
    [[nodiscard]] bool inCapacity(int slot) const { return slot >= 0 && slot < m_capacity; }

    std::array<QString, maxAdapters> m_names;
    std::array<std::array<BYTE, 6>, maxAdapters> m_macs{};
    std::array<DWORD, maxAdapters> m_ips{};
    std::array<DWORD, maxAdapters> m_masks{};
    std::array<int, maxAdapters> m_serverIndexes{};
    int m_capacity = 0;
    int m_count = 0;
};
