#pragma once
// The manager's continuous event log and the alert texts it is written with.
// Both live in the file work, which links the manager, so the module that
// makes the manager builds them and hands them over; the manager owns them
// from then on.

#include <KXInfo.h>

#include <QString>

class AlertDataSet;

class EventLogHost {
public:
    virtual ~EventLogHost() = default;

    // A new log setup record from the document.
    virtual HRESULT setLogSetup(int size, const tagKXLOGSETUP* setup) = 0;
    // One alert a device reported; path is device key / unit key.
    virtual bool addAlertLog(const QString& path, const tagKXLOG* record) = 0;
    // The manager goes: the period in progress is closed as at midnight.
    virtual void finishLog() = 0;
    [[nodiscard]] virtual const AlertDataSet* alertDataSet() const = 0;
};
