#pragma once
// The main program's only road to the project: each access function wraps one
// call of the document's event list in an update transaction of its own and
// answers true when the transaction opened and the call succeeded. Nothing is
// shown to the user and the HRESULT is not passed on; callers decide.
//
// GUI thread only. The document refuses nested transactions, so a call made
// while a transaction is open (inside a sink's Notify during a write, say)
// answers false without reaching the document. Records passed in must lie in a
// whole record area (a KXInfo holder): the document reads that much.

#include "KXInterfaces.h"

#include <QString>

// One update transaction: opened on construction, ended on scope exit when it
// opened. Holds a counted reference to the event list meanwhile.
class UpdateGuard {
public:
    // mode 0 reads, 1 writes.
    UpdateGuard(IKXEventList* list, int mode);
    ~UpdateGuard();
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;

    [[nodiscard]] bool isOpen() const { return m_open; }

private:
    KXComPtr<IKXEventList> m_list;
    bool m_open = false;
};

[[nodiscard]] bool getDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, void* out);
[[nodiscard]] bool getDocRecords(IKXEventList* list, const GUID* type, tagKXSTR* path, void* out);
[[nodiscard]] bool setDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, const void* in);
// The document fills index (two 32-bit words) when it is not null.
[[nodiscard]] bool insertDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, const void* in, int* index);
[[nodiscard]] bool removeDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, const void* in);

// The Translator's request interface the document hands out; translator
// takes over the reference that comes with it (null when none came). Returns
// the document's answer, E_POINTER without services. Needs no transaction.
HRESULT documentTranslator(IKXClientServices* services, KXComPtr<IKXTrans>& translator);

// The parts of a "\\"-separated path (empty parts dropped) joined again with
// "\\", a line feed following the separator after every n-th part; for laying
// out a long folder path in a message. n below 1 counts as 1.
QString wrapBackslashPath(const QString& text, int n);
