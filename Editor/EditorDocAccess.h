#pragma once
// The editor server's document access: every read or write of a document
// record by the editor manager, its windows, dialogs and managers goes through
// one of the members below. Each binds one data type to one IKXEventList
// operation and, as a rule, opens and closes its own update transaction
// around it (read or write; a write's end notifies every sink). When the
// document refuses to open the transaction because another one is open, the
// member makes no call, ends nothing and answers false: ending would close the
// caller's transaction. Without the host's event list every member answers
// false and leaves its record alone. setPrm and setLibCptPreset bracket only
// when asked; without their own transaction they call inside the caller's.
// Other components name two of the link-item types differently:
// DocGuid::LinkData is their insertLinkMember and our insertLinkItem,
// DocGuid::GroupLinkMember their insertLinkItem and our addGpLinkItem.
// The editor windows know some members by other names: their startGroupOffset
// is clearGpLink, setGroupOffset is setGpLinkOffset and setPrmBatch is
// setSoloItems.
//
// The editor manager is one of these (CKXEditorMngCore derives from it), so
// that its windows reach the records by the members' names on the manager;
// the class itself knows nothing of windows and keeps no state but the host.
//
// GUI thread only; nothing is locked.

#include "KXData.h"
#include "KXRecords.h"

#include <QString>
#include <QtGlobal>

#include <cstddef>

class KXEditorInit;

class EditorDocAccess {
public:
    // `server` is the editor server whose host event list the members use;
    // it outlives this object.
    explicit EditorDocAccess(KXEditorInit* server) : m_server(server) {}
    Q_DISABLE_COPY(EditorDocAccess)

    void setPrm(const QString& path, const tagKXPRM* prm, bool ownTransaction);
    bool getPrm(const QString& path, tagKXPRM* prm);
    bool getElmExList(const QString& path, tagKXELM_EXS* list);
    void setLibCptPreset(const QString& path, const tagKXCPT_PRESET* preset, bool ownTransaction);
    bool getDev(const QString& path, tagKXDEV* dev);
    bool getAmp(const QString& path, tagKXAMP* amp);
    bool getCCPanel(const QString& path, tagKXCCPANEL* panel);
    bool getCCPanelList(const QString& path, tagKXCCPANELS* list);
    // The path is the user identifier and the area identifier joined by "/".
    bool getUserCCPanel(const QString& path, tagKXCCPANEL* panel);
    bool getSolo(const QString& path, tagKXSOLO* solo);
    bool setSolo(const QString& path, const tagKXSOLO* solo);
    bool setSoloItems(const QString& path, KXSoloItemData& items);
    bool getFs(const QString& path, DWORD* value);
    bool createGpLink(const QString& path);
    bool addGpLinkItem(const QString& path, const tagKXLINK_ITEM* item);
    bool setGpLinkOffset(const QString& path, const tagKXLINK_OFFSET* offset);
    bool clearGpLink(const QString& path);
    bool deleteGpLink(const QString& path);
    bool getCurSceneNo(const QString& path, DWORD* value);
    bool getGp(const QString& path, tagKXGP* gp);
    bool getAreaList(KXAreaData& list);
    bool getDevList(KXDevData& list);
    bool getAmpList(const QString& path, KXAmpData& list);
    bool getScn(const QString& path, KXScnInfo& scn);
    bool getScnList(const QString& path, KXScnData& list);
    bool getSLink(const QString& path, KXSLinkInfo& link);
    bool getSLinkList(const QString& path, KXSLinkData& list);
    // The caller sets the part selector.
    bool getCur(const QString& path, tagKXCUR* cur);
    bool getMemList(const QString& path, tagKXMEMS* list);
    bool getCpts(const QString& path, KXCptData& list);
    bool getCpt(const QString& path, KXCptInfo& cpt);
    bool getItemLabel(const QString& path, KXStrInfo& label);
    bool getElm(const QString& path, KXElmInfo& elm);
    bool getCptPreset(const QString& path, KXCptPresetInfo& preset);
    bool setCptPreset(const QString& path, const KXCptPresetInfo& preset);
    // True only when the component's settings equal the preset (S_OK).
    bool cmpCptPreset(const QString& path, const tagKXCPT_PRESET* preset);
    bool insertLink(const QString& path, const tagKXLINK* link, int* index);
    bool removeLink(const QString& path, const tagKXLINK* link);
    bool getLink(const QString& path, tagKXLINK* link);
    bool getLinkList(const QString& path, tagKXLINKS* list);
    bool setLink(const QString& path, const tagKXLINK* link);
    bool insertLinkItem(const QString& path, const tagKXLINK_ITEM* item);
    bool removeLinkItem(const QString& path);
    bool getLinkItemList(const QString& path, tagKXLINK_ITEMS* list);
    bool insertPathLink(const QString& path, const tagKXLINK* link, int* index);
    bool removePathLink(const QString& path, const tagKXLINK* link);
    bool getPathLinkList(const QString& path, tagKXLINKS* list);
    bool insertPathLinkItem(const QString& path, const tagKXLINK_ITEM* item);
    bool removePathLinkItem(const QString& path);
    bool getPathLinkItemList(const QString& path, tagKXLINK_ITEMS* list);
    bool insertCLink(const QString& path, const tagKXLINK* link, int* index, int* secondIndex = nullptr);
    bool removeCLink(const QString& path, const tagKXLINK* link);
    bool insertCptLink(const QString& path, const tagKXLINK* link, int* index, int* secondIndex = nullptr);
    bool removeCptLink(const QString& path, const tagKXLINK* link);
    bool setCptLink(const QString& path, const tagKXLINK* link);
    bool getCptLinkList(const QString& path, tagKXLINKS* list);
    bool insertCptLinkItem(const QString& path, const tagKXLINK_ITEM* item);
    bool removeCptLinkItem(const QString& path);
    bool setCptPathLink(const QString& path, const tagKXLINK* link);
    bool getCptPathLinkList(const QString& path, tagKXLINKS* list);
    bool getCptPathLinkItemList(const QString& path, tagKXLINK_ITEMS* list);
    bool getDevState(const QString& path, DWORD* state);
    bool insertGpLink(const QString& path, const tagKXLINK* link, int* index);
    // Inside the caller's read transaction.
    bool getGpItemList(const QString& path, KXGpItemData& list);
    bool getSubGroupList(const QString& path, KXGpData& list);
    // Without a transaction: the document's own change report follows them,
    // not the end-of-update broadcast.
    bool recallScene(const QString& path, const tagKXSCN* scn);
    bool storeScene(const QString& path, const tagKXSCN* scn);
    bool recallSceneLink(const QString& path, const tagKXSLINK* link);
    bool setPathLink(const QString& path, const tagKXLINK* link);

    // Makes the amplifier the document's current item; nothing is written
    // unless both its device and its own record can be read.
    bool setCurAmp(const QString& path);
    // Starts or stops a calibration of the device through the Translator.
    bool startCalibration(const QString& path, bool option, bool start);

    // The members of the document access, in the order of its table.
    enum class DocMember : int;

protected:
    ~EditorDocAccess() = default;
    [[nodiscard]] KXEditorInit* docHost() const { return m_server; }

private:
    // One member's call: the record is copied into a whole record area both
    // ways, as the document reads and writes whole areas.
    // An insert's index is two words; the second carries the number of a
    // component link (`secondIndex`).
    bool access(DocMember member, const QString& path, void* record, std::size_t size, int* index = nullptr,
                bool ownTransaction = true, int* secondIndex = nullptr);

    KXEditorInit* m_server;
};
