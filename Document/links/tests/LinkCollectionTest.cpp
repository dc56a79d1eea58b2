// The rules that the keyed link collections share for their own link type:
// the insert under the caller's path, the list in key order, one element per
// link in the section and the removal with its change written first.

#include "GLinks.h"
#include "LinkTestSupport.h"
#include "SLinks.h"
#include "SameCLinks.h"
#include "SameLinks.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

using namespace linktest;

// A zeroed link record of either kind whose number (the first word) is `id`.
KXRecordArea linkRecordArea(DWORD id)
{
    KXRecordArea area{};
    std::memcpy(area.bytes, &id, sizeof id);
    return area;
}

template <class Record>
QList<DWORD> listedLinkIds(DocItem& links, const GUID& type)
{
    KXRecordList<Record> list{};
    QList<DWORD> ids;
    EXPECT_EQ(links.GetList(&type, QString(), &list), S_OK);
    for (ULONG i = 0; i < list.count; ++i)
        ids << firstWord(&list.items[i]);
    KXRecordOps<Record>::freeList(&list);
    return ids;
}

template <class Collection>
bool writeLinkSection(DocItem& links, QDomElement& section)
{
    return static_cast<Collection&>(links).writeXml(section);
}

struct LinkCollectionCase {
    const char* name;
    std::unique_ptr<DocItem> (*make)(DocItem* devices, LinkMemories* memories);
    GUID link;
    GUID inserted;
    GUID removed;
    QList<DWORD> (*listed)(DocItem& links, const GUID& type);
    bool (*write)(DocItem& links, QDomElement& section);
    const char* tag;
    // A longer path goes to the link that its first part names.
    bool removesOnlyOnePartPaths;
};

TEST(LinkCollections, InsertListWriteAndRemoveTheirOwnLinksAlike)
{
    FakeDevices devices;
    FakeMemories memories;
    const LinkCollectionCase cases[] = {
        {"same-value links",
         [](DocItem*, LinkMemories*) -> std::unique_ptr<DocItem> { return std::make_unique<SameLinks>(); },
         DocGuid::SameLink, DocGuid::LinkAdded, DocGuid::SameLinkRemoved, &listedLinkIds<tagKXLINK>,
         &writeLinkSection<SameLinks>, "GSLink", false},
        {"same-value component links",
         [](DocItem* d, LinkMemories* m) -> std::unique_ptr<DocItem> { return std::make_unique<SameCLinks>(d, m); },
         DocGuid::SameCptLink, DocGuid::LinkNumbered, DocGuid::SameCptLinkRemoved, &listedLinkIds<tagKXLINK>,
         &writeLinkSection<SameCLinks>, "GSCLink", false},
        {"scene links", [](DocItem*, LinkMemories*) -> std::unique_ptr<DocItem> { return std::make_unique<SLinks>(); },
         DocGuid::SceneLink, DocGuid::SceneLinkInserted, DocGuid::SceneLinkRemoved, &listedLinkIds<tagKXSLINK>,
         &writeLinkSection<SLinks>, "SLink", true},
        {"global links",
         [](DocItem* d, LinkMemories* m) -> std::unique_ptr<DocItem> { return std::make_unique<GLinks>(d, m); },
         DocGuid::GlobalLink, DocGuid::GlobalLinkInserted, DocGuid::GlobalLinkRemoved, &listedLinkIds<tagKXLINK>,
         &writeLinkSection<GLinks>, "Links", false},
    };
    for (const LinkCollectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<DocItem> links = c.make(&devices, &memories);
        GUID change = GUID_NULL;
        EXPECT_EQ(links->Insert(&c.link, "5", nullptr, nullptr, &change), E_POINTER);
        for (DWORD id : {5u, 10u, 9u}) {
            KXRecordArea record = linkRecordArea(id);
            change = GUID_NULL;
            EXPECT_EQ(links->Insert(&c.link, QString::number(id), record.bytes, nullptr, &change), S_OK);
            EXPECT_EQ(change, c.inserted);
        }
        // A taken first part refuses the link and announces nothing.
        for (const char* taken : {"5", "5/x"}) {
            KXRecordArea record = linkRecordArea(6);
            change = GUID_NULL;
            EXPECT_EQ(links->Insert(&c.link, taken, record.bytes, nullptr, &change), E_FAIL);
            EXPECT_EQ(change, GUID_NULL);
        }
        // Keys are text: "10" comes before "5".
        EXPECT_EQ(c.listed(*links, c.link), (QList<DWORD>{10, 5, 9}));
        EXPECT_EQ(links->GetList(&c.link, QString(), nullptr), E_POINTER);

        QDomDocument doc;
        QDomElement section = doc.createElement("Section");
        doc.appendChild(section);
        EXPECT_TRUE(c.write(*links, section));
        QStringList tags;
        for (QDomElement e = section.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            tags << e.tagName();
        EXPECT_EQ(tags, QStringList(3, QString::fromLatin1(c.tag)));

        // The change is written before the removal is tried.
        change = GUID_NULL;
        EXPECT_EQ(links->Remove(&c.link, "6", nullptr, &change), E_FAIL);
        EXPECT_EQ(change, c.removed);
        change = GUID_NULL;
        EXPECT_EQ(links->Remove(&c.link, "5/x", nullptr, &change), E_FAIL);
        EXPECT_EQ(change, c.removesOnlyOnePartPaths ? GUID_NULL : c.removed);
        change = GUID_NULL;
        EXPECT_EQ(links->Remove(&c.link, "5", nullptr, &change), S_OK);
        EXPECT_EQ(change, c.removed);
        EXPECT_EQ(c.listed(*links, c.link), (QList<DWORD>{10, 9}));
    }
}

} // namespace
