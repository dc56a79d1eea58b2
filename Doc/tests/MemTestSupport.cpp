/*
 * Registers the test server libraries into a registry file under the test's own folder and acts as
 * a small host for them. registerTestServers points the environment at that registry and at the
 * fixtures, then runs the registration tool once over the whole library table. MemHost hands out
 * its client services and event list interfaces and answers a single data key, the working setup
 * folder.
 */
#include "MemTestSupport.h"

#include "ComRuntime.h"
#include "DocGuids.h"
#include "GuidPath.h"

#include <QProcess>

#include <cstdlib>
#include <cstring>

const TestDatabase kTestDatabases[29] = {
    {"SpkProc", "Components", "SpkProc"},       {"SetupRLQ", "Components", "SetupUVO"},
    {"Oscillator", "Components", "Oscillator"}, {"GRx", "Components", "GRx"},
    {"GR6x", "Components", "GR6x"},             {"H9y", "Components", "H9y"},
    {"NZ40_VFF", "Cards", "NZ40-VFF"},          {"LM5306Z", "Components", "LM5306Z"},
    {"NZ40_RU", "Cards", "NZ40-RU"},            {"RLQ", "Components", "UVO"},
    {"LM7Z", "Components", "LM7Z"},             {"NZ9_TS", "Cards", "NZ9-TS"},
    {"NZ40_RB", "Cards", "NZ40-RB"},            {"NZ24_TS18", "Cards", "NZ24-TS18"},
    {"LongDly", "Components", "LongDly"},       {"GRx_Status", "Components", "GRx_Status"},
    {"QN", "Components", "QN"},                 {"GR2x", "Components", "GR2x"},
    {"NZ_Others", "Cards", "Others"},           {"XbarMix", "Components", "XbarMix"},
    {"NZ40_PW", "Cards", "NZ40-PW"},            {"NZ24_RB18", "Cards", "NZ24-RB18"},
    {"Hy_Status", "Components", "Hy_Status"},   {"NZ40_KL52", "Cards", "NZ40-KL52"},
    {"DigIO", "Cards", "Dig-IO"},               {"SrcSel", "Components", "SrcSel"},
    {"GRxIn", "Components", "GRxIn"},           {"ChLabel", "Components", "ChLabel"},
    {"SetupDevGRx", "Components", "SetupDevGRx"},
};

QString testLibraryPath(const char* name)
{
    return QStringLiteral(TARNEL_TEST_LIB_DIR "/lib%1.so").arg(QLatin1String(name));
}

void registerTestServers(const QTemporaryDir& dir, bool withEngine)
{
    ASSERT_TRUE(dir.isValid());
    // Both variables must be set before the process starts, because the child inherits the
    // environment as it is at that moment.
    setenv("TARNEL_REGISTRY", dir.filePath("registry.json").toLocal8Bit().constData(), 1);
    setenv("TARNEL_APPDIR", TARNEL_MEM_FIXTURES, 1);
    QStringList args{"/s"};
    if (withEngine)
        args << testLibraryPath("KXMemEngine");
    for (const TestDatabase& db : kTestDatabases)
        args << testLibraryPath(db.library);
    QProcess regsvr;
    regsvr.start(QStringLiteral(TARNEL_REGSVR), args);
    // A failed assertion returns from this function only, so the calling test runs on unless it
    // checks for a fatal failure.
    ASSERT_TRUE(regsvr.waitForFinished(120000));
    ASSERT_EQ(regsvr.exitCode(), 0);
}

HRESULT MemHost::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // IUnknown goes through the same base as the client services, so repeated queries give one
    // pointer, as COM identity requires.
    if (riid == IID_IUnknown || riid == IID_IKXClientServices)
        *ppv = static_cast<IKXClientServices*>(this);
    else if (riid == IID_IKXEventList)
        *ppv = static_cast<IKXEventList*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT MemHost::Get(const GUID* key, tagKXSTR*, int, void* data)
{
    if (!key || *key != DocGuid::WorkingSetupFolder || !data)
        return E_FAIL;
    // Copies the pointer, not the text, so data must have room for one LPWSTR. The string is not
    // freed here.
    LPWSTR folder = toWideString(m_dataFolder);
    std::memcpy(data, &folder, sizeof folder);
    return S_OK;
}
