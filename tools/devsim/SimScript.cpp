/*
 * Turns one line of text into a filled message, change, alert or meter structure. The four parsers
 * keep no state and can be called in any order; they share the two number readers below. Each
 * fills a local structure and copies it to out only after the last check, so a refused line sets
 * error and leaves out as it was, while an accepted line leaves error untouched.
 */
#include "SimScript.h"

#include <QStringList>

namespace {

// Reads decimal, or hexadecimal after 0x; a leading zero does not mean octal, so 010 is ten. The
// limit is checked on the 64-bit value before it is narrowed: 4294967296 is refused instead of
// wrapping to 0.
bool number(const QString& text, quint32 limit, quint32& out)
{
    bool ok = false;
    const qulonglong value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                                 ? text.mid(2).toULongLong(&ok, 16)
                                 : text.toULongLong(&ok, 10);
    if (!ok || value > limit)
        return false;
    out = quint32(value);
    return true;
}

// The digits are hexadecimal even without a prefix, so 10 reads as 16. A value above FFFF is
// refused, not cut to its low word.
bool hexWord(const QString& text, quint16& out)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok || value > 0xFFFF)
        return false;
    out = quint16(value);
    return true;
}

} // namespace

bool parseSimScriptLine(const QString& line, SimScriptMessage& out, QString& error)
{
    // The text is cut off before the split into words, because splitting would lose its runs of
    // spaces. The first " text:" ends the parameters, and whatever follows it, even another
    // "text:", belongs to the text.
    const qsizetype textAt = line.indexOf(QLatin1String(" text:"));
    const QString head = textAt < 0 ? line : line.left(textAt);
    const QStringList words = head.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Five words are enough: a message without parameters is accepted.
    if (words.size() < 5 || words.at(0) != QLatin1String("message")) {
        error = QStringLiteral("expected: message <device> <command> <class> <sub-class> <parameter>...");
        return false;
    }
    SimScriptMessage message;
    quint32 device = 0;
    if (!number(words.at(1), 255, device) || !hexWord(words.at(2), message.command)
        || !hexWord(words.at(3), message.commandClass) || !hexWord(words.at(4), message.subClass)) {
        error = QStringLiteral("bad device, command, class or sub-class");
        return false;
    }
    if (message.command & 1) {
        error = QStringLiteral("an unasked message has bit 0 of its command code clear");
        return false;
    }
    message.device = int(device);
    for (qsizetype i = 5; i < words.size(); ++i) {
        const QString& word = words.at(i);
        // Without a colon the index is -1, so kind and value both become the whole word. A bare
        // "u8" then fails as a number and ends in the error branch.
        const qsizetype colon = word.indexOf(QLatin1Char(':'));
        const QString kind = word.left(colon);
        const QString value = word.mid(colon + 1);
        quint32 n = 0;
        // The range test is part of each condition, so a known kind with a value too large, such
        // as u8:256, falls through to the error as well.
        if (kind == QLatin1String("u8") && number(value, 0xFF, n)) {
            message.parameters.append(SimParam::u8(quint8(n)));
        } else if (kind == QLatin1String("u16") && number(value, 0xFFFF, n)) {
            message.parameters.append(SimParam::u16(quint16(n)));
        } else if (kind == QLatin1String("u32") && number(value, 0xFFFFFFFFu, n)) {
            // fromHex skips characters that are no hex digits, so the bytes are turned back into
            // text and compared: "0g" gives 00, which differs, and is refused. An empty value
            // passes and adds an empty block.
            message.parameters.append(SimParam::u32(n));
        } else if (kind == QLatin1String("hex") && value.size() % 2 == 0
                   && QByteArray::fromHex(value.toLatin1()).toHex() == value.toLower().toLatin1()) {
            message.parameters.append(SimParam::blob(QByteArray::fromHex(value.toLatin1())));
        } else {
            error = QStringLiteral("bad parameter \"%1\"").arg(word);
            return false;
        }
    }
    if (textAt >= 0)
        message.parameters.append(SimParam::text(line.mid(textAt + 6)));
    out = message;
    return true;
}

bool parseSimChangeLine(const QString& line, SimScriptChange& out, QString& error)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The same round trip as for a hex parameter, but at least one byte is required.
    const auto bytes = [](const QString& text, QByteArray& hex) {
        hex = QByteArray::fromHex(text.toLatin1());
        return !text.isEmpty() && text.size() % 2 == 0 && hex.toHex() == text.toLower().toLatin1();
    };
    SimScriptChange change;
    quint32 device = 0;
    // The word count must be tested first, since the later conditions index into the list.
    if (words.size() != 5 || words.at(0) != QLatin1String("change") || !number(words.at(1), 255, device)
        || !bytes(words.at(2), change.address) || !hexWord(words.at(3), change.typeWord)
        || !bytes(words.at(4), change.value)) {
        error = QStringLiteral("expected: change <device> <address> <value type> <value>, in hexadecimal as a value "
                               "line gives them");
        return false;
    }
    change.device = int(device);
    out = change;
    return true;
}

bool parseSimAlertLine(const QString& line, SimScriptAlert& out, QString& error)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    SimScriptAlert alert;
    quint32 device = 0;
    quint32 unit = 0;
    // value() gives an empty string for a missing word, so this is safe to read ahead of the
    // length check.
    const bool occurred = words.value(4) == QLatin1String("occurred");
    if (words.size() < 6 || words.at(0) != QLatin1String("alert") || !number(words.at(1), 255, device)
        || words.at(2).startsWith(QLatin1String("0x")) || !number(words.at(2), 0xFFFF, unit)
        || words.at(3).startsWith(QLatin1String("0x")) || !number(words.at(3), 0xFFFFFFFFu, alert.alert.alertId)
        || (!occurred && words.at(4) != QLatin1String("resolved"))) {
        error = QStringLiteral("expected: alert <device> <unit> <alert ID> occurred|resolved <text>");
        return false;
    }
    alert.device = int(device);
    alert.alert.unit = quint16(unit);
    alert.alert.occurred = occurred;
    // Joining the words puts one space between them, so "Fan   1" becomes "Fan 1", unlike the text
    // of a message, which keeps its spacing.
    alert.alert.text = words.mid(5).join(QLatin1Char(' ')).toLocal8Bit();
    out = alert;
    return true;
}

bool parseSimMeterLine(const QString& line, SimScriptMeter& out, QString& error)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    SimScriptMeter meter;
    quint32 device = 0;
    quint32 memory = 0;
    quint32 index = 0;
    bool valueOk = false;
    const bool free = words.value(5) == QLatin1String("free");
    // The value is signed, so -20 is accepted. For "free" the conversion fails and leaves 0, which
    // is why valueOk counts only when the word is not "free".
    meter.value = words.value(5).toInt(&valueOk, 10);
    // Decimal only: a hexadecimal word would read as another number here.
    const auto decimal = [](const QString& text) { return !text.startsWith(QLatin1String("0x")); };
    if (words.size() != 6 || words.at(0) != QLatin1String("meter") || !decimal(words.at(1))
        || !number(words.at(1), 255, device) || !decimal(words.at(2)) || !number(words.at(2), 255, memory)
        || !decimal(words.at(3)) || !number(words.at(3), 0xFFFFFFFFu, meter.block) || !decimal(words.at(4))
        || !number(words.at(4), 0xFFFF, index) || (!free && !valueOk)) {
        error = QStringLiteral("expected: meter <device> <memory> <component> <meter> <value>|free, in decimal");
        return false;
    }
    meter.device = int(device);
    meter.memory = quint8(memory);
    meter.meter = int(index);
    meter.hold = !free;
    out = meter;
    return true;
}
