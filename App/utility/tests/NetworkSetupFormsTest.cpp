// The two forms as stock tools read them: each loads through QUiLoader with
// the dialog's caption and every named widget the dialog built from it has;
// the designed sizes and texts hold in the built dialogs.
#include "AutoIpAssignDlg.h"
#include "TestPaths.h"
#include "setIPAddressRange.h"

#include <QDir>
#include <QFile>
#include <QUiLoader>

#include <gtest/gtest.h>

#include <memory>

// Both tests look at the two dialogs as their constructors leave them. The first loads each form
// file at run time and matches it against the built dialog, widget by widget, by object name and
// class. The second checks sizes, texts, shortcuts and start values of the built dialogs and then
// renders each to a picture. The tests share no state, but both depend on path macros: one names
// the folder the forms are read from, the other the folder the pictures go to.
TEST(NetworkSetupForms, EachFormLoadsWithTheDialogsWidgets)
{
    AutoIpAssignDlg setup;
    setIPAddressRange range;
    const struct {
        const char* file;
        const QWidget* dialog;
        // The exact number of named widgets in the built dialog; adding or removing one means
        // changing this number too.
        int widgets;
    } forms[] = {
        {"AutoIpAssignDlg.ui", &setup, 47},
        {"setIPAddressRange.ui", &range, 20},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.file);
        QFile file(QString::fromUtf8(TARNEL_NETSETUP_FORMS) + QLatin1Char('/') + QLatin1String(form.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QUiLoader loader;
        std::unique_ptr<QWidget> loaded(loader.load(&file));
        ASSERT_TRUE(loaded) << loader.errorString().toStdString();
        EXPECT_EQ(loaded->objectName(), form.dialog->objectName());
        EXPECT_EQ(loaded->windowTitle(), form.dialog->windowTitle());
        int named = 0;
        // The walk starts from the built dialog and covers all nesting levels, so a widget that
        // only the form has goes unnoticed here.
        for (const QWidget* built : form.dialog->findChildren<QWidget*>()) {
            const QString name = built->objectName();
            // Widgets without a name, and those Qt names itself with this prefix, are inner parts
            // of other widgets. The form does not describe them, so they are neither looked up nor
            // counted.
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
                continue;
            ++named;
            const QWidget* read = loaded->findChild<QWidget*>(name);
            ASSERT_TRUE(read) << name.toStdString();
            EXPECT_STREQ(read->metaObject()->className(), built->metaObject()->className()) << name.toStdString();
        }
        // A widget that lost its object name would be skipped silently above; only the count shows
        // it.
        EXPECT_EQ(named, form.widgets);
    }
}

TEST(NetworkSetupForms, TheDialogsKeepTheirDesignedSizesAndTexts)
{
    AutoIpAssignDlg setup;
    EXPECT_EQ(setup.windowTitle(), QStringLiteral("Network Setup"));
    EXPECT_GE(setup.width(), 391);
    EXPECT_GE(setup.height(), 384);
    // Equal minimum and maximum make the size fixed, whatever it is above the lower bounds.
    EXPECT_EQ(setup.minimumSize(), setup.maximumSize());
    EXPECT_FALSE(setup.isSizeGripEnabled());
    EXPECT_EQ(setup.comboBoxNIC->minimumSize(), QSize(347, 20));
    EXPECT_EQ(setup.comboBoxNIC->maximumSize(), QSize(347, 20));
    EXPECT_LE(setup.pushButtonDhcp->maximumWidth(), 89);
    EXPECT_LE(setup.pushButtonManual->maximumWidth(), 89);
    EXPECT_EQ(setup.textLabel2_2->text(), QStringLiteral("To:  "));
    EXPECT_EQ(setup.buttonStart->shortcut(), QKeySequence(QStringLiteral("Alt+C")));
    EXPECT_EQ(setup.pushButtonDhcp->shortcut(), QKeySequence(QStringLiteral("Alt+D")));
    EXPECT_EQ(setup.pushButtonManual->shortcut(), QKeySequence(QStringLiteral("Alt+M")));
    EXPECT_TRUE(setup.pushButtonDhcp->toolTip().startsWith(QStringLiteral("Change the IP Address Mode")));
    // After init: the service off until the user switches it on, what it
    // does said beside the switch, nothing listed, no address shown, the
    // mode buttons off.
    EXPECT_FALSE(setup.dhcpServerEnable->isChecked());
    EXPECT_FALSE(setup.isServerRunning());
    EXPECT_EQ(setup.textLabelStatus->text(), QStringLiteral("Stop"));
    EXPECT_EQ(setup.textLabelServiceNote->text(),
              QStringLiteral("Gives IP addresses to every device on this interface's network."));
    EXPECT_EQ(setup.comboBoxNIC->count(), 0);
    EXPECT_TRUE(setup.textLabelIp1->text().isEmpty());
    // The dialog is never shown, so isVisible() would be false for any child; isHidden() is true
    // only for one hidden explicitly.
    EXPECT_TRUE(setup.textLabelFromIpPoint1->isHidden());
    EXPECT_FALSE(setup.pushButtonDhcp->isEnabled());
    EXPECT_EQ(setup.fromLast, 1);
    EXPECT_EQ(setup.toLast, 254);
    EXPECT_EQ(setup.swapByteOrder(0x00FFFFFFu), 0xFFFFFF00u);
    // The four bytes are reversed: 12 34 56 78 becomes 78 56 34 12.
    EXPECT_EQ(setup.swapByteOrder(0x12345678u), 0x78563412u);

    setIPAddressRange range;
    EXPECT_EQ(range.windowTitle(), QStringLiteral("IP Address Range"));
    EXPECT_GE(range.width(), 259);
    EXPECT_GE(range.height(), 164);
    EXPECT_EQ(range.lineEditFromIpAddress->maxLength(), 3);
    EXPECT_EQ(range.lineEditToIpAddress->maxLength(), 3);
    EXPECT_EQ(range.buttonOK->shortcut(), QKeySequence(QStringLiteral("Alt+O")));
    EXPECT_EQ(range.buttonCancel->shortcut(), QKeySequence(QStringLiteral("Alt+C")));

    const QDir out(QString::fromUtf8(TARNEL_NETSETUP_SCREENSHOT_DIR));
    out.mkpath(QStringLiteral("."));
    const BYTE address[4] = {192, 168, 0, 20};
    // The last octet becomes From and the second argument To, so the picture shows 20 to 40.
    range.setRange(address, 40);
    range.grab().save(out.filePath(QStringLiteral("setIPAddressRange.png")));
    setup.grab().save(out.filePath(QStringLiteral("AutoIpAssignDlg-initial.png")));
}
