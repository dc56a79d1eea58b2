#pragma once
// The areas of the project, keyed by the lower-case text of their GUIDs. The
// root routes the area record type and the 19 types every area owns here;
// the first path part names the area, which gets the rest of the path.
//
// The collection keeps the document's one `LinkMemories` (the scratch
// memories and the next global link number that the component links of
// every area use); it is made when the document attaches, unless a test
// handed its own.
//
// Not thread-safe: called inside the document's update transaction.

#include "Area.h"
#include "DocObjMap.h"

#include <memory>

class Areas : public DocItem, public DocObjMap<Area, tagKXAREA> {
public:
    // `devices` is the document's device collection, not owned.
    explicit Areas(DocItem* devices, std::unique_ptr<LinkMemories> memories = {});
    ~Areas() override;

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;
    // To the one area the first path part names; E_FAIL when there is none.
    HRESULT Broadcast(const GUID* type, const QString& path, void* record, GUID* change) override;

    void attachDocument(IUnknown* host) override;
    // A new project begins empty; the root then makes the default area.
    void startNewProject() override { clearItems(); }

    // A new area named "Workspace" under a fresh GUID, which `id` receives.
    HRESULT createDefaultArea(GUID& id);
    // Every area's "Area" element in key order; single failures are ignored.
    HRESULT writeXml(QDomElement& areaMap) const;
    // The "Area" children of the "AreaMap" element; E_FAIL at the first area
    // that is refused (the areas read before it stay).
    HRESULT readXml(const QDomElement& areaMap);
    // Whether readXml would take the section; `error` says why not.
    static bool checkXml(const QDomElement& areaMap, QString& error);

    // The parameter paths ganged with "<area>/<member path>" by the area's
    // same-value links (respectively component links), appended to list.
    HRESULT collectSameLinks(const QString& path, QStringList& list) const;
    HRESULT collectSameCLinks(const QString& path, QStringList& list) const;

private:
    std::unique_ptr<Area> makeArea(const tagKXAREA& record) const;

    DocItem* m_devs;
    std::unique_ptr<LinkMemories> m_memories;
};
