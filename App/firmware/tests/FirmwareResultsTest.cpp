// The results the dialog takes through notify, with the Translator's
// sequences held back, and its two timers stepped by hand.

#include "FirmwareDlgFixture.h"

#include "AppGuids.h"
#include "CCheckListItem.h"
#include "KXInfo.h"

#include <GuidPath.h>

namespace {

const char resultsPackage[] = R"(<FirmUpdateDescs><FirmUpdateDesc dev="TestAmp">
  <Prog><File src="Prog" name="main.bin" dst="g:\PROG\main.bin"/></Prog></FirmUpdateDesc></FirmUpdateDescs>)";

constexpr DWORD completed = 0;
constexpr DWORD inProgress = 1;
constexpr DWORD failed = 0x80000000;
constexpr DWORD aborted = 0x80000001;

} // namespace

class FirmwareResultsTest : public FirmwareDlgFixture {
protected:
    void SetUp() override
    {
        FirmwareDlgFixture::SetUp();
        startDevices(2, resultsPackage);
        trans->requests = RecordingTrans::Requests::Swallow;
        ASSERT_NE(open(0), nullptr);
        dialog->pushButtonSelectAll->click();
        dialog->pushButtonUpdate->click();
        ASSERT_TRUE(dialog->isUpdating());
    }

    [[nodiscard]] CCheckListItem* row(int device) const { return static_cast<CCheckListItem*>(rowOf(device)); }

    // The failure summary listing the devices.
    [[nodiscard]] QString failureText(const QList<int>& devices) const
    {
        QString text = QStringLiteral("2:Failed updating firmware :\n\n");
        for (int n : devices)
            text += QStringLiteral(" %1  %2\n").arg(row(n)->text(0), row(n)->text(2));
        return text;
    }
};

// How the ends of two devices add up to the one summary; an aborted device
// beside a completed one is a failure and is listed.
TEST_F(FirmwareResultsTest, TheEndsOfTheDevicesMakeOneSummary)
{
    struct Case {
        const char* name;
        DWORD first;
        DWORD second;
        QList<int> listed; // empty: no failure box
        const char* box;
    };
    const Case cases[] = {
        {"error and completed", failed, completed, {0}, nullptr},
        {"both aborted", aborted, aborted, {}, "1:Aborted updating firmware."},
        {"completed and aborted", completed, aborted, {1}, nullptr},
        {"both completed", completed, completed, {}, "1:Firmware updated successfully."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!dialog->isUpdating()) {
            ASSERT_NE(open(0), nullptr);
            dialog->pushButtonSelectAll->click();
            dialog->pushButtonUpdate->click();
        }
        const QString expected = c.box ? QString::fromLatin1(c.box) : failureText(c.listed);
        BoxAnswers boxes;
        report(0, c.first, QString());
        report(1, c.second, QString());
        progress->fire();
        EXPECT_EQ(boxes.seen, QStringList{expected});
        EXPECT_FALSE(dialog->isUpdating());
    }
}

// The Status texts and colours of each kind of result.
TEST_F(FirmwareResultsTest, EachResultShowsItsText)
{
    struct Case {
        DWORD code;
        const char* text;
        const char* shown;
        QColor colour;
        int status;
    };
    const Case cases[] = {
        {completed, "", "Completed", Qt::blue, FirmUpdateEntry::Completed},
        {completed, "Done", "Done", Qt::blue, FirmUpdateEntry::Completed},
        {aborted, "", "Discontinuance", Qt::red, FirmUpdateEntry::Aborted},
        {aborted, "Abort", "Abort", Qt::red, FirmUpdateEntry::Aborted},
        {failed, "", "Error", Qt::red, FirmUpdateEntry::Failed},
        {failed, "No reply", "No reply", Qt::red, FirmUpdateEntry::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        report(0, c.code, QString::fromLatin1(c.text));
        EXPECT_EQ(row(0)->text(3), QString::fromLatin1(c.shown));
        EXPECT_EQ(row(0)->color(3), c.colour);
        EXPECT_EQ(dialog->entryStatus(row(0)), c.status);
    }
}

// Progress texts show at the next blink; an empty one keeps "Executing...".
TEST_F(FirmwareResultsTest, TheBlinkShowsTheLastProgressText)
{
    EXPECT_EQ(row(0)->text(3), QString());
    progress->fire();
    EXPECT_EQ(row(0)->text(3), QStringLiteral("Executing..."));
    report(0, inProgress, QString());
    progress->fire();
    EXPECT_EQ(row(0)->text(3), QString());
    progress->fire();
    EXPECT_EQ(row(0)->text(3), QStringLiteral("Executing..."));
    report(0, inProgress, QStringLiteral("Updating main.bin"));
    EXPECT_EQ(row(0)->text(3), QStringLiteral("Executing..."));
    progress->fire();
    progress->fire();
    EXPECT_EQ(row(0)->text(3), QStringLiteral("Updating main.bin"));
    EXPECT_EQ(row(1)->text(3), QStringLiteral("Executing..."));
    EXPECT_EQ(dialog->entryStatus(row(0)), FirmUpdateEntry::Executing);
    // Nothing may be started or ticked meanwhile.
    EXPECT_FALSE(dialog->pushButtonUpdate->isEnabled());
    EXPECT_FALSE(dialog->listViewDevice->isEnabled());
}

// A result of another command changes nothing; a device lost while it
// executes fails as "Lost", one that has ended stays as it is.
TEST_F(FirmwareResultsTest, OtherResultsAndLostDevices)
{
    const GUID parameterRequest = kxGuid("{9C355F33-02E1-4979-B376-64F198BC5368}");
    report(0, completed, QStringLiteral("Parameter"), &parameterRequest);
    report(1, failed, QString(), &parameterRequest);
    EXPECT_EQ(dialog->entryStatus(row(0)), FirmUpdateEntry::Executing);
    EXPECT_EQ(dialog->entryStatus(row(1)), FirmUpdateEntry::Executing);
    EXPECT_EQ(row(0)->text(3), QString());

    report(1, completed, QString(), &DocGuid::RecoverFirmware);
    EXPECT_EQ(dialog->entryStatus(row(1)), FirmUpdateEntry::Completed);
    setState(0, 0);
    setState(1, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(row(0)->text(3), QStringLiteral("Lost"));
    EXPECT_EQ(row(0)->color(3), QColor(Qt::red));
    EXPECT_EQ(dialog->entryStatus(row(0)), FirmUpdateEntry::Failed);
    EXPECT_EQ(row(1)->text(3), QStringLiteral("Completed"));
    BoxAnswers boxes;
    progress->fire();
    EXPECT_EQ(boxes.seen, QStringList{failureText({0})});
}

// The time-out ends the update once: devices still executing show "Time
// out" and fail; a later result changes its row and makes no second summary.
TEST_F(FirmwareResultsTest, TheTimeOutEndsTheUpdateOnce)
{
    report(0, completed, QString());
    {
        BoxAnswers boxes;
        timeOut->fire();
        EXPECT_EQ(boxes.seen, QStringList{failureText({})});
    }
    EXPECT_EQ(row(1)->text(3), QStringLiteral("Time out"));
    EXPECT_EQ(row(1)->color(3), QColor(Qt::red));
    EXPECT_EQ(row(0)->text(3), QStringLiteral("Completed"));
    EXPECT_FALSE(progress->active);
    EXPECT_FALSE(timeOut->active);
    BoxAnswers later;
    report(1, completed, QString());
    progress->fire();
    timeOut->fire();
    EXPECT_EQ(row(1)->text(3), QStringLiteral("Completed"));
    EXPECT_TRUE(later.seen.isEmpty());
}

// An update that ends early is summed up once, whatever the timers do later.
TEST_F(FirmwareResultsTest, AnEarlyEndIsSummedUpOnce)
{
    BoxAnswers boxes;
    report(0, completed, QString());
    report(1, completed, QString());
    progress->fire();
    progress->fire();
    timeOut->fire();
    EXPECT_EQ(boxes.seen, QStringList{QStringLiteral("1:Firmware updated successfully.")});
}
