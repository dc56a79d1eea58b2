/*
 * Answers requests for one area by handling a few types itself and passing the rest to DocItem,
 * which routes them through the table filled in the constructor. Two pieces of state sit beside
 * the collections: the current scene link, which recalls and current-state writes change, and the
 * set of link numbers that both same-value kinds draw from. Inserting takes a number from that set
 * and removing gives it back. Loading a project file fills the set from the links just read, so
 * later inserts do not collide with them.
 */
#include "Area.h"

#include "AreaGuids.h"
#include "CoreGuids.h"
#include "DocXml.h"
#include "LinkGuids.h"
#include "SceneGuids.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

// Where the current-state record keeps the scene link an area is to take.
constexpr size_t kCurrentStateSceneLinkOffset = 160;
// Same-value link numbers the area hands out.
constexpr DWORD kLastSameLinkNumber = 65535;

} // namespace

Area::Area(const tagKXAREA& record, DocItem* devices, LinkMemories* memories)
    : m_info(record), m_gLinks(devices, memories), m_gcLinks(devices, memories), m_sameCLinks(devices, memories)
{
    // The routing table, in the order the types are registered.
    const std::pair<GUID, DocItem*> routes[] = {
        {Grp::groupType, &m_grps},
        {Grp::memberType, &m_grps},
        {DocGuid::SceneLink, &m_sLinks},
        {DocGuid::SceneLinkItem, &m_sLinks},
        {DocGuid::SceneLinkRecall, &m_sLinks},
        {DocGuid::GlobalLink, &m_gLinks},
        {DocGuid::GlobalLinkMember, &m_gLinks},
        {DocGuid::LinkOffset, &m_gLinks},
        {DocGuid::GlobalCptLink, &m_gcLinks},
        {DocGuid::GlobalCptAdd, &m_gcLinks},
        {CCPanels::panelType, &m_ccPanels},
        {Solo::stateType, &m_solo},
        {Solo::itemType, &m_solo},
        {DocGuid::SameLink, &m_sameLinks},
        {DocGuid::SameLinkMember, &m_sameLinks},
        {DocGuid::SameCptLink, &m_sameCLinks},
        {DocGuid::SameCptComponent, &m_sameCLinks},
        {DocGuid::SameSubLink, &m_sameCLinks},
        {DocGuid::SameSubLinkMembers, &m_sameCLinks},
    };
    // The table holds pointers to members of this very object, so the routes are good only while
    // the area stays where it was constructed.
    for (const auto& [type, collection] : routes)
        addFunc(type, collection);
}

Area::~Area() = default;

HRESULT Area::Get(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, DocGuid::Area)) {
        if (!out)
            return E_POINTER;
        return copyAreaRecord(m_info.record(), static_cast<tagKXAREA*>(out)) ? S_OK : E_FAIL;
    }
    // The current state is answered as a scene link read: with m_curSLink at 7 the collection is
    // asked for path "7", and the caller's own path is not used. When no link is current the path
    // is "0", and the collection decides the result.
    if (isRequestType(type, DocGuid::CurrentState))
        return m_sLinks.Get(&DocGuid::SceneLink, QString::number(m_curSLink), out);
    return DocItem::Get(type, path, out);
}

HRESULT Area::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::Area)) {
        if (!record)
            return E_POINTER;
        reportChange(change, DocGuid::AreaRenamed);
        // Only the name is taken from the record; its id and other fields are ignored, so a write
        // cannot change the area's identity.
        m_info.setName(wideToString(static_cast<const tagKXAREA*>(record)->name));
        return S_OK;
    }
    if (isRequestType(type, DocGuid::CurrentState)) {
        if (!record)
            return E_POINTER;
        reportChange(change, DocGuid::CurrentState);
        // Reads the four bytes at 160 to 163, so the record must reach at least that far. memcpy
        // avoids relying on the alignment of an untyped buffer.
        std::memcpy(&m_curSLink, static_cast<const char*>(record) + kCurrentStateSceneLinkOffset, sizeof m_curSLink);
        return S_OK;
    }
    // Both types need work here and are then still routed below. A recall notes the scene link
    // number first, whatever the collection answers. An offset goes to the component links as
    // well, because the table can lead a type to one collection only; their result is dropped and
    // they get no change output, so the caller sees the global links' answer.
    if (isRequestType(type, DocGuid::SceneLinkRecall))
        m_curSLink = firstWord(record);
    else if (isRequestType(type, DocGuid::LinkOffset))
        m_gcLinks.Set(type, path, record, nullptr);
    return DocItem::Set(type, path, record, change);
}

HRESULT Area::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (isRequestTypeOf(type, {DocGuid::SameLink, DocGuid::SameCptLink}))
        return insertNumberedLink(type, record, index, change);
    return DocItem::Insert(type, path, record, index, change);
}

// Chooses the number itself, so the caller's path plays no part. A null record is refused before a
// number is taken, and the number is written into a copy, which leaves the caller's record
// untouched.
HRESULT Area::insertNumberedLink(const GUID* type, void* record, int* index, GUID* change)
{
    if (!record)
        return E_POINTER;
    tagKXLINK copy{};
    std::memcpy(&copy, record, sizeof copy);
    DWORD n = 1;
    // Finds the lowest free number from 1 up, across both kinds: with 1 and 2 held by same-value
    // links and 4 by a component link, the next insert of either kind gets 3. When all 65535 are
    // taken, n ends at 65536 and the insert fails.
    while (n <= kLastSameLinkNumber && m_linkNumbers.contains(QString::number(n)))
        ++n;
    if (n > kLastSameLinkNumber)
        return E_FAIL;
    const QString number = QString::number(n);
    // Numbers are kept as text because Remove looks them up by path; the two spellings must agree.
    m_linkNumbers.insert(number);
    const bool componentLink = *type == DocGuid::SameCptLink;
    // A same-value link is numbered by its id, a component link by its
    // cLinkId: the caller's index output gets the number at the same offset.
    if (componentLink) {
        copy.cLinkId = n;
        if (index)
            index[1] = int(n);
    } else {
        copy.id = n;
        if (index)
            index[0] = int(n);
    }
    DocItem& links = componentLink ? static_cast<DocItem&>(m_sameCLinks) : static_cast<DocItem&>(m_sameLinks);
    // The number serves as the path, and the index output is withheld from the collection because
    // it was filled above.
    return links.Insert(type, number, &copy, nullptr, change);
}

HRESULT Area::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    // The number is free again even when the collection then refuses.
    if (isRequestTypeOf(type, {DocGuid::SameLink, DocGuid::SameCptLink}))
        m_linkNumbers.remove(path);
    return DocItem::Remove(type, path, record, change);
}

HRESULT Area::Broadcast(const GUID* type, const QString& path, void* record, GUID* change)
{
    m_curSLink = 0;
    // The results are dropped, so a collection that refuses does not keep the later ones from
    // hearing the notice.
    for (DocItem* collection :
         std::initializer_list<DocItem*>{&m_sLinks, &m_grps, &m_sameLinks, &m_sameCLinks, &m_solo})
        collection->Broadcast(type, path, record, change);
    return S_OK;
}

HRESULT Area::collectSameLinks(const QString& path, QStringList& list) const
{
    return m_sameLinks.collectSameLinks(path, list);
}

HRESULT Area::collectSameCLinks(const QString& path, QStringList& list) const
{
    return m_sameCLinks.collectSameCLinks(path, list);
}

// ---- the project file --------------------------------------------------------------------

HRESULT Area::writeXml(QDomElement& parent) const
{
    QDomElement area = docxml::appendElement(parent, QStringLiteral("Area"));
    area.setAttribute(QStringLiteral("ID"), guidToString(m_info.record()->id));
    area.setAttribute(QStringLiteral("Label"), wideToString(m_info.record()->name));
    area.setAttribute(QStringLiteral("CurSLink"), QString::number(m_curSLink));

    QDomElement groupMap = docxml::appendElement(area, QStringLiteral("GroupMap"));
    if (FAILED(m_grps.writeXml(groupMap)))
        return E_FAIL;
    QDomElement sLinkMap = docxml::appendElement(area, QStringLiteral("SLinkMap"));
    // This writer reports success as a bool, unlike the groups', solo's and panels' HRESULT.
    // Testing it with FAILED would hide an error, since false converts to 0, which is S_OK.
    if (!m_sLinks.writeXml(sLinkMap))
        return E_FAIL;
    QDomElement sameMap = docxml::appendElement(area, QStringLiteral("GSLinkMap"));
    if (!m_sameLinks.writeXml(sameMap))
        return E_FAIL;
    QDomElement sameCptMap = docxml::appendElement(area, QStringLiteral("GSCLinkMap"));
    if (!m_sameCLinks.writeXml(sameCptMap))
        return E_FAIL;
    QDomElement soloMap = docxml::appendElement(area, QStringLiteral("SoloMap"));
    if (FAILED(m_solo.writeXml(soloMap)))
        return E_FAIL;
    QDomElement panelMap = docxml::appendElement(area, QStringLiteral("ccPanelMap"));
    return FAILED(m_ccPanels.writeXml(panelMap)) ? E_FAIL : S_OK;
}

namespace {

// Reading and checking share these names. writeXml spells them out itself, so a renamed section
// has to change in both places.
const QLatin1String areaGroupsSection("GroupMap");
const QLatin1String areaSceneLinksSection("SLinkMap");
const QLatin1String areaSameLinksSection("GSLinkMap");
const QLatin1String areaSameCptLinksSection("GSCLinkMap");
const QLatin1String areaSoloSection("SoloMap");
const QLatin1String areaPanelsSection("ccPanelMap");

} // namespace

// Takes the sections in whatever order they come and skips unknown tags. The id and label are not
// read here. A missing or non-numeric CurSLink gives 0.
HRESULT Area::readXml(const QDomElement& element)
{
    m_curSLink = element.attribute(QStringLiteral("CurSLink")).toUInt();
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.tagName();
        HRESULT hr = S_OK;
        if (name == areaGroupsSection) {
            hr = m_grps.readXml(child);
        } else if (name == areaSceneLinksSection) {
            hr = m_sLinks.readXml(child);
        } else if (name == areaSameLinksSection) {
            hr = m_sameLinks.readXml(child);
            // The numbers must be taken once the links are in, or the next insert could hand out
            // one that a loaded link already uses.
            if (SUCCEEDED(hr))
                takeLinkNumbers(m_sameLinks, DocGuid::SameLink, false);
        } else if (name == areaSameCptLinksSection) {
            hr = m_sameCLinks.readXml(child);
            if (SUCCEEDED(hr))
                takeLinkNumbers(m_sameCLinks, DocGuid::SameCptLink, true);
        } else if (name == areaSoloSection) {
            hr = m_solo.readXml(child);
        } else if (name == areaPanelsSection) {
            hr = m_ccPanels.readXml(child);
        }
        if (FAILED(hr))
            return E_FAIL;
    }
    return S_OK;
}

// Stops at the first refused section and does not touch any area, so it can run before one is
// built.
bool Area::checkXml(const QDomElement& element, QString& error)
{
    // The panels' section is never refused: a damaged panel is left out.
    const std::pair<QLatin1String, bool (*)(const QDomElement&, QString&)> checks[] = {
        {areaGroupsSection, &Grps::checkXml},         {areaSceneLinksSection, &SLinks::checkXml},
        {areaSameLinksSection, &SameLinks::checkXml}, {areaSameCptLinksSection, &SameCLinks::checkXml},
        {areaSoloSection, &Solo::checkXml},
    };
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        for (const auto& [name, check] : checks) {
            if (child.tagName() == name && !check(child, error)) {
                // Puts the section in front of the reason, as in "its SoloMap: reason". Both
                // values go to one arg call, so a percent sign inside the reason is not taken for
                // a placeholder.
                error = QStringLiteral("its %1: %2").arg(name, error);
                return false;
            }
        }
    }
    return true;
}

// Adds to the set without clearing it, since both kinds share it: same-value links 1 and 2
// followed by component link 4 leave 1, 2 and 4 taken.
void Area::takeLinkNumbers(DocItem& links, const GUID& type, bool componentLinks)
{
    tagKXLINKS list{};
    if (FAILED(links.GetList(&type, QString(), &list)))
        return;
    // The field read must match the one insertNumberedLink fills: cLinkId for component links, id
    // for the others.
    for (ULONG i = 0; list.items && i < list.count; ++i)
        m_linkNumbers.insert(QString::number(componentLinks ? list.items[i].cLinkId : list.items[i].id));
    // The listed records belong to this function, and the numbers are already copied out as text,
    // so the list can be freed.
    freeLinkRecords(&list);
}
