#pragma once
// Record-list owners: a list object owns one list (count, task-memory array)
// and, through the records, every block inside them. Pass list() to the
// document's GetList, read items()[i] for i below count(), and let the
// destructor free it all. Copy construction deep-copies the list; a failed copy
// leaves the new object empty.

#include "KXInfo.h"
#include "KXRecords.h"
#include "RecordRoutines.h"

// S is the list type, T the record type and I its holder class. The template
// itself never frees its list: only the list classes below do, so it is not
// instantiated on its own.
template <class S, class T, class I>
class KXData {
public:
    virtual ~KXData() = default;
    KXData& operator=(const KXData&) = delete;

    S* list() { return &m_list; }
    const S* list() const { return &m_list; }
    [[nodiscard]] ULONG count() const { return m_list.count; }
    [[nodiscard]] T* items() const { return m_list.items; }

protected:
    KXData() = default;
    KXData(const KXData& other)
    {
        if (other.m_list.count != 0)
            KXRecordOps<T>::copyList(&other.m_list, &m_list);
    }

    S m_list{0, nullptr};
};

#define KX_DECLARE_LIST_CLASS(Name, Record, Holder, CopyCtor)                                                          \
    class Name : public KXData<KXRecordList<Record>, Record, Holder> {                                                 \
    public:                                                                                                            \
        Name() = default;                                                                                              \
        Name(const Name& other) CopyCtor;                                                                              \
        ~Name() override { KXRecordOps<Record>::freeList(&m_list); }                                                   \
    }
#define KX_COPYABLE : KXData(other) {}
#define KX_NOT_COPYABLE = delete

KX_DECLARE_LIST_CLASS(KXStrData, tagKXSTR, KXStrInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXAreaData, tagKXAREA, KXAreaInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXDevData, tagKXDEV, KXDevInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXGpData, tagKXGP, KXGpInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXGpItemData, tagKXGP_ITEM, KXGpItemInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXAmpData, tagKXAMP, KXAmpInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXCptData, tagKXCPT, KXCptInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXCptDBData, tagKXCPTDB, KXCptDBInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXPrmData, tagKXPRM, KXPrmInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXLinkData, tagKXLINK, KXLinkInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXScnData, tagKXSCN, KXScnInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXScnItemData, tagKXSCN_ITEM, KXScnItemInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXSLinkData, tagKXSLINK, KXSLinkInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXSLinkItemData, tagKXSLINK_ITEM, KXSLinkItemInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXRoleData, tagKXROLE, KXRoleInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXCCPanelData, tagKXCCPANEL, KXCCPanelInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXEvtItemData, tagKXEVT_ITEM, KXEvtItemInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXPrefData, tagKXPREFERENCE, KXPrefInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXSafeData, tagKXSAFE, KXSafeInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXUserData, tagKXUESR, KXUserInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXDwordData, tagKXDWORD, KXDwordInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXSoloItemData, tagKXSOLO_ITEM, KXSoloItemInfo, KX_COPYABLE);
KX_DECLARE_LIST_CLASS(KXLinkItemData, tagKXLINK_ITEM, KXLinkItemInfo, KX_COPYABLE);
// Lists that are only ever freed.
KX_DECLARE_LIST_CLASS(KXElmData, tagKXELM, KXElmInfo, KX_NOT_COPYABLE);
KX_DECLARE_LIST_CLASS(KXElmExData, tagKXELM_EX, KXElmExInfo, KX_NOT_COPYABLE);
KX_DECLARE_LIST_CLASS(KXElmSafeData, tagKXELM_SAFE, KXElmSafeInfo, KX_NOT_COPYABLE);

#undef KX_DECLARE_LIST_CLASS
#undef KX_COPYABLE
#undef KX_NOT_COPYABLE
