// The forms of the restoration and port dialogs as stock tools read them.
#include "ExternalDevicePortDlg.h"
#include "ReconstructFromDeviceDlg.h"
#include "TestPaths.h"

#include <QFile>
#include <QUiLoader>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every named widget of the built dialog has its twin in the form.
void expectFormMatches(const QString& file, const QWidget& built, const QString& title, QSize size)
{
    QFile form(QString::fromUtf8(TARNEL_DEVDLGS_FORMS) + QLatin1Char('/') + file);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QUiLoader loader;
    // Loaded without a parent, the widget belongs to the caller, hence the unique_ptr.
    std::unique_ptr<QWidget> loaded(loader.load(&form));
    ASSERT_TRUE(loaded) << loader.errorString().toStdString();
    EXPECT_EQ(loaded->windowTitle(), title);
    EXPECT_EQ(loaded->size(), size);
    for (const QWidget* widget : built.findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        // Names starting with qt_ belong to Qt's internal children, such as the line edit inside a
        // spin box. The comparison runs one way: a widget found only in the form goes unnoticed,
        // and a twin needs the same name, not the same class.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            EXPECT_TRUE(loaded->findChild<QWidget*>(name)) << name.toStdString();
    }
}

TEST(DevDlgsForms, TheFormsLoadWithTheDialogsWidgets)
{
    ReconstructFromDeviceDlg reconstruct;
    expectFormMatches(QStringLiteral("ReconstructFromDeviceDlg.ui"), reconstruct,
                      QStringLiteral("Reconstruct From Device"), QSize(403, 128));
    ExternalDevicePortDlg port;
    expectFormMatches(QStringLiteral("ExternalDevicePortDlg.ui"), port, QStringLiteral("IP Control Port No."),
                      QSize(340, 100));
    EXPECT_EQ(port.size(), QSize(340, 100));
    EXPECT_EQ(port.textLabelPort1->buddy(), port.spinBoxPort);
    // initialize has not been called on this dialog, so this is the text it shows from
    // construction.
    EXPECT_EQ(reconstruct.textLabelLog->text(), "No target device found.");
}

} // namespace
