#pragma once
// The change road of an editor window: a control's change becomes a write
// to the document. A single value goes to its parameter, a control of the
// parameter type list sets every parameter it names at once (a batch), a
// group link's control moves the link's offset, and a value by parameter
// type names sets that parameter on every amplifier the window shows.
//
// Every write is refused for a parameter that the logged-on role may only
// view or may not see, whatever a control sends: the controls enforce the
// mode only on their own face.
//
// GUI thread only. The window owns its writes, which keep no state of their
// own: addresses are read against the window's address map.

#include "KXSignalTypes.h"

#include <QString>
#include <QStringList>

class CWidgetMng;
class QObject;

class ParameterWrites {
public:
    explicit ParameterWrites(CWidgetMng& window);
    ParameterWrites(const ParameterWrites&) = delete;
    ParameterWrites& operator=(const ParameterWrites&) = delete;

    // The logged-on role may change the parameter: it can be read and its
    // mode for the role is full access.
    [[nodiscard]] bool mayWrite(const QString& path, const tagKXPRM& head) const;
    // A control's new value for its address; `batch` for a control of the
    // parameter type list, whose address names several parameters.
    void changeSingle(QObject* sender, const QString& address, const KXPRM_VAL& value, int valueStatus, int mouseStatus,
                      bool batch);
    // A group link control's new offset for the link of the index.
    void changeGroupOffset(QObject* sender, int index, const KXPRM_VAL& offset, int mouseStatus);
    // Sets one parameter of a component ("device/amplifier/memory/component")
    // by its address tail ("element/x/y/parameter[/index]") to a value text,
    // whether or not the window shows it, when the role may change it; false
    // when the component holds no such parameter.
    bool writeParameterText(const QString& cptPath, const QString& tail, const QString& value);
    // Sets the parameters of the type names (separated by ",") to the value
    // text on every amplifier of the window's address map; in a custom
    // control panel that shows none, on every amplifier of its area. A name
    // with "*" as its channel ("Output/*/0/Mute/0") sets every channel of
    // its element; any other sets the one parameter it names.
    void writeByTypeNames(const QString& names, const QString& value);

private:
    // "<device>/<amplifier>" of each amplifier writeByTypeNames sets.
    [[nodiscard]] QStringList targetAmplifiers() const;
    void changeBatch(const QString& addresses, const KXPRM_VAL& value);
    void passFocus(QObject* sender, const QString& address);

    CWidgetMng& m_window;
};
