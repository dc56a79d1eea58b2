#pragma once
// One update transaction of the document's event list, and the record calls
// that each run in a transaction of their own: the road the main program, the
// Translator and the editor take to the document.
//
// The document refuses nested transactions, so a call made while a
// transaction is open (inside a sink's Notify during a write, say) fails
// without reaching the document, and the refused transaction is not ended.
// Each call ends its transaction before it answers, so that a write's
// end-of-update broadcast has happened by then. Records passed in must lie in
// a whole record area (a KXInfo holder): the document reads that much.

#include "KXInterfaces.h"

enum class UpdateMode : int { Read = 0, Write = 1 };

// Opened on construction, ended on scope exit when it opened. Holds a counted
// reference to the event list meanwhile; a null list never opens.
class UpdateGuard {
public:
    UpdateGuard(IKXEventList* list, UpdateMode mode);
    ~UpdateGuard();
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;

    [[nodiscard]] bool isOpen() const { return m_open; }

private:
    KXComPtr<IKXEventList> m_list;
    bool m_open = false;
};

// call(list) in a transaction of its own: its answer, E_FAIL when there is no
// list or the transaction is refused.
template <class Call>
HRESULT callInTransaction(IKXEventList* list, UpdateMode mode, Call call)
{
    const UpdateGuard guard(list, mode);
    return guard.isOpen() ? call(list) : E_FAIL;
}

// The document's own answer to a read, for callers that tell a type the
// document does not keep (E_NOTIMPL) from a failed read.
[[nodiscard]] HRESULT readDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, void* out);
[[nodiscard]] bool getDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, void* out);
[[nodiscard]] bool getDocRecords(IKXEventList* list, const GUID* type, tagKXSTR* path, void* out);
[[nodiscard]] bool setDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, const void* in);
// The document fills index (two 32-bit words) when it is not null.
[[nodiscard]] bool insertDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, const void* in, int* index);
[[nodiscard]] bool removeDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, const void* in);
