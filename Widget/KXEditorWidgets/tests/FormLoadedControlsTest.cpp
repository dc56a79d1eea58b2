// A shipped form loaded through stock QUiLoader with the installation's
// plug-ins builds controls of the process's one copy of the widget and
// graph libraries: the editor's casts reach them, and the dialog runner
// that this process sets answers the property dialog that a form-loaded
// control opens. Were the plug-ins to carry copies of their own, the
// controls' classes would be other classes and their dialogs would run a
// loop no test or editor reaches.

#include "CustomGraph.h"
#include "PEQGraph.h"
#include "Fader.h"
#include "FaderPropertyDlg.h"
#include "PropDlgHelper.h"
#include "RangeControlWidget.h"
#include "TestPaths.h"
#include "WidgetFactory.h"

#include <QBuffer>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QUiLoader>

#include <memory>

namespace {

// The first shipped form that holds a control of class key.
QString shippedFormWith(const char* key)
{
    QDirIterator it(QString::fromUtf8(TARNEL_SHIPPED_APPDIR) + "/UI", {"*.ui"}, QDir::Files,
                    QDirIterator::Subdirectories);
    const QByteArray wanted = QByteArray("class=\"") + key + '"';
    QStringList forms;
    while (it.hasNext())
        forms << it.next();
    forms.sort();
    for (const QString& path : std::as_const(forms)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(wanted))
            return path;
    }
    return {};
}

std::unique_ptr<QWidget> loadThroughPlugins(QIODevice* form)
{
    QUiLoader loader;
    loader.clearPluginPaths();
    loader.addPluginPath(CWidgetFactory::pluginFolder());
    if (!form->open(QIODevice::ReadOnly))
        return nullptr;
    return std::unique_ptr<QWidget>(loader.load(form));
}

} // namespace

TEST(FormLoadedControls, AreOfThisProcesssClassesAndOpenTheirDialogsThroughItsRunner)
{
    const QString path = shippedFormWith("KXEFader");
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    const std::unique_ptr<QWidget> form = loadThroughPlugins(&file);
    ASSERT_NE(form, nullptr) << path.toStdString();
    QWidget* loaded = nullptr;
    for (QWidget* child : form->findChildren<QWidget*>()) {
        if (child->inherits("KXEFader")) {
            loaded = child;
            break;
        }
    }
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->metaObject(), &KXEFader::staticMetaObject);
    ASSERT_NE(qobject_cast<KXERangeControlWidget*>(loaded), nullptr);

    QDialog* shown = nullptr;
    setPropertyDialogRunner([&](QDialog* d) {
        shown = d;
        EXPECT_NE(qobject_cast<KXEFaderPropertyDlg*>(d), nullptr);
        EXPECT_EQ(d->parentWidget(), loaded);
        return int(QDialog::Rejected);
    });
    loaded->setProperty("propertyStatus", true);
    setPropertyDialogRunner({});
    EXPECT_NE(shown, nullptr);
}

// No shipped form holds a graph: a form of one, as a form designer writes it.
TEST(FormLoadedControls, GraphsAreOfThisProcesssGraphClass)
{
    QByteArray ui("<ui version=\"4.0\"><class>Form</class><widget class=\"QWidget\" name=\"Form\">"
                  "<widget class=\"KXEPEQGraph\" name=\"peq\"/></widget></ui>");
    QBuffer buffer(&ui);
    const std::unique_ptr<QWidget> form = loadThroughPlugins(&buffer);
    ASSERT_NE(form, nullptr);
    QWidget* loaded = form->findChild<QWidget*>("peq");
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->inherits("CustomGraph"));
    EXPECT_EQ(loaded->metaObject(), &KXEPEQGraph::staticMetaObject);
    EXPECT_NE(qobject_cast<CustomGraph*>(loaded), nullptr);
}
