// Every window of the main program that is built, and every one still
// standing in, opens from its menu as a user opens it: the menu shown, the
// entry clicked, the window closed again.
#include "MainTestSupport.h"

#include "SubWindows.h"
#include "TestPaths.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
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
        SubWindowPlaceholder::resetScript();
        // Placeholders show as they do in the program.
        SubWindowPlaceholder::scripted = false;
        window = std::make_unique<DocumentWindow>();
        ASSERT_TRUE(window->startedUp());
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        SubWindowPlaceholder::resetScript();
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

// A window still to be built says which one it stands for, in its title and
// its text, at a size that can be read.
TEST_F(MenuWindowsTest, APlaceholderSaysWhichWindowItStandsFor)
{
    const QDir out(QString::fromUtf8(TARNEL_MAIN_SCREENSHOT_DIR));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    const auto check = [&](QWidget* shown, const QString& name) {
        auto* placeholder = qobject_cast<SubWindowPlaceholder*>(shown);
        ASSERT_TRUE(placeholder);
        EXPECT_EQ(placeholder->windowTitle(), name);
        EXPECT_EQ(placeholder->textLabelWindow->text(), name);
        EXPECT_FALSE(placeholder->textLabelNotYet->text().isEmpty());
        EXPECT_GE(placeholder->width(), 300);
        EXPECT_GE(placeholder->height(), 100);
        for (QLabel* label : {placeholder->textLabelWindow, placeholder->textLabelNotYet}) {
            EXPECT_TRUE(label->isVisible());
            EXPECT_GE(label->height(), label->fontMetrics().height());
        }
        const QImage picture = placeholder->grab().toImage();
        EXPECT_TRUE(picture.save(out.filePath(QStringLiteral("placeholder_%1.png").arg(placeholder->className()))));
    };

    const struct Modal {
        const char* menu;
        const char* entry;
        const char* name;
    } modal[] = {
        {"&Device", "Speaker &Processor Library Manager", "Speaker Processor Library Manager"},
    };
    for (const Modal& c : modal) {
        SCOPED_TRACE(c.entry);
        int shown = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible())
                return;
            ++shown;
            check(dialog, QString::fromLatin1(c.name));
            auto* placeholder = qobject_cast<SubWindowPlaceholder*>(dialog);
            if (placeholder)
                placeholder->buttonBox->button(QDialogButtonBox::Close)->click();
            else
                static_cast<QDialog*>(dialog)->reject();
        });
        closer.start(5);
        ASSERT_TRUE(clickEntry(*window, QString::fromLatin1(c.menu), QString::fromLatin1(c.entry)));
        EXPECT_EQ(shown, 1);
    }
}
