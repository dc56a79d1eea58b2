#include "ComRuntime.h"
#include "Registry.h"
#include "TestPaths.h"
#include "TestServer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct ComServerFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registry = dir.filePath("registry.json");
        setenv("TARNEL_REGISTRY", registry.toLocal8Bit().constData(), 1);
    }

    int run(const QString& program, const QStringList& args, QString* out = nullptr)
    {
        QProcess p;
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
        if (out)
            *out = stdOut;
        if (p.exitCode() != 0)
            ADD_FAILURE() << program.toStdString() << " said: " << stdOut.toStdString() << stdErr.toStdString();
        return p.exitCode();
    }

    QString registeredPath()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{3C7E21A4-59D0-4B8E-9A31-6F0D24E8517B}\\InprocServer32", 0,
                          KEY_READ, &key)
            != ERROR_SUCCESS)
            return {};
        char path[4096];
        DWORD size = sizeof path;
        DWORD type = 0;
        const LSTATUS status = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(path), &size);
        char model[32];
        size = sizeof model;
        EXPECT_EQ(RegQueryValueExA(key, "ThreadingModel", nullptr, &type, reinterpret_cast<LPBYTE>(model), &size),
                  ERROR_SUCCESS);
        EXPECT_STREQ(model, "Both");
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? QString::fromLocal8Bit(path) : QString();
    }

    QTemporaryDir dir;
    QString registry;
};

TEST_F(ComServerFixture, RegisterCreateInAnotherProcessUnregister)
{
    ASSERT_EQ(run(TARNEL_REGSVR, {"/s", TARNEL_TEST_SERVER}), 0);
    EXPECT_EQ(registeredPath(), QString(TARNEL_TEST_SERVER));

    QString out;
    EXPECT_EQ(run(TARNEL_COM_CLIENT, {"create"}, &out), 0);
    EXPECT_EQ(out.trimmed(), "OK");

    ASSERT_EQ(run(TARNEL_REGSVR, {"/u", "/s", TARNEL_TEST_SERVER}), 0);
    EXPECT_TRUE(registeredPath().isEmpty());
    EXPECT_EQ(run(TARNEL_COM_CLIENT, {"unregistered"}), 0);
}

TEST_F(ComServerFixture, CreationNeedsInitialisationAndAKnownClass)
{
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_KXTestServer, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              CO_E_NOTINITIALIZED);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoCreateInstance(CLSID_KXTestServer, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    CoUninitialize();
}

TEST_F(ComServerFixture, ServersOutsideTheLibraryFolderAreNotLoaded)
{
    // A registry entry that points at a copy elsewhere must not get its code run.
    const QString copy = dir.filePath("libKXTestServer.so");
    ASSERT_TRUE(QFile::copy(TARNEL_TEST_SERVER, copy));
    ASSERT_EQ(run(TARNEL_REGSVR, {"/s", copy}), 0);
    EXPECT_EQ(registeredPath(), copy);

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_KXTestServer, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              CO_E_ERRORINDLL);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(kxLoadedServerCount(), 0);
    CoUninitialize();
}

} // namespace
