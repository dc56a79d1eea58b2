#pragma once
// The solo state of an area and its solo items: parameters with the values
// that solo sets when it switches them on and off. The items live in the
// area's "SoloMap" section of the project file; the state is not saved.
//
// Text values (type 11) inside an item belong to the item: an insert or a read
// gives the item its own copies, and they are freed with it. A record handed
// out by Get or GetList is a plain byte copy whose text values point at the
// item's own strings: the receiver must not free them, and they stay valid
// while the item is in the collection (so within the caller's transaction).
//
// Not thread-safe: called inside the document's update transaction.

#include "DocObjMap.h"
#include "KXInfo.h"
#include "SharedGuids.h"

#include <QDomElement>

// An item's member path "device/amp/number/address", lower case: its key in
// the collection and the path of its parameter.
[[nodiscard]] QString soloItemKey(const tagKXSOLO_ITEM& item);

// A solo item that owns the strings of its text values.
class SoloItemInfo : public KXSoloItemInfo {
public:
    explicit SoloItemInfo(const tagKXSOLO_ITEM& source);
    ~SoloItemInfo() override;
};

class Solo : public DocItem {
public:
    // Request types of the solo state (tagKXSOLO) and of a solo item.
    static constexpr GUID stateType = DocGuid::SoloState;
    static constexpr GUID itemType = kxGuid("{EE6E0742-4573-4D86-BE9A-869F245178E8}");
    static constexpr GUID stateSet = DocGuid::SoloStateSet;

    Solo() = default;
    ~Solo() override;

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT GetList(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    // The notice that a device or amplifier leaves: drops every item whose key
    // begins with the path text (exact, case-sensitive).
    HRESULT Broadcast(const GUID* type, const QString& path, void* record, GUID* change) override;

    // Into the area's "SoloMap" element.
    virtual HRESULT writeXml(QDomElement& soloMap) const;
    // From the area's "SoloMap" element: E_FAIL at the first damaged item; the
    // items read before it stay.
    HRESULT readXml(const QDomElement& soloMap);
    // Whether readXml would take the section; `error` says why not.
    static bool checkXml(const QDomElement& soloMap, QString& error);

    // The file text of a value by its type code; empty for an unknown code.
    static QString valueToText(const KXPRM_VAL& value);
    // Parses text into value by the type code already set in value: S_OK, or
    // E_FAIL (value unchanged) for an unknown code or a text that does not
    // parse. A text value gets a new task-memory copy the caller owns.
    static HRESULT textToValue(const QString& text, KXPRM_VAL& value);

private:
    HRESULT readItems(const QDomElement& soloMap, QString& error);
    HRESULT readSoloItem(const QDomElement& element, QString& error);

    KXSoloInfo m_state;
    DocItemMap<SoloItemInfo, tagKXSOLO_ITEM> m_items;
};
