/*
 * Decides whether a control's parameter may join a parameter link, builds the menu of links it
 * fits, carries out the join and frames the controls that show a link's members. A widget is first
 * turned into a named address, whose leading number is the key of a component path in the window's
 * address map. The path then leads to the model's description for the restrictions, or to the core
 * for the parameter and link records. The menu and the join judge a fit by the same comparison of
 * minimum and maximum. A global link is addressed by the area key and its identifier, a local one
 * by the memory's path and its identifier.
 */
#include "WindowParameterLinks.h"

#include "FormSelection.h"
#include "DevDesc.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXEditorMngCore.h"
#include "MenuEntry.h"
#include "NamedAddress.h"
#include "PrmValText.h"
#include "WidgetMng.h"

#include <QFileInfo>
#include <QMenu>

namespace {

// The parameter record's flag that lets it join links.
constexpr DWORD linkableFlag = 0x02000000;
// Minimum and maximum: what a range comparison needs.
constexpr DWORD rangeRequest = 0x3;
constexpr DWORD nameRequest = 0x40;
constexpr int blockLocal = 0x1;
constexpr int blockGlobal = 0x4;
// The bases keep the two kinds of menu item apart. The base itself is the "Add Group" entry and
// base + n is the nth offered link, so 0x2003 stands for the identifier local[2].
constexpr int globalBase = 0x1000;
constexpr int localBase = 0x2000;
constexpr LONG localKind = 1;
constexpr LONG globalKind = 0;

// The description of the amplifier's model for "<device>/<amplifier>/...";
// false when the amplifier cannot be read or its model has no description.
bool loadModel(CKXEditorMngCore* core, const QString& path, DevDesc& desc)
{
    // Only the first two path parts are used, so the path of a memory or a component serves as
    // well as that of the amplifier.
    KXAmpInfo amp;
    if (!core || !core->getAmp(pathHead(2, path), amp.record()))
        return false;
    const QString file = deviceFilePath(wideToString(amp.record()->desc));
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    desc.load(file);
    return true;
}

// Owns the maps a description reader hands out.
template <class Map>
struct OwnedMaps {
    QMap<QString, Map*> maps;
    OwnedMaps() = default;
    // A copy would hold the same map pointers, and the second destructor would delete them again.
    OwnedMaps(const OwnedMaps&) = delete;
    OwnedMaps& operator=(const OwnedMaps&) = delete;
    ~OwnedMaps() { qDeleteAll(maps); }
};

// Values match only with the same type and the same text: 100 held as type 4 and 100 held as type
// 5 differ.
bool sameValue(const KXPRM_VAL& a, const KXPRM_VAL& b)
{
    return a.type == b.type && prmValToString(a) == prmValToString(b);
}

bool sameRange(const tagKXPRM& a, const tagKXPRM& b)
{
    return sameValue(a.vals[kxPrmMinSlot], b.vals[kxPrmMinSlot])
           && sameValue(a.vals[kxPrmMaxSlot], b.vals[kxPrmMaxSlot]);
}

QString linkName(const tagKXLINK& link)
{
    // An unnamed link is shown by its identifier, for example "Link 7".
    const QString name = wideToString(link.label);
    return name.isEmpty() ? QStringLiteral("Link %1").arg(link.id) : name;
}

// The member's component path: "<device>/<amplifier>/<memory>/<component>".
QString memberComponent(const tagKXLINK_ITEM& item)
{
    return QStringLiteral("%1/%2/%3/%4")
        .arg(guidToString(item.device), guidToString(item.amp))
        .arg(item.mem)
        .arg(item.prm.cpt);
}

} // namespace

WindowParameterLinks::WindowParameterLinks(CWidgetMng& window) : m_window(window) {}

bool WindowParameterLinks::isMemory17(const QString& path)
{
    // value(2) gives a null string for a path with fewer than three items, so a short path answers
    // false instead of failing.
    return path.split(QLatin1Char('/')).value(2) == QLatin1String("17");
}

// On false the path may already have been overwritten: for a widget that exists it is set to the
// window's item path before the address is resolved.
bool WindowParameterLinks::widgetParameter(const QObject* widget, tagKXPRM* head, QString* path) const
{
    if (!widget)
        return false;
    QString address = namedAddressOf(widget);
    if (address.isEmpty()) {
        const QString name = widget->objectName();
        bool number = false;
        // Section 1 is the text between the first two underscores: "_12_1_0" gives 12. The leading
        // underscore is tested as well, because "a_12" has the same section and is no address.
        name.section(QLatin1Char('_'), 1, 1).toInt(&number);
        if (name.startsWith(QLatin1Char('_')) && number)
            address = name;
    }
    *path = m_window.itemPath();
    return !address.isEmpty() && m_window.addressToPrm(address, head, path);
}

bool WindowParameterLinks::canLinkParameter(const QObject* widget) const
{
    const QString address = namedAddressOf(widget);
    if (address.isEmpty())
        return false;
    // inherits() goes by class name through the whole base chain, so classes derived from these
    // are turned away too.
    for (const char* shown :
         {"KXEUnifiedButton", "KXEFsText", "KXEGraphChangeButton", "KXEVariableText", "KXEPlacard"}) {
        if (widget->inherits(shown))
            return false;
    }
    // The first number of the address is the map's key: "_7_1_0_0_2_" looks up "7". An unknown key
    // gives an empty path and so no link.
    const QString path = m_window.addressMap().value(address.split(QLatin1Char('_'), Qt::SkipEmptyParts).value(0));
    return !path.isEmpty() && memoryAllowsLinks(path);
}

bool WindowParameterLinks::memoryAllowsLinks(const QString& path) const
{
    DevDesc desc;
    if (!loadModel(m_window.core(), path, desc))
        return false;
    const QString memory = path.split(QLatin1Char('/')).value(2);
    if (memory.isEmpty())
        return false;
    MyMemToAttrs mems;
    desc.getMemAttrs(mems);
    // A part that is missing or no number converts to 0, which counts as a memory without links.
    return mems.contains(memory) && pathPart(mems.value(memory), 3).toInt() != 0;
}

// A result of 0 also stands for "could not be found out": an address, path or description that
// cannot be read blocks nothing here. Callers have to learn from the other checks whether linking
// is possible at all.
int WindowParameterLinks::linkBlockFlags(const QObject* widget) const
{
    const QString address = namedAddressOf(widget);
    if (address.isEmpty())
        return 0;
    const QString path = m_window.addressMap().value(address.split(QLatin1Char('_'), Qt::SkipEmptyParts).value(0));
    const QStringList ids = path.split(QLatin1Char('/'));
    // Only a whole component path names the attributes that apply.
    if (path.isEmpty() || ids.size() != 4)
        return 0;
    DevDesc desc;
    if (!loadModel(m_window.core(), path, desc))
        return 0;
    int flags = desc.cptLinkRestrictions().value(ids[2] + QLatin1Char('/') + ids[3]);
    // The reader fills the map with allocated maps, and the wrapper frees them on each way out of
    // this method. The pointer taken from it below is valid only as long as the wrapper lives.
    OwnedMaps<MyPrmLinkToAttrs> links;
    desc.prmLinkAttrs(links.maps);
    const MyPrmLinkToAttrs* memory = links.maps.value(ids[2]);
    if (memory && !memory->isEmpty()) {
        // The entries are keyed by component and five address numbers. With component 5, the
        // address "_3_1_0_0_2_" splits into five items, gets a "0" appended, has its map key 3
        // replaced by 5 and is looked up as "5/1/0/0/2/0".
        QStringList items = address.split(QLatin1Char('_'), Qt::SkipEmptyParts);
        if (items.size() != 6)
            items << QStringLiteral("0");
        items[0] = ids[3];
        const auto entry = memory->constFind(items.join(QLatin1Char('/')));
        if (entry != memory->constEnd()) {
            const int allowed = entry->toInt();
            // Only bits set in both words are cleared. Flags 5 with allowed 4 leave 1: global
            // links become possible and local ones stay blocked.
            flags &= ~(flags & allowed & (blockLocal | blockGlobal));
        }
    }
    return flags;
}

// The null string of a failed read does not begin with "_", so in buildLinkMenu a member that
// cannot be read does not hide its link.
QString WindowParameterLinks::readParameterName(const QString& memPath, const KXPRM_ID& id)
{
    CKXEditorMngCore* const core = m_window.core();
    KXPrmInfo read;
    read.record()->id = id;
    read.record()->select = nameRequest;
    if (!core || !core->getPrm(memPath, read.record()))
        return QString();
    return prmValToString(read.record()->vals[kxPrmNameSlot]);
}

bool WindowParameterLinks::canJoinLink(const QString& linkPath, tagKXPRM* record, bool global)
{
    CKXEditorMngCore* const core = m_window.core();
    if (!core)
        return false;
    // A global link's members are found under the area key by the last part of the path alone. The
    // rest of the path still matters, as it names the memory from which the candidate is read
    // below.
    KXLinkItemData members;
    const bool listed =
        global ? core->getPathLinkItemList(appendPath(m_window.areaKey(), lastPathPart(linkPath)), members.list())
               : core->getLinkItemList(linkPath, members.list());
    if (!listed)
        return false;
    // An empty link sets no range yet, so it takes whatever comes first.
    if (members.count() == 0)
        return true;
    KXPrmInfo candidate;
    candidate.record()->id = record->id;
    // The select word comes from the caller's record and has to ask for minimum and maximum.
    // buildLinkMenu sets it before it offers any link.
    candidate.record()->select = record->select;
    if (!core->getPrm(removeLastPathPart(linkPath), candidate.record()))
        return false;
    // The first member stands for the whole link; the others are not read.
    const tagKXLINK_ITEM& first = members.items()[0];
    KXPrmInfo member;
    member.record()->id = first.prm;
    member.record()->select = ParameterFlag::ReadAll;
    if (!core->getPrm(memberComponent(first), member.record()))
        return false;
    return sameRange(*candidate.record(), *member.record());
}

QMenu* WindowParameterLinks::buildLinkMenu(QList<QMenu*>& menus, QList<int>& global, QList<int>& local,
                                           const QString& cptPath, tagKXPRM* record, bool disabled, int flags)
{
    CKXEditorMngCore* const core = m_window.core();
    if (!core)
        return nullptr;
    auto* top = new QMenu;
    auto* globalMenu = new QMenu(CWidgetMng::tr("Global Link"));
    auto* localMenu = new QMenu(CWidgetMng::tr("Local Link"));
    // The menus are handed over before the first check that can fail, so the caller has them to
    // delete even when null is returned.
    menus << top << globalMenu << localMenu;
    record->select = rangeRequest;
    // A disabled parameter skips the linkable check: its menu is still built, with all entries
    // greyed out.
    if (!disabled) {
        KXPrmInfo read;
        read.record()->id = record->id;
        read.record()->select = rangeRequest;
        if (!core->getPrm(cptPath, read.record()) || !(read.record()->flags & linkableFlag))
            return nullptr;
    }
    KXLinkInfo ownLocal;
    KXLinkInfo ownGlobal;
    // DWORD(-1) marks "no link found", since the search may fill just one of the two records.
    ownLocal.record()->id = DWORD(-1);
    ownGlobal.record()->id = DWORD(-1);
    // A parameter that is already in a link of one kind is blocked from the other links of that
    // kind; its present link is shown with a check mark instead.
    if (core->findParameterLinks(m_window.areaKey(), cptPath, record->id, ownLocal, ownGlobal)) {
        if (ownLocal.record()->id != DWORD(-1) && ownLocal.record()->type == localKind)
            flags |= blockLocal;
        if (ownGlobal.record()->id != DWORD(-1) && ownGlobal.record()->type == globalKind)
            flags |= blockGlobal;
    }

    const QString memPath = pathHead(3, cptPath);
    KXLinkData locals;
    core->getLinkList(memPath, locals.list());
    for (ULONG i = 0; i < locals.count(); ++i) {
        const tagKXLINK& link = locals.items()[i];
        const QString linkPath = memPath + QLatin1Char('/') + QString::number(link.id);
        // A link of hidden parameters ("_" names) is the system's own.
        KXLinkItemData members;
        bool hidden = false;
        if (core->getLinkItemList(linkPath, members.list())) {
            for (ULONG m = 0; m < members.count() && !hidden; ++m)
                hidden = readParameterName(memPath, members.items()[m].prm).startsWith(QLatin1Char('_'));
        }
        // Hidden links, links of the other kind and those with a cLinkId are left out before a
        // number is given, so the item numbers count offered links and not places in the core's
        // list.
        if (hidden || link.type != localKind || link.cLinkId != 0)
            continue;
        // The number is taken before the identifier is appended: with two links already listed,
        // this entry is 0x2003 and its identifier becomes local[2]. Swapping the two lines would
        // shift every number by one.
        QAction* item = addMenuEntry(localMenu, linkName(link), localBase + int(local.size()) + 1);
        local << int(link.id);
        // canJoinLink comes last because it reads from the core; a blocked entry is spared those
        // reads.
        item->setEnabled(!disabled && !(flags & blockLocal) && canJoinLink(linkPath, record, false));
        if (ownLocal.record()->id != 0 && ownLocal.record()->id == link.id && ownLocal.record()->type == localKind) {
            item->setCheckable(true);
            item->setChecked(true);
        }
    }

    KXLinkData globals;
    core->getPathLinkList(m_window.areaKey(), globals.list());
    for (ULONG i = 0; i < globals.count(); ++i) {
        const tagKXLINK& link = globals.items()[i];
        if (link.type != globalKind || link.cLinkId != 0)
            continue;
        QAction* item = addMenuEntry(globalMenu, linkName(link), globalBase + int(global.size()) + 1);
        global << int(link.id);
        // The path joins the parameter's memory with a global identifier. canJoinLink needs both:
        // the memory to read the candidate, the identifier to find the members.
        const QString linkPath = memPath + QLatin1Char('/') + QString::number(link.id);
        item->setEnabled(!disabled && !(flags & blockGlobal) && canJoinLink(linkPath, record, true));
        if (ownGlobal.record()->type == globalKind && ownGlobal.record()->id != 0
            && ownGlobal.record()->id == link.id) {
            item->setCheckable(true);
            item->setChecked(true);
        }
    }

    globalMenu->addSeparator();
    addMenuEntry(globalMenu, CWidgetMng::tr("Add Group"), globalBase)->setEnabled(!disabled && !(flags & blockGlobal));
    localMenu->addSeparator();
    addMenuEntry(localMenu, CWidgetMng::tr("Add Group"), localBase)->setEnabled(!disabled && !(flags & blockLocal));
    top->addMenu(globalMenu);
    top->addMenu(localMenu);
    return top;
}

bool WindowParameterLinks::prepareLinkParameter(QWidget* widget, tagKXPRM* head, QString* path)
{
    if (!widgetParameter(widget, head, path))
        return false;
    // A graph's points are no parameter of their own.
    if (QLatin1String(widget->metaObject()->className()).contains(QLatin1String("Graph")))
        return false;
    const QVariant sub = widget->property("subNamedAddress");
    QList<int> indices;
    // Four indices in the order element, x, y, parameter replace those of the control's address,
    // and only when all four can be read. The rest of the identifier stays.
    if (sub.isValid() && scanAddress(sub.toString(), 4, &indices)) {
        head->id.elm = WORD(indices[0]);
        head->id.x = WORD(indices[1]);
        head->id.y = WORD(indices[2]);
        head->id.prm = WORD(indices[3]);
    }
    return true;
}

// The link path must have at least four parts: device, amplifier, memory and link. The component
// is not taken from the path but comes with the record's identifier.
bool WindowParameterLinks::addLinkMember(const QString& linkPath, const tagKXPRM& record, bool global)
{
    CKXEditorMngCore* const core = m_window.core();
    const QStringList parts = linkPath.split(QLatin1Char('/'));
    const QString id = prmIdToString(record.id);
    tagKXLINK_ITEM item{};
    if (parts.size() < 4 || !stringToGuid(parts[0], item.device) || !stringToGuid(parts[1], item.amp))
        return false;
    item.mem = parts[2].toUInt();
    item.prm = record.id;
    if (global)
        return core->insertPathLinkItem(appendPath(m_window.areaKey(), lastPathPart(linkPath)), &item);
    return core->insertLinkItem(QStringList{linkPath, parts[0], parts[1], parts[2], id}.join(QLatin1Char('/')), &item);
}

void WindowParameterLinks::joinLink(int id, QWidget* widget, bool global)
{
    CKXEditorMngCore* const core = m_window.core();
    if (!core || !widget)
        return;
    tagKXPRM head{};
    QString path;
    if (!widgetParameter(widget, &head, &path))
        return;
    // The range is read afresh rather than taken from the widget, and it is what the other
    // selected controls are measured against.
    KXPrmInfo reference;
    reference.record()->id = head.id;
    reference.record()->select = rangeRequest;
    if (!core->getPrm(path, reference.record()))
        return;
    const QString memPath = removeLastPathPart(path);
    QString link = memPath;
    bool mustWrite = false;
    if (id != 0) {
        link += QLatin1Char('/') + QString::number(id);
        KXLinkItemData members;
        // The count has to be taken before the parameter is added; afterwards the link would no
        // longer look empty.
        if (!global && core->getLinkItemList(link, members.list()) && members.count() == 0)
            mustWrite = true;
    } else {
        tagKXLINK fresh{};
        fresh.type = global ? globalKind : localKind;
        int index = 0;
        if (!(global ? core->insertPathLink(m_window.areaKey(), &fresh, &index)
                     : core->insertLink(memPath, &fresh, &index)))
            return;
        link += QLatin1Char('/') + QString::number(index);
        if (!addLinkMember(link, *reference.record(), global)) {
            // A link without its first member would stay behind empty,
            // marked as waiting for one: take it back and say so.
            tagKXLINK made{};
            made.id = DWORD(index);
            made.type = fresh.type;
            if (global)
                core->removePathLink(m_window.areaKey(), &made);
            else
                core->removeLink(memPath, &made);
            m_window.showWarning(CWidgetMng::tr("The parameter could not be added to a new link."));
            return;
        }
        mustWrite = true;
    }
    // A new link already received this member above, where a failure had to undo the link.
    if (id != 0)
        addLinkMember(link, *reference.record(), global);
    // Holds the member paths handled so far, so that two selected controls showing the same
    // parameter add it once.
    QStringList members{link + QLatin1Char('/') + prmIdToString(reference.record()->id)};
    if (mustWrite) {
        const QString written = global ? appendPath(m_window.areaKey(), lastPathPart(link)) : link;
        core->writeLink(written, 1, global ? 0 : 1, nullptr);
    }
    // A local list of guarded pointers: an entry turns null when its widget is destroyed, which
    // the loop tests for.
    const QList<QPointer<QWidget>> selection = m_window.formSelection().entries();
    // The rest of the selection joins only when the control acted on is part of it.
    if (!selection.contains(widget))
        return;
    for (const QPointer<QWidget>& other : selection) {
        if (!other || other == widget || other->isHidden())
            continue;
        tagKXPRM otherHead{};
        QString otherPath;
        if (!widgetParameter(other, &otherHead, &otherPath))
            continue;
        KXPrmInfo candidate;
        candidate.record()->id = otherHead.id;
        candidate.record()->select = rangeRequest;
        if (!core->getPrm(otherPath, candidate.record()) || !sameRange(*candidate.record(), *reference.record()))
            continue;
        const QString member = link + QLatin1Char('/') + prmIdToString(candidate.record()->id);
        if (members.contains(member) || !prepareLinkParameter(other, &otherHead, &otherPath))
            continue;
        addLinkMember(link, *candidate.record(), global);
        members << member;
    }
}

// An empty list clears all frames. A list with members only adds frames; those already drawn stay
// until clearLinkFrames runs.
void WindowParameterLinks::showLinkFrames(const tagKXLINK_ITEMS& items)
{
    if (m_window.editorKind() != EDITOR_CPT && m_window.editorKind() != EDITOR_CCPANEL)
        return;
    if (items.count == 0) {
        clearLinkFrames();
        return;
    }
    for (ULONG i = 0; i < items.count; ++i)
        markLinkMember(items.items[i]);
}

void WindowParameterLinks::markLinkMember(const tagKXLINK_ITEM& item)
{
    const QStringList parts = CKXEditorMngCore::linkItemToPath(item).split(QLatin1Char('/'));
    // Both sides are compared in lower case, since the hexadecimal digits of a GUID may be written
    // either way.
    const QString component = parts.mid(0, 4).join(QLatin1Char('/')).toLower();
    int key = -1;
    for (auto it = m_window.addressMap().constBegin(); it != m_window.addressMap().constEnd(); ++it) {
        if (it.value().toLower() == component)
            key = it.key().toInt();
    }
    if (key < 0)
        return;
    // The longer address with the ninth path part is tried first, then the one without it. With
    // key 3 and the parts 1, 0, 0, 2 and 0 that is "_3_1_0_0_2_0_", then "_3_1_0_0_2_".
    const QString address = QStringLiteral("_%1_%2_").arg(key).arg(parts.mid(4, 4).join(QLatin1Char('_')));
    QList<QWidget*> widgets = m_window.widgetsAt(address + parts.value(8) + QLatin1Char('_'));
    if (widgets.isEmpty())
        widgets = m_window.widgetsAt(address);
    for (QWidget* widget : std::as_const(widgets))
        setLinkFrame(widget, true);
}

// No record is kept of which controls were marked, so every registered address is visited.
void WindowParameterLinks::clearLinkFrames()
{
    for (const QString& address : m_window.registeredAddresses()) {
        for (QWidget* widget : m_window.widgetsAt(address))
            setLinkFrame(widget, false);
    }
}

void WindowParameterLinks::setLinkFrame(QWidget* widget, bool on)
{
    // A graph shows its links its own way.
    if (!widget || QLatin1String(widget->metaObject()->className()).contains(QLatin1String("Graph")))
        return;
    // Only a control that already has the property is touched; setting it on another would just
    // create a dynamic property there.
    if (widget->property("drawPrmLinkFrame").isValid())
        widget->setProperty("drawPrmLinkFrame", on);
}
