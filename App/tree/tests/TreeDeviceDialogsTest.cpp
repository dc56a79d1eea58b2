// The device tree opens the matching and paste dialogs as the running program
// does, and hands a direct paste the results that arrive after it returned.
#include "CopyCtrManager.h"
#include "DeviceMatchingDialog.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MessageBoxScript.h"
#include "PasteDlg.h"
#include "SharedGuids.h"
#include "TreeWindowTestSupport.h"
#include "UpdateGuard.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString treeNullText = QLatin1String(kxNullGuidText);
// Used in both directions: the request sent to the translator starts with this text, and
// tellResult() puts the same GUID into its answers.
const QString treeSyncText = QStringLiteral("{4C56C9FC-6A04-4738-B980-6D551F5229B5}");

} // namespace

class TreeDeviceDialogs : public TreeWindowFixture {
protected:
    void SetUp() override
    {
        TreeWindowFixture::SetUp();
        // A fatal check in the base SetUp() only leaves that function, so its failure has to be
        // asked for here before the fixture is used further.
        if (HasFatalFailure())
            return;
        addArea(areaGuid(1), QStringLiteral("Hall"));
        for (int n : {1, 2}) {
            addDevice(deviceId(n), areaGuid(1), QStringLiteral("Unit %1").arg(n), TreeWindowModels::amp);
            setStatus(deviceId(n), 3);
        }
        // The area, both units and their status are in place before the window opens.
        ASSERT_TRUE(openWindow());
        pump();
    }

    QString target(int n) const { return deviceId(n) + QLatin1Char('/') + treeNullText; }

    // Plays the answer of unit n: the path names the unit, the record carries the result code and
    // the sync GUID. pump() then lets the window handle it before the test goes on.
    void tellResult(int n, DWORD code)
    {
        KXRESULT answer{};
        answer.result = code;
        stringToGuid(treeSyncText, answer.guid);
        KXStrInfo path(target(n));
        ASSERT_EQ(services->Notify(&DocGuid::RequestResult, path.record(), int(kxResultRecordSize), &answer), S_OK);
        pump();
    }
};

TEST_F(TreeDeviceDialogs, MatchingOpensTheRealDialog)
{
    QString opened;
    // Queued beforehand because matchDevice() does not return while its modal dialog is open. The
    // timer fires in the dialog's own event loop, notes the class name and rejects the dialog,
    // which lets the call return.
    QTimer::singleShot(0, [&opened] {
        QWidget* modal = QApplication::activeModalWidget();
        opened = modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    tree()->matchDevice(deviceId(1), tree()->findItemByPath(QStringLiteral("1/") + deviceId(1)));
    EXPECT_EQ(opened, QStringLiteral("CDeviceMatchingDialog"));
}

TEST_F(TreeDeviceDialogs, DirectPasteReportsResultsThatComeAfterItReturned)
{
    // A copy of everything of a model without memories to copy: the paste
    // writes nothing but the after-paste record and synchronises the two
    // online units.
    const QString buffer = copyBufferPath(services.get(), true);
    ASSERT_TRUE(writeCopyType(buffer, TreeWindowModels::amp, QStringLiteral("GRx"), false, {}, {}, 0));
    {
        // Answers the single question of the paste with Yes. The block ends this script before the
        // one for the results starts.
        MessageBoxScript script({MyButton::Yes});
        tree()->pasteItems({target(1), target(2)}, nullptr);
        EXPECT_EQ(script.texts.size(), 1);
    }
    // Two targets lead to one request, not one per unit.
    ASSERT_EQ(translator.requests.size(), 1);
    EXPECT_TRUE(translator.requests.first().startsWith(treeSyncText + QStringLiteral("|0|")));
    // The paste call has returned, yet its dialog is still there and still pasting, since no unit
    // has answered.
    PasteDlg* dialog = tree()->openPasteDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isPasting());

    MessageBoxScript script;
    // The failure of unit 1 is held back while unit 2 is outstanding. The second answer completes
    // the paste, and one message then reports Unit 1.
    tellResult(1, 0x80000000);
    EXPECT_TRUE(script.texts.isEmpty());
    tellResult(2, 0);
    ASSERT_EQ(script.texts.size(), 1);
    EXPECT_TRUE(script.texts.first().startsWith(
        QStringLiteral("Communication timed out:\nFailed to copy data to device.|7:Unit 1\n")));
    // Carries out a pending deferred deletion at once; without it the closed dialog could still
    // exist when the tree is asked for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tree()->openPasteDialog(), nullptr);
}
