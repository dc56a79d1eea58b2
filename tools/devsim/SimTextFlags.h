#pragma once
// The general text flags a device keeps (the (0xF1, 0x00) texts such as
// "SYNCHRONISING[3]" or "EDIT_FLAG[0]"): a read (0x8010) names the flag and
// is answered with "NAME=" and the value's bytes; a write (0x8000) carries
// "NAME=" and the new value and is answered with the same text.

#include "SimWire.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>

class SimTextFlags {
public:
    // The answer to one read or write of the block's text; refusals carry
    // status 0x80000000 and an empty text. What a device would not accept
    // is added to deviations, each line starting with origin.
    [[nodiscard]] SimBlock answer(quint16 command, const SimBlock& request, const QString& origin,
                                  QStringList& deviations);

    // A flag never written reads as one 0 byte.
    [[nodiscard]] QByteArray value(const QByteArray& name) const;
    void setValue(const QByteArray& name, const QByteArray& value) { m_flags.insert(name, value); }

private:
    QMap<QByteArray, QByteArray> m_flags;
};
