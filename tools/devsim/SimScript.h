#pragma once
// The devsim program's script lines, read from its standard input, by which
// a running suite is sent messages its devices raise unasked:
//
//   message <device> <command> <class> <sub-class> <parameter>...
//
// device counts from 0; command, class and sub-class are hexadecimal (the
// command code's bit 0 clear); each parameter is u8:N, u16:N, u32:N (decimal
// or 0x...), hex:<bytes> (a byte block) or text:<text> (a block of the text's
// bytes, up to the end of the line). And a value a device changes itself, as
// on its own panel, which it then holds and announces:
//
//   change <device> <address> <value type> <value>
//
// address, value type and value in hexadecimal, as a "value" line of the
// program's values answer gives them. And an alert a unit's own monitoring
// raises (occurred) or clears (resolved), which the device reports and keeps
// in its alert log when its alert setup switches that alert on:
//
//   alert <device> <unit> <alert ID> occurred|resolved <text>
//
// unit and alert ID in decimal (unit 0 is the device itself); the text, up
// to the end of the line, is the device's own text of the alert. And a meter
// held at a value, as a signal at that level would show it, or set moving
// again (free):
//
//   meter <device> <memory> <component> <meter> <value>|free
//
// all in decimal: the meter block is the component of that memory of the
// device's own amplifier, the meter its m-th (SimMeters.h), the value in the
// meter parameter's own units and range.

#include "SimAlertSetup.h"
#include "SimWire.h"

#include <QString>

struct SimScriptMessage {
    int device = 0;
    quint16 command = 0;
    quint16 commandClass = 0;
    quint16 subClass = 0;
    SimBlock parameters;
};

// False, with error saying why, for a line that is no message.
[[nodiscard]] bool parseSimScriptLine(const QString& line, SimScriptMessage& out, QString& error);

struct SimScriptChange {
    int device = 0;
    QByteArray address;
    quint16 typeWord = 0;
    QByteArray value;
};

// False, with error saying why, for a line that is no change.
[[nodiscard]] bool parseSimChangeLine(const QString& line, SimScriptChange& out, QString& error);

struct SimScriptAlert {
    int device = 0;
    SimRaisedAlert alert;
};

// False, with error saying why, for a line that is no alert.
[[nodiscard]] bool parseSimAlertLine(const QString& line, SimScriptAlert& out, QString& error);

struct SimScriptMeter {
    int device = 0;
    quint8 memory = 0;
    quint32 block = 0;
    int meter = 0;
    // False: the meter moves again.
    bool hold = false;
    qint32 value = 0;
};

// False, with error saying why, for a line that is no meter line.
[[nodiscard]] bool parseSimMeterLine(const QString& line, SimScriptMeter& out, QString& error);
