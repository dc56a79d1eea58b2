#pragma once
// Map-form property dialogs as their openers run them: made by the registry
// for an owner, given the map, answered by the test's runner and choosers.
// Each case plays the user and compares the map handed back, the bold
// labels and the greyed-out widgets.

#include "PropertyDialogRegistry.h"
#include "PropertyMapDialog.h"
#include "ShapeFixtures.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

inline PropertyMap entries(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    PropertyMap map;
    for (const auto& [key, value] : values)
        map.insert(QLatin1String(key), {value, false});
    return map;
}

// "key=value" per entry in key order, "*" after a changed one.
inline std::string describe(const PropertyMap& map)
{
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QVariant& v = it->value;
        const QString text = v.metaType().id() == QMetaType::QColor ? v.value<QColor>().name() : v.toString();
        parts << it.key() + "=" + text + (it->changed ? "*" : "");
    }
    return parts.join(' ').toStdString();
}

// describe() of the map with the entries given changed by the dialog.
inline std::string describeChanged(PropertyMap map, std::initializer_list<std::pair<const char*, QVariant>> changed)
{
    for (const auto& [key, value] : changed)
        map[QLatin1String(key)] = {value, true};
    return describe(map);
}

// The form's widgets that pass the test, by name, sorted; a widget inside
// one that passes is left out (a disabled spin box disables its line edit).
template <class Test>
std::string namesOf(const QDialog& dialog, Test test)
{
    QStringList names;
    for (QWidget* w : dialog.findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_") && test(w) && !test(w->parentWidget()))
            names << w->objectName();
    std::sort(names.begin(), names.end());
    return names.join(' ').toStdString();
}

inline std::string disabledOf(const QDialog& d)
{
    return namesOf(d, [](const QWidget* w) { return !w->isEnabled(); });
}

inline std::string boldOf(const QDialog& d)
{
    return namesOf(d, [](const QWidget* w) { return isBold(w); });
}

// The user choosing an item of a combo box, the one shown or another.
inline void pick(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The user typing into a field and deleting it all again.
inline void typeAndDelete(QLineEdit* edit, const QString& typed)
{
    edit->end(false);
    edit->insert(typed);
    for (int i = 0; i < typed.size(); ++i)
        edit->backspace();
}

inline QColor swatchOf(const QPushButton* button)
{
    return button->icon().pixmap(QSize(16, 16)).toImage().pixelColor(8, 8);
}

template <class Dialog>
struct DialogCase {
    const char* name;
    PropertyMap start;
    // The user's doing; OK follows.
    std::function<void(Dialog&, DialogScript&)> act;
    std::string after;
    std::string bold;
    std::string disabled;
};

// Runs each case through the registry's opening on an owner named "shape"
// (an Owner, handed to attach first when given); ok is the dialog's OK
// button, pressed after the user's doing.
template <class Dialog, class Owner = QWidget, class Ok>
void runCases(const char* className, Ok ok, std::initializer_list<DialogCase<Dialog>> cases,
              const std::function<void(Owner&)>& attach = {})
{
    for (const DialogCase<Dialog>& c : cases) {
        SCOPED_TRACE(c.name);
        Owner owner;
        owner.setObjectName("shape");
        if (attach)
            attach(owner);
        PropertyMap map = c.start;
        int ownRuns = 0;
        DialogScript script([&](QDialog* d) {
            if (script.inner && !qobject_cast<Dialog*>(d))
                return script.inner(d);
            ++ownRuns;
            auto* dialog = qobject_cast<Dialog*>(d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            EXPECT_EQ(dialog->parentWidget(), &owner);
            EXPECT_EQ(dialog->objectName(), "shape");
            c.act(*dialog, script);
            EXPECT_EQ(boldOf(*dialog), c.bold);
            EXPECT_EQ(disabledOf(*dialog), c.disabled);
            (dialog->*ok)->click();
            return dialog->result();
        });
        EXPECT_TRUE(PropertyDialogRegistry::execMapDialog(className, &owner, &map, {}));
        EXPECT_EQ(ownRuns, 1);
        EXPECT_EQ(describe(map), c.after);
    }
}

// The colours, fonts and parameter the cases start from and change to.
inline const QColor kRed(255, 0, 0);
inline const QColor kBlue(0, 0, 255);
inline const QFont kFont(QStringLiteral("Sans"), 9);
inline const QFont kOtherFont(QStringLiteral("Serif"), 14);
inline const ChosenParameter kChosen{QStringLiteral("a/b/c/d"), QStringLiteral("e/f/g/h/i"), QStringLiteral("Gain")};
