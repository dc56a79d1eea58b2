#pragma once
// The custom control panels of an area. The document keeps only each panel's
// record (identifier, name and two values for the main program); the panel's
// form lives in a file of the main program. Keys are the panel identifiers as
// lower-case GUID text; an insert and a remove take the whole path as the key.
//
// Not thread-safe: called inside the document's update transaction or by the
// area while a project is opened or saved.

#include "KXInfo.h"
#include "RecordCollection.h"
#include "SharedGuids.h"

#include <QDomElement>

class CCPanel : public RecordItem<KXCCPanelInfo, tagKXCCPANEL> {
public:
    explicit CCPanel(const tagKXCCPANEL& record);

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    // Takes label, open and role; the id never changes.
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;

    virtual void writeXml(QDomElement& parent) const;
};

class CCPanels : public RecordCollection<CCPanel, tagKXCCPANEL> {
public:
    static constexpr GUID panelType = DocGuid::CCPanel;
    static constexpr GUID panelSet = DocGuid::CCPanelSet;
    static constexpr GUID panelInserted = kxGuid("{A80ADD4C-C13B-4C00-ABDC-8B413BB28172}");
    static constexpr GUID panelRemoved = kxGuid("{047796D7-AAA4-421A-BE60-EAE457103CA4}");

    CCPanels();
    ~CCPanels() override;

    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;

    // Into the area's "ccPanelMap" element; always succeeds.
    virtual HRESULT writeXml(QDomElement& panelMap) const;
    // From the area's "ccPanelMap" element; a panel without a usable "Id" is
    // skipped. Always succeeds.
    HRESULT readXml(const QDomElement& panelMap);
};
