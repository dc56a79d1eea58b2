#pragma once
// One workspace of the project: the groups, scene links, global links,
// same-value links, solo items and custom control panels kept under it. The
// area routes each request type it owns to one of its collections with the
// rest of the path after the area key; for a few types it does its own work
// first (the current scene link, the same-value link numbers shared by the
// two same-value kinds). It does not list its devices: each device record
// names its area.
//
// In the project file the area is an "Area" element of the "AreaMap" section
// holding "GroupMap", "SLinkMap", "GSLinkMap", "GSCLinkMap", "SoloMap" and
// "ccPanelMap".
//
// Not thread-safe: called inside the document's update transaction.

#include "CCPanels.h"
#include "GLinks.h"
#include "Grps.h"
#include "KXInfo.h"
#include "SLinks.h"
#include "SameCLinks.h"
#include "SameLinks.h"
#include "Solo.h"

#include <QDomElement>
#include <QSet>

class Area : public DocItem {
public:
    // Deep-copies the record. `devices` and `memories` are the document's,
    // not owned; they must outlive the area.
    Area(const tagKXAREA& record, DocItem* devices, LinkMemories* memories);
    ~Area() override;

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;
    // The notice that a device or amplifier leaves: the scene links, groups,
    // same-value links, same-value component links and solo items drop what
    // refers to the path, and the current scene link is reset; always S_OK.
    HRESULT Broadcast(const GUID* type, const QString& path, void* record, GUID* change) override;

    // Appends the "Area" element; E_FAIL when a section writer fails (the
    // sections after it are missing then).
    HRESULT writeXml(QDomElement& parent) const;
    // Reads the sections of an "Area" element; E_FAIL when one is refused.
    HRESULT readXml(const QDomElement& element);
    // Whether readXml would take the element; `error` says why not.
    static bool checkXml(const QDomElement& element, QString& error);

    HRESULT collectSameLinks(const QString& path, QStringList& list) const;
    HRESULT collectSameCLinks(const QString& path, QStringList& list) const;

    [[nodiscard]] const tagKXAREA* record() const { return m_info.record(); }
    [[nodiscard]] DWORD currentSceneLink() const { return m_curSLink; }
    [[nodiscard]] const QSet<QString>& linkNumbers() const { return m_linkNumbers; }

private:
    HRESULT insertNumberedLink(const GUID* type, void* record, int* index, GUID* change);
    void takeLinkNumbers(DocItem& links, const GUID& type, bool componentLinks);

    KXAreaInfo m_info;
    Grps m_grps;
    SLinks m_sLinks;
    GLinks m_gLinks;
    GCLinks m_gcLinks;
    CCPanels m_ccPanels;
    Solo m_solo;
    SameLinks m_sameLinks;
    SameCLinks m_sameCLinks;
    DWORD m_curSLink = 0;
    QSet<QString> m_linkNumbers;
};
