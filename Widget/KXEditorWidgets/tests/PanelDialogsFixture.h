#pragma once
// Controls added to a panel of a real editor window on the shipped document
// and set up as the window sets up its own, built by this process's own
// catalogue so that the dialog runner the test sets answers their dialogs.
// The deriving fixture opens the panel and sets the choosers it needs; both
// are restored when the test ends.

#include "window/WindowDocFixture.h"

#include "PropDlgHelper.h"
#include "WidgetCatalogue.h"

#include <QComboBox>
#include <QFile>

#include <functional>

class PanelDialogsFixture : public WindowDocFixture {
protected:
    void TearDown() override
    {
        setPropertyDialogRunner({});
        setColorChooser({});
        WindowDocFixture::TearDown();
    }
    QWidget* add(const char* className, const char* name, const QRect& geometry)
    {
        QWidget* w = WidgetCatalogue::create(QLatin1String(className), window->formWidget(), name);
        EXPECT_NE(w, nullptr) << className;
        if (!w)
            return nullptr;
        w->setGeometry(geometry);
        window->setupWidget(w);
        window->setupWidgetProperties(w);
        return w;
    }
    // Opens w's dialog as the editor's property command does and answers
    // it with user, then the button ok (or Cancel when accept is false);
    // true when a dialog of class D ran once.
    template <class D, class Ok>
    bool play(QWidget* w, Ok ok, std::function<void(D&)> user, bool accept = true)
    {
        int runs = 0;
        setPropertyDialogRunner([&](QDialog* d) {
            ++runs;
            auto* dialog = qobject_cast<D*>(d);
            EXPECT_NE(dialog, nullptr) << w->objectName().toStdString();
            if (!dialog)
                return int(QDialog::Rejected);
            user(*dialog);
            if (!accept)
                return int(QDialog::Rejected);
            (dialog->*ok)->click();
            return dialog->result();
        });
        w->setProperty("propertyStatus", true);
        setPropertyDialogRunner({});
        return runs == 1;
    }
    template <class D>
    bool play(QWidget* w, std::function<void(D&)> user)
    {
        return play<D>(w, &D::pushButtonOK, user);
    }
    static void pick(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // The saved form's property element name of the widget named widget.
    static QString savedProperty(const QString& form, const char* widget, const char* name)
    {
        const int at = form.indexOf(QStringLiteral("name=\"%1\"").arg(QLatin1String(widget)));
        const int property = form.indexOf(QStringLiteral("<property name=\"%1\">").arg(QLatin1String(name)), at);
        const int end = form.indexOf(QStringLiteral("</property>"), property);
        return at < 0 || property < 0 || end < 0 ? QString() : form.mid(property, end - property);
    }
    QString savedForm()
    {
        EXPECT_TRUE(window->saveLayoutData());
        QFile file(mng->dataFolder() + "/UI/CCPanel/" + kDocPanel + ".ui");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    CWidgetMng* window = nullptr;
};
