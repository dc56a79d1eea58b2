// The forms as stock tools read them, and the tab orders the dialogs take
// from them.
#include "AccessManagementDlg.h"
#include "AddUserDemo.h"
#include "AlertPassDlg.h"
#include "LoginDlg.h"
#include "TestPaths.h"
#include "rolePasswordDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QUiLoader>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Loads the access dialogs' .ui files at run time with QUiLoader and holds them against the
// compiled dialogs. Both tests compare object names, titles and named children, then walk the
// compiled dialog's focus chain and compare it with a written-out tab order. The first test does
// this for the main dialog and adds its size and tab pages; the second runs the small dialogs
// through a table. The child check goes one way: a widget that exists only in the form is not
// noticed.
TEST(AccessForm, TheFormLoadsWithTheDialogsWidgetsPagesAndTabOrder)
{
    AccessManagementDlg dialog;
    QFile file(QString::fromUtf8(TARNEL_ACCESS_FORM));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QUiLoader loader;
    // The loader gets no parent widget, so the caller owns the result; it is null when the form
    // cannot be read.
    std::unique_ptr<QWidget> loaded(loader.load(&file));
    ASSERT_TRUE(loaded) << loader.errorString().toStdString();
    EXPECT_EQ(loaded->objectName(), dialog.objectName());
    EXPECT_EQ(loaded->windowTitle(), "Access Management");
    EXPECT_EQ(loaded->size(), QSize(590, 661));
    // Every widget of the dialog that has a name has its twin in the form.
    for (const QWidget* built : dialog.findChildren<QWidget*>()) {
        const QString name = built->objectName();
        // Unnamed widgets cannot be looked up, and names beginning with qt_ belong to parts that
        // Qt creates inside its own widgets.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            EXPECT_TRUE(loaded->findChild<QWidget*>(name)) << name.toStdString();
    }
    auto* tabs = loaded->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_TRUE(tabs);
    // Fatal, because the page lookups below need all three pages to exist.
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "User Settings");
    EXPECT_EQ(tabs->tabText(1), "Role Settings");
    EXPECT_EQ(tabs->tabText(2), "Security Settings");
    EXPECT_EQ(tabs->widget(1)->objectName(), "TabPage");

    QStringList order{"tabWidget",
                      "listViewUser",
                      "pushButtonAdd",
                      "pushButtonDelete",
                      "pushButtonChangePass",
                      "pushButtonAutoLogin",
                      "lineEditRole1",
                      "lineEditRole2",
                      "lineEditRole3",
                      "lineEditRole4",
                      "pushButtonChangeRolePass",
                      "listViewDeviceFunc",
                      "listViewDevicePrm"};
    // Appends twelve names, role by role: Edit, View and Disable of role 1, then the same three of
    // role 2, and so on.
    for (int role = 1; role <= 4; ++role) {
        for (const char* kind : {"Edit", "View", "Disable"})
            order << QStringLiteral("pushButtonDp%1Role%2").arg(QLatin1String(kind)).arg(role);
    }
    order << "pushButtonSend"
          << "pushButtonOK"
          << "pushButtonCancel";
    QStringList chain;
    QWidget* widget = dialog.tabWidget;
    // The focus chain is a ring through all the window's widgets, labels and inner parts included,
    // so the walk picks out the expected names and stops on return to the start. The test comes at
    // the end of the loop because start and end are the same widget.
    do {
        if (order.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget && widget != dialog.tabWidget);
    // Equality also catches a name that never turned up in the chain.
    EXPECT_EQ(chain, order);
}

// The small dialogs' forms, as stock tools read them: every named widget of
// the dialog has its twin, and the tab order is the form's.
TEST(AccessForm, TheSmallDialogsFormsLoadWithTheirWidgetsAndTabOrder)
{
    struct Form {
        const char* file;
        // Makes a new dialog that the caller owns; each one is built only when its row's turn
        // comes.
        std::function<QDialog*()> make;
        const char* title;
        // The first name is also where the walk round the focus chain starts, so it has to be the
        // first field in the tab order.
        QStringList order;
    };
    const Form forms[] = {
        {"AddUserDemo.ui",
         [] { return new AddUserDemo; },
         "Add User",
         {"lineEditUserName", "lineEditPass", "lineEditConfirmPass", "comboBoxRole", "pushButtonOK",
          "pushButtonCancel"}},
        {"rolePasswordDlg.ui",
         [] { return new rolePasswordDlg; },
         "Role Password Settings",
         {"lineEditR1Pass", "lineEditR1Cnf", "lineEditR2Pass", "lineEditR2Cnf", "lineEditR3Pass", "lineEditR3Cnf",
          "lineEditR4Pass", "lineEditR4Cnf", "pushButtonOK", "pushButtonCancel"}},
        {"LoginDlg.ui",
         [] { return new LoginDlg; },
         "Log On",
         {"comboBoxUser", "lineEditPass", "checkBoxMatch", "pushButtonOK", "pushButtonCancel"}},
        {"AlertPassDlg.ui",
         [] { return new AlertPassDlg; },
         "Change Alert Setup Password",
         {"lineEditNewPass", "lineEditConfirm", "pushButtonOK", "pushButtonCancel"}},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.file);
        std::unique_ptr<QDialog> dialog(form.make());
        // The constant is the path of the main dialog's form; the small forms are taken from the
        // same folder.
        QFile file(QFileInfo(QString::fromUtf8(TARNEL_ACCESS_FORM)).dir().filePath(QLatin1String(form.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QUiLoader loader;
        std::unique_ptr<QWidget> loaded(loader.load(&file));
        ASSERT_TRUE(loaded) << loader.errorString().toStdString();
        EXPECT_EQ(loaded->objectName(), dialog->objectName());
        EXPECT_EQ(loaded->windowTitle(), QLatin1String(form.title));
        for (const QWidget* built : dialog->findChildren<QWidget*>()) {
            const QString name = built->objectName();
            if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
                EXPECT_TRUE(loaded->findChild<QWidget*>(name)) << name.toStdString();
        }
        QStringList chain;
        QWidget* first = dialog->findChild<QWidget*>(form.order.first());
        // Fatal, because the loop below uses the pointer before it tests it.
        ASSERT_TRUE(first);
        QWidget* widget = first;
        do {
            // Widgets not named in the row are passed over, so a new input field is checked only
            // once it is added to the order above.
            if (form.order.contains(widget->objectName()) && !chain.contains(widget->objectName()))
                chain << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget && widget != first);
        EXPECT_EQ(chain, form.order);
    }
}
