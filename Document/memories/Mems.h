#pragma once
// The memories of one amplifier, keyed by the memory ids of the device
// description ("1", "2", "10" ...; listed in text order "1", "10", "2"). The
// amplifier creates the collection and fills it once with createFromDesc;
// every request whose type the collection does not answer itself goes to the
// memory named by the first path part.
//
// Not thread-safe: called inside the document's update transaction.

#include "DocObjMap.h"
#include "Mem.h"

class Mems : public DocItem, public DocObjMap<Mem, tagKXMEM> {
public:
    Mems() = default;
    ~Mems() override;

    // Creates the memories of the device model `descName` (a file of the
    // devices folder) with `host` and `ampPath` (Mem::init). With `withSlots` the
    // components of the model's card slots are left out of their memories
    // (they come with a card). A missing description gives no memories and
    // S_OK; a memory that cannot be set up gives E_FAIL and is not stored, the
    // ones before it stay.
    HRESULT createFromDesc(const QString& descName, IUnknown* host, const QString& ampPath, bool withSlots);

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;
    // Broadcast stays two: through DocItem it reaches nothing (the collection
    // registers nothing), through DocObjMap every memory.
    using DocItem::Broadcast;
};
