// A save's file work beside the event loop that the main program's progress
// dialog runs: the loop answers throughout, and nothing it delivers changes
// what the save writes.

#include "ProjectTestSupport.h"

#include "BackgroundFileWork.h"
#include "FileWorkProgress.h"
#include "PreferenceData.h"
#include "PrmValue.h"
#include "RecordRoutines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

constexpr int largeProject = 100;

class SaveProgressTest : public ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // The dialog at once, as a longer save shows it.
        FileWorkProgress::install([] { return nullptr; }, QStringLiteral("Saving the project..."), 0);
    }
    void TearDown() override
    {
        FileWorkProgress::uninstall();
        ProjectFixture::TearDown();
    }

    static QString ampOf(int n) { return deviceId(n) + "/" + kxNullGuidText; }

    void buildDevices(int count)
    {
        for (int n = 1; n <= count; ++n)
            ASSERT_EQ(insertDevice(deviceId(n), "TestAmp", QString("Rack %1").arg(n)), S_OK);
    }

    // Runs `during` at every tick of a 2 ms timer while a save's file work
    // runs, and measures the longest gap between two such ticks.
    struct Ticks {
        int count = 0;
        qint64 longestGapMs = 0;
        qint64 totalMs = 0; // the whole save, file work and all
        bool dialogShown = false;
    };
    Ticks saveTicking(const QString& into, HRESULT& result, const std::function<void()>& during = {})
    {
        Ticks ticks;
        QElapsedTimer clock;
        qint64 last = -1;
        QTimer timer;
        timer.setInterval(2);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!BackgroundFileWork::running())
                return;
            const qint64 now = clock.elapsed();
            if (last >= 0)
                ticks.longestGapMs = std::max(ticks.longestGapMs, now - last);
            last = now;
            ++ticks.count;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == "fileWorkProgress" && window->isVisible())
                    ticks.dialogShown = true;
            }
            if (during)
                during();
        });
        clock.start();
        timer.start();
        result = save(into);
        ticks.totalMs = clock.elapsed();
        return ticks;
    }
};

TEST_F(SaveProgressTest, TheEventLoopAnswersThroughoutTheFileWorkOfALargeSave)
{
    buildDevices(largeProject);
    const QString project = folder("Large");
    for (const char* which : {"first save", "save again"}) {
        SCOPED_TRACE(which);
        HRESULT result = E_FAIL;
        const Ticks ticks = saveTicking(project, result);
        ASSERT_EQ(result, S_OK);
        // The loop runs on through the file work, which the loop would not
        // see at all if the work ran on its thread. The gaps are measured
        // against the save itself, not the clock: a sanitizer build on
        // loaded cores stretches both alike (the release figures are the
        // benchmark's).
        EXPECT_GE(ticks.count, 3);
        EXPECT_TRUE(ticks.dialogShown);
        EXPECT_LT(ticks.longestGapMs, ticks.totalMs * 3 / 4)
            << "the longest gap " << ticks.longestGapMs << " ms in a save of " << ticks.totalMs << " ms";
        EXPECT_FALSE(modified());
        waitForOldCopies();
    }
    ASSERT_EQ(keyedWrite(DocGuid::OpenProject, QString()), S_OK);
    ASSERT_EQ(open(project), S_OK) << openFailure().toStdString();
    EXPECT_EQ(deviceCount(), largeProject);
}

TEST_F(SaveProgressTest, WhatArrivesDuringTheFileWorkWaitsForItsEndOrIsRefused)
{
    buildDevices(4);
    ASSERT_EQ(writeAttenuation(ampOf(1), 1, -12), S_OK);
    const QString project = folder("Project");
    const QString other = folder("Other");
    ASSERT_EQ(save(other), S_OK);
    waitForOldCopies();

    bool asked = false;
    LONG duringWork = 0;
    HRESULT nestedSave = S_OK;
    HRESULT nestedOpen = S_OK;
    QString nestedFailure;
    HRESULT result = E_FAIL;
    saveTicking(project, result, [&] {
        if (asked)
            return;
        asked = true;
        // A value a device sends, as its session hands it over.
        KXPrmInfo received;
        received.record()->id = attenuationId();
        received.record()->select = 16;
        KXPrmInfo read;
        read.record()->id = attenuationId();
        DocPath memory(ampOf(1) + "/1");
        ASSERT_EQ(list->Get(&DocGuid::Parameter, memory.record(), read.record()), S_OK);
        received.record()->vals[kxPrmValueSlot].type = read.record()->vals[kxPrmValueSlot].type;
        setPrmValue(&received.record()->vals[kxPrmValueSlot], -30, QString());
        EXPECT_EQ(services->PostReceived(&DocGuid::Parameter, memory.record(), int(kxPrmRecordSize), received.record()),
                  S_OK);
        duringWork = readAttenuation(ampOf(1), 1);
        nestedSave = save(other);
        nestedOpen = open(other);
        nestedFailure = openFailure();
    });
    ASSERT_EQ(result, S_OK);
    ASSERT_TRUE(asked);
    EXPECT_EQ(duringWork, -12);
    EXPECT_EQ(nestedSave, E_FAIL);
    EXPECT_EQ(nestedOpen, DocResult::OpenRefused);
    EXPECT_NE(nestedFailure.indexOf("being saved"), -1) << nestedFailure.toStdString();
    EXPECT_EQ(projectPath(), project);
    // Written once the save is done, over the project as it was saved.
    EXPECT_EQ(readAttenuation(ampOf(1), 1), -30);
    waitForOldCopies();
    ASSERT_EQ(open(project), S_OK) << openFailure().toStdString();
    EXPECT_EQ(readAttenuation(ampOf(1), 1), -12);
}

// The settings file's synced replacement is file work like the rest: on a
// loaded disk it held the window for up to a second before the work began.
TEST_F(SaveProgressTest, TheSettingsAreWrittenAmongTheSavesFileWork)
{
    PreferenceData* preferences = docObject->preferenceData();
    ASSERT_TRUE(preferences && !preferences->settingsPath().isEmpty());
    buildDevices(1);
    const QString settings = preferences->settingsPath();
    const int savedBefore = preferences->saveCount();
    bool writtenByWork = false;
    BackgroundFileWork::setRunner([&](const std::function<void()>& work) {
        // Whatever the save wrote before its file work is taken away here.
        QFile::remove(settings);
        work();
        writtenByWork = QFile::exists(settings);
    });
    EXPECT_EQ(save(folder("Project")), S_OK);
    BackgroundFileWork::setRunner(nullptr);
    EXPECT_TRUE(writtenByWork);
    EXPECT_GT(preferences->saveCount(), savedBefore);
    waitForOldCopies();
}

} // namespace
