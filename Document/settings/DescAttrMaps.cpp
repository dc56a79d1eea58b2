/*
 * Turns parts of a parsed device description into lookup tables of text. Two small walkers carry
 * the file: forEachElement visits what the description returns for a tag, and forEachChild goes
 * through one element's direct children. The per-memory queries build on them through
 * replaceEntry, which creates the map for a memory id and deletes the one it displaces. The other
 * queries fill a table or list that the caller passes in and add to what it already holds.
 */
#include "DescAttrMaps.h"

#include <QDomElement>
#include <QDomNodeList>

#include <functional>

MyCmnCptToAttrs::~MyCmnCptToAttrs() = default;
MyPrmToName::~MyPrmToName() = default;
MyPrmToMin::~MyPrmToMin() = default;
MySoloToAttrs::~MySoloToAttrs() = default;

namespace {

// Absent and empty attributes read alike, as a non-null empty text, so that
// every joined field keeps its place.
QString attr(const QDomElement& element, const char* name)
{
    const QString value = element.attribute(QLatin1String(name));
    return value.isNull() ? QStringLiteral("") : value;
}

QString joined(const QString& a, const QString& b)
{
    return a + QLatin1Char('/') + b;
}

void forEachElement(const DevDesc& desc, const char* tag, const std::function<void(const QDomElement&)>& visit)
{
    const QDomNodeList nodes = desc.elementsByTagName(QLatin1String(tag));
    for (int i = 0; i < nodes.count(); ++i)
        visit(nodes.at(i).toElement());
}

// Direct children only: a nested element of the same name belongs to another parent.
void forEachChild(const QDomElement& parent, const char* tag, const std::function<void(const QDomElement&)>& visit)
{
    // Walks nodes rather than elements, so text and comments between the tags turn up too;
    // toElement gives a null element for those and they are skipped.
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (!element.isNull() && element.tagName() == QLatin1String(tag))
            visit(element);
    }
}

// The slot is a reference into the map: for a new id it starts as a null pointer, which delete
// accepts, and for a known id it holds the old object. Pointers to the old object that a caller
// kept, also from an earlier query on the same holder, dangle afterwards.
template <class Map>
Map* replaceEntry(QMap<QString, Map*>& mems, const QString& id)
{
    auto* map = new Map;
    Map*& slot = mems[id];
    delete slot;
    slot = map;
    return map;
}

template <class Map>
bool readMemTable(const DevDesc& desc, QMap<QString, Map*>& mems, const char* tag, const char* key, const char* value)
{
    forEachElement(desc, "Mem", [&](const QDomElement& mem) {
        // Made before any entry is looked for, so a memory without entries still gets its empty
        // map. Two memories with one id are not merged: the second starts afresh and the entries
        // of the first are gone.
        Map* map = replaceEntry(mems, attr(mem, "id"));
        forEachChild(mem, tag, [&](const QDomElement& entry) { map->insert(attr(entry, key), attr(entry, value)); });
    });
    return true;
}

} // namespace

bool getCmnCptAttrs(const DevDesc& desc, QMap<QString, MyCmnCptToAttrs*>& mems)
{
    static const char* const roles[] = {"baseName", "userName", "protection", "readOnly"};
    forEachElement(desc, "Mem", [&](const QDomElement& mem) {
        const QString id = attr(mem, "id");
        forEachChild(mem, "CommonPrms", [&](const QDomElement& prms) {
            // Created only here, so a memory without this child has no key in the result, and a
            // lookup must allow for that. A second such child in the same memory replaces the
            // first one's map.
            MyCmnCptToAttrs* map = replaceEntry(mems, id);
            // The table runs from address to role, so an address named twice
            // keeps the later role.
            forEachChild(prms, "CommonPrm", [&](const QDomElement& prm) {
                // A role whose attribute is missing is still filed, under the empty address.
                for (const char* role : roles)
                    map->insert(attr(prm, role), QLatin1String(role));
            });
        });
    });
    return true;
}

bool getElmNames(const DevDesc& desc, QMap<QString, MyPrmToName*>& mems)
{
    return readMemTable(desc, mems, "ElmName", "elm", "name");
}

bool getPrmNames(const DevDesc& desc, QMap<QString, MyPrmToName*>& mems)
{
    return readMemTable(desc, mems, "PrmName", "prm", "name");
}

bool getPrmMins(const DevDesc& desc, QMap<QString, MyPrmToMin*>& mems)
{
    return readMemTable(desc, mems, "PrmMin", "prm", "min");
}

bool getMasterSelects(const DevDesc& desc, QMap<QString, QString>& table)
{
    forEachElement(desc, "MasterSelect", [&](const QDomElement& e) {
        // With type "A", no label and fs "B" the value is "A//B", so splitting at the separator
        // still yields three fields.
        table.insert(attr(e, "val"), joined(joined(attr(e, "type"), attr(e, "label")), attr(e, "fs")));
    });
    return true;
}

bool getSoloAttrs(const DevDesc& desc, MySoloToAttrs& table)
{
    forEachElement(desc, "Solo", [&](const QDomElement& e) {
        const QString mem = attr(e, "mem");
        const QString prm = attr(e, "prm");
        // Unlike the values, the key drops the separator when one side is empty.
        const QString key = mem.isEmpty() ? prm : prm.isEmpty() ? mem : joined(mem, prm);
        // With mem "1", prm "2", on "5" and no off, key "1/2" gets "5/"; without mem the key is
        // just "2".
        table.insert(key, joined(attr(e, "on"), attr(e, "off")));
    });
    return true;
}

bool getCptAddresses(const DevDesc& desc, QStringList& addresses)
{
    forEachElement(desc, "Cpt", [&](const QDomElement& cpt) { addresses.append(attr(cpt, "address")); });
    return true;
}

bool getBlockLabels(const DevDesc& desc, const QString& address, QMap<QString, QString>& table)
{
    forEachElement(desc, "Cpt", [&](const QDomElement& cpt) {
        // This return leaves the lambda for one element only. The walk goes on, so several
        // components with the same address all contribute, and an empty address matches those
        // without the attribute.
        if (attr(cpt, "address") != address)
            return;
        forEachChild(cpt, "Block",
                     [&](const QDomElement& block) { table.insert(attr(block, "id"), attr(block, "label")); });
    });
    return true;
}

bool getBlockPrmAddresses(const DevDesc& desc, const QString& address, const QString& blockId, QStringList& addresses)
{
    forEachElement(desc, "Cpt", [&](const QDomElement& cpt) {
        if (attr(cpt, "address") != address)
            return;
        forEachChild(cpt, "Block", [&](const QDomElement& block) {
            if (attr(block, "id") != blockId)
                return;
            forEachChild(block, "Prm", [&](const QDomElement& prm) { addresses.append(attr(prm, "address")); });
        });
    });
    return true;
}
