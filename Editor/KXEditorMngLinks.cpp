// Which link holds a parameter or a component, the flag bits of a link, and
// the members of a selected link shown in every window. The document keeps
// links in three collections: a memory's own links, the links of the window's
// key (an area), and the grouped links of the key.

#include "KXEditorMngCore.h"

#include "EditorEvents.h"
#include "EditorWindow.h"
#include "GuidPath.h"
#include "KXData.h"
#include "PrmLinkMng.h"
#include "UpdateGuard.h"

#include <QCoreApplication>

#include <functional>

namespace {

// The flag word's upper half selects the bits its lower half sets.
constexpr DWORD bit15Mask = 0x80000000;
constexpr DWORD bit15 = 0x8000;
constexpr DWORD bit0Mask = 0x10000;
constexpr DWORD bit0 = 0x1;
constexpr DWORD bit4Mask = 0x100000;
constexpr DWORD bit4 = 0x10;

enum class Collection { Memory, Key, Grouped };
enum class Walk { Finished, Stopped, MemoryListFailed, KeyListFailed, GroupListFailed };
// Returns true to end the walk.
using LinkVisitor = std::function<bool(Collection, const tagKXLINK&, const KXLinkItemData&)>;

// A component path "<device>/<amp>/<memory>/<component>" names the memory of
// its first three parts; longer paths keep all but their last part.
QString preparedPath(const QString& path)
{
    return pathPartCount(path) > 3 ? removeLastPathPart(path) : path;
}

// The first n "/"-parts of a link item's text, lower-cased.
QString itemHead(const tagKXLINK_ITEM& item, int n)
{
    return pathHead(n, CKXEditorMngCore::linkItemToPath(item)).toLower();
}

DWORD linkNumberOf(const QString& linkPath)
{
    bool ok = false;
    const DWORD number = lastPathPart(linkPath).toUInt(&ok);
    return ok ? number : 0;
}

QString numbered(const QString& path, DWORD number)
{
    return appendPath(path, QString::number(number));
}

// Every link of the memory, of the key and of the key's groups, with the
// items that could be read (a link whose items cannot be read is skipped).
Walk walkLinks(CKXEditorMngCore& mng, const QString& key, const QString& memPath, const LinkVisitor& visit)
{
    KXLinkData memLinks;
    if (!mng.getLinkList(memPath, memLinks.list()))
        return Walk::MemoryListFailed;
    for (ULONG l = 0; l < memLinks.count(); ++l) {
        KXLinkItemData items;
        if (mng.getLinkItemList(numbered(memPath, memLinks.items()[l].id), items.list())
            && visit(Collection::Memory, memLinks.items()[l], items))
            return Walk::Stopped;
    }
    KXLinkData keyLinks;
    if (!mng.getPathLinkList(key, keyLinks.list()))
        return Walk::KeyListFailed;
    for (ULONG l = 0; l < keyLinks.count(); ++l) {
        KXLinkItemData items;
        if (mng.getPathLinkItemList(numbered(key, keyLinks.items()[l].id), items.list())
            && visit(Collection::Key, keyLinks.items()[l], items))
            return Walk::Stopped;
    }
    KXLinkData groups;
    if (!mng.getCptLinkList(key, groups.list()))
        return Walk::GroupListFailed;
    for (ULONG g = 0; g < groups.count(); ++g) {
        // A group's number in paths is its second word, not its first.
        const QString groupPath = numbered(key, groups.items()[g].cLinkId);
        KXLinkData links;
        if (!mng.getCptPathLinkList(groupPath, links.list()))
            continue;
        for (ULONG l = 0; l < links.count(); ++l) {
            KXLinkItemData items;
            if (mng.getCptPathLinkItemList(numbered(groupPath, links.items()[l].id), items.list())
                && visit(Collection::Grouped, links.items()[l], items))
                return Walk::Stopped;
        }
    }
    return Walk::Finished;
}

// An item of a memory link names the parameter by its address alone; one of
// the key's links also by device, amplifier and memory (any letter case).
bool holds(Collection collection, const tagKXLINK_ITEM& item, const QString& memKey, const KXPRM_ID& prm)
{
    if (!CKXEditorMngCore::samePrmId(prm, item))
        return false;
    return collection == Collection::Memory || itemHead(item, 3) == memKey;
}

} // namespace

QString CKXEditorMngCore::linkItemToPath(const tagKXLINK_ITEM& item)
{
    return QStringLiteral("%1/%2/%3/%4")
        .arg(guidToString(item.device), guidToString(item.amp), QString::number(item.mem), prmIdToString(item.prm));
}

bool CKXEditorMngCore::samePrmId(const KXPRM_ID& prm, const tagKXLINK_ITEM& item)
{
    return prm.cpt == item.prm.cpt && prm.elm == item.prm.elm && prm.x == item.prm.x && prm.y == item.prm.y
           && prm.prm == item.prm.prm && prm.index == item.prm.index;
}

bool CKXEditorMngCore::findParameterLink(const QString& key, const QString& path, const KXPRM_ID& prm, KXLinkInfo& link)
{
    const QString memPath = preparedPath(path);
    const QString memKey = memPath.toLower();
    const Walk walk = walkLinks(*this, key, memPath,
                                [&](Collection collection, const tagKXLINK& candidate, const KXLinkItemData& items) {
                                    for (ULONG i = 0; i < items.count(); ++i) {
                                        if (holds(collection, items.items()[i], memKey, prm)) {
                                            link.assign(candidate);
                                            return true;
                                        }
                                    }
                                    return false;
                                });
    return walk == Walk::Stopped;
}

bool CKXEditorMngCore::findParameterLinks(const QString& key, const QString& path, const KXPRM_ID& prm,
                                          KXLinkInfo& memLink, KXLinkInfo& keyLink)
{
    const QString memPath = preparedPath(path);
    const QString memKey = memPath.toLower();
    bool found = false;
    const Walk walk = walkLinks(*this, key, memPath,
                                [&](Collection collection, const tagKXLINK& candidate, const KXLinkItemData& items) {
                                    for (ULONG i = 0; i < items.count(); ++i) {
                                        if (holds(collection, items.items()[i], memKey, prm)) {
                                            (collection == Collection::Memory ? memLink : keyLink).assign(candidate);
                                            found = true;
                                            break;
                                        }
                                    }
                                    return false;
                                });
    return walk != Walk::MemoryListFailed && found;
}

namespace {

// One link record carrying one flag bit: number from the path, the
// collection's marker, the mask and (when set) the bit, and an item.
tagKXLINK flagRecord(const QString& linkPath, int value, int firstKind, DWORD mask, DWORD bit,
                     const tagKXLINK_ITEM* item)
{
    tagKXLINK link{};
    link.id = linkNumberOf(linkPath);
    link.type = firstKind ? 1 : 0;
    link.flags = mask | (value ? bit : 0);
    if (item)
        link.memberItem = *item;
    return link;
}

} // namespace

bool CKXEditorMngCore::writeLink(const QString& linkPath, int value, int firstKind, const tagKXLINK_ITEM* item)
{
    const tagKXLINK link = flagRecord(linkPath, value, firstKind, bit15Mask, bit15, item);
    return firstKind ? setLink(linkPath, &link) : setPathLink(linkPath, &link);
}

bool CKXEditorMngCore::writeLinkBit0(const QString& linkPath, int value, int firstKind)
{
    const tagKXLINK link = flagRecord(linkPath, value, firstKind, bit0Mask, bit0, nullptr);
    return firstKind ? setLink(linkPath, &link) : setPathLink(linkPath, &link);
}

bool CKXEditorMngCore::writeLinkBit4(const QString& linkPath, int value, int firstKind, const tagKXLINK_ITEM* item)
{
    const tagKXLINK link = flagRecord(linkPath, value, firstKind, bit4Mask, bit4, item);
    return firstKind ? setLink(linkPath, &link) : setPathLink(linkPath, &link);
}

bool CKXEditorMngCore::readLinkBit0(const QString& linkPath)
{
    // The holder frees what the document leaves in the record.
    KXLinkInfo link;
    *link.record() = flagRecord(linkPath, 0, 1, bit0Mask, bit0, nullptr);
    return getLink(linkPath, link.record()) && (link.record()->flags & bit0) != 0;
}

bool CKXEditorMngCore::findCptMemLink(const QString& cptPath, int* first, int* second)
{
    const WORD component = WORD(lastPathPart(cptPath).toUInt());
    const QString memPath = removeLastPathPart(cptPath);
    KXLinkData links;
    if (!getLinkList(memPath, links.list()))
        return false;
    for (ULONG l = 0; l < links.count(); ++l) {
        const tagKXLINK& link = links.items()[l];
        if (link.type != 1)
            continue;
        KXLinkItemData items;
        if (!getLinkItemList(numbered(memPath, link.id), items.list()))
            continue;
        for (ULONG i = 0; i < items.count(); ++i) {
            if (items.items()[i].prm.cpt != component)
                continue;
            if (link.cLinkId != 0)
                *first = int(link.cLinkId);
            else
                *second = int(link.id);
            return true;
        }
    }
    return false;
}

bool CKXEditorMngCore::findCptKeyLink(const QString& keyedCptPath, int* first, int* second)
{
    const QString key = firstPathPart(keyedCptPath);
    const QString cptKey = removeFirstPathPart(keyedCptPath).toLower();
    KXLinkData keyLinks;
    if (!getPathLinkList(key, keyLinks.list()))
        return false;
    for (ULONG l = 0; l < keyLinks.count(); ++l) {
        KXLinkItemData items;
        if (!getPathLinkItemList(numbered(key, keyLinks.items()[l].id), items.list()))
            continue;
        for (ULONG i = 0; i < items.count(); ++i) {
            if (itemHead(items.items()[i], 4) == cptKey) {
                *second = int(keyLinks.items()[l].id);
                return true;
            }
        }
    }
    KXLinkData groups;
    if (!getCptLinkList(key, groups.list()))
        return false;
    for (ULONG g = 0; g < groups.count(); ++g) {
        const DWORD group = groups.items()[g].cLinkId;
        const QString groupPath = numbered(key, group);
        KXLinkData links;
        if (!getCptPathLinkList(groupPath, links.list()))
            continue;
        for (ULONG l = 0; l < links.count(); ++l) {
            KXLinkItemData items;
            if (!getCptPathLinkItemList(numbered(groupPath, links.items()[l].id), items.list()))
                continue;
            for (ULONG i = 0; i < items.count(); ++i) {
                if (itemHead(items.items()[i], 4) == cptKey) {
                    *first = int(group);
                    return true;
                }
            }
        }
    }
    return false;
}

void CKXEditorMngCore::selectLinkGroup(int category, const QString& linkPath)
{
    QCoreApplication::postEvent(this, new SelPrmListGroupEvent(category, linkPath));
}

void CKXEditorMngCore::showLinkGroup(int category, const QString& linkPath)
{
    KXLinkItemData none;
    for (EditorWindow* window : std::as_const(m_windowSet.windows()))
        window->showLinkFrames(*none.list());
    KXLinkItemData items;
    switch (category) {
    case 0:
    case 1:
        getLinkItemList(linkPath, items.list());
        break;
    case 2:
        getPathLinkItemList(linkPath, items.list());
        break;
    case 3:
        getCptPathLinkItemList(linkPath, items.list());
        break;
    case 4:
        return;
    default:
        break;
    }
    for (EditorWindow* window : std::as_const(m_windowSet.windows()))
        window->showLinkFrames(*items.list());
}

void CKXEditorMngCore::refreshLinkDialog()
{
    if (m_linkMng)
        m_linkMng->reselectDialogPage();
}
