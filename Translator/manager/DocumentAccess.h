#pragma once
// The Translator's road to its host document: the two interface pointers each
// attached object keeps from Initialize to Uninitialize, the shared record
// calls (UpdateGuard.h) on the document held, and the device-description
// lookups, which all run under one process-wide lock.
//
// Pointers: held with the one reference QueryInterface gave; the accessors
// hand them out without a reference and no caller releases them. GUI thread.

#include <KXInterfaces.h>
#include <MyAttrs.h>

#include <QMap>
#include <QString>

// The document one attached object holds. The accessors below reach the
// document of the latest attachment still alive, so that one object's end
// never takes away the document of another.
class DocumentAccess {
public:
    // Queries host for the client services and the event list; isAttached
    // false (and nothing held) when either is missing.
    explicit DocumentAccess(IUnknown* host);
    ~DocumentAccess();
    Q_DISABLE_COPY_MOVE(DocumentAccess)

    [[nodiscard]] bool isAttached() const { return m_services && m_eventList; }
    [[nodiscard]] IKXClientServices* clientServices() const { return m_services; }
    [[nodiscard]] IKXEventList* eventList() const { return m_eventList; }

private:
    void release();

    IKXClientServices* m_services = nullptr;
    IKXEventList* m_eventList = nullptr;
};

// For code without an object of its own to hold the attachment: one that
// attachDocument replaces and releaseDocument ends. False (and nothing held)
// when the host lacks either interface.
bool attachDocument(IUnknown* host);
void releaseDocument();
[[nodiscard]] IKXClientServices* getClientServices();
[[nodiscard]] IKXEventList* getEventList();

// The record calls of UpdateGuard.h on the document held: false when none is
// held, the transaction is refused or the operation fails. The document
// copies a whole record area (KXRecordArea) from every record it is handed,
// so a record given is a holder's or an area, never a bare record.
bool eventListGet(const GUID& type, tagKXSTR* path, void* out);
// As eventListGet, with the document's own answer (E_FAIL without a
// document or transaction), for callers that tell a type the document does
// not keep (E_NOTIMPL) from a failed read.
HRESULT eventListRead(const GUID& type, tagKXSTR* path, void* out);
bool eventListGetList(const GUID& type, tagKXSTR* path, void* out);
bool eventListSet(const GUID& type, tagKXSTR* path, const void* in);
bool eventListInsert(const GUID& type, tagKXSTR* path, const void* in, int* index);
bool eventListRemove(const GUID& type, tagKXSTR* path, const void* in);

// Notifies a 28-byte result record (code, progress in percent, message,
// requestGuid) under event at path; false when no document is held or it
// refuses.
bool notifyResult(const GUID& event, const QString& path, quint32 code, const QString& message, const GUID& requestGuid,
                  quint32 progress = 0);

// The first label no device of the project carries: label itself, else
// label + " #" + the smallest free number from 1. The label unchanged when
// the device list cannot be read.
[[nodiscard]] QString uniqueDeviceLabel(const QString& label);

// The position a parameter takes on a device's panel (the record the
// description's "Prm" element fills).
struct DevDescPosition {
    quint32 reserved0 = 0;
    quint16 x = 0;
    quint16 y = 0;
    quint32 reserved8 = 0;
    quint32 box = 0;
};

// The lookups: name is the description's file name under "Devices" of the
// application folder. Each parses its file afresh under the description lock;
// every lookup fails for a missing or broken file.
bool queryDevDesc(const QString& name, const QString& parameter, int& memory, QString& address,
                  DevDescPosition& position, QString& label);
// queryDevDesc's memory and address alone, which a setting's key needs; the
// same answers. Asked under a DevDescLoadScope, it looks among the scope's
// list of the description's "Prm" elements instead of walking the document.
bool readDevDescPrmAddress(const QString& name, const QString& parameter, int& memory, QString& address);
bool readDevDescMemAttrs(const QString& name, MyMemToAttrs& attrs);
// The map owns the element-store maps it is given; the caller deletes them.
bool readDevDescElmToStore(const QString& name, QMap<QString, MyElmToStore*>& stores);
bool readDevDescGpiPorts(const QString& name, int& inputs, int& outputs);
bool getDevDescGpiPorts(const QString& name, int& inputs, int& outputs);
bool readDevDescEventLimits(const QString& name, int& eventMax, int& exceptionMax);
bool readDevDescMasterSelect(const QString& name, QString& id);
bool readDevDescScnAttrs(const QString& name, int& count, QString& startup, MyScnToAttrs& scenes);
