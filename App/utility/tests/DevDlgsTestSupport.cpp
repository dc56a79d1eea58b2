#include "DevDlgsTestSupport.h"

#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "TestPaths.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <cstring>

void DevDlgFixture::SetUp()
{
    AppDocFixture::SetUp();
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
    const QString id = QStringLiteral("{05E20000-0000-4000-8000-000000000085}");
    KXUserInfo user;
    ASSERT_TRUE(stringToGuid(id, user.record()->id));
    user.record()->name = toWideString(QStringLiteral("Operator"));
    user.record()->password = toWideString(QStringLiteral("1234"));
    KXStrInfo userPath(id);
    KXUserInfo existing;
    if (!getDocRecord(list.get(), &DocGuid::User, userPath.record(), existing.record()))
        ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::User, userPath.record(), user.record(), nullptr));
    const DWORD role = 1;
    KXStrInfo rolePath(appendPath(id, guidToString(area)));
    KXRecordArea record{};
    std::memcpy(record.bytes, &role, sizeof role);
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::UserAreaRole, rolePath.record(), record.bytes));
    KXStrInfo roleNumber(QString::number(role));
    KXRoleInfo roleRecord;
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Role, roleNumber.record(), roleRecord.record()));
    roleRecord.record()->security = rights;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Role, roleNumber.record(), roleRecord.record()));
    overlay->currentUser = user.record()->id;
}

KXRESULT DevDlgFixture::resultRecord(DWORD code, const GUID& command)
{
    KXRESULT result{};
    result.result = code;
    result.progress = 100;
    result.guid = command;
    return result;
}
