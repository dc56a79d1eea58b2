#include "ProjectLogin.h"

#include "GuidPath.h"
#include "RecordRoutines.h"
#include "TestFolders.h"

#include "ComRuntime.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

const QString header = QStringLiteral("<FileHeader ID=\"%1\"/>").arg(QLatin1String(kxProjectFileId));
const QString userInfo =
    QStringLiteral("<UserInfomation>"
                   "<UserMap>"
                   "<User ID=\"{11111111-2222-3333-4444-555555555555}\" Name=\"Administrator\" Password=\"\"/>"
                   "<Other/>"
                   "<User ID=\"{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}\" Name=\"Technician\" Password=\"p&amp;ss\"/>"
                   "</UserMap>"
                   "<AutoLogin ID=\"{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}\" Flags=\"3\"/>"
                   "</UserInfomation>");

struct Users {
    tagKXUESRS list{0, nullptr};
    ~Users() { freeUserRecords(&list); }
};

class ProjectLogin : public ::testing::Test {
protected:
    QString writeProject(const QString& body)
    {
        const QString path = m_dir.path() + QStringLiteral("/Hall.tnp");
        writeTestFile(path, scrambledText(QStringLiteral("<FileInfo>%1</FileInfo>").arg(body)));
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(ProjectLogin, ReadsUsersAndAutoLogin)
{
    const QString path = writeProject(header + QStringLiteral("<Clock/>") + userInfo + QStringLiteral("<Main/>"));
    Users users;
    GUID autoLogin{};
    DWORD flags = 0;
    ASSERT_TRUE(readProjectLogin(path, users.list, &autoLogin, &flags));
    ASSERT_EQ(users.list.count, 2u);
    EXPECT_EQ(guidToString(users.list.items[0].id), QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    EXPECT_EQ(wideToString(users.list.items[0].name), QStringLiteral("Administrator"));
    ASSERT_NE(users.list.items[0].password, nullptr);
    EXPECT_EQ(wideToString(users.list.items[0].password), QString());
    EXPECT_EQ(wideToString(users.list.items[1].name), QStringLiteral("Technician"));
    EXPECT_EQ(wideToString(users.list.items[1].password), QStringLiteral("p&ss"));
    EXPECT_EQ(users.list.items[1].security, 0u);
    EXPECT_EQ(guidToString(autoLogin), QStringLiteral("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}"));
    EXPECT_EQ(flags, 3u);

    // The auto-login outputs are optional; a list passed in is replaced.
    EXPECT_TRUE(readProjectLogin(path, users.list, nullptr, nullptr));
    EXPECT_EQ(users.list.count, 2u);
}

TEST_F(ProjectLogin, HeaderDecidesWhetherTheFileIsAProject)
{
    QString wrongId = header;
    wrongId.replace(QStringLiteral("409c"), QStringLiteral("409C"));
    struct Case {
        const char* what;
        QString body;
        bool ok;
        ULONG users;
    };
    const Case cases[] = {
        {"header and users", header + userInfo, true, 2},
        {"no user information", header + QStringLiteral("<Main/>"), true, 0},
        {"identification differs in one letter", wrongId + userInfo, false, 0},
        {"users before any header", userInfo + header, false, 0},
        {"no header at all", userInfo, false, 0},
        {"header without identification", QStringLiteral("<FileHeader/>") + userInfo, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Users users;
        EXPECT_EQ(readProjectLogin(writeProject(c.body), users.list, nullptr, nullptr), c.ok);
        EXPECT_EQ(users.list.count, c.users);
    }

    Users users;
    EXPECT_FALSE(readProjectLogin(m_dir.path() + QStringLiteral("/missing.tnp"), users.list, nullptr, nullptr));
}

TEST_F(ProjectLogin, RunningOutOfMemoryLeavesAnEmptyList)
{
    const QString path = writeProject(header + userInfo);
    for (int allowed : {0, 1, 2, 4}) {
        SCOPED_TRACE(allowed);
        Users users;
        int calls = 0;
        kxSetTaskMemFailureHook([&](SIZE_T) { return calls++ >= allowed; });
        const bool ok = readProjectLogin(path, users.list, nullptr, nullptr);
        kxSetTaskMemFailureHook({});
        EXPECT_FALSE(ok);
        EXPECT_EQ(users.list.count, 0u);
        EXPECT_EQ(users.list.items, nullptr);
    }
}

TEST_F(ProjectLogin, ADamagedFileLeavesWhatTheCallerHeld)
{
    const QString good = writeProject(header + userInfo);
    Users users;
    GUID autoLogin{};
    DWORD flags = 0;
    ASSERT_TRUE(readProjectLogin(good, users.list, &autoLogin, &flags));
    ASSERT_EQ(users.list.count, 2u);
    const tagKXUESR* held = users.list.items;

    const QString damaged = m_dir.path() + QStringLiteral("/Damaged.tnp");
    const QByteArray container = scrambledText(QStringLiteral("<FileInfo>%1</FileInfo>").arg(header + userInfo));
    QString otherId = header;
    otherId.replace(QStringLiteral("409c"), QStringLiteral("409d"));
    struct Case {
        const char* what;
        QByteArray bytes;
        int allocations; // allowed before memory runs out; -1 for no limit
    };
    const Case cases[] = {
        {"truncated container", container.left(container.size() / 2), -1},
        {"no container at all", QByteArray("<FileInfo/>"), -1},
        {"malformed XML", scrambledText(QStringLiteral("<FileInfo>") + header + QStringLiteral("<UserInfomation>")),
         -1},
        {"malformed XML after the users",
         scrambledText(QStringLiteral("<FileInfo>%1<Main><DeviceMap></Main></FileInfo>").arg(header + userInfo)), -1},
        {"another identification", scrambledText(QStringLiteral("<FileInfo>%1</FileInfo>").arg(otherId + userInfo)),
         -1},
        {"users before the header", scrambledText(QStringLiteral("<FileInfo>%1</FileInfo>").arg(userInfo + header)),
         -1},
        {"memory runs out after the first user", container, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeTestFile(damaged, c.bytes);
        int calls = 0;
        if (c.allocations >= 0)
            kxSetTaskMemFailureHook([&](SIZE_T) { return calls++ >= c.allocations; });
        const bool ok = readProjectLogin(damaged, users.list, &autoLogin, &flags);
        kxSetTaskMemFailureHook({});
        EXPECT_FALSE(ok);
        ASSERT_EQ(users.list.count, 2u);
        EXPECT_EQ(users.list.items, held);
        EXPECT_EQ(wideToString(users.list.items[1].name), QStringLiteral("Technician"));
        EXPECT_EQ(guidToString(autoLogin), QStringLiteral("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}"));
        EXPECT_EQ(flags, 3u);
    }
}

} // namespace
