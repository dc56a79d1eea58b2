/*
 * Extends the application document fixture with one current area, device models copied on demand,
 * a user logged on with chosen rights, and ready-made result records. SetUp must come before
 * logOnUser, which gives the user a role in the area fixed there.
 */
#include "DevDlgsTestSupport.h"

#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "TestPaths.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QFile>
#include <QWidget>

void DevDlgFixture::SetUp()
{
    AppDocFixture::SetUp();
    // A fatal assertion in the base returns only from the base's own SetUp, so it has to be asked
    // for here before overlay is used.
    if (HasFatalFailure())
        return;
    area = areaGuid(1);
    overlay->currentArea = area;
}

void DevDlgFixture::addFixtureModels()
{
    const QDir fixtures(QString::fromUtf8(TARNEL_DEVDLGS_FIXTURES) + QStringLiteral("/Devices"));
    for (const QString& name : fixtures.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + QStringLiteral("/Devices/") + name));
}

void saveScreenshot(QWidget* window, const QString& name)
{
    const QString folder = QString::fromUtf8(TARNEL_DEVDLGS_SCREENSHOTS);
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void DevDlgFixture::logOnUser(DWORD rights)
{
    addUser(QStringLiteral("{05E20000-0000-4000-8000-000000000085}"), QStringLiteral("1234"), area, 1, rights, true);
}

KXRESULT DevDlgFixture::resultRecord(DWORD code, const GUID& command)
{
    KXRESULT result{};
    result.result = code;
    result.progress = 100;
    result.guid = command;
    return result;
}
