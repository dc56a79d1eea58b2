#pragma once
// What the property dialog tables read off a dialog and hand it: a map from
// a list of values, the map as text, the greyed-out and bold widgets by name,
// the user's pick of a combo item and a colour button's swatch.

#include "PropDlgHelper.h"
#include "PropertyDialogRegistry.h"
#include "ShapeFixtures.h"

#include <QComboBox>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

inline const QColor kRed(255, 0, 0);
inline const QColor kBlue(0, 0, 255);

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

// Runs each case's dialog as its opener does, made by the registry for an
// owner named "shape"; the case plays the user, then OK is clicked.
template <class Dialog>
void runCases(const char* className, QPushButton* Dialog::*okButton, std::initializer_list<DialogCase<Dialog>> cases)
{
    for (const DialogCase<Dialog>& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        owner.setObjectName("shape");
        PropertyMap map = c.start;
        DialogScript script([&](QDialog* d) {
            auto* dialog = qobject_cast<Dialog*>(d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            EXPECT_EQ(dialog->parentWidget(), &owner);
            EXPECT_EQ(dialog->objectName(), "shape");
            c.act(*dialog, script);
            EXPECT_EQ(boldOf(*dialog), c.bold);
            EXPECT_EQ(disabledOf(*dialog), c.disabled);
            (dialog->*okButton)->click();
            return dialog->result();
        });
        EXPECT_TRUE(PropertyDialogRegistry::execMapDialog(className, &owner, &map, {}));
        EXPECT_EQ(script.runs, 1);
        EXPECT_EQ(describe(map), c.after);
    }
}
