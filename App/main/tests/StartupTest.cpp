#include "MainTestSupport.h"

#include "GuidLiteral.h"
#include "KXInfo.h"
#include "SubWindows.h"
#include "Velmora2MainWindow.h"

using StartupTest = MainFixture;

TEST_F(StartupTest, TheWindowStartsWithTheDocumentAndLetsItGo)
{
    registerDocument();
    auto window = std::make_unique<Velmora2MainWindow>(nullptr, QString(), kMainWindowFlags, nullptr);
    ASSERT_TRUE(window->startedUp());
    EXPECT_EQ(window->windowTitle(), "Tarnel - Untitled");
    EXPECT_FALSE(window->hasAddressServer());
    EXPECT_FALSE(window->hasTranslator());
    EXPECT_TRUE(window->subWindow(SubWindowId::ClockSetupDlg));
    EXPECT_TRUE(window->actionSave->isEnabled());

    // A new project uses no access management: the logged-on nobody has
    // every right.
    DWORD rights = 0;
    EXPECT_TRUE(window->getRoleSecurity(GUID_NULL, GUID_NULL, rights));
    EXPECT_EQ(rights & 0x0B, 0x0Bu);
    window.reset();
}

TEST_F(StartupTest, TheWindowTakesTheTranslatorAndEditorTheDocumentMade)
{
    registerDocument(true);
    auto window = std::make_unique<Velmora2MainWindow>(nullptr, QString(), kMainWindowFlags, nullptr);
    ASSERT_TRUE(window->startedUp());
    EXPECT_TRUE(window->hasTranslator());
    EXPECT_TRUE(window->hasEditor());
    // Every server, the doubles included, is let go with the window.
    window.reset();
}

TEST_F(StartupTest, WithoutADocumentServerTheStartFailsQuietly)
{
    auto window = std::make_unique<Velmora2MainWindow>(nullptr, QString(), kMainWindowFlags, nullptr);
    EXPECT_FALSE(window->startedUp());
    EXPECT_FALSE(window->isVisible());
    DWORD rights = 0;
    EXPECT_FALSE(window->getRoleSecurity(GUID_NULL, GUID_NULL, rights));
    window.reset();
}
