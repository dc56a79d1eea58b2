/*
 * Checks where reads go while a folder is still being copied. HeldCopy supplies a copy function
 * that blocks on a gate, so a test can examine the middle of a copy without relying on timing.
 * Until the copy ends, readPath must turn destination paths into source paths on the thread that
 * started it. Calling finish ends that state, and so does a write through the folder functions.
 */
#include "CopyInFlight.h"

#include "FolderFunctions.h"
#include "GuidPath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <future>

namespace {

// A copy that goes on only once the test lets it, and says what it was told to.
struct HeldCopy {
    std::promise<void> go;
    // Initialised from go, which must therefore be declared first. A shared future can be copied,
    // as a lambda stored in std::function must be.
    std::shared_future<void> gate = go.get_future().share();

    std::function<bool()> answering(bool result)
    {
        return [gate = gate, result] {
            gate.wait();
            return result;
        };
    }
};

TEST(CopyInFlight, ThisThreadReadsTheSourceOnlyWhileTheCopyRuns)
{
    const QString destination = QStringLiteral("/work folder/setup");
    const QString source = QStringLiteral("/projects/Hall/setup");
    HeldCopy held;
    // Declared after held, so the copy is destroyed before the promise its gate depends on.
    CopyInFlight copy(destination, source, held.answering(true));

    const struct {
        const char* path;
        const char* read;
    } cases[] = {
        {"/work folder/setup/Devs/1/2/current", "/projects/Hall/setup/Devs/1/2/current"},
        {"/work folder/setup", "/projects/Hall/setup"},
        {"/work folder/setup/", "/projects/Hall/setup"},
        {"/work folder//setup/Devs/./1/../1/safe", "/projects/Hall/setup/Devs/1/safe"},
        // A neighbour whose name only begins like the destination's.
        {"/work folder/setup2/Devs/1", "/work folder/setup2/Devs/1"},
        {"/work folder/Setting.xml", "/work folder/Setting.xml"},
        {"/elsewhere/current", "/elsewhere/current"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CopyInFlight::readPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.read));
    }
    // Another thread never started it and reads the destination itself.
    const QString inside = destination + QStringLiteral("/Devs/1/current");
    // The async policy forces a new thread; the default one may defer the call and run it on this
    // thread inside get().
    EXPECT_EQ(std::async(std::launch::async, [&] { return CopyInFlight::readPath(inside); }).get(), inside);

    held.go.set_value();
    EXPECT_TRUE(copy.finish());
    // A second finish must repeat the first one's answer.
    EXPECT_TRUE(copy.finish());
    EXPECT_EQ(CopyInFlight::readPath(inside), inside);
}

TEST(CopyInFlight, WritersWaitForTheCopyAndItsAnswerStands)
{
    const QTemporaryDir dir;
    const QString destination = dir.filePath(QStringLiteral("setup"));
    const QString inside = destination + QStringLiteral("/Devs/1/current");
    // The rows run in order and share the temporary folder: the third removes what the second
    // made.
    const struct {
        const char* name;
        std::function<void()> write;
    } writers[] = {
        {"a file replaced", [&] { EXPECT_TRUE(replaceFileContent(dir.filePath(QStringLiteral("file")), "x")); }},
        {"a folder made", [&] { EXPECT_TRUE(makePath(dir.filePath(QStringLiteral("made/below")))); }},
        {"a folder removed", [&] { removeDirTree(dir.filePath(QStringLiteral("made"))); }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        HeldCopy held;
        // The copy answers false, so the result at the end shows that a writer waiting for it
        // neither loses nor replaces its answer.
        CopyInFlight copy(destination, dir.filePath(QStringLiteral("saved")), held.answering(false));
        // Confirms that reads are redirected at this point; otherwise the check after the write
        // would prove nothing.
        ASSERT_NE(CopyInFlight::readPath(inside), inside);
        // The gate must open before the write: the writer waits for the copy on this same thread,
        // so nobody could open it afterwards.
        held.go.set_value();
        writer.write();
        // Only the end of the copy gives this thread the destination back.
        EXPECT_EQ(CopyInFlight::readPath(inside), inside);
        EXPECT_FALSE(copy.finish());
    }
}

} // namespace
