#pragma once
// Free and deep-copy routines of every flat record and record list.
//
// free record: frees what the record owns (nested records and lists by their
//   own routines), then zeroes every byte; freeing twice is harmless.
// copy record (source, target): copies the bytes, then gives the target its own
//   copy of every owned member. A wide string that cannot be allocated stays
//   null without failing the copy; a byte block or entry array that cannot be
//   allocated fails it. On failure the target is freed (all zero) and the result
//   is false; the target never shares a pointer with the source. The target is
//   not freed first: pass a zeroed one.
// free list: frees each record and the array, then zeroes count and items.
// copy list: a new array of count records, each deep-copied; a source without
//   items gives count zeroed records. On failure the target is freed and empty.
//
// Only the routines declared here exist: records that the suite only ever
// frees (element extensions, recall-safe elements, element lists) have no copy.

#include "KXRecords.h"

// What a copy makes of a null string of the source (a text value's too): an
// allocated empty one, as the named routines give it; or null again, as a
// holder built from a record keeps it. A record that carries only the key of
// a read (its head) then brings no block into the holder, and the read, which
// writes the strings it fills without freeing what they held, leaves none
// behind.
enum class NullStrings { Allocate, Keep };

// The routines of one record type, for code that is generic over records
// (holders, list objects, notification payloads).
template <class T>
struct KXRecordOps {
    static void free(T* record);
    static bool copy(const T* source, T* target, NullStrings nulls = NullStrings::Allocate);
    static void freeList(KXRecordList<T>* list);
    static bool copyList(const KXRecordList<T>* source, KXRecordList<T>* target);
};

void freeStrRecord(tagKXSTR* record);
bool copyStrRecord(const tagKXSTR* source, tagKXSTR* target);
void freeStrRecords(tagKXSTRS* list);
bool copyStrRecords(const tagKXSTRS* source, tagKXSTRS* target);

void freeAreaRecord(tagKXAREA* record);
bool copyAreaRecord(const tagKXAREA* source, tagKXAREA* target);
void freeAreaRecords(tagKXAREAS* list);
bool copyAreaRecords(const tagKXAREAS* source, tagKXAREAS* target);

void freeDevRecord(tagKXDEV* record);
bool copyDevRecord(const tagKXDEV* source, tagKXDEV* target);
void freeDevRecords(tagKXDEVS* list);
bool copyDevRecords(const tagKXDEVS* source, tagKXDEVS* target);

void freeGpRecord(tagKXGP* record);
bool copyGpRecord(const tagKXGP* source, tagKXGP* target);
void freeGpRecords(tagKXGPS* list);
bool copyGpRecords(const tagKXGPS* source, tagKXGPS* target);

void freeGpItemRecord(tagKXGP_ITEM* record);
bool copyGpItemRecord(const tagKXGP_ITEM* source, tagKXGP_ITEM* target);
void freeGpItemRecords(tagKXGP_ITEMS* list);
bool copyGpItemRecords(const tagKXGP_ITEMS* source, tagKXGP_ITEMS* target);

void freeAmpRecord(tagKXAMP* record);
bool copyAmpRecord(const tagKXAMP* source, tagKXAMP* target);
void freeAmpRecords(tagKXAMPS* list);
bool copyAmpRecords(const tagKXAMPS* source, tagKXAMPS* target);

void freeCptRecord(tagKXCPT* record);
bool copyCptRecord(const tagKXCPT* source, tagKXCPT* target);
void freeCptRecords(tagKXCPTS* list);
bool copyCptRecords(const tagKXCPTS* source, tagKXCPTS* target);

// descriptor and funcAttrs are copied as they are and never freed.
void freeCptDBRecord(tagKXCPTDB* record);
bool copyCptDBRecord(const tagKXCPTDB* source, tagKXCPTDB* target);
void freeCptDBRecords(tagKXCPTDBS* list);
bool copyCptDBRecords(const tagKXCPTDBS* source, tagKXCPTDBS* target);

void freeElmRecord(tagKXELM* record);
bool copyElmRecord(const tagKXELM* source, tagKXELM* target);
void freeElmRecords(tagKXELMS* list);

// Frees the rows x cols parameter lists before the element's own string.
void freeElmExRecord(tagKXELM_EX* record);
void freeElmExRecords(tagKXELM_EXS* list);

void freePrmRecord(tagKXPRM* record);
bool copyPrmRecord(const tagKXPRM* source, tagKXPRM* target);
void freePrmRecords(tagKXPRMS* list);
bool copyPrmRecords(const tagKXPRMS* source, tagKXPRMS* target);

void freeLinkRecord(tagKXLINK* record);
bool copyLinkRecord(const tagKXLINK* source, tagKXLINK* target);
void freeLinkRecords(tagKXLINKS* list);
bool copyLinkRecords(const tagKXLINKS* source, tagKXLINKS* target);

void freeLinkItemRecord(tagKXLINK_ITEM* record);
bool copyLinkItemRecord(const tagKXLINK_ITEM* source, tagKXLINK_ITEM* target);
void freeLinkItemRecords(tagKXLINK_ITEMS* list);
bool copyLinkItemRecords(const tagKXLINK_ITEMS* source, tagKXLINK_ITEMS* target);

void freeScnRecord(tagKXSCN* record);
bool copyScnRecord(const tagKXSCN* source, tagKXSCN* target);
void freeScnRecords(tagKXSCNS* list);
bool copyScnRecords(const tagKXSCNS* source, tagKXSCNS* target);

void freeScnItemRecord(tagKXSCN_ITEM* record);
bool copyScnItemRecord(const tagKXSCN_ITEM* source, tagKXSCN_ITEM* target);
void freeScnItemRecords(tagKXSCN_ITEMS* list);
bool copyScnItemRecords(const tagKXSCN_ITEMS* source, tagKXSCN_ITEMS* target);

void freeSLinkRecord(tagKXSLINK* record);
bool copySLinkRecord(const tagKXSLINK* source, tagKXSLINK* target);
void freeSLinkRecords(tagKXSLINKS* list);
bool copySLinkRecords(const tagKXSLINKS* source, tagKXSLINKS* target);

void freeSLinkItemRecord(tagKXSLINK_ITEM* record);
bool copySLinkItemRecord(const tagKXSLINK_ITEM* source, tagKXSLINK_ITEM* target);
void freeSLinkItemRecords(tagKXSLINK_ITEMS* list);
bool copySLinkItemRecords(const tagKXSLINK_ITEMS* source, tagKXSLINK_ITEMS* target);

void freeRoleRecord(tagKXROLE* record);
bool copyRoleRecord(const tagKXROLE* source, tagKXROLE* target);
void freeRoleRecords(tagKXROLES* list);
bool copyRoleRecords(const tagKXROLES* source, tagKXROLES* target);

void freeCCPanelRecord(tagKXCCPANEL* record);
bool copyCCPanelRecord(const tagKXCCPANEL* source, tagKXCCPANEL* target);
void freeCCPanelRecords(tagKXCCPANELS* list);
bool copyCCPanelRecords(const tagKXCCPANELS* source, tagKXCCPANELS* target);

// The exception table is owned (copied, freed) only while repeat,
// exceptionCount and exceptions are all non-zero; otherwise its pointer is
// copied as it is.
void freeEvtItemRecord(tagKXEVT_ITEM* record);
bool copyEvtItemRecord(const tagKXEVT_ITEM* source, tagKXEVT_ITEM* target);
void freeEvtItemRecords(tagKXEVT_ITEMS* list);
bool copyEvtItemRecords(const tagKXEVT_ITEMS* source, tagKXEVT_ITEMS* target);

void freePrefRecord(tagKXPREFERENCE* record);
bool copyPrefRecord(const tagKXPREFERENCE* source, tagKXPREFERENCE* target);
void freePrefRecords(tagKXPREFERENCES* list);
bool copyPrefRecords(const tagKXPREFERENCES* source, tagKXPREFERENCES* target);

// Also the routines of every other 8-byte plain record list.
void freeSafeRecord(tagKXSAFE* record);
bool copySafeRecord(const tagKXSAFE* source, tagKXSAFE* target);
void freeSafeRecords(tagKXSAFES* list);
bool copySafeRecords(const tagKXSAFES* source, tagKXSAFES* target);

void freeElmSafeRecord(tagKXELM_SAFE* record);
void freeElmSafeRecords(tagKXELM_SAFES* list);

void freeUserRecord(tagKXUESR* record);
bool copyUserRecord(const tagKXUESR* source, tagKXUESR* target);
void freeUserRecords(tagKXUESRS* list);
bool copyUserRecords(const tagKXUESRS* source, tagKXUESRS* target);

void freeDwordRecord(tagKXDWORD* record);
bool copyDwordRecord(const tagKXDWORD* source, tagKXDWORD* target);
void freeDwordRecords(tagKXDWORDS* list);
bool copyDwordRecords(const tagKXDWORDS* source, tagKXDWORDS* target);

void freePlain6Records(tagKXPLAIN6S* list);
bool copyPlain6Records(const tagKXPLAIN6S* source, tagKXPLAIN6S* target);

// The role part is plain bytes here: its strings are neither copied nor freed.
void freeCurRecord(tagKXCUR* record);
bool copyCurRecord(const tagKXCUR* source, tagKXCUR* target);

void freeResultRecord(KXRESULT* record);
bool copyResultRecord(const KXRESULT* source, KXRESULT* target);

void freeLogRecord(tagKXLOG* record);
bool copyLogRecord(const tagKXLOG* source, tagKXLOG* target);

void freeLogSetupRecord(tagKXLOGSETUP* record);
bool copyLogSetupRecord(const tagKXLOGSETUP* source, tagKXLOGSETUP* target);

void freeIpRecord(tagKXIP* record);
bool copyIpRecord(const tagKXIP* source, tagKXIP* target);

void freeAccelKeyRecord(tagKXACCELKEY* record);
bool copyAccelKeyRecord(const tagKXACCELKEY* source, tagKXACCELKEY* target);
// The same copy from the record's four fields; text is duplicated.
bool copyAccelKeyRecord(LONG key, LONG ascii, LONG state, LPCWSTR text, tagKXACCELKEY* target);

void freePresetRecord(tagKXPRESET* record);
bool copyPresetRecord(const tagKXPRESET* source, tagKXPRESET* target);

void freeCptPresetRecord(tagKXCPT_PRESET* record);
bool copyCptPresetRecord(const tagKXCPT_PRESET* source, tagKXCPT_PRESET* target);

void freeElmPresetRecord(tagKXELM_PRESET* record);
bool copyElmPresetRecord(const tagKXELM_PRESET* source, tagKXELM_PRESET* target);

void freeGpiInRecord(tagKXGPI_IN* record);
bool copyGpiInRecord(const tagKXGPI_IN* source, tagKXGPI_IN* target);

void freeGpiOutRecord(tagKXGPI_OUT* record);
bool copyGpiOutRecord(const tagKXGPI_OUT* source, tagKXGPI_OUT* target);

void freeSoloRecord(tagKXSOLO* record);
bool copySoloRecord(const tagKXSOLO* source, tagKXSOLO* target);

void freeClockRecord(tagKXCLOCK* record);
bool copyClockRecord(const tagKXCLOCK* source, tagKXCLOCK* target);

// ---- records of the document server -----------------------------------------------

void freeSoloItemRecord(tagKXSOLO_ITEM* record);
bool copySoloItemRecord(const tagKXSOLO_ITEM* source, tagKXSOLO_ITEM* target);
void freeSoloItemRecords(tagKXSOLO_ITEMS* list);
bool copySoloItemRecords(const tagKXSOLO_ITEMS* source, tagKXSOLO_ITEMS* target);

void freeLinkOffsetRecord(tagKXLINK_OFFSET* record);
bool copyLinkOffsetRecord(const tagKXLINK_OFFSET* source, tagKXLINK_OFFSET* target);

void clearMemRecord(tagKXMEM* record);
bool copyMemRecord(const tagKXMEM* source, tagKXMEM* target);
void freeMemRecords(tagKXMEMS* list);
bool copyMemRecords(const tagKXMEMS* source, tagKXMEMS* target);

void freeMemTypeRecord(tagKXMEMTYPE* record);
bool copyMemTypeRecord(const tagKXMEMTYPE* source, tagKXMEMTYPE* target);

void freeCptLockRecord(tagKXCPTLOCK* record);
bool copyCptLockRecord(const tagKXCPTLOCK* source, tagKXCPTLOCK* target);
