#pragma once
// Doubles for the link tests: a device collection that records what the
// links write into device memories, scratch memories that expand a component
// into a set list of memory links, and client services that count
// notifications and keep the document's next global link number.

#include "ComBase.h"
#include "CoreGuids.h"
#include "DocItem.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "KXInterfaces.h"
#include "LinkGuids.h"
#include "LinkMemories.h"
#include "LinkRecords.h"
#include "MemoryGuids.h"
#include "SceneGuids.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <cstring>
#include <memory>
#include <utility>

namespace linktest {

inline GUID guidOf(const char* text)
{
    GUID g{};
    stringToGuid(QString::fromLatin1(text), g);
    return g;
}

inline tagKXLINK_ITEM member(const char* device, const char* amp, DWORD mem, KXPRM_ID prm)
{
    tagKXLINK_ITEM item{};
    item.device = guidOf(device);
    item.amp = guidOf(amp);
    item.mem = mem;
    item.prm = prm;
    return item;
}

// The path under which the device collection finds a member's parameter.
inline QString devicePathOf(const tagKXLINK_ITEM& item)
{
    return linkItemToPath(item).toLower();
}

inline KXPRM_VAL int32Value(LONG v)
{
    KXPRM_VAL value{};
    value.type = 3;
    value.value.i32 = v;
    return value;
}

// One request that reached the device collection.
struct DeviceCall {
    QString op;
    GUID type;
    QString path;
    QByteArray record;
};

// Like the real collection, it finds nothing under a path in another case
// than lower.
class FakeDevices : public DocItem {
public:
    HRESULT Get(const GUID* type, const QString& path, void* out) override
    {
        if (path != path.toLower())
            return E_FAIL;
        if (*type == DocGuid::Parameter) {
            if (!limits.contains(path))
                return E_FAIL;
            auto* prm = static_cast<tagKXPRM*>(out);
            prm->vals[kxPrmMinSlot] = int32Value(limits[path].first);
            prm->vals[kxPrmMaxSlot] = int32Value(limits[path].second);
            return S_OK;
        }
        if (*type == DocGuid::Component) {
            if (!components.contains(path))
                return E_FAIL;
            auto* cpt = static_cast<tagKXCPT*>(out);
            cpt->name = toWideString(components[path]);
            cpt->dbName = toWideString(QStringLiteral("db"));
            return S_OK;
        }
        if (*type == DocGuid::Amplifier) {
            if (!amplifiers.contains(path))
                return E_FAIL;
            static_cast<tagKXAMP*>(out)->desc = toWideString(QStringLiteral("amp.xml"));
            return S_OK;
        }
        if (*type == DocGuid::Scene)
            return scenes.contains(path) ? S_OK : E_FAIL;
        return E_FAIL;
    }
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID*) override
    {
        const int size = *type == DocGuid::LinkOffset ? int(sizeof(tagKXLINK_OFFSET)) : int(sizeof(tagKXLINK_RANGE));
        calls.push_back({QStringLiteral("set"), *type, path, QByteArray(static_cast<const char*>(record), size)});
        return path != path.toLower() || refusedSets.contains(path) ? E_FAIL : S_OK;
    }
    HRESULT Insert(const GUID* type, const QString& path, void* record, int*, GUID*) override
    {
        const int size = int(kxLinkRecordSize + sizeof(tagKXLINK_ITEM));
        calls.push_back({QStringLiteral("insert"), *type, path, QByteArray(static_cast<const char*>(record), size)});
        if (path != path.toLower())
            return E_FAIL;
        return *type == DocGuid::GlobalLinkMember && refusedMembers.contains(path) ? E_FAIL : S_OK;
    }

    [[nodiscard]] QList<DeviceCall> callsOf(const GUID& type) const
    {
        QList<DeviceCall> found;
        for (const DeviceCall& call : calls) {
            if (call.type == type)
                found << call;
        }
        return found;
    }

    QList<DeviceCall> calls;
    QMap<QString, std::pair<LONG, LONG>> limits; // member path -> lower and upper limit
    QMap<QString, QString> components;           // component key -> component name
    QSet<QString> amplifiers;                    // "<device>/<amplifier>", lower case
    QSet<QString> scenes;                        // "<device>/<amplifier>/<scene>", lower case
    QSet<QString> refusedMembers;
    QSet<QString> refusedSets;
};

// A scratch memory that answers every list with the memory links it was
// given; each link lists its members' addresses with the component number
// of the component it expands. `prefix` is the path part in front of a
// memory's own paths ("" for a single memory, the memory number for an
// amplifier's memories). A memory that hands out a component-link number
// (`cLink` not 0) writes it to index[1] of the insert and lists it as the
// `cLinkId` of each link, except where `owners` gives another.
class FakeMemory : public DocItem {
public:
    struct Types {
        GUID insert;
        GUID link;
        GUID item;
    };
    FakeMemory(QList<QList<KXPRM_ID>> links, WORD cpt, QString prefix, const Types& types, DWORD cLink = 0,
               QList<DWORD> owners = {})
        : m_links(std::move(links)), m_cpt(cpt), m_prefix(std::move(prefix)), m_types(types), m_cLink(cLink),
          m_owners(std::move(owners))
    {
    }

    HRESULT Insert(const GUID* type, const QString& path, void*, int* index, GUID*) override
    {
        if (*type != m_types.insert || path != m_prefix)
            return E_FAIL;
        if (m_cLink && index)
            index[1] = int(m_cLink);
        return S_OK;
    }
    HRESULT GetList(const GUID* type, const QString& path, void* out) override
    {
        if (!m_prefix.isEmpty() && firstPathPart(path) != m_prefix)
            return E_FAIL;
        const QString key = m_prefix.isEmpty() ? path : removeFirstPathPart(path);
        if (*type == m_types.link) {
            auto* list = static_cast<tagKXLINKS*>(out);
            list->count = ULONG(m_links.size());
            list->items = static_cast<tagKXLINK*>(CoTaskMemAlloc(sizeof(tagKXLINK) * m_links.size()));
            std::memset(static_cast<void*>(list->items), 0, sizeof(tagKXLINK) * m_links.size());
            for (int i = 0; i < m_links.size(); ++i) {
                list->items[i].id = DWORD(i + 1);
                list->items[i].cLinkId = m_owners.value(i, m_cLink);
            }
            return S_OK;
        }
        if (*type == m_types.item) {
            const int n = key.toInt() - 1;
            if (n < 0 || n >= m_links.size())
                return E_FAIL;
            auto* list = static_cast<tagKXLINK_ITEMS*>(out);
            list->count = ULONG(m_links[n].size());
            list->items = nullptr;
            if (list->count) {
                list->items = static_cast<tagKXLINK_ITEM*>(CoTaskMemAlloc(sizeof(tagKXLINK_ITEM) * list->count));
                for (int i = 0; i < m_links[n].size(); ++i) {
                    list->items[i] = tagKXLINK_ITEM{};
                    list->items[i].prm = m_links[n][i];
                    list->items[i].prm.cpt = m_cpt;
                }
            }
            return S_OK;
        }
        return E_FAIL;
    }

private:
    QList<QList<KXPRM_ID>> m_links;
    WORD m_cpt;
    QString m_prefix;
    Types m_types;
    DWORD m_cLink;
    QList<DWORD> m_owners;
};

class FakeMemories : public LinkMemories {
public:
    std::unique_ptr<DocItem> componentMemory(const QString& memoryPath, const QString& number, const QString& cptName,
                                             const QString&) override
    {
        opened << memoryPath + QLatin1Char(':') + number + QLatin1Char(':') + cptName;
        if (refuse)
            return nullptr;
        return std::make_unique<FakeMemory>(
            links, WORD(number.toUInt()), QString(),
            FakeMemory::Types{DocGuid::SameCptLink, DocGuid::SameCptLink, DocGuid::SameCptComponent});
    }
    std::unique_ptr<DocItem> amplifierMemories(const QString&, const QString& ampPath) override
    {
        opened << ampPath;
        if (refuse)
            return nullptr;
        return std::make_unique<FakeMemory>(links, cptOfAmplifier.value(ampPath.toLower()), memoryNumber,
                                            FakeMemory::Types{DocGuid::LinkEntry, DocGuid::Link, DocGuid::LinkItems},
                                            componentLink, owners);
    }
    bool takeGlobalLinkNumber(DWORD& number) override
    {
        number = nextGlobal++;
        return true;
    }

    QList<QList<KXPRM_ID>> links;
    // The component-link number an amplifier's memory hands out, and the
    // owners of its first links (the rest carry that number).
    DWORD componentLink = 7;
    QList<DWORD> owners;
    QMap<QString, WORD> cptOfAmplifier;
    QString memoryNumber = QStringLiteral("1");
    QStringList opened;
    DWORD nextGlobal = 100;
    bool refuse = false;
};

// Client services that record their notifications. Owned by the test.
class FakeServices final : public IKXClientServices {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IKXClientServices) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    // Only the document's next global link number is kept.
    HRESULT Get(const GUID* key, tagKXSTR*, int size, void* data) override
    {
        if (*key != DocGuid::NextGlobalLink || size != int(sizeof(DWORD)))
            return E_FAIL;
        std::memcpy(data, &nextGlobalLink, sizeof nextGlobalLink);
        return S_OK;
    }
    HRESULT Set(const GUID* key, tagKXSTR*, int size, void* data) override
    {
        if (*key != DocGuid::NextGlobalLink || size != int(sizeof(DWORD)))
            return E_FAIL;
        std::memcpy(&nextGlobalLink, data, sizeof nextGlobalLink);
        return S_OK;
    }
    HRESULT Notify(const GUID* key, tagKXSTR* path, int size, void* data) override
    {
        notified.push_back({QStringLiteral("notify"), *key, wideToString(path->str),
                            QByteArray(static_cast<const char*>(data), size)});
        return S_OK;
    }
    HRESULT PostReceived(const GUID*, tagKXSTR*, int, void*) override { return E_FAIL; }

    QList<DeviceCall> notified;
    DWORD nextGlobalLink = 1;

private:
    KXRefCount m_refs;
};

} // namespace linktest
