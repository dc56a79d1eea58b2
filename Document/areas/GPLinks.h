#pragma once
// Group parameter links: one control of the editor drives the same kind of
// parameter on many devices. A `GPLink` keeps its links and their members
// (`Links`) and a private memory with one mirror component per real
// component a member belongs to; a switched-on link is a link of that memory,
// which gangs the mirrored parameters. What the memory's engine reports back
// (through `KXClientServices2`, the services the GPLink hands it as its host)
// is written to the real parameters through the document's event list.
//
// Group links are the editor's working state: not saved, not cleared with
// the project, and not readable through the document (Get and GetList fail).
//
// Paths below `GPLinks`: "<key>" a group link, "<key>/<link>" a link,
// "<key>/<link>/<member path>" a member (device, amplifier, memory and the six
// numbers of the parameter address).
//
// Not thread-safe: called inside the document's update transaction; the group
// link opens no transaction of its own.

#include "DocObjMap.h"
#include "KXData.h"
#include "KXInterfaces.h"
#include "Links.h"
#include "Mem.h"

#include <QMap>

#include <memory>

class GPLink;

// The client services the private memory's engine gets: every notification
// goes back to the group link; nothing else works.
class KXClientServices2 final : public IKXClientServices {
public:
    explicit KXClientServices2(GPLink* link) : m_link(link) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    // Not counted: it lives as long as its group link.
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }
    HRESULT Get(const GUID*, tagKXSTR*, int, void*) override { return E_FAIL; }
    HRESULT Set(const GUID*, tagKXSTR*, int, void*) override { return E_FAIL; }
    HRESULT Notify(const GUID* key, tagKXSTR* path, int size, void* data) override;
    HRESULT PostReceived(const GUID*, tagKXSTR*, int, void*) override { return E_FAIL; }

private:
    GPLink* m_link;
};

class GPLink : public DocItem, public IKXInitialize {
public:
    // `doc` is the document object (not counted); without one, or without
    // its client services and event list, the group link exists but cannot
    // switch a link on.
    GPLink(const QString& key, IUnknown* doc);
    ~GPLink() override;

    // {516AE657} switches a link on or brings it up to date; {D835A280} moves
    // its value. Neither announces a change.
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    // {D63AC265} a link ("" numbers it), {9EE38FFB} "<link>/<member path>" a member.
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    // {D63AC265} a link with its members.
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;

    // What the private memory's engine sees of its host: only IKXClientServices.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }
    HRESULT Initialize(IUnknown*) override { return E_FAIL; }
    HRESULT Uninitialize() override { return E_FAIL; }

    // The private memory's changed parameters (a tagKXPRMS of 152-byte
    // records) are written to the real parameters, then announced as
    // {D835A280} with the mirrored records.
    void onMemoryNotify(const GUID* type, tagKXSTR* path, int size, void* data);

    // Mirror component numbers by component key ("<device>/<amplifier>/<memory>/<component>").
    [[nodiscard]] const QMap<QString, QString>& componentNumbers() const { return m_cptNumbers; }
    [[nodiscard]] Mem& memory() { return *m_mem; }

private:
    HRESULT insertLink(const QString& path, const tagKXLINK& record, int* index, GUID* change);
    HRESULT insertMember(const QString& path, const tagKXLINK_ITEM& member, GUID* change);
    HRESULT removeLink(const QString& path, GUID* change);
    HRESULT activate(const QString& link);
    HRESULT setLinkValue(const QString& link, const void* request);

    [[nodiscard]] bool memoryHasLink(const QString& link);
    bool listMembers(const QString& link, KXLinkItemData& members);
    bool addMembersToMemory(const QString& link);
    bool pullDeviceValues(const QString& link);
    bool devicesDiffer(const QString& link, bool& differ);
    // Reads the real and the mirrored parameter of each member in key order
    // and hands both to `visit`, which answers false to stop; false when a
    // list or a read fails.
    template <class Visit>
    bool visitMembers(const QString& link, Visit visit);
    bool switchLinkInMemory(const tagKXLINK& record, bool on, const GUID& type);
    [[nodiscard]] QString mirrorPath(const QString& memberPath) const;

    QString m_key;
    short m_nextCpt = 0;
    std::unique_ptr<Mem> m_mem;
    std::unique_ptr<Links> m_links;
    QMap<QString, bool> m_linkState;
    QMap<QString, QString> m_cptNumbers;
    QMap<QString, QString> m_cptKeys;
    KXComPtr<IKXClientServices> m_clientServices;
    KXComPtr<IKXEventList> m_eventList;
    KXClientServices2 m_services2{this};
};

class GPLinks : public DocItem, public NewObjMap<GPLink> {
public:
    GPLinks() = default;
    ~GPLinks() override;

    // The document object that every new group link talks to.
    void attachDocument(IUnknown* host) override { m_doc = host; }

    // To the group link the first path part names; E_FAIL when there is none.
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    // {68F9041A}: a group link under the path (S_OK, no change, when it exists).
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    // {68F9041A}: the group link under exactly the path (the change is written first).
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;

private:
    IUnknown* m_doc = nullptr;
};
