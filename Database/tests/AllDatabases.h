#pragma once
// The module constants of every database, for tests that link all the tables.

#include "KXTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

extern const KXDatabaseModule kxDatabase_SpkProc, kxDatabase_SetupRLQ, kxDatabase_Oscillator, kxDatabase_GRx,
    kxDatabase_GR6x, kxDatabase_H9y, kxDatabase_NZ40_VFF, kxDatabase_LM5306Z, kxDatabase_NZ40_RU, kxDatabase_RLQ,
    kxDatabase_LM7Z, kxDatabase_NZ9_TS, kxDatabase_NZ40_RB, kxDatabase_NZ24_TS18, kxDatabase_LongDly,
    kxDatabase_GRx_Status, kxDatabase_QN, kxDatabase_GR2x, kxDatabase_NZ_Others, kxDatabase_XbarMix, kxDatabase_NZ40_PW,
    kxDatabase_NZ24_RB18, kxDatabase_Hy_Status, kxDatabase_NZ40_KL52, kxDatabase_DigIO, kxDatabase_SrcSel,
    kxDatabase_GRxIn, kxDatabase_ChLabel, kxDatabase_SetupDevGRx, kxDatabase_RLQ_Status, kxDatabase_QN_Status;

inline const std::array<const KXDatabaseModule*, 31>& allDatabases()
{
    static const std::array<const KXDatabaseModule*, 31> databases{
        &kxDatabase_SpkProc,     &kxDatabase_SetupRLQ,   &kxDatabase_Oscillator, &kxDatabase_GRx,
        &kxDatabase_GR6x,        &kxDatabase_H9y,        &kxDatabase_NZ40_VFF,   &kxDatabase_LM5306Z,
        &kxDatabase_NZ40_RU,     &kxDatabase_RLQ,        &kxDatabase_LM7Z,       &kxDatabase_NZ9_TS,
        &kxDatabase_NZ40_RB,     &kxDatabase_NZ24_TS18,  &kxDatabase_LongDly,    &kxDatabase_GRx_Status,
        &kxDatabase_QN,          &kxDatabase_GR2x,       &kxDatabase_NZ_Others,  &kxDatabase_XbarMix,
        &kxDatabase_NZ40_PW,     &kxDatabase_NZ24_RB18,  &kxDatabase_Hy_Status,  &kxDatabase_NZ40_KL52,
        &kxDatabase_DigIO,       &kxDatabase_SrcSel,     &kxDatabase_GRxIn,      &kxDatabase_ChLabel,
        &kxDatabase_SetupDevGRx, &kxDatabase_RLQ_Status, &kxDatabase_QN_Status};
    return databases;
}

inline const KXDatabaseModule& database(const char* name)
{
    for (const KXDatabaseModule* db : allDatabases())
        if (std::strcmp(db->registryType, name) == 0)
            return *db;
    ADD_FAILURE() << "no database " << name;
    return kxDatabase_SpkProc;
}

extern const std::uint16_t* kxRecalcInputs_SpkProc(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_SetupRLQ(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_Oscillator(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_GRx(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_GR6x(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_H9y(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_NZ40_VFF(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_LM5306Z(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_NZ40_RU(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_RLQ(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_LM7Z(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_NZ9_TS(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_NZ40_RB(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_NZ24_TS18(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_LongDly(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_GRx_Status(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_QN(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_GR2x(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_NZ_Others(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_XbarMix(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_NZ40_PW(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_NZ24_RB18(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_Hy_Status(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_NZ40_KL52(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_DigIO(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_SrcSel(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_GRxIn(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_ChLabel(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_SetupDevGRx(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_RLQ_Status(const void* descriptor);
extern const std::uint16_t* kxRecalcInputs_QN_Status(const void* descriptor);

// The parameters a database declares its component function reads (element
// and parameter index pairs ended by 0xFFFF), or null.
inline const std::uint16_t* recalcInputs(const KXDatabaseModule& db, const void* descriptor)
{
    using Lookup = const std::uint16_t* (*)(const void*);
    static const std::pair<const KXDatabaseModule*, Lookup> lookups[] = {
        {&kxDatabase_SpkProc, kxRecalcInputs_SpkProc},
        {&kxDatabase_SetupRLQ, kxRecalcInputs_SetupRLQ},
        {&kxDatabase_Oscillator, kxRecalcInputs_Oscillator},
        {&kxDatabase_GRx, kxRecalcInputs_GRx},
        {&kxDatabase_GR6x, kxRecalcInputs_GR6x},
        {&kxDatabase_H9y, kxRecalcInputs_H9y},
        {&kxDatabase_NZ40_VFF, kxRecalcInputs_NZ40_VFF},
        {&kxDatabase_LM5306Z, kxRecalcInputs_LM5306Z},
        {&kxDatabase_NZ40_RU, kxRecalcInputs_NZ40_RU},
        {&kxDatabase_RLQ, kxRecalcInputs_RLQ},
        {&kxDatabase_LM7Z, kxRecalcInputs_LM7Z},
        {&kxDatabase_NZ9_TS, kxRecalcInputs_NZ9_TS},
        {&kxDatabase_NZ40_RB, kxRecalcInputs_NZ40_RB},
        {&kxDatabase_NZ24_TS18, kxRecalcInputs_NZ24_TS18},
        {&kxDatabase_LongDly, kxRecalcInputs_LongDly},
        {&kxDatabase_GRx_Status, kxRecalcInputs_GRx_Status},
        {&kxDatabase_QN, kxRecalcInputs_QN},
        {&kxDatabase_GR2x, kxRecalcInputs_GR2x},
        {&kxDatabase_NZ_Others, kxRecalcInputs_NZ_Others},
        {&kxDatabase_XbarMix, kxRecalcInputs_XbarMix},
        {&kxDatabase_NZ40_PW, kxRecalcInputs_NZ40_PW},
        {&kxDatabase_NZ24_RB18, kxRecalcInputs_NZ24_RB18},
        {&kxDatabase_Hy_Status, kxRecalcInputs_Hy_Status},
        {&kxDatabase_NZ40_KL52, kxRecalcInputs_NZ40_KL52},
        {&kxDatabase_DigIO, kxRecalcInputs_DigIO},
        {&kxDatabase_SrcSel, kxRecalcInputs_SrcSel},
        {&kxDatabase_GRxIn, kxRecalcInputs_GRxIn},
        {&kxDatabase_ChLabel, kxRecalcInputs_ChLabel},
        {&kxDatabase_SetupDevGRx, kxRecalcInputs_SetupDevGRx},
        {&kxDatabase_RLQ_Status, kxRecalcInputs_RLQ_Status},
        {&kxDatabase_QN_Status, kxRecalcInputs_QN_Status}};
    for (const auto& [module, lookup] : lookups)
        if (module == &db)
            return lookup(descriptor);
    ADD_FAILURE() << "no lookup for " << db.registryType;
    return nullptr;
}

extern const std::uint16_t* kxRecalcOutputs_SpkProc(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_SetupRLQ(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_Oscillator(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_GRx(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_GR6x(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_H9y(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_NZ40_VFF(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_LM5306Z(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_NZ40_RU(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_RLQ(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_LM7Z(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_NZ9_TS(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_NZ40_RB(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_NZ24_TS18(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_LongDly(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_GRx_Status(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_QN(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_GR2x(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_NZ_Others(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_XbarMix(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_NZ40_PW(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_NZ24_RB18(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_Hy_Status(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_NZ40_KL52(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_DigIO(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_SrcSel(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_GRxIn(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_ChLabel(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_SetupDevGRx(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_RLQ_Status(const void* descriptor);
extern const std::uint16_t* kxRecalcOutputs_QN_Status(const void* descriptor);

// The parameters whose value or edit flag a database declares its component
// function may write (element and parameter index pairs ended by 0xFFFF), or
// null.
inline const std::uint16_t* recalcOutputs(const KXDatabaseModule& db, const void* descriptor)
{
    using Lookup = const std::uint16_t* (*)(const void*);
    static const std::pair<const KXDatabaseModule*, Lookup> lookups[] = {
        {&kxDatabase_SpkProc, kxRecalcOutputs_SpkProc},
        {&kxDatabase_SetupRLQ, kxRecalcOutputs_SetupRLQ},
        {&kxDatabase_Oscillator, kxRecalcOutputs_Oscillator},
        {&kxDatabase_GRx, kxRecalcOutputs_GRx},
        {&kxDatabase_GR6x, kxRecalcOutputs_GR6x},
        {&kxDatabase_H9y, kxRecalcOutputs_H9y},
        {&kxDatabase_NZ40_VFF, kxRecalcOutputs_NZ40_VFF},
        {&kxDatabase_LM5306Z, kxRecalcOutputs_LM5306Z},
        {&kxDatabase_NZ40_RU, kxRecalcOutputs_NZ40_RU},
        {&kxDatabase_RLQ, kxRecalcOutputs_RLQ},
        {&kxDatabase_LM7Z, kxRecalcOutputs_LM7Z},
        {&kxDatabase_NZ9_TS, kxRecalcOutputs_NZ9_TS},
        {&kxDatabase_NZ40_RB, kxRecalcOutputs_NZ40_RB},
        {&kxDatabase_NZ24_TS18, kxRecalcOutputs_NZ24_TS18},
        {&kxDatabase_LongDly, kxRecalcOutputs_LongDly},
        {&kxDatabase_GRx_Status, kxRecalcOutputs_GRx_Status},
        {&kxDatabase_QN, kxRecalcOutputs_QN},
        {&kxDatabase_GR2x, kxRecalcOutputs_GR2x},
        {&kxDatabase_NZ_Others, kxRecalcOutputs_NZ_Others},
        {&kxDatabase_XbarMix, kxRecalcOutputs_XbarMix},
        {&kxDatabase_NZ40_PW, kxRecalcOutputs_NZ40_PW},
        {&kxDatabase_NZ24_RB18, kxRecalcOutputs_NZ24_RB18},
        {&kxDatabase_Hy_Status, kxRecalcOutputs_Hy_Status},
        {&kxDatabase_NZ40_KL52, kxRecalcOutputs_NZ40_KL52},
        {&kxDatabase_DigIO, kxRecalcOutputs_DigIO},
        {&kxDatabase_SrcSel, kxRecalcOutputs_SrcSel},
        {&kxDatabase_GRxIn, kxRecalcOutputs_GRxIn},
        {&kxDatabase_ChLabel, kxRecalcOutputs_ChLabel},
        {&kxDatabase_SetupDevGRx, kxRecalcOutputs_SetupDevGRx},
        {&kxDatabase_RLQ_Status, kxRecalcOutputs_RLQ_Status},
        {&kxDatabase_QN_Status, kxRecalcOutputs_QN_Status}};
    for (const auto& [module, lookup] : lookups)
        if (module == &db)
            return lookup(descriptor);
    ADD_FAILURE() << "no lookup for " << db.registryType;
    return nullptr;
}

extern const std::uint16_t* kxElementInputs_SpkProc(const void* descriptor);
extern const std::uint16_t* kxElementInputs_SetupRLQ(const void* descriptor);
extern const std::uint16_t* kxElementInputs_Oscillator(const void* descriptor);
extern const std::uint16_t* kxElementInputs_GRx(const void* descriptor);
extern const std::uint16_t* kxElementInputs_GR6x(const void* descriptor);
extern const std::uint16_t* kxElementInputs_H9y(const void* descriptor);
extern const std::uint16_t* kxElementInputs_NZ40_VFF(const void* descriptor);
extern const std::uint16_t* kxElementInputs_LM5306Z(const void* descriptor);
extern const std::uint16_t* kxElementInputs_NZ40_RU(const void* descriptor);
extern const std::uint16_t* kxElementInputs_RLQ(const void* descriptor);
extern const std::uint16_t* kxElementInputs_LM7Z(const void* descriptor);
extern const std::uint16_t* kxElementInputs_NZ9_TS(const void* descriptor);
extern const std::uint16_t* kxElementInputs_NZ40_RB(const void* descriptor);
extern const std::uint16_t* kxElementInputs_NZ24_TS18(const void* descriptor);
extern const std::uint16_t* kxElementInputs_LongDly(const void* descriptor);
extern const std::uint16_t* kxElementInputs_GRx_Status(const void* descriptor);
extern const std::uint16_t* kxElementInputs_QN(const void* descriptor);
extern const std::uint16_t* kxElementInputs_GR2x(const void* descriptor);
extern const std::uint16_t* kxElementInputs_NZ_Others(const void* descriptor);
extern const std::uint16_t* kxElementInputs_XbarMix(const void* descriptor);
extern const std::uint16_t* kxElementInputs_NZ40_PW(const void* descriptor);
extern const std::uint16_t* kxElementInputs_NZ24_RB18(const void* descriptor);
extern const std::uint16_t* kxElementInputs_Hy_Status(const void* descriptor);
extern const std::uint16_t* kxElementInputs_NZ40_KL52(const void* descriptor);
extern const std::uint16_t* kxElementInputs_DigIO(const void* descriptor);
extern const std::uint16_t* kxElementInputs_SrcSel(const void* descriptor);
extern const std::uint16_t* kxElementInputs_GRxIn(const void* descriptor);
extern const std::uint16_t* kxElementInputs_ChLabel(const void* descriptor);
extern const std::uint16_t* kxElementInputs_SetupDevGRx(const void* descriptor);
extern const std::uint16_t* kxElementInputs_RLQ_Status(const void* descriptor);
extern const std::uint16_t* kxElementInputs_QN_Status(const void* descriptor);

// The parameters a database declares its element functions read (element and
// parameter index pairs ended by 0xFFFF), or null.
inline const std::uint16_t* elementInputs(const KXDatabaseModule& db, const void* descriptor)
{
    using Lookup = const std::uint16_t* (*)(const void*);
    static const std::pair<const KXDatabaseModule*, Lookup> lookups[] = {
        {&kxDatabase_SpkProc, kxElementInputs_SpkProc},
        {&kxDatabase_SetupRLQ, kxElementInputs_SetupRLQ},
        {&kxDatabase_Oscillator, kxElementInputs_Oscillator},
        {&kxDatabase_GRx, kxElementInputs_GRx},
        {&kxDatabase_GR6x, kxElementInputs_GR6x},
        {&kxDatabase_H9y, kxElementInputs_H9y},
        {&kxDatabase_NZ40_VFF, kxElementInputs_NZ40_VFF},
        {&kxDatabase_LM5306Z, kxElementInputs_LM5306Z},
        {&kxDatabase_NZ40_RU, kxElementInputs_NZ40_RU},
        {&kxDatabase_RLQ, kxElementInputs_RLQ},
        {&kxDatabase_LM7Z, kxElementInputs_LM7Z},
        {&kxDatabase_NZ9_TS, kxElementInputs_NZ9_TS},
        {&kxDatabase_NZ40_RB, kxElementInputs_NZ40_RB},
        {&kxDatabase_NZ24_TS18, kxElementInputs_NZ24_TS18},
        {&kxDatabase_LongDly, kxElementInputs_LongDly},
        {&kxDatabase_GRx_Status, kxElementInputs_GRx_Status},
        {&kxDatabase_QN, kxElementInputs_QN},
        {&kxDatabase_GR2x, kxElementInputs_GR2x},
        {&kxDatabase_NZ_Others, kxElementInputs_NZ_Others},
        {&kxDatabase_XbarMix, kxElementInputs_XbarMix},
        {&kxDatabase_NZ40_PW, kxElementInputs_NZ40_PW},
        {&kxDatabase_NZ24_RB18, kxElementInputs_NZ24_RB18},
        {&kxDatabase_Hy_Status, kxElementInputs_Hy_Status},
        {&kxDatabase_NZ40_KL52, kxElementInputs_NZ40_KL52},
        {&kxDatabase_DigIO, kxElementInputs_DigIO},
        {&kxDatabase_SrcSel, kxElementInputs_SrcSel},
        {&kxDatabase_GRxIn, kxElementInputs_GRxIn},
        {&kxDatabase_ChLabel, kxElementInputs_ChLabel},
        {&kxDatabase_SetupDevGRx, kxElementInputs_SetupDevGRx},
        {&kxDatabase_RLQ_Status, kxElementInputs_RLQ_Status},
        {&kxDatabase_QN_Status, kxElementInputs_QN_Status},
    };
    for (const auto& [module, lookup] : lookups)
        if (module == &db)
            return lookup(descriptor);
    ADD_FAILURE() << "no lookup for " << db.registryType;
    return nullptr;
}
