// Every window of the main program opens from its menu as a user opens it:
// the menu shown, the entry clicked, the window closed again.
#include "MainTestSupport.h"

#include "SubWindows.h"
#include "TestPaths.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

namespace {

QMenu* menuTitled(MainPanel& window, const QString& title)
{
    for (QAction* a : window.menuBar()->actions()) {
        if (a->menu() && a->menu()->title() == title)
            return a->menu();
    }
    return nullptr;
}

// Opens the menu and clicks the entry; what the entry runs runs inside the
// click. False when the menu or an enabled entry of that text is missing.
bool clickEntry(MainPanel& window, const QString& menuTitle, const QString& text)
{
    QMenu* menu = menuTitled(window, menuTitle);
    if (!menu)
        return false;
    menu->popup(window.mapToGlobal(QPoint(0, window.height())));
    QAction* entry = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            entry = a;
    }
    if (!entry || !entry->isEnabled()) {
        menu->hide();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    return true;
}

class MenuWindowsTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        // The power-on sequence and the restoration ask the Translator.
        registerDocument(true);
        window = std::make_unique<DocumentWindow>();
        ASSERT_TRUE(window->startedUp());
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        MainFixture::TearDown();
    }

    std::unique_ptr<DocumentWindow> window;
};

} // namespace

TEST_F(MenuWindowsTest, TheFinishedWindowsOpenFromTheDeviceSystemAndToolsMenus)
{
    const struct Case {
        const char* menu;
        const char* entry;
        const char* className;
    } cases[] = {
        {"&Device", "&Power On Sequence Setup...", "PowerSequenceSetupDlg"},
        {"&Device", "&GPI...", "GpiDlg"},
        {"&Device", "&Event Scheduler...", "EventSchedulerDlg"},
        {"&Device", "Speaker &Processor Library Manager", "SPLibraryManagerDlg"},
        {"&System", "&User Defined Group Manager...", "UserDefinedManagerDlg"},
        {"&System", "&Restore From Devices...", "ReconstructFromDeviceDlg"},
        {"&System", "&Access Management...", "AccessManagementDlg"},
        {"&Tools", "&Custom Control Panel Manager...", "CustomControlManagerDlg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        QStringList seen;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            seen << QString::fromLatin1(dialog->metaObject()->className());
            dialog->reject();
        });
        closer.start(5);
        ASSERT_TRUE(clickEntry(*window, QString::fromLatin1(c.menu), QString::fromLatin1(c.entry)));
        EXPECT_EQ(seen, QStringList{QString::fromLatin1(c.className)});
    }
}
