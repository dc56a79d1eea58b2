#pragma once
// What the memory engine's tests share: the real databases registered into a
// registry of the test's own, the engine created by class id as the document
// creates it, and small value helpers.

#include "ComRuntime.h"
#include "KXCpt.h"
#include "KXInterfaces.h"
#include "KXMemEngine.h"
#include "KXTables.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

struct Database {
    const char* library;
    const char* clsid;
};

extern const Database kDatabases[29];

QString libraryPath(const char* name);

// A parameter of a component as its descriptor gives it.
struct TableParameter {
    KXPRM_ID id;
    const KXParameterRecord* record;
};

// Every address of a descriptor (first instance and first array index of each
// parameter, plus the last instance, so that the instance arithmetic is seen).
std::vector<TableParameter> tableParameters(WORD cpt, const KXComponentDescriptor* d);

class MemEngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // As the document does it: created for IKXInitialize, initialised with
    // `host`, then asked for the engine interface.
    KXComPtr<IKXMemEngine> createEngine(IUnknown* host = nullptr);

    // The records of one database; they and the database stay alive until the
    // test ends, as the document keeps them.
    const tagKXCPTDBS& records(const Database& db);
    const tagKXCPTDB& uvo4();

    static tagKXPRM read(IKXMemEngine* engine, const KXPRM_ID& id, HRESULT* hr = nullptr);
    static HRESULT write(IKXMemEngine* engine, const KXPRM_ID& id, const KXPRM_VAL& value);

    // The first parameter of the descriptor that `accept` takes.
    static bool findParameter(WORD cpt, const tagKXCPTDB& record,
                              const std::function<bool(const KXParameterRecord&)>& accept, TableParameter& found);

    QTemporaryDir m_dir;
    std::vector<KXComPtr<IKXCpt>> m_databases;
    std::vector<tagKXCPTDBS> m_records;
};

KXPRM_VAL i32(LONG v);
KXPRM_VAL dbl(double v);
// The number a value holds; -1e300 for a text or an unknown code.
double number(const KXPRM_VAL& v);
// An integer type whose table bounds read the same as a signed 32-bit number.
bool isSmallInteger(const KXParameterRecord& r);
double tableDefault(const KXParameterRecord& r);
