#pragma once
// What every widget property dialog shares: the property map the dialog edits
// and the helpers for its colour and font choices and its changed marks. An
// entry changes only when the user really chose something new; it is then
// flagged changed and its dialog control shown in bold.
//
// Qt 3 font weights map onto Qt 6's: normal (50) is QFont::Normal, light
// (25) QFont::Light, demi-bold (63) QFont::DemiBold, bold (75) QFont::Bold.

#include <QMap>
#include <QString>
#include <QVariant>

class QColor;
class QPushButton;
class QWidget;

// One setting in a property dialog: its value and whether the user changed it
// (set only by the dialog, never cleared).
struct PropertyValue {
    QVariant value;
    bool changed = false;
};

// Keyed by the dialog's own name for the setting.
using PropertyMap = QMap<QString, PropertyValue>;

// Runs the modal colour dialog from the entry's colour; a new colour goes
// into the entry, onto the button's swatch and marks the widget.
void chooseColorProperty(QWidget* parent, PropertyValue& entry, QPushButton* button, QWidget* mark);
// Runs the modal font dialog from the entry's font; a new font goes into the
// entry and marks the widget.
void chooseFontProperty(QWidget* parent, PropertyValue& entry, QWidget* mark);
// Bold for a widget whose font weight is normal or lighter; nothing for null.
void makeFontBold(QWidget* widget);
// A 16 by 16 swatch of the colour as the button's icon; nothing for null.
void setColorButtonIcon(QPushButton* button, const QColor& colour);
