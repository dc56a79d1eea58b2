#pragma once
// Record holders: a KXInfo owns one record, kept inline in its record area, and
// every block that record references. A holder is born zero or filled by a deep
// copy, and frees what it owns when it dies. Holders are never copied as a
// whole; a record moves between owners only through the copy routines.
//
// Usual use: pass a default-constructed holder's record() to the document's
// read, which fills it with newly allocated members; the destructor frees them.

#include "ComRuntime.h"
#include "GuidPath.h"
#include "KXRecords.h"
#include "RecordRoutines.h"

#include <QString>

class KXInfo {
public:
    KXInfo();
    virtual ~KXInfo();
    KXInfo(const KXInfo&) = delete;
    KXInfo& operator=(const KXInfo&) = delete;

    // The record area; the record lies at its start, the rest stays zero.
    void* record() { return m_area.bytes; }
    const void* record() const { return m_area.bytes; }
    [[nodiscard]] const KXRecordArea& area() const { return m_area; }

protected:
    KXRecordArea m_area;
};

// The holder of one record of type T: the constructor from a record deep-copies
// it (a failed copy leaves the area zero and is not reported), the destructor
// frees it with the record's free routine. A string the source leaves null
// stays null in the holder, so that one built from the key of a read can be
// read into (NullStrings).
template <class T>
class KXInfoOf : public KXInfo {
public:
    KXInfoOf() = default;
    explicit KXInfoOf(const T& source) { KXRecordOps<T>::copy(&source, record(), NullStrings::Keep); }
    ~KXInfoOf() override { KXRecordOps<T>::free(record()); }

    T* record() { return static_cast<T*>(KXInfo::record()); }
    const T* record() const { return static_cast<const T*>(KXInfo::record()); }
    // Replaces the held record by a deep copy of `source` (zero when the copy
    // fails).
    void assign(const T& source)
    {
        KXRecordOps<T>::free(record());
        m_area = KXRecordArea{};
        KXRecordOps<T>::copy(&source, record(), NullStrings::Keep);
    }

protected:
    // Frees the wide string at `member` and stores a new copy of text; true even
    // when the copy could not be allocated (the member is then null).
    bool replaceText(LPWSTR T::*member, const QString& text);
};

class KXStrInfo : public KXInfoOf<tagKXSTR> {
public:
    using KXInfoOf::KXInfoOf;
    explicit KXStrInfo(const QString& text);
};

class KXAreaInfo : public KXInfoOf<tagKXAREA> {
public:
    using KXInfoOf::KXInfoOf;
    bool setName(const QString& name);
};

class KXDevInfo : public KXInfoOf<tagKXDEV> {
public:
    using KXInfoOf::KXInfoOf;
    bool setLabel(const QString& label);
    bool setMac(const QString& mac);
};

class KXGpInfo : public KXInfoOf<tagKXGP> {
public:
    using KXInfoOf::KXInfoOf;
    bool setName(const QString& name);
};

class KXAmpInfo : public KXInfoOf<tagKXAMP> {
public:
    using KXInfoOf::KXInfoOf;
    bool setName(const QString& name);
};

class KXCptInfo : public KXInfoOf<tagKXCPT> {
public:
    using KXInfoOf::KXInfoOf;
    KXCptInfo(DWORD number, const QString& label, const QString& name, const QString& dbName, const QString& dbType,
              const DWORD& version, const DWORD& inputs, const DWORD& outputs, const ULONGLONG& inMask,
              const ULONGLONG& outMask);
};

class KXScnInfo : public KXInfoOf<tagKXSCN> {
public:
    using KXInfoOf::KXInfoOf;
    bool setName(const QString& name);
};

class KXScnItemInfo : public KXInfoOf<tagKXSCN_ITEM> {
public:
    using KXInfoOf::KXInfoOf;
    KXScnItemInfo(DWORD mem, const QString& data);
};

class KXSLinkInfo : public KXInfoOf<tagKXSLINK> {
public:
    using KXInfoOf::KXInfoOf;
    bool setName(const QString& name);
};

class KXRoleInfo : public KXInfoOf<tagKXROLE> {
public:
    using KXInfoOf::KXInfoOf;
    bool setName(const QString& name);
    bool setPassword(const QString& password);
};

class KXCCPanelInfo : public KXInfoOf<tagKXCCPANEL> {
public:
    using KXInfoOf::KXInfoOf;
    bool setName(const QString& name);
};

class KXUserInfo : public KXInfoOf<tagKXUESR> {
public:
    using KXInfoOf::KXInfoOf;
    // Frees the held record and deep-copies source in its place.
    bool setRecord(const tagKXUESR& source);
};

class KXMemTypeInfo : public KXInfoOf<tagKXMEMTYPE> {
public:
    using KXInfoOf::KXInfoOf;
    // The path is duplicated; when that fails the record stays zero.
    explicit KXMemTypeInfo(LPCWSTR path);
};

// Holders that add nothing to the record's own routines.
#define KX_DECLARE_HOLDER(Name, Record)                                                                                \
    class Name : public KXInfoOf<Record> {                                                                             \
    public:                                                                                                            \
        using KXInfoOf::KXInfoOf;                                                                                      \
    }

KX_DECLARE_HOLDER(KXGpItemInfo, tagKXGP_ITEM);
KX_DECLARE_HOLDER(KXCptDBInfo, tagKXCPTDB);
KX_DECLARE_HOLDER(KXElmInfo, tagKXELM);
KX_DECLARE_HOLDER(KXPrmInfo, tagKXPRM);
KX_DECLARE_HOLDER(KXLinkInfo, tagKXLINK);
KX_DECLARE_HOLDER(KXSLinkItemInfo, tagKXSLINK_ITEM);
KX_DECLARE_HOLDER(KXEvtItemInfo, tagKXEVT_ITEM);
KX_DECLARE_HOLDER(KXPrefInfo, tagKXPREFERENCE);
KX_DECLARE_HOLDER(KXSafeInfo, tagKXSAFE);
KX_DECLARE_HOLDER(KXElmSafeInfo, tagKXELM_SAFE);
KX_DECLARE_HOLDER(KXDwordInfo, tagKXDWORD);
KX_DECLARE_HOLDER(KXCurInfo, tagKXCUR);
KX_DECLARE_HOLDER(KXResultInfo, KXRESULT);
KX_DECLARE_HOLDER(KXLogInfo, tagKXLOG);
KX_DECLARE_HOLDER(KXLogSetup, tagKXLOGSETUP);
KX_DECLARE_HOLDER(KXIpInfo, tagKXIP);
KX_DECLARE_HOLDER(KXAccelKey, tagKXACCELKEY);
KX_DECLARE_HOLDER(KXPresetInfo, tagKXPRESET);
KX_DECLARE_HOLDER(KXCptPresetInfo, tagKXCPT_PRESET);
KX_DECLARE_HOLDER(KXElmPresetInfo, tagKXELM_PRESET);
KX_DECLARE_HOLDER(KXGpiInInfo, tagKXGPI_IN);
KX_DECLARE_HOLDER(KXGpiOutInfo, tagKXGPI_OUT);
KX_DECLARE_HOLDER(KXSoloInfo, tagKXSOLO);
KX_DECLARE_HOLDER(KXClockInfo, tagKXCLOCK);
KX_DECLARE_HOLDER(KXSoloItemInfo, tagKXSOLO_ITEM);
KX_DECLARE_HOLDER(KXLinkItemInfo, tagKXLINK_ITEM);
KX_DECLARE_HOLDER(KXLinkOffsetInfo, tagKXLINK_OFFSET);
KX_DECLARE_HOLDER(KXMemInfo, tagKXMEM);
KX_DECLARE_HOLDER(KXCptLockInfo, tagKXCPTLOCK);

#undef KX_DECLARE_HOLDER

// Element extensions have no holder of their own; the name only completes the
// list class's template arguments.
class KXElmExInfo;

template <class T>
bool KXInfoOf<T>::replaceText(LPWSTR T::*member, const QString& text)
{
    LPWSTR& slot = record()->*member;
    CoTaskMemFree(slot);
    slot = toWideString(text);
    return true;
}
