// The editor manager's document access: one row per member, each naming the
// document's data type, the event-list operation, the transaction and the
// form of the record the member passes.

#include "KXEditorMngCore.h"

#include "EditorGuids.h"
#include "EditorRecords.h"
#include "GuidLiteral.h"
#include "KXEditorInit.h"
#include "KXInfo.h"
#include "RecordRoutines.h"

#include <cstring>

// All that tells one member from another, apart from its record; access does the rest. Read and
// Write open a transaction on each call, while Optional leaves the choice to the caller.
struct CKXEditorMngCore::DocAccessRow {
    GUID type;
    Op op;
    Tx tx;
    // The document's own result must be S_OK, not merely a success code.
    bool exact = false;
};

namespace {

using Row = CKXEditorMngCore::DocAccessRow;
using Op = CKXEditorMngCore::Op;
using Tx = CKXEditorMngCore::Tx;

// A type that several rows share has a name here, so that reading and writing can't drift apart. A
// type that serves one row is written in that row.
constexpr GUID prmType = kxGuid("{9C355F33-02E1-4979-B376-64F198BC5368}");
constexpr GUID ccPanelType = kxGuid("{2998B30E-AF98-43E1-9B77-A37F74B13C5B}");
constexpr GUID soloType = kxGuid("{543B66AF-8A38-4168-9A48-F39FAEBAE3E5}");
constexpr GUID devType = kxGuid("{05BD5C4B-7E87-45A6-A8AA-CDED545E469D}");
constexpr GUID ampType = kxGuid("{0882F4F2-AE3F-44A7-A75A-0746A08588D2}");
constexpr GUID scnType = kxGuid("{D9C9CC59-5A39-4563-9AC4-728A55D36687}");
constexpr GUID sLinkType = kxGuid("{ACDAE9E2-9017-4A76-90D3-139EE2E1BC71}");
constexpr GUID cptType = kxGuid("{D79B891D-E6B7-452A-982B-3341B33093C8}");
constexpr GUID cptPresetType = kxGuid("{EE8AC39A-4B29-4360-93BC-180F3113224B}");
constexpr GUID linkType = kxGuid("{D25485F0-5276-46EA-8563-4797343763D3}");
constexpr GUID linkItemType = kxGuid("{6012936F-BD4D-42E5-8E84-034FD45D1F57}");
constexpr GUID pathLinkType = kxGuid("{339233B3-FDF6-4C0B-B29C-6F077A8A36B3}");
constexpr GUID pathLinkItemType = kxGuid("{272FF7A5-8D6A-41CD-9270-45840DBF78F2}");
constexpr GUID cLinkType = kxGuid("{C6292764-DCCE-42A9-A7A5-91BC4389542C}");
constexpr GUID cptLinkType = kxGuid("{A1506E66-0206-4BED-8803-866A10A414FC}");
constexpr GUID cptLinkItemType = kxGuid("{1AC79807-37A3-4556-AEE7-AF9375896BCD}");
constexpr GUID cptPathLinkType = kxGuid("{5E2AF193-5E26-41E6-8629-7B48CCA7C0F5}");

// This row and setLibCptPresetRow are the two optional ones: their members take a flag, so that a
// caller can put several writes into one transaction of its own.
const Row setPrmRow{prmType, Op::Set, Tx::Optional};
const Row getPrmRow{prmType, Op::Get, Tx::Read};
const Row getElmExListRow{kxGuid("{385D770B-E79E-4575-A37F-ACA72496E4A9}"), Op::GetList, Tx::Read};
const Row setLibCptPresetRow{kxGuid("{EA7F647F-7F64-4832-B762-553EDB9E9AC9}"), Op::Set, Tx::Optional};
const Row getDevRow{devType, Op::Get, Tx::Read};
const Row getAmpRow{ampType, Op::Get, Tx::Read};
const Row getCCPanelRow{ccPanelType, Op::Get, Tx::Read};
const Row getCCPanelListRow{ccPanelType, Op::GetList, Tx::Read};
const Row getUserCCPanelRow{kxGuid("{C4FFCEE8-0D78-4AAF-B4D7-66697A15976E}"), Op::Get, Tx::Read};
const Row getSoloRow{soloType, Op::Get, Tx::Read};
const Row setSoloRow{soloType, Op::Set, Tx::Write};
// Same type as setSoloRow but another operation, so access hands the record to setParams and not
// to setRecord.
const Row setSoloItemsRow{soloType, Op::SetParams, Tx::Write};
const Row getFsRow{kxGuid("{75282A26-29F3-4688-831A-5E788A1343E9}"), Op::Get, Tx::Read};
// Each step of a group link has a type of its own, unlike the link rows below, where one type
// serves several operations.
const Row createGpLinkRow{kxGuid("{68F9041A-817E-43FF-8293-88F866FF689E}"), Op::Insert, Tx::Write};
const Row addGpLinkItemRow{kxGuid("{9EE38FFB-D188-46D1-85CD-4B297BB544C8}"), Op::Insert, Tx::Write};
const Row setGpLinkOffsetRow{kxGuid("{D835A280-8E0D-4F39-979A-AFADC875D516}"), Op::Set, Tx::Write};
const Row clearGpLinkRow{kxGuid("{516AE657-8BB4-4CA5-9821-1884F8F73991}"), Op::Set, Tx::Write};
const Row deleteGpLinkRow{kxGuid("{D63AC265-CF30-4DF0-BE55-314307A8FBDA}"), Op::Remove, Tx::Write};
const Row getCurSceneNoRow{kxGuid("{D28B127A-5D8C-4112-BB87-4D9B5ACB7B54}"), Op::Get, Tx::Read};
const Row getGpRow{kxGuid("{DDADAA08-906D-429C-BE2F-DA22776AD176}"), Op::Get, Tx::Read};
const Row getAreaListRow{kxGuid("{B9E01546-3997-4081-AE89-940609A318F2}"), Op::GetList, Tx::Read};
const Row getDevListRow{devType, Op::GetList, Tx::Read};
const Row getAmpListRow{ampType, Op::GetList, Tx::Read};
const Row getScnRow{scnType, Op::Get, Tx::Read};
const Row getScnListRow{scnType, Op::GetList, Tx::Read};
const Row getSLinkRow{sLinkType, Op::Get, Tx::Read};
const Row getSLinkListRow{sLinkType, Op::GetList, Tx::Read};
// The two current-state rows take their type from the shared ids, since the name isn't local to
// these rows.
const Row getCurRow{EditorGuid::CurrentState, Op::Get, Tx::Read};
const Row setCurRow{EditorGuid::CurrentState, Op::Set, Tx::Write};
const Row getMemListRow{kxGuid("{D6F47731-862C-4198-88CD-895C41B1D122}"), Op::GetList, Tx::Read};
const Row getCptsRow{cptType, Op::GetList, Tx::Read};
const Row getCptRow{cptType, Op::Get, Tx::Read};
const Row getItemLabelRow{kxGuid("{677817B2-37C9-4CBC-9379-35EC7536AEBE}"), Op::Get, Tx::Read};
const Row getElmRow{kxGuid("{933CBD4D-E7BC-4952-B1E0-50694E62D9F7}"), Op::Get, Tx::Read};
const Row getCptPresetRow{cptPresetType, Op::Get, Tx::Read};
const Row setCptPresetRow{cptPresetType, Op::Set, Tx::Write};
// The one exact row. A comparison may succeed as a call and still answer something other than
// S_OK, and that answer must count as no.
const Row cmpCptPresetRow{kxGuid("{5706B2B1-7D02-4D5C-8CE0-B04BFE0FAF04}"), Op::Get, Tx::Read, true};
// The link families follow one pattern: a type for the link, one for its items, and a row for each
// operation that a member offers. Inserts, removals and sets write; gets and lists read.
const Row insertLinkRow{linkType, Op::Insert, Tx::Write};
const Row removeLinkRow{linkType, Op::Remove, Tx::Write};
const Row getLinkRow{linkType, Op::Get, Tx::Read};
const Row getLinkListRow{linkType, Op::GetList, Tx::Read};
const Row setLinkRow{linkType, Op::Set, Tx::Write};
const Row insertLinkItemRow{linkItemType, Op::Insert, Tx::Write};
const Row removeLinkItemRow{linkItemType, Op::Remove, Tx::Write};
const Row getLinkItemListRow{linkItemType, Op::GetList, Tx::Read};
const Row insertPathLinkRow{pathLinkType, Op::Insert, Tx::Write};
const Row removePathLinkRow{pathLinkType, Op::Remove, Tx::Write};
const Row getPathLinkListRow{pathLinkType, Op::GetList, Tx::Read};
const Row insertPathLinkItemRow{pathLinkItemType, Op::Insert, Tx::Write};
const Row removePathLinkItemRow{pathLinkItemType, Op::Remove, Tx::Write};
const Row getPathLinkItemListRow{pathLinkItemType, Op::GetList, Tx::Read};
const Row insertCLinkRow{cLinkType, Op::Insert, Tx::Write};
const Row removeCLinkRow{cLinkType, Op::Remove, Tx::Write};
const Row insertCptLinkRow{cptLinkType, Op::Insert, Tx::Write};
const Row removeCptLinkRow{cptLinkType, Op::Remove, Tx::Write};
const Row setCptLinkRow{cptLinkType, Op::Set, Tx::Write};
const Row getCptLinkListRow{cptLinkType, Op::GetList, Tx::Read};
const Row insertCptLinkItemRow{cptLinkItemType, Op::Insert, Tx::Write};
const Row removeCptLinkItemRow{cptLinkItemType, Op::Remove, Tx::Write};
const Row setCptPathLinkRow{cptPathLinkType, Op::Set, Tx::Write};
const Row getCptPathLinkListRow{cptPathLinkType, Op::GetList, Tx::Read};
// The items of a component path link are listed under their own type, and no row here inserts or
// removes them.
const Row getCptPathLinkItemListRow{kxGuid("{9D7C15E4-C0DD-483E-BE4A-BD976559774A}"), Op::GetList, Tx::Read};
const Row getDevStateRow{kxGuid("{BB4FE79D-1D9F-4997-BC4E-66D7288B41AA}"), Op::Get, Tx::Read};

// Ends the member's own transaction however the member is left.
class TransactionEnd {
public:
    // Takes a transaction that has already been begun, or none: with open false the object does
    // nothing, so access can create it in both cases.
    TransactionEnd(KXEditorInit* server, bool open) : m_server(server), m_open(open) {}
    ~TransactionEnd()
    {
        if (m_open)
            m_server->endUpdate();
    }
    // A copy would end the same transaction a second time.
    TransactionEnd(const TransactionEnd&) = delete;
    TransactionEnd& operator=(const TransactionEnd&) = delete;

private:
    // Borrowed, not owned; the server has to outlive the object, which lasts for one call of
    // access.
    KXEditorInit* m_server;
    bool m_open;
};

} // namespace

// Carries out one row: begins the transaction if needed, copies the record into a local area,
// makes the call the row names and copies a read result back. False means that the transaction
// couldn't begin or that the call failed; the caller can't tell which.
bool CKXEditorMngCore::access(const DocAccessRow& row, const QString& path, void* record, std::size_t size,
                              int* index, bool ownTransaction)
{
    // The caller's flag matters for optional rows alone. With Optional and false there is neither
    // a begin nor an end here, and the write falls under whatever transaction the caller holds.
    const bool bracket = row.tx != Tx::Optional || ownTransaction;
    // Read rows pass 0, both other kinds 1. The return comes before the guard exists, so a begin
    // that failed isn't followed by an end.
    if (bracket && !m_server->beginUpdate(row.tx == Tx::Read ? 0 : 1))
        return false;
    // Created before the other locals and so destroyed after them: the transaction ends once the
    // results are copied out, whichever way the function is left.
    TransactionEnd end(m_server, bracket);
    KXStrInfo wide(path);
    // The document works on this zeroed area and not on the caller's record. Size must not exceed
    // the area. A member without a record passes null and 0, and the document then gets the zeros.
    KXRecordArea area{};
    if (record)
        std::memcpy(area.bytes, record, size);
    // The document fills two 32-bit words of an index.
    int indexWords[2] = {0, 0};
    // A caller that doesn't want the index passes null, and the document is given null as well.
    int* indexOut = index ? indexWords : nullptr;
    bool ok = false;
    switch (row.op) {
    case Op::Get:
        if (row.exact) {
            HRESULT hr = E_FAIL;
            // Both must hold: the call went through, and its own result is S_OK. S_FALSE is a
            // success code too, yet it gives false here.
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
        ok = m_server->setParams(row.type, wide.record(), area.bytes);
        break;
    case Op::Insert:
        ok = m_server->insertRecord(row.type, wide.record(), area.bytes, indexOut);
        break;
    case Op::Remove:
        ok = m_server->removeRecord(row.type, wide.record(), area.bytes);
        break;
    }
    // Only reads are copied back; the writing operations leave the caller's record untouched,
    // which is what lets the members cast away const. The copy doesn't wait for ok, so after a
    // failed read the record holds whatever the area held, not necessarily its old content.
    if (record && (row.op == Op::Get || row.op == Op::GetList))
        std::memcpy(record, area.bytes, size);
    // Set only on success, from the first of the two words; after a failure the caller's variable
    // keeps its old value.
    if (ok && index)
        *index = indexWords[0];
    return ok;
}

// Gives no result, so a caller can't see a failed write. Pass false for the flag when the write
// belongs to a transaction that is already open.
void CKXEditorMngCore::setPrm(const QString& path, const tagKXPRM* prm, bool ownTransaction)
{
    access(setPrmRow, path, const_cast<tagKXPRM*>(prm), sizeof *prm, nullptr, ownTransaction);
}

bool CKXEditorMngCore::getPrm(const QString& path, tagKXPRM* prm)
{
    // The record goes both ways: what the caller has filled in is copied to the document first,
    // then the answer replaces it.
    return access(getPrmRow, path, prm, sizeof *prm);
}

bool CKXEditorMngCore::getElmExList(const QString& path, tagKXELM_EXS* list)
{
    return access(getElmExListRow, path, list, sizeof *list);
}

void CKXEditorMngCore::setLibCptPreset(const QString& path, const tagKXCPT_PRESET* preset, bool ownTransaction)
{
    // The same scheme as setPrm: an optional transaction, and the outcome is dropped.
    access(setLibCptPresetRow, path, const_cast<tagKXCPT_PRESET*>(preset), sizeof *preset, nullptr, ownTransaction);
}

bool CKXEditorMngCore::getDev(const QString& path, tagKXDEV* dev)
{
    return access(getDevRow, path, dev, sizeof *dev);
}

bool CKXEditorMngCore::getAmp(const QString& path, tagKXAMP* amp)
{
    return access(getAmpRow, path, amp, sizeof *amp);
}

bool CKXEditorMngCore::getCCPanel(const QString& path, tagKXCCPANEL* panel)
{
    return access(getCCPanelRow, path, panel, sizeof *panel);
}

bool CKXEditorMngCore::getCCPanelList(const QString& path, tagKXCCPANELS* list)
{
    // The size covers the list record alone. What it points to isn't copied by access, neither on
    // the way in nor on the way out.
    return access(getCCPanelListRow, path, list, sizeof *list);
}

bool CKXEditorMngCore::getUserCCPanel(const QString& path, tagKXCCPANEL* panel)
{
    return access(getUserCCPanelRow, path, panel, sizeof *panel);
}

bool CKXEditorMngCore::getSolo(const QString& path, tagKXSOLO* solo)
{
    return access(getSoloRow, path, solo, sizeof *solo);
}

bool CKXEditorMngCore::setSolo(const QString& path, const tagKXSOLO* solo)
{
    return access(setSoloRow, path, const_cast<tagKXSOLO*>(solo), sizeof *solo);
}

bool CKXEditorMngCore::setSoloItems(const QString& path, KXSoloItemData& items)
{
    // Hands over the wrapper's own list record, so the items must stay alive until the call
    // returns.
    return access(setSoloItemsRow, path, items.list(), sizeof *items.list());
}

bool CKXEditorMngCore::getFs(const QString& path, DWORD* value)
{
    // A plain number takes the same road as a record: its four bytes are copied in and, after the
    // call, copied back.
    return access(getFsRow, path, value, sizeof *value);
}

bool CKXEditorMngCore::createGpLink(const QString& path)
{
    // The path says everything here, so no record goes along. clearGpLink and deleteGpLink do the
    // same.
    return access(createGpLinkRow, path, nullptr, 0);
}

bool CKXEditorMngCore::addGpLinkItem(const QString& path, const tagKXLINK_ITEM* item)
{
    return access(addGpLinkItemRow, path, const_cast<tagKXLINK_ITEM*>(item), sizeof *item);
}

bool CKXEditorMngCore::setGpLinkOffset(const QString& path, const tagKXLINK_OFFSET* offset)
{
    return access(setGpLinkOffsetRow, path, const_cast<tagKXLINK_OFFSET*>(offset), sizeof *offset);
}

bool CKXEditorMngCore::clearGpLink(const QString& path)
{
    return access(clearGpLinkRow, path, nullptr, 0);
}

bool CKXEditorMngCore::deleteGpLink(const QString& path)
{
    return access(deleteGpLinkRow, path, nullptr, 0);
}

bool CKXEditorMngCore::getCurSceneNo(const QString& path, DWORD* value)
{
    return access(getCurSceneNoRow, path, value, sizeof *value);
}

bool CKXEditorMngCore::getGp(const QString& path, tagKXGP* gp)
{
    return access(getGpRow, path, gp, sizeof *gp);
}

bool CKXEditorMngCore::getAreaList(KXAreaData& list)
{
    // Areas and devices are listed without a path from the caller; the amplifier list needs one.
    return access(getAreaListRow, QString(), list.list(), sizeof *list.list());
}

bool CKXEditorMngCore::getDevList(KXDevData& list)
{
    return access(getDevListRow, QString(), list.list(), sizeof *list.list());
}

bool CKXEditorMngCore::getAmpList(const QString& path, KXAmpData& list)
{
    return access(getAmpListRow, path, list.list(), sizeof *list.list());
}

bool CKXEditorMngCore::getScn(const QString& path, KXScnInfo& scn)
{
    // The bytes are written straight into the record inside the wrapper, without passing through
    // the wrapper's own functions.
    return access(getScnRow, path, scn.record(), sizeof *scn.record());
}

bool CKXEditorMngCore::getScnList(const QString& path, KXScnData& list)
{
    return access(getScnListRow, path, list.list(), sizeof *list.list());
}

bool CKXEditorMngCore::getSLink(const QString& path, KXSLinkInfo& link)
{
    return access(getSLinkRow, path, link.record(), sizeof *link.record());
}

bool CKXEditorMngCore::getSLinkList(const QString& path, KXSLinkData& list)
{
    return access(getSLinkListRow, path, list.list(), sizeof *list.list());
}

bool CKXEditorMngCore::getCur(const QString& path, tagKXCUR* cur)
{
    return access(getCurRow, path, cur, sizeof *cur);
}

bool CKXEditorMngCore::getMemList(const QString& path, tagKXMEMS* list)
{
    return access(getMemListRow, path, list, sizeof *list);
}

bool CKXEditorMngCore::getCpts(const QString& path, KXCptData& list)
{
    return access(getCptsRow, path, list.list(), sizeof *list.list());
}

bool CKXEditorMngCore::getCpt(const QString& path, KXCptInfo& cpt)
{
    return access(getCptRow, path, cpt.record(), sizeof *cpt.record());
}

bool CKXEditorMngCore::getItemLabel(const QString& path, KXStrInfo& label)
{
    return access(getItemLabelRow, path, label.record(), sizeof *label.record());
}

bool CKXEditorMngCore::getElm(const QString& path, KXElmInfo& elm)
{
    return access(getElmRow, path, elm.record(), sizeof *elm.record());
}

bool CKXEditorMngCore::getCptPreset(const QString& path, KXCptPresetInfo& preset)
{
    return access(getCptPresetRow, path, preset.record(), sizeof *preset.record());
}

bool CKXEditorMngCore::setCptPreset(const QString& path, const KXCptPresetInfo& preset)
{
    // The cast is needed because access takes one pointer type for both directions. A Set row
    // isn't copied back, so the const preset stays as it was.
    return access(setCptPresetRow, path, const_cast<tagKXCPT_PRESET*>(preset.record()), sizeof *preset.record());
}

bool CKXEditorMngCore::cmpCptPreset(const QString& path, const tagKXCPT_PRESET* preset)
{
    // A comparison runs as a Get, and access copies the result of a Get back into the record. The
    // local copy takes that, so the caller's const preset isn't overwritten.
    tagKXCPT_PRESET copy = *preset;
    return access(cmpCptPresetRow, path, &copy, sizeof copy);
}

bool CKXEditorMngCore::insertLink(const QString& path, const tagKXLINK* link, int* index)
{
    // The index of the new link comes back through the last argument, which may be null. It is
    // worth reading only when the result is true.
    return access(insertLinkRow, path, const_cast<tagKXLINK*>(link), sizeof *link, index);
}

bool CKXEditorMngCore::removeLink(const QString& path, const tagKXLINK* link)
{
    // A link is removed by path and record together, whereas removeLinkItem sends the path alone
    // and no record.
    return access(removeLinkRow, path, const_cast<tagKXLINK*>(link), sizeof *link);
}

bool CKXEditorMngCore::getLink(const QString& path, tagKXLINK* link)
{
    return access(getLinkRow, path, link, sizeof *link);
}

bool CKXEditorMngCore::getLinkList(const QString& path, tagKXLINKS* list)
{
    return access(getLinkListRow, path, list, sizeof *list);
}

bool CKXEditorMngCore::setLink(const QString& path, const tagKXLINK* link)
{
    return access(setLinkRow, path, const_cast<tagKXLINK*>(link), sizeof *link);
}

bool CKXEditorMngCore::insertLinkItem(const QString& path, const tagKXLINK_ITEM* item)
{
    return access(insertLinkItemRow, path, const_cast<tagKXLINK_ITEM*>(item), sizeof *item);
}

bool CKXEditorMngCore::removeLinkItem(const QString& path)
{
    // The item has to be named completely by the path, since the document gets nothing but zeros
    // beside it.
    return access(removeLinkItemRow, path, nullptr, 0);
}

bool CKXEditorMngCore::getLinkItemList(const QString& path, tagKXLINK_ITEMS* list)
{
    return access(getLinkItemListRow, path, list, sizeof *list);
}

bool CKXEditorMngCore::insertPathLink(const QString& path, const tagKXLINK* link, int* index)
{
    // Path links repeat the scheme of the plain links under types of their own, so an index from
    // here belongs with the path link members and not with insertLink.
    return access(insertPathLinkRow, path, const_cast<tagKXLINK*>(link), sizeof *link, index);
}

bool CKXEditorMngCore::removePathLink(const QString& path, const tagKXLINK* link)
{
    return access(removePathLinkRow, path, const_cast<tagKXLINK*>(link), sizeof *link);
}

bool CKXEditorMngCore::getPathLinkList(const QString& path, tagKXLINKS* list)
{
    return access(getPathLinkListRow, path, list, sizeof *list);
}

bool CKXEditorMngCore::insertPathLinkItem(const QString& path, const tagKXLINK_ITEM* item)
{
    return access(insertPathLinkItemRow, path, const_cast<tagKXLINK_ITEM*>(item), sizeof *item);
}

bool CKXEditorMngCore::removePathLinkItem(const QString& path)
{
    return access(removePathLinkItemRow, path, nullptr, 0);
}

bool CKXEditorMngCore::getPathLinkItemList(const QString& path, tagKXLINK_ITEMS* list)
{
    return access(getPathLinkItemListRow, path, list, sizeof *list);
}

bool CKXEditorMngCore::insertCLink(const QString& path, const tagKXLINK* link, int* index)
{
    // These links can be inserted and removed here, but no member lists or reads them; a caller
    // that needs the index later must keep it.
    return access(insertCLinkRow, path, const_cast<tagKXLINK*>(link), sizeof *link, index);
}

bool CKXEditorMngCore::removeCLink(const QString& path, const tagKXLINK* link)
{
    return access(removeCLinkRow, path, const_cast<tagKXLINK*>(link), sizeof *link);
}

bool CKXEditorMngCore::insertCptLink(const QString& path, const tagKXLINK* link, int* index)
{
    return access(insertCptLinkRow, path, const_cast<tagKXLINK*>(link), sizeof *link, index);
}

bool CKXEditorMngCore::removeCptLink(const QString& path, const tagKXLINK* link)
{
    return access(removeCptLinkRow, path, const_cast<tagKXLINK*>(link), sizeof *link);
}

bool CKXEditorMngCore::setCptLink(const QString& path, const tagKXLINK* link)
{
    // Changes a link by a Set and gives no index back; insertCptLink is the member that returns
    // one.
    return access(setCptLinkRow, path, const_cast<tagKXLINK*>(link), sizeof *link);
}

bool CKXEditorMngCore::getCptLinkList(const QString& path, tagKXLINKS* list)
{
    return access(getCptLinkListRow, path, list, sizeof *list);
}

bool CKXEditorMngCore::insertCptLinkItem(const QString& path, const tagKXLINK_ITEM* item)
{
    return access(insertCptLinkItemRow, path, const_cast<tagKXLINK_ITEM*>(item), sizeof *item);
}

bool CKXEditorMngCore::removeCptLinkItem(const QString& path)
{
    return access(removeCptLinkItemRow, path, nullptr, 0);
}

bool CKXEditorMngCore::setCptPathLink(const QString& path, const tagKXLINK* link)
{
    // Component path links are written by Set alone: there is no row to insert or remove one.
    return access(setCptPathLinkRow, path, const_cast<tagKXLINK*>(link), sizeof *link);
}

bool CKXEditorMngCore::getCptPathLinkList(const QString& path, tagKXLINKS* list)
{
    return access(getCptPathLinkListRow, path, list, sizeof *list);
}

bool CKXEditorMngCore::getCptPathLinkItemList(const QString& path, tagKXLINK_ITEMS* list)
{
    return access(getCptPathLinkItemListRow, path, list, sizeof *list);
}

bool CKXEditorMngCore::getDevState(const QString& path, DWORD* state)
{
    return access(getDevStateRow, path, state, sizeof *state);
}

// ---- other host calls -----------------------------------------------------------------------------

bool CKXEditorMngCore::setCurAmp(const QString& path)
{
    // Zeroed, so that it can be freed at the end even when one of the reads below has failed and
    // left its part empty.
    tagKXCUR cur{};
    // The device is read first, and if that fails the amplifier isn't asked for. Both use the same
    // path, and each read has its own transaction, as has the write after them.
    bool ok = getDev(path, &cur.dev) && getAmp(path, &cur.amp);
    if (ok) {
        cur.flags = 0x2;
        ok = access(setCurRow, path, &cur, sizeof cur);
    }
    // Runs on success and failure alike, and only after the write: access copies just the bytes of
    // the record, so whatever they point to must last until the document has taken it.
    freeCurRecord(&cur);
    return ok;
}

bool CKXEditorMngCore::startCalibration(const QString& path, bool option, bool start)
{
    KXStrInfo wide(path);
    // The number is the reverse of the option: true sends 0 and false sends 1.
    DWORD value = option ? 0 : 1;
    // Goes to the server directly, with no row and no transaction begun here. Start and stop
    // differ only in the request id; the option's value is sent with both. The path and the value
    // are locals, so they last just for the call.
    return m_server->transRequest(start ? EditorGuid::StartCalibration : EditorGuid::StopCalibration, wide.record(),
                                  int(kxDwordRecordSize), &value);
}
