#pragma once
// What every widget property dialog shares: the property map the dialog edits
// and the helpers for its colour and font choices and its changed marks. An
// entry changes only when the user really chose something new; it is then
// flagged changed and its dialog control shown in bold.
//
// Qt 3 font weights map onto Qt 6's: normal (50) is QFont::Normal, light
// (25) QFont::Light, demi-bold (63) QFont::DemiBold, bold (75) QFont::Bold.

#include "GuardedRun.h"
#include "WinTypes.h"

#include <QFont>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>

class QColor;
class QDialog;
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

// Every property dialog is a dialog window with a title bar and the system
// menu, without minimise, maximise or help buttons.
inline constexpr Qt::WindowFlags kPropertyDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// What answers a property dialog instead of its exec(): every opener runs
// its dialog through a GuardedRun with this runner, so that a runner set
// with setPropertyDialogRunner (a test's) answers instead of exec(); an empty
// runner restores exec(). GUI thread only.
[[nodiscard]] const ModalRunner& propertyDialogRunner();
void setPropertyDialogRunner(ModalRunner runner);

// The standard colour and font choices that every property dialog makes; an
// empty chooser restores the toolkit's dialog. The colour chooser gives an
// invalid colour when cancelled; the font chooser sets *ok.
QColor chooseColor(const QColor& initial, QWidget* parent);
QFont chooseFont(bool* ok, const QFont& initial, QWidget* parent);
void setColorChooser(std::function<QColor(const QColor&, QWidget*)> chooser);
void setFontChooser(std::function<QFont(bool*, const QFont&, QWidget*)> chooser);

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

// The widget's new size from the entries "width" and "height" that a dialog
// marked changed (the current one for the other): applied at the same
// position when it differs. True when the size changed.
bool applySizeEntries(QWidget* widget, const PropertyMap& map);
// The entry of key when the dialog marked it changed, its name then appended
// to *changed; null otherwise.
const PropertyValue* takeChangedEntry(const PropertyMap& map, const char* key, QStringList* changed);
// The text dialog's vertical alignment flags are the older toolkit's (16
// top, 64 centred, 32 bottom), Qt's differ; the horizontal ones agree. A
// flag of neither gives 0 (Qt) or no alignment (dialog).
[[nodiscard]] int dialogAlignV(Qt::Alignment alignment);
[[nodiscard]] Qt::Alignment widgetAlignV(int dialogFlag);
// The identifier of a GUID text (braced, either case); a text that is none,
// an empty one included, gives the null identifier.
[[nodiscard]] GUID guidOrNull(const QString& text);
// A parameter a dialog chose, "/"-separated in nine parts: the component path
// of the first four and the parameter path of the last five, each joined by
// "/" again (missing parts empty).
void splitChosenParameter(const QString& address, QString* component, QString* parameter);
