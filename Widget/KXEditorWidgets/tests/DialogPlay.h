#pragma once
// The plug-in's own property dialogs run by their openers, answered by the
// test instead of exec(): the play acts on the real dialog as the user would
// (spin boxes, combo items, check boxes, chooser buttons) and gives the
// result. The colour and font choosers answer with what the test sets; an
// invalid colour or an unset font is a cancelled chooser. Restores exec()
// and the standard choosers when it goes.

#include "PropDlgHelper.h"
#include "PropertyMapDialog.h"
#include "WidgetHost.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

#include <functional>
#include <optional>

template <class D>
class DialogPlay {
public:
    using Play = std::function<int(D&)>;

    explicit DialogPlay(Play play)
    {
        setPropertyDialogRunner([this, play](QDialog* dialog) {
            ++runs;
            D* d = qobject_cast<D*>(dialog);
            EXPECT_NE(d, nullptr) << "another dialog ran";
            return d ? play(*d) : int(QDialog::Rejected);
        });
        setColorChooser([this](const QColor&, QWidget*) { return nextColour; });
        setFontChooser([this](bool* ok, const QFont& initial, QWidget*) {
            *ok = nextFont.has_value();
            return nextFont.value_or(initial);
        });
    }
    ~DialogPlay()
    {
        setPropertyDialogRunner({});
        setColorChooser({});
        setFontChooser({});
    }
    Q_DISABLE_COPY(DialogPlay)

    int runs = 0;
    QColor nextColour;
    std::optional<QFont> nextFont;
};

// The named controls of a dialog shown in bold, sorted; the toolkit's own
// parts (named "qt_...") do not count.
inline QStringList boldControls(const QDialog& dialog)
{
    QStringList names;
    for (const QWidget* w : dialog.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && w->font().weight() > QFont::Normal)
            names << name;
    }
    names.sort();
    return names;
}

// The keys of the map that the dialog flagged changed, sorted.
inline QStringList flaggedKeys(const PropertyMap& map)
{
    QStringList keys;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (it->changed)
            keys << it.key();
    return keys;
}

// What a user does to a control.
inline void pickItem(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}
inline void stepBy(QSpinBox* box, int steps)
{
    box->stepBy(steps);
}
inline void toggle(QGroupBox* box)
{
    box->setChecked(!box->isChecked());
}
inline void toggle(QCheckBox* box)
{
    box->setChecked(!box->isChecked());
}

// One case of a map-form dialog: what the user does, the keys flagged and
// the controls bold afterwards, the properties the widget reports, further
// checks of the dialog and the widget, and the dialog's result.
template <class D, class W>
struct MapDialogCase {
    const char* name;
    std::function<void(D&, DialogPlay<D>&)> act;
    QStringList flagged;
    QStringList bold;
    QStringList reported;
    std::function<void(D&)> checkDialog = {};
    std::function<void(W&)> checkWidget = {};
    int result = QDialog::Accepted;
};

// Opens the widget's dialog as the editor's property command does; checks
// that filling marked nothing (and filled, when given), plays the case and
// checks its marks, then what the widget reported to host.
template <class D, class W>
void playMapDialogCase(const MapDialogCase<D, W>& c, W& widget, const WidgetHost& host,
                       const std::function<void(D&)>& filled = {})
{
    DialogPlay<D> play([&](D& d) {
        EXPECT_TRUE(flaggedKeys(*d.propertyMap()).isEmpty()) << "filling marks nothing";
        EXPECT_TRUE(boldControls(d).isEmpty());
        if (filled)
            filled(d);
        c.act(d, play);
        EXPECT_EQ(flaggedKeys(*d.propertyMap()), c.flagged);
        EXPECT_EQ(boldControls(d), c.bold);
        if (c.checkDialog)
            c.checkDialog(d);
        return c.result;
    });
    widget.setProperty("propertyStatus", true);
    ASSERT_EQ(play.runs, 1);
    EXPECT_EQ(host.prepareCount, 1);
    if (c.reported.isEmpty())
        EXPECT_TRUE(host.propertyReports.isEmpty());
    else
        EXPECT_EQ(host.propertyReports, QList<QStringList>{c.reported});
    if (c.checkWidget)
        c.checkWidget(widget);
}
