/*
 * Answers reads and writes of named text flags from one map, which a write fills and a read
 * consults, falling back to a default for a name not stored.
 */
#include "SimTextFlags.h"

QByteArray SimTextFlags::value(const QByteArray& name) const
{
    // The last sampling frequency is decimal text; a device whose clock was
    // never changed reports the factory rate.
    if (name == "LASTFS")
        return m_flags.value(name, QByteArrayLiteral("48000"));
    return m_flags.value(name, QByteArray(1, '\0'));
}

SimBlock SimTextFlags::answer(quint16 command, const SimBlock& request, const QString& origin, QStringList& deviations)
{
    const SimBlock refused{SimParam::u32(kSimRefused), SimParam::blob({})};
    if (request.size() != 1 || request.at(0).type != kSimBlob) {
        deviations.append(origin + QStringLiteral(": a text flag takes one byte block"));
        return refused;
    }
    const QByteArray text = request.at(0).value;
    const qsizetype equals = text.indexOf('=');
    if (command == kSimRead) {
        if (text.isEmpty() || equals >= 0 || text.contains('\0')) {
            deviations.append(origin + QStringLiteral(": flag read of \"%1\"").arg(QString::fromLatin1(text)));
            return refused;
        }
        return {SimParam::u32(kSimOk), SimParam::blob(text + '=' + value(text))};
    }
    // An equals of -1 means there is no "=", and 0 means the name before it is empty.
    if (command != kSimChange || equals <= 0) {
        deviations.append(origin + QStringLiteral(": flag write without a name and \"=\""));
        return refused;
    }
    // The first "=" splits the text, so "A=b=c" stores "b=c" under "A". "A=" stores an empty
    // value, which later reads back as empty and not as the default.
    m_flags.insert(text.left(equals), text.mid(equals + 1));
    return {SimParam::u32(kSimOk), SimParam::blob(text)};
}
