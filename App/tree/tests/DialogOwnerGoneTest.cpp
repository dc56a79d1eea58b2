// Each of the tree's dialog launchers with the tree window closed inside the
// dialog's nested loop (the main window closes it when the project goes):
// the dialog goes with the window, and the launcher returns without touching
// either again.
#include "CopyCtrManager.h"
#include "GuidPath.h"
#include "TestDatabases.h"
#include "TreeQueries.h"
#include "TreeWindowTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString ownerGoneNull = QLatin1String(kxNullGuidText);

// One launcher under test: the class name the opened dialog must report, and the call on the tree
// that opens it. The name is compared with the dialog's meta-object, so it has to match the class
// exactly.
struct Launcher {
    const char* dialog;
    std::function<void(CTreeDeviceListView* tree)> open;
};

} // namespace

class DialogOwnerGone : public TreeWindowFixture {
protected:
    void SetUp() override
    {
        TreeWindowFixture::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function, so the failure is
        // checked here before the steps that need the fixture.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(runRegsvr({QStringLiteral("/s"), testLibraryPath("NZ40_RU")}), 0);
        addArea(areaGuid(1), QStringLiteral("Hall"));
        addDevice(deviceId(1), areaGuid(1), QStringLiteral("Unit 1"), TreeWindowModels::amp);
        ASSERT_TRUE(writeCopyType(copyBufferPath(services.get(), true), TreeWindowModels::amp, QStringLiteral("GRx"),
                                  false, {QStringLiteral("17")}, {}, 1));
        ASSERT_TRUE(openWindow());
        pump();
    }
    void TearDown() override
    {
        runRegsvr({QStringLiteral("/u"), QStringLiteral("/s"), testLibraryPath("NZ40_RU")});
        TreeWindowFixture::TearDown();
    }

    static QString devicePath() { return QStringLiteral("1/") + deviceId(1); }
};

TEST_F(DialogOwnerGone, EveryTreeDialogGoesWithTheWindowClosedInItsLoop)
{
    const Launcher launchers[] = {
        {"CTreeRenameDlg", [](CTreeDeviceListView* t) { t->rename({devicePath()}); }},
        {"CTreeChgIDDlg", [](CTreeDeviceListView* t) { t->changeId({devicePath()}); }},
        {"CInsertNewAmpDlg",
         [](CTreeDeviceListView* t) { t->insertNewDevices({QStringLiteral("0/") + guidToString(areaGuid(1))}); }},
        {"CNZCardSelectDlg", [](CTreeDeviceListView* t) { t->selectCards({devicePath()}); }},
        {"CDeviceMatchingDialog",
         [](CTreeDeviceListView* t) { t->matchDevice(deviceId(1), t->findItemByPath(devicePath())); }},
        {"CopyDlg",
         [](CTreeDeviceListView* t) {
             t->copyItem(appendPath(deviceId(1), ownerGoneNull), false, t->findItemByPath(devicePath()));
         }},
        {"PasteDlg", [](CTreeDeviceListView* t) { t->pasteItems({appendPath(deviceId(1), ownerGoneNull)}, nullptr); }},
        {"CQuantityInputDlg",
         [](CTreeDeviceListView* t) {
             TreeIdList chosen;
             runAddRangeDialog(t, 4, QStringLiteral("1/16"), {1, 2, 3, 4, 5}, chosen, 1, false);
         }},
    };
    for (const Launcher& launcher : launchers) {
        SCOPED_TRACE(launcher.dialog);
        // The pass before this one destroyed the window inside its dialog, so a later launcher
        // needs a new one; the first uses the window from SetUp().
        if (!window) {
            ASSERT_TRUE(openWindow());
            pump();
        }
        QString opened;
        QTimer watch;
        // The launcher blocks in its dialog's event loop, and this timer fires from there. The
        // class name is read before window.reset(), because the reset takes the dialog with it.
        // With no modal widget up, the tick does nothing and the next one looks again.
        QObject::connect(&watch, &QTimer::timeout, [this, &opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = QString::fromLatin1(modal->metaObject()->className());
                window.reset();
            }
        });
        watch.start(0);
        // Taken before the launch, while there is still a window. The QPointer turns null when the
        // tree is destroyed, where a plain pointer would dangle.
        QPointer<CTreeDeviceListView> tree = this->tree();
        launcher.open(tree);
        // If no dialog came up, opened is still empty and this fails under the launcher's trace.
        EXPECT_EQ(opened, QLatin1String(launcher.dialog));
        EXPECT_TRUE(tree.isNull());
    }
}
