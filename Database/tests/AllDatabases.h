/*
 * Expands one list of database names into the extern declarations, the count and the table of
 * entries, so the three cannot drift apart. The table pairs a module with its three generated
 * lookups, and the list of modules is derived from it in the same order. Tests find a module by
 * name with database() and pass it to the lookup wrappers, which go through declaredBy() to reach
 * the function that belongs to that module. A failed search is reported as a test failure and
 * still returns a value, so the calling test goes on.
 */
#pragma once
// The module constants of every database, and the lookups of what each
// declares its functions read and write, for tests that link all the tables.

#include "KXTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Every database's name, once, in the order the tests walk them: its module
// constant and its generated declaration lookups are named after it.
#define KX_ALL_DATABASES(X)                                                                                            \
    X(SpkProc)                                                                                                         \
    X(SetupRLQ)                                                                                                        \
    X(Oscillator)                                                                                                      \
    X(GRx)                                                                                                             \
    X(GR6x)                                                                                                            \
    X(H9y)                                                                                                             \
    X(NZ40_VFF)                                                                                                        \
    X(LM5306Z)                                                                                                         \
    X(NZ40_RU)                                                                                                         \
    X(RLQ)                                                                                                             \
    X(LM7Z)                                                                                                            \
    X(NZ9_TS)                                                                                                          \
    X(NZ40_RB)                                                                                                         \
    X(NZ24_TS18)                                                                                                       \
    X(LongDly)                                                                                                         \
    X(GRx_Status)                                                                                                      \
    X(QN)                                                                                                              \
    X(GR2x)                                                                                                            \
    X(NZ_Others)                                                                                                       \
    X(XbarMix)                                                                                                         \
    X(NZ40_PW)                                                                                                         \
    X(NZ24_RB18)                                                                                                       \
    X(Hy_Status)                                                                                                       \
    X(NZ40_KL52)                                                                                                       \
    X(DigIO)                                                                                                           \
    X(SrcSel)                                                                                                          \
    X(GRxIn)                                                                                                           \
    X(ChLabel)                                                                                                         \
    X(SetupDevGRx)                                                                                                     \
    X(RLQ_Status)                                                                                                      \
    X(QN_Status)

// Token pasting builds the four symbol names from the list entry, so an entry must be spelled
// exactly as in the generated tables. A name without those definitions compiles here and fails at
// link time once the entries are used.
#define KX_DECLARE_DATABASE(name)                                                                                      \
    extern const KXDatabaseModule kxDatabase_##name;                                                                   \
    extern const std::uint16_t* kxRecalcInputs_##name(const void* descriptor);                                         \
    extern const std::uint16_t* kxRecalcOutputs_##name(const void* descriptor);                                        \
    extern const std::uint16_t* kxElementInputs_##name(const void* descriptor);
KX_ALL_DATABASES(KX_DECLARE_DATABASE)
#undef KX_DECLARE_DATABASE

// A database's module with its three lookups. Each lookup gives element and
// parameter index pairs ended by 0xFFFF, or null for no declaration.
struct DatabaseEntry {
    using Lookup = const std::uint16_t* (*)(const void*);
    // The address stored here is also the key by which declaredBy() recognises a database.
    const KXDatabaseModule* module;
    Lookup recalcInputs;
    Lookup recalcOutputs;
    Lookup elementInputs;
};

// Turns a name into "+1", so the count below expands to 0 +1 +1 ... and is known at compile time,
// as the array sizes require.
#define KX_COUNT_DATABASE(name) +1
inline constexpr std::size_t kDatabaseCount = 0 KX_ALL_DATABASES(KX_COUNT_DATABASE);
#undef KX_COUNT_DATABASE

// Being a static inside an inline function, the table is one object for the whole test program,
// however many sources include this header. The returned reference stays valid until the program
// ends.
inline const std::array<DatabaseEntry, kDatabaseCount>& databaseEntries()
{
#define KX_DATABASE_ENTRY(name)                                                                                        \
    DatabaseEntry{&kxDatabase_##name, kxRecalcInputs_##name, kxRecalcOutputs_##name, kxElementInputs_##name},
    // The outer braces are for the std::array and the inner ones for the array it wraps. The macro
    // ends an entry with a comma, and the one left after the last entry is allowed in an
    // initialiser list.
    static const std::array<DatabaseEntry, kDatabaseCount> entries{{KX_ALL_DATABASES(KX_DATABASE_ENTRY)}};
#undef KX_DATABASE_ENTRY
    return entries;
}

// Position n here is the same database as position n of databaseEntries().
inline const std::array<const KXDatabaseModule*, kDatabaseCount>& allDatabases()
{
    // The lambda runs once, on the first call, and itself calls databaseEntries(), so the entries
    // exist before they are copied from.
    static const std::array<const KXDatabaseModule*, kDatabaseCount> databases = [] {
        std::array<const KXDatabaseModule*, kDatabaseCount> modules{};
        for (std::size_t n = 0; n < kDatabaseCount; ++n)
            modules[n] = databaseEntries()[n].module;
        return modules;
    }();
    return databases;
}

// Finds a module by its registryType, an exact and case-sensitive comparison.
inline const KXDatabaseModule& database(const char* name)
{
    for (const KXDatabaseModule* db : allDatabases())
        if (std::strcmp(db->registryType, name) == 0)
            return *db;
    ADD_FAILURE() << "no database " << name;
    // The return type is a reference, so a module has to be returned even after a miss. The test
    // is already marked as failed, and what it checks from here on concerns SpkProc instead of the
    // database it asked for.
    return kxDatabase_SpkProc;
}

// What one of the database's lookups gives for the descriptor.
inline const std::uint16_t* declaredBy(const KXDatabaseModule& db, DatabaseEntry::Lookup DatabaseEntry::*lookup,
                                       const void* descriptor)
{
    // Modules are compared by address, so db must refer to one of the module constants themselves;
    // a copy with equal contents would not match. The member pointer chooses which of the entry's
    // three lookups is called.
    for (const DatabaseEntry& entry : databaseEntries())
        if (entry.module == &db)
            return (entry.*lookup)(descriptor);
    ADD_FAILURE() << "no lookup for " << db.registryType;
    // Null is also the regular answer for "no declaration", so the failure recorded before it is
    // what tells the two cases apart.
    return nullptr;
}

// The parameters a database declares its component function reads.
inline const std::uint16_t* recalcInputs(const KXDatabaseModule& db, const void* descriptor)
{
    // The three wrappers differ in the member they name and nothing else; a further kind of
    // declaration needs a field in DatabaseEntry, its symbol in both macros and a wrapper like
    // these.
    return declaredBy(db, &DatabaseEntry::recalcInputs, descriptor);
}

// The parameters whose value or edit flag a database declares its component
// function may write.
inline const std::uint16_t* recalcOutputs(const KXDatabaseModule& db, const void* descriptor)
{
    return declaredBy(db, &DatabaseEntry::recalcOutputs, descriptor);
}

// The parameters a database declares its element functions read.
inline const std::uint16_t* elementInputs(const KXDatabaseModule& db, const void* descriptor)
{
    return declaredBy(db, &DatabaseEntry::elementInputs, descriptor);
}
