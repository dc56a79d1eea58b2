// The simulator program as the measurements start it: from a process that
// has taken a registry of its own, still playing a shipped model, and saying
// why when it cannot.

#include "SimulatorProcess.h"
#include "TestPaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SimulatorProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // As every fixture of the suite does: a registry file of the test's
        // own, which no registration has written.
        qputenv("TARNEL_REGISTRY", dir.filePath(QStringLiteral("registry.json")).toLocal8Bit());
        qputenv("TARNEL_APPDIR", TARNEL_SHIPPED_APPDIR);
    }

    void TearDown() override
    {
        qunsetenv("TARNEL_REGISTRY");
        qunsetenv("TARNEL_APPDIR");
    }

    QTemporaryDir dir;
};

TEST_F(SimulatorProcessTest, PlaysAShippedModelWhateverRegistryTheTestTook)
{
    SimulatorProcess simulator(TARNEL_DEVSIM, {"--count", "2", "--port", "0", "--model", "GR8x"});
    EXPECT_NE(simulator.readyPort(), 0) << simulator.report();
    EXPECT_EQ(simulator.finish(), 0) << simulator.report();
}

TEST_F(SimulatorProcessTest, SaysWhyItDidNotStart)
{
    SimulatorProcess model(TARNEL_DEVSIM, {"--port", "0", "--model", "NoSuchModel"});
    EXPECT_EQ(model.readyPort(), 0);
    EXPECT_NE(model.report().find("exit code"), std::string::npos) << model.report();
    EXPECT_NE(model.report().find("NoSuchModel"), std::string::npos) << model.report();

    SimulatorProcess missing("/nonexistent/devsim", {});
    EXPECT_EQ(missing.readyPort(), 0);
    EXPECT_NE(missing.report().find("/nonexistent/devsim"), std::string::npos) << missing.report();
}

} // namespace
