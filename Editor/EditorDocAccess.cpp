// The editor manager's document access: one row per member, each naming the
// document's data type, the event-list operation, the transaction and the
// form of the record the member passes.

#include "EditorDocAccess.h"

#include "EditorGuids.h"
#include "KXRecords.h"
#include "GuidLiteral.h"
#include "KXEditorInit.h"
#include "KXInfo.h"
#include "RecordRoutines.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <cstring>
#include <optional>

// Typed member calls become rows of a table, and one routine, access, carries them out. A member
// hands over its enumerator, a path, its record and the record's size. From these access finds the
// row, opens a transaction where one is due, passes a local copy of the record to the server and,
// for reads, copies the result back. The enumerators double as table positions, so both lists must
// keep the same order. setCurAmp chains two such reads and a write, while startCalibration goes to
// the server without table or transaction.
enum class EditorDocAccess::DocMember : int {
    setPrm,
    getPrm,
    getElmExList,
    setLibCptPreset,
    getDev,
    getAmp,
    getCCPanel,
    getCCPanelList,
    getUserCCPanel,
    getSolo,
    setSolo,
    setSoloItems,
    getFs,
    createGpLink,
    addGpLinkItem,
    setGpLinkOffset,
    clearGpLink,
    deleteGpLink,
    getCurSceneNo,
    getGp,
    getAreaList,
    getDevList,
    getAmpList,
    getScn,
    getScnList,
    getSLink,
    getSLinkList,
    getCur,
    setCurAmp,
    getMemList,
    getCpts,
    getCpt,
    getItemLabel,
    getElm,
    getCptPreset,
    setCptPreset,
    cmpCptPreset,
    insertLink,
    removeLink,
    getLink,
    getLinkList,
    setLink,
    insertLinkItem,
    removeLinkItem,
    getLinkItemList,
    insertPathLink,
    removePathLink,
    getPathLinkList,
    insertPathLinkItem,
    removePathLinkItem,
    getPathLinkItemList,
    insertCLink,
    removeCLink,
    insertCptLink,
    removeCptLink,
    setCptLink,
    getCptLinkList,
    insertCptLinkItem,
    removeCptLinkItem,
    setCptPathLink,
    getCptPathLinkList,
    getCptPathLinkItemList,
    getDevState,
    insertGpLink,
    getGpItemList,
    getSubGroupList,
    recallScene,
    storeScene,
    recallSceneLink,
    setPathLink,
};

namespace {

// Picks the server call in access. It also decides the direction of the data: Get and GetList copy
// the result back to the caller, the others leave the caller's record as it was.
enum class Op { Get, GetList, Set, SetParams, Insert, Remove };
// A read or a write transaction of the member's own, or one at the caller's
// choice.
enum class Tx { Read, Write, Optional };
// What the member passes: the caller's record, the record of a holder, the
// list of a list holder, or a zero record for a request that names only a path.
enum class Rec { Record, Holder, List, Empty };
// Departures from the usual course of an operation. IndexOut has an effect in the Insert case
// only, ExactOk in the Get case only.
enum class Extra {
    None,
    // The caller's index pointer goes to the document.
    IndexOut,
    // Only S_OK counts, not every success code.
    ExactOk,
};

struct DocAccessRow {
    // Not read when a call runs; it is there so that the order of the rows can be checked at
    // compile time.
    EditorDocAccess::DocMember member;
    GUID type;
    Op op;
    Tx tx;
    // access tells only Empty from the rest. Record, Holder and List run the same code, because
    // the member has already taken the plain struct out of its holder.
    Rec rec;
    Extra extra;
};

using M = EditorDocAccess::DocMember;

// Types that more than one row uses. The names on the left follow the editor's members and often
// differ from the document's: a path link is a SameLink there, and a component path link is a
// SameSubLink.
constexpr GUID ccPanelType = DocGuid::CCPanel;
constexpr GUID scnType = DocGuid::Scene;
constexpr GUID sLinkType = DocGuid::SceneLink;
constexpr GUID cptType = DocGuid::Component;
constexpr GUID linkType = DocGuid::Link;
constexpr GUID linkItemType = DocGuid::LinkData;
constexpr GUID pathLinkType = DocGuid::SameLink;
constexpr GUID pathLinkItemType = DocGuid::SameLinkMember;
constexpr GUID cLinkType = DocGuid::LinkEntry;
constexpr GUID cptLinkType = DocGuid::SameCptLink;
constexpr GUID cptLinkItemType = DocGuid::LinkItemList;
constexpr GUID cptPathLinkType = DocGuid::SameSubLink;

// One row per member, in the order of DocMember.
constexpr DocAccessRow docAccessTable[] = {
    {M::setPrm, DocGuid::Parameter, Op::Set, Tx::Optional, Rec::Record, Extra::None},
    {M::getPrm, DocGuid::Parameter, Op::Get, Tx::Read, Rec::Record, Extra::None},
    {M::getElmExList, DocGuid::ElementExtension, Op::GetList, Tx::Read, Rec::Record, Extra::None},
    {M::setLibCptPreset, DocGuid::ApplyCptPreset, Op::Set, Tx::Optional, Rec::Record, Extra::None},
    {M::getDev, DocGuid::Device, Op::Get, Tx::Read, Rec::Record, Extra::None},
    {M::getAmp, DocGuid::Amplifier, Op::Get, Tx::Read, Rec::Record, Extra::None},
    {M::getCCPanel, ccPanelType, Op::Get, Tx::Read, Rec::Record, Extra::None},
    {M::getCCPanelList, ccPanelType, Op::GetList, Tx::Read, Rec::Record, Extra::None},
    {M::getUserCCPanel, DocGuid::CustomPanelOfUser, Op::Get, Tx::Read, Rec::Record, Extra::None},
    {M::getSolo, DocGuid::SoloState, Op::Get, Tx::Read, Rec::Record, Extra::None},
    {M::setSolo, DocGuid::SoloState, Op::Set, Tx::Write, Rec::Record, Extra::None},
    {M::setSoloItems, DocGuid::SoloState, Op::SetParams, Tx::Write, Rec::List, Extra::None},
    {M::getFs, DocGuid::MemoryValue, Op::Get, Tx::Read, Rec::Record, Extra::None},
    {M::createGpLink, DocGuid::GroupLinkSet, Op::Insert, Tx::Write, Rec::Empty, Extra::None},
    {M::addGpLinkItem, DocGuid::GroupLinkMember, Op::Insert, Tx::Write, Rec::Record, Extra::None},
    {M::setGpLinkOffset, DocGuid::GroupLinkValue, Op::Set, Tx::Write, Rec::Record, Extra::None},
    {M::clearGpLink, DocGuid::LinkWrite, Op::Set, Tx::Write, Rec::Empty, Extra::None},
    {M::deleteGpLink, DocGuid::GroupLink, Op::Remove, Tx::Write, Rec::Empty, Extra::None},
    {M::getCurSceneNo, DocGuid::SceneStateCleared, Op::Get, Tx::Read, Rec::Record, Extra::None},
    {M::getGp, DocGuid::Group, Op::Get, Tx::Read, Rec::Record, Extra::None},
    {M::getAreaList, DocGuid::Area, Op::GetList, Tx::Read, Rec::List, Extra::None},
    {M::getDevList, DocGuid::Device, Op::GetList, Tx::Read, Rec::List, Extra::None},
    {M::getAmpList, DocGuid::Amplifier, Op::GetList, Tx::Read, Rec::List, Extra::None},
    {M::getScn, scnType, Op::Get, Tx::Read, Rec::Holder, Extra::None},
    {M::getScnList, scnType, Op::GetList, Tx::Read, Rec::List, Extra::None},
    {M::getSLink, sLinkType, Op::Get, Tx::Read, Rec::Holder, Extra::None},
    {M::getSLinkList, sLinkType, Op::GetList, Tx::Read, Rec::List, Extra::None},
    {M::getCur, DocGuid::CurrentState, Op::Get, Tx::Read, Rec::Record, Extra::None},
    {M::setCurAmp, DocGuid::CurrentState, Op::Set, Tx::Write, Rec::Record, Extra::None},
    {M::getMemList, DocGuid::Memory, Op::GetList, Tx::Read, Rec::List, Extra::None},
    {M::getCpts, cptType, Op::GetList, Tx::Read, Rec::List, Extra::None},
    {M::getCpt, cptType, Op::Get, Tx::Read, Rec::Holder, Extra::None},
    {M::getItemLabel, DocGuid::ElementName, Op::Get, Tx::Read, Rec::Holder, Extra::None},
    {M::getElm, DocGuid::Element, Op::Get, Tx::Read, Rec::Holder, Extra::None},
    {M::getCptPreset, DocGuid::CptPreset, Op::Get, Tx::Read, Rec::Holder, Extra::None},
    {M::setCptPreset, DocGuid::CptPreset, Op::Set, Tx::Write, Rec::Holder, Extra::None},
    {M::cmpCptPreset, DocGuid::CptPresetNames, Op::Get, Tx::Read, Rec::Record, Extra::ExactOk},
    {M::insertLink, linkType, Op::Insert, Tx::Write, Rec::Record, Extra::IndexOut},
    {M::removeLink, linkType, Op::Remove, Tx::Write, Rec::Record, Extra::None},
    {M::getLink, linkType, Op::Get, Tx::Read, Rec::Record, Extra::None},
    {M::getLinkList, linkType, Op::GetList, Tx::Read, Rec::Record, Extra::None},
    {M::setLink, linkType, Op::Set, Tx::Write, Rec::Record, Extra::None},
    {M::insertLinkItem, linkItemType, Op::Insert, Tx::Write, Rec::Record, Extra::None},
    {M::removeLinkItem, linkItemType, Op::Remove, Tx::Write, Rec::Empty, Extra::None},
    {M::getLinkItemList, linkItemType, Op::GetList, Tx::Read, Rec::Record, Extra::None},
    {M::insertPathLink, pathLinkType, Op::Insert, Tx::Write, Rec::Record, Extra::IndexOut},
    {M::removePathLink, pathLinkType, Op::Remove, Tx::Write, Rec::Record, Extra::None},
    {M::getPathLinkList, pathLinkType, Op::GetList, Tx::Read, Rec::Record, Extra::None},
    {M::insertPathLinkItem, pathLinkItemType, Op::Insert, Tx::Write, Rec::Record, Extra::None},
    {M::removePathLinkItem, pathLinkItemType, Op::Remove, Tx::Write, Rec::Empty, Extra::None},
    {M::getPathLinkItemList, pathLinkItemType, Op::GetList, Tx::Read, Rec::Record, Extra::None},
    {M::insertCLink, cLinkType, Op::Insert, Tx::Write, Rec::Record, Extra::IndexOut},
    {M::removeCLink, cLinkType, Op::Remove, Tx::Write, Rec::Record, Extra::None},
    {M::insertCptLink, cptLinkType, Op::Insert, Tx::Write, Rec::Record, Extra::IndexOut},
    {M::removeCptLink, cptLinkType, Op::Remove, Tx::Write, Rec::Record, Extra::None},
    {M::setCptLink, cptLinkType, Op::Set, Tx::Write, Rec::Record, Extra::None},
    {M::getCptLinkList, cptLinkType, Op::GetList, Tx::Read, Rec::Record, Extra::None},
    {M::insertCptLinkItem, cptLinkItemType, Op::Insert, Tx::Write, Rec::Record, Extra::None},
    {M::removeCptLinkItem, cptLinkItemType, Op::Remove, Tx::Write, Rec::Empty, Extra::None},
    {M::setCptPathLink, cptPathLinkType, Op::Set, Tx::Write, Rec::Record, Extra::None},
    {M::getCptPathLinkList, cptPathLinkType, Op::GetList, Tx::Read, Rec::Record, Extra::None},
    {M::getCptPathLinkItemList, DocGuid::SameSubLinkMembers, Op::GetList, Tx::Read, Rec::Record, Extra::None},
    {M::getDevState, DocGuid::DeviceStatus, Op::Get, Tx::Read, Rec::Record, Extra::None},
    {M::insertGpLink, DocGuid::GroupLink, Op::Insert, Tx::Write, Rec::Record, Extra::IndexOut},
    {M::getGpItemList, DocGuid::GroupMember, Op::GetList, Tx::Optional, Rec::List, Extra::None},
    {M::getSubGroupList, DocGuid::Group, Op::GetList, Tx::Optional, Rec::List, Extra::None},
    {M::recallScene, DocGuid::SceneRecall, Op::Set, Tx::Optional, Rec::Record, Extra::None},
    {M::storeScene, DocGuid::SceneStore, Op::Set, Tx::Optional, Rec::Record, Extra::None},
    {M::recallSceneLink, DocGuid::SceneLinkRecall, Op::Set, Tx::Optional, Rec::Record, Extra::None},
    {M::setPathLink, pathLinkType, Op::Set, Tx::Write, Rec::Record, Extra::None},
};

// Compares each row's member with a running count from 0 and stops at the first mismatch. If the
// rows of setPrm and getPrm were swapped, the first row would give 1 against 0 and the result
// would be false.
constexpr bool tableFollowsMembers()
{
    int i = 0;
    for (const DocAccessRow& row : docAccessTable)
        if (int(row.member) != i++)
            return false;
    return true;
}

} // namespace

// A row out of place would send a member's record under another member's type and operation, so
// the build stops instead. A new enumerator needs its row at the same position.
static_assert(tableFollowsMembers(), "the document access table lists the members in their order");

// Runs one row. For a row that is not Empty, record must point to size readable bytes, which a
// read also overwrites, and size must fit into a KXRecordArea. index and secondIndex may be null.
// ownTransaction counts only for Optional rows. The result is false when the transaction does not
// open or the server call does not succeed.
bool EditorDocAccess::access(DocMember member, const QString& path, void* record, std::size_t size, int* index,
                             bool ownTransaction, int* secondIndex)
{
    // The enumerator's value is the position: getPrm is 1 and so takes the second row.
    const DocAccessRow& row = docAccessTable[int(member)];
    // Read and Write rows are bracketed whatever the caller passes. An Optional row is bracketed
    // on request: setPrm with true opens a transaction, recallScene, which passes false, does not.
    const bool bracket = row.tx != Tx::Optional || ownTransaction;
    // The optional lets the guard be created under a condition and still live until the function
    // returns. Being declared before the path and the area, it is destroyed after them, so the
    // transaction covers the server call and the copying of results.
    std::optional<UpdateGuard> transaction;
    if (bracket) {
        // Everything but a Read row opens for writing, Optional rows included. The two Optional
        // list reads, getGpItemList and getSubGroupList, pass false and so never get here.
        transaction.emplace(m_server->eventList(), row.tx == Tx::Read ? UpdateMode::Read : UpdateMode::Write);
        // Leaving at this point keeps the caller's record and index values untouched.
        if (!transaction->isOpen())
            return false;
    }
    KXStrInfo wide(path);
    // The server works on this zeroed copy, not on the caller's record, which is what lets the
    // write members take const records. For an Empty row it stays all zero.
    KXRecordArea area{};
    // Reads copy in too, because a request can carry input in its record, as cmpCptPreset does.
    // The copy is shallow: pointers inside the record still lead to the caller's data.
    if (record && row.rec != Rec::Empty)
        std::memcpy(area.bytes, record, size);
    // The document fills two 32-bit words of an index.
    int indexWords[2] = {0, 0};
    // Stays null unless the row returns an index and the caller wants at least one of the two
    // words. With only secondIndex given, the server still gets room for both.
    int* indexOut = row.extra == Extra::IndexOut && (index || secondIndex) ? indexWords : nullptr;
    bool ok = false;
    // There is no default, so a compiler can warn when a new Op is left out. Until a case sets it,
    // ok is false.
    switch (row.op) {
    case Op::Get:
        // Success codes include S_FALSE, which getRecord's plain result could not tell from S_OK.
        // Here the code itself is fetched, and S_FALSE makes ok false.
        if (row.extra == Extra::ExactOk) {
            // Starts as a failure, so a code that is never filled in does not pass for S_OK.
            HRESULT hr = E_FAIL;
            ok = m_server->getRecordResult(row.type, wide.record(), area.bytes, &hr) && hr == S_OK;
        } else {
            ok = m_server->getRecord(row.type, wide.record(), area.bytes);
        }
        break;
    case Op::GetList:
        ok = m_server->getList(row.type, wide.record(), area.bytes);
        break;
    case Op::Set:
        ok = m_server->setRecord(row.type, wide.record(), area.bytes);
        break;
    case Op::SetParams:
        // Reached by setSoloItems alone; the area then holds the list struct, with the items
        // behind its pointer.
        ok = m_server->setParams(row.type, wide.record(), area.bytes);
        break;
    case Op::Insert:
        // indexOut may be null here, when the row has no index or the caller asked for none.
        ok = m_server->insertRecord(row.type, wide.record(), area.bytes, indexOut);
        break;
    case Op::Remove:
        ok = m_server->removeRecord(row.type, wide.record(), area.bytes);
        break;
    }
    // A read leaves the record as the document left it, also when it failed.
    if (record && (row.op == Op::Get || row.op == Op::GetList))
        std::memcpy(record, area.bytes, size);
    // Index values are handed out on success only; otherwise the caller's variables keep what they
    // held. With the words 4 and 1, index receives 4 and secondIndex receives 1.
    if (ok && indexOut && index)
        *index = indexWords[0];
    // Tested apart from index, since a caller may ask for either word without the other.
    if (ok && indexOut && secondIndex)
        *secondIndex = indexWords[1];
    return ok;
}

// Pass false for ownTransaction when the call belongs to a transaction that the caller has already
// opened; with true the write gets its own.
void EditorDocAccess::setPrm(const QString& path, const tagKXPRM* prm, bool ownTransaction)
{
    // The cast only fits the signature of access. A Set row reads the record and never copies back
    // into it, so the caller's const data stays as it is.
    access(M::setPrm, path, const_cast<tagKXPRM*>(prm), sizeof *prm, nullptr, ownTransaction);
}

// What prm holds beforehand goes to the document with the request, so it should be initialised.
// After a failed server call it holds whatever the document left in the record.
bool EditorDocAccess::getPrm(const QString& path, tagKXPRM* prm)
{
    return access(M::getPrm, path, prm, sizeof *prm);
}

bool EditorDocAccess::getElmExList(const QString& path, tagKXELM_EXS* list)
{
    // The size covers the list struct alone. Elements it points to are not copied here, only the
    // pointer is.
    return access(M::getElmExList, path, list, sizeof *list);
}

void EditorDocAccess::setLibCptPreset(const QString& path, const tagKXCPT_PRESET* preset, bool ownTransaction)
{
    // Safe to cast for the same reason as in setPrm: this is a Set row, which has no copy back.
    access(M::setLibCptPreset, path, const_cast<tagKXCPT_PRESET*>(preset), sizeof *preset, nullptr, ownTransaction);
}

// Also fills the device part of the record that setCurAmp writes.
bool EditorDocAccess::getDev(const QString& path, tagKXDEV* dev)
{
    return access(M::getDev, path, dev, sizeof *dev);
}

bool EditorDocAccess::getAmp(const QString& path, tagKXAMP* amp)
{
    return access(M::getAmp, path, amp, sizeof *amp);
}

bool EditorDocAccess::getCCPanel(const QString& path, tagKXCCPANEL* panel)
{
    return access(M::getCCPanel, path, panel, sizeof *panel);
}

// Uses the same document type as getCCPanel; the list operation and the list struct make the
// difference.
bool EditorDocAccess::getCCPanelList(const QString& path, tagKXCCPANELS* list)
{
    return access(M::getCCPanelList, path, list, sizeof *list);
}

bool EditorDocAccess::getUserCCPanel(const QString& path, tagKXCCPANEL* panel)
{
    return access(M::getUserCCPanel, path, panel, sizeof *panel);
}

bool EditorDocAccess::getSolo(const QString& path, tagKXSOLO* solo)
{
    return access(M::getSolo, path, solo, sizeof *solo);
}

// Writes one solo record through setRecord, whereas setSoloItems sends a list of the same type
// through setParams.
bool EditorDocAccess::setSolo(const QString& path, const tagKXSOLO* solo)
{
    return access(M::setSolo, path, const_cast<tagKXSOLO*>(solo), sizeof *solo);
}

bool EditorDocAccess::setSoloItems(const QString& path, KXSoloItemData& items)
{
    // sizeof does not evaluate its operand, so list() is called once, for the pointer. The members
    // below that take holders rely on the same form.
    return access(M::setSoloItems, path, items.list(), sizeof *items.list());
}

// The record is a bare DWORD, so just its four bytes travel in and out of the area.
bool EditorDocAccess::getFs(const QString& path, DWORD* value)
{
    return access(M::getFs, path, value, sizeof *value);
}

bool EditorDocAccess::createGpLink(const QString& path)
{
    // With no record and size 0 nothing is copied, and the server receives the path with a zeroed
    // area.
    return access(M::createGpLink, path, nullptr, 0);
}

bool EditorDocAccess::addGpLinkItem(const QString& path, const tagKXLINK_ITEM* item)
{
    return access(M::addGpLinkItem, path, const_cast<tagKXLINK_ITEM*>(item), sizeof *item);
}

bool EditorDocAccess::setGpLinkOffset(const QString& path, const tagKXLINK_OFFSET* offset)
{
    return access(M::setGpLinkOffset, path, const_cast<tagKXLINK_OFFSET*>(offset), sizeof *offset);
}

// Clearing is a Set of type LinkWrite with a zeroed record. Deleting, below, is a Remove of type
// GroupLink, so the two differ in type as well as in operation.
bool EditorDocAccess::clearGpLink(const QString& path)
{
    return access(M::clearGpLink, path, nullptr, 0);
}

bool EditorDocAccess::deleteGpLink(const QString& path)
{
    return access(M::deleteGpLink, path, nullptr, 0);
}

// The value is read under the type SceneStateCleared, as a single DWORD.
bool EditorDocAccess::getCurSceneNo(const QString& path, DWORD* value)
{
    return access(M::getCurSceneNo, path, value, sizeof *value);
}

bool EditorDocAccess::getGp(const QString& path, tagKXGP* gp)
{
    return access(M::getGp, path, gp, sizeof *gp);
}

// Takes no path and sends an empty one, as getDevList does.
bool EditorDocAccess::getAreaList(KXAreaData& list)
{
    return access(M::getAreaList, QString(), list.list(), sizeof *list.list());
}

bool EditorDocAccess::getDevList(KXDevData& list)
{
    return access(M::getDevList, QString(), list.list(), sizeof *list.list());
}

bool EditorDocAccess::getAmpList(const QString& path, KXAmpData& list)
{
    return access(M::getAmpList, path, list.list(), sizeof *list.list());
}

bool EditorDocAccess::getScn(const QString& path, KXScnInfo& scn)
{
    // access writes straight into the struct inside the holder. What the holder had before goes in
    // with the request, and afterwards it shows what the document returned, even after a failed
    // read.
    return access(M::getScn, path, scn.record(), sizeof *scn.record());
}

bool EditorDocAccess::getScnList(const QString& path, KXScnData& list)
{
    return access(M::getScnList, path, list.list(), sizeof *list.list());
}

bool EditorDocAccess::getSLink(const QString& path, KXSLinkInfo& link)
{
    return access(M::getSLink, path, link.record(), sizeof *link.record());
}

bool EditorDocAccess::getSLinkList(const QString& path, KXSLinkData& list)
{
    return access(M::getSLinkList, path, list.list(), sizeof *list.list());
}

bool EditorDocAccess::getCur(const QString& path, tagKXCUR* cur)
{
    return access(M::getCur, path, cur, sizeof *cur);
}

// The caller passes the plain struct here although the row says List. This changes nothing, as
// access treats both forms alike.
bool EditorDocAccess::getMemList(const QString& path, tagKXMEMS* list)
{
    return access(M::getMemList, path, list, sizeof *list);
}

bool EditorDocAccess::getCpts(const QString& path, KXCptData& list)
{
    return access(M::getCpts, path, list.list(), sizeof *list.list());
}

bool EditorDocAccess::getCpt(const QString& path, KXCptInfo& cpt)
{
    return access(M::getCpt, path, cpt.record(), sizeof *cpt.record());
}

// The holder type that access uses to pass the path serves here to receive the text.
bool EditorDocAccess::getItemLabel(const QString& path, KXStrInfo& label)
{
    return access(M::getItemLabel, path, label.record(), sizeof *label.record());
}

bool EditorDocAccess::getElm(const QString& path, KXElmInfo& elm)
{
    return access(M::getElm, path, elm.record(), sizeof *elm.record());
}

bool EditorDocAccess::getCptPreset(const QString& path, KXCptPresetInfo& preset)
{
    return access(M::getCptPreset, path, preset.record(), sizeof *preset.record());
}

bool EditorDocAccess::setCptPreset(const QString& path, const KXCptPresetInfo& preset)
{
    // The const holder gives a const record, and the cast is needed for access alone; the Set row
    // leaves the preset unchanged.
    return access(M::setCptPreset, path, const_cast<tagKXCPT_PRESET*>(preset.record()), sizeof *preset.record());
}

// True only when the server answers exactly S_OK. The preset is input, although the row is a Get,
// and it must not be null.
bool EditorDocAccess::cmpCptPreset(const QString& path, const tagKXCPT_PRESET* preset)
{
    // A Get row copies the area back into the record it was given. The local copy takes that
    // write, so the caller's const preset is not altered.
    tagKXCPT_PRESET copy = *preset;
    return access(M::cmpCptPreset, path, &copy, sizeof copy);
}

// On success index receives the first index word. It may be null, in which case the server is not
// asked for an index.
bool EditorDocAccess::insertLink(const QString& path, const tagKXLINK* link, int* index)
{
    return access(M::insertLink, path, const_cast<tagKXLINK*>(link), sizeof *link, index);
}

// The link record goes along with the path, unlike removeLinkItem, whose path alone names what to
// remove.
bool EditorDocAccess::removeLink(const QString& path, const tagKXLINK* link)
{
    return access(M::removeLink, path, const_cast<tagKXLINK*>(link), sizeof *link);
}

bool EditorDocAccess::getLink(const QString& path, tagKXLINK* link)
{
    return access(M::getLink, path, link, sizeof *link);
}

bool EditorDocAccess::getLinkList(const QString& path, tagKXLINKS* list)
{
    return access(M::getLinkList, path, list, sizeof *list);
}

bool EditorDocAccess::setLink(const QString& path, const tagKXLINK* link)
{
    return access(M::setLink, path, const_cast<tagKXLINK*>(link), sizeof *link);
}

bool EditorDocAccess::insertLinkItem(const QString& path, const tagKXLINK_ITEM* item)
{
    return access(M::insertLinkItem, path, const_cast<tagKXLINK_ITEM*>(item), sizeof *item);
}

bool EditorDocAccess::removeLinkItem(const QString& path)
{
    return access(M::removeLinkItem, path, nullptr, 0);
}

bool EditorDocAccess::getLinkItemList(const QString& path, tagKXLINK_ITEMS* list)
{
    return access(M::getLinkItemList, path, list, sizeof *list);
}

// Same course as insertLink, under the type SameLink.
bool EditorDocAccess::insertPathLink(const QString& path, const tagKXLINK* link, int* index)
{
    return access(M::insertPathLink, path, const_cast<tagKXLINK*>(link), sizeof *link, index);
}

bool EditorDocAccess::removePathLink(const QString& path, const tagKXLINK* link)
{
    return access(M::removePathLink, path, const_cast<tagKXLINK*>(link), sizeof *link);
}

bool EditorDocAccess::getPathLinkList(const QString& path, tagKXLINKS* list)
{
    return access(M::getPathLinkList, path, list, sizeof *list);
}

bool EditorDocAccess::insertPathLinkItem(const QString& path, const tagKXLINK_ITEM* item)
{
    return access(M::insertPathLinkItem, path, const_cast<tagKXLINK_ITEM*>(item), sizeof *item);
}

// No record is passed, so the server gets a zeroed area and has to find the item by its path.
bool EditorDocAccess::removePathLinkItem(const QString& path)
{
    return access(M::removePathLinkItem, path, nullptr, 0);
}

bool EditorDocAccess::getPathLinkItemList(const QString& path, tagKXLINK_ITEMS* list)
{
    return access(M::getPathLinkItemList, path, list, sizeof *list);
}

bool EditorDocAccess::insertCLink(const QString& path, const tagKXLINK* link, int* index, int* secondIndex)
{
    // The true is there only to reach the parameter behind it. This row is a Write row and is
    // bracketed in either case.
    return access(M::insertCLink, path, const_cast<tagKXLINK*>(link), sizeof *link, index, true, secondIndex);
}

bool EditorDocAccess::removeCLink(const QString& path, const tagKXLINK* link)
{
    return access(M::removeCLink, path, const_cast<tagKXLINK*>(link), sizeof *link);
}

// Either pointer may be null. The server is asked for the index words when at least one is given.
bool EditorDocAccess::insertCptLink(const QString& path, const tagKXLINK* link, int* index, int* secondIndex)
{
    return access(M::insertCptLink, path, const_cast<tagKXLINK*>(link), sizeof *link, index, true, secondIndex);
}

bool EditorDocAccess::removeCptLink(const QString& path, const tagKXLINK* link)
{
    return access(M::removeCptLink, path, const_cast<tagKXLINK*>(link), sizeof *link);
}

bool EditorDocAccess::setCptLink(const QString& path, const tagKXLINK* link)
{
    return access(M::setCptLink, path, const_cast<tagKXLINK*>(link), sizeof *link);
}

bool EditorDocAccess::getCptLinkList(const QString& path, tagKXLINKS* list)
{
    return access(M::getCptLinkList, path, list, sizeof *list);
}

bool EditorDocAccess::insertCptLinkItem(const QString& path, const tagKXLINK_ITEM* item)
{
    return access(M::insertCptLinkItem, path, const_cast<tagKXLINK_ITEM*>(item), sizeof *item);
}

bool EditorDocAccess::removeCptLinkItem(const QString& path)
{
    return access(M::removeCptLinkItem, path, nullptr, 0);
}

// Stored under the type SameSubLink, so it does not touch the SameCptLink entries that setCptLink
// writes.
bool EditorDocAccess::setCptPathLink(const QString& path, const tagKXLINK* link)
{
    return access(M::setCptPathLink, path, const_cast<tagKXLINK*>(link), sizeof *link);
}

bool EditorDocAccess::getCptPathLinkList(const QString& path, tagKXLINKS* list)
{
    return access(M::getCptPathLinkList, path, list, sizeof *list);
}

// The items have a type of their own, SameSubLinkMembers, which is used in this row alone and
// therefore has no short name above.
bool EditorDocAccess::getCptPathLinkItemList(const QString& path, tagKXLINK_ITEMS* list)
{
    return access(M::getCptPathLinkItemList, path, list, sizeof *list);
}

bool EditorDocAccess::getDevState(const QString& path, DWORD* state)
{
    return access(M::getDevState, path, state, sizeof *state);
}

// Inserts the type that deleteGpLink removes, GroupLink. createGpLink inserts another one,
// GroupLinkSet.
bool EditorDocAccess::insertGpLink(const QString& path, const tagKXLINK* link, int* index)
{
    return access(M::insertGpLink, path, const_cast<tagKXLINK*>(link), sizeof *link, index);
}

bool EditorDocAccess::getGpItemList(const QString& path, KXGpItemData& list)
{
    // The false means that no transaction is opened here; any bracket around the read is the
    // caller's.
    return access(M::getGpItemList, path, list.list(), sizeof *list.list(), nullptr, false);
}

// Reads the same type as getGp, but as a list and without a transaction of its own.
bool EditorDocAccess::getSubGroupList(const QString& path, KXGpData& list)
{
    return access(M::getSubGroupList, path, list.list(), sizeof *list.list(), nullptr, false);
}

// Opens no transaction, so a caller can place the recall and other steps in one of its own.
// storeScene and recallSceneLink work the same way.
bool EditorDocAccess::recallScene(const QString& path, const tagKXSCN* scn)
{
    return access(M::recallScene, path, const_cast<tagKXSCN*>(scn), sizeof *scn, nullptr, false);
}

bool EditorDocAccess::storeScene(const QString& path, const tagKXSCN* scn)
{
    return access(M::storeScene, path, const_cast<tagKXSCN*>(scn), sizeof *scn, nullptr, false);
}

bool EditorDocAccess::recallSceneLink(const QString& path, const tagKXSLINK* link)
{
    return access(M::recallSceneLink, path, const_cast<tagKXSLINK*>(link), sizeof *link, nullptr, false);
}

// Its enumerator is the last one, apart from the other path link members, and its row is therefore
// the last in the table.
bool EditorDocAccess::setPathLink(const QString& path, const tagKXLINK* link)
{
    return access(M::setPathLink, path, const_cast<tagKXLINK*>(link), sizeof *link);
}

// ---- other host calls -----------------------------------------------------------------------------

bool EditorDocAccess::setCurAmp(const QString& path)
{
    // Zeroed first, so that the release at the end finds empty fields wherever a read did not get
    // that far.
    tagKXCUR cur{};
    // The amplifier is read only if the device was. Each call closes its own read transaction on
    // return, so none of them is open when the write begins.
    bool ok = getDev(path, &cur.dev) && getAmp(path, &cur.amp);
    if (ok) {
        // Set after both parts have been filled, and sent with them in the one record.
        cur.flags = 0x2;
        ok = access(M::setCurAmp, path, &cur, sizeof cur);
    }
    // Runs on success and on failure alike, because a device read that worked may have left data
    // to release even when the amplifier read failed. The write has finished with the record by
    // now.
    freeCurRecord(&cur);
    return ok;
}

bool EditorDocAccess::startCalibration(const QString& path, bool option, bool start)
{
    KXStrInfo wide(path);
    // The value is the inverse of the flag: option true sends 0, option false sends 1. It goes
    // along with a stop request too.
    DWORD value = option ? 0 : 1;
    // start only chooses which request is sent; path, size and value are the same for both. The
    // server's answer is returned as it is.
    return m_server->transRequest(start ? EditorGuid::StartCalibration : EditorGuid::StopCalibration, wide.record(),
                                  int(kxDwordRecordSize), &value);
}
