// The forms as stock tools read them: each loads through QUiLoader and
// holds every named widget the dialog built from it has.
#include "AboutDlg.h"
#include "CustomControlManagerDlg.h"
#include "CustomControlNewDlg.h"
#include "KXPanelCreatorDlg.h"
#include "PreferencesDlg.h"
#include "TestPaths.h"
#include "UserDefinedManagerDlg.h"
#include "WidgetTestSupport.h"

#include <QFile>
#include <QUiLoader>

#include <gtest/gtest.h>

#include <memory>

// Compares each dialog built in code with its form file read at run time, by object name, window
// title and named widgets. All dialogs are built first and stay alive through the loop, since the
// table holds plain pointers to them.
TEST(PanelForms, EachFormLoadsWithTheDialogsWidgets)
{
    PreferencesDlg preferences;
    UserDefinedManagerDlg groups;
    AboutDlg about;
    CustomControlManagerDlg manager;
    CustomControlNewDlg newPanel;
    KXPanelCreatorDlg creator;
    const struct {
        const char* file;
        const QWidget* dialog;
        // A widget the dialog makes in code, beside the form's.
        const char* madeInCode = nullptr;
    } forms[] = {
        {"PreferencesDlg.ui", &preferences},
        {"UserDefinedManagerDlg.ui", &groups},
        {"AboutDlg.ui", &about},
        {"CustomControlManagerDlg.ui", &manager, "cmbFullScreen"},
        {"CustomControlNewDlg.ui", &newPanel},
        {"KXPanelCreatorDlg.ui", &creator},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.file);
        QFile file(QString::fromUtf8(TARNEL_PANELS_FORMS) + QLatin1Char('/') + QLatin1String(form.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QUiLoader loader;
        // Loaded without a parent, so the unique_ptr is the sole owner. A form that cannot be read
        // gives null, which the next assertion reports with the loader's message.
        std::unique_ptr<QWidget> loaded(loader.load(&file));
        ASSERT_TRUE(loaded) << loader.errorString().toStdString();
        EXPECT_EQ(loaded->objectName(), form.dialog->objectName());
        EXPECT_EQ(loaded->windowTitle(), form.dialog->windowTitle());
        const QStringList built = namedWidgets(*form.dialog);
        const QStringList read = namedWidgets(*loaded);
        // The check runs one way: a widget found only in the file is accepted, one found only in
        // the dialog is not. The exception is the name in madeInCode, which the file cannot
        // contain.
        for (const QString& name : built)
            if (name != QLatin1String(form.madeInCode))
                EXPECT_TRUE(read.contains(name)) << name.toStdString();
    }
}
