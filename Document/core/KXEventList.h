#pragma once
// The document's IKXEventList: update transactions, reads and writes routed to
// the core, the modified flag, and the broadcast of every change to the sinks.
// The other inner objects write through it too, so that every write follows
// the same rules.

#include "DocInner.h"
#include "KXInterfaces.h"

class KXEventList final : public DocInner<IKXEventList> {
public:
    explicit KXEventList(KXDoc* doc);

    HRESULT BeginUpdate(int mode) override;
    HRESULT EndUpdate() override;
    HRESULT Get(const GUID* type, tagKXSTR* path, void* out) override;
    HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) override;
    // `in` is read as a whole record area.
    HRESULT Set(const GUID* type, tagKXSTR* path, const void* in) override;
    HRESULT SetParams(const GUID* type, tagKXSTR* path, void* data) override;
    HRESULT Insert(const GUID* type, tagKXSTR* path, const void* in, int* index) override;
    HRESULT Remove(const GUID* type, tagKXSTR* path, const void* in) override;

private:
    void applyModifiedRule(const GUID& type, tagKXSTR* path, const void* in);
    // Whether a device record written at path changes what the project
    // keeps of the device; true when it holds no device there.
    [[nodiscard]] bool changesDevice(tagKXSTR* path, const tagKXDEV& wanted);
    void recallSceneLink(tagKXSTR* path);
    void broadcastInsertedLink(const GUID& change, tagKXSTR* path, const void* in, const int* index);
};
