// The form as stock tools read it, and the tab order the dialog takes from it.
#include "AccessManagementDlg.h"
#include "TestPaths.h"

#include <QFile>
#include <QTabWidget>
#include <QUiLoader>

#include <gtest/gtest.h>

#include <memory>

TEST(AccessForm, TheFormLoadsWithTheDialogsWidgetsPagesAndTabOrder)
{
    AccessManagementDlg dialog;
    QFile file(QString::fromUtf8(TARNEL_ACCESS_FORM));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QUiLoader loader;
    std::unique_ptr<QWidget> loaded(loader.load(&file));
    ASSERT_TRUE(loaded) << loader.errorString().toStdString();
    EXPECT_EQ(loaded->objectName(), dialog.objectName());
    EXPECT_EQ(loaded->windowTitle(), "Access Management");
    EXPECT_EQ(loaded->size(), QSize(590, 661));
    // Every widget of the dialog that has a name has its twin in the form.
    for (const QWidget* built : dialog.findChildren<QWidget*>()) {
        const QString name = built->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            EXPECT_TRUE(loaded->findChild<QWidget*>(name)) << name.toStdString();
    }
    auto* tabs = loaded->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_TRUE(tabs);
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
    for (int role = 1; role <= 4; ++role) {
        for (const char* kind : {"Edit", "View", "Disable"})
            order << QStringLiteral("pushButtonDp%1Role%2").arg(QLatin1String(kind)).arg(role);
    }
    order << "pushButtonSend"
          << "pushButtonOK"
          << "pushButtonCancel";
    QStringList chain;
    QWidget* widget = dialog.tabWidget;
    do {
        if (order.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget && widget != dialog.tabWidget);
    EXPECT_EQ(chain, order);
}
