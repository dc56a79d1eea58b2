#pragma once
// The module constants of every database, for tests that link all the tables.

#include "KXTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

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
