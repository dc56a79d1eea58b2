/*
 * Answers requests for panel records and carries the panels to and from their section of the
 * project file. CCPanels handles inserts and removes of its own request type and leaves other
 * types to the map, which forwards them to the item named by the first path part. CCPanel then
 * answers reads and changes of its record. Reading bypasses the request path: it builds each panel
 * from its element and stores it directly, so no change is reported.
 */
#include "CCPanels.h"

#include "DocLog.h"
#include "DocXml.h"

#include <new>

namespace {

const QString panelTag = QStringLiteral("ccPanel");

} // namespace

// ---- CCPanel -------------------------------------------------------------------------------

CCPanel::CCPanel(const tagKXCCPANEL& record) : RecordItem(record) {}

// For the panel's own type the path is not looked at: the map has already used it to find this
// item.
HRESULT CCPanel::Get(const GUID* type, const QString& path, void* out)
{
    if (!isRequestType(type, CCPanels::panelType))
        return DocItem::Get(type, path, out);
    if (!out)
        return E_POINTER;
    return copyCCPanelRecord(m_info.record(), static_cast<tagKXCCPANEL*>(out)) ? S_OK : E_FAIL;
}

HRESULT CCPanel::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (!isRequestType(type, CCPanels::panelType))
        return DocItem::Set(type, path, record, change);
    if (!record)
        return E_POINTER;
    const auto* in = static_cast<const tagKXCCPANEL*>(record);
    // The label goes in by way of a QString instead of by pointer, so the item does not hold on to
    // the caller's text.
    m_info.setName(wideToString(in->label));
    m_info.record()->open = in->open;
    m_info.record()->role = in->role;
    reportChange(change, CCPanels::panelSet);
    return S_OK;
}

void CCPanel::writeXml(QDomElement& parent) const
{
    const tagKXCCPANEL* r = m_info.record();
    QDomElement e = docxml::appendElement(parent, panelTag);
    e.setAttribute(QStringLiteral("Id"), guidToString(r->id));
    e.setAttribute(QStringLiteral("Label"), wideToString(r->label));
    e.setAttribute(QStringLiteral("Open"), QString::number(r->open));
    e.setAttribute(QStringLiteral("Role"), QString::number(r->role));
}

// ---- CCPanels ------------------------------------------------------------------------------

CCPanels::CCPanels() : RecordCollection(panelType) {}

CCPanels::~CCPanels() = default;

HRESULT CCPanels::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (!isRequestType(type, panelType))
        return DocObjMap::Insert(type, path, record, index, change);
    // storeItem would delete and replace the item under a taken key, so a duplicate is refused
    // here first.
    if (contains(path))
        return E_FAIL;
    return insertRecord(path, record, panelInserted, change);
}

HRESULT CCPanels::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (!isRequestType(type, panelType))
        return DocObjMap::Remove(type, path, record, change);
    return removeRecord(path, panelRemoved, change);
}

HRESULT CCPanels::writeXml(QDomElement& panelMap) const
{
    // The map iterates in key order, so the elements come out sorted by identifier text, not in
    // the order of insertion.
    for (const CCPanel* panel : *this)
        panel->writeXml(panelMap);
    return S_OK;
}

HRESULT CCPanels::readXml(const QDomElement& panelMap)
{
    for (QDomElement e = panelMap.firstChildElement(panelTag); !e.isNull(); e = e.nextSiblingElement(panelTag)) {
        const QString id = e.attribute(QStringLiteral("Id"));
        if (id.isEmpty())
            continue;
        tagKXCCPANEL record{};
        if (!stringToGuid(id, record.id)) {
            // Reading the section never fails; a damaged entry is left out.
            qCWarning(lcDoc) << "Panel section: the panel id" << id << "is no GUID; the panel is skipped";
            continue;
        }
        // A negative "Open" is read back as written, not lost.
        record.open = docxml::toLong(e.attribute(QStringLiteral("Open")));
        // A missing or non-numeric "Role" becomes 0 and the panel is still taken.
        record.role = docxml::toDword(e.attribute(QStringLiteral("Role")));
        try {
            KXStrInfo label(e.attribute(QStringLiteral("Label")));
            // The record only points at the text that label owns, so label has to live until the
            // CCPanel has been built.
            record.label = label.record()->str;
            // The key is lower-cased because lookups compare exactly. A later element with the
            // same id replaces the earlier panel.
            storeItem(id.toLower(), std::make_unique<CCPanel>(record));
        } catch (const std::bad_alloc&) {
            qCWarning(lcDoc) << "Panel section: out of memory";
            // The panels stored before memory ran out stay in the collection.
            return S_OK;
        }
    }
    return S_OK;
}
