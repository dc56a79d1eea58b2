#pragma once
// One scene of an amplifier: its record and one item per scene memory naming
// the data file in which that memory's contents were stored for the scene.
// Items are keyed by the memory number's text, so they list as "1", "10", "2".
//
// Not thread-safe: called inside the document's update transaction.

#include "DocObjMap.h"
#include "KXInfo.h"

#include <QDomElement>

class Scn : public DocItem {
public:
    explicit Scn(const tagKXSCN& record) : m_info(record) {}

    // Only the item list, item insert (path: memory number) and item remove
    // are answered; everything else is E_FAIL. No change is announced.
    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;

    // Replaces no, flags and label; the id stays.
    bool update(const tagKXSCN& from);
    // Stores the item under the key, replacing one stored there.
    void storeItem(const QString& key, const tagKXSCN_ITEM& item);

    // Appends a "Scene" element with its "SceneItem" children.
    void writeXml(QDomElement& sceneMap) const;

    [[nodiscard]] const tagKXSCN* record() const { return m_info.record(); }
    [[nodiscard]] const DocItemMap<KXScnItemInfo, tagKXSCN_ITEM>& items() const { return m_items; }

private:
    KXScnInfo m_info;
    DocItemMap<KXScnItemInfo, tagKXSCN_ITEM> m_items;
};
