/*
 * Wraps each record call on an event list in one BeginUpdate and EndUpdate pair. callInTransaction
 * builds a guard, runs the wrapper's lambda only if the guard opened, and lets the guard end the
 * transaction on leaving scope, once the answer is computed. The bool wrappers reduce the HRESULT
 * to success or failure, so S_FALSE counts as success.
 */
#include "UpdateGuard.h"

UpdateGuard::UpdateGuard(IKXEventList* list, UpdateMode mode) : m_list(list)
{
    // A null list stops the expression before BeginUpdate, so the flag is set only for a
    // transaction that was granted.
    m_open = m_list && SUCCEEDED(m_list->BeginUpdate(int(mode)));
}

UpdateGuard::~UpdateGuard()
{
    // After a refusal, an EndUpdate here could hit the transaction that an outer caller still
    // holds.
    if (m_open)
        m_list->EndUpdate();
}

HRESULT readDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, void* out)
{
    return callInTransaction(list, UpdateMode::Read, [&](IKXEventList* l) { return l->Get(type, path, out); });
}

bool getDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, void* out)
{
    return SUCCEEDED(readDocRecord(list, type, path, out));
}

bool getDocRecords(IKXEventList* list, const GUID* type, tagKXSTR* path, void* out)
{
    return SUCCEEDED(
        callInTransaction(list, UpdateMode::Read, [&](IKXEventList* l) { return l->GetList(type, path, out); }));
}

bool setDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, const void* in)
{
    return SUCCEEDED(
        callInTransaction(list, UpdateMode::Write, [&](IKXEventList* l) { return l->Set(type, path, in); }));
}

bool insertDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, const void* in, int* index)
{
    return SUCCEEDED(
        callInTransaction(list, UpdateMode::Write, [&](IKXEventList* l) { return l->Insert(type, path, in, index); }));
}

bool removeDocRecord(IKXEventList* list, const GUID* type, tagKXSTR* path, const void* in)
{
    return SUCCEEDED(
        callInTransaction(list, UpdateMode::Write, [&](IKXEventList* l) { return l->Remove(type, path, in); }));
}
